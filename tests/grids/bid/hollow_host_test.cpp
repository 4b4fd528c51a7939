// Grids of the bid folder over hosts that answer null wherever they may: the frame's whole life
// runs and ends exactly as over no host at all.

#include "grids/bid/bid_res_sum_grids.h"
#include "grids/bid/cost_analysis_grids.h"
#include "grids/bid/independent_fee_grids.h"
#include "grids/bid/job_res_sum_grids.h"
#include "grids/bid/lmm_detail_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "tests/support/hollow_host.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using hollow::Frame;
using testsupport::maker;

// Each entry holds a name, a frame's address and a maker for the extension to run there. The name
// ends up in the test's name, so it has to be unique and keep to letters, digits and underscores,
// which is what GoogleTest accepts.
const Frame kFrames[] = {
    {"BidResSum", NRTBidFrameURLUtils::bidResSumGridFrameURL(),
     maker<AXMHeiLongJiangYSBidResSumGridFrameExtension>()},
    {"JobResSum", NRTJobFrameURLUtils::resSumGridFrameURL(),
     maker<AXMHeiLongJiangYSResSumGridFrameExtension>()},
    {"JobResSumDetail", AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL(),
     maker<AXMHeiLongJiangYSResSumDetailFrameExtension>()},
    {"BidCostAnalysis", NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL(),
     maker<AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension>()},
    {"JSBidCostAnalysis", ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL(),
     maker<AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension>()},
    {"BuildingCostAnalysis", NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL(),
     maker<AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension>()},
    {"BidDLF", NRTBidFrameURLUtils::bidExtraGroupGridFrameURL(),
     maker<AXMHeiLongJiangYSBidDLFGridFrameExtension>()},
    {"ItemGrid", NRTJobFrameURLUtils::bqGridFrameURL(), maker<AXMYSHLJFBFXGridFrameExtension>()},
    {"MeasureGrid", NRTJobFrameURLUtils::measureGridFrameURL(),
     maker<AXMJSHLJCSXMGridFrameExtension>()},
    {"LMMDetail", NRTJobFrameURLUtils::bqLMMDetailGridFrameURL(),
     maker<AXMYSHLJFBFXLMMDetailGridFrameExtension>()},
};

class HollowHost : public ::testing::TestWithParam<Frame> {};

// Rows the handlers act on: a resource line, the independent-fee row and a row of kind 2.
TDXTable rows(TDXModel &model)
{
    // A type after the colon applies to that column alone; NodeName is listed without one.
    TDXTable table = testsupport::makeTable(model, dbnBusinessDB, QStringLiteral("Rows"),
                                            {"ResID:int", "NodeName", "NodeType:int", "RowKind:int",
                                             "Amount:float", "JS_Amount:float"});
    testsupport::addRow(table, {{pfnResID, 1}, {pfnAmount, 3.0}});
    // This row is recognised by its NodeName and leaves ResID and RowKind unset. Its two amounts
    // differ, 5.0 and 6.0, so they can be told apart.
    testsupport::addRow(
        table, {{pfnNodeName, c_sProIndependentFee}, {pfnAmount, 5.0}, {pfnJS_Amount, 6.0}});
    // Neither amount is set here, so a handler also meets a row with nothing in those fields.
    testsupport::addRow(table, {{pfnRowKind, 2}, {pfnNodeType, 0}});
    return table;
}

TEST_P(HollowHost, FrameLivesAsOverNoHost)
{
    // The function rows is handed over uncalled, so the helper decides which model the table is
    // built in.
    hollow::expectLivesAsOverNoHost(GetParam(), rows);
}

// The entry's name becomes the suffix, as in Frames/HollowHost.FrameLivesAsOverNoHost/BidDLF, so a
// failure names its frame.
INSTANTIATE_TEST_SUITE_P(Frames, HollowHost, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
