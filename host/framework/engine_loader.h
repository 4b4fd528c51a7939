#pragma once

#include "host/hostglobal.h"

#include <QString>

// The host's engine loader bases, from which a regional plug-in's loader derives.
class HOST_EXPORT NRTBaseServiceTDXEngineLoader {
public:
    NRTBaseServiceTDXEngineLoader();
    virtual ~NRTBaseServiceTDXEngineLoader();
    virtual void initEngine(const QString &text);
};

class HOST_EXPORT NRTServiceTDXEngineLoader : public NRTBaseServiceTDXEngineLoader {
public:
    NRTServiceTDXEngineLoader();
    ~NRTServiceTDXEngineLoader() override;
};
