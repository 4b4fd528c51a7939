// The host's service steps through the built plug-in, on the sample projects; then the
// reference host's service commands.

#include "host/app/plugin_loader.h"
#include "host/app/service_steps.h"
#include "host/engine/project_file.h"
#include "host/framework/message_box.h"
#include "host/framework/names.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Tests the region plug-in from two sides. The ServiceSteps tests load the built library in this
// process and call the host's step functions on sessions or models; the ServiceCommands tests run
// hlj-host and look at its exit status, its two output streams and the files it saves. In process,
// a refusal shows as a false result plus a text collected in the fixture's messages; on the
// command line it shows as a status. The ids, codes and amounts expected here belong to the sample
// projects, so a changed sample has to be followed by changed expectations.
const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");
const QString kIsDJSG = QStringLiteral("IsDJSG"); // the winter-construction flag

// Loads the file again on each call, so a test can change its model while another call starts from
// the file's contents. A failed load is recorded and the null model is still returned, since
// gtest's ASSERT macros cannot be used in a function that returns a value.
TDXModel sample(const QString &name)
{
    QString error;
    const TDXModel model = host::ProjectFiles::load(kSamples + name, &error);
    EXPECT_FALSE(model.isNull()) << qPrintable(error);
    return model;
}

// Members are destroyed in reverse order of declaration: the sink before the list its lambda
// writes to, and the facade before the loader whose library made it. Keep them in this order.
class ServiceSteps : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, which is why the tests pass
    // facade.get() on without checking it.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(loader.load(&error)) << qPrintable(error);
        facade.reset(loader.getAXMServicePluginFacade()(QString()));
        ASSERT_TRUE(facade);
    }

    host::PluginLoader loader{QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME)};
    std::unique_ptr<IAXMServicePluginFacade> facade;
    QStringList messages;
    // Texts are appended in the order they arrive, so a test can compare the whole list, or check
    // that a step stayed silent.
    host::ScopedMessageSink sink{[this](const QString &text) { messages << text; }};
};

TEST_F(ServiceSteps, NewComparison)
{
    const TDXModel job = sample("job.TDX");
    EXPECT_TRUE(host::checkNewCompare(facade.get(), job, sample("job.TDX")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(host::checkNewCompare(facade.get(), job, sample("job_complete_rate.TDX")));
    EXPECT_FALSE(host::checkNewCompare(facade.get(), job, sample("job_2010.TDX")));
    // The accepted comparison added nothing, so these two refusals are the whole list, in call
    // order. The texts are matched exactly: the first has an ASCII comma, the second a full-width
    // one.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("单价形式不一致,不允许新建对比审核"),
                                     QStringLiteral("定额序列不同，不支持新建")}));
}

// Collects the analysis for the sample as it is, where project node 57 gains one row of type 13,
// and then for a settlement under another classification name, where no such row appears.
TEST_F(ServiceSteps, CostAnalysisGetsTheIndependentFeeLineOfTheProjectNode)
{
    host::ProjectConfig config;
    config.model = sample("bid.TDX");
    {
        // The session ends with this block, so the rows checked afterwards are those that stay in
        // the model.
        host::BidSession bid(facade.get(), config);
        EXPECT_EQ(bid.region().companionCount(), 1);
        ASSERT_EQ(bid.bidProjectPlugin.collectAnalyseDataList.size(), 1);
        ASSERT_TRUE(host::collectCostAnalysis(bid));
    }
    const TDXTable analysis = host::costAnalysisTable(config.model);
    const TDXRecord projectRow = analysis.locate(host::c_sCostAnalysisNodeLink, 57);
    const TDXRecord line = analysis.locate(pfnIdentifyKey, QStringLiteral("57-0-"));
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line.asInteger(pfnPID), projectRow.id());
    // The analysis command prints the same row as 100, 90 and -10: the delta is the second amount
    // less the first.
    EXPECT_DOUBLE_EQ(line.asFloat(pfnAuditingDeltaAmount), -10);
    EXPECT_EQ(analysis.createRecordList(QStringLiteral("(Type = 13)"), nullptr).count(), 1);
    // The host created the analysis row of node 59, which had none.
    EXPECT_FALSE(analysis.locate(host::c_sCostAnalysisNodeLink, 59).isNull());

    config.model = sample("bid.TDX");
    config.classificationName = QStringLiteral("黑龙江大庆08");
    host::BidSession daqing(facade.get(), config, host::BidKind::Settlement);
    ASSERT_TRUE(host::collectCostAnalysis(daqing));
    // This handle still reads the first model, which must keep its single row; the model loaded
    // for the second session is the one that must have none.
    EXPECT_EQ(analysis.createRecordList(QStringLiteral("(Type = 13)"), nullptr).count(), 1);
    EXPECT_EQ(host::costAnalysisTable(config.model)
                  .createRecordList(QStringLiteral("(Type = 13)"), nullptr)
                  .count(),
              0);
}

TEST_F(ServiceSteps, AddingAUnitProject)
{
    host::ProjectConfig config;
    config.model = sample("bid.TDX");
    host::BidSession bid(facade.get(), config);
    EXPECT_TRUE(host::checkAddJob(bid, sample("job.TDX")));
    EXPECT_FALSE(host::checkAddJob(bid, sample("job_complete_rate.TDX")));
    // Two calls, one message: the accepted job says nothing.
    EXPECT_EQ(messages, QStringList{QStringLiteral("单价形式不一致，不允许导入")});
}

TEST_F(ServiceSteps, UnitProjectSteps)
{
    host::ProjectConfig config;
    config.model = sample("job.TDX");
    // Both handles are taken before the session opens, and the table is read again after it has
    // closed.
    const TDXTable adjust = config.model.findTable(pdnBusinessDB, host::c_sAdjustResourceTable);
    const TDXRecord brick =
        config.model.findTable(pdnBusinessDB, ptnResource).locate(pfnCode, "04130001");
    {
        host::JobSession job(facade.get(), config, host::JobKind::SettlementOutsideContract);
        EXPECT_EQ(job.region().companionCount(), 2);

        const TDXRecord norm = config.model.findTable(pdnBusinessDB, ptnNormItem).findByID(101);
        // Setting the flag on norm row 101 has to reach BQItem row 10 as well, which is what the
        // next check reads.
        ASSERT_TRUE(host::setRowFlag(job, norm, kIsDJSG, true));
        EXPECT_TRUE(
            config.model.findTable(pdnBusinessDB, ptnBQItem).findByID(10).asBoolean(kIsDJSG));
        // The code field is not one this step sets as a flag, so the call must be refused even
        // though the row exists.
        EXPECT_FALSE(host::setRowFlag(job, norm, pfnCode, true));

        EXPECT_TRUE(host::matchWindowFile(job, 11).endsWith(
            QStringLiteral("/HeiLongJiang/2019/RXLFiles/Compare/总承包服务费匹配窗口.RXL")));
        // Kind 12 has no file, which shows as an empty path and not as a failure.
        EXPECT_TRUE(host::matchWindowFile(job, 12).isEmpty());

        const TDXRecord created = host::queryAdjustResource(job, brick, adjust);
        ASSERT_FALSE(created.isNull());
        // The second query must find the record the first one made. Were it to add another, the
        // count of 1 after the session would fail too.
        EXPECT_EQ(host::queryAdjustResource(job, brick, adjust), created);
        EXPECT_EQ(created.asString(pfnUnit), QStringLiteral("元"));
    }
    EXPECT_EQ(adjust.recordCount(), 1);
}

// Two ways to end up without a service plug-in: a facade asked through the resource service and an
// IKMVServicePlugin, and no facade at all. Both must give null.
TEST_F(ServiceSteps, ServicesTheRegionDoesNotServe)
{
    host::Service<IAXMResourceService> other;
    host::ServicePlugin<IKMVServicePlugin> hostPlugin;
    host::RegionServices none(facade.get(), &other, &hostPlugin, {&hostPlugin});
    EXPECT_EQ(none.servicePlugin(), nullptr);
    host::RegionServices noFacade(nullptr, &other, &hostPlugin);
    EXPECT_EQ(noFacade.servicePlugin(), nullptr);
}

// ---- the reference host --------------------------------------------------------------------

using testsupport::HostRun;

HostRun hljHost(const QStringList &args)
{
    return testsupport::runHljHost(args);
}

// Status 0 stands for a positive answer and 1 for a refusal or an empty one. Unusable arguments
// and input give 2, which the next test covers.
TEST(ServiceCommands, CheckCommandsAnswerWithStatusAndMessages)
{
    HostRun r = hljHost({"compare", kSamples + "job.TDX", kSamples + "job_complete_rate.TDX"});
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    // The refusal's text is part of the answer, so it goes to standard output behind [message].
    EXPECT_TRUE(r.out.contains(QStringLiteral("[message] 单价形式不一致,不允许新建对比审核")));
    r = hljHost({"add-job", kSamples + "bid.TDX", kSamples + "job.TDX"});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    r = hljHost({"analysis", kSamples + "bid.TDX"});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("57-0-\t100\t90\t-10")));
    r = hljHost({"match-file", "--kind", "10"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("专业工程暂估价匹配窗口.RXL")));
    // The kind is well formed but has no file, hence 1 and not 2.
    EXPECT_EQ(hljHost({"match-file", "--kind", "12"}).status, 1);
}

TEST(ServiceCommands, BadArgumentsAndUnreadableFiles)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.TDX");
    ASSERT_TRUE(testsupport::writeAll(broken, testsupport::truncatedProjectFile()));
    // The cases with an output share this path, so one check after the loop shows that none of
    // them wrote it.
    const QString out = dir.filePath("out.TDX");
    // Besides missing arguments and files, the list has well-formed requests that do not fit the
    // project: an unknown id, field, code or table, and --set together with --clear.
    const QList<QStringList> cases{
        {"compare", kSamples + "job.TDX"},
        {"compare", kSamples + "job.TDX", dir.filePath("missing.TDX")},
        {"analysis", broken},
        {"analysis", kSamples + "bid.TDX", "--bill-style", "three"},
        {"flag", kSamples + "job.TDX", "--table", "NormItem", "--id", "101", "--field", "IsXX",
         "--set", "-o", out},
        {"flag", kSamples + "job.TDX", "--table", "NormItem", "--id", "101", "--field", "IsDJSG",
         "--set", "--clear", "-o", out},
        {"flag", kSamples + "job.TDX", "--table", "NormItem", "--id", "999", "--field", "IsDJSG",
         "--set", "-o", out},
        {"flag", broken, "--table", "NormItem", "--id", "101", "--field", "IsDJSG", "--set", "-o",
         out},
        {"adjust-res", kSamples + "job.TDX", "-o", out},
        {"adjust-res", kSamples + "job.TDX", "--code", "NO-SUCH-CODE", "-o", out},
        {"adjust-res", kSamples + "job.TDX", "--code", "04130001", "--table", "NoTable", "-o", out},
        {"analysis", kSamples + "job.TDX"}, // a unit project has no analysis tables
        {"match-file", "--kind"},
        {"add-job", kSamples + "bid.TDX", "--unknown", kSamples + "job.TDX"},
    };
    for (const QStringList &args : cases) {
        const HostRun r = hljHost(args);
        EXPECT_EQ(r.status, 2) << qPrintable(args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_FALSE(r.err.isEmpty()) << qPrintable(args.join(' '));
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ServiceCommands, HelpGoesToStandardOutputWithStatusZero)
{
    for (const char *command :
         {"compare", "analysis", "add-job", "flag", "match-file", "adjust-res"}) {
        const HostRun r = hljHost({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: hlj-host ") + command)) << command;
        EXPECT_TRUE(r.err.isEmpty()) << command << qPrintable(r.err);
    }
    // Without a command the usage is an error.
    const HostRun none = hljHost({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("Usage: hlj-host"));
}

TEST(ServiceCommands, FlagAndAdjustResSaveWholeFilesOnly)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("job.TDX");
    // With -o the result goes to the temporary folder and the sample stays as it is.
    HostRun r = hljHost({"flag", kSamples + "job.TDX", "--table", "NormItem", "--id", "101",
                         "--field", "IsDJSG", "--set", "-o", out});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // The request names norm row 101, but the output must also report the BQItem row that changed
    // with it.
    EXPECT_TRUE(r.out.contains("BQItem 10 IsDJSG true"));
    TDXModel saved = host::ProjectFiles::load(out);
    ASSERT_FALSE(saved.isNull());
    EXPECT_TRUE(saved.findTable(pdnBusinessDB, ptnBQItem).findByID(10).asBoolean(kIsDJSG));

    // Without -o the command saves into the file it was given. The next run reads that file, so it
    // must answer "found" where this one answers "created".
    r = hljHost({"adjust-res", out, "--code", "04130001"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith("created"));
    r = hljHost({"adjust-res", out, "--code", "04130001"});
    EXPECT_TRUE(r.out.startsWith("found")) << qPrintable(r.out);
    saved = host::ProjectFiles::load(out);
    EXPECT_EQ(saved.findTable(pdnBusinessDB, host::c_sAdjustResourceTable).recordCount(), 1);

    // A target it cannot write: refused, nothing left behind.
    const QString nowhere = dir.filePath("no/such/dir/job.TDX");
    // The arguments are valid and the input loads, so the failure to write gives status 1, not the
    // 2 of bad input.
    r = hljHost({"flag", kSamples + "job.TDX", "--table", "BQItemTitle", "--id", "1", "--field",
                 "IsDJSG", "--set", "-o", nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A file holding the highest record id there is: the created record takes a free id, and the
// saved file reads back.
TEST(ServiceCommands, AdjustResNextToTheHighestIdSavesAReadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("job.TDX");
    QByteArray bytes = testsupport::readAll(kSamples + "job.TDX");
    // replace() does nothing when the text is absent, and the test would then pass without a
    // highest id in the file.
    ASSERT_TRUE(bytes.contains("\"id\": 221,"));
    // 2147483647 is the largest signed 32-bit integer. Taking the highest id plus one would
    // overflow, which is why the created id is checked to be above 0.
    bytes.replace("\"id\": 221,", "\"id\": 2147483647,");
    ASSERT_TRUE(testsupport::writeAll(path, bytes));

    const HostRun r = hljHost({"adjust-res", path, "--code", "04130001"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    QString error;
    const TDXModel saved = host::ProjectFiles::load(path, &error);
    ASSERT_FALSE(saved.isNull()) << qPrintable(error);
    const TDXRecord created =
        saved.findTable(pdnBusinessDB, host::c_sAdjustResourceTable).records(0);
    EXPECT_GT(created.id(), 0);
    // The id printed must be the one that was saved, not one given out before saving.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("created AdjustResource %1:").arg(created.id())))
        << qPrintable(r.out);
}

} // namespace
