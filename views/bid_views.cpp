/*
 * Binds the region's frame extensions to the host's construction-project frame URLs. Each plug-in
 * does its work in registerExtensions, where the shared helper builds an extension on the
 * plug-in's UI service and registers it under the URL. The cost-analysis frames depend on the
 * project's bill style at that moment, so a later style change does not add or remove them.
 */
#include "views/bid_views.h"

#include "views/view_registration.h"

#include "grids/bid/bid_res_sum_grids.h"
#include "grids/bid/cost_analysis_grids.h"
#include "grids/bid/independent_fee_grids.h"
#include "grids/bid/lmm_detail_grids.h"
#include "grids/budget/region_option.h"

#include "host/framework/frame_urls.h"

using hljviews::registerExtension;

AXMHeiLongJiangYSBidUIPlugin::~AXMHeiLongJiangYSBidUIPlugin() = default;

void AXMHeiLongJiangYSBidUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension>(
        this, &NRTBidFrameURLUtils::unifiedNavWorkSpaceFrameURL);
    registerExtension<AXMHeiLongJiangRegionOptionFrameExtension>(
        this, &NRTBidFrameURLUtils::optionHeiLongJiangURl);
}

AXMHeiLongJiangYSBidSumUIPlugin::~AXMHeiLongJiangYSBidSumUIPlugin() = default;

void AXMHeiLongJiangYSBidSumUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangYSBidDLFGridFrameExtension>(
        this, &NRTBidFrameURLUtils::bidExtraGroupGridFrameURL);
    registerExtension<AXMHeiLongJiangYSBidResSumGridFrameExtension>(
        this, &NRTBidFrameURLUtils::bidResSumGridFrameURL);
    // A service that is no bid service, or one without a classification, fails this test and only
    // the cost-analysis extension is left out.
    if (hljviews::hasCostAnalysisBillStyle(getService()))
        registerExtension<AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension>(
            this, &NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL);
}

AXMHeiLongJiangYSBuildingSumUIPlugin::~AXMHeiLongJiangYSBuildingSumUIPlugin() = default;

void AXMHeiLongJiangYSBuildingSumUIPlugin::registerExtensions()
{
    // This is the plug-in's only registration, so with another bill style it registers nothing.
    if (hljviews::hasCostAnalysisBillStyle(getService()))
        registerExtension<AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension>(
            this, &NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL);
}
