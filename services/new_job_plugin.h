#pragma once

// The region plug-in of the new-unit-project service: a check before a comparison audit of two
// projects is created.

#include "host/framework/services.h"

class AXMHeiLongJiangBuildNewCompareAXMPlugin : public IAXMBuildNewCompareAXMPlugin {
public:
    ~AXMHeiLongJiangBuildNewCompareAXMPlugin() override = default;
    // Allows the pair only with the same unit-price form and the same norm generation; always
    // writes the flag.
    void checkBuildNewCompare(TDXModel first, TDXModel second, bool &allowed) override;
};

class AXMHeiLongJiangNewJobServicePlugin : public NRTRegionServicePlugin {
public:
    AXMHeiLongJiangNewJobServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangNewJobServicePlugin() override;
    AXMHeiLongJiangNewJobServicePlugin(const AXMHeiLongJiangNewJobServicePlugin &) = delete;
    AXMHeiLongJiangNewJobServicePlugin &
    operator=(const AXMHeiLongJiangNewJobServicePlugin &) = delete;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override;
    void unRegister() override;

private:
    IAXMNewJobService *m_newJobService;
    AXMHeiLongJiangBuildNewCompareAXMPlugin *m_checkPlugin = nullptr;
};
