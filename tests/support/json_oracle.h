#pragma once

// The grid's and the report's JSON built as one QJsonObject tree, the way the tools wrote them
// before they streamed: the reference the streamed bytes are held to.

#include "host/app/grid_render.h"
#include "host/app/report_forms.h"

#include <QJsonObject>

namespace testsupport {

QJsonObject treeGridJson(const host::FrameRun &run, const host::GridRenderContext &context);
QJsonObject treeReportJson(const host::ReportRequest &request,
                           const QList<std::shared_ptr<host::ReportFrame>> &frames);

// The streamed grid object (addGridJson) as bytes, and parsed back for tests that read it.
QByteArray streamedGridJson(const host::FrameRun &run, const host::GridRenderContext &context);
QJsonObject gridJsonOf(const host::FrameRun &run, const host::GridRenderContext &context);

} // namespace testsupport
