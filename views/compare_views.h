#pragma once

// The comparison-audit unit-project views: budget, and settlement inside and outside the
// contract. Every frame not registered here keeps the host's behaviour.

#include "host/framework/ui.h"

class AXMCompareHeiLongJiangYSJobUIPlugin : public NRTUIPlugin {
public:
    explicit AXMCompareHeiLongJiangYSJobUIPlugin(IKMVUIService *uiService);
    ~AXMCompareHeiLongJiangYSJobUIPlugin() override;
    void registerExtensions() override;

private:
    INRTJobService *m_jobService; // not owned; null when the view is over no job service
};

class AXMCompareHeiLongJiangJSHTNJobUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMCompareHeiLongJiangJSHTNJobUIPlugin() override;
    void registerExtensions() override;
};

class AXMCompareHeiLongJiangJSHTWJobUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMCompareHeiLongJiangJSHTWJobUIPlugin() override;
    void registerExtensions() override;
};
