// Saves and input files through the reference host: full disks, size limits, read-only and
// linked targets, files that are no regular files, a kill during a save, and two processes
// saving one file.

#include "host/engine/project_file.h"
#include "host/framework/names.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/model_builder.h"
#include "tests/support/scratch_mount.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testsupport::HostRun;

const QString kJob = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/job.TDX");
const QString kHost = QStringLiteral(HLJ_BIN_DIR "/hlj-host");

QStringList flagArgs(const QString &file, const QString &field = QStringLiteral("IsDJSG"))
{
    return {"flag", file, "--table", "BQItemTitle", "--id", "1", "--field", field, "--set"};
}

QStringList gridArgs()
{
    return {"grid", "--extension", "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension", "--url",
            "NRTJobFrameURLUtils::overallServiceCostGridFrameURL"};
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool flagIsSet(const QString &file, const QString &field)
{
    const TDXModel model = host::ProjectFiles::load(file);
    return model.findTable(pdnBusinessDB, "BQItemTitle").findByID(1).asBoolean(field);
}

QProcess *startHost(QObject *parent, const QStringList &args)
{
    auto *p = new QProcess(parent);
    p->setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    p->start(kHost, args);
    return p;
}

// A failed save says why and that nothing was written, and leaves the target as it was.
void expectRefusedSave(const HostRun &r, const QString &reason, const QString &target,
                       const QByteArray &old)
{
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot write " + target + ": " + reason + "; nothing written"))
        << r.err.toStdString();
    EXPECT_EQ(testsupport::readAll(target), old);
}

TEST(HljHostSaves, AFullDiskIsReportedAndLeavesTheTargetAsItWas)
{
    testsupport::ScratchMount disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk to fill: " << disk.whyNot().toStdString();
    const QByteArray old = "old\n";
    const QString project = disk.filePath("t.TDX");
    const QString page = disk.filePath("header.html");
    ASSERT_TRUE(testsupport::writeAll(project, old));
    ASSERT_TRUE(testsupport::writeAll(page, old));
    disk.fill();

    expectRefusedSave(testsupport::runHljHost(flagArgs(kJob) + QStringList{"-o", project}),
                      "the disk is full", project, old);
    expectRefusedSave(testsupport::runHljHost(gridArgs() + QStringList{"--html", page}),
                      "the disk is full", page, old);
    EXPECT_EQ(entries(disk.path()), (QStringList{"filler", "header.html", "t.TDX"}));
}

#ifdef Q_OS_UNIX
TEST(HljHostSaves, AFileSizeLimitIsAReportedFailureNotASignal)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("lim.TDX");
    const QByteArray old = "old\n";
    ASSERT_TRUE(testsupport::writeAll(target, old));
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    // A limit of 4 blocks of 1 KiB, well below the project's size.
    p.start("/bin/sh", QStringList{"-c", "ulimit -f 4; exec \"$0\" \"$@\"", kHost} +
                           flagArgs(kJob) + QStringList{"-o", target});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    const HostRun r{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                    QString::fromUtf8(p.readAllStandardError())};
    expectRefusedSave(r, "the file-size limit was reached", target, old);
    EXPECT_EQ(entries(dir.path()), QStringList{"lim.TDX"});
}

TEST(HljHostSaves, ReadOnlyTargetsAndLinkedTargets)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("ro.TDX");
    ASSERT_TRUE(QFile::copy(kJob, readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray old = testsupport::readAll(readOnly);
    expectRefusedSave(testsupport::runHljHost(flagArgs(readOnly)), "the file is read-only",
                      readOnly, old);

    // In place through a link: the file it leads to changes, the link stays.
    const QString real = dir.filePath("real.TDX");
    const QString link = dir.filePath("link.TDX");
    ASSERT_TRUE(QFile::copy(kJob, real));
    ASSERT_TRUE(QFile::link(real, link));
    const HostRun r = testsupport::runHljHost(flagArgs(link));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(flagIsSet(real, "IsDJSG"));
    EXPECT_EQ(entries(dir.path()), (QStringList{"link.TDX", "real.TDX", "ro.TDX"}));
}

// After a failed save nothing claims a change: no rows listed or counted, and the JSON form
// says "saved": false with the failure's status and error.
TEST(HljHostSaves, AFailedSaveClaimsNoChange)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("no-folder/job.TDX");
    for (const bool json : {false, true}) {
        QStringList args = flagArgs(kJob) << "-o" << missing;
        if (json)
            args << "--format"
                 << "json";
        const HostRun r = testsupport::runHljHost(args);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("nothing written")) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("changed") || r.out.contains("IsDJSG true"))
            << r.out.toStdString();
        if (json) {
            const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
            EXPECT_EQ(doc.value("saved"), QJsonValue(false)) << r.out.toStdString();
            EXPECT_TRUE(doc.value("changes").toArray().isEmpty());
            // The failure named as every command's failure document names it.
            EXPECT_EQ(doc.value("status").toInt(), 1);
            EXPECT_TRUE(doc.value("error").toString().contains("nothing written"))
                << r.out.toStdString();
        }
    }
}

TEST(HljHostInputs, FilesThatAreNoRegularFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("layout.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(dir.filePath("loop2"), dir.filePath("loop1"));
    QFile::link(dir.filePath("loop1"), dir.filePath("loop2"));
    struct Case {
        QStringList args;
        QString reason;
    };
    const QList<Case> cases = {
        {gridArgs() + QStringList{"--layout", fifo}, "not a regular file"},
        {gridArgs() + QStringList{"--layout", "/dev/zero"}, "not a regular file"},
        {gridArgs() + QStringList{"--layout", dir.filePath("loop1")}, "symbolic link loop"},
        {flagArgs(dir.filePath("loop1")), "symbolic link loop"},
        {flagArgs("/dev/zero") + QStringList{"-o", dir.filePath("out.TDX")}, "not a regular file"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.args.join(' ').toStdString());
        const HostRun r = testsupport::runHljHost(k.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(k.reason)) << r.err.toStdString();
    }
}

#ifdef Q_OS_LINUX
// Whether the process has a file open in the folder that is neither the target nor a lock: the
// temporary file of a save under way.
bool writesInto(qint64 pid, const QString &dir, const QString &target)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const ssize_t n =
            readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
        const QString open = QFile::decodeName(QByteArray(link, n > 0 ? int(n) : 0));
        if (open.startsWith(dir + "/") && open != target && !open.contains(".lock"))
            return true;
    }
    return false;
}

// Killed while it writes, the target is the old or the new file, whole, and nothing but the
// lock is left; the lock of a dead process does not keep the next save out.
TEST(HljHostSaves, AKillDuringASaveLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    TDXModel model = host::ProjectFiles::load(kJob);
    ASSERT_FALSE(model.isNull());
    TDXTable bulk = testsupport::makeTable(model, "BulkDB", "Bulk", {"Text"});
    for (int i = 0; i < 10000; ++i)
        testsupport::addRow(bulk, {{"Text", QString(200, QLatin1Char('x'))}});
    const QString target = dir.filePath("big.TDX");
    ASSERT_TRUE(host::ProjectFiles::save(model, target));
    const QByteArray old = testsupport::readAll(target);
    const QString finished = dir.filePath("finished.TDX");
    ASSERT_TRUE(QFile::copy(target, finished));
    ASSERT_EQ(testsupport::runHljHost(flagArgs(finished)).status, 0);
    const QByteArray changed = testsupport::readAll(finished);
    ASSERT_NE(changed, old);
    ASSERT_TRUE(QFile::remove(finished));

    for (const int delayMs : {0, 2, 10, 40}) {
        SCOPED_TRACE(delayMs);
        QObject owner;
        QProcess *p = startHost(&owner, flagArgs(target));
        ASSERT_TRUE(p->waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!p->waitForFinished(0) && !writesInto(p->processId(), dir.path(), target) &&
               clock.elapsed() < 60000)
            QThread::usleep(200);
        QThread::msleep(delayMs);
        p->kill();
        p->waitForFinished();
        const QByteArray now = testsupport::readAll(target);
        EXPECT_TRUE(now == old || now == changed) << now.size() << " bytes";
        QStringList left = entries(dir.path());
        left.removeAll("big.TDX.lock");
        // Killed between the commit's link of the new file under a temporary name and its
        // rename over the target, the new file stays whole under that name beside it.
        for (const QString &name : QStringList(left)) {
            if (name == "big.TDX")
                continue;
            EXPECT_TRUE(QRegularExpression("^big\\.TDX\\.[A-Za-z0-9]{6}$").match(name).hasMatch())
                << qPrintable(name);
            EXPECT_EQ(testsupport::readAll(dir.filePath(name)), changed) << qPrintable(name);
            QFile::remove(dir.filePath(name));
            left.removeAll(name);
        }
        EXPECT_EQ(left, QStringList{"big.TDX"});
        ASSERT_TRUE(testsupport::writeAll(target, old));
    }
    EXPECT_EQ(testsupport::runHljHost(flagArgs(target)).status, 0);
    EXPECT_EQ(testsupport::readAll(target), changed);
    EXPECT_EQ(entries(dir.path()), QStringList{"big.TDX"});
}
#endif
#endif

// Two processes changing one file in place take turns: both changes land.
TEST(HljHostSaves, TwoWritersOfOneFileBothLand)
{
    QTemporaryDir dir;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString file = dir.filePath(QStringLiteral("job%1.TDX").arg(round));
        ASSERT_TRUE(QFile::copy(kJob, file));
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        QObject owner;
        QProcess *winter = startHost(&owner, flagArgs(file, "IsDJSG"));
        QProcess *rainy = startHost(&owner, flagArgs(file, "IsYJSG"));
        for (QProcess *p : {winter, rainy}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        EXPECT_TRUE(flagIsSet(file, "IsDJSG"));
        EXPECT_TRUE(flagIsSet(file, "IsYJSG"));
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"job0.TDX", "job1.TDX", "job2.TDX"}));
}

} // namespace
