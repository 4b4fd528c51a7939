#include "host/app/report_pdf.h"

#include "host/app/frame_entries.h"
#include "host/app/change_summary.h"
#include "host/app/grid_compare.h"
#include "host/app/grid_export.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_text.h"
#include "host/app/page_surface.h"
#include "host/app/report.h"
#include "host/app/report_export.h"
#include "host/app/tool_language.h"

#include "host/framework/frame_urls.h"

#include <QGuiApplication>
#include <QHash>
#include <QPagedPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace host {

const char kPdfFontFamily[] = "Noto Sans CJK SC";

namespace {

// Points: A4 landscape and its margins.
constexpr double kPageW = kPageWidthPt;
constexpr double kPageH = kPageHeightPt;
constexpr double kLeft = 28;
constexpr double kTop = 28;
constexpr double kBottom = 40;
constexpr double kRoom = kPageW - 2 * kLeft;
constexpr double kPad = 2.5;
constexpr double kNoteGap = 1.5; // between a footnote number and the cell's lines or text
constexpr double kPxToPt = 0.75; // a grid's column widths are screen pixels
const QColor kLine(0x9a, 0xa3, 0xaf);
const QColor kHeaderFill(0xe8, 0xec, 0xf2);
const QColor kGrey(0x55, 0x55, 0x55);
const QColor kErrorColor(0xb0, 0x00, 0x20);
const QColor kBlack(Qt::black);

QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

using Type = PageFont;

// The pages drawn so far: the surface, the cursor, and the margin of every page (the project's
// name and "page / pages"). A PDF draws the margins once the count is known; a painter draws
// each as its page starts, the count taken from laying the pages out once before.
class Pages {
public:
    Pages(PageSurface &surface, const QString &project, int knownPages = 0)
        : m_surface(surface), m_project(escapeControls(project)), m_knownPages(knownPages),
          m_foot(type(7))
    {
        if (m_knownPages > 0)
            drawMargin(1, m_knownPages);
    }

    PageSurface &surface() { return m_surface; }
    Type type(double points, bool bold = false, int styles = 0)
    {
        return m_surface.font(QString::fromLatin1(kPdfFontFamily), points,
                              styles | (bold ? FontBold : 0));
    }
    double width(const QString &text, const Type &type) { return m_surface.width(text, type); }
    bool fits(double height) const { return y + height <= kPageH - kBottom; }
    void newPage()
    {
        m_surface.newPage();
        ++m_page;
        y = kTop;
        if (m_knownPages > 0)
            drawMargin(m_page, m_knownPages);
    }
    // Starts a page unless the cursor is at the top of one already.
    void freshPage()
    {
        if (y > kTop)
            newPage();
    }
    void drawMargin(int page, int pages)
    {
        const Type &foot = m_foot;
        const double base = kPageH - kBottom + 14 + foot.ascent;
        m_surface.text(QPointF(kLeft, base), m_project, foot, kGrey);
        const QString number = QStringLiteral("%1 / %2").arg(page).arg(pages);
        m_surface.text(QPointF(kLeft + kRoom - m_surface.width(number, foot), base), number, foot,
                       kGrey);
    }

    double y = kTop;

private:
    PageSurface &m_surface;
    QString m_project;
    int m_knownPages;
    Type m_foot;
    int m_page = 1;
};

// Text wrapped within a width: at word boundaries, inside a word only when it is wider than the
// width (a long identifier or number-like code).
class Wrapped {
public:
    Wrapped(const QString &text, const Type &type, double width)
        : m_text(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator))
    {
        QTextLayout layout(m_text, type.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            m_lines.append({line.textStart(), line.textLength(), m_height + line.ascent()});
            m_height += line.height();
        }
        layout.endLayout();
    }
    double height() const { return m_height; }
    void draw(PageSurface &canvas, QPointF at, const Type &type, const QColor &color) const
    {
        for (const Line &line : m_lines) {
            QString part = m_text.mid(line.start, line.length);
            while (!part.isEmpty() &&
                   (part.back().isSpace() || part.back() == QChar::LineSeparator))
                part.chop(1);
            canvas.text(at + QPointF(0, line.baseline), part, type, color);
        }
    }

private:
    struct Line {
        int start;
        int length;
        double baseline;
    };
    QString m_text;
    QVector<Line> m_lines;
    double m_height = 0;
};

// Whether a text surely takes one line of that width: no character is wider than an em.
bool oneLine(const QString &text, const Type &type, double width)
{
    return !text.contains(QLatin1Char('\n')) && text.size() * type.height <= width;
}

double textHeight(Pages &pages, const QString &text, const Type &type, double width)
{
    if (text.isEmpty() || oneLine(text, type, width) ||
        (!text.contains(QLatin1Char('\n')) && pages.width(text, type) <= width))
        return type.height;
    return Wrapped(text, type, width).height();
}

// A text in a cell's rect less its padding, aligned as its column aligns.
void drawCellText(Pages &pages, const QRectF &cell, const QString &text, const Type &type,
                  const QColor &color, int alignment, double indent = 0)
{
    if (text.isEmpty())
        return;
    const QRectF in = cell.adjusted(kPad + indent, kPad, -kPad, -kPad);
    const double advance =
        text.contains(QLatin1Char('\n')) ? in.width() + 1 : pages.width(text, type);
    if (advance <= in.width()) {
        double x = in.left();
        if (alignment == haRight)
            x = in.right() - advance;
        else if (alignment == haCenter)
            x = in.left() + (in.width() - advance) / 2;
        pages.surface().text(QPointF(x, in.top() + type.ascent), text, type, color);
        return;
    }
    Wrapped(text, type, in.width()).draw(pages.surface(), in.topLeft(), type, color);
}

// A mark's fill and its cue besides colour on a cell.
void drawMarkCue(PageSurface &canvas, const QRectF &r, Mark mark)
{
    const MarkStyle &style = markStyle(mark);
    canvas.fillRect(r, argb(style.fill));
    const QColor accent = argb(style.accent);
    switch (style.cue) {
    case MarkCue::DottedBorder:
        canvas.strokeRect(r.adjusted(0.8, 0.8, -0.8, -0.8), accent, 1, Qt::DotLine);
        break;
    case MarkCue::DoubleBorder:
        canvas.strokeRect(r.adjusted(0.6, 0.6, -0.6, -0.6), accent, 0.6);
        canvas.strokeRect(r.adjusted(2, 2, -2, -2), accent, 0.6);
        break;
    case MarkCue::ThickTopBorder:
        canvas.strokeLines({QLineF(r.left(), r.top() + 1.25, r.right(), r.top() + 1.25)}, accent,
                           2.5);
        break;
    case MarkCue::DashedTopBorder:
        canvas.strokeLines({QLineF(r.left(), r.top() + 0.75, r.right(), r.top() + 0.75)}, accent,
                           1.5, Qt::DashLine);
        break;
    }
}

// A cell's marks: a value both the region's and unlike the host's keeps the region's tint and
// dotted border inside the differs mark's double border, as the page shows them.
void drawCellMarks(PageSurface &canvas, const QRectF &r, bool region, bool differs)
{
    if (differs)
        drawMarkCue(canvas, r, Mark::Differs);
    if (region)
        drawMarkCue(canvas, differs ? r.adjusted(2.6, 2.6, -2.6, -2.6) : r, Mark::RegionValue);
}

// Lines of text across the page, a new page when the next one does not fit.
void drawParagraph(Pages &pages, const QString &text, const Type &type, const QColor &color,
                   double indent = 0)
{
    const bool single =
        !text.contains(QLatin1Char('\n')) && pages.width(text, type) <= kRoom - indent;
    std::unique_ptr<Wrapped> wrapped;
    if (!single)
        wrapped = std::make_unique<Wrapped>(text, type, kRoom - indent);
    const double height = single ? type.height : wrapped->height();
    if (!pages.fits(height))
        pages.newPage();
    if (single)
        pages.surface().text(QPointF(kLeft + indent, pages.y + type.ascent), text, type, color);
    else
        wrapped->draw(pages.surface(), QPointF(kLeft + indent, pages.y), type, color);
    pages.y += height;
}

void drawLegend(Pages &pages)
{
    const Type type = pages.type(7.5);
    const double h = type.height + 4;
    if (!pages.fits(h))
        pages.newPage();
    PageSurface &canvas = pages.surface();
    double x = kLeft;
    for (const Mark mark : allMarks()) {
        const QString label = markedText(markLabel(mark), mark);
        const double w = pages.width(label, type) + 2 * kPad + 4;
        if (x + w > kLeft + kRoom) {
            pages.y += h + 2;
            x = kLeft;
        }
        const QRectF box(x, pages.y, w, h);
        canvas.strokeRect(box, kLine, 0.5);
        drawMarkCue(canvas, box, mark);
        canvas.text(QPointF(x + kPad + 2, pages.y + 2 + type.ascent), label, type,
                    argb(markStyle(mark).accent));
        x += w + 6;
    }
    pages.y += h + 6;
}

// The fonts of a grid's body: plain and the region's styles, made once.
class CellFonts {
public:
    CellFonts(Pages &pages, double points) : m_pages(pages), m_points(points) {}
    const Type &get(const CellFont &font)
    {
        const int styles = font.set ? font.styles & 15 : 0;
        auto found = m_types.find(styles);
        if (found == m_types.end())
            found = m_types.insert(styles, m_pages.type(m_points, false, styles));
        return *found;
    }

private:
    Pages &m_pages;
    double m_points;
    QHash<int, Type> m_types;
};

// A grid in column blocks over as many pages as its rows take. With marks, the region's cells
// and columns carry their marks, the cells that differ from the host's own grid (compareTo) the
// differs mark, and the cells' explanations are listed under the grid; without, the grid is
// drawn plain (the host's own).
class GridPages {
public:
    GridPages(Pages &pages, const FrameRun &run, const QString &caption, const GridBody *compareTo,
              bool marks)
        : m_pages(pages), m_caption(caption), m_run(run), m_body(m_run.body),
          m_header(gridHeader(*m_run.setting, m_body)), m_host(compareTo), m_marks(marks),
          m_font(pages.type(7)), m_bold(pages.type(7, true)), m_small(pages.type(5)),
          m_fonts(pages, 7)
    {
    }

    // How much of the page the grid's start takes: its first block's title and header rows
    // and two rows, so that what heads the grid can be kept on the same page.
    double leadHeight()
    {
        if (m_header.columns.isEmpty())
            return m_font.height;
        layOut();
        const QVector<int> cols = blockColumns(m_keys, m_blocks.first());
        QVector<double> x(cols.size() + 1, kLeft);
        for (int i = 0; i < cols.size(); ++i)
            x[i + 1] = x[i] + m_spans[cols[i]];
        double height = 2 * (m_font.height + 2 * kPad);
        if (m_blocks.size() > 1)
            height += m_font.height + 2;
        for (double h : headerRows(blockHeader(m_header, m_keys, m_blocks.first()), x, nullptr))
            height += h;
        return height;
    }

    void draw()
    {
        if (m_header.columns.isEmpty()) {
            drawParagraph(m_pages, ReportWords::tr("(no visible columns)"), m_font, kGrey);
            return;
        }
        layOut();
        for (int b = 0; b < m_blocks.size(); ++b) {
            if (b > 0)
                m_pages.y += 10;
            drawBlock(m_keys, m_blocks[b], b == 0, m_blocks.size() > 1 ? b + 1 : 0,
                      m_blocks.size());
        }
        m_pages.y += 6;
        if (m_marks) {
            drawLegend(m_pages);
            drawNotes();
        }
    }

private:
    // The columns' widths, the key columns and the column blocks, once.
    void layOut()
    {
        if (!m_blocks.isEmpty())
            return;
        const int n = m_header.columns.size();
        measureColumns();
        int keys = n > 1 ? keyColumnCount(m_header, m_body) : 0;
        double keyWidth = 0;
        for (int i = 0; i < keys; ++i)
            keyWidth += m_spans[i];
        while (keys > 0 && keyWidth > kRoom / 2)
            keyWidth -= m_spans[--keys];
        QVector<int> spans(n);
        for (int i = 0; i < n; ++i)
            spans[i] = int(std::ceil(m_spans[i]));
        m_keys = keys;
        m_blocks = columnBlocks(m_header, spans, keys, int(kRoom - keyWidth));
    }

    // The heights of a block's header rows (x: its columns' edges), high enough for their
    // wrapped captions; the captions as drawn, marks and all, when asked for.
    QVector<double> headerRows(const GridHeader &header, const QVector<double> &x,
                               QVector<QString> *shown)
    {
        QVector<QString> captions(header.cells.size());
        QVector<double> rowH(header.rows, m_bold.height + 2 * kPad);
        for (int c = 0; c < header.cells.size(); ++c) {
            const GridHeaderCell &cell = header.cells[c];
            captions[c] = escapeControls(cell.text);
            if (columnMarked(cell.column))
                captions[c] = markedText(captions[c], columnMark(cell.column));
            const double need = textHeight(m_pages, captions[c], m_bold,
                                           x[cell.col + cell.colSpan] - x[cell.col] - 2 * kPad) +
                                2 * kPad;
            double have = 0;
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
                have += rowH[r];
            if (need > have)
                rowH[cell.row + cell.rowSpan - 1] += need - have;
        }
        if (shown)
            *shown = captions;
        return rowH;
    }

    // A column takes its width, or its widest number with a mark after it (numbers never wrap).
    // The widest number is the longest text; numbers of one column share their digits' width.
    void measureColumns()
    {
        const int n = m_header.columns.size();
        const double markRoom = m_pages.width(markedCellText(QString(), true, true), m_bold) +
                                noteRoom(QStringLiteral("99"), kNoteGap + 2);
        m_spans.resize(n);
        for (int i = 0; i < n; ++i) {
            const GridColumn &column = m_body.columns[m_header.columns[i]];
            QString widest;
            for (int r = 0; r < m_body.rows.size(); ++r) {
                const GridCell &cell = m_body.cell(r, m_header.columns[i]);
                if (!cell.error && isNumberValue(cell.value)) {
                    const QString text = escapeControls(cellText(column, cell));
                    if (text.size() > widest.size())
                        widest = text;
                }
            }
            const double number = widest.isEmpty() ? 0 : m_pages.width(widest, m_bold) + markRoom;
            m_spans[i] = std::min(kRoom / 2, std::max(column.width * kPxToPt, number) + 2 * kPad);
        }
    }

    // The footnote of a cell not shown straight from its field: its number in the grid's list.
    // Cells of a column with the same explanation share one number.
    int noteOf(int r, int c, const GridColumn &column, const GridCell &cell, bool differs,
               const QString &hostText)
    {
        if (cell.source == CellSource::Field && !differs)
            return 0;
        const QString note = cellNote(m_run, r, c, differs ? &hostText : nullptr);
        if (note.isEmpty())
            return 0;
        const QString text = QStringLiteral("%1: %2").arg(column.caption, note);
        int number = m_noteNumbers.value(text);
        if (!number) {
            m_notes.append(text);
            number = m_notes.size();
            m_noteNumbers.insert(text, number);
        }
        return number;
    }

    void drawBlock(int keys, const ColumnBlock &block, bool first, int blockNumber, int blockCount)
    {
        const QVector<int> cols = blockColumns(keys, block);
        const GridHeader header = blockHeader(m_header, keys, block);
        QVector<double> x(cols.size() + 1, kLeft);
        for (int i = 0; i < cols.size(); ++i)
            x[i + 1] = x[i] + m_spans[cols[i]];
        const auto widthOf = [&x](int col, int span) { return x[col + span] - x[col]; };
        PageSurface &canvas = m_pages.surface();
        // The host's column of each of the block's columns.
        QVector<int> hostColumns(cols.size(), -1);
        for (int i = 0; i < cols.size(); ++i)
            hostColumns[i] = m_host.columnOf(m_body.columns[m_header.columns[cols[i]]]);

        QVector<QString> captions;
        const QVector<double> rowH = headerRows(header, x, &captions);
        double headerH = 0;
        for (double h : rowH)
            headerH += h;
        const QString title = blockNumber > 0 ? ReportWords::tr("%1 · block %2 of %3")
                                                    .arg(m_caption)
                                                    .arg(blockNumber)
                                                    .arg(blockCount)
                                              : QString();
        const auto drawHeader = [&](bool continued) {
            if (continued || !title.isEmpty()) {
                const QString line =
                    continued ? ReportWords::tr("%1 (continued)").arg(m_caption) : title;
                canvas.text(QPointF(kLeft, m_pages.y + m_font.ascent), line, m_font, kGrey);
                m_pages.y += m_font.height + 2;
            }
            QVector<double> rowY(header.rows + 1, m_pages.y);
            for (int r = 0; r < header.rows; ++r)
                rowY[r + 1] = rowY[r] + rowH[r];
            for (int c = 0; c < header.cells.size(); ++c) {
                const GridHeaderCell &cell = header.cells[c];
                const QRectF r(x[cell.col], rowY[cell.row], widthOf(cell.col, cell.colSpan),
                               rowY[cell.row + cell.rowSpan] - rowY[cell.row]);
                canvas.fillRect(r, kHeaderFill);
                if (columnMarked(cell.column))
                    drawMarkCue(canvas, r, columnMark(cell.column));
                canvas.strokeRect(r, kLine, 0.5);
                drawCellText(m_pages, r, captions[c], m_bold, kBlack,
                             cell.colSpan > 1 || cell.column < 0 ? haCenter : haLeft);
            }
            m_pages.y = rowY[header.rows];
        };

        const double lineH = m_font.height + 2 * kPad;
        if (!m_pages.fits(headerH + lineH + 16))
            m_pages.newPage();
        drawHeader(false);
        double segmentTop = m_pages.y;
        // The columns' lines, once per page.
        const auto closeSegment = [&]() {
            QVector<QLineF> lines;
            for (double at : x)
                lines.append(QLineF(at, segmentTop, at, m_pages.y));
            canvas.strokeLines(lines, kLine, 0.5);
        };
        QVector<QString> texts(cols.size());
        QVector<bool> region(cols.size());
        QVector<bool> differs(cols.size());
        QVector<bool> numeric(cols.size());
        QVector<int> notes(cols.size());
        for (int r = 0; r < m_body.rows.size(); ++r) {
            const int hostRow = m_host.rowOf(m_body.rows[r]);
            const int indent = m_body.rows[r].level;
            double h = lineH;
            for (int i = 0; i < cols.size(); ++i) {
                const int c = m_header.columns[cols[i]];
                const GridColumn &column = m_body.columns[c];
                const GridCell &cell = m_body.cell(r, c);
                QString hostText;
                differs[i] = m_marks && !cell.error &&
                             m_host.differsAt(hostRow, hostColumns[i], column, cell, &hostText);
                region[i] = m_marks && !cell.error && cell.source == CellSource::Region;
                texts[i] =
                    markedCellText(escapeControls(cellText(column, cell)), region[i], differs[i]);
                // A key column's notes are taken in the first block only.
                notes[i] = m_marks && (first || cols[i] >= keys)
                               ? noteOf(r, c, column, cell, differs[i], escapeControls(hostText))
                               : 0;
                numeric[i] = !cell.error && isNumberValue(cell.value);
                if (!numeric[i]) {
                    const double w =
                        m_spans[cols[i]] - 2 * kPad - (cols[i] == 0 ? indent * 6 : 0) -
                        (notes[i] ? noteRoom(QString::number(notes[i]), kNoteGap + 2) - kPad : 0);
                    h = std::max(h, textHeight(m_pages, texts[i], m_font, w) + 2 * kPad);
                }
            }
            h = std::min(h, kPageH - kTop - kBottom - headerH - 20);
            if (!m_pages.fits(h)) {
                closeSegment();
                m_pages.newPage();
                drawHeader(true);
                segmentTop = m_pages.y;
            }
            for (int i = 0; i < cols.size(); ++i) {
                const int c = m_header.columns[cols[i]];
                const GridColumn &column = m_body.columns[c];
                const GridCell &cell = m_body.cell(r, c);
                const QRectF rect(x[i], m_pages.y, m_spans[cols[i]], h);
                drawCellMarks(canvas, rect, region[i], differs[i]);
                const QColor color = cell.error      ? kErrorColor
                                     : cell.font.set ? argb(cell.font.color)
                                                     : kBlack;
                const int align = cellAlignment(column, cell);
                // The footnote's number in the corner away from the text, and the text kept
                // clear of it, so that no digit runs into the value or the next cell's.
                QRectF textRect = rect;
                if (notes[i]) {
                    const QString number = QString::number(notes[i]);
                    // Inside the double border of a cell that differs.
                    const double inset = differs[i] ? kNoteGap + 2 : kNoteGap;
                    const double room = noteRoom(number, inset);
                    const double nx =
                        align == haRight ? rect.left() + inset : rect.right() - room + inset;
                    canvas.text(QPointF(nx, rect.top() + inset - 1 + m_small.ascent), number,
                                m_small, kGrey);
                    textRect = align == haRight ? rect.adjusted(room - kPad, 0, 0, 0)
                                                : rect.adjusted(0, 0, kPad - room, 0);
                }
                drawCellText(m_pages, textRect, texts[i], m_fonts.get(cell.font), color, align,
                             cols[i] == 0 ? indent * 6 : 0);
            }
            m_pages.y += h;
            // The rows' lines: one rule under each row, the columns' lines per page.
            canvas.strokeLines({QLineF(x.first(), m_pages.y, x.last(), m_pages.y)}, kLine, 0.5);
        }
        closeSegment();
    }

    // What a footnote number takes at a cell's edge: the digits with a gap either side.
    double noteRoom(const QString &number, double inset)
    {
        return m_pages.width(number, m_small) + 2 * inset;
    }

    bool columnMarked(int column) const
    {
        return m_marks && column >= 0 && m_body.columns[column].change != ColumnChange::None;
    }
    Mark columnMark(int column) const
    {
        return m_body.columns[column].change == ColumnChange::Added ? Mark::AddedColumn
                                                                    : Mark::ChangedColumn;
    }

    void drawNotes()
    {
        if (m_notes.isEmpty())
            return;
        drawParagraph(m_pages, ReportWords::tr("Why the marked values are what they are"),
                      m_pages.type(6.5, true), kBlack);
        const Type type = m_pages.type(6.5);
        for (int i = 0; i < m_notes.size(); ++i)
            drawParagraph(m_pages, QStringLiteral("%1  %2").arg(i + 1).arg(m_notes[i]), type,
                          kBlack, 6);
    }

    Pages &m_pages;
    QString m_caption;
    const FrameRun &m_run;
    const GridBody &m_body;
    const GridHeader m_header;
    const HostCells m_host;
    bool m_marks;
    Type m_font;
    Type m_bold;
    Type m_small;
    CellFonts m_fonts;
    QVector<double> m_spans;
    int m_keys = 0;
    QVector<ColumnBlock> m_blocks;
    QStringList m_notes;
    QHash<QString, int> m_noteNumbers;
};

// A workspace's toolbar or an option page's answers.
void drawPairs(Pages &pages, const FrameRun &run)
{
    const Type type = pages.type(8);
    if (!run.ok()) {
        drawParagraph(pages, run.error, type, kErrorColor);
        return;
    }
    for (const auto &entry : run.toolBar)
        drawParagraph(pages,
                      QStringLiteral("%1  %2").arg(entry.second ? QChar(0x2611) : QChar(0x2610),
                                                   entryLabel(entry.first)),
                      type, kBlack);
    for (const auto &option : run.options)
        drawParagraph(pages,
                      QStringLiteral("%1: %2").arg(
                          entryLabel(option.first),
                          answerText(option.second, ReportWords::tr("(host default)"))),
                      type, kBlack);
}

// keep: how much of what follows must share the heading's page (a heading never ends a page).
void drawHeading(Pages &pages, const QString &text, double keep)
{
    const Type type = pages.type(9, true);
    if (!pages.fits(4 + textHeight(pages, text, type, kRoom) + 2 + keep))
        pages.freshPage();
    if (pages.y > kTop)
        pages.y += 4;
    drawParagraph(pages, text, type, kBlack);
    pages.y += 2;
}

// What the region changed in the grid, in the words of the change summary.
void drawChanges(Pages &pages, const FrameRun &run)
{
    const ChangeSummary summary = summarizeFrameChanges(run);
    const Type type = pages.type(7.5);
    drawHeading(pages, ReportWords::tr("What the region changed"), 2 * type.height);
    if (summary.isEmpty()) {
        drawParagraph(pages, ReportWords::tr("The region leaves the host's layout as it is."), type,
                      kBlack);
        return;
    }
    const Type head = pages.type(7.5, true);
    for (const auto &group : summary) {
        drawParagraph(pages, group.first, head, kBlack);
        for (const QString &item : group.second)
            drawParagraph(pages, item, type, kBlack, 10);
    }
}

void drawFrame(Pages &pages, const XlsxFrame &frame)
{
    const FrameRun &run = *frame.run;
    const QString caption = shownFrameTitle(run.frameURL);
    drawParagraph(pages, caption, pages.type(12, true), kBlack);
    // For integrators: the view, the English gloss where the caption stands alone, the URL
    // function, the extension class and the row table.
    QStringList integrator{frame.view};
    if (!integratorGloss(run.frameURL).isEmpty())
        integrator << integratorGloss(run.frameURL);
    integrator << frameURLFunctionOf(run.frameURL) << run.extensionClass;
    if (!run.rowTable.isNull())
        integrator << run.rowTable.name();
    drawParagraph(pages, integrator.join(QStringLiteral(" · ")), pages.type(6.5), kGrey);
    pages.y += 6;
    if (run.kind != FrameKind::Grid || !run.ok() || !run.setting)
        return drawPairs(pages, run);
    drawChanges(pages, run);
    if (frame.hostRun && frame.hostRun->setting) {
        // The host's own grid over the same rows; the region's grid below marks every cell
        // that differs from it.
        GridPages before(pages, *frame.hostRun, caption, nullptr, false);
        drawHeading(pages,
                    ReportWords::tr("The grid as the host lays it out, without the "
                                    "region (%1 rows)")
                        .arg(frame.hostRun->body.rows.size()),
                    before.leadHeight());
        before.draw();
    }
    GridPages after(pages, run, caption, frame.host, true);
    const Type type = pages.type(7.5);
    const QString rows = gridRowsLine(run) + QLatin1Char('.');
    drawHeading(pages, ReportWords::tr("The grid after the region's customisation"),
                textHeight(pages, rows, type, kRoom) + 2 + after.leadHeight());
    drawParagraph(pages, rows, type, kBlack);
    pages.y += 2;
    after.draw();
}

void drawReport(Pages &pages, const XlsxWorkbook &report, ReportCover cover)
{
    if (cover == ReportCover::Contents) {
        drawParagraph(pages, escapeControls(report.title), pages.type(15, true), kBlack);
        pages.y += 8;
        const Type body = pages.type(8.5);
        for (const auto &rule : report.rules)
            drawParagraph(pages, QStringLiteral("%1: %2").arg(rule.first, rule.second), body,
                          kBlack);
        pages.y += 8;
        drawLegend(pages);
        drawParagraph(pages,
                      ReportWords::tr("A small number in a cell's corner refers to the list "
                                      "under its grid, which says why the cell shows its value."),
                      body, kGrey);
        pages.y += 8;
        drawParagraph(pages, ReportWords::tr("Contents"), pages.type(9, true), kBlack);
        for (const XlsxFrame &frame : report.frames)
            drawParagraph(
                pages,
                QStringLiteral("%1  (%2)").arg(shownFrameTitle(frame.run->frameURL), frame.view),
                body, kBlack, 8);
    }
    for (const XlsxFrame &frame : report.frames) {
        pages.freshPage();
        drawFrame(pages, frame);
    }
}

} // namespace

void drawReportPages(PageSurface &surface, const XlsxWorkbook &report, ReportCover cover, int pages)
{
    Pages drawn(surface, report.project, pages);
    drawReport(drawn, report, cover);
}

bool paintReportPages(const XlsxWorkbook &report, QPagedPaintDevice *device, ReportCover cover,
                      QString *error)
{
    if (!canDrawPdf(error))
        return false;
    // Laid out once to count the pages, so that every margin says "N / M".
    int count = 0;
    {
        PainterSurface layout(device, false);
        drawReportPages(layout, report, cover, 0);
        count = layout.pageCount();
    }
    PainterSurface surface(device, true);
    if (!surface.ok()) {
        if (error)
            *error = QStringLiteral("the pages cannot be drawn on");
        return false;
    }
    drawReportPages(surface, report, cover, count);
    return true;
}

bool canDrawPdf(QString *error)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    if (error)
        *error = QStringLiteral("drawing a PDF needs a QGuiApplication");
    return false;
}

bool writeReportPdf(const PdfCanvas::Sink &out, const XlsxWorkbook &report, ReportCover cover)
{
    PdfSurface surface(out);
    Pages pages(surface, report.project);
    drawReport(pages, report, cover);
    return surface.finish(escapeControls(report.title),
                          [&pages](int page, int count) { pages.drawMargin(page, count); });
}

bool renderReportPdf(const XlsxWorkbook &report, QByteArray *pdf, QString *error, ReportCover cover)
{
    if (!canDrawPdf(error))
        return false;
    pdf->clear();
    const bool whole = writeReportPdf(
        [pdf](const char *data, qint64 size) {
            pdf->append(data, int(size));
            return true;
        },
        report, cover);
    if (!whole || pdf->isEmpty()) {
        if (error)
            *error = QStringLiteral("the PDF could not be written whole");
        return false;
    }
    return true;
}

} // namespace host
