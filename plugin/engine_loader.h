#pragma once

#include "host/sibling/sibling_loader.h"

// The region's engine loader: the sibling plug-in's loader followed by the engine's own
// initialisation.
class AXMHeiLongJiangPluginTDXEngineLoader : public NRTHeiLongJiangPluginTDXEngineLoader {
public:
    AXMHeiLongJiangPluginTDXEngineLoader() = default;
    ~AXMHeiLongJiangPluginTDXEngineLoader() override = default;
    void initEngine(const QString &text) override;
};
