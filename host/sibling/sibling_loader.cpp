#include "host/sibling/sibling_loader.h"

#include "host/engine/tdx_utils.h"

NRTHeiLongJiangPluginTDXEngineLoader::NRTHeiLongJiangPluginTDXEngineLoader() = default;
NRTHeiLongJiangPluginTDXEngineLoader::~NRTHeiLongJiangPluginTDXEngineLoader() = default;

void NRTHeiLongJiangPluginTDXEngineLoader::initEngine(const QString &text)
{
    host::logCall(QStringLiteral("sibling.initEngine:") + text);
}
