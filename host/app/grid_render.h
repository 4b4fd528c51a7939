#pragma once

// A grid frame's run drawn for people and programs: a bordered text table, CSV, TSV, a JSON
// object and a standalone HTML page (or one HTML section, for pages that show several grids).
// Pure functions of the run and the context; the formats are described in
// docs/commands-views.md.

#include "host/app/grid_frame.h"
#include "host/app/json_stream.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace host {

struct GridRenderContext {
    QString project;  // the project file (or a title) the rows come from
    QString audit;    // "budget", ...
    QString view;     // "job", ...
    QString date;     // shown in the HTML title; empty: left out
    int limit = 50;   // rows the text and HTML outputs show; 0 for all
    int maxWidth = 0; // terminal columns the text table may take; 0: no limit
    // HTML section: false when the page around it names the frame, its master record and the
    // marks (the report), so the section holds the grid and its faults alone.
    bool titled = true;
    // HTML section of one column block (grid_text.h): the key columns, then the visible
    // columns [blockFrom, blockTo); blockTo -1 for every column.
    int keyColumns = 0;
    int blockFrom = 0;
    int blockTo = -1;
    // HTML section: the host's own grid over the same rows; cells whose text differs from the
    // host's cell of the same row and column are marked (Mark::Differs). Null: no comparison.
    const GridBody *compareTo = nullptr;
};

// The header's cells over the visible columns of the body: title rows above the caption row,
// horizontal groups as spans, vertically merged title cells down to the caption row.
struct GridHeaderCell {
    QString text;
    int row = 0;
    int col = 0; // among the visible columns
    int rowSpan = 1;
    int colSpan = 1;
    int column = -1;    // index into body.columns for a column's own caption cell, else -1
    bool group = false; // a horizontal title group over the columns col .. col + colSpan - 1
};

} // namespace host

// Its vector grows by moving the cells' bytes rather than copying each cell.
Q_DECLARE_TYPEINFO(host::GridHeaderCell, Q_MOVABLE_TYPE);

namespace host {

struct GridHeader {
    QVector<int> columns; // visible, as indexes into body.columns
    int rows = 1;         // title rows + the caption row
    QVector<GridHeaderCell> cells;
};
GridHeader gridHeader(const KMVGridSetting &setting, const GridBody &body);

// Bordered table: header with merged title cells, body aligned under it (a row's level indents
// its first cell), the region's marks (grid_marks.h) and their legend; with more rows than the
// limit, a last line "N of M rows shown". Too wide for maxWidth, it is cut into column blocks that
// repeat the key columns (grid_text.h); numbers stay whole, long texts end in "…".
QString renderGridText(const FrameRun &run, const GridRenderContext &context);
// One line of column identities, then per row: table, id, level, and per visible column its
// shown text (without thousands separators) and its raw value ("<identity>.value"). The CSV for
// spreadsheets is renderGridCsv (grid_export.h).
QString renderGridTsv(const FrameRun &run);
// The same in UTF-8, line by line as it is made.
void writeGridTsv(ChunkWriter &out, const FrameRun &run);
// The grid's members of a JSON object: frame, project, columns, titleRows, rows (per row its
// table, id, level and per column identity its cell's text, value, source, why and font),
// journal and errors. The rows are written as the object is; run must outlive members.
void addGridJson(JsonMembers *members, const FrameRun &run, const GridRenderContext &context);
// One <section class="grid-frame"> with the grid's table, its legend and its faults, for any page
// that includes gridHtmlStyle(). A merged title cell is a th of class "group" whose
// data-columns names the columns beneath it; a column's caption cell carries data-column.
QString renderGridHtmlSection(const FrameRun &run, const GridRenderContext &context);

// A grid's cells drawn once for every HTML section of it that a page shows (the screen's and the
// print blocks'), with the context's limit and compareTo.
class GridHtmlCells {
public:
    GridHtmlCells(const FrameRun &run, const GridRenderContext &context);
    GridHtmlCells(const GridHtmlCells &) = delete;
    GridHtmlCells &operator=(const GridHtmlCells &) = delete;
    ~GridHtmlCells();
    // The most characters a number shows in a visible column (its place in visibleColumns()).
    int widestNumber(int visibleColumn) const;

    struct Draft;
    Draft &draft() const { return *m_draft; }

private:
    std::unique_ptr<Draft> m_draft;
};

// The section written in UTF-8 row by row; cells: the grid's cells drawn before, else each row
// is drawn as it goes out.
void writeGridHtmlSection(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context,
                          const GridHtmlCells *cells = nullptr);
QString gridHtmlStyle();
// The key to the marks of the sections.
QString gridHtmlLegend();
// The header alone of a setting as the host lays it out (no rows, no marks), as a table of class
// "grid header-only" drawn like the sections' headers.
QString renderGridHtmlHeader(const KMVGridSetting &setting);
// The frame's title for a heading: its caption and, in a span of class "gloss", the English
// gloss; the URL for a frame the host does not know.
QString frameHeadingHtml(const QString &frameURL);
// The line for integrators under a frame's heading (class "integrator"): the URL function, the
// extension class, the URL and the row table where given.
QString frameIntegratorHtml(const QString &frameURL, const QString &extensionClass,
                            const QString &rowTable = QString());
// A complete standalone page (inline CSS, no scripts, no external resources).
QString renderGridHtmlPage(const FrameRun &run, const GridRenderContext &context);
// The same page written in UTF-8 row by row.
void writeGridHtmlPage(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context);
// The page around any sections: title, style, body.
QString htmlPage(const QString &title, const QString &body);

} // namespace host
