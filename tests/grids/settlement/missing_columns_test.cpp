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

using HTWServices = st::Services<host::Service<IAXMJSHTWJobService>>;
using Make = ts::ExtensionMaker;

// A host layout that lacks one column the extension moves, shows or re-binds (but never
// anchors a new column to) comes out as the full layout's result without that column.
struct MissingCase {
    const char *name;
    QString frameURL;
    Make make;
    QString missing;
    bool vat; // both sides under the value-added-tax method
};

class SettlementMissingColumn : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SettlementMissingColumn, OnlyThatColumnIsAbsentFromTheResult)
{
    const MissingCase &c = GetParam();
    HTWServices services;
    if (c.vat)
        services.job.info.config.model = ts::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
    auto ext = c.make(&services.ui);
    auto full = ts::loadLayout(c.frameURL);
    auto partial = ts::loadLayout(c.frameURL);
    ASSERT_TRUE(full && partial);
    ASSERT_GE(partial->colSettings()->indexOf(c.missing), 0);
    NRTBaseGridSettingUtils::deleteColSetting(partial.get(), c.missing);
    ext->customizeGridSetting(full.get());
    ext->customizeGridSetting(partial.get());

    QStringList expected = ts::columnIds(*full);
    expected.removeAll(c.missing);
    EXPECT_EQ(ts::columnIds(*partial), expected);
    expected = ts::visibleIds(*full);
    expected.removeAll(c.missing);
    EXPECT_EQ(ts::visibleIds(*partial), expected);
}

const QString detailURL = AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL();
const QString resSumURL = NRTJobFrameURLUtils::resSumJSHTWFrameURL();
const QString provisionalSumURL = NRTJobFrameURLUtils::provisionalAmountGridFrameURL();

INSTANTIATE_TEST_SUITE_P(
    Layouts, SettlementMissingColumn,
    ::testing::Values(
        MissingCase{"MeasureChargeMode", ZUDJobFrameURLUtils::measureGridFrameURL(),
                    st::maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(),
                    QStringLiteral("计费方式"), false},
        MissingCase{"ServiceFeeApprovedBase", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(),
                    st::maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(),
                    c_sIdentity_SD_BaseAmount_2, false},
        MissingCase{"ServiceFeeDetailProjValue", detailURL,
                    st::maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(),
                    QStringLiteral("projValue"), false},
        MissingCase{"HTWServiceFeeDetailContent", detailURL,
                    st::maker<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(),
                    QStringLiteral("SContent"), false},
        MissingCase{"ResSumApprovedBudgetRate", resSumURL,
                    st::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
                    c_sIdentity_SD_BudgetRate, false},
        MissingCase{"ResSumVatApprovedPreTaxRate", resSumURL,
                    st::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
                    c_sIdentity_SD_BudgetPreTaxRate, true},
        MissingCase{"ProvisionalResSubmittedAmount",
                    NRTJobFrameURLUtils::projectProvisionalResGridFrameURL(),
                    st::maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>(),
                    c_sIdentity_SS_Accounts, false},
        MissingCase{"ProvisionalSumUnit", provisionalSumURL,
                    st::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
                    c_sIdentity_SD_Unit, false},
        MissingCase{"ProvisionalSumSettlementCostRatio", provisionalSumURL,
                    st::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
                    c_sIdentity_JS_HTN_CS_SD_CostRatio, false}),
    st::caseName<MissingCase>);

TEST(SettlementExtensions, NullAndEmptySettingsAreSafe)
{
    const Make makers[] = {
        st::maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(),
        st::maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(),
        st::maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(),
        st::maker<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>(),
        st::maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(),
        st::maker<AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension>(),
        st::maker<AXMHLJJSHTWOverallServiceCostGridFrameExtension>(),
        st::maker<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(),
        st::maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>(),
        st::maker<AXMHLJJSHTWProjProResSlaveGridFrameExtension>(),
        st::maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(),
    };
    TDXModel model = TDXModel::create();
    const TDXRecord current =
        ts::addRow(ts::makeTable(model, dbnBusinessDB, ptnProjectProvisionalResDetail, {pfnCode}),
                   {{pfnCode, QStringLiteral("ZG001")}});
    int index = 0;
    for (const Make &make : makers) {
        SCOPED_TRACE(index++);
        HTWServices services;
        services.job.info.config.model = ts::optionModel({{pfnTaxMethod, 1}, {pfnSSTaxMethod, 1}});
        // Current records everywhere, so the detail grids take their adding branch too.
        services.ui.currentRecords[NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()] =
            current;
        services.ui.currentRecords[NRTJobFrameURLUtils::overallServiceCostGridFrameURL()] = current;
        for (IKMVUIService *ui :
             {static_cast<IKMVUIService *>(&services.ui), static_cast<IKMVUIService *>(nullptr)}) {
            auto ext = make(ui);
            ext->customizeGridSetting(nullptr);
            auto empty = ts::makeSetting({});
            ext->customizeGridSetting(empty.get());
            auto tablesOnly = ts::makeSetting({}, {QString(), ptnFBFXLMMDetail});
            ext->customizeGridSetting(tablesOnly.get());
        }
    }
}

} // namespace
