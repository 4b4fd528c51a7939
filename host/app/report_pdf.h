#pragma once

// The report on paper, drawn page by page (page_surface.h: into a PDF, or on a printer):
// landscape A4, each frame from a new page, a grid wider than the page in column blocks that
// repeat the key columns, the header rows repeated on every page, texts wrapped within their
// cells and numbers never, the region's marks with their colour and border cue and a legend,
// the cells' explanations as a footnote list under each grid, and the project's name and
// "page / pages" in the margin. Each grid frame lists what the region changed, then the host's
// own grid (where the frame has its run), then the region's with the cells that differ from the
// host's marked. The document's own words follow the tools' language (tool_language.h).
//
// Drawing needs a QGuiApplication (the fonts); hlj-host makes one, on the offscreen platform,
// for this format only.

#include "host/app/grid_export.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace host {

// The family CJK texts are drawn in (fonts-noto-cjk); Qt falls back for what it lacks.
extern const char kPdfFontFamily[];

// What comes before the first frame: the report's title, rules, legend and list of frames, or
// nothing (one grid on its own).
enum class ReportCover { Contents, None };

// Whether PDF can be drawn here (the fonts need a QGuiApplication); false and why when not.
bool canDrawPdf(QString *error);
// The workbook's frames as a PDF document, handed to out as it is made (a page at a time), when
// canDrawPdf; false when out refused a part of it.
bool writeReportPdf(const std::function<bool(const char *data, qint64 size)> &out,
                    const XlsxWorkbook &report, ReportCover cover = ReportCover::Contents);
// The workbook's frames as a PDF document; false and a reason when it cannot be made.
bool renderReportPdf(const XlsxWorkbook &report, QByteArray *pdf, QString *error,
                     ReportCover cover = ReportCover::Contents);
// The same pages drawn on a device of any resolution (a printer, a print preview), which is
// set to A4 landscape over the whole sheet; false and a reason when it cannot be drawn on.
bool paintReportPages(const XlsxWorkbook &report, QPagedPaintDevice *device, ReportCover cover,
                      QString *error);

class PageSurface;
// The pages drawn on any surface; with pages > 0 each page's margin is drawn as it starts,
// numbered of that count (a surface that cannot go back to a page).
void drawReportPages(PageSurface &surface, const XlsxWorkbook &report, ReportCover cover,
                     int pages);

} // namespace host
