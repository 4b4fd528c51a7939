#include "upgrade/update_plugin.h"

#include "upgrade/after_bid_update.h"
#include "upgrade/after_update.h"

#include "region/hook_registration.h"

AXMHeiLongJiangUpdatePlugin::AXMHeiLongJiangUpdatePlugin(IKMVServicePlugin *servicePlugin,
                                                         IKMVService *service)
    : NRTUpdateServicePlugin(servicePlugin, service)
{
}

// The steps belong to unRegister, which the host calls before it destroys the plug-in.
AXMHeiLongJiangUpdatePlugin::~AXMHeiLongJiangUpdatePlugin() = default;

void AXMHeiLongJiangUpdatePlugin::doRegister()
{
    // A second doRegister keeps the steps it already has instead of orphaning them.
    if (INRTUpdateService *service = getUpdateService()) {
        if (!m_afterBidUpdate)
            m_afterBidUpdate = new AXM4HeiLongJiangAfterBidUpdatePlugin(getUpdateContext());
        registerHook(service->afterBidUpdatePlugins(), m_afterBidUpdate);
    }
    if (INRTUpdateService *service = getUpdateService()) {
        if (!m_afterUpdate)
            m_afterUpdate = new AXM4HeiLongJiangAfterUpdatePlugin(getUpdateContext());
        registerHook(service->afterUpdatePlugins(), m_afterUpdate);
    }
}

void AXMHeiLongJiangUpdatePlugin::unRegister()
{
    INRTUpdateService *service = getUpdateService();
    unregisterHook(service ? &service->afterBidUpdatePlugins() : nullptr, m_afterBidUpdate);
    unregisterHook(service ? &service->afterUpdatePlugins() : nullptr, m_afterUpdate);
}
