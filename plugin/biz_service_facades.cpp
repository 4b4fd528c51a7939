#include "plugin/biz_service_facades.h"

#include "services/bid_project_plugin.h"
#include "services/job_project_plugin.h"
#include "services/resource_plugin.h"

namespace {

// The service goes to the plug-in as its IKMVService base; a null service stays null.
template <class Service> IKMVService *asService(Service *service)
{
    return service ? static_cast<IKMVService *>(service) : nullptr;
}

} // namespace

IKMVRegionServicePlugin *
AXMHeiLongJiangJobServiceFacade::createBizServicePlugin(IKMVServicePlugin *plugin)
{
    if (dynamic_cast<INRTResourceServicePlugin *>(plugin))
        return new AXMHeiLongJiangResourceServicePlugin(plugin, asService(m_jobService));
    if (dynamic_cast<IAXMJobProjectServicePlugin *>(plugin))
        return new AXMHeiLongJiangJobProjectServicePlugin(plugin, asService(m_jobService));
    return nullptr;
}

IKMVRegionServicePlugin *
AXMHeiLongJiangBidServiceFacade::createBizServicePlugin(IKMVServicePlugin *plugin)
{
    if (dynamic_cast<IAXMBidProjectServicePlugin *>(plugin))
        return new AXMHeiLongJiangBidProjectServicePlugin(plugin, asService(m_bidService));
    return nullptr;
}
