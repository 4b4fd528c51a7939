#pragma once

// The service plug-in facade: the region service plug-in of a host business service, chosen by
// the service's interfaces in a fixed order.

#include "host/framework/services.h"

#include <QString>

class AXMHeiLongJiangServicePluginFacade : public IAXMServicePluginFacade {
public:
    explicit AXMHeiLongJiangServicePluginFacade(const QString &hostText) : m_hostText(hostText) {}
    ~AXMHeiLongJiangServicePluginFacade() override = default;

    // A new plug-in for the first matching kind of service, or null.
    IKMVRegionServicePlugin *createServicePlugin(IKMVService *service,
                                                 IKMVServicePlugin *plugin) override;

private:
    QString m_hostText; // kept as the host handed it; nothing reads it
};
