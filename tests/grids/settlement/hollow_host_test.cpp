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
using testsupport::maker;

// Each row pairs a frame URL with a maker for the extension under test. The two service cost
// detail rows share one URL and differ only in the extension, so the name must tell them apart.
const Frame kFrames[] = {
    {"HTWResSum", NRTJobFrameURLUtils::resSumJSHTWFrameURL(),
     maker<AXMHeiLongJiangJSHTWResSumGridFrameExtension>()},
    {"HTWResSumDetail", AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL(),
     maker<AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension>()},
    {"HTWServiceCost", NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
     maker<AXMHLJJSHTWOverallServiceCostGridFrameExtension>()},
    {"HTWServiceCostDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
     maker<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>()},
    {"HTWProvisionalRes", NRTJobFrameURLUtils::projectProvisionalResGridFrameURL(),
     maker<AXMHLJJSHTWProjectProvisionalResFrameExtension>()},
    {"HTWProvisionalResDetail", AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL(),
     maker<AXMHLJJSHTWProjProResSlaveGridFrameExtension>()},
    {"HTWProvisionalAmount", NRTJobFrameURLUtils::provisionalAmountGridFrameURL(),
     maker<AXMHLJJSHTWProvisionalAmountGridFrameExtension>()},
    {"HTNMeasure", ZUDJobFrameURLUtils::measureGridFrameURL(),
     maker<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>()},
    {"HTNServiceCost", ZUDJobFrameURLUtils::overallServiceCostGridFrameURL(),
     maker<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>()},
    {"HTNServiceCostDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
     maker<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>()},
    {"HTNLMMDetail", ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL(),
     maker<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>()},
};

// Builds the same small service cost table for every frame, whatever grid the frame shows. It is
// handed over as a function, so the helper can fill a model of its own choosing.
TDXTable rows(TDXModel &model)
{
    TDXTable table =
        testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost,
                               {"Description", "BaseAmount:float", "BaseAmount_2Expr"});
    testsupport::addRow(table, {{pfnDescription, "A"}, {pfnBaseAmount, 2.0}});
    // This row sets no base amount, and neither row sets BaseAmount_2Expr, so the frames also meet
    // records with unset fields.
    testsupport::addRow(table, {{pfnDescription, "B"}});
    return table;
}

class HollowHost : public ::testing::TestWithParam<Frame> {};

// The comparison itself lives in the helper; this test only supplies the frame and its rows.
TEST_P(HollowHost, FrameLivesAsOverNoHost)
{
    hollow::expectLivesAsOverNoHost(GetParam(), rows);
}

// GoogleTest needs parameter names that are unique within the suite and made of letters, digits
// and underscores, so a new row in kFrames must keep to that.
INSTANTIATE_TEST_SUITE_P(Frames, HollowHost, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
