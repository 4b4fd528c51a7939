/*
 * Runs the inherited sibling initialisation before the engine's own, with one text.
 */
#include "plugin/engine_loader.h"

#include "host/engine/tdx.h"

void AXMHeiLongJiangPluginTDXEngineLoader::initEngine(const QString &text)
{
    NRTHeiLongJiangPluginTDXEngineLoader::initEngine(text);
    tdx::initEngine(text);
}
