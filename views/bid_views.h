#pragma once

// The budget-audit construction-project view, its summary view and the single-project summary
// view. The cost-analysis frames are customised only for bill styles 3, 4 and 2, read when the
// extensions are registered.

#include "host/framework/ui.h"

class AXMHeiLongJiangYSBidUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangYSBidUIPlugin() override;
    void registerExtensions() override;
};

class AXMHeiLongJiangYSBidSumUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangYSBidSumUIPlugin() override;
    void registerExtensions() override;
};

class AXMHeiLongJiangYSBuildingSumUIPlugin : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    ~AXMHeiLongJiangYSBuildingSumUIPlugin() override;
    void registerExtensions() override;
};
