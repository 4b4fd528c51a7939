/*
 * Registers the comparison-audit extensions for unit projects, with one plug-in each for budget,
 * settlement inside the contract and settlement outside it. All of them customise the overall
 * service cost frame, but the inside-contract view takes its URL from ZUDJobFrameURLUtils and the
 * others from NRTJobFrameURLUtils. Only the budget view makes a registration depend on the kind
 * code.
 */
#include "views/compare_views.h"

#include "views/view_registration.h"

#include "grids/compare/provisional_compare_grids.h"
#include "grids/compare/service_fee_compare_grids.h"

#include "host/framework/frame_urls.h"

using hljviews::registerExtension;

// The base class is initialised first, so getService() can already be used for the cast. The cast
// gives null for any other kind of service.
AXMCompareHeiLongJiangYSJobUIPlugin::AXMCompareHeiLongJiangYSJobUIPlugin(IKMVUIService *uiService)
    : NRTUIPlugin(uiService), m_jobService(dynamic_cast<INRTJobService *>(getService()))
{
}

AXMCompareHeiLongJiangYSJobUIPlugin::~AXMCompareHeiLongJiangYSJobUIPlugin() = default;

void AXMCompareHeiLongJiangYSJobUIPlugin::registerExtensions()
{
    // Registered ahead of the kind-code test, so it applies to every kind of unit project.
    registerExtension<AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension>(
        this, &NRTJobFrameURLUtils::overallServiceCostGridFrameURL);
    // Without a job service the kind code counts as not 1.
    if (!hljviews::isKindCode1(m_jobService))
        return;
    registerExtension<AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension>(
        this, &NRTJobFrameURLUtils::projectProvisionalResGridFrameURL);
}

AXMCompareHeiLongJiangJSHTNJobUIPlugin::~AXMCompareHeiLongJiangJSHTNJobUIPlugin() = default;

void AXMCompareHeiLongJiangJSHTNJobUIPlugin::registerExtensions()
{
    registerExtension<AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension>(
        this, &ZUDJobFrameURLUtils::overallServiceCostGridFrameURL);
}

AXMCompareHeiLongJiangJSHTWJobUIPlugin::~AXMCompareHeiLongJiangJSHTWJobUIPlugin() = default;

void AXMCompareHeiLongJiangJSHTWJobUIPlugin::registerExtensions()
{
    registerExtension<AXMCompareHLJJSHTWOverServiceGridFrameExtension>(
        this, &NRTJobFrameURLUtils::overallServiceCostGridFrameURL);
    // Unlike the budget view, this one registers the provisional-resource frame without testing
    // the kind code.
    registerExtension<AXMCompareHLJJSHTWProjectProvisionalResFrameExtension>(
        this, &NRTJobFrameURLUtils::projectProvisionalResGridFrameURL);
    registerExtension<AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension>(
        this, &NRTJobFrameURLUtils::resSumGridFrameURL);
}
