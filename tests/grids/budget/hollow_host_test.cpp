// Budget grids over hosts that answer null wherever they may: the frame's whole life runs and
// ends exactly as over no host at all.

#include "grids/budget/provisional_res_grids.h"
#include "grids/budget/service_cost_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "tests/support/hollow_host.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using hollow::Frame;
using testsupport::maker;

// Each row joins a layout URL with a maker for the extension that serves it. The first field also
// becomes the test's name suffix, so it must be unique and made of letters, digits or underscores.
const Frame kFrames[] = {
    {"ProvisionalRes", NRTJobFrameURLUtils::projectProvisionalResGridFrameURL(),
     maker<AXMHeiLongJiangYSProjectProvisionalResFrameExtension>()},
    {"ProvisionalResDetail", AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL(),
     maker<AXMHeiLongJiangYSProjProResSlaveGridFrameExtension>()},
    {"ServiceCost", NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
     maker<AXMHeiLongJiangYSOverallServiceCostGridFrameExtension>()},
    {"ServiceCostDetail", AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
     maker<AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension>()},
};

// Service items: the detail handler shows their base amounts.
TDXTable rows(TDXModel &model)
{
    TDXTable table = testsupport::makeTable(
        model, dbnBusinessDB, ptnOverallServiceCost,
        {"Description", "BaseAmount:float", "BaseAmount_2", "BaseAmount_2Expr"});
    // The first row has an amount and an expression but leaves BaseAmount_2 unset; the second has
    // just a description, so the handler also meets a row without any amounts.
    testsupport::addRow(table,
                        {{pfnDescription, "A"}, {pfnBaseAmount, 2.0}, {pfnBaseAmount_2Expr, "X"}});
    testsupport::addRow(table, {{pfnDescription, "B"}});
    return table;
}

class HollowHost : public ::testing::TestWithParam<Frame> {};

TEST_P(HollowHost, FrameLivesAsOverNoHost)
{
    // rows is passed as a function, not as a finished table, so the helper supplies the model that
    // it fills.
    hollow::expectLivesAsOverNoHost(GetParam(), rows);
}

// Names each test after its frame, so a failure shows the frame and not an index.
INSTANTIATE_TEST_SUITE_P(Frames, HollowHost, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
