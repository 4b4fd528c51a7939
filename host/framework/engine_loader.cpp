/*
 * Gives the loader base classes their default construction and destruction, and an initEngine that
 * does nothing until a derived loader overrides it.
 */
#include "host/framework/engine_loader.h"

NRTBaseServiceTDXEngineLoader::NRTBaseServiceTDXEngineLoader() = default;
NRTBaseServiceTDXEngineLoader::~NRTBaseServiceTDXEngineLoader() = default;
void NRTBaseServiceTDXEngineLoader::initEngine(const QString &) {}

NRTServiceTDXEngineLoader::NRTServiceTDXEngineLoader() = default;
NRTServiceTDXEngineLoader::~NRTServiceTDXEngineLoader() = default;
