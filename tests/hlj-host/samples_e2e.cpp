// The sample projects as the application opens them: each in the views of its audit kind, every
// frame the view's plug-in customises run through its whole life on the sample's rows.

#include "host/app/grid_frame.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_layout.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include "tests/support/region_suite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

namespace {

const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");

const QStringList kSamples{
    "job.TDX",       "job_complete_rate.TDX", "job_2010.TDX",   "bid.TDX",       "bid_js.TDX",
    "job_jshtn.TDX", "job_jshtw.TDX",         "compare_ss.TDX", "compare_sd.TDX"};

QString samplePath(const QString &name)
{
    return kData + QStringLiteral("/samples/") + name;
}

TDXModel loadSample(const QString &name)
{
    QString error;
    TDXModel model = host::ProjectFiles::load(samplePath(name), &error);
    EXPECT_FALSE(model.isNull()) << qPrintable(name + ": " + error);
    return model;
}

TEST(SampleFiles, AreInTheFormTheHostWrites)
{
    for (const QString &name : kSamples) {
        SCOPED_TRACE(qPrintable(name));
        const TDXModel model = loadSample(name);
        ASSERT_FALSE(model.isNull());
        // Saving an unchanged sample gives the same bytes.
        EXPECT_TRUE(host::ProjectFiles::serialize(model) == testsupport::readAll(samplePath(name)));
    }
}

// The table of that name in any database of the model.
TDXTable findTable(const TDXModel &model, const QString &name)
{
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXTable table = model.database(d).findTable(name);
        if (!table.isNull())
            return table;
    }
    return TDXTable();
}

bool hasField(const TDXTable &table, const QString &name)
{
    return table.fieldIndex(name) >= 0;
}

// Why a display expression reads what the table does not hold: every "~Link.Field" needs the
// link field and a field of the table it links to. Empty when all is there.
QString missingLinkedField(const TDXTable &table, const QString &expression)
{
    static const QRegularExpression link(QStringLiteral("~(\\w+)\\.(\\w+)"));
    for (auto it = link.globalMatch(expression); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int index = table.fieldIndex(m.captured(1));
        if (index < 0)
            return m.captured(1);
        const TDXTable target = table.linkedTable(index);
        if (target.isNull() || !hasField(target, m.captured(2)))
            return m.captured(0);
    }
    return QString();
}

// The fields a layout's columns name that the sample's tables lack, as "table.column: field".
QStringList unboundColumns(const KMVGridSetting &layout, const TDXModel &model)
{
    QStringList missing;
    for (int t = 0; t < layout.tableSettings()->count(); ++t) {
        const KMVTableSetting *setting = layout.tableSettings()->items(t);
        const TDXTable table = findTable(model, setting->refTableName());
        if (table.isNull())
            continue;
        for (int c = 0; c < layout.colSettings()->count(); ++c) {
            const QString column = layout.colSettings()->items(c)->identity();
            const KMVCustomFieldSetting *field = setting->fieldSettings()->items(c);
            const QString edit = field ? field->editField() : QString();
            const QString display = field ? field->displayExpr() : QString();
            QStringList wanted;
            if (!edit.isEmpty())
                wanted << edit;
            if (field && !field->displayField().isEmpty())
                wanted << field->displayField();
            if (edit.isEmpty() && display.isEmpty())
                wanted << column;
            for (const QString &name : wanted) {
                if (!hasField(table, name))
                    missing << table.name() + QLatin1Char('.') + column + QStringLiteral(": ") +
                                   name;
            }
            if (field && field->displayIsExpression()) {
                const QString lack = missingLinkedField(table, display);
                if (!lack.isEmpty())
                    missing << table.name() + QLatin1Char('.') + column + QStringLiteral(": ") +
                                   lack;
            }
        }
    }
    return missing;
}

class SamplesE2E : public testsupport::RegionSuite {
protected:
    // The view of a sample with its plug-in created.
    static std::unique_ptr<host::HostView> openView(const host::ViewSpec &spec,
                                                    const TDXModel &model)
    {
        auto view = host::createView(spec, host::projectConfigOf(model));
        view->createPlugin(facade());
        return view;
    }
};

QStringList registeredGridFrames(const IKMVUIPlugin *plugin)
{
    QStringList urls;
    if (const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin)) {
        for (const QString &url : kmv->registeredURLs()) {
            if (host::frameKindOf(url) == host::FrameKind::Grid)
                urls << url;
        }
    }
    return urls;
}

// Every default layout of a frame a sample's view customises binds each column to a field the
// sample holds, and every layout file belongs to some sample's view.
TEST_F(SamplesE2E, EveryLayoutColumnIsBoundToAFieldOfItsSample)
{
    struct Opened {
        QString sample;
        QStringList audits; // empty: the audit kind the sample records
    };
    // The approved file of the comparison pair holds the lines every comparison view draws.
    const QList<Opened> opened{
        {"job.TDX", {}},
        {"bid.TDX", {}},
        {"bid_js.TDX", {}},
        {"job_jshtn.TDX", {}},
        {"job_jshtw.TDX", {}},
        {"compare_ss.TDX", {}},
        {"compare_sd.TDX", {"compare-budget", "compare-inside", "compare-outside"}}};
    QSet<QString> covered;
    for (const Opened &o : opened) {
        const TDXModel model = loadSample(o.sample);
        QList<const host::ViewSpec *> views;
        for (const QString &audit : o.audits.isEmpty() ? QStringList{QString()} : o.audits)
            views += host::projectViews(model, audit);
        ASSERT_FALSE(views.isEmpty()) << qPrintable(o.sample);
        for (const host::ViewSpec *spec : views) {
            auto view = openView(*spec, model);
            for (const QString &url : registeredGridFrames(view->plugin())) {
                const QString path = host::defaultLayoutPath(kData, url, spec->comparison);
                SCOPED_TRACE(qPrintable(o.sample + QLatin1Char(' ') + spec->auditName +
                                        QLatin1Char(' ') + path));
                const auto layout = host::loadGridLayout(path);
                ASSERT_TRUE(layout);
                EXPECT_FALSE(host::rowTableOf(model, *layout).isNull());
                const QStringList unbound = unboundColumns(*layout, model);
                EXPECT_TRUE(unbound.isEmpty()) << qPrintable(unbound.join(QStringLiteral(", ")));
                covered.insert(QFileInfo(path).canonicalFilePath());
            }
        }
    }
    QDirIterator files(kData + QStringLiteral("/layouts"), {QStringLiteral("*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = QFileInfo(files.next()).canonicalFilePath();
        EXPECT_TRUE(covered.contains(file)) << "no sample opens " << qPrintable(file);
    }
}

// The frames of every view a sample opens in, run in registration order as the application
// builds them (a detail frame after its master), by URL function.
struct SampleRun {
    std::vector<std::unique_ptr<host::HostView>> views;
    std::map<QString, host::FrameRun> frames;
};

// A cell a region computation or customisation supplies, worked out by hand from the sample's
// data. A row of 0 names the column itself: the expected text is its visibility condition.
struct Case {
    const char *sample;
    const char *frame; // URL function
    int row;           // record id
    const char *column;
    const char *expected;       // "" for an empty cell
    const char *font = nullptr; // the colour a rule gave the cell (#AARRGGBB), "" for none
};

const Case kCases[] = {
    // Budget cost analysis: independent fee 100 of node 57 against the line's 90.
    {"bid.TDX", "NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL", 50, "SS_Accounts", "100"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL", 50, "AuditingDeltaAmount",
     "-10"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL", 50, "AuditingDeltaPercent",
     "-10"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL", 60, "AuditingDeltaPercent",
     "-5.6"},
    // Budget independent fees: the per-mille rate is not converted.
    {"bid.TDX", "NRTBidFrameURLUtils::bidExtraGroupGridFrameURL", 45, "SD_CostRatio", "0.015"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidExtraGroupGridFrameURL", 45, "SS_Accounts", "18750"},
    // Budget resource summary: submitted budget rates from the resource table.
    {"bid.TDX", "NRTBidFrameURLUtils::bidResSumGridFrameURL", 40, "SS_BudgetRate", "380"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidResSumGridFrameURL", 42, "SS_BudgetRate", "3950.5"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidResSumGridFrameURL", 43, "SS_BudgetRate", "0"},
    {"bid.TDX", "NRTBidFrameURLUtils::bidResSumGridFrameURL", 44, "SS_BudgetRate", ""},
    // Settlement cost analysis: 1000 submitted against 1234.567 settled; two kind-2 lines, each
    // with its own cost detail 2000001, against a submitted total of 0; kind 3 and a line
    // without cost detail 2000001 left alone.
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 64, "JS_SS_Accounts",
     "1000"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 64,
     "JS_BidZJFX_SS_JS_AmountNoAdjust", "1000"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 64, "JS_HTN_RCJTC_SS_Amount",
     "0"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 64, "AuditingDeltaAmount",
     "234.57"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 64, "AuditingDeltaPercent",
     "23.46"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 61, "AuditingDeltaAmount",
     "1000"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 61, "AuditingDeltaPercent",
     "100"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 62, "AuditingDeltaAmount",
     "-500"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 62, "AuditingDeltaPercent",
     "-100"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 63, "AuditingDeltaPercent",
     "0"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 65, "JS_SS_Accounts",
     "1200"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL", 65, "AuditingDeltaPercent",
     "2.88"},
    // Settlement independent fees: the host's per-mille treatment stands.
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL", 45, "SD_CostRatio", "15"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL", 45, "JS_SS_Accounts", "19800"},
    // Budget unit project: seasonal columns on a 2019-series project of category 3100.
    {"job.TDX", "NRTJobFrameURLUtils::bqGridFrameURL", 0, "冬季施工", "=True"},
    {"job.TDX", "NRTJobFrameURLUtils::bqGridFrameURL", 0, "夜间施工", "=True"},
    {"job.TDX", "NRTJobFrameURLUtils::measureGridFrameURL", 0, "夜间施工", "=True"},
    {"job_2010.TDX", "NRTJobFrameURLUtils::bqGridFrameURL", 0, "冬季施工", ""},
    {"job_jshtw.TDX", "NRTJobFrameURLUtils::measureGridFrameURL", 0, "冬季施工", "=True"},
    // Service-fee auditing detail: the approved base expression and the project value as text.
    {"job.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL", 500,
     "SD_BaseAmount_2", "ZYGCZGJ*0.96"},
    {"job.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL", 501,
     "SD_BaseAmount_2", "JGCLF-JGCLF_YJ"},
    {"job.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL", 500, "projValue",
     "960000"},
    {"job_jshtw.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL", 501,
     "SD_BaseAmount_2", "JGCLF-JGCLF_YJ"},
    // Resource detail: the approved side uses the value-added-tax method, so row 2 (resource 303)
    // loses its tax-inclusive budget rate; outside the contract nothing is blanked.
    {"job.TDX", "AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL", 303, "SD_BudgetTaxRate",
     ""},
    {"job.TDX", "AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL", 300, "SD_BudgetTaxRate",
     "87.1"},
    {"job_jshtw.TDX", "AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL", 303,
     "SD_BudgetTaxRate", "420"},
    // Labour/material/machine details of norm item 100: the labour-day column shows the
    // over-high quantity on the R00001 line only; the budget-rate cell is red where resource 300's
    // rate was forced (87.1 against 80) and where resource 303's was changed (398 to 420) on a
    // line of symbol 4, and nowhere else.
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 401, "综合工日数量", "1.5"},
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 400, "综合工日数量", ""},
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 400, "YS_LMM_FBFX_BZDE_Rate",
     "87.1", "#FFFF0000"},
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 403, "YS_LMM_FBFX_BZDE_Rate", "398",
     "#FFFF0000"},
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 402, "YS_LMM_FBFX_BZDE_Rate", "380",
     ""},
    {"job.TDX", "NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", 401, "YS_LMM_FBFX_BZDE_Rate",
     "87.1", ""},
    {"job.TDX", "NRTJobFrameURLUtils::measureLMMDetailGridFrameURL", 411, "综合工日数量", "1.5"},
    {"job.TDX", "NRTJobFrameURLUtils::measureLMMDetailGridFrameURL", 410, "YS_LMM_FBFX_BZDE_Rate",
     "87.1", "#FFFF0000"},
    {"job_jshtn.TDX", "ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL", 401, "综合工日数量", "1.5"},
    {"job_jshtn.TDX", "ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL", 402, "综合工日数量", ""},
    // Calculation bases: the submitted one as stored text, the approved one as the expression of
    // BaseAmount_2 ("&"), empty where the line has none.
    {"job_jshtn.TDX", "ZUDJobFrameURLUtils::overallServiceCostGridFrameURL", 500, "SD_BaseAmount_2",
     "ZYGCZGJ*0.96"},
    {"job_jshtn.TDX", "ZUDJobFrameURLUtils::overallServiceCostGridFrameURL", 500, "SS_BaseAmount_2",
     "ZYGCZGJ"},
    {"compare_sd.TDX", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", 801,
     "SD_BaseAmount_2", "JGCLF-JGCLF_YJ"},
    {"compare_sd.TDX", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", 801,
     "SS_BaseAmount_2", "JGCLF"},
    {"compare_ss.TDX", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", 801,
     "SD_BaseAmount_2", ""},
};

// A cell equals the expected text: numbers within rounding, texts exactly, "" for an empty cell.
::testing::AssertionResult cellIs(const QVariant &cell, const QString &expected)
{
    const QString shown = cell.isNull() ? QString() : cell.toString();
    if (expected.isEmpty()) {
        if (shown.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell is " << qPrintable(shown) << ", not empty";
    }
    bool wantNumber = false;
    const double want = expected.toDouble(&wantNumber);
    const bool isNumber = cell.type() == QVariant::Double || cell.type() == QVariant::Int ||
                          cell.type() == QVariant::LongLong;
    if (wantNumber && isNumber && std::fabs(cell.toDouble() - want) < 1e-9)
        return ::testing::AssertionSuccess();
    if (!isNumber && shown == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell is " << qPrintable(shown) << " ("
                                         << cell.typeName() << "), not " << qPrintable(expected);
}

TEST_F(SamplesE2E, RegionCellsAreTheHandWorkedValues)
{
    std::map<QString, SampleRun> runs;
    for (const Case &c : kCases) {
        const QString sample = QString::fromUtf8(c.sample);
        SampleRun &run = runs[sample];
        if (run.views.empty()) {
            const TDXModel model = loadSample(sample);
            for (const host::ViewSpec *spec : host::projectViews(model)) {
                run.views.push_back(openView(*spec, model));
                host::HostView &view = *run.views.back();
                for (const QString &url : registeredGridFrames(view.plugin()))
                    run.frames[host::frameURLFunctionOf(url)] = host::runFrame(view, url, kData);
            }
        }
        SCOPED_TRACE(qPrintable(sample + QLatin1Char(' ') + QString::fromUtf8(c.frame) +
                                QStringLiteral(" row %1 ").arg(c.row) +
                                QString::fromUtf8(c.column)));
        const auto frame = run.frames.find(QString::fromUtf8(c.frame));
        ASSERT_NE(frame, run.frames.end());
        const host::FrameRun &f = frame->second;
        ASSERT_TRUE(f.ok()) << qPrintable(f.error);
        const int column = f.setting->colSettings()->indexOf(QString::fromUtf8(c.column));
        ASSERT_GE(column, 0);
        if (c.row == 0) {
            EXPECT_EQ(f.setting->colSettings()->items(column)->visibleCondition(),
                      QString::fromUtf8(c.expected));
            continue;
        }
        // The body as the grid shows it, after the sort.
        int row = -1;
        for (int r = 0; r < f.body.rows.size() && row < 0; ++r) {
            if (f.body.rows.at(r).id == c.row)
                row = r;
        }
        ASSERT_GE(row, 0) << "no row " << c.row;
        const host::GridCell &cell = f.body.cell(row, column);
        if (c.font) {
            const QString font =
                cell.font.set ? QStringLiteral("#%1").arg(cell.font.color, 8, 16, QLatin1Char('0'))
                              : QString();
            EXPECT_EQ(font.toUpper(), QString::fromUtf8(c.font).toUpper());
        }
        EXPECT_TRUE(cellIs(cell.value, QString::fromUtf8(c.expected)));
    }
}

} // namespace

namespace {

testsupport::HostRun report(const QStringList &args)
{
    return testsupport::runHljHost(QStringList{QStringLiteral("report")} + args);
}

TEST(ReportCommand, AuditAndViewFollowTheProjectAndThePageSaysWhich)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        QStringList args;
        const char *audit;     // as the page names it
        const char *source;    // why that audit
        int frames;            // sections of customised frames
        const char *note = ""; // what standard error says of the view
    };
    const QList<Row> rows{
        {{samplePath("job.TDX")}, "budget audit (YS)", "recorded in the project", 14},
        {{samplePath("bid.TDX")}, "budget audit (YS)", "recorded in the project", 6},
        {{samplePath("bid.TDX"), "--view", "bid-sum"},
         "budget audit (YS)",
         "recorded in the project",
         3},
        {{samplePath("job_jshtn.TDX")},
         "settlement inside the contract (JSHTN)",
         "recorded in the project",
         5},
        {{samplePath("job.TDX"), "--audit", "outside"},
         "settlement outside the contract (JSHTW)",
         "given with --audit",
         14},
        // A view that does not show the project gives way to the views that do, and says so.
        {{samplePath("bid.TDX"), "--view", "job"},
         "budget audit (YS)",
         "recorded in the project",
         6,
         "which the job view does not show; the report covers the budget views bid, bid-sum, "
         "building-sum"},
        {{samplePath("job.TDX"), "--view", "bid"},
         "budget audit (YS)",
         "recorded in the project",
         14,
         "which the bid view does not show; the report covers the budget view job"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.args.join(' ')));
        const testsupport::HostRun r = report(row.args + QStringList{"-o", "-"});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.out.startsWith("<!DOCTYPE html>"));
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(row.audit) + " (" + row.source + ")"));
        EXPECT_EQ(r.out.count("<section class=\"frame\""), row.frames);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.note))) << qPrintable(r.err);
        // The page works without scripts; its only one opens folded sections for print.
        EXPECT_EQ(r.out.count("<script"), 1);
        EXPECT_LT(r.out.indexOf("<script"), r.out.indexOf("</head>"));
        EXPECT_FALSE(r.out.contains("http://") || r.out.contains("https://"));
    }
}

TEST(ReportCommand, RefusesWhatItCannotDoAndWritesNothingHalf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(report({samplePath("job.TDX"), "--view", "nosuch"}).status, 2);
    EXPECT_EQ(report({dir.filePath("missing.TDX")}).status, 2);
    const QString nowhere = dir.filePath("no/such/dir/job.html");
    const testsupport::HostRun r = report({samplePath("job.TDX"), "-o", nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("cannot write")) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(nowhere));

    const QString page = dir.filePath("job.html");
    ASSERT_EQ(report({samplePath("job.TDX"), "-o", page}).status, 0);
    EXPECT_TRUE(testsupport::readAll(page).trimmed().endsWith("</html>"));
}

} // namespace
