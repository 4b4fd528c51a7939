#pragma once

// The report on paper, drawn page by page with Qt's own PDF writer: landscape A4, each frame
// from a new page, a grid wider than the page in column blocks that repeat the key columns,
// the header rows repeated on every page, texts wrapped within their cells and numbers never,
// the region's marks with their colour and border cue and a legend, the cells' explanations as
// a footnote list under each grid, and the project's name and the page number in the margin.
//
// Drawing needs a QGuiApplication (the fonts); hlj-host makes one, on the offscreen platform,
// for this format only.

#include "host/app/grid_export.h"

#include <QByteArray>
#include <QString>

namespace host {

// The family CJK texts are drawn in (fonts-noto-cjk); Qt falls back for what it lacks.
extern const char kPdfFontFamily[];

// The workbook's frames as a PDF document; false and a reason when it cannot be made.
bool renderReportPdf(const XlsxWorkbook &report, QByteArray *pdf, QString *error);

} // namespace host
