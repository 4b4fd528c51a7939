/*
 * Tests two grid extensions that rework column layouts, and the cell handler that one of them
 * attaches to a grid. Layout tests load a setting by frame URL, run customizeGridSetting and
 * compare the resulting ids, bindings and title groups, while journal tests switch on call
 * recording and compare the order and arguments of the calls. The detail extension also asks the
 * UI service for the current record of the service fee frame, which decides whether a base amount
 * column is added. Handler tests attach through the extension and read cells through the root
 * handler's queryCellValue, including after a detach or after one side was destroyed.
 */
#include "grids/budget/service_cost_grids.h"

#include "tests/grids/budget/budget_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include <gtest/gtest.h>

using Ext = AXMHeiLongJiangYSOverallServiceCostGridFrameExtension;
using DetailExt = AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension;
using DetailHandler = AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler;

namespace {

// Used for more than loading a layout: it is also the key in currentRecords under which the detail
// extension finds its service item.
const QString serviceFeeURL = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
const QString detailURL = AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL();

// ---- Service fee grid --------------------------------------------------------------------

TEST(OverallServiceCostGrid, DefaultLayoutReadsAsBaseAmountFirstOnBothSides)
{
    budgetfixture::BudgetServices services;
    Ext ext(&services.ui);
    auto setting = testsupport::loadLayout(serviceFeeURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting),
              budgetfixture::ids(
                  "SD_SequenceNo SD_ProjDescription SS_BaseAmount_2 SS_SContent SS_CostRatio "
                  "SS_Accounts SD_BaseAmount_2 SD_SContent SD_ProjValue SD_CostRatio "
                  "SD_Accounts AuditingDeltaAmount AuditingDeltaRemark SD_Remark"));
    // Equal lists mean that no column of the finished layout is hidden.
    EXPECT_EQ(testsupport::visibleIds(*setting), testsupport::columnIds(*setting));

    const KMVColSetting *ssBase = budgetfixture::column(*setting, c_sIdentity_SS_BaseAmount_2);
    ASSERT_TRUE(ssBase);
    EXPECT_EQ(ssBase->caption(), QStringLiteral("计算基础"));
    EXPECT_EQ(ssBase->flagText(), QStringLiteral("True"));
    EXPECT_EQ(ssBase->cellKind(), 1);
    EXPECT_EQ(ssBase->horzAlignment(), 0);
    // The binding text joins two field names with a slash; an unbound column reads as a bare
    // slash.
    EXPECT_EQ(budgetfixture::binding(*setting, ptnOverallServiceCost, c_sIdentity_SS_BaseAmount_2),
              QStringLiteral("SS_BaseAmount_2Expr/SS_BaseAmount_2Expr"));
    const KMVColSetting *sdBase = budgetfixture::column(*setting, c_sIdentity_SD_BaseAmount_2);
    ASSERT_TRUE(sdBase);
    EXPECT_EQ(sdBase->caption(), QStringLiteral("计算基础"));
    EXPECT_EQ(sdBase->displayWidth(), 120);

    // The host's title row is replaced by exactly the two side headings.
    ASSERT_EQ(setting->titleRows().size(), 1);
    EXPECT_EQ(
        testsupport::titleGroupsText(*setting),
        QStringLiteral("送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"));
    // The set holds lower-case ids and QSet compares case sensitively, so the lookups below use
    // lower case instead of the spelling of the layout.
    const QSet<QString> &merged = setting->titleRows().at(0).verticallyMerged;
    for (const char *outside : {"sd_sequenceno", "sd_projdescription", "auditingdeltaamount",
                                "auditingdeltaremark", "sd_remark"})
        EXPECT_TRUE(merged.contains(QString::fromLatin1(outside))) << outside;
    // Keep these in lower case as well: with the spelling of the layout the check would pass even
    // if the column had been merged.
    EXPECT_FALSE(merged.contains(QStringLiteral("ss_accounts")));
    EXPECT_FALSE(merged.contains(QStringLiteral("sd_baseamount_2")));
}

TEST(OverallServiceCostGrid, CallsRunInTheFixedOrder)
{
    budgetfixture::BudgetServices services;
    Ext ext(&services.ui);
    auto setting = testsupport::loadLayout(serviceFeeURL);
    ASSERT_TRUE(setting);
    // Switched on after loading, so that the journal starts with the extension's own calls.
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    // The delete comes last because the added column is anchored on SS_ProjValue, an id that is
    // absent from the finished layout. The headings follow the moves, so they are laid over the
    // final column order.
    EXPECT_EQ(budgetfixture::journalOperations(*setting),
              budgetfixture::ids(
                  "deleteTitleRow addColSetting setColVisible moveCol moveCol addOneTitleRow "
                  "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical "
                  "deleteColSetting"));
    // Guards the indexed reads below, since QList::at needs a valid index.
    ASSERT_GE(setting->journal().size(), 5);
    // The two moves build on each other. From SD_ProjValue, SD_SContent, SD_BaseAmount_2 the first
    // puts SD_ProjValue behind SD_SContent; the second puts SD_BaseAmount_2 behind SS_Accounts, in
    // front of both. The side then reads SD_BaseAmount_2, SD_SContent, SD_ProjValue.
    EXPECT_EQ(setting->journal().at(3).arguments,
              (QVariantList{c_sIdentity_SD_ProjValue, c_sIdentity_SD_SContent}));
    EXPECT_EQ(setting->journal().at(4).arguments,
              (QVariantList{c_sIdentity_SD_BaseAmount_2, c_sIdentity_SS_Accounts}));
    EXPECT_EQ(budgetfixture::callsOf(*setting, "addColSetting"),
              (QList<QVariantList>{
                  {c_sIdentity_SS_BaseAmount_2, QStringLiteral("True"), c_sCaption_SD_BaseAmount_2,
                   QStringList{ptnOverallServiceCost}, QStringList{pfn_SS_BaseAmount_2Expr},
                   QStringList{pfn_SS_BaseAmount_2Expr}, 1, c_sIdentity_SS_ProjValue, 0, 0}}));
}

TEST(AuditingDetailGrid, CallsRunInTheFixedOrder)
{
    budgetfixture::BudgetServices services;
    TDXModel model;
    // The table has no BaseAmount_2 field, yet the column bound to that field is still expected: a
    // current record is enough for it to be added.
    TDXTable items =
        testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost, {pfnBaseAmount});
    services.ui.currentRecords[serviceFeeURL] = testsupport::addRow(items);
    DetailExt ext(&services.ui);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    // The new column is anchored on projValue, so projValue has to move first. Added before the
    // move, it would be placed at the old position of projValue.
    EXPECT_EQ(budgetfixture::journalOperations(*setting),
              budgetfixture::ids(
                  "moveCol addColSetting setHorzAlignment setColEditField setColDisplayExpr "
                  "setHorzAlignment"));
    EXPECT_EQ(budgetfixture::callsOf(*setting, "addColSetting"),
              (QList<QVariantList>{{c_sIdentity_SD_BaseAmount_2, QStringLiteral("True"),
                                    c_sCaption_SD_BaseAmount_2, QStringList{ptnOverallServiceCost},
                                    QStringList{pfnBaseAmount_2}, QStringList{pfnBaseAmount_2}, 1,
                                    QStringLiteral("projValue"), 0, 0}}));
    EXPECT_EQ(budgetfixture::callsOf(*setting, "setColEditField"),
              (QList<QVariantList>{{QStringLiteral("projValue"), ptnOverallServiceCost,
                                    pfnBaseAmount, pfnBaseAmount}}));
}

// Replaces moveColumns only and notes the order in which the steps run.
class NoMoveServiceCostExtension : public Ext {
public:
    using Ext::Ext;
    // Filled by the overrides in the order they are entered, each noting its name before it calls
    // the base step.
    QStringList steps;
    // Does not call the base, so neither of the two column moves happens.
    void moveColumns(TDXGridSetting *) override { steps << QStringLiteral("moveColumns"); }
    void addBaseAmountColumn(TDXGridSetting *s) override
    {
        steps << QStringLiteral("addBaseAmountColumn");
        Ext::addBaseAmountColumn(s);
    }
    void buildTitleRows(TDXGridSetting *s) override
    {
        steps << QStringLiteral("buildTitleRows");
        Ext::buildTitleRows(s);
    }
    void removeColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("removeColumns");
        Ext::removeColumns(s);
    }
};

TEST(OverallServiceCostGrid, DerivedExtensionReplacingOneStepKeepsTheOthersInOrder)
{
    budgetfixture::BudgetServices services;
    NoMoveServiceCostExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(serviceFeeURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    // The replaced step still appears in second place, which shows that customizeGridSetting
    // reaches the steps through virtual calls and goes on after a step that did nothing.
    EXPECT_EQ(ext.steps,
              budgetfixture::ids("addBaseAmountColumn moveColumns buildTitleRows removeColumns"));
    // Base-amount column and removal still happen; the approved columns stay where the host had
    // them.
    EXPECT_EQ(testsupport::columnIds(*setting),
              budgetfixture::ids(
                  "SD_SequenceNo SD_ProjDescription SS_BaseAmount_2 SS_SContent SS_CostRatio "
                  "SS_Accounts SD_ProjValue SD_SContent SD_BaseAmount_2 SD_CostRatio "
                  "SD_Accounts AuditingDeltaAmount AuditingDeltaRemark SD_Remark"));
    // The heading text is the same as with the moves, although SD_ProjValue and SD_SContent now
    // stand in front of SD_BaseAmount_2. The heading is tied to its two end columns, not to
    // wherever the side begins.
    EXPECT_EQ(
        testsupport::titleGroupsText(*setting),
        QStringLiteral("送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"));
}

TEST(OverallServiceCostGrid, NullSettingIsIgnored)
{
    // Both the service and the setting are null; the test passes by returning without a crash.
    Ext ext(nullptr);
    ext.customizeGridSetting(nullptr);
}

// ---- Auditing detail grid ----------------------------------------------------------------

struct DetailCase {
    // Also becomes the suffix of the generated test name, so it has to be unique within the table
    // and free of blanks.
    const char *name;
    bool currentItem;      // the service fee grid has a current item
    bool currentElsewhere; // only another frame has a current record
    // Expected column ids from left to right, separated by blanks.
    const char *columns;
};

class AuditingDetailLayout : public ::testing::TestWithParam<DetailCase> {};

TEST_P(AuditingDetailLayout, ReadsAsTheUserSeesIt)
{
    const DetailCase &c = GetParam();
    budgetfixture::BudgetServices services;
    TDXModel model;
    TDXTable items = testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost,
                                            {pfnBaseAmount, pfnBaseAmount_2 + ":float"});
    const TDXRecord item = testsupport::addRow(items);
    if (c.currentItem)
        services.ui.currentRecords[serviceFeeURL] = item;
    // The same record is stored under another frame's key, so only the key can explain a different
    // layout.
    if (c.currentElsewhere)
        services.ui.currentRecords[detailURL] = item;

    DetailExt ext(&services.ui);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting), budgetfixture::ids(c.columns));
    // The project value sits behind the service content and shows the item's base amount.
    const KMVColSetting *projValue = budgetfixture::column(*setting, QStringLiteral("projValue"));
    ASSERT_TRUE(projValue);
    EXPECT_EQ(projValue->horzAlignment(), 2);
    EXPECT_EQ(budgetfixture::binding(*setting, ptnOverallServiceCost, QStringLiteral("projValue")),
              QStringLiteral("BaseAmount/BaseAmount"));

    // May be null in a passing case, hence the comparison with currentItem and the test for null
    // before its properties are read.
    const KMVColSetting *base = budgetfixture::column(*setting, c_sIdentity_SD_BaseAmount_2);
    EXPECT_EQ(base != nullptr, c.currentItem);
    if (base) {
        EXPECT_EQ(base->caption(), QStringLiteral("计算基础"));
        EXPECT_EQ(base->horzAlignment(), 1);
        EXPECT_EQ(base->cellKind(), 1);
        EXPECT_EQ(base->flagText(), QStringLiteral("True"));
        EXPECT_EQ(
            budgetfixture::binding(*setting, ptnOverallServiceCost, c_sIdentity_SD_BaseAmount_2),
            QStringLiteral("BaseAmount_2/BaseAmount_2"));
    }
}

// The first two cases differ only in SD_BaseAmount_2. The third expects the same columns as the
// second, because a current record counts only under the service fee frame.
INSTANTIATE_TEST_SUITE_P(
    Variants, AuditingDetailLayout,
    ::testing::Values(
        DetailCase{"CurrentItem", true, false,
                   "SequenceNo Name SContent projValue SD_BaseAmount_2 CostRatio Amount Remark"},
        DetailCase{"NoCurrentItem", false, false,
                   "SequenceNo Name SContent projValue CostRatio Amount Remark"},
        DetailCase{"CurrentRecordOfAnotherFrameOnly", false, true,
                   "SequenceNo Name SContent projValue CostRatio Amount Remark"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AuditingDetailGrid, SingleColumnSettingIsLeftUnchanged)
{
    budgetfixture::BudgetServices services;
    TDXModel model;
    TDXTable items =
        testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost, {pfnBaseAmount});
    // A current item is present, so the missing base amount column below is due to the
    // single-column setting and not to a missing item.
    services.ui.currentRecords[serviceFeeURL] = testsupport::addRow(items);
    DetailExt ext(&services.ui);
    auto setting = testsupport::makeSetting({QStringLiteral("projValue")}, {ptnOverallServiceCost});
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    // An empty journal is stricter than equal columns: it also rules out calls that would change
    // nothing visible.
    EXPECT_TRUE(setting->journal().isEmpty());
    EXPECT_EQ(testsupport::columnIds(*setting), budgetfixture::ids("projValue"));
    // Both halves are empty, so projValue was not bound to BaseAmount as it is in the full layout.
    EXPECT_EQ(budgetfixture::binding(*setting, ptnOverallServiceCost, QStringLiteral("projValue")),
              QStringLiteral("/"));
}

TEST(AuditingDetailGrid, UIServiceWithoutCurrentRecordsAddsNoBaseAmount)
{
    // A real service, not a null one, that is built for IKMVUIService alone and gives no access to
    // current records. The extension has to treat it like a missing current item and still do the
    // rest of its work, such as placing projValue.
    host::UIService<IKMVUIService> plain;
    DetailExt ext(&plain);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_FALSE(budgetfixture::column(*setting, c_sIdentity_SD_BaseAmount_2));
    EXPECT_EQ(testsupport::columnIds(*setting),
              budgetfixture::ids("SequenceNo Name SContent projValue CostRatio Amount Remark"));
}

// ---- Auditing detail handler -------------------------------------------------------------

// A detail grid over service items of the business database and of another database.
class DetailHandlerTest : public ::testing::Test {
protected:
    // Builds two tables with the same name and fields that differ only in their database, so a
    // different cell text can come only from the database check.
    void SetUp() override
    {
        const QStringList fields{pfnBaseAmount, pfnBaseAmount_2 + QStringLiteral(":float"),
                                 pfnBaseAmount_2Expr};
        TDXTable business =
            testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost, fields);
        TDXTable other = testsupport::makeTable(model, QStringLiteral("SSBusinessDB"),
                                                ptnOverallServiceCost, fields);
        for (TDXTable table : {business, other}) {
            // Each source of a cell value is distinct: 12000 for BaseAmount, 0.0 for the stored
            // BaseAmount_2, a Chinese text for BaseAmount_2Expr and FBFXHJ+CSXMHJ for the live
            // expression. The text of a cell thus tells where it was read.
            TDXRecord r =
                testsupport::addRow(table, {{pfnBaseAmount, QStringLiteral("12000")},
                                            {pfnBaseAmount_2, 0.0},
                                            {pfnBaseAmount_2Expr, QStringLiteral("分部分项合计")}});
            // Set on both records, so when the other database shows the BaseAmount_2Expr text, it
            // is not for lack of a live expression.
            r.setExpression(pfnBaseAmount_2, QStringLiteral("FBFXHJ+CSXMHJ"));
            (table == business ? businessItem : otherItem) = r;
        }
        // The tests address these columns by index: 0 SContent, 1 projValue, 2 SD_BaseAmount_2, 3
        // Amount.
        setting = testsupport::makeSetting(
            budgetfixture::ids("SContent projValue SD_BaseAmount_2 Amount"));
        source = std::make_unique<TDXGridDataSource>(setting.get());
        grid = std::make_unique<KMVGridEventHandler>(source.get());
    }

    // Passes the BaseAmount_2 field whatever the column. A cell the region handler leaves alone
    // therefore reads 0.0, and any other content must come from the handler.
    QVariant cell(int column, const TDXRecord &record)
    {
        return grid->queryCellValue(nullptr, column, record.findField(pfnBaseAmount_2), record);
    }

    TDXModel model;
    TDXRecord businessItem, otherItem;
    // The source is built on a raw pointer to the setting, and the grid on one to the source.
    // Members are destroyed in reverse order, so keep this order of declaration: the grid goes
    // first and the setting last.
    std::unique_ptr<TDXGridSetting> setting;
    std::unique_ptr<TDXGridDataSource> source;
    std::unique_ptr<KMVGridEventHandler> grid;
};

TEST_F(DetailHandlerTest, BaseAmountCellShowsLiveExpressionOnlyInTheBusinessDatabase)
{
    // The null service shows that the handler serves cells without a UI service; in this extension
    // only the layout part looks for a current record.
    DetailExt ext(nullptr);
    ext.attachGridEvent(grid.get());
    EXPECT_EQ(cell(2, businessItem).toString(), QStringLiteral("FBFXHJ+CSXMHJ"));
    EXPECT_EQ(cell(2, otherItem).toString(), QStringLiteral("分部分项合计"));
}

TEST_F(DetailHandlerTest, ColumnIdentitiesMatchInAnyLetterCase)
{
    DetailExt ext(nullptr);
    ext.attachGridEvent(grid.get());
    for (const char *id : {"projValue", "PROJVALUE", "projvalue"}) {
        // Swaps the id in place so that index 1 stays projValue. The handler was attached before
        // the swap, so it has to read the column id at query time and not keep one from attaching.
        setting->colSettings()->removeAt(1);
        setting->colSettings()->insertAt(1, QString::fromLatin1(id));
        EXPECT_EQ(cell(1, businessItem).toString(), QStringLiteral("12000")) << id;
    }
    setting->colSettings()->removeAt(2);
    setting->colSettings()->insertAt(2, QStringLiteral("sd_baseamount_2"));
    EXPECT_EQ(cell(2, businessItem).toString(), QStringLiteral("FBFXHJ+CSXMHJ"));
}

TEST_F(DetailHandlerTest, OtherColumnsAndOutOfRangeIndexesAreUntouched)
{
    DetailExt ext(nullptr);
    ext.attachGridEvent(grid.get());
    // Starts as true so that the false expected below shows that the root handler resets the flag.
    bool handled = true;
    // The root fills the value from the field it is given; the handler leaves it.
    const QVariant value = grid->queryCellValue(nullptr, 3, businessItem.findField(pfnBaseAmount),
                                                businessItem, &handled);
    EXPECT_EQ(value.toString(), QStringLiteral("12000"));
    EXPECT_FALSE(handled);
    // Indexes outside 0 to 3, and a column the handler does not serve, all end at the stored 0.0
    // of the field passed in.
    EXPECT_EQ(cell(-1, businessItem).toDouble(), 0.0);
    EXPECT_EQ(cell(99, businessItem).toDouble(), 0.0);
    EXPECT_EQ(cell(0, businessItem).toDouble(), 0.0);
}

TEST_F(DetailHandlerTest, HandledFlagIsLeftAsItCame)
{
    DetailExt ext(nullptr);
    ext.attachGridEvent(grid.get());
    bool handled = true;
    QVariant value;
    DetailHandler *handler = ext.regionHandler();
    ASSERT_TRUE(handler);
    // Called directly because the root handler resets the flag on its way. The field is empty, so
    // 12000 has to come from the record's own BaseAmount.
    handler->onQueryCellValue(nullptr, 1, TDXField(), businessItem, value, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(value.toString(), QStringLiteral("12000"));
}

TEST_F(DetailHandlerTest, AttachTwiceThenDetachLeavesNoHandlerBehind)
{
    DetailExt ext(nullptr);
    KMVGridEventHandler otherGrid(source.get());
    ext.attachGridEvent(grid.get());
    DetailHandler *first = ext.regionHandler();
    ext.attachGridEvent(grid.get());
    // While attached to one grid, the extension ignores another: the handler stays the same object
    // and the second grid gets none.
    ext.attachGridEvent(&otherGrid);
    EXPECT_EQ(ext.regionHandler(), first);
    EXPECT_EQ(grid->handlerCount(), 1);
    EXPECT_EQ(otherGrid.handlerCount(), 0);

    ext.detachGridEvent(grid.get());
    // The extension gives up its handler on detach, so the pointer kept in first is not used after
    // this.
    EXPECT_EQ(ext.regionHandler(), nullptr);
    EXPECT_EQ(grid->handlerCount(), 0);
    // The cell now shows the field's own value.
    EXPECT_EQ(cell(2, businessItem).toDouble(), 0.0);

    // Attached again after a detach: a new handler serves the cells.
    ext.attachGridEvent(grid.get());
    EXPECT_EQ(grid->handlerCount(), 1);
    EXPECT_EQ(cell(2, businessItem).toString(), QStringLiteral("FBFXHJ+CSXMHJ"));
}

TEST_F(DetailHandlerTest, DetachWithoutAttachAndNullHandlersDoNothing)
{
    DetailExt ext(nullptr);
    ext.detachGridEvent(grid.get());
    // A null grid must not make the extension create a handler, or regionHandler would be set
    // without any grid behind it.
    ext.attachGridEvent(nullptr);
    EXPECT_EQ(ext.regionHandler(), nullptr);
    ext.detachGridEvent(nullptr);
    EXPECT_EQ(grid->handlerCount(), 0);
}

TEST_F(DetailHandlerTest, DestroyingTheExtensionWhileAttachedLeavesTheGridClean)
{
    {
        // The inner scope ends the extension's life while the grid lives on. Its destructor has to
        // take the handler out, or the query after the scope would reach a dead object.
        DetailExt ext(nullptr);
        ext.attachGridEvent(grid.get());
        ASSERT_EQ(grid->handlerCount(), 1);
    }
    EXPECT_EQ(grid->handlerCount(), 0);
    EXPECT_EQ(cell(2, businessItem).toDouble(), 0.0);
}

TEST_F(DetailHandlerTest, GridDestroyedBeforeTheExtension)
{
    DetailExt ext(nullptr);
    ext.attachGridEvent(grid.get());
    // The reverse order of destruction: the handler outlives its grid and must lose its parent
    // pointer, as the extension's destructor still runs at the end of the test.
    grid.reset();
    ASSERT_TRUE(ext.regionHandler());
    EXPECT_EQ(ext.regionHandler()->parentHandler(), nullptr);
    QVariant value;
    bool handled = false;
    // Without a grid the handler has no data source and leaves the value alone.
    ext.regionHandler()->onQueryCellValue(nullptr, 1, TDXField(), businessItem, value, handled);
    // Column 1 is projValue, which would read 12000 with a grid; the invalid value shows that the
    // handler stopped before the record was read.
    EXPECT_FALSE(value.isValid());
}

} // namespace
