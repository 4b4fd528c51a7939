#pragma once

// The region companion of a unit project's host resource plug-in: the resource on which a price
// adjustment of a resource is booked.

#include "host/framework/services.h"

class AXMHeiLongJiangQueryAdjustResourcePlugin : public INRTQueryAdjustResourcePlugin {
public:
    ~AXMHeiLongJiangQueryAdjustResourcePlugin() override = default;
    // The record of the table with the resource's code, created (unit "元", both rates 1)
    // when there is none; null for a null resource or table.
    TDXRecord queryAdjustResource(TDXRecord resource, TDXTable table) override;
};

class AXMHeiLongJiangResourceServicePlugin : public NRTRegionServicePlugin {
public:
    AXMHeiLongJiangResourceServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangResourceServicePlugin() override = default;
    AXMHeiLongJiangResourceServicePlugin(const AXMHeiLongJiangResourceServicePlugin &) = delete;
    AXMHeiLongJiangResourceServicePlugin &
    operator=(const AXMHeiLongJiangResourceServicePlugin &) = delete;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override;
    void unRegister() override;

private:
    AXMHeiLongJiangQueryAdjustResourcePlugin *m_adjustResourcePlugin = nullptr;
    INRTResourceServicePlugin *m_resourcePlugin;
};
