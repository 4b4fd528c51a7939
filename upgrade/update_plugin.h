#pragma once

// The region's update service plug-in: registers the after-upgrade steps of construction-project
// and unit-project files with the host's update service.

#include "host/framework/services.h"

class AXM4HeiLongJiangAfterUpdatePlugin;
class AXM4HeiLongJiangAfterBidUpdatePlugin;

class AXMHeiLongJiangUpdatePlugin : public NRTUpdateServicePlugin {
public:
    AXMHeiLongJiangUpdatePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangUpdatePlugin() override;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override;
    void unRegister() override;

    // The registered steps, null outside doRegister .. unRegister.
    AXM4HeiLongJiangAfterBidUpdatePlugin *afterBidUpdateStep() const { return m_afterBidUpdate; }
    AXM4HeiLongJiangAfterUpdatePlugin *afterUpdateStep() const { return m_afterUpdate; }

private:
    AXM4HeiLongJiangAfterBidUpdatePlugin *m_afterBidUpdate = nullptr;
    AXM4HeiLongJiangAfterUpdatePlugin *m_afterUpdate = nullptr;
};
