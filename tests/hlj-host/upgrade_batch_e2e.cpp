// A batch upgrade runs its files on several threads: its output and files are the same for every
// --jobs, one file named twice is upgraded once, a file removed while the batch runs fails alone
// and leaves nothing behind, and bad --jobs values are refused.

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

namespace {

const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");
const QString kShim = QStringLiteral(HLJ_BIN_DIR "/libio_fault_shim.so");

testsupport::HostRun upgrade(const QStringList &args, const QStringList &environment = {})
{
    return testsupport::runHljHost(QStringList{"--data", HLJ_SOURCE_DIR "/data", "upgrade"} + args,
                                   QByteArray(), environment);
}

// --jobs 1, 2 and the default (as many as the cores).
const QList<QStringList> kJobs{{"--jobs", "1"}, {"--jobs", "2"}, {}};

// Files of both kinds, alternately, in a fresh folder; of twelve, one unreadable and one
// missing in the middle.
QStringList makeBatch(const QString &dir, int count = 12)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QStringList files;
    for (int i = 0; i < count; ++i) {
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
    QString firstText, firstErr, firstJson;
    QMap<QString, QByteArray> firstFiles;
    for (const QStringList &jobs : kJobs) {
        SCOPED_TRACE(jobs.join(' ').toStdString());
        QStringList files = makeBatch(dir);
        // A file named again late, skipped in its place whichever worker reaches it first.
        const QStringList named = files + QStringList{files.at(3)};
        const testsupport::HostRun text = upgrade(jobs + named);
        EXPECT_EQ(text.status, 2) << text.err.toStdString(); // the unreadable file
        EXPECT_TRUE(text.out.contains("13 files: 10 upgraded, 0 up to date, 1 skipped, 2 failed"))
            << text.out.toStdString();
        EXPECT_TRUE(text.out.contains("[13/13] " + files.at(3) +
                                      ": skipped, the same file as "
                                      "[4/13]\n"))
            << text.out.toStdString();
        const QMap<QString, QByteArray> upgraded = contents(files);
        makeBatch(dir);
        const testsupport::HostRun json = upgrade(jobs + QStringList{"--format", "json"} + named);
        EXPECT_EQ(contents(files), upgraded);
        if (firstText.isEmpty()) {
            firstText = text.out;
            firstErr = text.err;
            firstJson = json.out;
            firstFiles = upgraded;
            continue;
        }
        EXPECT_EQ(text.out, firstText);
        EXPECT_EQ(text.err, firstErr);
        EXPECT_EQ(json.out, firstJson);
        EXPECT_EQ(upgraded, firstFiles);
    }
    // Every upgraded file is the one upgrade alone gives.
    const QString alone = scratch.filePath("alone.TDX");
    ASSERT_TRUE(QFile::copy(kSamples + "upgrade/bid_project.TDX", alone));
    ASSERT_EQ(upgrade({alone}).status, 0);
    EXPECT_EQ(firstFiles.value(dir + "/f03.TDX"), testsupport::readAll(alone));
}

// What the host reports while a file is upgraded (here: a template it cannot read, once per
// construction project) is printed with that file's outcome, between its neighbours' failures.
TEST(UpgradeBatch, DiagnosticsKeepTheirFilesPlace)
{
    QTemporaryDir scratch;
    const QString install = scratch.filePath("install");
    QDir().mkpath(install + "/axm/EditorSHFile/TDXFiles");
    QDir().mkpath(install + "/nrt/vepc");
    const QString editor = install + "/axm/EditorSHFile/TDXFiles/Bid.TDX";
    testsupport::writeAll(editor, testsupport::truncatedProjectFile());
    ASSERT_TRUE(QFile::copy(HLJ_SOURCE_DIR "/data/install/nrt/vepc/Bid.TDX",
                            install + "/nrt/vepc/Bid.TDX"));
    const QString dir = scratch.filePath("batch");
    QString first;
    for (const QStringList &jobs : kJobs) {
        SCOPED_TRACE(jobs.join(' ').toStdString());
        const QStringList files = makeBatch(dir);
        const testsupport::HostRun r =
            upgrade(jobs + QStringList{"--install", install + "/axm"} + files);
        EXPECT_EQ(r.status, 2);
        QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.contains("cannot load " + editor) ? "template"
                                                          : line.section(dir + "/", 1).left(7);
        // Construction projects f01 f03 f07 f09 f11; f05 unreadable, f08 missing.
        EXPECT_EQ(lines.join(' '), "template template f05.TDX template f08.TDX template template")
            << r.err.toStdString();
        if (first.isEmpty())
            first = r.err;
        EXPECT_EQ(r.err, first);
    }
}

// Another program removes a file while the batch runs, once its lock is taken (its own turn) or
// before its turn comes (when an earlier file is read): it fails with a message that says so,
// nothing is left beside it, and every other file is upgraded as alone.
TEST(UpgradeBatch, AFileRemovedWhileTheBatchRunsFailsAlone)
{
    QTemporaryDir scratch;
    const QString dir = scratch.filePath("batch");
    const QString alone = scratch.filePath("alone");
    const QStringList expected = makeBatch(alone, 5);
    ASSERT_EQ(upgrade(expected).status, 0);
    const QMap<QString, QByteArray> upgradedAlone = contents(expected);
    struct Case {
        const char *name;
        int trigger; // the file whose opening removes f03
        QStringList jobs;
    };
    for (const Case &c :
         {Case{"at its turn, locked", 3, {}}, Case{"before its turn", 1, {"--jobs", "1"}}}) {
        SCOPED_TRACE(c.name);
        QStringList files = makeBatch(dir, 5);
        const QString gone = files.at(3);
        const testsupport::HostRun r = upgrade(
            c.jobs + files,
            {"LD_PRELOAD=" + kShim, "HLJ_VANISH=" + gone, "HLJ_VANISH_ON=" + files.at(c.trigger),
             "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("[4/5] " + gone + ": failed, left untouched\n"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("5 files: 4 upgraded, 0 up to date, 1 failed"))
            << r.out.toStdString();
        EXPECT_EQ(r.err, "hlj-host upgrade: " + gone +
                             ": the file was removed after the batch started; nothing written\n");
        files.removeAt(3);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"f00.TDX", "f01.TDX", "f02.TDX", "f04.TDX"}));
        for (const QString &file : files)
            EXPECT_EQ(testsupport::readAll(file),
                      upgradedAlone.value(QString(file).replace(dir, alone)))
                << file.toStdString();
    }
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
    // Only skipped names: the batch succeeds.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("4 files: 2 upgraded, 0 up to date, 2 skipped, 0 failed"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("[2/4] " + link + ": skipped, the same file as [1/4]\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("[4/4] " + job + ": skipped, the same file as [1/4]\n"))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("failed, left untouched")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Failed:")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("hlj-host upgrade: " + link + ": skipped: the same file as [1/4] " +
                               job + ", upgraded once\n"))
        << r.err.toStdString();
    const testsupport::HostRun json = upgrade({"--format", "json", job, job});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(document.value("summary").toObject(),
              (QJsonObject{
                  {"files", 2}, {"upgraded", 0}, {"upToDate", 1}, {"skipped", 1}, {"failed", 0}}));
    const QJsonObject skipped = document.value("files").toArray().at(1).toObject();
    EXPECT_EQ(skipped.value("outcome").toString(), QStringLiteral("skipped"));
    EXPECT_EQ(skipped.value("sameAs").toString(), job);
    EXPECT_FALSE(skipped.contains("error"));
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
