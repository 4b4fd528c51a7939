// Every I/O call of a saving operation fails in turn: the k-th open, write, fsync, rename, link
// or close on the operation's folder fails with a realistic errno (a preloaded shim does it),
// for k = 1, 2, ... until the operation runs through untouched. After each fault the program
// fails with status 1 (2 when an input could not be read) and names the fault, or absorbs it
// and succeeds; every file is byte-identical to before or the whole new file, no temporary or
// lock file is left, and the next run works.

#include "host/engine/project_file.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <functional>
#include <iostream>
#include <map>

namespace {

const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");
const QString kShim = QStringLiteral(HLJ_BIN_DIR "/libio_fault_shim.so");

struct Fault {
    int error;
    const char *reason; // how the message names it
};

const Fault kFaults[] = {{ENOSPC, "the disk is full"},
                         {EIO, "input/output error"},
                         {EACCES, "permission denied"},
                         {EDQUOT, "the disk quota is used up"}};

struct Operation {
    const char *name;
    // Sample paths (under data/samples/) copied into the folder, and the names they get there.
    QList<QPair<QString, QString>> inputs;
    std::function<QStringList(const QString &dir)> args;
    // In place: locked from the read to the save. A batch changes several files in place at
    // once, so which call comes k-th varies from run to run.
    enum Kind { Output, InPlace, Batch } kind = Output;
    // Writes inputs that no sample is large enough for into the folder.
    std::function<void(const QString &dir)> make = nullptr;
};

// A project whose save hands its file several pieces.
void makeLargeProject(const QString &dir)
{
    static const QByteArray bytes = [] {
        TDXModel model = host::ProjectFiles::load(kSamples + "job.TDX");
        TDXTable bulk = testsupport::makeTable(model, "BulkDB", "Bulk", {"Text"});
        for (int i = 0; i < 4000; ++i)
            testsupport::addRow(bulk, {{"Text", QString(300, QLatin1Char('x'))}});
        return host::ProjectFiles::serialize(model);
    }();
    ASSERT_TRUE(testsupport::writeAll(dir + "big.TDX", bytes));
}

QStringList gridArgs(const QString &dir)
{
    return {"grid",
            "--extension",
            "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension",
            "--url",
            "NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
            "--project",
            dir + "job.TDX"};
}

// Adding an operation is one row.
const Operation kOperations[] = {
    {"project saved in place, locked",
     {{"job.TDX", "job.TDX"}},
     [](const QString &dir) {
         return QStringList{"flag", dir + "job.TDX", "--table", "NormItem", "--id",
                            "101",  "--field",       "IsDJSG",  "--set"};
     },
     Operation::InPlace},
    {"project saved to a new file",
     {{"job.TDX", "job.TDX"}},
     [](const QString &dir) {
         return QStringList{"flag",         dir + "job.TDX", "--table", "NormItem", "--id",
                            "101",          "--field",       "IsDJSG",  "--set",    "-o",
                            dir + "new.TDX"};
     }},
    {"large project saved in place, written in pieces",
     {},
     [](const QString &dir) {
         return QStringList{"flag", dir + "big.TDX", "--table", "NormItem", "--id",
                            "101",  "--field",       "IsDJSG",  "--set"};
     },
     Operation::InPlace,
     makeLargeProject},
    {"upgrade of three files",
     {{"upgrade/job_project.TDX", "a.TDX"},
      {"upgrade/bid_project.TDX", "b.TDX"},
      {"upgrade/job_project.TDX", "c.TDX"}},
     [](const QString &dir) {
         return QStringList{"upgrade", dir + "a.TDX", dir + "b.TDX", dir + "c.TDX"};
     },
     Operation::Batch},
    {"report",
     {{"job.TDX", "job.TDX"}},
     [](const QString &dir) {
         return QStringList{"report", dir + "job.TDX", "-o", dir + "job.html"};
     }},
    {"grid as CSV",
     {{"job.TDX", "job.TDX"}},
     [](const QString &dir) {
         return gridArgs(dir) << "--format"
                              << "csv"
                              << "-o" << dir + "grid.csv";
     }},
    {"grid as xlsx",
     {{"job.TDX", "job.TDX"}},
     [](const QString &dir) {
         return gridArgs(dir) << "--format"
                              << "xlsx"
                              << "-o" << dir + "grid.xlsx";
     }},
};

void PrintTo(const Operation &op, std::ostream *os)
{
    *os << op.name;
}

using Files = QMap<QString, QByteArray>;

Files filesIn(const QString &dir)
{
    Files files;
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        files.insert(name, testsupport::readAll(dir + name));
    return files;
}

quint32 le(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// A whole zip file's entries from its central directory (name, size and checksum of what each
// holds), the time stamps aside; empty when the directory is not all there.
QStringList zipEntries(const QByteArray &zip)
{
    const int end = zip.size() - 22;
    if (end < 0 || !zip.mid(end).startsWith("PK\x05\x06"))
        return {};
    const int count = int(le(zip, end + 10, 2));
    int at = int(le(zip, end + 16, 4));
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > end || !zip.mid(at).startsWith("PK\x01\x02"))
            return {};
        const int nameLength = int(le(zip, at + 28, 2));
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The document's properties hold when it was made.
        const QString crc =
            name.startsWith("docProps/") ? QString() : QString::number(le(zip, at + 16, 4));
        entries << name + ' ' + QString::number(le(zip, at + 24, 4)) + ' ' + crc;
        at += 46 + nameLength + int(le(zip, at + 30, 2)) + int(le(zip, at + 32, 2));
    }
    return entries;
}

// The same output of two runs: outputs that say when they were made (a page's time, a
// spreadsheet's properties and entry times) match in everything else.
bool sameOutput(const QByteArray &a, const QByteArray &b)
{
    if (a == b)
        return true;
    if (a.startsWith("PK\x03\x04")) {
        const QStringList entries = zipEntries(a);
        return !entries.isEmpty() && entries == zipEntries(b);
    }
    if (a.size() != b.size())
        return false;
    static const QRegularExpression time(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
    return QString::fromUtf8(a).replace(time, "T") == QString::fromUtf8(b).replace(time, "T");
}

struct HostRun {
    int status = -1;
    QString err;
    long calls = 0;
    bool fired = false;
    QString call; // the call that failed
};

// named: the system makes no unnamed temporary file, so each save's is FILE.XXXXXX from the
// start (as on other systems and file systems).
HostRun runHost(const QString &dir, const QStringList &args, long faultAt = 0, int error = 0,
                bool named = false)
{
    QTemporaryDir reportDir;
    const QString report = reportDir.filePath("report");
    QStringList environment{
        "LD_PRELOAD=" + kShim, "HLJ_FAULT_DIR=" + dir, "HLJ_FAULT_AT=" + QString::number(faultAt),
        "HLJ_FAULT_ERRNO=" + QString::number(error), "HLJ_FAULT_REPORT=" + report,
        // Under AddressSanitizer its runtime comes after the preloaded shim.
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    if (named)
        environment << QStringLiteral("HLJ_NO_TMPFILE=1");
    const testsupport::HostRun process =
        testsupport::runBuiltProgram("hlj-host", args, dir, environment);
    HostRun run;
    run.status = process.status;
    run.err = process.err;
    const QStringList parts = QString::fromUtf8(testsupport::readAll(report)).split(' ');
    if (parts.size() == 3) {
        run.calls = parts[0].toLong();
        run.fired = parts[1] == "1";
        run.call = parts[2].trimmed();
    }
    return run;
}

void reset(const QString &dir, const Operation &op)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const auto &input : op.inputs)
        ASSERT_TRUE(QFile::copy(kSamples + input.first, dir + input.second));
    if (op.make)
        op.make(dir);
}

struct Tally {
    int passes = 0; // operations run through the loop
    int injected = 0;
    int refused = 0;
    int absorbed = 0;
    std::map<std::string, int> byCall; // faults injected into each kind of call
};

// Each file is as before or the whole new file, and nothing else is there.
void expectWholeFiles(const Files &now, const Files &before, const Files &after,
                      const std::string &where)
{
    for (auto it = now.begin(); it != now.end(); ++it) {
        const bool old = before.contains(it.key()) && before[it.key()] == it.value();
        const bool whole = after.contains(it.key()) && sameOutput(after[it.key()], it.value());
        EXPECT_TRUE(old || whole) << where << ": " << it.key().toStdString()
                                  << " is neither the old nor the whole new file";
    }
}

Tally &tally()
{
    static Tally t;
    return t;
}

class IoFaults : public ::testing::TestWithParam<Operation> {
protected:
    // Both suites add to one tally; the last to end writes it.
    static void TearDownTestSuite()
    {
        const Tally &t = tally();
        std::string line = "io faults: " + std::to_string(t.injected) +
                           " injected faults tried over " + std::to_string(t.passes) +
                           " runs of an operation (" + std::to_string(t.refused) + " refused, " +
                           std::to_string(t.absorbed) + " absorbed); by call:";
        for (const auto &call : t.byCall)
            line += " " + call.first + " " + std::to_string(call.second);
        std::cout << line << std::endl;
        testsupport::writeAll(QStringLiteral(HLJ_BIN_DIR "/io_faults.txt"),
                              QByteArray::fromStdString(line + "\n"));
    }
};

void everyCallFailsInTurn(const Operation &op, bool named)
{
    ++tally().passes;
    QTemporaryDir scratch;
    const QString dir = scratch.filePath("work") + "/";
    const QStringList args = op.args(dir);

    reset(dir, op);
    const Files before = filesIn(dir);
    const HostRun clean = runHost(dir, args, 0, 0, named);
    ASSERT_EQ(clean.status, 0) << clean.err.toStdString();
    ASSERT_GT(clean.calls, 0) << "the shim saw no call";
    const Files after = filesIn(dir);

    QSet<QString> failedCalls;
    bool lockRefused = false;
    for (long k = 1;; ++k) {
        const Fault &fault = kFaults[(k - 1) % std::size(kFaults)];
        reset(dir, op);
        const HostRun r = runHost(dir, args, k, fault.error, named);
        if (!r.fired) {
            // Past the last call: the operation ran untouched.
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(filesIn(dir).keys(), after.keys());
            break;
        }
        ASSERT_LT(k, 10000) << "the operation never ends";
        ++tally().injected;
        ++tally().byCall[r.call.toStdString()];
        failedCalls << r.call;
        lockRefused = lockRefused || r.err.contains("cannot make the lock file");
        const std::string where = std::string(op.name) + ", call " + std::to_string(k) + " (" +
                                  r.call.toStdString() + ", " + fault.reason + ")";
        const Files now = filesIn(dir);
        expectWholeFiles(now, before, after, where);
        for (const QString &name : now.keys())
            EXPECT_TRUE(before.contains(name) || after.contains(name))
                << where << ": left " << name.toStdString();
        if (r.status == 0) {
            ++tally().absorbed;
            if (qEnvironmentVariableIsSet("HLJ_FAULT_VERBOSE"))
                std::cout << "absorbed: " << where << std::endl;
            for (const QString &name : after.keys())
                EXPECT_TRUE(now.contains(name) && sameOutput(after[name], now[name]))
                    << where << ": succeeded without the whole new " << name.toStdString();
        } else {
            ++tally().refused;
            const bool unreadable = r.err.contains(QRegularExpression("cannot read\\b"));
            EXPECT_EQ(r.status, unreadable ? 2 : 1) << where << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(fault.reason)) << where << ": " << r.err.toStdString();
        }
        // The next run works on what is left.
        const HostRun next = runHost(dir, args, 0, 0, named);
        EXPECT_EQ(next.status, 0) << where << ", next run: " << next.err.toStdString();
        const Files then = filesIn(dir);
        EXPECT_EQ(then.keys(), after.keys()) << where << ", next run";
        for (const QString &name : after.keys())
            EXPECT_TRUE(then.contains(name) && sameOutput(after[name], then[name]))
                << where << ", next run: " << name.toStdString();
        if (::testing::Test::HasFailure())
            break;
    }
    // The loop reached the calls that keep a file whole: the save's one sync, the naming of its
    // temporary file and the rename over the target; and the making of the lock file.
    if (op.kind == Operation::Batch)
        return;
    for (const char *call : {"fsync", "linkat", "rename"})
        EXPECT_EQ(failedCalls.contains(call), !named || QLatin1String(call) != "linkat")
            << "faults injected into " << call;
    EXPECT_EQ(lockRefused, op.kind == Operation::InPlace) << "a fault in making the lock file";
}

TEST_P(IoFaults, EveryCallFailsInTurnAndNothingIsLost)
{
    everyCallFailsInTurn(GetParam(), false);
}

// The same without unnamed temporary files: the named FILE.XXXXXX is made with O_EXCL, removed
// after every failure and renamed over the target.
class IoFaultsNamedTemporary : public IoFaults {};

TEST_P(IoFaultsNamedTemporary, EveryCallFailsInTurnAndNothingIsLost)
{
    everyCallFailsInTurn(GetParam(), true);
}

std::string operationName(const ::testing::TestParamInfo<Operation> &info)
{
    QString name = info.param.name;
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, IoFaults, ::testing::ValuesIn(kOperations), operationName);
INSTANTIATE_TEST_SUITE_P(Operations, IoFaultsNamedTemporary, ::testing::ValuesIn(kOperations),
                         operationName);

// A project file whose read fails part way (a failing device): the command names the input's own
// failure, not a place in the bytes it got.
TEST(FailedRead, APartWayFailureIsReportedAsTheInputsOwn)
{
    QTemporaryDir scratch;
    const QString dir = scratch.path() + "/";
    const QString project = dir + "big.TDX";
    TDXModel model = host::ProjectFiles::load(kSamples + "job.TDX");
    ASSERT_FALSE(model.isNull());
    TDXTable bulk = testsupport::makeTable(model, "BulkDB", "Bulk", {"Text"});
    for (int i = 0; i < 16000; ++i)
        testsupport::addRow(bulk, {{"Text", QString(300, QLatin1Char('x'))}});
    ASSERT_TRUE(host::ProjectFiles::save(model, project));
    ASSERT_GT(QFileInfo(project).size(), 4 << 20) << "no read is late";
    for (const int failingRead : {1, 4}) {
        SCOPED_TRACE("read " + std::to_string(failingRead));
        const testsupport::HostRun r = testsupport::runBuiltProgram(
            "hlj-host", {"report", project, "-o", dir + "page.html"}, dir,
            {"LD_PRELOAD=" + kShim, "HLJ_READ_FAIL_ON=" + project,
             "HLJ_READ_FAIL_AT=" + QString::number(failingRead),
             "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("cannot read " + project + ": input/output error"))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("line")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir + "page.html"));
    }
}

// A save in place killed at random moments, the lock held or the file being written: the target
// is the whole old or the whole new file, and the next run takes over a lock the dead process
// left, saying so, instead of waiting for it.
TEST(KilledSave, LeavesAWholeFileAndALockTheNextRunTakesOver)
{
    QTemporaryDir scratch;
    const QString dir = scratch.path() + "/";
    TDXModel model = host::ProjectFiles::load(kSamples + "job.TDX");
    ASSERT_FALSE(model.isNull());
    TDXTable bulk = testsupport::makeTable(model, "BulkDB", "Bulk", {"Text"});
    for (int i = 0; i < 10000; ++i)
        testsupport::addRow(bulk, {{"Text", QString(200, QLatin1Char('x'))}});
    const QString target = dir + "big.TDX";
    ASSERT_TRUE(host::ProjectFiles::save(model, target));
    const QByteArray old = testsupport::readAll(target);
    const QStringList args{"flag", target,    "--table", "NormItem", "--id",
                           "101",  "--field", "IsDJSG",  "--set"};
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runHost(dir, args).status, 0);
    const qint64 runMs = clock.elapsed();
    const QByteArray changed = testsupport::readAll(target);
    ASSERT_NE(changed, old);

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    int lockLeft = 0;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(testsupport::writeAll(target, old));
        QProcess p;
        p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"), args);
        ASSERT_TRUE(p.waitForStarted());
        QThread::usleep(random.bounded(quint32(runMs * 1000 + 1)));
        p.kill();
        p.waitForFinished();
        const QByteArray now = testsupport::readAll(target);
        EXPECT_TRUE(now == old || now == changed) << now.size() << " bytes";
        const bool locked = QFile::exists(target + ".lock");
        lockLeft += locked;
        // Killed between the commit's link of the new file under a temporary name and its
        // rename over the target, the whole new file stays beside it under that name.
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
            if (name == "big.TDX" || name == "big.TDX.lock")
                continue;
            EXPECT_TRUE(QRegularExpression("^big\\.TDX\\.[A-Za-z0-9]{6}$").match(name).hasMatch())
                << qPrintable(name);
            EXPECT_EQ(testsupport::readAll(dir + name), changed) << qPrintable(name);
            QFile::remove(dir + name);
        }
        clock.restart();
        const HostRun next = runHost(dir, args);
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        EXPECT_LT(clock.elapsed(), 10000) << "the next run waited for a dead process's lock";
        EXPECT_EQ(next.err.contains("has ended; taken over"), locked) << next.err.toStdString();
        EXPECT_EQ(testsupport::readAll(target), changed);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"big.TDX"});
    }
    std::cout << "killed saves: 12, " << lockLeft << " left their lock" << std::endl;
}

} // namespace
