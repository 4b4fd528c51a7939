/*
 * Sets up the budget-audit unit-project view by registering an extension for each customised frame
 * under the URL the host or the region's own URL helper returns. The constructor keeps the job
 * service, and registerExtensions reads the kind code from it to decide on the
 * provisional-resource frames. The workspace extension registered here later receives the toolbar
 * through customizeToolBar and disables one entry.
 */
#include "views/job_views.h"

#include "views/view_registration.h"

#include "grids/bid/job_res_sum_grids.h"
#include "grids/bid/lmm_detail_grids.h"
#include "grids/budget/provisional_res_grids.h"
#include "grids/budget/region_option.h"
#include "grids/budget/service_cost_grids.h"

#include "host/framework/frame_urls.h"

namespace {
// Lookup key for findItem; it has to match the toolbar item's own key exactly, or the entry simply
// stays enabled.
const QString c_sSwitchNormPriceRegion = QStringLiteral("SwitchNormPriceRegion");
} // namespace

using hljviews::registerExtension;

// Casts once and keeps the pointer for registerExtensions. A service of another type gives null,
// which isKindCode1 accepts and treats as not 1.
AXMHeiLongJiangYSJobUIPlugin::AXMHeiLongJiangYSJobUIPlugin(IKMVUIService *uiService)
    : NRTUIPlugin(uiService), m_jobService(dynamic_cast<INRTJobService *>(getService()))
{
}

AXMHeiLongJiangYSJobUIPlugin::~AXMHeiLongJiangYSJobUIPlugin() = default;

void AXMHeiLongJiangYSJobUIPlugin::registerExtensions()
{
    registerExtension<AXMHeiLongJiangYSJobWorkSpaceFrameExtension>(
        this, &NRTJobFrameURLUtils::jobWorkSpaceFrameURL);
    registerExtension<AXMYSHLJFBFXGridFrameExtension>(this, &NRTJobFrameURLUtils::bqGridFrameURL);
    registerExtension<AXMYSHLJFBFXLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::bqLMMDetailGridFrameURL);
    registerExtension<AXMYSHLJMixResLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL);
    registerExtension<AXMYSHLJCSXMGridFrameExtension>(this,
                                                      &NRTJobFrameURLUtils::measureGridFrameURL);
    registerExtension<AXMYSHLJMeasureLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::measureLMMDetailGridFrameURL);
    // The same class as for the bill grid's mix-resource detail, but a separate object: each call
    // constructs its own extension, so the two frames share code and no instance.
    registerExtension<AXMYSHLJMixResLMMDetailGridFrameExtension>(
        this, &NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL);
    registerExtension<AXMHeiLongJiangRegionOptionFrameExtension>(
        this, &NRTJobFrameURLUtils::optionHeiLongJiangURl);

    // Read once: the provisional-resource grid and its detail come together or not at all.
    if (hljviews::isKindCode1(m_jobService)) {
        registerExtension<AXMHeiLongJiangYSProjectProvisionalResFrameExtension>(
            this, &NRTJobFrameURLUtils::projectProvisionalResGridFrameURL);
        // Detail frame of the grid above. Its URL comes from AXMJobFrameURLUtils, while the grid's
        // comes from NRTJobFrameURLUtils.
        registerExtension<AXMHeiLongJiangYSProjProResSlaveGridFrameExtension>(
            this, &AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL);
    }

    registerExtension<AXMHeiLongJiangYSOverallServiceCostGridFrameExtension>(
        this, &NRTJobFrameURLUtils::overallServiceCostGridFrameURL);
    registerExtension<AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL);
    registerExtension<AXMHeiLongJiangYSResSumGridFrameExtension>(
        this, &NRTJobFrameURLUtils::resSumGridFrameURL);
    registerExtension<AXMHeiLongJiangYSResSumDetailFrameExtension>(
        this, &AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL);
}

void AXMHeiLongJiangYSJobWorkSpaceFrameExtension::customizeToolBar(IKMVToolBar *toolBar)
{
    if (!toolBar)
        return;
    // A toolbar without the entry gives null here and is left as it is.
    if (IKMVToolBarItem *item = toolBar->findItem(c_sSwitchNormPriceRegion))
        item->setEnabled(false);
}
