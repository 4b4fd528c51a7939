/*
 * Drives real saves, reads and locked edits against temporary folders and small mounted disks, and
 * checks that each refusal carries the right fault and leaves the disk as it was. The failure
 * tests for saves share one pattern: write the old content, bring about the obstacle, list the
 * folder, save, then compare fault, listing and content through expectNothingWritten. The edit
 * tests go through lock, read and save in that order, with the lock file beside the project ending
 * together with the edit. Process-wide state such as resource limits, signal handlers and the
 * diagnostics sink is changed for a test and put back afterwards, so the order of those steps
 * matters.
 */
#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "host/engine/tdx_utils.h"
#include "tests/support/files.h"
#include "tests/support/scratch_mount.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using host::FileFault;
using host::FileResult;

// Must stay different from all the content the tests save, or an overwritten target would pass for
// an untouched one.
const QByteArray kOld = "old content\n";

// Hidden and system entries are included so that a leftover temporary file with a dot name, a
// dangling link or a FIFO shows up too. Sorting by name lets two listings be compared with ==.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A save that fails must leave the folder exactly as it was: the old target, nothing beside it.
void expectNothingWritten(const FileResult &result, FileFault fault, const QString &dir,
                          const QStringList &before, const QString &target)
{
    // The caller must take the listing after its own setup and just before the save; otherwise
    // files made by the setup would count as leftovers. EXPECT is used throughout, so one mismatch
    // does not hide the others.
    EXPECT_EQ(result.fault, fault) << result.reason.toStdString();
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(entries(dir), before);
    EXPECT_EQ(testsupport::readAll(target), kOld);
}

TEST(SaveFile, WritesThroughASymbolicLinkAndKeepsIt)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.TDX");
    const QString link = dir.filePath("link.TDX");
    ASSERT_TRUE(testsupport::writeAll(real, kOld));
    // Mode 0640 is unlike what a new file usually gets, so a save that replaced the file without
    // carrying its permissions over would show.
    ASSERT_TRUE(
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(host::saveFile(link, "new\n").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::readAll(real), "new\n");
    // Qt reports the rights of the current user as ReadUser and WriteUser besides those of the
    // owner, so the expected value has both pairs although only the owner bits were set.
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                            QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(entries(dir.path()), (QStringList{"link.TDX", "real.TDX"}));
}

// Each case arranges a folder holding "target" with the old content and answers the path to
// save to. Read-only marks bind root too: the product does not override them.
TEST(SaveFile, RefusedSavesLeaveTheTargetAsItWas)
{
    // The arrange function returns the path to save to, which may differ from the target; the
    // target is checked in each case, even when the save aimed elsewhere.
    struct Case {
        const char *name;
        std::function<QString(const QString &dir, const QString &target)> arrange;
        FileFault fault;
    };
    const QList<Case> cases = {
        {"read-only file",
         [](const QString &, const QString &target) {
             QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup);
             return target;
         },
         FileFault::ReadOnly},
        {"read-only folder",
         [](const QString &dir, const QString &target) {
             // Mode 0500 still lets the folder be listed and entered, but no name can be added,
             // replaced or removed in it.
             QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
             return target;
         },
         FileFault::ReadOnly},
        {"a folder in the way",
         [](const QString &dir, const QString &) {
             QDir(dir).mkdir("sub");
             return dir + "/sub";
         },
         FileFault::NotRegular},
        {"missing folder",
         [](const QString &dir, const QString &) { return dir + "/no/such/target"; },
         FileFault::NotFound},
        {"symbolic link loop",
         [](const QString &dir, const QString &) {
             // QFile::link takes the file first and the link name second, so a points to b and b
             // back to a; neither ever reaches a file.
             QFile::link(dir + "/b", dir + "/a");
             QFile::link(dir + "/a", dir + "/b");
             return dir + "/a";
         },
         FileFault::SymlinkLoop},
        {"no name", [](const QString &, const QString &) { return QString(); },
         FileFault::NotFound},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir scratch;
        const QString dir = scratch.filePath("work");
        ASSERT_TRUE(QDir().mkdir(dir));
        const QString target = dir + "/target";
        ASSERT_TRUE(testsupport::writeAll(target, kOld));
        const QString path = k.arrange(dir, target);
        // Listed after arrange, because some cases add entries of their own, such as "sub" or the
        // two links.
        const QStringList before = entries(dir);
        const FileResult result = host::saveFile(path, QByteArray(100, 'n'));
        // Gives the folder its write permission back before the scratch folder goes out of scope;
        // without it QTemporaryDir could not delete what the read-only case left inside.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        expectNothingWritten(result, k.fault, dir, before, target);
    }
}

#ifdef Q_OS_UNIX
// Below Qt's buffer size a write only fills the buffer; the failure comes with the flush, and
// the old file must not be replaced by what reached the disk until then.
TEST(SaveFile, AFileSizeLimitIsAReportedFailure)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with EFBIG instead, and the save gets an error it can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Both sizes exceed the 4096-byte limit but fail at different points: 6000 bytes fit Qt's
    // write buffer and fail at the flush, 100000 bytes do not fit and fail during the write.
    for (const int size : {6000, 100000}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        ASSERT_TRUE(testsupport::writeAll(target, kOld));
        const QStringList before = entries(dir.path());
        rlimit limited = saved;
        // Lowers the soft limit and leaves the hard one alone, since a process without privileges
        // may raise its soft limit again up to the hard one.
        limited.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const FileResult result = host::saveFile(target, QByteArray(size, 'n'));
        // The limit holds for the whole process, so it is lifted before any check runs; a failing
        // check may itself write to a log file.
        setrlimit(RLIMIT_FSIZE, &saved);
        expectNothingWritten(result, FileFault::FileSizeLimit, dir.path(), before, target);
        EXPECT_EQ(result.reason, "the file-size limit was reached");
    }
    std::signal(SIGXFSZ, previousHandler);
}
// The fault a save met, seen by a process that is not root: as root, the save runs in a child
// that gives root up.
FileFault faultOfSaveAsAnotherUser(const QString &path)
{
    if (geteuid() != 0)
        return host::saveFile(path, "new\n").fault;
    // Giving up root with setuid cannot be undone, so a child does it and the test process keeps
    // its rights for the later tests.
    const pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group goes first: once the user id is no longer root, setgid would be refused.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(100);
        // The fault travels back as the exit status, which carries 8 bits, so its value must stay
        // below 256. _exit skips the exit handlers and static destructors that the child copied
        // from the test program.
        _exit(static_cast<int>(host::saveFile(path, "new\n").fault));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to decode, so it is counted as IoError, which
    // the caller's check for PermissionDenied rejects.
    return WIFEXITED(status) ? static_cast<FileFault>(WEXITSTATUS(status)) : FileFault::IoError;
}

TEST(SaveFile, PermissionDeniedLeavesTheTargetAsItWas)
{
    QTemporaryDir scratch;
    // QTemporaryDir makes its folder accessible to the owner alone. Others need read and execute
    // here, or the child would be stopped at this folder instead of at "work".
    ASSERT_TRUE(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));
    const QString dir = scratch.filePath("work");
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString target = dir + "/target";
    ASSERT_TRUE(testsupport::writeAll(target, kOld));
    const QStringList before = entries(dir);
    // Writable by the owner only: neither marked read-only nor writable by another user.
    for (const QString &path : {target, dir + "/new"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(faultOfSaveAsAnotherUser(path), FileFault::PermissionDenied);
        EXPECT_EQ(entries(dir), before);
        EXPECT_EQ(testsupport::readAll(target), kOld);
    }
}

#endif

TEST(SaveFile, AFullDiskIsAReportedFailure)
{
    // One size fits Qt's write buffer and fails when it is flushed; the other is larger and fails
    // while being written.
    for (const int size : {1000, 200000}) {
        SCOPED_TRACE(size);
        testsupport::ScratchMount disk(64);
        // GTEST_SKIP returns from the whole test, so without a mount the second size is not tried
        // either.
        if (!disk.isMounted())
            GTEST_SKIP() << "no small disk to fill: " << disk.whyNot().toStdString();
        const QString target = disk.filePath("target");
        ASSERT_TRUE(testsupport::writeAll(target, kOld));
        // The target must be written before this, while there is still room. The listing comes
        // after it, so anything that filling adds to the disk is part of the expected state.
        disk.fill();
        const QStringList before = entries(disk.path());
        const FileResult result = host::saveFile(target, QByteArray(size, 'n'));
        expectNothingWritten(result, FileFault::DiskFull, disk.path(), before, target);
        EXPECT_EQ(result.reason, "the disk is full");
        EXPECT_EQ(host::saveFailureMessage(target, result),
                  "cannot write " + target + ": the disk is full; nothing written");
    }
}

// A streamed save replaces the target only on its commit: pieces land in order, a stream given
// up or failing on a full disk part way leaves the old file and nothing beside it.
TEST(SaveStream, ReplacesTheTargetOnlyOnceEveryPieceIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("target");
    ASSERT_TRUE(testsupport::writeAll(target, kOld));
    const QStringList before = entries(dir.path());
    {
        // The inner scope ends the stream without a commit: its destructor has to drop the four
        // bytes written and remove any temporary file.
        host::SaveStream stream(target);
        ASSERT_TRUE(stream.open().ok());
        EXPECT_TRUE(stream.write("half", 4));
        EXPECT_EQ(testsupport::readAll(target), kOld); // not yet
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(testsupport::readAll(target), kOld);

    host::SaveStream stream(target);
    ASSERT_TRUE(stream.open().ok());
    // Larger than a usual write buffer, so that a short buffered piece followed by a long one
    // would show any mix-up in their order.
    const QByteArray big(300000, 'b');
    EXPECT_TRUE(stream.write("new ", 4));
    EXPECT_TRUE(stream.write(big.constData(), big.size()));
    EXPECT_TRUE(stream.commit().ok());
    EXPECT_EQ(testsupport::readAll(target), "new " + big);
    EXPECT_EQ(entries(dir.path()), before);

    // A failed open sticks: later writes return false, and commit repeats the fault of the open
    // rather than reporting success or a new fault.
    host::SaveStream refused(dir.filePath("no/such/folder"));
    EXPECT_EQ(refused.open().fault, FileFault::NotFound);
    EXPECT_FALSE(refused.write("x", 1));
    EXPECT_EQ(refused.commit().fault, FileFault::NotFound);
}

TEST(SaveStream, AFullDiskPartWayLeavesTheTargetAsItWas)
{
    testsupport::ScratchMount disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk to fill: " << disk.whyNot().toStdString();
    const QString target = disk.filePath("target");
    ASSERT_TRUE(testsupport::writeAll(target, kOld));
    disk.fill();
    const QStringList before = entries(disk.path());
    host::SaveStream stream(target);
    ASSERT_TRUE(stream.open().ok());
    const QByteArray chunk(1 << 16, 'n');
    // Up to 8 pieces of 65536 bytes, 524288 in all, stopping at the first refused write. The
    // result of write is not checked here because the reason for the failure is expected from
    // commit.
    for (int i = 0; i < 8 && stream.write(chunk.constData(), chunk.size()); ++i) {
    }
    expectNothingWritten(stream.commit(), FileFault::DiskFull, disk.path(), before, target);
}

TEST(SaveFile, AReadOnlyFileSystemIsAReportedFailure)
{
    testsupport::ScratchMount disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << "no file system to make read-only: " << disk.whyNot().toStdString();
    const QString target = disk.filePath("target");
    ASSERT_TRUE(testsupport::writeAll(target, kOld));
    // The old content has to be in place first, since nothing can be written to the disk from here
    // on.
    ASSERT_TRUE(disk.makeReadOnly());
    const QStringList before = entries(disk.path());
    const FileResult result = host::saveFile(target, "new\n");
    expectNothingWritten(result, FileFault::ReadOnly, disk.path(), before, target);
}

// ---- Input files ------------------------------------------------------------------------

TEST(InputFile, EachFaultIsNamedBeforeTheFileIsOpened)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small");
    // Eleven bytes, one more than the limit of 10 used in the loop and exactly the limit of 11
    // used after it.
    ASSERT_TRUE(testsupport::writeAll(small, "0123456789a"));
    ASSERT_TRUE(testsupport::writeAll(dir.filePath("empty"), ""));
    QFile::link(dir.filePath("loop2"), dir.filePath("loop1"));
    QFile::link(dir.filePath("loop1"), dir.filePath("loop2"));
    // "gone" is never created, so the link exists but leads nowhere; the message is expected to
    // name where it leads.
    QFile::link(dir.filePath("gone"), dir.filePath("dangling"));
    struct Case {
        QString path;
        FileFault fault;
        QString reason;
    };
    QList<Case> cases = {
        {dir.filePath("missing"), FileFault::NotFound, "file not found"},
        {QString(), FileFault::NotFound, "file not found"},
        {dir.filePath("dangling"), FileFault::NotFound,
         "file not found: the symbolic link leads to " + dir.filePath("gone")},
        {dir.filePath("loop1"), FileFault::SymlinkLoop, "symbolic link loop"},
        {dir.path(), FileFault::NotRegular, "not a regular file: a folder"},
        {dir.filePath("empty"), FileFault::Empty, "the file is empty"},
        {small, FileFault::TooLarge, "the file is too large: 11 bytes, the limit is 10 bytes"},
    };
#ifdef Q_OS_UNIX
    // Opening a FIFO would wait for a writer; a device would be read for ever.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.append({fifo, FileFault::NotRegular, "not a regular file (a FIFO, device or socket)"});
    cases.append(
        {"/dev/zero", FileFault::NotRegular, "not a regular file (a FIFO, device or socket)"});
#endif
    for (const Case &k : cases) {
        SCOPED_TRACE(k.path.toStdString());
        // Starts out filled so that the loop proves a failed read empties the buffer rather than
        // leaving earlier content for the caller to mistake for the file.
        QByteArray content = "stale";
        const FileResult result = host::readInputFile(k.path, 10, &content);
        EXPECT_EQ(result.fault, k.fault);
        EXPECT_EQ(result.reason, k.reason);
        EXPECT_TRUE(content.isEmpty());
    }
    QByteArray content;
    // The limit is inclusive: the same 11 bytes that were too large for 10 are accepted at 11.
    EXPECT_TRUE(host::readInputFile(small, 11, &content).ok());
    EXPECT_EQ(content, "0123456789a");
}

TEST(InputFile, StreamsAreReadUpToTheLimit)
{
    struct Case {
        QByteArray input;
        FileFault fault;
    };
    // Ten bytes meet the limit of 10 exactly and pass, eleven are refused. On refusal the content
    // must come back empty, not cut to the first ten bytes.
    const QList<Case> cases = {{"0123456789", FileFault::None},
                               {"0123456789a", FileFault::TooLarge},
                               {"", FileFault::Empty}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.input.toStdString());
        QBuffer stream;
        stream.setData(k.input);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        QByteArray content = "stale";
        EXPECT_EQ(host::readInputDevice(&stream, 10, &content).fault, k.fault);
        EXPECT_EQ(content, k.fault == FileFault::None ? k.input : QByteArray());
    }
}

TEST(InputFile, AHugeProjectFileIsTooLargeNotEmpty)
{
    QTemporaryDir dir;
    QFile huge(dir.filePath("huge.TDX"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 2200 MiB is 2306867200 bytes, above the 2147483647 a 32-bit int can hold; narrowed to one,
    // the size would turn negative and could pass for no content. The qint64 cast keeps the shift
    // itself from overflowing.
    ASSERT_TRUE(huge.resize(qint64(2200) << 20)); // sparse: no disk space used
    huge.close();
    QString reason;
    EXPECT_TRUE(host::ProjectFiles::load(huge.fileName(), &reason).isNull());
    EXPECT_EQ(reason, "the file is too large: 2306867200 bytes, the limit is 1 GiB");
    // Even the highest limit a caller may pass stays below what one buffer holds.
    EXPECT_TRUE(
        host::ProjectFiles::load(huge.fileName(), &reason, host::kMaxProjectFileSizeCap).isNull());
    // 2047 MiB is 2146435072 bytes, just under the largest 32-bit int.
    EXPECT_EQ(reason, "the file is too large: 2306867200 bytes, the limit is 2047 MiB");
}

TEST(InputFile, LimitsAreWordedInTheLargestExactUnit)
{
    // 1536 bytes become 1.5 KiB, while 512 MiB is not turned into half a GiB. One byte over 1 GiB
    // falls back to plain bytes, because a rounded figure would misstate the limit.
    const QList<QPair<qint64, QString>> cases = {
        {0, "0 bytes"},
        {1000, "1000 bytes"},
        {1024, "1 KiB"},
        {1536, "1.5 KiB"},
        {qint64(512) << 20, "512 MiB"},
        {qint64(1536) << 20, "1.5 GiB"},
        {(qint64(1) << 30) + 1, "1073741825 bytes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(host::sizeLimitText(c.first), c.second) << c.first;
}

// ---- In-place edits ---------------------------------------------------------------------

TEST(FileEdit, RefusesWhenTheFileChangedSinceItWasRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, kOld));
    host::FileEdit edit(path);
    ASSERT_TRUE(edit.lock().ok());
    QByteArray content;
    ASSERT_TRUE(edit.read(1024, &content).ok());
    EXPECT_EQ(content, kOld);
    // Written directly, without taking the lock, as a program that knows nothing of it would do.
    // The length changes as well, from 12 to 25 bytes, so noticing the change does not depend on
    // the file time alone.
    ASSERT_TRUE(testsupport::writeAll(path, "another program's change\n"));

    const FileResult result = edit.save("mine\n");
    EXPECT_EQ(result.fault, FileFault::ChangedOnDisk);
    EXPECT_EQ(result.reason, "the file changed on disk since it was read");
    EXPECT_EQ(testsupport::readAll(path), "another program's change\n");
}

TEST(FileEdit, TheLockKeepsOtherWritersOutUntilTheEditEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, kOld));
    {
        host::FileEdit first(path);
        ASSERT_TRUE(first.lock().ok());
        host::FileEdit second(path, 0);
        const FileResult refused = second.lock();
        EXPECT_EQ(refused.fault, FileFault::Locked);
        EXPECT_TRUE(refused.reason.contains(path + ".lock")) << refused.reason.toStdString();
        // An edit that failed to get the lock must not be able to save; the final check finds
        // "first", not "second".
        EXPECT_EQ(second.save("second\n").fault, FileFault::IoError);
        QByteArray content;
        ASSERT_TRUE(first.read(1024, &content).ok());
        ASSERT_TRUE(first.save("first\n").ok());
    }
    // Leaving the scope ends the first edit and removes its lock file, so a later edit can lock
    // straight away.
    EXPECT_EQ(entries(dir.path()), QStringList{"project.TDX"});
    host::FileEdit later(path, 0);
    EXPECT_TRUE(later.lock().ok());
    EXPECT_EQ(testsupport::readAll(path), "first\n");
}

#ifdef Q_OS_UNIX
// A lock file as a writer leaves it: its process, program and machine, QLockFile's lines.
QByteArray lockNaming(qint64 pid, const QString &program, const QString &host = QString())
{
    // An empty host stands for this machine. Name and machine id switch together, so a lock from
    // elsewhere differs from a local one in both lines.
    const bool here = host.isEmpty();
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' +
           (here ? QSysInfo::machineHostName() : host).toUtf8() + '\n' +
           (here ? QSysInfo::machineUniqueId() : QByteArray("another-machine")) + '\n';
}

qint64 endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Reaps the child. Until then it would remain as a zombie whose process id still looks alive
    // to a check by signal.
    waitpid(child, nullptr, 0);
    return child;
}

// Each case leaves a lock file beside the project; a lock whose holder has ended is taken over
// at once and said so, one of a living holder (or of another machine) is not.
TEST(FileEdit, TakesOverOnlyALockWhoseHolderHasEnded)
{
    // Supplies a living process id whose program is known to be "sleep". Paired with that name the
    // lock has a running holder; paired with "hlj-host" it looks like an id that was reused.
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint64 living = sleeper.processId();
    const qint64 ended = endedProcess();
    struct Case {
        const char *name;
        QByteArray content;
        int ageSeconds;
        bool keptLockedByALivingProcess;
        const char *takenOver; // the message's end, or null: refused as held
    };
    // A process id means nothing on another machine, so that lock is kept even though the id has
    // ended here. An empty lock may belong to a writer about to fill it in, so it is kept when
    // just made and taken over when 10 seconds old.
    const QList<Case> cases = {
        {"holder ended", lockNaming(ended, "hlj-host"), 0, false, "which has ended; taken over"},
        {"its process id now another program's", lockNaming(living, "hlj-host"), 0, false,
         "which has ended; taken over"},
        {"holder running", lockNaming(living, "sleep"), 0, false, nullptr},
        {"holder ended on another machine", lockNaming(ended, "hlj-host", "elsewhere"), 0, false,
         nullptr},
        {"holder ended but its file still locked", lockNaming(ended, "hlj-host"), 0, true, nullptr},
        {"naming nobody, old", "", 10, false, "left unfinished by a process that has ended"},
        {"naming nobody, just made", "", 0, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("project.TDX");
        const QString lockPath = path + ".lock";
        ASSERT_TRUE(testsupport::writeAll(path, kOld));
        ASSERT_TRUE(testsupport::writeAll(lockPath, c.content));
        // Setting the file time needs an open file, and so does holding flock on it, hence one
        // handle serves both.
        QFile lockFile(lockPath);
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        if (c.ageSeconds)
            lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                 QFileDevice::FileModificationTime);
        // flock belongs to the open file, not to the process, so this handle conflicts with a
        // second open of the same file even within this test. It stays open until after the edit,
        // because closing it would release the lock.
        if (c.keptLockedByALivingProcess)
            ASSERT_EQ(flock(lockFile.handle(), LOCK_EX | LOCK_NB), 0);
        else
            lockFile.close();
        QStringList reports;
        const auto previous = host::Diagnostics::setSink([&](const QString &t) { reports << t; });
        {
            // Lives in its own scope so that it has ended before the last check on whether the
            // lock file still exists.
            host::FileEdit edit(path, 0);
            const FileResult result = edit.lock();
            if (c.takenOver) {
                EXPECT_TRUE(result.ok()) << result.reason.toStdString();
                ASSERT_EQ(reports.size(), 1);
                EXPECT_TRUE(reports[0].startsWith(lockPath + " was left "))
                    << reports[0].toStdString();
                EXPECT_TRUE(reports[0].contains(c.takenOver)) << reports[0].toStdString();
                // The lock now names this process, as QLockFile reads it.
                qint64 holder = 0;
                QString host, app;
                EXPECT_TRUE(QLockFile(lockPath).getLockInfo(&holder, &host, &app));
                EXPECT_EQ(holder, QCoreApplication::applicationPid());
            } else {
                EXPECT_EQ(result.fault, FileFault::Locked) << result.reason.toStdString();
                EXPECT_TRUE(reports.isEmpty());
                // A refused lock must keep its bytes, since they still name the holder.
                EXPECT_EQ(testsupport::readAll(lockPath), c.content);
            }
        }
        host::Diagnostics::setSink(previous);
        lockFile.close();
        // A lock that was taken over goes away with the edit; a refused one belongs to someone
        // else and must stay.
        EXPECT_EQ(QFile::exists(lockPath), !c.takenOver);
    }
    sleeper.kill();
    sleeper.waitForFinished();
}

// Writers that find a lock left by an ended process all at once: one takes it over, and from
// then on they take turns, never two holding it.
TEST(FileEdit, WritersRacingForALeftLockTakeTurns)
{
    // The race is lost only now and then, so it is run many times over.
    for (int race = 0; race < 10; ++race) {
        QTemporaryDir dir;
        const QString path = dir.filePath("project.TDX");
        ASSERT_TRUE(testsupport::writeAll(path, kOld));
        // The lock names a process that has already ended, so all six writers start out finding
        // one that may be taken over.
        ASSERT_TRUE(testsupport::writeAll(path + ".lock", lockNaming(endedProcess(), "hlj-host")));
        std::mutex reported;
        QStringList reports;
        const auto previous = host::Diagnostics::setSink([&](const QString &t) {
            // The sink can be called from any of the writer threads, and appending to a
            // QStringList from several at once is not allowed.
            const std::lock_guard<std::mutex> hold(reported);
            reports << t;
        });
        // Writers now inside the lock, the highest number seen inside at once, and how many got in
        // at all.
        std::atomic<int> holders{0}, most{0}, taken{0};
        std::vector<std::thread> writers;
        for (int i = 0; i < 6; ++i)
            writers.emplace_back([&] {
                host::FileEdit edit(path);
                if (!edit.lock().ok())
                    return;
                ++taken;
                // A writer that enters while another is inside counts 2 here, and a highest count
                // of 2 fails the race.
                const int now = ++holders;
                most = std::max(most.load(), now);
                QThread::msleep(1);
                // Counts itself out while still holding the lock, which ends with the lambda. The
                // other way round, the next writer could enter first and be counted as an overlap.
                --holders;
            });
        for (std::thread &writer : writers)
            writer.join();
        // All the writers are joined by now, so no thread can still be using the sink, and the
        // reports can be read without the mutex.
        host::Diagnostics::setSink(previous);
        ASSERT_EQ(taken, 6) << "race " << race;
        ASSERT_EQ(most, 1) << "race " << race;
        // A single report means the left lock was taken over once; the other five writers met
        // locks of living holders or none.
        ASSERT_EQ(reports.size(), 1) << "race " << race << ": " << reports.join('\n').toStdString();
        ASSERT_EQ(entries(dir.path()), QStringList{"project.TDX"}) << "race " << race;
    }
}

// The lock and QLockFile keep each other out: the same file, the same lines in it.
TEST(FileEdit, TheLockAndQLockFileExcludeEachOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, kOld));
    {
        QLockFile other(path + ".lock");
        ASSERT_TRUE(other.tryLock(0));
        // The QLockFile is still held here and lets go at the end of the block, which frees the
        // path for the edit below.
        EXPECT_EQ(host::FileEdit(path, 0).lock().fault, FileFault::Locked);
    }
    host::FileEdit edit(path, 0);
    ASSERT_TRUE(edit.lock().ok());
    QLockFile other(path + ".lock");
    EXPECT_FALSE(other.tryLock(0));
    // LockFailedError says that someone else holds the lock, as opposed to a missing permission or
    // an unknown error, which would also make tryLock return false.
    EXPECT_EQ(other.error(), QLockFile::LockFailedError);
}
#endif

} // namespace
