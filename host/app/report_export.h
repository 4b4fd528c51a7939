#pragma once

// The report of a project for spreadsheets and paper: its workbook (one sheet per frame) and its
// PDF (report_pdf.h).

#include "host/app/grid_export.h"
#include "host/app/report.h"

namespace host {

// The frames of the report as the sheets of a workbook; the frames must outlive it.
XlsxWorkbook reportWorkbook(const ReportRequest &request,
                            const QList<std::shared_ptr<ReportFrame>> &frames);

} // namespace host
