// A batch upgrade saves on several threads: its output and files are the same for every
// --jobs, one file named twice is upgraded once, and bad --jobs values are refused.

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");

testsupport::HostRun upgrade(const QStringList &args)
{
    return testsupport::runHljHost(QStringList{"--data", HLJ_SOURCE_DIR "/data", "upgrade"} + args);
}

// Twelve files of both kinds, one unreadable and one missing in the middle, in a fresh folder.
QStringList makeBatch(const QString &dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        const QString name = dir + QStringLiteral("/f%1.TDX").arg(i, 2, 10, QLatin1Char('0'));
        if (i == 5)
            testsupport::writeAll(name, testsupport::truncatedProjectFile());
        else if (i != 8)
            QFile::copy(kSamples + (i % 2 ? "upgrade/bid_project.TDX" : "upgrade/job_project.TDX"),
                        name);
        files << name;
    }
    return files;
}

QMap<QString, QByteArray> contents(const QStringList &files)
{
    QMap<QString, QByteArray> all;
    for (const QString &file : files)
        all.insert(file, testsupport::readAll(file));
    return all;
}

TEST(UpgradeBatch, OutputAndFilesAreTheSameForEveryJobs)
{
    QTemporaryDir scratch;
    const QString dir = scratch.filePath("batch");
    QString firstText, firstJson;
    QMap<QString, QByteArray> firstFiles;
    for (const char *jobs : {"1", "3", "16"}) {
        SCOPED_TRACE(jobs);
        QStringList files = makeBatch(dir);
        const testsupport::HostRun text = upgrade(QStringList{"--jobs", jobs} + files);
        EXPECT_EQ(text.status, 2) << text.err.toStdString(); // the unreadable file
        EXPECT_TRUE(text.out.contains("12 files: 10 upgraded, 0 up to date, 2 failed"))
            << text.out.toStdString();
        const QMap<QString, QByteArray> upgraded = contents(files);
        makeBatch(dir);
        const testsupport::HostRun json =
            upgrade(QStringList{"--jobs", jobs, "--format", "json"} + files);
        EXPECT_EQ(contents(files), upgraded);
        if (firstText.isEmpty()) {
            firstText = text.out;
            firstJson = json.out;
            firstFiles = upgraded;
            continue;
        }
        EXPECT_EQ(text.out, firstText);
        EXPECT_EQ(json.out, firstJson);
        EXPECT_EQ(upgraded, firstFiles);
    }
    // Every upgraded file is the one upgrade alone gives.
    const QString alone = scratch.filePath("alone.TDX");
    ASSERT_TRUE(QFile::copy(kSamples + "upgrade/bid_project.TDX", alone));
    ASSERT_EQ(upgrade({alone}).status, 0);
    EXPECT_EQ(firstFiles.value(dir + "/f03.TDX"), testsupport::readAll(alone));
}

TEST(UpgradeBatch, OneFileNamedTwiceIsUpgradedOnce)
{
    QTemporaryDir scratch;
    const QString job = scratch.filePath("job.TDX"), link = scratch.filePath("link.TDX");
    const QString other = scratch.filePath("bid.TDX");
    ASSERT_TRUE(QFile::copy(kSamples + "upgrade/job_project.TDX", job));
    ASSERT_TRUE(QFile::copy(kSamples + "upgrade/bid_project.TDX", other));
    ASSERT_TRUE(QFile::link(job, link));
    const testsupport::HostRun r = upgrade({job, link, other, job});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("4 files: 2 upgraded, 0 up to date, 2 failed"))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(link + ": the same file as " + job + ", named before it; upgraded once"))
        << r.out.toStdString();
    // Upgraded once: a second upgrade finds it up to date.
    const testsupport::HostRun again = upgrade({job});
    EXPECT_TRUE(again.out.contains("1 file: 0 upgraded, 1 up to date")) << again.out.toStdString();
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files).size(), 3);
}

TEST(UpgradeBatch, BadJobsAreRefused)
{
    QTemporaryDir scratch;
    const QString job = scratch.filePath("job.TDX");
    ASSERT_TRUE(QFile::copy(kSamples + "upgrade/job_project.TDX", job));
    const QByteArray before = testsupport::readAll(job);
    for (const char *jobs : {"0", "-3", "257", "100000000000", "many"}) {
        const testsupport::HostRun r = upgrade({"--jobs", jobs, job});
        EXPECT_EQ(r.status, 2) << jobs;
        EXPECT_TRUE(r.err.contains("--jobs")) << jobs << ": " << r.err.toStdString();
    }
    EXPECT_EQ(testsupport::readAll(job), before);
}

} // namespace
