/*
 * Registers the settlement extensions for the construction-project summary and for unit projects
 * inside and outside the contract. The summary and the inside-contract view bind mainly to ZUD
 * frame URLs, whereas the outside-contract view uses the NRT and AXM ones that the budget view
 * also draws on. An extension registered under the wrong family's URL would be attached to a
 * different frame address, so class and URL function must be chosen together.
 */
#include "views/settlement_views.h"

#include "views/view_registration.h"

#include "grids/bid/cost_analysis_grids.h"
#include "grids/bid/independent_fee_grids.h"
#include "grids/bid/lmm_detail_grids.h"
#include "grids/budget/region_option.h"
#include "grids/settlement/htn_grids.h"
#include "grids/settlement/htw_fee_grids.h"
#include "grids/settlement/htw_res_sum_grids.h"

#include "host/framework/frame_urls.h"

using hljviews::registerExtension;

AXMHeiLongJiangJSBidSumUIPlugin::~AXMHeiLongJiangJSBidSumUIPlugin() = default;

void AXMHeiLongJiangJSBidSumUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangJSHTNBidDLFGridFrameExtension>(
        this, &ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL);
    // The bill style is read once, during registration. Styles 3, 4 and 2 get the extension; with
    // any other style, or without a bid service, the summary keeps only the registration above.
    if (hljviews::hasCostAnalysisBillStyle(getService()))
        registerExtension<AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension>(
            this, &ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL);
}

AXMHeiLongJiangJSHTNJobUIPlugin::~AXMHeiLongJiangJSHTNJobUIPlugin() = default;

void AXMHeiLongJiangJSHTNJobUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangJSHTNMeasureGridFrameExtension>(
        this, &ZUDJobFrameURLUtils::measureGridFrameURL);
    registerExtension<AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension>(
        this, &ZUDJobFrameURLUtils::overallServiceCostGridFrameURL);
    // The detail URL comes from AXMJobFrameURLUtils, although the service cost grid it belongs to
    // is registered under a ZUD URL.
    registerExtension<AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL);
    registerExtension<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>(
        this, &ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL);
    // One class serves both the bill and the measure detail frames, so a change to it shows in
    // both.
    registerExtension<AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension>(
        this, &ZUDJobFrameURLUtils::measureLMMDetailGridFrameURL);
}

AXMHeiLongJiangJSHTWJobUIPlugin::~AXMHeiLongJiangJSHTWJobUIPlugin() = default;

void AXMHeiLongJiangJSHTWJobUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangRegionOptionFrameExtension>(
        this, &NRTJobFrameURLUtils::optionHeiLongJiangURl);
    registerExtension<AXMJSHLJFBFXGridFrameExtension>(this, &NRTJobFrameURLUtils::bqGridFrameURL);
    // This detail extension and the mix-resource and measure detail ones below are the classes the
    // budget unit-project view registers too. Changing them for settlement changes the budget view
    // as well; the bill and measure grids themselves have settlement classes of their own.
    registerExtension<AXMYSHLJFBFXLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::bqLMMDetailGridFrameURL);
    registerExtension<AXMYSHLJMixResLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL);
    registerExtension<AXMJSHLJCSXMGridFrameExtension>(this,
                                                      &NRTJobFrameURLUtils::measureGridFrameURL);
    registerExtension<AXMYSHLJMeasureLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::measureLMMDetailGridFrameURL);
    registerExtension<AXMYSHLJMixResLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL);
    registerExtension<AXMHLJJSHTWOverallServiceCostGridFrameExtension>(
        this, &NRTJobFrameURLUtils::overallServiceCostGridFrameURL);
    registerExtension<AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL);
    registerExtension<AXMHLJJSHTWProvisionalAmountGridFrameExtension>(
        this, &NRTJobFrameURLUtils::provisionalAmountGridFrameURL);
    // Registered for every kind code, whereas the budget view registers its provisional-resource
    // grid and detail only for kind code 1.
    registerExtension<AXMHLJJSHTWProjectProvisionalResFrameExtension>(
        this, &NRTJobFrameURLUtils::projectProvisionalResGridFrameURL);
    registerExtension<AXMHLJJSHTWProjProResSlaveGridFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL);
    // The resource summary has its own URL function here, resSumJSHTWFrameURL, not the
    // resSumGridFrameURL of the budget view. The detail frame below does share its URL function
    // with that view.
    registerExtension<AXMHeiLongJiangJSHTWResSumGridFrameExtension>(
        this, &NRTJobFrameURLUtils::resSumJSHTWFrameURL);
    registerExtension<AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL);
}
