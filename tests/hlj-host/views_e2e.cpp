// Views as the application runs them: the built plug-in loaded by file name, its view facade,
// every view's plug-in and the whole life of every frame it customises; then the reference
// host's views, grid and demo commands.

#include "host/app/grid_frame.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_layout.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/model_builder.h"

#include "tests/support/region_suite.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");

using testsupport::ids;

// Lists compared as texts, so a failure prints readably.
QString joined(const QStringList &list)
{
    return list.join(QLatin1Char(' '));
}

// Returns a null model if the file cannot be read. The check is non-fatal because googletest's
// ASSERT macros cannot be used in a function that returns a value.
TDXModel sampleFor(const host::ViewSpec &spec)
{
    const QString file = spec.view == host::ViewKind::UnitProject ? QStringLiteral("job.TDX")
                                                                  : QStringLiteral("bid.TDX");
    QString error;
    TDXModel model = host::ProjectFiles::load(kData + QStringLiteral("/samples/") + file, &error);
    EXPECT_FALSE(model.isNull()) << qPrintable(error);
    return model;
}

// The sample project with the grid's own table added where it lacks it: three rows with a
// value in every field the layout binds, so every handler has cells to answer.
TDXModel modelWithRows(const KMVGridSetting &layout, TDXModel model)
{
    // Nothing is added when the layout names no table or the project already has it, so real
    // sample rows are never mixed with made-up ones.
    if (layout.tableSettings()->count() == 0 || !host::rowTableOf(model, layout).isNull())
        return model;
    const KMVTableSetting *table = layout.tableSettings()->items(0);
    // Fields are described as "name:type" texts. The id field comes first, and the filling loop
    // below relies on that position.
    QStringList fields{table->refTableName() + QStringLiteral("ID:int!0")};
    QSet<QString> seen;
    for (int c = 0; c < layout.colSettings()->count(); ++c) {
        // Field settings are matched to columns by index. Where there is none, or it names no edit
        // field, the column's identity serves as the field name.
        const KMVCustomFieldSetting *field = table->fieldSettings()->items(c);
        const QString name = field && !field->editField().isEmpty()
                                 ? field->editField()
                                 : layout.colSettings()->items(c)->identity();
        // Names are compared in lower case, so two columns bound to the same field in different
        // spelling add it only once. Names containing a dot are left out of the table.
        if (!seen.contains(name.toLower()) && !name.contains(QLatin1Char('.'))) {
            seen.insert(name.toLower());
            fields << name + QStringLiteral(":float");
        }
    }
    TDXTable rows = testsupport::makeTable(model, pdnBusinessDB, table->refTableName(), fields);
    for (int r = 0; r < 3; ++r) {
        QVariantMap values;
        // Starts at 1 to leave the id field out. The value depends on row and field: field 2 gets
        // 12, 22 and 32 in the three rows, so values differ within a row and rise down each
        // column, which gives sorting something to work on.
        for (int f = 1; f < fields.size(); ++f)
            values.insert(fields[f].section(QLatin1Char(':'), 0, 0), (r + 1) * 10.0 + f);
        testsupport::addRow(rows, values);
    }
    return model;
}

class ViewsE2E : public testsupport::RegionSuite {
protected:
    // Builds a view with its plug-in created, on the given model or, when that is null, on the
    // sample that suits the view. An audit or view name missing from the catalogue fails the test
    // and returns null.
    std::unique_ptr<host::HostView> view(const char *audit, const char *viewName,
                                         const TDXModel &model = TDXModel())
    {
        const host::ViewSpec *spec =
            host::findView(QString::fromLatin1(audit), QString::fromLatin1(viewName));
        EXPECT_TRUE(spec);
        if (!spec)
            return nullptr;
        host::ProjectConfig config =
            host::projectConfigOf(model.isNull() ? sampleFor(*spec) : model);
        // Fixed here over whatever the project says, because the set of frames a plug-in registers
        // can depend on the kind code. The frame total expected below holds for these two values.
        config.kindCode = 1;
        config.billStyle = 3;
        auto v = host::createView(*spec, config);
        v->createPlugin(facade());
        return v;
    }
};

// Gives an empty list for a null plug-in or one of another class, since the cast yields null in
// both cases.
QStringList registered(const IKMVUIPlugin *plugin)
{
    const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin);
    return kmv ? kmv->registeredURLs() : QStringList();
}

// Every frame of every view: on the sample project (or, where the sample lacks the grid's table,
// on one with rows in it) the whole life runs, the handlers leave the grid and the cells match
// the rows.
TEST_F(ViewsE2E, EveryRegisteredFrameLivesItsWholeLife)
{
    int frames = 0;
    for (const host::ViewSpec &spec : host::viewCatalog()) {
        auto sample =
            view(spec.auditName.toLatin1().constData(), spec.viewName.toLatin1().constData());
        // Not every view in the catalogue gets a plug-in from the region; those without one have
        // no frames to run.
        if (!sample->plugin())
            continue;
        for (const QString &url : registered(sample->plugin())) {
            SCOPED_TRACE(qPrintable(spec.auditName + QLatin1Char(' ') + spec.viewName +
                                    QLatin1Char(' ') + host::frameURLFunctionOf(url)));
            // Counted before any check, so the total at the end reflects what was registered and
            // not what passed.
            ++frames;
            const host::FrameRun run = host::runFrame(*sample, url, kData);
            ASSERT_TRUE(run.ok()) << qPrintable(run.error);
            ASSERT_TRUE(run.extension);
            // In the first two cases continue moves on to the next frame, as their checks are
            // complete. The break of the grid case leaves only the switch and leads to the grid
            // checks below.
            switch (run.kind) {
            case host::FrameKind::WorkSpace:
                EXPECT_FALSE(run.toolBar.isEmpty());
                continue;
            case host::FrameKind::Option:
                // Three options must be on, while the fourth must carry no value at all, which is
                // not the same as being off.
                ASSERT_EQ(run.options.size(), 4);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(run.options[i].second, QVariant(true));
                EXPECT_FALSE(run.options[3].second.isValid());
                continue;
            case host::FrameKind::Grid:
                break;
            }
            ASSERT_TRUE(run.setting);
            EXPECT_EQ(run.handlersAfterDetach, 0);
            // Every row in the host's order: the grid's tables, a detail frame's details.
            EXPECT_EQ(run.cells.size(),
                      host::rowsInHostOrder(host::gridTablesOf(run.rowTable, *run.setting),
                                            run.body.master)
                          .size());
            // The printed body and the sorted cells must have the same number of rows, also when
            // there are none.
            EXPECT_EQ(run.body.rows.size(), run.sortedCells.size());

            // With sample rows present, it remains to check that sorting neither dropped nor
            // doubled a row. The rest of the loop body is for grids whose table is empty or
            // missing.
            if (run.rowTable.recordCount() > 0) {
                EXPECT_EQ(run.sortedCells.size(), run.cells.size());
                continue;
            }
            // A sample without the grid's table: the same frame over rows of its own table, in a
            // fresh view.
            auto layout =
                host::loadGridLayout(host::defaultLayoutPath(kData, url, spec.comparison));
            ASSERT_TRUE(layout);
            // The layout is used here to derive the table and its fields, so this has to come
            // before it is moved into runFrame below.
            auto filled =
                view(spec.auditName.toLatin1().constData(), spec.viewName.toLatin1().constData(),
                     modelWithRows(*layout, sampleFor(spec)));
            const host::FrameRun rows = host::runFrame(*filled, url, std::move(layout));
            ASSERT_TRUE(rows.ok()) << qPrintable(rows.error);
            EXPECT_GT(rows.cells.size(), 0);
            EXPECT_EQ(rows.sortedCells.size(), rows.cells.size());
            EXPECT_EQ(rows.handlersAfterDetach, 0);
            // The region's header is the same whatever rows the grid holds.
            EXPECT_EQ(joined(testsupport::columnIds(*rows.setting)),
                      joined(testsupport::columnIds(*run.setting)));
        }
    }
    // The terms add up to 49 frames. A frame added to or dropped from any view's registration
    // changes the count, so this line has to be kept in step with the plug-in.
    EXPECT_EQ(frames, 14 + 2 + 3 + 1 + 5 + 2 + 14 + 2 + 2 + 1 + 3);
}

// What every grid extension asks of the host, through the journal of its default layout:
// each added column carries the further value 0, and each title group is asked for from its
// first column to its last (the host would accept the pair in either order).
TEST_F(ViewsE2E, EveryGridAsksForColumnsAndTitleGroupsExactly)
{
    // Counts the title groups really compared, so that the final check fails if the loops find
    // hardly anything to look at.
    int groups = 0;
    for (const host::ViewSpec &spec : host::viewCatalog()) {
        auto sample =
            view(spec.auditName.toLatin1().constData(), spec.viewName.toLatin1().constData());
        if (!sample->plugin())
            continue;
        for (const QString &url : registered(sample->plugin())) {
            auto layout =
                host::loadGridLayout(host::defaultLayoutPath(kData, url, spec.comparison));
            if (!layout)
                continue; // not a grid frame
            SCOPED_TRACE(qPrintable(spec.auditName + QLatin1Char(' ') + spec.viewName +
                                    QLatin1Char(' ') + host::frameURLFunctionOf(url)));
            // Has to be switched on before the layout is handed to runFrame, because the calls
            // examined below are those the extension makes during the run.
            layout->enableJournal();
            const host::FrameRun run = host::runFrame(*sample, url, std::move(layout));
            ASSERT_TRUE(run.ok()) << qPrintable(run.error);
            const KMVColSettings *cols = run.setting->colSettings();
            // Each entry holds the arguments of one recorded call: index 0 is the column named in
            // the failure message and index 8 the further value that must be 0.
            for (const QVariantList &call : testsupport::callsOf(*run.setting, "addColSetting")) {
                ASSERT_EQ(call.size(), 10);
                EXPECT_EQ(call[8], QVariant(0)) << qPrintable(call[0].toString());
            }
            for (const QVariantList &call :
                 testsupport::callsOf(*run.setting, "combTitleCellHorizontal")) {
                // The three arguments are the group's caption, its first column and its last
                // column.
                ASSERT_EQ(call.size(), 3);
                const QString first = call[1].toString(), last = call[2].toString();
                if (cols->indexOf(first) < 0 || cols->indexOf(last) < 0)
                    continue; // the host ignores a group over a column it does not have
                EXPECT_LE(cols->indexOf(first), cols->indexOf(last))
                    << qPrintable(call[0].toString() + ": " + first + " .. " + last);
                ++groups;
            }
        }
    }
    EXPECT_GT(groups, 20);
}

TEST_F(ViewsE2E, BudgetServiceFeeHeaderIsTheRegions)
{
    // Service-fee grid of the budget view. Both the order of the columns and the spans of the
    // title groups are fixed: the first group covers four columns, the second five, because
    // SD_ProjValue lies inside it.
    auto v = view("budget", "job");
    const host::FrameRun run =
        host::runFrame(*v, NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), kData);
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    EXPECT_EQ(run.extensionClass,
              QStringLiteral("AXMHeiLongJiangYSOverallServiceCostGridFrameExtension"));
    EXPECT_EQ(
        joined(testsupport::columnIds(*run.setting)),
        joined(ids("SD_SequenceNo SD_ProjDescription SS_BaseAmount_2 SS_SContent SS_CostRatio "
                   "SS_Accounts SD_BaseAmount_2 SD_SContent SD_ProjValue SD_CostRatio "
                   "SD_Accounts AuditingDeltaAmount AuditingDeltaRemark SD_Remark")));
    // Each group is written as caption[first..last], using column identities.
    EXPECT_EQ(
        testsupport::titleGroupsText(*run.setting),
        QStringLiteral("送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"));
}

TEST_F(ViewsE2E, InsideContractHeadersAreTheRegions)
{
    auto v = view("inside", "job");
    // This view's frames are addressed through ZUDJobFrameURLUtils, whereas the budget view uses
    // NRTJobFrameURLUtils. The function name alone does not identify a frame.
    const host::FrameRun measure =
        host::runFrame(*v, ZUDJobFrameURLUtils::measureGridFrameURL(), kData);
    ASSERT_TRUE(measure.ok()) << qPrintable(measure.error);
    EXPECT_EQ(testsupport::titleGroupsText(*measure.setting),
              QStringLiteral("送审结算[JS_HTN_CS_SS_Quantity..SS_Amount] "
                             "审定结算[JS_HTN_CS_SD_Quantity..SD_BalanceQuantityProportion] "
                             "合同[JS_HT_Quantity1..JS_HT_Amount1]"));
    const host::FrameRun fee =
        host::runFrame(*v, ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(), kData);
    ASSERT_TRUE(fee.ok()) << qPrintable(fee.error);
    // The same columns as in the budget view except SD_Remark, with SD_ProjValue moved forward to
    // directly after the description.
    EXPECT_EQ(
        joined(testsupport::columnIds(*fee.setting)),
        joined(ids("SD_SequenceNo SD_ProjDescription SD_ProjValue SS_BaseAmount_2 SS_SContent "
                   "SS_CostRatio SS_Accounts SD_BaseAmount_2 SD_SContent SD_CostRatio "
                   "SD_Accounts AuditingDeltaAmount AuditingDeltaRemark")));
}

// The comparison views' service-fee frames, on the comparison layouts.
TEST_F(ViewsE2E, ComparisonServiceFeeHeadersAreTheRegions)
{
    // The two lists hold the same 14 columns. They differ only in whether SContent or BaseAmount_2
    // comes first, on the submitted and on the approved side alike.
    const char *const contentFirst =
        "SS_SequenceNo SS_ProjDescription SS_SContent SS_BaseAmount_2 SS_CostRatio SS_Accounts "
        "SD_SequenceNo SD_ProjDescription SD_SContent SD_BaseAmount_2 SD_CostRatio SD_Accounts "
        "AuditingDeltaAmount AuditingDeltaRemark";
    const char *const baseAmountFirst =
        "SS_SequenceNo SS_ProjDescription SS_BaseAmount_2 SS_SContent SS_CostRatio SS_Accounts "
        "SD_SequenceNo SD_ProjDescription SD_BaseAmount_2 SD_SContent SD_CostRatio SD_Accounts "
        "AuditingDeltaAmount AuditingDeltaRemark";
    struct Case {
        const char *audit;
        QString url;
        const char *columns;
    };
    // Only the outside comparison puts the base amount first, although it shares its frame URL
    // with the budget comparison; the order depends on the view, not on the URL.
    const Case cases[] = {
        {"compare-budget", NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), contentFirst},
        {"compare-inside", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(), contentFirst},
        {"compare-outside", NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), baseAmountFirst},
    };
    for (const Case &c : cases) {
        auto v = view(c.audit, "job");
        const host::FrameRun run = host::runFrame(*v, c.url, kData);
        ASSERT_TRUE(run.ok()) << c.audit << " " << qPrintable(run.error);
        ASSERT_TRUE(run.extension) << c.audit;
        EXPECT_EQ(joined(testsupport::columnIds(*run.setting)), joined(ids(c.columns))) << c.audit;
        EXPECT_EQ(
            testsupport::titleGroupsText(*run.setting),
            QStringLiteral("送审[SS_SequenceNo..SS_Accounts] 审定[SD_SequenceNo..SD_Accounts]"))
            << c.audit;
    }
}

TEST_F(ViewsE2E, SingleProjectCostAnalysisLosesOnlyTheApprovedEndowmentInsurance)
{
    auto v = view("budget", "building-sum");
    const QString url = NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL();
    auto hostLayout = host::loadGridLayout(host::defaultLayoutPath(kData, url, false));
    ASSERT_TRUE(hostLayout);
    // The expectation is derived from the host's own layout, so any other column lost, added or
    // moved by the extension shows up as a difference.
    QStringList expected = testsupport::columnIds(*hostLayout);
    // removeOne returns false when the column is not there, so this also proves that the host's
    // layout has it to lose.
    ASSERT_TRUE(expected.removeOne(c_sIdentity_SD_sEndowmentInsurance));
    const host::FrameRun run = host::runFrame(*v, url, kData);
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    EXPECT_EQ(joined(testsupport::columnIds(*run.setting)), joined(expected));
    EXPECT_EQ(run.cells.size(), run.rowTable.recordCount());
}

TEST_F(ViewsE2E, WorkspacesSwitchOffTheNormPriceRegion)
{
    const std::pair<const char *, QString> workspaces[] = {
        {"job", NRTJobFrameURLUtils::jobWorkSpaceFrameURL()},
        {"bid", NRTBidFrameURLUtils::unifiedNavWorkSpaceFrameURL()}};
    for (const auto &w : workspaces) {
        auto v = view("budget", w.first);
        const host::FrameRun run = host::runFrame(*v, w.second, kData);
        for (const auto &entry : run.toolBar)
            EXPECT_EQ(entry.second, entry.first != QLatin1String("SwitchNormPriceRegion"))
                << w.first << " " << qPrintable(entry.first);
    }
}

TEST_F(ViewsE2E, FramesAComparisonViewDoesNotListKeepTheHostsGrid)
{
    auto v = view("compare-inside", "job");
    // The comparison view is asked for the NRT service-fee frame, while the one the region
    // customises there is the ZUD frame of the same function name. The run must succeed without an
    // extension and leave the comparison layout as loaded.
    const QString url = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
    const host::FrameRun run = host::runFrame(*v, url, kData);
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    EXPECT_EQ(run.extension, nullptr);
    auto hostLayout = host::loadGridLayout(host::defaultLayoutPath(kData, url, true));
    ASSERT_TRUE(hostLayout);
    EXPECT_EQ(joined(testsupport::columnIds(*run.setting)),
              joined(testsupport::columnIds(*hostLayout)));
    EXPECT_EQ(testsupport::titleGroupsText(*run.setting),
              testsupport::titleGroupsText(*hostLayout));
}

// ---- The reference host ----------------------------------------------------------------------

using testsupport::HostRun;

HostRun hljHost(const QStringList &args)
{
    // The data directory precedes the command, as a global option; args begins with the command
    // name.
    return testsupport::runHljHost(QStringList{"--data", kData} + args);
}

TEST(HljHostViews, MatrixListsEveryViewAndItsFrames)
{
    // Kind code 2 and bill style 1 differ from the 1 and 3 the fixture sets, so the frame counts
    // below need not agree with those of the tests above.
    const HostRun r =
        hljHost({"views", "--format", "json", "--kind-code", "2", "--bill-style", "1"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(root.value("kindCode").toInt(), 2);
    QHash<QString, int> frames;
    QHash<QString, QString> plugins;
    for (const QJsonValue &v : root.value("views").toArray()) {
        const QJsonObject o = v.toObject();
        const QString key = o.value("audit").toString() + ' ' + o.value("view").toString();
        frames.insert(key, o.value("frames").toArray().size());
        plugins.insert(key, o.value("plugin").toString());
    }
    EXPECT_EQ(frames.value("budget job"), 12);
    EXPECT_EQ(frames.value("budget bid-sum"), 2);
    // A lookup of an absent key also yields 0, so this line alone would not show that the view was
    // listed. The plug-in name on the next line does.
    EXPECT_EQ(frames.value("budget building-sum"), 0);
    EXPECT_EQ(plugins.value("budget building-sum"), "AXMHeiLongJiangYSBuildingSumUIPlugin");
    EXPECT_EQ(frames.value("outside job"), 14);
    EXPECT_EQ(frames.value("compare-budget job"), 1);
    EXPECT_EQ(plugins.value("inside bid"), QString());

    const HostRun text = hljHost({"views"});
    ASSERT_EQ(text.status, 0) << qPrintable(text.err);
    EXPECT_TRUE(text.out.contains("AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL"));
    EXPECT_TRUE(text.out.contains("AXMHeiLongJiangYSProjProResSlaveGridFrameExtension"));
}

TEST(HljHostGrid, FindsTheExtensionAndPrintsItsHeader)
{
    // Neither audit nor view is given, so the command has to find by itself which view uses this
    // extension at this URL. The output then names the budget audit.
    const HostRun r =
        hljHost({"grid", "--extension", "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension",
                 "--url", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("计算基础")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("budget audit (YS)")));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString html = dir.filePath("header.html");
    // The page goes to its own file while the JSON goes to standard output, so the output must
    // still parse as JSON when both are asked for.
    const HostRun j = hljHost(
        {"grid", "--extension", "AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension", "--url",
         "ZUDJobFrameURLUtils::overallServiceCostGridFrameURL", "--format=json", "--html", html});
    ASSERT_EQ(j.status, 0) << qPrintable(j.err);
    const QJsonObject root = QJsonDocument::fromJson(j.out.toUtf8()).object();
    EXPECT_EQ(root.value("audit").toString(), "compare-inside");
    EXPECT_TRUE(root.value("layout").toString().contains("/layouts/compare/"));
    EXPECT_FALSE(root.value("journal").toArray().isEmpty());
    EXPECT_FALSE(root.value("setting").toObject().value("columns").toArray().isEmpty());
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    // A cell spanning several columns is how the title groups show up in the page.
    EXPECT_TRUE(page.contains("colspan"));
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.trimmed().endsWith("</html>"));
}

TEST(HljHostGrid, RowsAreAlignedUnderTheirCaptions)
{
    const HostRun r = hljHost({"grid", "--extension", "AXMYSHLJFBFXGridFrameExtension", "--url",
                               "NRTJobFrameURLUtils::bqGridFrameURL", "--project",
                               kData + "/samples/job.TDX", "--rows"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split('\n');
    // The list is searched for a line matching the pattern and the result is -1 if there is none,
    // which the following check turns into a failure.
    const int summary = lines.indexOf(QRegularExpression("^\\d+ rows of BQItem, sorted by column "
                                                         "\\d+ \\(\\w+\\)$"));
    ASSERT_GE(summary, 0) << qPrintable(r.out);
    ASSERT_GT(lines.size(), summary + 2);
    // The caption row is the header's last text line, right above the "=" line; the first
    // body row starts its code in the column whose border the caption's column starts at.
    const int rule = lines.indexOf(QRegularExpression("^\\+=[=+]*\\+$"), summary);
    ASSERT_GT(rule, summary + 1) << qPrintable(r.out);
    const QString captions = lines.at(rule - 1);
    const int code = captions.indexOf(QStringLiteral("项目编码"));
    ASSERT_GT(code, 0) << qPrintable(captions);
    // Offsets in display width: captions count two columns a character.
    const int border = host::displayWidth(captions.left(captions.lastIndexOf('|', code)));
    const QString first = lines.at(rule + 1);
    const int codeAt = first.indexOf(QStringLiteral("0101"));
    ASSERT_GT(codeAt, 0) << qPrintable(first);
    EXPECT_EQ(host::displayWidth(first.left(first.lastIndexOf('|', codeAt))), border)
        << qPrintable(first);
}

TEST(HljHostGrid, OptionsThatNeedAGridAreRefusedElsewhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString html = dir.filePath("option.html");
    // The option frame is not a grid, so asking for a header page is a usage error with status 2,
    // and no file may be left behind.
    const HostRun r =
        hljHost({"grid", "--extension", "AXMHeiLongJiangRegionOptionFrameExtension", "--url",
                 "NRTJobFrameURLUtils::optionHeiLongJiangURl", "--html", html});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("--html")) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(html));

    // Here the request itself is valid but the target directory does not exist, so the failure
    // arises while writing and gives status 1 instead of 2.
    const HostRun nowhere =
        hljHost({"grid", "--extension", "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension",
                 "--url", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", "--html",
                 dir.filePath("no/such/dir/header.html")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(nowhere.err.contains("cannot write")) << qPrintable(nowhere.err);
}

TEST(HljHostGrid, ExplicitViewAndRefusals)
{
    // Naming the audit and the view selects the outside view's job frame directly, where the
    // budget view would be another place to look for the same extension.
    const HostRun htw = hljHost({"grid", "--extension", "AXMHeiLongJiangRegionOptionFrameExtension",
                                 "--url", "NRTJobFrameURLUtils::optionHeiLongJiangURl", "--audit",
                                 "outside", "--view", "job"});
    ASSERT_EQ(htw.status, 0) << qPrintable(htw.err);
    EXPECT_TRUE(
        htw.out.contains(QStringLiteral("Over-height efficiency-loss rule (OverHighCalcRule): ☑")));

    // The kind code decides whether the budget view registers the provisional grid.
    const HostRun kind2 = hljHost(
        {"grid", "--extension", "AXMHeiLongJiangYSProjectProvisionalResFrameExtension", "--url",
         "NRTJobFrameURLUtils::projectProvisionalResGridFrameURL", "--kind-code", "2"});
    EXPECT_EQ(kind2.status, 1);
    // The extension and the URL exist, but this view does not join them, so the status is 1. The
    // two calls after it are faulty requests, an unknown URL and a missing extension, and give 2.
    const HostRun inside =
        hljHost({"grid", "--extension", "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension",
                 "--url", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", "--audit",
                 "compare-inside", "--view", "job"});
    EXPECT_EQ(inside.status, 1);
    EXPECT_EQ(hljHost({"grid", "--extension", "X", "--url", "NoSuch::frameURL"}).status, 2);
    EXPECT_EQ(hljHost({"grid", "--url", "NRTJobFrameURLUtils::bqGridFrameURL"}).status, 2);
}

TEST(HljHostDemo, RunsTheTypicalRoad)
{
    const HostRun r = hljHost({"demo"});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("2019 norm series:            yes"));
    EXPECT_TRUE(r.out.contains("gets AXMHeiLongJiangYSJobUIPlugin"));
    // The two headings cut the output into the grid as the host lays it out and everything after
    // the extension has run. The checks below look for a text in one part and rule it out in the
    // other.
    const int before = r.out.indexOf("-- as the host lays it out");
    const int after =
        r.out.indexOf("-- after AXMHeiLongJiangYSOverallServiceCostGridFrameExtension");
    // Both offsets must be found and in this order, otherwise the length passed to mid() would be
    // meaningless.
    ASSERT_GE(before, 0);
    ASSERT_GT(after, before);
    EXPECT_FALSE(r.out.mid(before, after - before).contains(QStringLiteral("计算基础")));
    EXPECT_TRUE(r.out.mid(after).contains(QStringLiteral("计算基础")));
    // Toolbar entries and options in words, as tick boxes, the identity beside them.
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("\n   toolbar Switch the norm price region (SwitchNormPriceRegion): ☐\n")));
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("\n   option Over-height efficiency-loss rule (OverHighCalcRule): ☑\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n   toolbar Recalculate: ☑\n")));
    EXPECT_TRUE(r.out.contains("AXMHeiLongJiangYSResSumDetailFrameExtension"));
    // Both service-fee grids with their rows; the region's calculation bases after it only.
    EXPECT_TRUE(r.out.mid(before, after - before).contains(QStringLiteral("发包人提供材料保管")));
    EXPECT_TRUE(r.out.mid(after).contains(QStringLiteral("JGCLF-JGCLF_YJ")));
    EXPECT_FALSE(r.out.mid(before, after - before).contains(QStringLiteral("JGCLF-JGCLF_YJ")));
    // The limit is in display width, so a Chinese character counts as two columns and a line with
    // fewer than 120 characters can still be too long.
    for (const QString &line : r.out.split('\n'))
        EXPECT_LE(host::displayWidth(line), 120) << qPrintable(line);
    EXPECT_TRUE(r.out.trimmed().split('\n').last().contains("hlj-host report"))
        << qPrintable(r.out);

    // Only the default sample may be missing; a project the user names must be there.
    const HostRun missing = hljHost({"demo", "--project", kData + "/samples/no-such.TDX"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains("no-such.TDX")) << qPrintable(missing.err);
    EXPECT_TRUE(missing.out.isEmpty()) << qPrintable(missing.out);
}

} // namespace
