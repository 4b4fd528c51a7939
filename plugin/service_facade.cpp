/*
 * Chooses the region plug-in for a host service by probing its interfaces one after another and
 * returning at the first match. Several interfaces lead to the same plug-in class. A null service
 * fails each cast and so yields null.
 */
#include "plugin/service_facade.h"

#include "plugin/service_plugins.h"
#include "services/new_job_plugin.h"
#include "upgrade/update_plugin.h"

IKMVRegionServicePlugin *
AXMHeiLongJiangServicePluginFacade::createServicePlugin(IKMVService *service,
                                                        IKMVServicePlugin *plugin)
{
    // A service that implements several of these interfaces is settled by the earliest test, so
    // moving a row can change its plug-in.
    if (dynamic_cast<IAXMYSJobService *>(service))
        return new AXMHeiLongJiangJobServicePlugin(plugin, service);
    if (dynamic_cast<IAXMYSBidService *>(service))
        return new AXMHeiLongJiangBidServicePlugin(plugin, service);
    if (dynamic_cast<IAXMJSHTWJobService *>(service))
        return new AXMHeiLongJiangJobServicePlugin(plugin, service);
    if (dynamic_cast<IAXMJSHTNJobService *>(service))
        return new AXMHeiLongJiangJobServicePlugin(plugin, service);
    if (dynamic_cast<IAXMJSBidService *>(service))
        return new AXMHeiLongJiangBidServicePlugin(plugin, service);
    if (dynamic_cast<INRTUpdateService *>(service))
        return new AXMHeiLongJiangUpdatePlugin(plugin, service);
    if (dynamic_cast<IAXMNewJobService *>(service))
        return new AXMHeiLongJiangNewJobServicePlugin(plugin, service);
    return nullptr;
}
