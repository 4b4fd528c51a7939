/*
 * Gives the host a region plug-in per service and, through it, a facade that makes companions for
 * the host's own plug-ins. Registration is passed straight to the framework base class. The facade
 * is built on first request and reused.
 */
#include "plugin/service_plugins.h"

#include "plugin/biz_service_facades.h"

AXMHeiLongJiangServicePlugin::AXMHeiLongJiangServicePlugin(IKMVServicePlugin *servicePlugin,
                                                           IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service)
{
}

void AXMHeiLongJiangServicePlugin::doRegister()
{
    NRTRegionServicePlugin::doRegister();
}

void AXMHeiLongJiangServicePlugin::unRegister()
{
    NRTRegionServicePlugin::unRegister();
}

AXMHeiLongJiangJobServicePlugin::AXMHeiLongJiangJobServicePlugin(IKMVServicePlugin *servicePlugin,
                                                                 IKMVService *service)
    : AXMHeiLongJiangServicePlugin(servicePlugin, service)
{
}

// Defined here because the unique_ptr needs the complete facade type to delete it, and the header
// only forward-declares that type.
AXMHeiLongJiangJobServicePlugin::~AXMHeiLongJiangJobServicePlugin() = default;

IKMVBizServicePluginFacade *AXMHeiLongJiangJobServicePlugin::getBizServicePluginFacade()
{
    // The job service is fetched once, on the first call, and the facade keeps that pointer.
    if (!m_facade)
        m_facade = std::make_unique<AXMHeiLongJiangJobServiceFacade>(getJobService());
    return m_facade.get();
}

AXMHeiLongJiangBidServicePlugin::AXMHeiLongJiangBidServicePlugin(IKMVServicePlugin *servicePlugin,
                                                                 IKMVService *service)
    : AXMHeiLongJiangServicePlugin(servicePlugin, service)
{
}

AXMHeiLongJiangBidServicePlugin::~AXMHeiLongJiangBidServicePlugin() = default;

IKMVBizServicePluginFacade *AXMHeiLongJiangBidServicePlugin::getBizServicePluginFacade()
{
    if (!m_facade)
        m_facade = std::make_unique<AXMHeiLongJiangBidServiceFacade>(getBidService());
    return m_facade.get();
}
