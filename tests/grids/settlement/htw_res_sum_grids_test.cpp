/*
 * Checks how two resource summary grid extensions rewrite a layout supplied by the host. A test
 * puts tax options into the job service's model, loads a fresh layout, runs the extension over it
 * in place and compares the result with one of two expected shapes, plain or VAT. The VAT shape is
 * expected only when both the approved and the submitted side use tax method 1. Other tests check
 * that the options are read again on a later call, that the editing operations come in a fixed
 * order, and that the detail grid is left unchanged.
 */
#include "grids/settlement/htw_res_sum_grids.h"

#include "tests/grids/settlement/settlement_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

namespace {

using HTWServices = settlementfixture::Services<host::Service<IAXMJSHTWJobService>>;

const QString summaryURL = NRTJobFrameURLUtils::resSumJSHTWFrameURL();

// Expected ids in display order, hidden columns included. SD_BudgetPreTaxRate stands last here and
// is the one column expectPlain expects to be hidden.
const char *const c_plainColumns =
    "Code Name Spec SD_Unit SS_ResQuantity SS_BudgetRate SS_MarketRate SS_Amount "
    "JS_HTW_RCJHZ_SS_TaxRatio JS_HTW_SS_MarketTaxRate JS_HTW_RCJHZ_SS_ResSumTaxAmount "
    "SD_ResQuantity SD_BudgetRate SD_MarketRate JS_HTN_FBFX_SD_Amount SD_TaxRatio "
    "SD_MarketTaxRate TaxJSAmount AuditingDeltaAmount AuditingDeltaRemark SD_BudgetPreTaxRate";
// A group is written as its title followed by its first and last column. Both plain groups span
// four columns, from quantity to amount, so the tax columns lie outside them.
const char *const c_plainGroups =
    "送审[SS_ResQuantity..SS_Amount] 审定[SD_ResQuantity..JS_HTN_FBFX_SD_Amount]";
// Same number of columns as the plain list, 21, but YS_SS_NoTax_BudgetRate takes the place of
// SS_BudgetRate, and SD_BudgetPreTaxRate moves from the end to just before SD_BudgetRate.
const char *const c_vatColumns =
    "Code Name Spec SD_Unit SS_ResQuantity YS_SS_NoTax_BudgetRate SS_MarketRate SS_Amount "
    "JS_HTW_RCJHZ_SS_TaxRatio JS_HTW_SS_MarketTaxRate JS_HTW_RCJHZ_SS_ResSumTaxAmount "
    "SD_ResQuantity SD_BudgetPreTaxRate SD_BudgetRate SD_MarketRate JS_HTN_FBFX_SD_Amount "
    "SD_TaxRatio SD_MarketTaxRate TaxJSAmount AuditingDeltaAmount AuditingDeltaRemark";
// The groups reach further than in the plain layout because they take in the tax columns: seven
// columns on the submitted side, eight on the approved side.
const char *const c_vatGroups = "送审[SS_ResQuantity..JS_HTW_RCJHZ_SS_ResSumTaxAmount] "
                                "审定[SD_ResQuantity..TaxJSAmount]";

// Returns null when the layout cannot be loaded, so callers assert on the result before they
// dereference it.
std::unique_ptr<TDXGridSetting> customized(HTWServices &services)
{
    AXMHeiLongJiangJSHTWResSumGridFrameExtension ext(&services.ui);
    auto setting = testsupport::loadLayout(summaryURL);
    if (setting)
        ext.customizeGridSetting(setting.get());
    return setting;
}

// The ASSERT macros in this helper and in expectVat return from the helper alone. The calling test
// is marked as failed but carries on with its next statement.
void expectPlain(const KMVGridSetting &setting)
{
    EXPECT_EQ(testsupport::columnIds(setting), settlementfixture::ids(c_plainColumns));
    QStringList visible = settlementfixture::ids(c_plainColumns);
    // The column must still exist in the layout, so it is taken out of the visible list only.
    visible.removeAll(c_sIdentity_SD_BudgetPreTaxRate);
    EXPECT_EQ(testsupport::visibleIds(setting), visible);
    const KMVColSetting *ssRate = settlementfixture::column(setting, c_sIdentity_SS_BudgetRate);
    ASSERT_TRUE(ssRate);
    EXPECT_EQ(ssRate->caption(), QStringLiteral("预算价"));
    EXPECT_EQ(ssRate->cellKind(), 1);
    EXPECT_EQ(ssRate->horzAlignment(), 0);
    EXPECT_EQ(settlementfixture::binding(setting, ptnResource, c_sIdentity_SS_BudgetRate),
              QStringLiteral("SS_BudgetRate/SS_BudgetRate"));
    // Customising deletes the title row and adds a new one, so a skipped delete would show up here
    // as a second row.
    ASSERT_EQ(setting.titleRows().size(), 1);
    EXPECT_EQ(testsupport::titleGroupsText(setting), QString::fromUtf8(c_plainGroups));
}

void expectVat(const KMVGridSetting &setting)
{
    EXPECT_EQ(testsupport::columnIds(setting), settlementfixture::ids(c_vatColumns));
    EXPECT_EQ(testsupport::visibleIds(setting), settlementfixture::ids(c_vatColumns));
    // The column added by the plain steps must be gone, not merely hidden, once the VAT steps have
    // run.
    EXPECT_FALSE(settlementfixture::column(setting, c_sIdentity_SS_BudgetRate));
    const KMVColSetting *ssPreTax =
        settlementfixture::column(setting, c_sIdentity_YS_SS_NoTax_BudgetRate);
    ASSERT_TRUE(ssPreTax);
    EXPECT_EQ(ssPreTax->caption(), QStringLiteral("预算价（除税）"));
    EXPECT_EQ(ssPreTax->displayWidth(), 80);
    EXPECT_EQ(ssPreTax->cellKind(), 1);
    // Id and binding differ for this column: it is identified as YS_SS_NoTax_BudgetRate but bound
    // to SS_BudgetPreTaxRate, so neither can be derived from the other.
    EXPECT_EQ(settlementfixture::binding(setting, ptnResource, c_sIdentity_YS_SS_NoTax_BudgetRate),
              QStringLiteral("SS_BudgetPreTaxRate/SS_BudgetPreTaxRate"));
    const KMVColSetting *sdPreTax =
        settlementfixture::column(setting, c_sIdentity_SD_BudgetPreTaxRate);
    ASSERT_TRUE(sdPreTax);
    EXPECT_EQ(sdPreTax->displayWidth(), 80); // 70 in the host's layout
    EXPECT_EQ(sdPreTax->caption(), QStringLiteral("预算价（除税）"));
    ASSERT_EQ(setting.titleRows().size(), 1);
    EXPECT_EQ(testsupport::titleGroupsText(setting), QString::fromUtf8(c_vatGroups));
}

// One combination of the two tax options; vat holds the expected outcome and is not an input to
// the extension.
struct TaxCase {
    const char *name;
    int approved;  // pfnTaxMethod
    int submitted; // pfnSSTaxMethod
    bool vat;
};

class HTWResSumGrid : public ::testing::TestWithParam<TaxCase> {};

TEST_P(HTWResSumGrid, DefaultLayoutFollowsTheTaxMethodsOfBothSides)
{
    const TaxCase &c = GetParam();
    HTWServices services;
    // The options have to be in the model before customized() runs, since the extension picks the
    // layout during that call.
    services.job.info.config.model =
        testsupport::optionModel({{pfnTaxMethod, c.approved}, {pfnSSTaxMethod, c.submitted}});
    auto setting = customized(services);
    ASSERT_TRUE(setting);
    if (c.vat)
        expectVat(*setting);
    else
        expectPlain(*setting);
}

// Covers all four combinations of 0 and 1. The mixed pairs 1/0 and 0/1 matter most: testing just
// one side, or joining the two with "or", would pass the first and last case but fail one of
// these.
INSTANTIATE_TEST_SUITE_P(TaxMethods, HTWResSumGrid,
                         ::testing::Values(TaxCase{"BothVat", 1, 1, true},
                                           TaxCase{"ApprovedOnly", 1, 0, false},
                                           TaxCase{"SubmittedOnly", 0, 1, false},
                                           TaxCase{"Neither", 0, 0, false}),
                         settlementfixture::caseName<TaxCase>);

TEST(HTWResSumGridProject, WithoutOptionsOrUnitProjectTheLayoutIsPlain)
{
    HTWServices services; // the model has no option table
    auto setting = customized(services);
    ASSERT_TRUE(setting);
    expectPlain(*setting);

    // Here the UI service has no job to hand out, so the extension cannot reach a model and has to
    // fall back to the plain layout.
    host::UIService<INRTJobUIService> noJob; // no business service at all
    AXMHeiLongJiangJSHTWResSumGridFrameExtension ext(&noJob);
    auto other = testsupport::loadLayout(summaryURL);
    ASSERT_TRUE(other);
    ext.customizeGridSetting(other.get());
    expectPlain(*other);
}

TEST(HTWResSumGridProject, TaxMethodsAreReadAfreshAtEveryCustomisation)
{
    HTWServices services;
    services.job.info.config.model =
        testsupport::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
    // One extension object serves all three rounds, so a tax method cached at construction or on
    // the first call would make the second round fail.
    AXMHeiLongJiangJSHTWResSumGridFrameExtension ext(&services.ui);

    auto first = testsupport::loadLayout(summaryURL);
    ASSERT_TRUE(first);
    ext.customizeGridSetting(first.get());
    expectVat(*first);

    // The edit goes through a record found in the current model, without replacing that model. The
    // options change from 1/1 to 1/0, which must turn the next layout plain.
    TDXRecord options =
        services.job.info.config.model.findTable(dbnBusinessDB, ptnOption).records(0);
    ASSERT_FALSE(options.isNull());
    options.setAsInteger(pfnSSTaxMethod, 0);
    // Customising changes the setting in place, so each round starts from a newly loaded layout
    // rather than from the previous result.
    auto second = testsupport::loadLayout(summaryURL);
    ASSERT_TRUE(second);
    ext.customizeGridSetting(second.get());
    expectPlain(*second);

    // Another project handed to the job service is read too.
    services.job.info.config.model =
        testsupport::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
    auto third = testsupport::loadLayout(summaryURL);
    ASSERT_TRUE(third);
    ext.customizeGridSetting(third.get());
    expectVat(*third);
}

// Pins the sequence of operations as well as the outcome. The VAT layout is built on top of the
// plain one: the 8 plain operations run first, then 11 more that begin by removing the title row
// again, 19 in all. Reordering the calls in the extension breaks this test even if the final
// layout stays the same.
TEST(HTWResSumGridProject, JournalShowsThePlainThenTheVatSteps)
{
    const char *plain = "deleteTitleRow addColSetting moveCol setColVisible addOneTitleRow "
                        "combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical";
    // The leading space in the second part keeps its first operation apart from the last plain one
    // when the text is split.
    const QString vat = QString::fromUtf8(plain) +
                        QStringLiteral(" deleteTitleRow deleteColSetting moveCol setColVisible "
                                       "addColSetting setColWidth setColWidth addOneTitleRow "
                                       "combTitleCellHorizontal combTitleCellHorizontal "
                                       "combTitleCellVertical");
    for (int tax : {0, 1}) {
        HTWServices services;
        services.job.info.config.model =
            testsupport::optionModel({{pfnTaxMethod, tax}, {pfnSSTaxMethod, tax}});
        AXMHeiLongJiangJSHTWResSumGridFrameExtension ext(&services.ui);
        auto setting = testsupport::loadLayout(summaryURL);
        ASSERT_TRUE(setting);
        // Recording starts after loading, just before the extension runs, so that its operations
        // can be compared on their own.
        setting->enableJournal();
        ext.customizeGridSetting(setting.get());
        EXPECT_EQ(settlementfixture::journalOperations(*setting),
                  tax ? vat.split(QLatin1Char(' ')) : settlementfixture::ids(plain))
            << "tax method " << tax;
    }
}

// Both sides are set to the VAT method, the combination that alters the summary grid most, to show
// that the detail grid does not react to it.
TEST(HTWResSumDetailGrid, DefaultLayoutComesOutAsItWentIn)
{
    HTWServices services;
    services.job.info.config.model =
        testsupport::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
    AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension ext(&services.ui);
    auto setting =
        testsupport::loadLayout(AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL());
    ASSERT_TRUE(setting);
    const std::string before = settlementfixture::json(*setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(settlementfixture::json(*setting), before);
    // Equal JSON alone would also accept edits that cancel each other out; an empty journal rules
    // those out.
    EXPECT_TRUE(setting->journal().isEmpty());
}

} // namespace
