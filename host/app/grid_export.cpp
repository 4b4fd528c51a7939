/*
 * Turns finished frame runs into CSV text and into an xlsx workbook. One line generator makes the
 * CSV and feeds either a string or a chunk writer. The workbook is built as a file in a temporary
 * folder, with a sheet per frame and then the rules and legend, and the closed file is copied into
 * the chunk writer. A grid sheet is planned before it is written, because the cells that differ
 * from the host's grid decide which sheet columns exist; after that its rows must go out strictly
 * from top to bottom. All sheets of a workbook share one cache of formats.
 */
#include "host/app/grid_export.h"

#include "host/app/frame_entries.h"
#include "host/app/cell_why.h"
#include "host/app/grid_compare.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"

#include "host/framework/frame_urls.h"
#include "host/grid/grid_events.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace host {

namespace {

// An error cell is not a number even when its value holds one, so both the sheet and the CSV treat
// it as text.
bool isNumberCell(const GridCell &cell)
{
    return !cell.error && isNumberValue(cell.value);
}

constexpr lxw_color_t kHeaderFill = 0xE8ECF2;
constexpr lxw_color_t kErrorColor = 0xB00020;

// What a cell of a sheet is: the region's marks come from the one set of marks (grid_marks.h),
// colour and border cue alike.
enum class Kind : quint8 { Plain, Header, Added, Changed, Region, Differs, RegionDiffers, Error };

// Plain, Header and Error cells carry no mark and give null, so callers must test the result
// unless the kind is known to have one. RegionDiffers answers with the differs mark; its region
// tint is added in Formats::get().
const MarkStyle *markOf(Kind kind)
{
    switch (kind) {
    case Kind::Added:
        return &markStyle(Mark::AddedColumn);
    case Kind::Changed:
        return &markStyle(Mark::ChangedColumn);
    case Kind::Region:
        return &markStyle(Mark::RegionValue);
    case Kind::Differs:
    case Kind::RegionDiffers:
        return &markStyle(Mark::Differs);
    default:
        return nullptr;
    }
}

// Must run after the thin grey border has been set, because it overrides that border. The dotted
// and double cues replace all four sides, while the two top cues change the top edge and leave the
// other three thin and grey.
void applyCue(lxw_format *f, const MarkStyle &m)
{
    // The library's colours are 0xRRGGBB, so whatever the mark holds above the low 24 bits is
    // dropped.
    const lxw_color_t accent = m.accent & 0xFFFFFF;
    switch (m.cue) {
    case MarkCue::DottedBorder:
        format_set_border(f, LXW_BORDER_DOTTED);
        format_set_border_color(f, accent);
        break;
    case MarkCue::DoubleBorder:
        format_set_border(f, LXW_BORDER_DOUBLE);
        format_set_border_color(f, accent);
        break;
    case MarkCue::ThickTopBorder:
        format_set_top(f, LXW_BORDER_THICK);
        format_set_top_color(f, accent);
        break;
    case MarkCue::DashedTopBorder:
        format_set_top(f, LXW_BORDER_MEDIUM_DASHED);
        format_set_top_color(f, accent);
        break;
    }
}

// Everything that decides a cell's format. A field that changes what Formats::get() sets must also
// go into key(), or two different looks would share whichever format was made first.
struct Style {
    Kind kind = Kind::Plain;
    int decimals = -2; // -2: no number format
    CellFont font;
    int align = haGeneral;
    int indent = 0;

    // Styles that differ only where get() ignores the difference share a key: the library looks
    // a format up by its properties on every cell unless it was the first made with them.
    quint64 key() const
    {
        const quint64 alignKey = align == haRight ? 1 : align == haCenter ? 2 : 0;
        // No number format gives 0, while -1 and 0 both give 1, because get() writes both without
        // decimals. Two decimals give 3.
        const quint64 decimalsKey =
            decimals < -1 ? 0 : quint64(std::min(std::max(decimals, 0), 250)) + 1;
        // The bit above the colour and the four style bits tells a font that is set to plain black
        // from no font at all; without it both would be 0.
        const quint64 fontKey = font.set ? (quint64(1) << 28) | (quint64(font.styles & 0xF) << 24) |
                                               (font.color & 0xFFFFFF)
                                         : 0;
        // The kind takes bits 0 to 2, the decimals 3 to 10, the alignment 11 and 12, the indent 13
        // to 16, and the font the bits from 17 up. Kind's eight values fill their three bits, so a
        // ninth would spill into the decimals. A plain cell with two decimals and nothing else set
        // has the key 3 << 3 = 24.
        return quint64(kind) | decimalsKey << 3 | alignKey << 11 |
               quint64(std::min(std::max(indent, 0), 15)) << 13 | fontKey << 17;
    }
};

// Zero or fewer decimals give "#,##0", and 2 gives "#,##0.00".
QByteArray numberFormat(int decimals)
{
    QByteArray format("#,##0");
    if (decimals > 0)
        format += '.' + QByteArray(decimals, '0');
    return format;
}

// Creates each distinct format once per workbook (the workbook owns them).
class Formats {
public:
    explicit Formats(lxw_workbook *book) : m_book(book) {}

    // Looks the style up by its key and builds the format on a miss. The order of the setters
    // matters, since a later one overrides an earlier one: base border, kind, mark, number format,
    // the cell's own font, then alignment and indent. A returned format is shared by other cells,
    // so callers must not change it.
    lxw_format *get(const Style &style)
    {
        const quint64 key = style.key();
        if (lxw_format *found = m_formats.value(key))
            return found;
        lxw_format *f = workbook_add_format(m_book);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, 0x888888);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.kind == Kind::Header || style.kind == Kind::Added ||
            style.kind == Kind::Changed) {
            // Captions are bold, centred and wrapped. The centring holds because the header styles
            // leave align at haGeneral, for which the alignment step further down does nothing.
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_text_wrap(f);
        }
        const MarkStyle *mark = markOf(style.kind);
        if (mark || style.kind == Kind::Header) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // A value the region supplied that also differs keeps the region's tint under the
            // differs border, so both marks read as they do on the page.
            const MarkStyle *fill =
                style.kind == Kind::RegionDiffers ? &markStyle(Mark::RegionValue) : mark;
            // Only Header gets here without a mark, so it alone takes the neutral header fill.
            format_set_bg_color(f, fill ? fill->fill & 0xFFFFFF : kHeaderFill);
        }
        if (mark)
            applyCue(f, *mark);
        if (style.kind == Kind::Error) {
            format_set_bold(f);
            format_set_font_color(f, kErrorColor);
        }
        // The default of -2 leaves the cell without a number format, while -1 still asks for one
        // and counts as no decimals.
        if (style.decimals >= -1)
            format_set_num_format(f, numberFormat(std::max(style.decimals, 0)).constData());
        // Applied after the error look, so a font set on the cell replaces the error colour; the
        // bold stays.
        if (style.font.set) {
            format_set_font_color(f, style.font.color & 0xFFFFFF);
            if (style.font.styles & 1)
                format_set_bold(f);
            if (style.font.styles & 2)
                format_set_italic(f);
            if (style.font.styles & 4)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (style.font.styles & 8)
                format_set_font_strikeout(f);
        }
        if (style.align == haLeft)
            format_set_align(f, LXW_ALIGN_LEFT);
        else if (style.align == haRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (style.align == haCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        // Capped at 15 like the indent in the key, so deeper levels share one format and look
        // alike.
        if (style.indent > 0)
            format_set_indent(f, uint8_t(std::min(style.indent, 15)));
        m_formats.insert(key, f);
        return f;
    }

private:
    // Not owned. Closing the workbook frees it together with its formats, so the cached pointers
    // are of no use after that.
    lxw_workbook *m_book;
    QHash<quint64, lxw_format *> m_formats;
};

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The decimals a number cell shows: the column's, else 2 for a fraction and none for an integer.
int shownDecimals(const GridColumn &column, const QVariant &value)
{
    // A negative column setting means that none was given, and the value's type decides: a double
    // 3.5 shows as 3.50, an integer 3 as 3.
    if (column.decimals >= 0)
        return column.decimals;
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::Float ? 2 : 0;
}

// The fallback when no fuller explanation exists. A plain field value gets an empty text, which
// callers take as no note.
QString sourceNote(const GridCell &cell)
{
    switch (cell.source) {
    case CellSource::Expression:
        return QCoreApplication::translate("host::CellWhy", "from the column's display expression");
    case CellSource::Region:
        return QCoreApplication::translate("host::CellWhy", "supplied by the region's handler");
    case CellSource::Field:
        break;
    }
    return QString();
}

QString cellExplanation(const FrameRun &run, int row, int column)
{
    const GridCell &cell = run.body.cell(row, column);
    if (cell.source == CellSource::Field)
        return QString();
    const QString note = escapeControls(explainCell(*run.setting, run.body, row, column));
    return note.isEmpty() ? sourceNote(cell) : note;
}

// The host's difference stays on its cell: it is the cell's own.
QString withHostText(QString note, const QString *hostText)
{
    // A null pointer means there is no difference to report and leaves the note as it is, while a
    // pointer to an empty string reports that the host shows "(empty)". The line break is added
    // only when there is a note to separate.
    if (hostText)
        note +=
            (note.isEmpty() ? QString() : QStringLiteral("\n")) +
            QCoreApplication::translate("host::CellWhy", "the host's own grid shows: %1")
                .arg(hostText->isEmpty() ? QCoreApplication::translate("host::CellWhy", "(empty)")
                                         : escapeControls(*hostText));
    return note;
}

// Which of the region's cells show another text than the host's own grid, known before the
// sheet is written: a column with any such cell gets a column of the host's values beside it,
// and constant-memory mode writes the rows once, in order.
struct Differences {
    int columns = 0;           // visible
    QVector<int> hostRows;     // per body row, -1 for none
    QVector<int> hostColumns;  // per visible column, -1 for none
    std::vector<bool> cells;   // row by row, visible column by column
    QVector<bool> anyInColumn; // per visible column

    // k counts visible columns, not body columns: with 3 visible columns, row 2 and k 1 read entry
    // 2 * 3 + 1 = 7. The cells stay empty when no column has a counterpart in the host's grid, so
    // a caller must first know that the column has a difference.
    bool at(int row, int k) const { return cells[size_t(row) * size_t(columns) + size_t(k)]; }
};

// Pairs rows and columns with the host's and compares cell by cell. The columns argument maps each
// visible position to its index in the body, and the results are kept by visible position.
Differences differences(const HostCells &host, const GridBody &body, const QVector<int> &columns)
{
    Differences d;
    d.columns = columns.size();
    d.anyInColumn.fill(false, d.columns);
    d.hostColumns.resize(d.columns);
    for (int k = 0; k < d.columns; ++k)
        d.hostColumns[k] = host.columnOf(body.columns[columns[k]]);
    // With no column in common there is nothing to compare. The row and cell tables stay empty,
    // and anyInColumn, already filled with false, keeps later code from reading them.
    if (std::none_of(d.hostColumns.begin(), d.hostColumns.end(), [](int c) { return c >= 0; }))
        return d;
    d.hostRows.resize(body.rows.size());
    d.cells.assign(size_t(body.rows.size()) * size_t(d.columns), false);
    // Filled by the comparison but not used here; the sheet later writes the host's cell itself.
    QString hostText;
    for (int r = 0; r < body.rows.size(); ++r) {
        // A row the host does not have is no difference: its flags stay false and its entry stays
        // -1.
        const int hostRow = d.hostRows[r] = host.rowOf(body.rows[r]);
        if (hostRow < 0)
            continue;
        for (int k = 0; k < d.columns; ++k) {
            const int c = columns[k];
            if (host.differsAt(hostRow, d.hostColumns[k], body.columns[c], body.cell(r, c),
                               &hostText)) {
                d.cells[size_t(r) * size_t(d.columns) + size_t(k)] = true;
                d.anyInColumn[k] = true;
            }
        }
    }
    return d;
}

// Where the grid's visible columns go on the sheet: in order, each column with any cell that
// differs from the host's grid followed by the column of the host's values.
struct SheetColumns {
    QVector<int> of;     // per visible column, and one past the last: its sheet column
    QVector<int> hostOf; // per visible column: the host's values beside it, or -1
};

// With three columns of which the middle one differs, of becomes 0, 1, 3, 4 and hostOf becomes -1,
// 2, -1. The extra last entry of of is the total width on the sheet, here 4.
SheetColumns sheetColumns(const QVector<bool> &withHost, int count)
{
    SheetColumns s;
    s.of.resize(count + 1);
    s.hostOf.fill(-1, count);
    int next = 0;
    for (int k = 0; k < count; ++k) {
        s.of[k] = next++;
        if (k < withHost.size() && withHost[k])
            s.hostOf[k] = next++;
    }
    s.of[count] = next;
    return s;
}

struct SheetHeaderCell {
    QString text;
    int row = 0;
    int col = 0; // on the sheet
    int rowSpan = 1;
    int colSpan = 1;
    lxw_format *format = nullptr;
};

// The grid's header on the sheet: a title spans the host's columns under it too, and each
// column of the host's values has its own caption over the rows of its column's caption.
QVector<SheetHeaderCell> sheetHeader(Formats &formats, const GridHeader &h, const GridBody &body,
                                     const SheetColumns &at)
{
    QVector<SheetHeaderCell> cells;
    Style header;
    header.kind = Kind::Header;
    for (const GridHeaderCell &cell : h.cells) {
        Style style = header;
        // Only a cell that captions a column can show that column as added or changed; a negative
        // column marks a title over several columns.
        if (cell.column >= 0) {
            const ColumnChange change = body.columns[cell.column].change;
            style.kind = change == ColumnChange::Added     ? Kind::Added
                         : change == ColumnChange::Changed ? Kind::Changed
                                                           : Kind::Header;
        }
        // From here on positions are turned from grid columns into sheet columns. If column 1 has
        // a host column at sheet column 2, a title over grid columns 0 and 1 runs from sheet
        // column 0 to 2 and spans three, while column 1's own caption stays one wide.
        const int last = cell.col + cell.colSpan - 1;
        const int lastSheet =
            cell.column < 0 && at.hostOf[last] >= 0 ? at.hostOf[last] : at.of[last];
        const QString text = escapeControls(cell.text);
        cells.append({text, cell.row, at.of[cell.col], cell.rowSpan,
                      lastSheet - at.of[cell.col] + 1, formats.get(style)});
        // The host's caption copies the row and row span of the caption beside it, so both end on
        // the same row. It takes the neutral header format even where the column is marked added
        // or changed.
        if (cell.column >= 0 && at.hostOf[last] >= 0) {
            // A column without a caption is named by its identity, so that the host's caption
            // still says which column it belongs to.
            const QString caption = text.isEmpty() ? body.columns[cell.column].identity : text;
            cells.append({ReportWords::tr("host shows · %1").arg(caption), cell.row,
                          at.hostOf[last], cell.rowSpan, 1, formats.get(header)});
        }
    }
    return cells;
}

// The header rows in order, as the workbook's constant-memory mode needs them: each row whole (a
// merged cell's text in its first cell, its format over the rest), and each merge registered on
// its last row. The library writes a merge's cells again; those on rows already gone out are
// dropped, and the rest are the cells just written.
void writeHeaderRows(lxw_worksheet *ws, const QVector<SheetHeaderCell> &cells, int rows, int n)
{
    // A flat table with n sheet columns per row, so that each row can be written from left to
    // right whatever the order of the cells. The n passed in must be the width with the host's
    // columns counted.
    QVector<int> covering(rows * n, -1); // the header cell over each place
    for (int k = 0; k < cells.size(); ++k) {
        const SheetHeaderCell &cell = cells.at(k);
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
            for (int c = cell.col; c < cell.col + cell.colSpan; ++c)
                covering[r * n + c] = k;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < n; ++c) {
            const int k = covering[r * n + c];
            // A place under no header cell is left unwritten and so gets no border or fill.
            if (k < 0)
                continue;
            const SheetHeaderCell &cell = cells.at(k);
            if (cell.row == r && cell.col == c)
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), utf8(cell.text).constData(),
                                       cell.format);
            else
                worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), cell.format);
        }
        for (const SheetHeaderCell &cell : cells) {
            // A cell of one row and one column is left out because the library refuses to merge a
            // single cell. A caption that starts in row 0 and spans two rows is merged when r is
            // 1; merging a taller one at its first row would write cells further down while the
            // rows between still have to be filled.
            if ((cell.rowSpan > 1 || cell.colSpan > 1) && cell.row + cell.rowSpan - 1 == r)
                worksheet_merge_range(ws, lxw_row_t(cell.row), lxw_col_t(cell.col), lxw_row_t(r),
                                      lxw_col_t(cell.col + cell.colSpan - 1),
                                      utf8(cell.text).constData(), cell.format);
        }
    }
}

// A cell's value as its column shows it: a number with the column's decimals, a truth value, or
// a string (never read as a formula, whatever it starts with).
void writeValueCell(lxw_worksheet *ws, Formats &formats, lxw_row_t row, lxw_col_t col,
                    const GridColumn &column, const GridCell &cell, Style style)
{
    const QVariant &v = cell.value;
    if (isNumberCell(cell)) {
        // The style is taken by value, so the decimals set here do not reach the caller's copy.
        style.decimals = shownDecimals(column, v);
        worksheet_write_number(ws, row, col, v.toDouble(), formats.get(style));
    } else if (!cell.error && (v.userType() == QMetaType::Bool ||
                               (column.boolean && (!v.isValid() || v.isNull())))) {
        // An unset flag is false.
        worksheet_write_boolean(ws, row, col, v.toBool(), formats.get(style));
    } else {
        const QString text = escapeControls(cellText(column, cell));
        // An empty text still gets a formatted blank, or its border, fill and mark would be
        // missing from the grid.
        if (text.isEmpty())
            worksheet_write_blank(ws, row, col, formats.get(style));
        else
            worksheet_write_string(ws, row, col, utf8(text).constData(), formats.get(style));
    }
}

// Plans the columns, then writes column settings, header rows and body rows in that order. The run
// must have its setting. hostBody may be null when there is nothing to compare with; it is read
// only for columns in which a difference was found.
void writeGridSheet(lxw_worksheet *ws, Formats &formats, const FrameRun &run,
                    const GridBody *hostBody)
{
    const HostCells host(hostBody);
    const GridBody &body = run.body;
    const GridHeader h = gridHeader(*run.setting, body);
    const int n = h.columns.size();
    // Has to come before anything is written, since one differing cell in the last row already
    // moves every sheet column to the right of its own.
    const Differences differ = differences(host, body, h.columns);
    const SheetColumns at = sheetColumns(differ.anyInColumn, n);
    // The host's values are grouped and collapsed beside their column, the outline's button
    // over the column itself.
    lxw_row_col_options collapsed{};
    collapsed.collapsed = LXW_TRUE;
    lxw_row_col_options grouped{};
    grouped.hidden = LXW_TRUE;
    grouped.level = 1;
    for (int k = 0; k < n; ++k) {
        const bool withHost = at.hostOf[k] >= 0;
        // The body's width is found through the visible column's body index, while the place on
        // the sheet comes from the layout. Widths under 24 pixels are raised to 24.
        worksheet_set_column_pixels_opt(ws, lxw_col_t(at.of[k]), lxw_col_t(at.of[k]),
                                        uint32_t(std::max(body.columns[h.columns[k]].width, 24)),
                                        nullptr, withHost ? &collapsed : nullptr);
        if (withHost)
            worksheet_set_column_pixels_opt(
                ws, lxw_col_t(at.hostOf[k]), lxw_col_t(at.hostOf[k]),
                uint32_t(std::max(hostBody->columns[differ.hostColumns[k]].width, 24)), nullptr,
                &grouped);
    }
    // The sheet is wider than the grid only if at least one host column was added. The first false
    // value puts the outline button to the left of a group, which is over the column being
    // compared.
    if (at.of[n] > n)
        worksheet_outline_settings(ws, LXW_TRUE, LXW_TRUE, LXW_FALSE, LXW_FALSE);
    writeHeaderRows(ws, sheetHeader(formats, h, body, at), h.rows, at.of[n]);
    // One comment on the caption in place of one per row: a comment costs the workbook far more
    // than a cell.
    const QVector<QString> shared = sharedExplanations(run, h.columns);
    // The shared explanations are indexed by body column, so the caption's own column index is
    // used and not its position in the header.
    for (const GridHeaderCell &cell : h.cells) {
        if (cell.column >= 0 && !shared[cell.column].isEmpty())
            worksheet_write_comment(ws, lxw_row_t(cell.row), lxw_col_t(at.of[cell.col]),
                                    utf8(everyCellNote(shared[cell.column])).constData());
    }
    for (int r = 0; r < body.rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(h.rows + r);
        for (int k = 0; k < n; ++k) {
            const GridColumn &column = body.columns[h.columns[k]];
            const GridCell &cell = body.cell(r, h.columns[k]);
            // The layout is tested first because the flags may be empty; hostOf is set only for a
            // column with a difference, and then they are filled.
            const bool differs = at.hostOf[k] >= 0 && differ.at(r, k);
            Style style;
            // The first match wins: an error hides every mark, and a region value that differs
            // gets the combined kind rather than either one alone.
            style.kind = cell.error                                     ? Kind::Error
                         : differs && cell.source == CellSource::Region ? Kind::RegionDiffers
                         : differs                                      ? Kind::Differs
                         : cell.source == CellSource::Region            ? Kind::Region
                                                                        : Kind::Plain;
            style.font = cell.font;
            style.align = cellAlignment(column, cell);
            // Only the first visible column shows the row's depth, so the other columns stay
            // aligned.
            if (k == 0)
                style.indent = body.rows[r].level;
            writeValueCell(ws, formats, row, lxw_col_t(at.of[k]), column, cell, style);
            // A column whose explanation already stands on its caption gets no comments on its
            // cells.
            if (shared[h.columns[k]].isEmpty()) {
                const QString note = cellExplanation(run, r, h.columns[k]);
                if (!note.isEmpty())
                    worksheet_write_comment(ws, row, lxw_col_t(at.of[k]), utf8(note).constData());
            }
            if (differs) {
                // The host's value, as the host's column shows it, beside the region's.
                const int hostColumn = differ.hostColumns[k];
                const GridColumn &hostCol = hostBody->columns[hostColumn];
                // The host row is not -1 here, because a cell is flagged only after its row was
                // found in the host's grid.
                const GridCell &hostCell = host.cell(differ.hostRows[r], hostColumn);
                Style hostStyle;
                hostStyle.kind = hostCell.error ? Kind::Error : Kind::Differs;
                hostStyle.font = hostCell.font;
                hostStyle.align = cellAlignment(hostCol, hostCell);
                writeValueCell(ws, formats, row, lxw_col_t(at.hostOf[k]), hostCol, hostCell,
                               hostStyle);
            }
        }
    }
    // Keeps the header and the key columns in view. The count goes through the layout, so host
    // columns beside key columns are frozen with them, and a count equal to all columns still
    // finds the extra last entry.
    worksheet_freeze_panes(ws, lxw_row_t(h.rows),
                           lxw_col_t(at.of[std::max(keyColumnCount(h, body), 0)]));
}

// A workspace's toolbar or an option page's answers, as two columns.
void writePairsSheet(lxw_worksheet *ws, Formats &formats, const FrameRun &run)
{
    Style header;
    header.kind = Kind::Header;
    const QStringList headings = entryColumnHeadings(run.kind == FrameKind::WorkSpace);
    worksheet_set_column(ws, 0, 1, 32, nullptr);
    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), utf8(headings[c]).constData(),
                               formats.get(header));
    lxw_format *plain = formats.get(Style());
    lxw_row_t row = 1;
    // Also the way a grid run that failed gets its sheet: the headings and the error, with nothing
    // frozen.
    if (!run.ok()) {
        worksheet_write_string(ws, row, 0, utf8(escapeControls(run.error)).constData(), plain);
        return;
    }
    for (const auto &entry : run.toolBar) {
        worksheet_write_string(ws, row, 0, utf8(entryLabel(entry.first)).constData(), plain);
        // The row advances only with the second cell, so label and answer share a row. The options
        // continue below the toolbar entries with the same counter.
        worksheet_write_boolean(ws, row++, 1, entry.second, plain);
    }
    for (const auto &option : run.options) {
        worksheet_write_string(ws, row, 0, utf8(entryLabel(option.first)).constData(), plain);
        const QString answer =
            escapeControls(answerText(option.second, ReportWords::tr("(host default)")));
        worksheet_write_string(ws, row++, 1, utf8(answer).constData(), plain);
    }
    worksheet_freeze_panes(ws, 1, 0);
}

// The names must be in the order of book.frames, one for each, since the sheet list at the end
// pairs them by index.
void writeRulesSheet(lxw_worksheet *ws, Formats &formats, const XlsxWorkbook &book,
                     const QStringList &names)
{
    Style header;
    header.kind = Kind::Header;
    lxw_format *head = formats.get(header);
    lxw_format *plain = formats.get(Style());
    worksheet_set_column(ws, 0, 0, 40, nullptr);
    worksheet_set_column(ws, 1, 3, 48, nullptr);
    lxw_row_t row = 0;
    // Writes both cells on one row and then moves on. It escapes the value but writes the label as
    // it is given.
    const auto pair = [&](const QString &label, const QString &value, lxw_format *f) {
        worksheet_write_string(ws, row, 0, utf8(label).constData(), f);
        worksheet_write_string(ws, row++, 1, utf8(escapeControls(value)).constData(), f);
    };
    pair(ReportWords::tr("project"), book.project, head);
    for (const auto &rule : book.rules)
        pair(rule.first, rule.second, plain);
    ++row;
    worksheet_write_string(ws, row++, 0, utf8(ReportWords::tr("legend")).constData(), head);
    // These four kinds all have a mark, so the result of markOf() can be used without a test.
    // RegionDiffers is left out because it is only the fill and border of two kinds already
    // listed.
    for (const Kind kind : {Kind::Region, Kind::Added, Kind::Changed, Kind::Differs}) {
        Style style;
        style.kind = kind;
        const Mark mark = markOf(kind)->mark;
        worksheet_write_string(ws, row++, 0, utf8(markedText(markLabel(mark), mark)).constData(),
                               formats.get(style));
    }
    worksheet_write_string(
        ws, row++, 0,
        utf8(ReportWords::tr("a cell's comment says why it shows its value")).constData(), plain);
    // The host columns are explained only if some frame was given a host grid. The caption in the
    // text is made from the same translated pattern as the real one, so the two read alike in each
    // language.
    if (std::any_of(book.frames.begin(), book.frames.end(),
                    [](const XlsxFrame &frame) { return frame.host; }))
        worksheet_write_string(
            ws, row++, 0,
            utf8(ReportWords::tr("beside a column with cells marked %1, the column \"%2\" (grouped "
                                 "and collapsed: + over the column opens it) holds the host's own "
                                 "value on each such row")
                     .arg(markStyle(Mark::Differs).symbol)
                     .arg(ReportWords::tr("host shows · %1").arg(QStringLiteral("…"))))
                .constData(),
            plain);
    ++row;
    // Only marked for translation here; the lookup happens in the loop, in the language in use at
    // that moment.
    const char *const headings[] = {
        QT_TRANSLATE_NOOP("ReportWords", "sheet"), QT_TRANSLATE_NOOP("ReportWords", "frame"),
        QT_TRANSLATE_NOOP("ReportWords", "extension"), QT_TRANSLATE_NOOP("ReportWords", "view")};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(ws, row, lxw_col_t(c),
                               utf8(ReportWords::tr(headings[c])).constData(), head);
    ++row;
    for (int i = 0; i < book.frames.size(); ++i) {
        const FrameRun &run = *book.frames[i].run;
        // A frame URL that yields no function name is shown whole.
        const QString function = frameURLFunctionOf(run.frameURL);
        worksheet_write_string(ws, row, 0, utf8(names[i]).constData(), plain);
        worksheet_write_string(
            ws, row, 1, utf8(function.isEmpty() ? run.frameURL : function).constData(), plain);
        worksheet_write_string(ws, row, 2, utf8(run.extensionClass).constData(), plain);
        worksheet_write_string(ws, row++, 3, utf8(book.frames[i].view).constData(), plain);
    }
}

} // namespace

// Joins why the cell shows its value with what the host's grid shows there; pass null when the
// host shows the same.
QString cellNote(const FrameRun &run, int row, int column, const QString *hostText)
{
    return withHostText(cellExplanation(run, row, column), hostText);
}

// The result is indexed by body column and has an entry for each, empty for columns not asked for
// or without a common text. Three rows with the same explanation give that text; one row that
// differs or has none gives an empty entry, and the cells keep their own notes.
QVector<QString> sharedExplanations(const FrameRun &run, const QVector<int> &columns)
{
    const GridBody &body = run.body;
    QVector<QString> shared(body.columns.size());
    // With a single row there is nothing to save, so its notes stay on the cells.
    if (body.rows.size() < 2)
        return shared;
    for (const int c : columns) {
        QString first = cellExplanation(run, 0, c);
        // Clearing the text also ends the loop, so a column with varied explanations is given up
        // at the first mismatch.
        for (int r = 1; r < body.rows.size() && !first.isEmpty(); ++r) {
            if (cellExplanation(run, r, c) != first)
                first.clear();
        }
        shared[c] = first;
    }
    return shared;
}

QString everyCellNote(const QString &explanation)
{
    return QCoreApplication::translate("host::CellWhy", "Every cell: %1").arg(explanation);
}

// Flattens the header's rows into one line by joining the titles over each column: "Sales" above
// "Net" gives "Sales/Net". A column with no text above it is named by its identity.
QStringList columnHeadings(const GridHeader &header, const GridBody &body)
{
    QVector<QStringList> parts(header.columns.size());
    for (const GridHeaderCell &cell : header.cells) { // by row: outer titles first
        if (cell.text.isEmpty())
            continue;
        for (int c = cell.col; c < cell.col + cell.colSpan; ++c)
            parts[c] << cell.text;
    }
    QStringList headings;
    for (int i = 0; i < parts.size(); ++i)
        headings << (parts[i].isEmpty() ? body.columns[header.columns[i]].identity
                                        : parts[i].join(QLatin1Char('/')));
    return headings;
}

// Quotes only where a comma, a quote or a line break requires it. Inner quotes are doubled, so a"b
// becomes "a""b".
QString csvQuoted(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Spreadsheets may take a text with one of these first characters for a formula, so an apostrophe
// is put in front of it. The text -5 becomes '-5, which is why real number cells must not be
// passed through here.
QString spreadsheetSafeText(const QString &text)
{
    if (text.isEmpty())
        return text;
    switch (text.at(0).unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

namespace {

// The lines of the CSV, each handed over whole as it is made.
template <class Line> void csvLines(const FrameRun &run, const CsvOptions &options, Line line)
{
    // Without a setting no header can be made, so not even a heading line comes out.
    if (!run.setting)
        return;
    const GridBody &body = run.body;
    const GridHeader h = gridHeader(*run.setting, body);
    QStringList headings;
    if (options.identities) {
        for (int c : h.columns)
            headings << body.columns[c].identity;
    } else {
        headings = columnHeadings(h, body);
    }
    // The order matters: quoting comes last, so the apostrophe lands inside the quotes, as in
    // "'=A1,2" for the text =A1,2.
    for (QString &heading : headings)
        heading = csvQuoted(spreadsheetSafeText(escapeControls(heading)));
    line(headings.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
    QStringList fields;
    for (int r = 0; r < body.rows.size(); ++r) {
        fields.clear();
        for (int c : h.columns) {
            const GridCell &cell = body.cell(r, c);
            const QString text = cellText(body.columns[c], cell, false);
            // Texts as the grid shows them: no raw control character or direction mark.
            fields << csvQuoted(isNumberCell(cell) ? text
                                                   : spreadsheetSafeText(escapeControls(text)));
        }
        line(fields.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
    }
}

} // namespace

QString renderGridCsv(const FrameRun &run, const CsvOptions &options)
{
    QString out;
    csvLines(run, options, [&out](const QString &line) { out += line; });
    return out;
}

// Hands each line to the writer as it is made, so the whole text is never put together here, as it
// is in renderGridCsv().
void writeGridCsv(ChunkWriter &out, const FrameRun &run, const CsvOptions &options)
{
    csvLines(run, options, [&out](const QString &line) { out.appendUtf8(line); });
}

// Keeps to Excel's rules for sheet names: at most 31 characters, none of []:*?/\, no apostrophe at
// either end, and no two names equal apart from case. The taken list must hold every name already
// given out.
QString sheetName(const QString &caption, const QStringList &taken)
{
    QString name;
    for (QChar c : escapeControls(caption)) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            name += QLatin1Char('_');
        else
            name += c;
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    // The cut comes between the two trims because it can leave an apostrophe at the new end.
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet");
    const auto used = [&](const QString &candidate) {
        return std::any_of(taken.begin(), taken.end(), [&](const QString &t) {
            return t.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    if (!used(name))
        return name;
    // The name is shortened to make room for the number: " (2)" takes 4 characters and leaves 27,
    // " (10)" leaves 26. The loop ends because the taken names are finite in number.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (!used(candidate))
            return candidate;
    }
}

namespace {

// The workbook written into the file at path (libxlsxwriter writes only to a file), its own
// temporary files beside it; false and a reason when it cannot be written.
bool writeXlsxFile(const XlsxWorkbook &workbook, const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Constant memory: each row goes to the sheet's temporary file as the next one starts, and
    // texts are written in their cells rather than kept in a shared table to the end. The
    // library's temporary files go beside the workbook.
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return fail(QStringLiteral("the workbook cannot be started"));
    lxw_doc_properties properties{};
    // Held in a variable because the properties keep only a pointer; a temporary would be gone
    // before the library reads it.
    const QByteArray title = utf8(escapeControls(workbook.title));
    properties.title = const_cast<char *>(title.constData());
    workbook_set_properties(book, &properties);
    Formats formats(book);

    QStringList names;
    const QString rulesName = ReportWords::tr("Rules and legend");
    // Each name is checked against those before it and the rules sheet's name, so no frame can
    // take that name although its sheet is added last.
    for (const XlsxFrame &frame : workbook.frames)
        names << sheetName(frame.caption, names + QStringList{rulesName});
    for (int i = 0; i < workbook.frames.size(); ++i) {
        const FrameRun &run = *workbook.frames[i].run;
        lxw_worksheet *ws = workbook_add_worksheet(book, utf8(names[i]).constData());
        if (!ws)
            continue;
        // A grid sheet needs a run that succeeded and has a setting. Everything else, a failed
        // grid included, gets the two-column sheet.
        if (run.kind == FrameKind::Grid && run.ok() && run.setting)
            writeGridSheet(ws, formats, run, workbook.frames[i].host);
        else
            writePairsSheet(ws, formats, run);
    }
    if (lxw_worksheet *ws = workbook_add_worksheet(book, utf8(rulesName).constData()))
        writeRulesSheet(ws, formats, workbook, names);
    // Closing puts the file together and frees the workbook, so neither it nor a format may be
    // used afterwards. Failures to write the file show up in this result.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

} // namespace

// Builds the workbook in a temporary folder and copies it out in chunks. A failure before the copy
// leaves the writer untouched, but one during or after it leaves bytes already handed over, so the
// caller must discard the output when this returns false.
bool writeXlsx(const XlsxWorkbook &workbook, ChunkWriter &out, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The folder and its contents go when this leaves scope. The file below is declared later and
    // is therefore closed first.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(
            QStringLiteral("no temporary folder for the workbook: %1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("workbook.xlsx"));
    if (!writeXlsxFile(workbook, path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const qint64 size = file.size();
    qint64 copied = 0;
    for (;;) {
        // Reads straight into the writer's own space and then reports only the bytes that arrived,
        // so a short read is no problem.
        char *room = out.room(ChunkWriter::kChunk);
        const qint64 got = file.read(room, ChunkWriter::kChunk);
        if (got < 0)
            return fail(file.errorString());
        if (got == 0)
            break;
        out.advance(int(got));
        copied += got;
    }
    // A file cut short would otherwise look like a normal end of reading; a size that no longer
    // matches is reported as a failure.
    if (copied != size)
        return fail(QStringLiteral("the workbook's temporary file changed while it was read"));
    return true;
}

// The bytes are replaced even on failure and may then hold part of a workbook, so the result must
// be checked before they are used.
bool renderXlsx(const XlsxWorkbook &workbook, QByteArray *bytes, QString *error)
{
    bool made = false;
    *bytes = writtenBytes([&](ChunkWriter &out) { made = writeXlsx(workbook, out, error); });
    return made;
}

} // namespace host
