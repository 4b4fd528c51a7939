#pragma once

// The report of a project in the forms besides its page: one JSON document for scripts and a
// plain text for a terminal. The same frames as writeReportPage (report.h), every row of each grid.

#include "host/app/report.h"

#include "host/app/json_stream.h"

namespace host {

// project, audit, auditSource, views, rules and per frame its view, function, url, extension,
// what the region changed and, for a grid, the keys of addGridJson (grid_render.h); a workspace
// has toolBar, an option page options.
// The frames are written as the object is; request and frames must outlive members.
void addReportJson(JsonMembers *members, const ReportRequest &request,
                   const QList<std::shared_ptr<ReportFrame>> &frames);

// The same as text tables; maxWidth: the terminal's columns, 0 for no limit.
QString reportText(const ReportRequest &request, const QList<std::shared_ptr<ReportFrame>> &frames,
                   int maxWidth);
// The same in UTF-8, frame by frame as it is made.
void writeReportText(ChunkWriter &out, const ReportRequest &request,
                     const QList<std::shared_ptr<ReportFrame>> &frames, int maxWidth);

} // namespace host
