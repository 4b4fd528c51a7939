#pragma once

// The region service plug-ins of unit-project and construction-project services. They add no
// business step of their own; they hand the host a business-service facade through which the
// host obtains the region companions of its own service plug-ins.

#include "host/framework/services.h"

#include <memory>

class AXMHeiLongJiangJobServiceFacade;
class AXMHeiLongJiangBidServiceFacade;

class AXMHeiLongJiangServicePlugin : public NRTRegionServicePlugin {
public:
    AXMHeiLongJiangServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);

    void doRegister() override;
    void unRegister() override;
};

class AXMHeiLongJiangJobServicePlugin : public AXMHeiLongJiangServicePlugin {
public:
    AXMHeiLongJiangJobServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangJobServicePlugin() override;
    AXMHeiLongJiangJobServicePlugin(const AXMHeiLongJiangJobServicePlugin &) = delete;
    AXMHeiLongJiangJobServicePlugin &operator=(const AXMHeiLongJiangJobServicePlugin &) = delete;

    // Created on the first call, the same object afterwards; deleted with the plug-in.
    IKMVBizServicePluginFacade *getBizServicePluginFacade() override;

private:
    std::unique_ptr<AXMHeiLongJiangJobServiceFacade> m_facade; // null until first asked for
};

class AXMHeiLongJiangBidServicePlugin : public AXMHeiLongJiangServicePlugin {
public:
    AXMHeiLongJiangBidServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangBidServicePlugin() override;
    AXMHeiLongJiangBidServicePlugin(const AXMHeiLongJiangBidServicePlugin &) = delete;
    AXMHeiLongJiangBidServicePlugin &operator=(const AXMHeiLongJiangBidServicePlugin &) = delete;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override;

private:
    std::unique_ptr<AXMHeiLongJiangBidServiceFacade> m_facade;
};
