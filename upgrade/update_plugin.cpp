#include "upgrade/update_plugin.h"

#include "upgrade/after_bid_update.h"
#include "upgrade/after_update.h"

namespace {

// Appends the step unless the host's list already holds it.
template <class Interface> void registerStep(QList<Interface *> &list, Interface *step)
{
    if (step && !list.contains(step))
        list.append(step);
}

template <class Interface, class Step>
void unregisterStep(INRTUpdateService *service, QList<Interface *> &(INRTUpdateService::*list)(),
                    Step *&step)
{
    if (!step)
        return;
    if (service)
        (service->*list)().removeOne(step);
    delete step;
    step = nullptr;
}

} // namespace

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
        registerStep<INRTAfterBidUpdatePlugin>(service->afterBidUpdatePlugins(), m_afterBidUpdate);
    }
    if (INRTUpdateService *service = getUpdateService()) {
        if (!m_afterUpdate)
            m_afterUpdate = new AXM4HeiLongJiangAfterUpdatePlugin(getUpdateContext());
        registerStep<INRTAfterUpdatePlugin>(service->afterUpdatePlugins(), m_afterUpdate);
    }
}

void AXMHeiLongJiangUpdatePlugin::unRegister()
{
    unregisterStep<INRTAfterBidUpdatePlugin>(
        getUpdateService(), &INRTUpdateService::afterBidUpdatePlugins, m_afterBidUpdate);
    unregisterStep<INRTAfterUpdatePlugin>(getUpdateService(),
                                          &INRTUpdateService::afterUpdatePlugins, m_afterUpdate);
}
