// Settlement grids over hosts that answer null wherever they may: the frame's whole life runs
// and ends exactly as over no host at all.

#include "grids/settlement/htn_grids.h"
#include "grids/settlement/htw_fee_grids.h"
#include "grids/settlement/htw_res_sum_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "tests/support/hollow_host.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using hollow::Frame;
using hollow::make;

const Frame kFrames[] = {
    {"HTWResSum", NRTJobFrameURLUtils::resSumJSHTWFrameURL(),
     make<AXMHeiLongJiangJSHTWResSumGridFrameExtension>()},
    {"HTWResSumDetail", AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL(),
     make<AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension>()},
    {"HTWServiceCost", NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
     make<AXMHLJJSHTWOverallServiceCostGridFrameExtension>()},
    {"HTWServiceCostDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
     make<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>()},
    {"HTWProvisionalRes", NRTJobFrameURLUtils::projectProvisionalResGridFrameURL(),
     make<AXMHLJJSHTWProjectProvisionalResFrameExtension>()},
    {"HTWProvisionalResDetail", AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL(),
     make<AXMHLJJSHTWProjProResSlaveGridFrameExtension>()},
    {"HTWProvisionalAmount", NRTJobFrameURLUtils::provisionalAmountGridFrameURL(),
     make<AXMHLJJSHTWProvisionalAmountGridFrameExtension>()},
    {"HTNMeasure", ZUDJobFrameURLUtils::measureGridFrameURL(),
     make<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>()},
    {"HTNServiceCost", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(),
     make<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>()},
    {"HTNServiceCostDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
     make<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>()},
    {"HTNLMMDetail", ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL(),
     make<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>()},
};

TDXTable rows(TDXModel &model)
{
    TDXTable table = ts::makeTable(model, dbnBusinessDB, ptnOverallServiceCost,
                                   {"Description", "BaseAmount:float", "BaseAmount_2Expr"});
    ts::addRow(table, {{pfnDescription, "A"}, {pfnBaseAmount, 2.0}});
    ts::addRow(table, {{pfnDescription, "B"}});
    return table;
}

class HollowHost : public ::testing::TestWithParam<Frame> {};

TEST_P(HollowHost, FrameLivesAsOverNoHost)
{
    hollow::expectLivesAsOverNoHost(GetParam(), rows);
}

INSTANTIATE_TEST_SUITE_P(Frames, HollowHost, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
