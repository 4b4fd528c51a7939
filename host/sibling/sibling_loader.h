#pragma once

// The engine loader of the sibling regional budget plug-in ("ZKE.Custom.HeiLongJiang64").

#include "host/framework/engine_loader.h"

#if defined(SIBLING_LIBRARY)
#define SIBLING_EXPORT Q_DECL_EXPORT
#else
#define SIBLING_EXPORT Q_DECL_IMPORT
#endif

class SIBLING_EXPORT NRTHeiLongJiangPluginTDXEngineLoader : public NRTServiceTDXEngineLoader {
public:
    NRTHeiLongJiangPluginTDXEngineLoader();
    ~NRTHeiLongJiangPluginTDXEngineLoader() override;
    // The stand-in records the call in host::callLog() as "sibling.initEngine:<text>".
    virtual void initEngine(const QString &text) override;
};
