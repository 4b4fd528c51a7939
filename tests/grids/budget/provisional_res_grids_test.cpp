/*
 * Customises the provisional-material grid and its detail grid, then checks order, captions,
 * bindings and headings in the finished setting. The material grid goes through a chain of
 * replaceable steps: columns are moved, submitted quantity and rate are added, the amount columns
 * adjusted, visibility set and a heading row built. The operation journal and a subclass that
 * notes its steps pin down that order. The detail grid depends on data instead: its unit column
 * appears when the material grid, looked up by its URL, has a current record.
 */
#include "grids/budget/provisional_res_grids.h"

#include "tests/grids/budget/budget_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include <gtest/gtest.h>

using MaterialExt = AXMHeiLongJiangYSProjectProvisionalResFrameExtension;
using DetailExt = AXMHeiLongJiangYSProjProResSlaveGridFrameExtension;

namespace {

const QString materialURL = NRTJobFrameURLUtils::projectProvisionalResGridFrameURL();
const QString detailURL = AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL();

// SD_ResCode and SD_Supplier belong to the setting but are missing here, so they must end up
// hidden. The two literals join into one string, which is why the first needs its closing space.
const char *const visibleList =
    "SD_SequenceNo SD_ProjDesption SD_Content SD_Unit SS_ResQuantity SS_Rate SS_Accounts "
    "SD_ResQuantity SD_Rate SD_Accounts AuditingDeltaAmount AuditingDeltaRemark SD_Remark";

TEST(ProvisionalResGrid, DefaultLayoutShowsSubmittedBesideApproved)
{
    budgetfixture::BudgetServices services;
    MaterialExt ext(&services.ui);
    auto setting = testsupport::loadLayout(materialURL);
    ASSERT_TRUE(setting);
    // Establishes that the layout starts with 3 fixed columns, so the 0 expected after customising
    // is the work of the extension and not a default.
    ASSERT_EQ(setting->fixedEditCols(), 3);
    ext.customizeGridSetting(setting.get());

    // The submitted block stands between SD_Unit and the approved block, and both run quantity,
    // rate, amount, so the figures can be compared in the same order.
    EXPECT_EQ(
        testsupport::columnIds(*setting),
        budgetfixture::ids("SD_SequenceNo SD_ResCode SD_ProjDesption SD_Content SD_Unit "
                           "SS_ResQuantity SS_Rate SS_Accounts SD_ResQuantity SD_Rate SD_Accounts "
                           "AuditingDeltaAmount AuditingDeltaRemark SD_Remark SD_Supplier"));
    EXPECT_EQ(testsupport::visibleIds(*setting), budgetfixture::ids(visibleList));
    EXPECT_EQ(setting->fixedEditCols(), 0);

    // Both amount columns carry the same short caption; the heading above them tells submitted
    // from approved.
    for (const QString &id : {c_sIdentity_SS_Accounts, c_sIdentity_SD_Accounts}) {
        const KMVColSetting *col = budgetfixture::column(*setting, id);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->caption(), QStringLiteral("金额"));
        EXPECT_EQ(col->displayWidth(), 80);
    }
    struct Added {
        QString id, caption, field;
    };
    // The two added columns edit and display the same field, so the expected binding is the field
    // name on both sides of the slash.
    for (const Added &a :
         {Added{c_sIdentity_SS_ResQuantity, QStringLiteral("数量"), pfn_SS_Quantity},
          Added{c_sIdentity_SS_Rate, QStringLiteral("单价"), pfn_SS_Rate}}) {
        const KMVColSetting *col = budgetfixture::column(*setting, a.id);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->caption(), a.caption);
        EXPECT_EQ(col->horzAlignment(), 2);
        EXPECT_EQ(col->cellKind(), 1);
        EXPECT_EQ(budgetfixture::binding(*setting, ptnProjectProvisionalResDetail, a.id),
                  a.field + QLatin1Char('/') + a.field);
    }

    // The new heading row sits above the host's own title row, which stays.
    ASSERT_EQ(setting->titleRows().size(), 2);
    // Title rows are separated by a bar. The new row has two groups and the host's row has none,
    // so the text ends right after the separator.
    EXPECT_EQ(
        testsupport::titleGroupsText(*setting),
        QStringLiteral("送审[SS_ResQuantity..SS_Accounts] 审定[SD_ResQuantity..SD_Accounts] | "));
    // Identities are in lower case here. sd_unit and sd_remark lie outside both groups and are
    // merged vertically; ss_rate lies under 送审 and must keep a title cell of its own.
    const QSet<QString> &merged = setting->titleRows().at(0).verticallyMerged;
    EXPECT_TRUE(merged.contains(QStringLiteral("sd_unit")));
    EXPECT_TRUE(merged.contains(QStringLiteral("sd_remark")));
    EXPECT_FALSE(merged.contains(QStringLiteral("ss_rate")));
}

TEST(ProvisionalResGrid, CallsRunInTheFixedOrder)
{
    MaterialExt ext(nullptr);
    auto setting = testsupport::loadLayout(materialURL);
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    // The whole journal is compared, so an extra, missing or swapped operation fails the test. The
    // moves come before the columns are added, and the fixed columns are reset after visibility is
    // set but before the heading row is built.
    EXPECT_EQ(budgetfixture::journalOperations(*setting),
              budgetfixture::ids(
                  "moveCol moveCol addColSetting addColSetting changeCaption changeCaption "
                  "setColWidth setColWidth setColVisibleEx KMVCustomGridSetting::setFixedEditCols "
                  "addOneTitleRow "
                  "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical"));
    const QStringList detail{ptnProjectProvisionalResDetail};
    // The second column names the first as the one to follow, so SS_ResQuantity has to be added
    // first; the result is SD_Unit, SS_ResQuantity, SS_Rate. The 1 and the closing 2 are the
    // values that the layout test reads back as cellKind and horzAlignment.
    EXPECT_EQ(budgetfixture::callsOf(*setting, "addColSetting"),
              (QList<QVariantList>{{c_sIdentity_SS_ResQuantity, QStringLiteral("True"),
                                    c_sCaption_SD_ResQuantity, detail, QStringList{pfn_SS_Quantity},
                                    QStringList{pfn_SS_Quantity}, 1, c_sIdentity_SD_Unit, 0, 2},
                                   {c_sIdentity_SS_Rate, QStringLiteral("True"), c_sCaption_SD_Rate,
                                    detail, QStringList{pfn_SS_Rate}, QStringList{pfn_SS_Rate}, 1,
                                    c_sIdentity_SS_ResQuantity, 0, 2}}));
    EXPECT_EQ(budgetfixture::callsOf(*setting, "changeCaption"),
              (QList<QVariantList>{{c_sIdentity_SS_Accounts, c_sCaption_SD_Accounts, 0, true},
                                   {c_sIdentity_SD_Accounts, c_sCaption_SD_Accounts, 0, true}}));
}

// Replaces one step and notes the order in which the steps run.
class OwnCaptionProvisionalResExtension : public MaterialExt {
public:
    using MaterialExt::MaterialExt;
    QStringList steps;
    // The base step writes the common caption first and the override then replaces it for the
    // submitted column. In the reverse order the base step would overwrite the new caption.
    void adjustAccountsColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("adjustAccountsColumns");
        MaterialExt::adjustAccountsColumns(s);
        NRTBaseGridSettingUtils::changeCaption(s, c_sIdentity_SS_Accounts, c_sCaption_JS_Accounts,
                                               0, true);
    }
    void moveColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("moveColumns");
        MaterialExt::moveColumns(s);
    }
    void addQuantityRateColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("addQuantityRateColumns");
        MaterialExt::addQuantityRateColumns(s);
    }
    void setVisibleColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("setVisibleColumns");
        MaterialExt::setVisibleColumns(s);
    }
    // This step takes a KMVCustomGridSetting where the others take a TDXGridSetting; with
    // override, a different parameter type would not compile.
    void buildTitleRows(KMVCustomGridSetting *s) override
    {
        steps << QStringLiteral("buildTitleRows");
        MaterialExt::buildTitleRows(s);
    }
};

TEST(ProvisionalResGrid, DerivedExtensionReplacingOneStepKeepsTheOrder)
{
    OwnCaptionProvisionalResExtension ext(nullptr);
    auto setting = testsupport::loadLayout(materialURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(ext.steps,
              budgetfixture::ids("moveColumns addQuantityRateColumns adjustAccountsColumns "
                                 "setVisibleColumns buildTitleRows"));
    // The replaced caption has to survive the visibility and title steps that run after it.
    EXPECT_EQ(budgetfixture::column(*setting, c_sIdentity_SS_Accounts)->caption(),
              c_sCaption_JS_Accounts);
    EXPECT_EQ(testsupport::visibleIds(*setting), budgetfixture::ids(visibleList));
}

TEST(ProvisionalResGrid, MissingOptionalColumnsAreLeftOut)
{
    MaterialExt ext(nullptr);
    auto setting = testsupport::loadLayout(materialURL);
    ASSERT_TRUE(setting);
    // Removes two of the columns that the extension would show. The visible list then ends at
    // AuditingDeltaAmount: a missing identity is skipped and neither added nor a reason to stop.
    NRTBaseGridSettingUtils::deleteColSetting(setting.get(), c_sIdentityAuditingDeltaRemark);
    NRTBaseGridSettingUtils::deleteColSetting(setting.get(), c_sIdentity_SD_Remark);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(testsupport::visibleIds(*setting),
              budgetfixture::ids(
                  "SD_SequenceNo SD_ProjDesption SD_Content SD_Unit SS_ResQuantity SS_Rate "
                  "SS_Accounts SD_ResQuantity SD_Rate SD_Accounts AuditingDeltaAmount"));
}

// The columns text is the full expected order; the two variants differ in nothing but SD_Unit.
struct SlaveCase {
    const char *name;
    bool currentMaterial;
    const char *columns;
};

class ProvisionalResDetail : public ::testing::TestWithParam<SlaveCase> {};

TEST_P(ProvisionalResDetail, UnitColumnFollowsTheCurrentMaterial)
{
    const SlaveCase &c = GetParam();
    budgetfixture::BudgetServices services;
    TDXModel model;
    TDXTable materials =
        testsupport::makeTable(model, dbnBusinessDB, ptnProjectProvisionalResDetail, {pfnUnit});
    // The current record is filed under the material grid's URL, which is how the detail grid
    // finds it. Without an entry the material grid counts as having no current row.
    if (c.currentMaterial)
        services.ui.currentRecords[materialURL] = testsupport::addRow(materials);
    DetailExt ext(&services.ui);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::columnIds(*setting), budgetfixture::ids(c.columns));
    if (c.currentMaterial) {
        // One call binds the column in both reference tables. The table and field lists run in
        // parallel, so Unit is given twice, once for each table.
        EXPECT_EQ(
            budgetfixture::callsOf(*setting, "addColSetting"),
            (QList<QVariantList>{{c_sIdentity_SD_Unit, QStringLiteral("True"), c_sCaption_SD_Unit,
                                  QStringList{ptnrefTableNameSS, ptnrefTableNameSD},
                                  QStringList{pfnUnit, pfnUnit}, QStringList{pfnUnit, pfnUnit}, 1,
                                  c_sIdentity_SD_Content, 0, 0}}));
    }
    const KMVColSetting *unit = budgetfixture::column(*setting, c_sIdentity_SD_Unit);
    // Ties the column to the current material in both directions: it must exist with one and must
    // not exist without one. The checks below are then skipped for a null unit.
    ASSERT_EQ(unit != nullptr, c.currentMaterial);
    if (unit) {
        EXPECT_EQ(unit->caption(), QStringLiteral("单位"));
        EXPECT_EQ(unit->horzAlignment(), 0);
        EXPECT_EQ(unit->cellKind(), 1);
        for (const QString &table : {ptnrefTableNameSS, ptnrefTableNameSD})
            EXPECT_EQ(budgetfixture::binding(*setting, table, c_sIdentity_SD_Unit),
                      QStringLiteral("Unit/Unit"))
                << table.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ProvisionalResDetail,
    ::testing::Values(
        SlaveCase{"CurrentMaterial", true,
                  "SD_SequenceNo SD_Code SD_Description SD_Content SD_Unit SD_Remark"},
        SlaveCase{"EmptyMaterialGrid", false,
                  "SD_SequenceNo SD_Code SD_Description SD_Content SD_Remark"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProvisionalResDetailGrid, NullServiceAndSettingAreSafe)
{
    // Tries the null service first with a null setting, then with a real one. The second call must
    // run through without adding the unit column, because no current material can be found.
    DetailExt ext(nullptr);
    ext.customizeGridSetting(nullptr);
    auto setting = testsupport::loadLayout(detailURL);
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_FALSE(budgetfixture::column(*setting, c_sIdentity_SD_Unit));
    MaterialExt material(nullptr);
    material.customizeGridSetting(nullptr);
}

} // namespace
