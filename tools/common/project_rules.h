#pragma once

// What the region's rules say of a project, as the report's rules section and every workbook's
// rules sheet list them.

#include "host/app/grid_frame.h"

#include <QList>
#include <QPair>
#include <QString>

namespace hlj {

// Label and answer per rule: the project's forms, and the view's own rules from its business
// service (the rainy and night-work rules of a unit-project view, the cost analysis of the
// others) under config.
QList<QPair<QString, QString>> rulesReport(const TDXModel &model, IKMVService *bizService,
                                           const host::ProjectConfig &config);

} // namespace hlj
