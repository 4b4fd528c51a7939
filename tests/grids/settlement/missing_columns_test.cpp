/*
 * Runs the settlement grid extensions on layouts that lack what they expect to find. The
 * parameterised test customises a full layout and a copy with one column removed, then requires
 * the two results to differ by that column alone. The last test passes null, empty and column-less
 * settings to every extension in its list, with and without a UI service, and succeeds if all the
 * calls return. Expected column lists are computed from the full layout's result, so they follow
 * changes in the extensions without being edited here.
 */
#include "grids/settlement/htn_grids.h"
#include "grids/settlement/htw_fee_grids.h"
#include "grids/settlement/htw_res_sum_grids.h"

#include "tests/grids/settlement/settlement_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include <gtest/gtest.h>

namespace {

using HTWServices = settlementfixture::Services<host::Service<IAXMJSHTWJobService>>;
using Make = testsupport::ExtensionMaker;

// A host layout that lacks one column the extension moves, shows or re-binds (but never
// anchors a new column to) comes out as the full layout's result without that column.
struct MissingCase {
    // Becomes part of the test name through caseName, so it must be unique within the suite and
    // made of letters and digits.
    const char *name;
    QString frameURL;
    Make make;
    QString missing;
    bool vat; // both sides under the value-added-tax method
};

class SettlementMissingColumn : public ::testing::TestWithParam<MissingCase> {};

// Compares column order and visible columns. For example, if the full result is A B C and B is
// missing, the partial result must be A C: a step that finds no B may be skipped, but the steps
// after it must still take effect.
TEST_P(SettlementMissingColumn, OnlyThatColumnIsAbsentFromTheResult)
{
    const MissingCase &c = GetParam();
    HTWServices services;
    // Without this the model is left as the services created it, with no tax options set by the
    // test.
    if (c.vat)
        services.job.info.config.model =
            testsupport::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
    // The same extension object customises both layouts, so they are handled with identical
    // services and options.
    auto ext = c.make(&services.ui);
    auto full = testsupport::loadLayout(c.frameURL);
    auto partial = testsupport::loadLayout(c.frameURL);
    ASSERT_TRUE(full && partial);
    // Guards against an empty test. If the id were not in the host's layout, nothing would be
    // deleted, both layouts would be equal and the comparisons below would pass without proving
    // anything.
    ASSERT_GE(partial->colSettings()->indexOf(c.missing), 0);
    // The column has to go before customising; removing it afterwards would never exercise the
    // extension's handling of its absence.
    NRTBaseGridSettingUtils::deleteColSetting(partial.get(), c.missing);
    ext->customizeGridSetting(full.get());
    ext->customizeGridSetting(partial.get());

    QStringList expected = testsupport::columnIds(*full);
    expected.removeAll(c.missing);
    EXPECT_EQ(testsupport::columnIds(*partial), expected);
    // Removing an id that is not in the list does nothing, so this also holds for a column that is
    // hidden in the full result.
    expected = testsupport::visibleIds(*full);
    expected.removeAll(c.missing);
    EXPECT_EQ(testsupport::visibleIds(*partial), expected);
}

// Two different extensions customise this frame, and the cases below remove a different column for
// each of them.
const QString detailURL = AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL();
const QString resSumURL = NRTJobFrameURLUtils::resSumJSHTWFrameURL();
const QString provisionalSumURL = NRTJobFrameURLUtils::provisionalAmountGridFrameURL();

// The resource summary grid appears twice because its two layouts place different columns.
// ResSumVatApprovedPreTaxRate is the only case with vat set: under that method the approved
// pre-tax rate is a visible column inside the approved group, while the plain layout keeps it
// hidden at the end. A new case must name a column that exists in the host's layout and that no
// added column is anchored to, otherwise the added column's position could change as well.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SettlementMissingColumn,
    ::testing::Values(
        MissingCase{"MeasureChargeMode", ZUDJobFrameURLUtils::measureGridFrameURL(),
                    settlementfixture::maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(),
                    QStringLiteral("计费方式"), false},
        MissingCase{
            "ServiceFeeApprovedBase", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(),
            settlementfixture::maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(),
            c_sIdentity_SD_BaseAmount_2, false},
        MissingCase{
            "ServiceFeeDetailProjValue", detailURL,
            settlementfixture::maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(),
            QStringLiteral("projValue"), false},
        MissingCase{"HTWServiceFeeDetailContent", detailURL,
                    settlementfixture::maker<
                        AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(),
                    QStringLiteral("SContent"), false},
        MissingCase{"ResSumApprovedBudgetRate", resSumURL,
                    settlementfixture::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
                    c_sIdentity_SD_BudgetRate, false},
        MissingCase{"ResSumVatApprovedPreTaxRate", resSumURL,
                    settlementfixture::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
                    c_sIdentity_SD_BudgetPreTaxRate, true},
        MissingCase{"ProvisionalResSubmittedAmount",
                    NRTJobFrameURLUtils::projectProvisionalResGridFrameURL(),
                    settlementfixture::maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>(),
                    c_sIdentity_SS_Accounts, false},
        MissingCase{"ProvisionalSumUnit", provisionalSumURL,
                    settlementfixture::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
                    c_sIdentity_SD_Unit, false},
        MissingCase{"ProvisionalSumSettlementCostRatio", provisionalSumURL,
                    settlementfixture::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
                    c_sIdentity_JS_HTN_CS_SD_CostRatio, false}),
    settlementfixture::caseName<MissingCase>);

// There are no expectations on the results; the test passes when every call returns. Each of the
// 11 extensions is built twice, with and without a UI service, and customises three settings,
// which makes 66 calls. A new settlement extension has to be added to the list by hand to be
// covered.
TEST(SettlementExtensions, NullAndEmptySettingsAreSafe)
{
    const Make makers[] = {
        settlementfixture::maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(),
        settlementfixture::maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(),
        settlementfixture::maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(),
        settlementfixture::maker<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>(),
        settlementfixture::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
        settlementfixture::maker<AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension>(),
        settlementfixture::maker<AXMHLJJSHTWOverallServiceCostGridFrameExtension>(),
        settlementfixture::maker<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(),
        settlementfixture::maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>(),
        settlementfixture::maker<AXMHLJJSHTWProjProResSlaveGridFrameExtension>(),
        settlementfixture::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
    };
    // Supplies a single record, with nothing but a code, that later stands in as the current row
    // of both master frames.
    TDXModel model = TDXModel::create();
    const TDXRecord current = testsupport::addRow(
        testsupport::makeTable(model, dbnBusinessDB, ptnProjectProvisionalResDetail, {pfnCode}),
        {{pfnCode, QStringLiteral("ZG001")}});
    // Numbers the trace by position in makers, counting from 0, so a failure reported under 4
    // belongs to the resource summary grid.
    int index = 0;
    for (const Make &make : makers) {
        SCOPED_TRACE(index++);
        HTWServices services;
        // Both options at 1 send the resource summary extension through its plain steps and then
        // its VAT steps, so both sets of operations meet settings without columns.
        services.job.info.config.model =
            testsupport::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
        // Current records everywhere, so the detail grids take their adding branch too.
        services.ui.currentRecords[NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()] =
            current;
        services.ui.currentRecords[NRTJobFrameURLUtils::overallServiceCostGridFrameURL()] = current;
        // Both entries are cast to the interface pointer because a braced list in a range-based
        // for needs one common element type.
        for (IKMVUIService *ui :
             {static_cast<IKMVUIService *>(&services.ui), static_cast<IKMVUIService *>(nullptr)}) {
            auto ext = make(ui);
            ext->customizeGridSetting(nullptr);
            // Null and empty take different paths: the null call has no object to work on, whereas
            // this setting exists but every column lookup in it comes up empty.
            auto empty = testsupport::makeSetting({});
            ext->customizeGridSetting(empty.get());
            // Still no columns, but two table names, one of them a null string, so code that looks
            // for a table by name can find one and go on to look for columns that are not there.
            auto tablesOnly = testsupport::makeSetting({}, {QString(), ptnFBFXLMMDetail});
            ext->customizeGridSetting(tablesOnly.get());
        }
    }
}

} // namespace
