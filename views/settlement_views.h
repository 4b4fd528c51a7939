#pragma once

// The settlement views: the construction-project summary, and the unit project inside and
// outside the contract.

#include "host/framework/ui.h"

class AXMHeiLongJiangJSBidSumUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangJSBidSumUIPlugin() override;
    void registerExtensions() override;
};

class AXMHeiLongJiangJSHTNJobUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangJSHTNJobUIPlugin() override;
    void registerExtensions() override;
};

class AXMHeiLongJiangJSHTWJobUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangJSHTWJobUIPlugin() override;
    void registerExtensions() override;
};
