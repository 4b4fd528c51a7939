/*
 * Finds or creates the record on which a resource's adjustment is booked, and hooks that lookup
 * into the host's resource plug-in. The companion casts the host plug-in once, at construction;
 * registering creates the hook object on first need and puts it in the host's list, and
 * unregistering passes the same list and object to the removal helper.
 */
#include "services/resource_plugin.h"

#include "region/hook_registration.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"
#include "host/framework/names.h"

TDXRecord AXMHeiLongJiangQueryAdjustResourcePlugin::queryAdjustResource(TDXRecord resource,
                                                                        TDXTable table)
{
    if (resource.isNull() || table.isNull())
        return TDXRecord();
    const QString code = resource.asString(pfnCode);
    const TDXRecord existing = table.locate(pfnCode, code);
    if (!existing.isNull())
        return existing;
    TDXRecord created = table.newRecord();
    created.setAsInteger(pfnCostTypeID, resource.asInteger(pfnCostTypeID));
    created.setAsString(pfnCode, code);
    created.setAsString(pfnUnit, QStringLiteral("元"));
    created.setAsString(pfnDescription, resource.asString(pfnDescription));
    created.setAsFloat(pfn_BudgetRate, 1);
    created.setAsFloat(pfn_MarketRate, 1);
    AXMUtils::setRecordGUID(created);
    // Appended only once its fields and GUID are set; a later call with the same code then finds
    // this record instead of adding a second.
    table.append(created);
    return created;
}

AXMHeiLongJiangResourceServicePlugin::AXMHeiLongJiangResourceServicePlugin(
    IKMVServicePlugin *servicePlugin, IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service),
      m_resourcePlugin(dynamic_cast<INRTResourceServicePlugin *>(servicePlugin))
{
}

void AXMHeiLongJiangResourceServicePlugin::doRegister()
{
    if (!m_resourcePlugin)
        return;
    if (!m_adjustResourcePlugin)
        m_adjustResourcePlugin = new AXMHeiLongJiangQueryAdjustResourcePlugin;
    registerHook(m_resourcePlugin->queryAdjustResourcePlugins(), m_adjustResourcePlugin);
}

void AXMHeiLongJiangResourceServicePlugin::unRegister()
{
    // The list goes by pointer so that null can stand for a host plug-in that failed the cast.
    unregisterHook(m_resourcePlugin ? &m_resourcePlugin->queryAdjustResourcePlugins() : nullptr,
                   m_adjustResourcePlugin);
}
