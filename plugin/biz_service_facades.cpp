/*
 * Wraps a host service plug-in in a new region companion, picked by probing its interfaces, and
 * passes on the service pointer held by the facade.
 */
#include "plugin/biz_service_facades.h"

#include "services/bid_project_plugin.h"
#include "services/job_project_plugin.h"
#include "services/resource_plugin.h"

IKMVRegionServicePlugin *
AXMHeiLongJiangJobServiceFacade::createBizServicePlugin(IKMVServicePlugin *plugin)
{
    // The order counts: a plug-in with both interfaces gets the resource companion.
    if (dynamic_cast<INRTResourceServicePlugin *>(plugin))
        return new AXMHeiLongJiangResourceServicePlugin(plugin, m_jobService);
    if (dynamic_cast<IAXMJobProjectServicePlugin *>(plugin))
        return new AXMHeiLongJiangJobProjectServicePlugin(plugin, m_jobService);
    return nullptr;
}

IKMVRegionServicePlugin *
AXMHeiLongJiangBidServiceFacade::createBizServicePlugin(IKMVServicePlugin *plugin)
{
    if (dynamic_cast<IAXMBidProjectServicePlugin *>(plugin))
        return new AXMHeiLongJiangBidProjectServicePlugin(plugin, m_bidService);
    return nullptr;
}
