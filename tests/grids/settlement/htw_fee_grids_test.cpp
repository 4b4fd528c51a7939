/*
 * Runs five settlement grid extensions on loaded layouts and checks columns, captions, bindings
 * and call order. Three of them are held against their budget counterparts by serialising both
 * settings, which leaves only the intended differences to spell out. Detail grids may depend on
 * the record that is current in another frame, so a test stores a Project record in the ui's
 * currentRecords under that frame's URL before it customises the detail setting. One test goes
 * beyond layouts and follows an extension's event handler through attaching, detaching and
 * destruction.
 */
#include "grids/settlement/htw_fee_grids.h"

#include "tests/grids/settlement/settlement_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

namespace {

using HTWServices = settlementfixture::Services<host::Service<IAXMJSHTWJobService>>;

// Besides naming a layout, the service fee and material URLs are the keys under which the detail
// grid tests store the current record.
const QString serviceFeeURL = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
const QString detailURL = AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL();
const QString materialURL = NRTJobFrameURLUtils::projectProvisionalResGridFrameURL();
const QString materialDetailURL = AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL();
const QString provisionalSumURL = NRTJobFrameURLUtils::provisionalAmountGridFrameURL();

// A project with one service item and one provisional material, to be made current.
struct Project {
    // Declared first, so the model is constructed before the records made from it and destroyed
    // after them.
    TDXModel model = TDXModel::create();
    TDXRecord serviceItem;
    TDXRecord material;

    Project()
    {
        TDXTable fees =
            testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost,
                                   {pfnBaseAmount, pfnBaseAmount_2, pfnBaseAmount_2Expr});
        serviceItem = testsupport::addRow(fees, {{pfnBaseAmount, QStringLiteral("1000")},
                                                 {pfnBaseAmount_2Expr, QStringLiteral("FBFXHJ")}});
        // The expression differs from the text stored in the Expr field above, FBFXHJ alone. The
        // handler test can thus tell which of the two a cell shows.
        serviceItem.setExpression(pfnBaseAmount_2, QStringLiteral("FBFXHJ+CSXMHJ"));
        TDXTable materials =
            testsupport::makeTable(model, dbnBusinessDB, ptnProjectProvisionalResDetail,
                                   {pfnQuantity + QStringLiteral(":float")});
        material = testsupport::addRow(materials, {{pfnQuantity, 2.5}});
    }
};

// The extension is destroyed when this function returns while the setting lives on, so callers see
// only what was written into the setting. If the layout fails to load, the result is null and the
// caller has to assert on it before use.
template <class Ext>
std::unique_ptr<TDXGridSetting> customized(IKMVUIService *ui, const QString &frameURL)
{
    Ext ext(ui);
    auto setting = testsupport::loadLayout(frameURL);
    if (setting)
        ext.customizeGridSetting(setting.get());
    return setting;
}

// ---- Service fee ---------------------------------------------------------------------------

TEST(HTWServiceFeeGrid, EqualsTheBudgetGridOnTheSameSetting)
{
    HTWServices services;
    auto budget = customized<AXMHeiLongJiangYSOverallServiceCostGridFrameExtension>(&services.ui,
                                                                                    serviceFeeURL);
    auto htw =
        customized<AXMHLJJSHTWOverallServiceCostGridFrameExtension>(&services.ui, serviceFeeURL);
    ASSERT_TRUE(budget && htw);
    // Each extension worked on its own copy of the layout, so equal text means equal
    // customisation.
    EXPECT_EQ(settlementfixture::json(*htw), settlementfixture::json(*budget));
    // Equality alone would also hold if both grids were wrong in the same way, so the missing
    // project value and the title groups are checked against fixed values too.
    EXPECT_FALSE(settlementfixture::column(*htw, c_sIdentity_SS_ProjValue));
    EXPECT_EQ(
        testsupport::titleGroupsText(*htw),
        QStringLiteral("送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"));
}

// ---- Service-fee auditing detail ------------------------------------------------------------

TEST(HTWServiceFeeDetailGrid, BaseAmountColumnComesWithOrWithoutACurrentServiceItem)
{
    Project project;
    HTWServices services;
    // This setting and the next must be made before the current record is stored below; afterwards
    // the case without a service item could no longer be produced from these services.
    auto without = customized<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(
        &services.ui, detailURL);
    auto budgetWithout =
        customized<AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension>(
            &services.ui, detailURL);
    // The record is stored under the URL of the service fee frame, not of the detail frame being
    // customised.
    services.ui.currentRecords[serviceFeeURL] = project.serviceItem;
    auto with = customized<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(
        &services.ui, detailURL);
    auto budgetWith =
        customized<AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension>(
            &services.ui, detailURL);
    ASSERT_TRUE(without && budgetWithout && with && budgetWith);

    // SContent stands before the project value here, and the new column follows the project value.
    // The HTN detail grid has the two the other way round.
    EXPECT_EQ(testsupport::columnIds(*without),
              settlementfixture::ids(
                  "SequenceNo Name SContent projValue SD_BaseAmount_2 CostRatio Amount Remark"));
    const KMVColSetting *base = settlementfixture::column(*without, c_sIdentity_SD_BaseAmount_2);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->caption(), QStringLiteral("计算基础"));
    EXPECT_EQ(base->horzAlignment(), 1);
    EXPECT_EQ(base->cellKind(), 1);
    // Edit field and display expression are the same plain field, without an ampersand. The
    // expression text reaches the cell through the event handler tested further down.
    EXPECT_EQ(
        settlementfixture::binding(*without, ptnOverallServiceCost, c_sIdentity_SD_BaseAmount_2),
        QStringLiteral("BaseAmount_2/BaseAmount_2"));
    // The edit field is set as well as the display expression, so the field name appears on both
    // sides of the slash.
    EXPECT_EQ(
        settlementfixture::binding(*without, ptnOverallServiceCost, QStringLiteral("projValue")),
        QStringLiteral("BaseAmount/BaseAmount"));
    EXPECT_EQ(settlementfixture::column(*without, QStringLiteral("projValue"))->horzAlignment(), 2);

    // The budget grid gets the column only with a current item; then the two agree.
    EXPECT_FALSE(settlementfixture::column(*budgetWithout, c_sIdentity_SD_BaseAmount_2));
    // A current service item makes no difference to the settlement grid. The next line then ties
    // the budget grid to the same result, so three of the four settings are equal.
    EXPECT_EQ(settlementfixture::json(*with), settlementfixture::json(*without));
    EXPECT_EQ(settlementfixture::json(*budgetWith), settlementfixture::json(*without));
}

TEST(HTWServiceFeeDetailGrid, SingleColumnSettingIsLeftUnchanged)
{
    HTWServices services;
    AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension ext(&services.ui);
    // With one column there is no SContent to place the project value against, and the setting
    // must come back exactly as it was, including the project value's binding.
    auto setting =
        testsupport::makeSetting(settlementfixture::ids("projValue"), {ptnOverallServiceCost});
    const std::string before = settlementfixture::json(*setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(settlementfixture::json(*setting), before);
}

TEST(HTWServiceFeeDetailGrid, InheritedHandlerShowsTheBaseAmountAndLeavesWithTheExtension)
{
    Project project;
    HTWServices services;
    // Held by pointer because the test destroys the extension while the grid's event root is still
    // alive.
    auto ext = std::make_unique<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(
        &services.ui);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    ext->customizeGridSetting(setting.get());
    // Made after customising, so that the event root works on a setting that already contains the
    // base amount column.
    TDXGridDataSource source(setting.get());
    KMVGridEventHandler root(&source);
    ext->attachGridEvent(&root);
    // Attaching twice must leave one handler; a second registration would outlast the single
    // detach below.
    ext->attachGridEvent(&root);
    EXPECT_EQ(root.handlerCount(), 1);

    // The handler is asked by column index, so the index is looked up and not hard-coded. The
    // assertion stops the test if the column is missing.
    const int column = setting->colSettings()->indexOf(c_sIdentity_SD_BaseAmount_2);
    ASSERT_GE(column, 0);
    // The cell shows the expression set on the BaseAmount_2 field, not the stored value and not
    // the shorter text in the Expr field.
    EXPECT_EQ(root.queryCellValue(nullptr, column, TDXField(), project.serviceItem).toString(),
              QStringLiteral("FBFXHJ+CSXMHJ"));

    ext->detachGridEvent(&root);
    EXPECT_EQ(root.handlerCount(), 0);
    // Attached again, so that the reset below meets a live registration and proves that
    // destruction alone removes it.
    ext->attachGridEvent(&root);
    ext.reset(); // destroyed while attached
    EXPECT_EQ(root.handlerCount(), 0);
    // The result is ignored. The call runs the root after the extension has gone, when a leftover
    // handler would be reached through a dangling pointer.
    root.queryCellValue(nullptr, column, TDXField(), project.serviceItem);
}

// ---- Provisional materials -----------------------------------------------------------------

TEST(HTWProvisionalResGrid, BudgetLayoutWithSettlementAmountCaptions)
{
    HTWServices services;
    auto budget =
        customized<AXMHeiLongJiangYSProjectProvisionalResFrameExtension>(&services.ui, materialURL);
    auto htw =
        customized<AXMHLJJSHTWProjectProvisionalResFrameExtension>(&services.ui, materialURL);
    ASSERT_TRUE(budget && htw);
    // Both amount columns are renamed on the settlement grid, while the budget grid keeps the
    // shorter caption on the same layout.
    for (const QString &id : {c_sIdentity_SS_Accounts, c_sIdentity_SD_Accounts}) {
        const KMVColSetting *amount = settlementfixture::column(*htw, id);
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->caption(), QStringLiteral("结算金额"));
        EXPECT_EQ(amount->displayWidth(), 80);
        EXPECT_EQ(settlementfixture::column(*budget, id)->caption(), QStringLiteral("金额"));
    }
    EXPECT_EQ(testsupport::visibleIds(*htw).size(), 13);
    // Apart from the two captions the settlement grid is the budget one.
    for (const QString &id : {c_sIdentity_SS_Accounts, c_sIdentity_SD_Accounts})
        htw->colSettings()->findColSetting(id)->setCaption(QStringLiteral("金额"));
    // The captions were set back just above, so any other difference would show here. This has to
    // stay last, because it relies on having altered the setting under test.
    EXPECT_EQ(settlementfixture::json(*htw), settlementfixture::json(*budget));
}

// ---- Provisional-material detail -----------------------------------------------------------

TEST(HTWProvisionalResDetailGrid, ApprovedQuantityAndRateOnlyWithACurrentMaterial)
{
    Project project;
    HTWServices services;
    auto empty = testsupport::loadLayout(materialDetailURL);
    ASSERT_TRUE(empty);
    // No material is current yet, so customising must leave the layout as loaded.
    const std::string before = settlementfixture::json(*empty);
    AXMHLJJSHTWProjProResSlaveGridFrameExtension ext(&services.ui);
    ext.customizeGridSetting(empty.get());
    EXPECT_EQ(settlementfixture::json(*empty), before);

    // The same extension object is used again below, so it has to look up the current material on
    // every customisation and not once at construction.
    services.ui.currentRecords[materialURL] = project.material;
    auto setting = testsupport::loadLayout(materialDetailURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids(
                  "SD_SequenceNo SD_Content SD_Quantity SD_Rate SD_Accounts SD_Remark"));
    // The unit column must not come along with quantity and rate.
    EXPECT_FALSE(settlementfixture::column(*setting, c_sIdentity_SD_Unit));
    // The field name serves as both edit field and display expression, so a single entry gives the
    // whole expected binding: the quantity is checked as field, slash, same field.
    struct Expected {
        QString id, caption, field;
    };
    for (const Expected &e :
         {Expected{c_sIdentity_SD_Quantity, QStringLiteral("数量"), pfnQuantity},
          Expected{c_sIdentity_SD_Rate, QStringLiteral("单价"), pfnRate}}) {
        const KMVColSetting *col = settlementfixture::column(*setting, e.id);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->caption(), e.caption);
        EXPECT_EQ(col->displayWidth(), 70);
        EXPECT_EQ(col->cellKind(), 0);
        EXPECT_EQ(col->horzAlignment(), 0);
        // Each new column must be bound in the submitted and in the approved reference table.
        for (const QString &table : {ptnrefTableNameSS, ptnrefTableNameSD})
            EXPECT_EQ(settlementfixture::binding(*setting, table, e.id),
                      e.field + QLatin1Char('/') + e.field);
    }
}

// ---- Provisional sums ----------------------------------------------------------------------

TEST(HTWProvisionalAmountGrid, DefaultLayoutShowsSubmittedAndSettlementBlocks)
{
    HTWServices services;
    auto setting =
        customized<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(&services.ui, provisionalSumURL);
    ASSERT_TRUE(setting);

    // All fifteen columns, hidden ones included.
    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids(
                  "SD_SequenceNo SD_Description SD_Unit SD_MeasureUnit SS_BaseAmount "
                  "YS_QD_QT_SSDB_CostRatio SS_Accounts SD_BaseAmount JS_HTN_CS_SD_CostRatio "
                  "SD_CostRatio JS_HTN_ZLJE_SD_Amount SD_Accounts JS_HTN_FBFX_SS_DeltaAmount "
                  "JS_HTN_FBFX_SS_DeltaRemark SD_Remark"));
    // Twelve of the fifteen are visible. SD_Unit, JS_HTN_CS_SD_CostRatio and SD_Accounts stay in
    // the setting but hidden, unlike the service fee grid, which deletes the column it does not
    // want.
    EXPECT_EQ(
        testsupport::visibleIds(*setting),
        settlementfixture::ids("SD_SequenceNo SD_Description SD_MeasureUnit SS_BaseAmount "
                               "YS_QD_QT_SSDB_CostRatio SS_Accounts SD_BaseAmount SD_CostRatio "
                               "JS_HTN_ZLJE_SD_Amount JS_HTN_FBFX_SS_DeltaAmount "
                               "JS_HTN_FBFX_SS_DeltaRemark SD_Remark"));

    struct Expected {
        QString id, caption;
        int width;
    };
    // Covers the twelve visible columns and the hidden JS_HTN_CS_SD_CostRatio, which gets the same
    // caption and width as the visible approved rate.
    for (const Expected &e : {
             Expected{c_sIdentity_SD_SequenceNo, QStringLiteral("序号"), 60},
             Expected{c_sIdentity_SD_Description, QStringLiteral("项目名称"), 160},
             Expected{c_sIdentity_SD_MeasureUnit, QStringLiteral("计量单位"), 60},
             Expected{c_sIdentity_SS_BaseAmount, QStringLiteral("计算基数"), 80},
             Expected{c_sIdentity_YS_QD_QT_SSDB_CostRatio, QStringLiteral("费率（%）"), 60},
             Expected{c_sIdentity_SS_Accounts, QStringLiteral("结算金额"), 60},
             Expected{c_sIdentity_SD_BaseAmount, QStringLiteral("计算基数"), 80},
             Expected{c_sIdentity_JS_HTN_CS_SD_CostRatio, QStringLiteral("费率（%）"), 60},
             Expected{c_sIdentity_SD_CostRatio, QStringLiteral("费率（%）"), 60},
             Expected{c_sIdentity_JS_HTN_ZLJE_SD_Amount, QStringLiteral("结算金额"), 60},
             Expected{c_sIdentity_JS_HTN_FBFX_SS_DeltaAmount, QStringLiteral("增减金额"), 80},
             Expected{c_sIdentity_JS_HTN_FBFX_SS_DeltaRemark, QStringLiteral("增减说明"), 80},
             Expected{c_sIdentity_SD_Remark, QStringLiteral("备注"), 100},
         }) {
        const KMVColSetting *col = settlementfixture::column(*setting, e.id);
        ASSERT_TRUE(col) << e.id.toStdString();
        EXPECT_EQ(col->caption(), e.caption) << e.id.toStdString();
        EXPECT_EQ(col->displayWidth(), e.width) << e.id.toStdString();
    }
    EXPECT_EQ(settlementfixture::column(*setting, c_sIdentity_SS_BaseAmount)->cellKind(), 1);
    EXPECT_EQ(settlementfixture::column(*setting, c_sIdentity_YS_QD_QT_SSDB_CostRatio)->cellKind(),
              2);
    EXPECT_EQ(
        settlementfixture::binding(*setting, ptnProvisionalAmountDetail, c_sIdentity_SS_BaseAmount),
        QStringLiteral("SS_BaseAmountExpr/SS_BaseAmountExpr"));
    // The column id and the field differ here: the column reads and writes the submitted cost
    // ratio.
    EXPECT_EQ(settlementfixture::binding(*setting, ptnProvisionalAmountDetail,
                                         c_sIdentity_YS_QD_QT_SSDB_CostRatio),
              QStringLiteral("SS_CostRatio/SS_CostRatio"));

    // The heading row goes on top; the host's title row stays below it.
    ASSERT_EQ(setting->titleRows().size(), 2);
    // A bar separates the title rows, so the text ending in a bar shows a second row without
    // groups. The approved heading stops at JS_HTN_ZLJE_SD_Amount, leaving the hidden SD_Accounts,
    // next to it, outside.
    EXPECT_EQ(testsupport::titleGroupsText(*setting),
              QStringLiteral("送审[SS_BaseAmount..SS_Accounts] "
                             "审定[SD_BaseAmount..JS_HTN_ZLJE_SD_Amount] | "));
}

// ---- Call order ----------------------------------------------------------------------------

class HTWFeeCallOrder : public ::testing::TestWithParam<settlementfixture::JournalCase> {};

TEST_P(HTWFeeCallOrder, JournalShowsTheCallsInOrder)
{
    const settlementfixture::JournalCase &c = GetParam();
    Project project; // current service item and material, so every step has work to do
    HTWServices services;
    // Both records are stored for every case before the extension runs; the provisional material
    // detail would otherwise record no calls.
    services.ui.currentRecords[serviceFeeURL] = project.serviceItem;
    services.ui.currentRecords[materialURL] = project.material;
    auto ext = c.make(&services.ui);
    auto setting = testsupport::loadLayout(c.frameURL);
    ASSERT_TRUE(setting);
    EXPECT_EQ(settlementfixture::customizedJournal(*ext, *setting),
              settlementfixture::ids(c.operations));
}

// The service fee sequence is the same as that of the HTN service fee grid. In the provisional
// amount case the title row is built after the moves and the visibility call, and ten width calls
// close the sequence.
INSTANTIATE_TEST_SUITE_P(
    Extensions, HTWFeeCallOrder,
    ::testing::Values(
        settlementfixture::JournalCase{
            "ServiceFee", serviceFeeURL,
            settlementfixture::maker<AXMHLJJSHTWOverallServiceCostGridFrameExtension>(),
            "deleteTitleRow addColSetting setColVisible moveCol moveCol addOneTitleRow "
            "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical "
            "deleteColSetting"},
        settlementfixture::JournalCase{
            "ServiceFeeDetail", detailURL,
            settlementfixture::maker<
                AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(),
            "moveCol addColSetting setHorzAlignment setColEditField setColDisplayExpr "
            "setHorzAlignment"},
        settlementfixture::JournalCase{
            "ProvisionalRes", materialURL,
            settlementfixture::maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>(),
            "moveCol moveCol addColSetting addColSetting changeCaption changeCaption "
            "setColWidth setColWidth changeCaption changeCaption setColVisibleEx "
            "KMVCustomGridSetting::setFixedEditCols addOneTitleRow "
            "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical"},
        settlementfixture::JournalCase{
            "ProvisionalResDetail", materialDetailURL,
            settlementfixture::maker<AXMHLJJSHTWProjProResSlaveGridFrameExtension>(),
            "addColSetting addColSetting setColWidth setColWidth"},
        settlementfixture::JournalCase{
            "ProvisionalAmount", provisionalSumURL,
            settlementfixture::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
            "addColSetting addColSetting moveCol moveCol moveCol moveCol moveCol "
            "changeCaption changeCaption changeCaption changeCaption changeCaption "
            "setColVisibleEx addOneTitleRow combTitleCellHorizontal "
            "combTitleCellHorizontal combTitleCellVertical setColWidth setColWidth "
            "setColWidth setColWidth setColWidth setColWidth setColWidth setColWidth "
            "setColWidth setColWidth"}),
    settlementfixture::caseName<settlementfixture::JournalCase>);

// The full sequence is checked above by name only, so a move with the wrong column would pass
// there. This test adds the arguments.
TEST(HTWFeeCallOrderArguments, ProvisionalAmountMovesUseBothApprovedCostRatioNames)
{
    HTWServices services;
    AXMHLJJSHTWProvisionalAmountGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(provisionalSumURL);
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    const host::GridJournal &j = setting->journal();
    // Two added columns and five moves make seven entries, the least that the loop below reads.
    ASSERT_GE(j.size(), 7);
    // Each pair names the moved column and the one it follows, in call order. Later moves build on
    // earlier ones: SD_BaseAmount goes behind SS_Accounts, which the first move has just placed.
    const QList<QVariantList> moves{{c_sIdentity_SS_Accounts, c_sIdentity_YS_QD_QT_SSDB_CostRatio},
                                    {c_sIdentity_SD_BaseAmount, c_sIdentity_SS_Accounts},
                                    {c_sIdentity_JS_HTN_CS_SD_CostRatio, c_sIdentity_SD_BaseAmount},
                                    {c_sIdentity_JS_HTN_ZLJE_SD_Amount, c_sIdentity_SD_CostRatio},
                                    {c_sIdentity_SD_Unit, c_sIdentity_SD_Description}};
    // Entries 0 and 1 are the added columns, so move i is found at entry 2 + i, the last one at
    // entry 6.
    for (int i = 0; i < moves.size(); ++i)
        EXPECT_EQ(j.at(2 + i).arguments, moves.at(i)) << "move " << i;
}

} // namespace
