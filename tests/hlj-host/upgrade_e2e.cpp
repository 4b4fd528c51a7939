// The upgrade as the application runs it: the built plug-in loaded by file name, and the
// reference host's upgrade command, on copies of the sample files.

#include "host/app/plugin_loader.h"
#include "host/app/upgrade_service.h"
#include "host/engine/project_file.h"
#include "host/framework/names.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The trailing slash matters, because file names are appended to this path and to the samples path
// without a separator. Tests only read from here and work on copies.
const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/upgrade/");
const QString kInstall = QStringLiteral(HLJ_SOURCE_DIR "/data/install/axm/");

class UpgradeE2E : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so every test gets its own directory, which
    // is deleted with its contents when the fixture goes.
    QTemporaryDir dir;
    QString bid, job;

    // A fatal failure in here keeps the test body from running, so the tests can take it for
    // granted that both copies exist.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bid = dir.filePath("bid_project.TDX");
        job = dir.filePath("job_project.TDX");
        ASSERT_TRUE(QFile::copy(kSamples + "bid_project.TDX", bid));
        ASSERT_TRUE(QFile::copy(kSamples + "job_project.TDX", job));
    }

    using Run = testsupport::HostRun;

    // Runs the upgrade command and returns its exit status and both output streams. The data
    // directory is a global option, so it goes before the command name, while the caller's
    // arguments follow it.
    static Run host(const QStringList &args)
    {
        return testsupport::runHljHost(QStringList{"--data", HLJ_SOURCE_DIR "/data", "upgrade"} +
                                       args);
    }

    // The ASSERT macros in the two helpers return only from the helper they stand in, so the job
    // file is still checked when the bid file has already failed.
    static void expectUpgraded(const QString &bidPath, const QString &jobPath)
    {
        expectBidUpgraded(bidPath);
        expectJobUpgraded(jobPath);
    }

    // The rows the samples hold once upgraded.
    static void expectBidUpgraded(const QString &bidPath)
    {
        // Loading from disk again makes the checks see what was saved, not a model still held in
        // memory.
        const TDXModel b = host::ProjectFiles::load(bidPath);
        const TDXTable fees = b.findTable(dbnBusinessDB, ptnBidDLF);
        // Fatal, because the loop and the checks below address rows 0 to 5 directly.
        ASSERT_EQ(fees.recordCount(), 6);
        const QStringList names = {"建设单位管理费", "工程建设监理费",     "工程勘察设计费",
                                   "招标代理服务费", "工程造价咨询服务费", "合计"};
        // The last entry is the total of the others: 15000 + 9000 + 6000 + 3000 + 7000 = 40000.
        const double amounts[] = {15000, 9000, 6000, 3000, 4000 + 3000, 40000};
        // The fifth value is the remainder of the total: the first four add up to 24100, so 41000
        // - 24100 = 16900 is left for it.
        const double submitted[] = {12500, 8600, 0, 3000, 41000 - 24100, 41000};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const TDXRecord r = fees.records(i);
            EXPECT_EQ(r.asString(pfnDescription), names.at(i));
            EXPECT_DOUBLE_EQ(r.asFloat(pfnAmount), amounts[i]);
            EXPECT_DOUBLE_EQ(r.asFloat(pfn_SS_Amount), submitted[i]);
        }
        EXPECT_EQ(fees.records(0).asString("AuditBasis"), "黑建发〔2017〕其他费用标准 第3条");
        EXPECT_TRUE(fees.records(3).isNull("AuditBasis")); // no audit row of that name
        EXPECT_EQ(fees.records(3).asString("Remark"), "按合同价");
    }

    // Record indexes start at 0, so record 5 is the row the command reports as "insert row 6".
    // Record 6 is the total that follows it.
    static void expectJobUpgraded(const QString &jobPath)
    {
        const TDXModel j = host::ProjectFiles::load(jobPath);
        const TDXTable summary = j.findTable(dbnBusinessDB, ptnSummary);
        ASSERT_EQ(summary.recordCount(), 7);
        EXPECT_EQ(summary.records(5).asString(pfnCostCode), "XMDLF");
        EXPECT_EQ(summary.records(5).asString(pfnDescription), "项目独立费合计");
        EXPECT_EQ(summary.records(5).expression(pfnBaseAmount), "XMDLFHJ");
        // The total has to take in the inserted row, so its formula ends in that row's cost code,
        // XMDLF. The row's own base amount refers to a different name, XMDLFHJ.
        EXPECT_EQ(summary.records(6).expression(pfnBaseAmount),
                  "FBFXHJ + CSXMHJ + QTXMHJ + GF + SJ + XMDLF");
    }
};

TEST_F(UpgradeE2E, ThePluginLoadedByFileNameUpgradesBothSamples)
{
    host::PluginLoader loader(QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME));
    QString error;
    ASSERT_TRUE(loader.load(&error)) << error.toStdString();
    {
        // The plug-in's factory returns a raw pointer that this test owns. The service is handed
        // only the bare pointer, so the facade is declared first and outlives it. The enclosing
        // block destroys both while the loader is still alive, since their code comes from the
        // loaded library.
        std::unique_ptr<IAXMServicePluginFacade> facade(
            loader.getAXMServicePluginFacade()(QStringLiteral("test")));
        host::UpgradeService service(facade.get());
        ASSERT_TRUE(service.hasRegionPlugin());
        host::UpgradeSettings settings;
        settings.installDir = kInstall;
        for (const QString &path : {bid, job}) {
            const host::FileUpgrade r = service.upgradeFile(path, settings);
            EXPECT_TRUE(r.ok && r.saved) << r.error.toStdString();
        }
        expectUpgraded(bid, job);
        // A second pass with the same service and settings must find nothing left to do, which
        // shows that the upgrade recognises its own result.
        for (const QString &path : {bid, job})
            EXPECT_TRUE(service.upgradeFile(path, settings).changes.isEmpty());
    }
}

TEST_F(UpgradeE2E, TheHostUpgradesInPlaceAndASecondRunChangesNothing)
{
    const Run first = host({bid, job});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("[1/2] " + bid + ": construction project, 12 changes, saved"))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("[2/2] " + job + ": unit project, 2 changes, saved"));
    expectUpgraded(bid, job);

    // Taken after the first run, so the second is compared with already upgraded files. Comparing
    // bytes also catches a rewrite that keeps the data but alters the layout of the file.
    const QByteArray bidBytes = testsupport::readAll(bid), jobBytes = testsupport::readAll(job);
    const Run second = host({bid, job});
    EXPECT_EQ(second.status, 0);
    // The leading line break in the expected text makes sure the summary stands on a line of its
    // own.
    EXPECT_TRUE(second.out.endsWith("\n2 files: 0 upgraded, 2 up to date, 0 failed\n"))
        << second.out.toStdString();
    EXPECT_EQ(testsupport::readAll(bid), bidBytes);
    EXPECT_EQ(testsupport::readAll(job), jobBytes);
}

TEST_F(UpgradeE2E, DryRunPrintsTheChangesAndWritesNothing)
{
    const QByteArray bidBytes = testsupport::readAll(bid), jobBytes = testsupport::readAll(job);
    const Run r = host({bid, job, "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("BusinessDB.BidDLF: insert row 3")) << r.out.toStdString();
    // Printed row numbers start at 1: row 6 here is record 5, the total that expectBidUpgraded
    // finds at 40000.
    EXPECT_TRUE(r.out.contains("BusinessDB.BidDLF: row 6 (id 24) Amount: 23000 -> 40000"));
    EXPECT_TRUE(r.out.contains("BusinessDB.Summary: insert row 6"));
    // One such line per file. The closing summary has the same words in brackets but without
    // "changes" before them, so it does not add to the count.
    EXPECT_EQ(r.out.count("changes (dry run, nothing written)"), 2);
    EXPECT_TRUE(
        r.out.endsWith("2 files: 2 upgraded, 0 up to date, 0 failed (dry run, nothing written)\n"));
    EXPECT_EQ(testsupport::readAll(bid), bidBytes);
    EXPECT_EQ(testsupport::readAll(job), jobBytes);
}

TEST_F(UpgradeE2E, OptionsThatSwitchTheRegionOffChangeNothing)
{
    const QByteArray jobBytes = testsupport::readAll(job);
    // Each option is tried alone, so either must be enough to turn the upgrade off. Having nothing
    // to do is a success, hence status 0.
    for (const QStringList &options :
         {QStringList{"--update-kind", "2"}, QStringList{"--kind", "1"}}) {
        const Run r = host(QStringList{job} + options);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.contains("up to date")) << r.out.toStdString();
    }
    // An installation directory without the templates: the step finds none and changes nothing.
    const QByteArray bidBytes = testsupport::readAll(bid);
    // The directory has to exist: a path that does not exist is refused with status 2, as
    // BadArgumentsAreRefused checks, and would never reach the upgrade step.
    ASSERT_TRUE(QDir(dir.path()).mkdir("empty-install"));
    const Run r = host({bid, "--install", dir.filePath("empty-install")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("up to date")) << r.out.toStdString();
    EXPECT_EQ(testsupport::readAll(bid), bidBytes);
    EXPECT_EQ(testsupport::readAll(job), jobBytes);
}

TEST_F(UpgradeE2E, AnUnreadableFileIsReportedWhileTheOthersAreStillDone)
{
    const QString broken = dir.filePath("broken.TDX");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The closing brace is left out, so the text is not valid JSON.
    f.write("{\"format\": \"TDX\", \"version\": 1");
    f.close();
    const QByteArray brokenBytes = testsupport::readAll(broken);

    // The broken file stands between the two good ones, so the job file is upgraded only if the
    // batch carries on after a failure.
    const Run r = host({bid, broken, job});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.contains("[2/3] " + broken + ": failed, left untouched"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(broken + ": cannot read")) << r.err.toStdString();
    EXPECT_EQ(testsupport::readAll(broken), brokenBytes);
    expectUpgraded(bid, job);
}

TEST_F(UpgradeE2E, AnUnwritableTargetIsReportedAndTheOriginalKept)
{
    const QByteArray jobBytes = testsupport::readAll(job);
    // The target's folder is a file, so no one can write there (root included).
    const QString target = job + "/upgraded.TDX";
    const Run r = host({job, "-o", target});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.contains("failed, left untouched")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("cannot save")) << r.err.toStdString();
    EXPECT_EQ(testsupport::readAll(job), jobBytes);

    // The counterpart with a writable target: the result goes to the new path and the input keeps
    // its bytes, unlike a run without -o, which upgrades in place.
    const QString out = dir.filePath("upgraded.TDX");
    const Run ok = host({job, "-o", out});
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(testsupport::readAll(job), jobBytes);
    expectJobUpgraded(out);
}

TEST_F(UpgradeE2E, BadArgumentsAreRefused)
{
    // Four ways to misuse the command, each ending in status 2: no file at all, one output path
    // for two inputs, a kind that is not a number, and an unknown option.
    EXPECT_EQ(host({}).status, 2);
    EXPECT_EQ(host({bid, job, "-o", dir.filePath("x.TDX")}).status, 2);
    EXPECT_EQ(host({bid, "--kind", "two"}).status, 2);
    EXPECT_EQ(host({bid, "--bogus"}).status, 2);
    // A mistyped installation directory is refused before any file is touched, rather than
    // passing as "up to date".
    const QByteArray bidBytes = testsupport::readAll(bid);
    const Run nowhere = host({bid, "--install", dir.filePath("nowhere")});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_TRUE(nowhere.err.contains("--install")) << nowhere.err.toStdString();
    EXPECT_TRUE(nowhere.out.isEmpty()) << nowhere.out.toStdString();
    EXPECT_EQ(testsupport::readAll(bid), bidBytes);

    const Run help = host({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--dry-run"));
}

TEST_F(UpgradeE2E, TheBatchEndsWithASummaryAndTheFailuresAgain)
{
    const QString missing = dir.filePath("missing.TDX");
    const QString summary = QStringLiteral("3 files: 2 upgraded, 0 up to date, 1 failed\n"
                                           "Failed:\n  %1: cannot read: file not found\n")
                                .arg(missing);
    const QByteArray bidBytes = testsupport::readAll(bid);
    // The dry run comes first, so the files are still in their old state and the quiet run below
    // can count two upgrades as well.
    const Run lines = host({bid, missing, job, "--dry-run"});
    EXPECT_EQ(lines.status, 2);
    EXPECT_TRUE(lines.out.contains("[2/3] " + missing + ": failed, left untouched"));
    // The replacement is case-sensitive and needs the line break, so it alters the count line but
    // not the "Failed:" heading. It works on a copy because summary is used again below.
    EXPECT_TRUE(lines.out.endsWith(
        QString(summary).replace("failed\n", "failed (dry run, nothing written)\n")))
        << lines.out.toStdString();

    // Quiet: the summary and the failures alone, and not a word on standard error.
    const Run quiet = host({bid, missing, job, "--quiet"});
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.out, summary);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
    // Quiet silences the output only; the bid file must really have been rewritten.
    EXPECT_NE(testsupport::readAll(bid), bidBytes);
}

TEST_F(UpgradeE2E, JsonListsEveryFilesOutcome)
{
    const QString missing = dir.filePath("missing.TDX");
    // Upgrading the job file beforehand gives the run below one file for each of three outcomes:
    // upgraded, up to date and failed.
    ASSERT_EQ(host({job}).status, 0);
    const Run r = host({bid, job, missing, "--format", "json"});
    EXPECT_EQ(r.status, 2);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray files = doc.value("files").toArray();
    ASSERT_EQ(files.size(), 3) << r.out.toStdString();
    struct Expected {
        QString file, outcome, saved;
        int changes;
    };
    // An empty saved path also matches a key that is absent, because toString() then yields a null
    // string, which Qt treats as equal to an empty one.
    const Expected expected[] = {{bid, "upgraded", bid, 12},
                                 {job, "up to date", QString(), 0},
                                 {missing, "failed", QString(), 0}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject f = files.at(i).toObject();
        EXPECT_EQ(f.value("file").toString(), expected[i].file);
        EXPECT_EQ(f.value("outcome").toString(), expected[i].outcome);
        EXPECT_EQ(f.value("saved").toString(), expected[i].saved);
        EXPECT_EQ(f.value("changes").toArray().size(), expected[i].changes);
    }
    EXPECT_EQ(files.at(2).toObject().value("error").toString(), "cannot read: file not found");
    // The whole object is compared, so an added or missing counter fails too.
    EXPECT_EQ(doc.value("summary").toObject(),
              (QJsonObject{
                  {"files", 3}, {"upgraded", 1}, {"upToDate", 1}, {"skipped", 0}, {"failed", 1}}));
}

#if defined(Q_OS_UNIX)
// Under a pseudo-terminal (script) the batch draws a progress bar instead of the lines.
TEST_F(UpgradeE2E, ATerminalGetsAProgressBar)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const QString missing = dir.filePath("missing.TDX");
    QStringList command{
        HLJ_BIN_DIR "/hlj-host", "--data", HLJ_SOURCE_DIR "/data", "upgrade", bid, missing, job};
    // script takes the command as one string for a shell, so each word is put in single quotes.
    // This holds as long as no path contains a single quote itself.
    for (QString &word : command)
        word = "'" + word + "'";
    QProcess p;
    p.start("script", {"-qfec", command.join(' '), "/dev/null"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString screen = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(screen.contains(QRegularExpression("\\[#+\\]  3/3  100%"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains("hlj-host upgrade: " + missing + ": cannot read"));
    EXPECT_FALSE(screen.contains("[1/3]")) << screen.toStdString();
    // The terminal turns each line feed into a carriage return and a line feed, hence \r\n here
    // where the other tests expect \n.
    EXPECT_TRUE(screen.contains("3 files: 2 upgraded, 0 up to date, 1 failed\r\nFailed:\r\n"))
        << screen.toStdString();
}
#endif

TEST_F(UpgradeE2E, AStepAddingARowNextToTheHighestIdSavesAReadableFile)
{
    QByteArray bytes = testsupport::readAll(job);
    // Guards the set-up: if the sample no longer had this id, the replacement would do nothing and
    // the test would pass without trying the case.
    ASSERT_TRUE(bytes.contains("\"id\": 36,"));
    // 2147483647 is the largest signed 32-bit integer, so a new id formed by adding one to the
    // highest would overflow.
    bytes.replace("\"id\": 36,", "\"id\": 2147483647,");
    ASSERT_TRUE(testsupport::writeAll(job, bytes));
    const Run r = host({job});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QString error;
    EXPECT_FALSE(host::ProjectFiles::load(job, &error).isNull()) << error.toStdString();
    expectJobUpgraded(job);
}

} // namespace
