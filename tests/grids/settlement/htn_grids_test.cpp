/*
 * Runs four settlement grid extensions on grid settings and compares the outcome with fixed column
 * orders, title groups, table bindings and call journals. A test builds the services, creates an
 * extension on their ui, obtains a setting from a frame layout or by hand, and lets
 * customizeGridSetting change that setting in place. Hand-made settings serve the edge cases:
 * missing columns, missing field settings and unusual table names. Where calls are checked, the
 * journal has to be switched on after loading and before customising, so that it holds the
 * extension's calls alone.
 */
#include "grids/settlement/htn_grids.h"

#include "tests/grids/settlement/settlement_fixture.h"
#include "tests/support/grid_fixture.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "region/region_constants.h"

#include <gtest/gtest.h>

namespace {

using HTNServices = settlementfixture::Services<host::Service<IAXMJSHTNJobService>>;

// Shows the over-high quantity as text when the referenced resource has the code R00001, and an
// empty string otherwise. FloatToStr makes both branches of the IIF strings.
const QString c_sLabourExpr =
    QStringLiteral("=IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");

// ---- Measure items -------------------------------------------------------------------------

TEST(HTNMeasureGrid, DefaultLayoutGroupsSubmittedApprovedAndContractBlocks)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNMeasureGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(ZUDJobFrameURLUtils::measureGridFrameURL());
    ASSERT_TRUE(setting);
    // The setting is changed through a plain pointer and stays owned by the test, so it can be
    // inspected afterwards.
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids(
                  "SD_SequenceNo SD_Code SD_Description SD_MeasureUnit JS_HT_Quantity1 "
                  "JS_HT_Rate1 JS_HT_Amount1 JS_HTN_CS_SS_Quantity SS_Rate SS_Amount "
                  "JS_HTN_CS_SD_Quantity SD_Rate SD_Amount SD_BalanceQuantityProportion "
                  "AuditingDeltaAmount AuditingDeltaRemark 计费方式 SD_Remark"));
    ASSERT_EQ(setting->titleRows().size(), 1);
    // The groups are not listed in column order. The contract group comes last in the text
    // although it covers columns 4 to 6, left of the submitted block at 7 to 9 and the approved
    // block at 10 to 13.
    EXPECT_EQ(testsupport::titleGroupsText(*setting),
              QStringLiteral("送审结算[JS_HTN_CS_SS_Quantity..SS_Amount] "
                             "审定结算[JS_HTN_CS_SD_Quantity..SD_BalanceQuantityProportion] "
                             "合同[JS_HT_Quantity1..JS_HT_Amount1]"));
    // Ids in this set are lower case. Columns outside the three groups, such as the description,
    // span the title row and their own heading; grouped ones, such as the two rates, must not,
    // because the group caption sits above them.
    const QSet<QString> &merged = setting->titleRows().at(0).verticallyMerged;
    EXPECT_TRUE(merged.contains(QStringLiteral("计费方式")));
    EXPECT_TRUE(merged.contains(QStringLiteral("sd_description")));
    EXPECT_FALSE(merged.contains(QStringLiteral("ss_rate")));
    EXPECT_FALSE(merged.contains(QStringLiteral("js_ht_rate1")));
}

// ---- Service fee ---------------------------------------------------------------------------

TEST(HTNServiceFeeGrid, DefaultLayoutShowsBaseAmountsAndDropsSubmittedProjectValue)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(ZUDJobFrameURLUtils::overallServiceCostGridFrameURL());
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());

    // The project value stands right after the description and the approved base amount right
    // after the submitted accounts. Those two places come from the two moveCol calls checked in
    // the argument test further down.
    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids(
                  "SD_SequenceNo SD_ProjDescription SD_ProjValue SS_BaseAmount_2 SS_SContent "
                  "SS_CostRatio SS_Accounts SD_BaseAmount_2 SD_SContent SD_CostRatio "
                  "SD_Accounts AuditingDeltaAmount AuditingDeltaRemark"));
    // No column may remain hidden: one that is not wanted has to be deleted, as the submitted
    // project value is.
    EXPECT_EQ(testsupport::visibleIds(*setting), testsupport::columnIds(*setting));

    const KMVColSetting *ssBase = settlementfixture::column(*setting, c_sIdentity_SS_BaseAmount_2);
    ASSERT_TRUE(ssBase);
    EXPECT_EQ(ssBase->caption(), QStringLiteral("计算基础"));
    EXPECT_EQ(ssBase->cellKind(), 1);
    EXPECT_EQ(ssBase->horzAlignment(), 0);
    // The added submitted column shows and edits the same Expr field, unlike the approved one
    // below, whose edit field and display expression differ by an ampersand.
    EXPECT_EQ(
        settlementfixture::binding(*setting, ptnOverallServiceCost, c_sIdentity_SS_BaseAmount_2),
        QStringLiteral("SS_BaseAmount_2Expr/SS_BaseAmount_2Expr"));
    // The approved base amount is the host's own column, kept with its binding and width.
    EXPECT_EQ(
        settlementfixture::binding(*setting, ptnOverallServiceCost, c_sIdentity_SD_BaseAmount_2),
        QStringLiteral("BaseAmount_2/&BaseAmount_2"));
    EXPECT_EQ(settlementfixture::column(*setting, c_sIdentity_SD_BaseAmount_2)->displayWidth(),
              100);

    // The journal shows one title row deleted and one added, so a count of 1 means that the loaded
    // row was replaced and not joined by a second.
    ASSERT_EQ(setting->titleRows().size(), 1);
    EXPECT_EQ(
        testsupport::titleGroupsText(*setting),
        QStringLiteral("送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"));
}

// A derived grid that replaces one step keeps the others in their order.
class NoMoveServiceFee : public AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension {
public:
    using AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::
        AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension;
    // The base customisation reaches this step through a virtual call, so an empty body removes
    // the two moves and nothing else. The override keyword turns a changed base signature into a
    // compile error.
    void moveColumns(TDXGridSetting *) override {}
};

TEST(HTNServiceFeeGrid, ReplacingOneStepKeepsTheOthersInOrder)
{
    HTNServices services;
    NoMoveServiceFee ext(&services.ui);
    auto setting = testsupport::loadLayout(ZUDJobFrameURLUtils::overallServiceCostGridFrameURL());
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    // These are eight operations, where the unmodified grid records ten. The two missing ones are
    // the moveCol calls between setColVisible and addOneTitleRow.
    EXPECT_EQ(settlementfixture::journalOperations(*setting),
              settlementfixture::ids(
                  "deleteTitleRow addColSetting setColVisible addOneTitleRow "
                  "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical "
                  "deleteColSetting"));
}

// ---- Service-fee auditing detail ------------------------------------------------------------

TEST(HTNServiceFeeDetailGrid, DefaultLayoutReadsBaseAmountFromEachReferenceTable)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension ext(&services.ui);
    auto setting =
        testsupport::loadLayout(AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL());
    ASSERT_TRUE(setting);
    // Taken before customising, so that the last check can prove this table's binding was left
    // alone.
    const QString hostBinding =
        settlementfixture::binding(*setting, ptnOverallServiceCost, QStringLiteral("projValue"));
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids(
                  "SequenceNo Name projValue SContent SD_BaseAmount_2 CostRatio Amount Remark"));
    const KMVColSetting *base = settlementfixture::column(*setting, c_sIdentity_SD_BaseAmount_2);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->caption(), QStringLiteral("计算基础"));
    EXPECT_EQ(base->cellKind(), 1);
    // This detail grid uses alignment 1 for the added column, where the service fee grid above
    // uses 0.
    EXPECT_EQ(base->horzAlignment(), 1);
    // One column reads a different field for each of the three reference tables. Only the approved
    // table has the ampersand in its display expression.
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameHT, c_sIdentity_SD_BaseAmount_2),
              QStringLiteral("HT_BaseAmount_2Expr/HT_BaseAmount_2Expr"));
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameSS, c_sIdentity_SD_BaseAmount_2),
              QStringLiteral("BaseAmount_2Expr/BaseAmount_2Expr"));
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameSD, c_sIdentity_SD_BaseAmount_2),
              QStringLiteral("BaseAmount_2/&BaseAmount_2"));

    const KMVColSetting *projValue =
        settlementfixture::column(*setting, QStringLiteral("projValue"));
    ASSERT_TRUE(projValue);
    EXPECT_EQ(projValue->horzAlignment(), 2);
    // Nothing stands before the slash: the extension sets a display expression for the project
    // value but no edit field. The contract table has its own field name, while the submitted and
    // approved tables share one.
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameHT, QStringLiteral("projValue")),
              QStringLiteral("/HT_BaseAmount"));
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameSS, QStringLiteral("projValue")),
              QStringLiteral("/BaseAmount"));
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameSD, QStringLiteral("projValue")),
              QStringLiteral("/BaseAmount"));
    // Table settings of other reference tables keep their bindings.
    EXPECT_EQ(
        settlementfixture::binding(*setting, ptnOverallServiceCost, QStringLiteral("projValue")),
        hostBinding);
}

TEST(HTNServiceFeeDetailGrid, ExistingReferenceTablesGetTheirBindings)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension ext(&services.ui);
    auto setting =
        testsupport::makeSetting(settlementfixture::ids("SContent projValue Amount"),
                                 {ptnrefTableNameHT, ptnrefTableNameSS, ptnrefTableNameSD});
    ext.customizeGridSetting(setting.get());
    // The new column follows SContent here too, although this setting has the project value on the
    // other side of it. Its place therefore depends on SContent and not on a fixed index.
    EXPECT_EQ(testsupport::columnIds(*setting),
              settlementfixture::ids("SContent SD_BaseAmount_2 projValue Amount"));
    // The three tables were there from the start, so the bindings must go into them; a count above
    // 3 would mean that a duplicate had been added.
    EXPECT_EQ(setting->tableSettings()->count(), 3);
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameSD, c_sIdentity_SD_BaseAmount_2),
              QStringLiteral("BaseAmount_2/&BaseAmount_2"));
    // The id is written in upper case on purpose, to show that the column is found regardless of
    // case.
    EXPECT_EQ(settlementfixture::binding(*setting, ptnrefTableNameHT, QStringLiteral("PROJVALUE")),
              QStringLiteral("/HT_BaseAmount"));
}

// With the project value as its only column, the setting lacks SContent, which the new column
// follows. The extension then leaves even the project value's alignment and expressions as they
// were.
TEST(HTNServiceFeeDetailGrid, SingleColumnSettingIsLeftUnchanged)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension ext(&services.ui);
    auto setting =
        testsupport::makeSetting(settlementfixture::ids("projValue"),
                                 {ptnrefTableNameHT, ptnrefTableNameSS, ptnrefTableNameSD});
    const std::string before = settlementfixture::json(*setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(settlementfixture::json(*setting), before);
    // Stronger than comparing the serialised text: a call that set a property to the value it
    // already had would leave the text equal but would still show up here.
    EXPECT_TRUE(setting->journal().isEmpty());
}

// ---- Labour/material/machine detail ---------------------------------------------------------

struct LMMCase {
    const char *name;
    QString frameURL;
    // The table whose labour day column must receive the new expression.
    QString lmmTable;
    // A table in the same layout that must keep its own expression, given in otherDisplay.
    QString otherTable;
    QString otherDisplay;
};

class HTNLMMDetailGrid : public ::testing::TestWithParam<LMMCase> {};

TEST_P(HTNLMMDetailGrid, DefaultLayoutShowsOverHighLabourQuantityOnlyInTheDetailTable)
{
    const LMMCase &c = GetParam();
    HTNServices services;
    AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(c.frameURL);
    ASSERT_TRUE(setting);
    // Kept for comparison, since this extension may change expressions but neither the columns nor
    // their order.
    const QStringList before = testsupport::columnIds(*setting);
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting), before);
    // The leading slash means that the column has no edit field in this table; only the display
    // expression is set.
    EXPECT_EQ(settlementfixture::binding(*setting, c.lmmTable, c_sIdentity_LabourDayQuantity),
              QStringLiteral("/") + c_sLabourExpr);
    EXPECT_EQ(settlementfixture::binding(*setting, c.otherTable, c_sIdentity_LabourDayQuantity),
              QStringLiteral("/") + c.otherDisplay);
    // A neighbouring column of the same table keeps its binding, so the change is limited to the
    // labour day quantity.
    EXPECT_EQ(settlementfixture::binding(*setting, c.lmmTable, QStringLiteral("Quantity")),
              QStringLiteral("Quantity/Quantity"));
}

// The two frames use different detail tables, so the pair proves that the extension accepts both
// names.
INSTANTIATE_TEST_SUITE_P(
    Frames, HTNLMMDetailGrid,
    ::testing::Values(LMMCase{"SubItems", ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL(),
                              ptnFBFXLMMDetail, ptnNormItem, QStringLiteral("LabourDayQuantity")},
                      LMMCase{"MeasureItems", ZUDJobFrameURLUtils::measureLMMDetailGridFrameURL(),
                              ptnCSXMLMMDetail, ptnMeasureItem,
                              QStringLiteral("LabourDayQuantity")}),
    settlementfixture::caseName<LMMCase>);

TEST(HTNLMMDetailGridTables, EmptyAndExactDetailNamesQualifyOthersKeepTheirExpression)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension ext(&services.ui);
    // The table names are compared exactly: a lower-case detail name is another table.
    auto setting = testsupport::makeSetting(
        {QStringLiteral("Code"), c_sIdentity_LabourDayQuantity},
        {QString(), ptnCSXMLMMDetail, QStringLiteral("fbfxlmmdetail"), ptnResource});
    KMVTableSettings *tables = setting->tableSettings();
    // Every table gets a marker first. Without it, a skipped table could not be told from one
    // whose expression had been cleared.
    for (int i = 0; i < tables->count(); ++i)
        tables->items(i)->fieldSettings()->items(1)->setDisplayExpr(QStringLiteral("Keep"));
    ext.customizeGridSetting(setting.get());

    // One entry for each table, in the order given above: the empty name and the exact detail name
    // qualify, while the lower-case name and the resource table keep the marker.
    const QStringList expected{c_sLabourExpr, c_sLabourExpr, QStringLiteral("Keep"),
                               QStringLiteral("Keep")};
    for (int i = 0; i < tables->count(); ++i) {
        EXPECT_EQ(tables->items(i)->fieldSettings()->items(1)->displayExpr(), expected.at(i))
            << tables->items(i)->refTableName().toStdString();
        // Field settings run parallel to the columns, so index 0 belongs to Code and must stay
        // empty in every table.
        EXPECT_TRUE(tables->items(i)->fieldSettings()->items(0)->displayExpr().isEmpty());
    }
}

TEST(HTNLMMDetailGridTables, ATableWithoutAFieldSettingAtTheColumnIsSkipped)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension ext(&services.ui);
    auto setting = testsupport::makeSetting({QStringLiteral("Code"), c_sIdentity_LabourDayQuantity},
                                            {ptnFBFXLMMDetail, ptnCSXMLMMDetail});
    KMVTableSettings *tables = setting->tableSettings();
    // Leaves the first table with one field setting for two columns, so that the index of the
    // labour day column, 1, is out of range there.
    tables->items(0)->fieldSettings()->removeAt(1);
    ext.customizeGridSetting(setting.get());
    // Skipping means that no field setting is created to fill the gap, and that the expression
    // does not land on the Code column instead.
    EXPECT_EQ(tables->items(0)->fieldSettings()->count(), 1);
    EXPECT_TRUE(tables->items(0)->fieldSettings()->items(0)->displayExpr().isEmpty());
    // The loop has to carry on past the short table, so the second one still gets its expression.
    EXPECT_EQ(tables->items(1)->fieldSettings()->items(1)->displayExpr(), c_sLabourExpr);
}

TEST(HTNLMMDetailGridTables, WithoutTheLabourDayColumnNothingChanges)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension ext(&services.ui);
    // Both table names would qualify, so the absent column is the only reason for nothing to
    // happen.
    auto setting = testsupport::makeSetting(settlementfixture::ids("Code Quantity"),
                                            {ptnFBFXLMMDetail, QString()});
    const std::string before = settlementfixture::json(*setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(settlementfixture::json(*setting), before);
}

// ---- Call order ----------------------------------------------------------------------------

class HTNCallOrder : public ::testing::TestWithParam<settlementfixture::JournalCase> {};

// The whole sequence is compared, so an added, missing or reordered call fails even when the final
// layout comes out the same.
TEST_P(HTNCallOrder, JournalShowsTheCallsInOrder)
{
    const settlementfixture::JournalCase &c = GetParam();
    HTNServices services;
    auto ext = c.make(&services.ui);
    auto setting = testsupport::loadLayout(c.frameURL);
    ASSERT_TRUE(setting);
    EXPECT_EQ(settlementfixture::customizedJournal(*ext, *setting),
              settlementfixture::ids(c.operations));
}

// The LMMDetail case expects a single entry with a class name in front, because the expression is
// set on the field setting itself and not through setColDisplayExpr. One entry also means that one
// table of that layout qualified.
INSTANTIATE_TEST_SUITE_P(
    Extensions, HTNCallOrder,
    ::testing::Values(
        settlementfixture::JournalCase{
            "Measure", ZUDJobFrameURLUtils::measureGridFrameURL(),
            settlementfixture::maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(),
            "deleteTitleRow moveCol addOneTitleRow combTitleCellHorizontal "
            "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical"},
        settlementfixture::JournalCase{
            "ServiceFee", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(),
            settlementfixture::maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(),
            "deleteTitleRow addColSetting setColVisible moveCol moveCol addOneTitleRow "
            "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical "
            "deleteColSetting"},
        settlementfixture::JournalCase{
            "ServiceFeeDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
            settlementfixture::maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(),
            "addColSetting setHorzAlignment setColDisplayExpr setColDisplayExpr "
            "setColDisplayExpr setHorzAlignment"},
        settlementfixture::JournalCase{
            "LMMDetail", ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL(),
            settlementfixture::maker<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>(),
            "KMVCustomFieldSetting::setDisplayExpr"}),
    settlementfixture::caseName<settlementfixture::JournalCase>);

TEST(HTNCallOrderArguments, ServiceFeeMovesAndGroupsNameTheirColumns)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(ZUDJobFrameURLUtils::overallServiceCostGridFrameURL());
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    const host::GridJournal &j = setting->journal();
    // The exact size keeps the fixed indexes below meaningful: entries 3 and 4 are the moves and
    // entry 9 is the closing deletion.
    ASSERT_EQ(j.size(), 10);
    // The first argument is the column to move, the second the one it ends up behind: the project
    // value lands right after the description.
    EXPECT_EQ(j.at(3).arguments,
              (QVariantList{c_sIdentity_SD_ProjValue, c_sIdentity_SD_ProjDescription}));
    EXPECT_EQ(j.at(4).arguments,
              (QVariantList{c_sIdentity_SD_BaseAmount_2, c_sIdentity_SS_Accounts}));
    EXPECT_EQ(j.at(9).arguments, (QVariantList{c_sIdentity_SS_ProjValue}));
}

TEST(HTNCallOrderArguments, ServiceFeeDetailSetsProjectValueForContractSubmittedApproved)
{
    HTNServices services;
    AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension ext(&services.ui);
    auto setting =
        testsupport::loadLayout(AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL());
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    const host::GridJournal &j = setting->journal();
    // Entry 0 adds the column and entry 1 aligns it, entries 2 to 4 set the expressions and entry
    // 5 aligns the project value.
    ASSERT_EQ(j.size(), 6);
    const QString projValue = QStringLiteral("projValue");
    // The arguments are column, table and expression. The tables must come in the order contract,
    // submitted, approved.
    EXPECT_EQ(j.at(2).arguments, (QVariantList{projValue, ptnrefTableNameHT, pfnHT_BaseAmount}));
    EXPECT_EQ(j.at(3).arguments, (QVariantList{projValue, ptnrefTableNameSS, pfnBaseAmount}));
    EXPECT_EQ(j.at(4).arguments, (QVariantList{projValue, ptnrefTableNameSD, pfnBaseAmount}));
    // Only the column name is checked here; the resulting alignment, 2, is covered by the layout
    // test above.
    EXPECT_EQ(j.at(5).arguments.at(0).toString(), projValue);
}

} // namespace
