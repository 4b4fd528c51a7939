/*
 * Hands the host newly allocated facades and initialises the engine on request.
 */
#include "plugin/exports.h"

#include "plugin/engine_loader.h"
#include "plugin/service_facade.h"
#include "plugin/ui_facade.h"

#include "host/engine/tdx.h"

IAXMServicePluginFacade *getAXMServicePluginFacade(const QString &hostText)
{
    return new AXMHeiLongJiangServicePluginFacade(hostText);
}

IAXMUIPluginFacade *getAXMUIPluginFacade(void *)
{
    return new AXMHeiLongJiangPluginFacade;
}

void initEngine(const QString &text)
{
    AXMHeiLongJiangPluginTDXEngineLoader loader;
    // The sibling's loader runs directly, not through the virtual table.
    loader.NRTHeiLongJiangPluginTDXEngineLoader::initEngine(text);
    // The derived override also calls tdx::initEngine, so a virtual call above would initialise
    // the engine twice.
    tdx::initEngine(text);
}
