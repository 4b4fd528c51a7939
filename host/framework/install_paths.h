#pragma once

#include "host/hostglobal.h"

#include <QString>

class HOST_EXPORT NRTInstallPathUtils {
public:
    // The installation directory, ending in a separator: the application's directory, or the
    // directory set by the host (setInstallPath) when it runs from elsewhere.
    static QString getInstallPath();
    static void setInstallPath(const QString &path);
    // The region folder of the audit product: <install>/AXMRegion/<key>/<sub key>/.
    static QString getAXMRegionPath(const QString &regionKey, const QString &regionSubKey);
};
