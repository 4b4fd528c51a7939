#include "plugin/exports.h"

#include "plugin/engine_loader.h"

#include "host/engine/tdx.h"

IAXMServicePluginFacade *getAXMServicePluginFacade(const QString &)
{
    return nullptr;
}

IAXMUIPluginFacade *getAXMUIPluginFacade(void *)
{
    return nullptr;
}

void initEngine(const QString &text)
{
    AXMHeiLongJiangPluginTDXEngineLoader loader;
    // The sibling's loader runs directly, not through the virtual table.
    loader.NRTHeiLongJiangPluginTDXEngineLoader::initEngine(text);
    tdx::initEngine(text);
}
