#pragma once

// Grids on screens of any width and on paper. On screen a grid scrolls sideways in its wrapper
// with its header kept in view; in print (landscape A4) the header rows repeat on every page,
// each frame starts a page, texts wrap, and a grid wider than the page is printed as column
// blocks that repeat the key columns, so no cell is cut at the page edge. The PDF is drawn apart
// from the page, in report_pdf.h.

#include "host/app/grid_render.h"

#include <QByteArray>
#include <QString>

namespace host {

// What a printed page's grid may take, in CSS pixels: A4 landscape less the page margins.
constexpr int kPrintWidthPx = 1000;

// The viewport line of a page's head.
QString viewportMeta();
// The wrapper and print rules for tables of class "grid" (part of gridHtmlStyle()).
QString gridLayoutCss();
// The page margin of a printed report: the project's name and the page number.
QString printMarginCss(const QString &project);

// The grid's section for a page that may be printed: as renderGridHtmlSection, and when the
// grid is wider than the printed page, its column blocks for print after it (the whole grid is
// shown on screen, the blocks on paper).
QString renderPrintableGridHtml(const FrameRun &run, const GridRenderContext &context);
// The same written in UTF-8 as it is made.
void writePrintableGridHtml(ChunkWriter &out, const FrameRun &run,
                            const GridRenderContext &context);

} // namespace host
