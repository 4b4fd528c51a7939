#pragma once

// What the hlj-view tests share: the region plug-in loaded once by file name, views over the
// samples, and screenshots kept under the build folder.

#include "host/app/grid_frame.h"

#include <QString>

#include <memory>

class QWidget;

namespace viewtest {

// The loaded plug-in, for the whole test program (released after the last test); null (with the
// reason in *error) when it does not load.
host::RegionViews *region(QString *error = nullptr);
QString samplePath(const QString &file);
QString dataDir();
// The view of that audit and view kind over the project, its plug-in created.
std::unique_ptr<host::HostView> openView(const TDXModel &model, const QString &audit,
                                         const QString &view);
// The widget's picture as <build>/screenshots/<name>.png; the path, empty when not written.
QString keepScreenshot(QWidget &widget, const QString &name);

} // namespace viewtest
