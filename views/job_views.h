#pragma once

// The budget-audit unit-project view: one extension per customised frame, and the workspace
// extension that switches off the norm-price-region entry.

#include "host/framework/ui.h"

class AXMHeiLongJiangYSJobUIPlugin : public NRTUIPlugin {
public:
    explicit AXMHeiLongJiangYSJobUIPlugin(IKMVUIService *uiService);
    ~AXMHeiLongJiangYSJobUIPlugin() override;

    void registerExtensions() override;

private:
    INRTJobService *m_jobService; // not owned; null when the view is over no job service
};

class AXMHeiLongJiangYSJobWorkSpaceFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;

    // Switches off "SwitchNormPriceRegion" where the toolbar has it; nothing else.
    void customizeToolBar(IKMVToolBar *toolBar) override;
};
