#include "host/app/report_pdf.h"

#include "host/app/grid_compare.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_text.h"

#include "host/framework/frame_urls.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace host {

const char kPdfFontFamily[] = "Noto Sans CJK SC";

namespace {

// Points (the writer runs at 72 dpi): A4 landscape and its margins.
constexpr double kPageW = 841.89;
constexpr double kPageH = 595.28;
constexpr double kLeft = 28;
constexpr double kTop = 28;
constexpr double kBottom = 40;
constexpr double kRoom = kPageW - 2 * kLeft;
constexpr double kPad = 2.5;
constexpr double kPxToPt = 0.75; // a grid's column widths are screen pixels
const QColor kLine(0x9a, 0xa3, 0xaf);
const QColor kHeaderFill(0xe8, 0xec, 0xf2);
const QColor kGrey(0x55, 0x55, 0x55);
const QColor kErrorColor(0xb0, 0x00, 0x20);

QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

// A font measured and laid out for the device (the writer, not the screen), when one is given.
QFont baseFont(double points, const QPaintDevice *device = nullptr)
{
    QFont font(QString::fromLatin1(kPdfFontFamily));
    font.setPointSizeF(points);
    // Shaping would swap in glyphs (alternate digits, ligatures) the font's character map does
    // not name, and their text would be lost to search and copying.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return device ? QFont(font, device) : font;
}

// Device pixels per point: the device's resolution, and on a sheet other than A4 landscape (a
// printer's own paper, or its printable area) as much less as makes the page fit.
double scaleOf(const QPagedPaintDevice *device)
{
    const double dpi = device->logicalDpiX() / 72.0;
    const double fit =
        std::min(device->width() / (kPageW * dpi), device->height() / (kPageH * dpi));
    // Whole pixels of the sheet are a little short of its points: that is no other sheet.
    return fit < 0.99 ? dpi * fit : dpi;
}

// The pages drawn so far: the painter, the cursor and the margin of every page. Everything is
// laid out in points; a device of a finer resolution (a printer) is drawn on through a scaled
// painter, with fonts laid out as they are at 72 dpi so that measuring and drawing agree.
class Pages {
public:
    Pages(QPagedPaintDevice *device, const QString &project)
        : m_device(device), m_project(project), m_scale(scaleOf(device))
    {
        m_painter.begin(device);
        m_painter.scale(m_scale, m_scale);
        margin();
    }
    ~Pages() { m_painter.end(); }
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;

    bool ok() const { return m_painter.isActive(); }
    QPainter &painter() { return m_painter; }
    // A font laid out for the writer, so that measuring and drawing agree.
    QFont font(double points) const { return baseFont(points / m_scale, m_device); }
    bool fits(double height) const { return y + height <= kPageH - kBottom; }
    void newPage()
    {
        m_device->newPage();
        ++m_page;
        y = kTop;
        margin();
    }
    // Starts a page unless the cursor is at the top of one already.
    void freshPage()
    {
        if (y > kTop)
            newPage();
    }

    double y = kTop;

private:
    void margin()
    {
        m_painter.save();
        m_painter.setFont(font(7));
        m_painter.setPen(kGrey);
        const QRectF foot(kLeft, kPageH - kBottom + 14, kRoom, 12);
        m_painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_project);
        m_painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("%1").arg(m_page));
        m_painter.restore();
    }

    QPagedPaintDevice *m_device;
    QString m_project;
    double m_scale;
    QPainter m_painter;
    int m_page = 1;
};

// Text wrapped within a width: at word boundaries, inside a word only when it is wider than the
// width (a long identifier or number-like code).
class Wrapped {
public:
    Wrapped(const QString &text, const QFont &font, double width)
        : m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }
    double height() const { return m_height; }
    void draw(QPainter &p, QPointF at) const { m_layout.draw(&p, at); }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

// A font's metrics with the advance of each character kept: unshaped text (the fonts prefer no
// shaping) is as wide as its characters, so most cells are measured without laying them out.
class Metrics : public QFontMetricsF {
public:
    explicit Metrics(const QFont &font) : QFontMetricsF(font) {}
    qreal width(const QString &text) const
    {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.isSurrogate() || c.category() <= QChar::Mark_Enclosing)
                return horizontalAdvance(text);
            auto found = m_advances.constFind(c.unicode());
            if (found == m_advances.constEnd())
                found = m_advances.insert(c.unicode(), horizontalAdvance(c));
            sum += *found;
        }
        return sum;
    }

private:
    mutable QHash<ushort, qreal> m_advances;
};

// Whether a text surely takes one line of that width: no character is wider than an em.
bool oneLine(const QString &text, const Metrics &fm, double width)
{
    return !text.contains(QLatin1Char('\n')) && text.size() * fm.height() <= width;
}

double textHeight(const QString &text, const QFont &font, const Metrics &fm, double width)
{
    if (text.isEmpty() || oneLine(text, fm, width) ||
        (!text.contains(QLatin1Char('\n')) && fm.width(text) <= width))
        return fm.height();
    return Wrapped(text, font, width).height();
}

// A text in a cell's rect less its padding, aligned as its column aligns.
void drawCellText(QPainter &p, const QRectF &cell, const QString &text, const QFont &font,
                  const Metrics &fm, int alignment, double indent = 0)
{
    if (text.isEmpty())
        return;
    const QRectF in = cell.adjusted(kPad + indent, kPad, -kPad, -kPad);
    const double advance = text.contains(QLatin1Char('\n')) ? in.width() + 1 : fm.width(text);
    if (advance <= in.width()) {
        double x = in.left();
        if (alignment == haRight)
            x = in.right() - advance;
        else if (alignment == haCenter)
            x = in.left() + (in.width() - advance) / 2;
        p.drawText(QPointF(x, in.top() + fm.ascent()), text);
        return;
    }
    Wrapped(text, font, in.width()).draw(p, in.topLeft());
}

// A mark's fill and its cue besides colour on a cell.
void drawMarkCue(QPainter &p, const QRectF &r, Mark mark)
{
    const MarkStyle &style = markStyle(mark);
    p.fillRect(r, argb(style.fill));
    QPen pen(argb(style.accent));
    switch (style.cue) {
    case MarkCue::DottedBorder:
        pen.setStyle(Qt::DotLine);
        pen.setWidthF(1);
        p.setPen(pen);
        p.drawRect(r.adjusted(0.8, 0.8, -0.8, -0.8));
        break;
    case MarkCue::DoubleBorder:
        pen.setWidthF(0.6);
        p.setPen(pen);
        p.drawRect(r.adjusted(0.6, 0.6, -0.6, -0.6));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        break;
    case MarkCue::ThickTopBorder:
        pen.setWidthF(2.5);
        p.setPen(pen);
        p.drawLine(QLineF(r.left(), r.top() + 1.25, r.right(), r.top() + 1.25));
        break;
    case MarkCue::DashedTopBorder:
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawLine(QLineF(r.left(), r.top() + 0.75, r.right(), r.top() + 0.75));
        break;
    }
}

// Lines of text across the page, a new page when the next one does not fit.
void drawParagraph(Pages &pages, const QString &text, const QFont &font, const QColor &color,
                   double indent = 0)
{
    const Metrics fm(font);
    const bool single = !text.contains(QLatin1Char('\n')) && fm.width(text) <= kRoom - indent;
    std::unique_ptr<Wrapped> wrapped;
    if (!single)
        wrapped = std::make_unique<Wrapped>(text, font, kRoom - indent);
    const double height = single ? fm.height() : wrapped->height();
    if (!pages.fits(height))
        pages.newPage();
    QPainter &p = pages.painter();
    p.setFont(font);
    p.setPen(color);
    if (single)
        p.drawText(QPointF(kLeft + indent, pages.y + fm.ascent()), text);
    else
        wrapped->draw(p, QPointF(kLeft + indent, pages.y));
    pages.y += height;
}

void drawLegend(Pages &pages)
{
    const QFont font = pages.font(7.5);
    const QFontMetricsF fm(font);
    const double h = fm.height() + 4;
    if (!pages.fits(h))
        pages.newPage();
    QPainter &p = pages.painter();
    double x = kLeft;
    for (const Mark mark : allMarks()) {
        const QString label = markedText(markLabel(mark), mark);
        const double w = fm.horizontalAdvance(label) + 2 * kPad + 4;
        if (x + w > kLeft + kRoom) {
            pages.y += h + 2;
            x = kLeft;
        }
        const QRectF box(x, pages.y, w, h);
        p.setPen(QPen(kLine, 0.5));
        p.drawRect(box);
        drawMarkCue(p, box, mark);
        p.setFont(font);
        p.setPen(argb(markStyle(mark).accent));
        p.drawText(QPointF(x + kPad + 2, pages.y + 2 + fm.ascent()), label);
        x += w + 6;
    }
    pages.y += h + 6;
}

// The fonts of a grid's body: plain and the region's styles, made once.
class CellFonts {
public:
    explicit CellFonts(const QFont &base) : m_base(base) {}
    const QFont &get(const CellFont &font) { return entry(font).font; }
    const Metrics &metrics(const CellFont &font) { return entry(font).metrics; }

private:
    struct Entry {
        QFont font;
        Metrics metrics;
    };
    const Entry &entry(const CellFont &font)
    {
        const int styles = font.set ? font.styles & 15 : 0;
        auto found = m_fonts.find(styles);
        if (found == m_fonts.end()) {
            QFont f = m_base;
            f.setBold(styles & 1);
            f.setItalic(styles & 2);
            f.setUnderline(styles & 4);
            f.setStrikeOut(styles & 8);
            found = m_fonts.insert(styles, Entry{f, Metrics(f)});
        }
        return *found;
    }

    QFont m_base;
    QHash<int, Entry> m_fonts;
};

class GridPages {
public:
    GridPages(Pages &pages, const XlsxFrame &frame)
        : m_pages(pages), m_frame(frame), m_run(*frame.run), m_body(m_run.body),
          m_header(gridHeader(*m_run.setting, m_body)), m_host(frame.host), m_font(pages.font(7)),
          m_bold(bold(m_font)), m_small(pages.font(5)), m_fm(m_font), m_boldFm(m_bold),
          m_smallFm(m_small), m_fonts(m_font)
    {
    }

    void draw()
    {
        const int n = m_header.columns.size();
        if (n == 0) {
            drawParagraph(m_pages, QStringLiteral("(no visible columns)"), m_font, kGrey);
            return;
        }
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
        const QVector<ColumnBlock> blocks =
            columnBlocks(m_header, spans, keys, int(kRoom - keyWidth));
        for (int b = 0; b < blocks.size(); ++b) {
            if (b > 0)
                m_pages.y += 10;
            drawBlock(keys, blocks[b], b == 0, blocks.size() > 1 ? b + 1 : 0, blocks.size());
        }
        m_pages.y += 6;
        drawLegend(m_pages);
        drawNotes();
    }

private:
    // A column takes its width, or its widest number with a mark after it (numbers never wrap).
    void measureColumns()
    {
        const int n = m_header.columns.size();
        const double markRoom = m_boldFm.width(markedText(QString(), Mark::Differs));
        m_spans.resize(n);
        for (int i = 0; i < n; ++i) {
            const GridColumn &column = m_body.columns[m_header.columns[i]];
            QString widest;
            for (int r = 0; r < m_body.rows.size(); ++r) {
                const GridCell &cell = m_body.cell(r, m_header.columns[i]);
                if (!cell.error && isNumberValue(cell.value)) {
                    const QString text = cellText(column, cell);
                    if (text.size() > widest.size())
                        widest = text;
                }
            }
            const double number = widest.isEmpty() ? 0 : m_boldFm.width(widest) + markRoom;
            m_spans[i] = std::min(kRoom / 2, std::max(column.width * kPxToPt, number) + 2 * kPad);
        }
    }

    void drawBlock(int keys, const ColumnBlock &block, bool first, int blockNumber, int blockCount)
    {
        const QVector<int> cols = blockColumns(keys, block);
        const GridHeader header = blockHeader(m_header, keys, block);
        QVector<double> x(cols.size() + 1, kLeft);
        for (int i = 0; i < cols.size(); ++i)
            x[i + 1] = x[i] + m_spans[cols[i]];
        const auto widthOf = [&x](int col, int span) { return x[col + span] - x[col]; };

        // Header rows high enough for their wrapped captions.
        QVector<QString> captions(header.cells.size());
        QVector<double> rowH(header.rows, m_boldFm.height() + 2 * kPad);
        for (int c = 0; c < header.cells.size(); ++c) {
            const GridHeaderCell &cell = header.cells[c];
            captions[c] = cell.text;
            if (cell.column >= 0 && m_body.columns[cell.column].change != ColumnChange::None)
                captions[c] = markedText(cell.text, columnMark(cell.column));
            const double need = textHeight(captions[c], m_bold, m_boldFm,
                                           widthOf(cell.col, cell.colSpan) - 2 * kPad) +
                                2 * kPad;
            double have = 0;
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
                have += rowH[r];
            if (need > have)
                rowH[cell.row + cell.rowSpan - 1] += need - have;
        }
        double headerH = 0;
        for (double h : rowH)
            headerH += h;
        const QString title = blockNumber > 0 ? QStringLiteral("%1 · block %2 of %3")
                                                    .arg(m_frame.caption)
                                                    .arg(blockNumber)
                                                    .arg(blockCount)
                                              : QString();
        const auto drawHeader = [&](bool continued) {
            QPainter &p = m_pages.painter();
            if (continued || !title.isEmpty()) {
                const QString line =
                    continued ? QStringLiteral("%1 (continued)").arg(m_frame.caption) : title;
                p.setFont(m_font);
                p.setPen(kGrey);
                p.drawText(QPointF(kLeft, m_pages.y + m_fm.ascent()), line);
                m_pages.y += m_fm.height() + 2;
            }
            QVector<double> rowY(header.rows + 1, m_pages.y);
            for (int r = 0; r < header.rows; ++r)
                rowY[r + 1] = rowY[r] + rowH[r];
            p.setFont(m_bold);
            for (int c = 0; c < header.cells.size(); ++c) {
                const GridHeaderCell &cell = header.cells[c];
                const QRectF r(x[cell.col], rowY[cell.row], widthOf(cell.col, cell.colSpan),
                               rowY[cell.row + cell.rowSpan] - rowY[cell.row]);
                p.fillRect(r, kHeaderFill);
                if (cell.column >= 0 && m_body.columns[cell.column].change != ColumnChange::None)
                    drawMarkCue(p, r, columnMark(cell.column));
                p.setPen(QPen(kLine, 0.5));
                p.drawRect(r);
                p.setPen(Qt::black);
                drawCellText(p, r, captions[c], m_bold, m_boldFm,
                             cell.colSpan > 1 || cell.column < 0 ? haCenter : haLeft);
            }
            m_pages.y = rowY[header.rows];
        };

        const double lineH = m_fm.height() + 2 * kPad;
        if (!m_pages.fits(headerH + lineH + 16))
            m_pages.newPage();
        drawHeader(false);
        double segmentTop = m_pages.y;
        int lastFont = -1;
        QColor lastColor;
        const auto closeSegment = [&]() {
            QPainter &p = m_pages.painter();
            p.setPen(QPen(kLine, 0.5));
            lastColor = kLine;
            QVector<QLineF> lines;
            for (double at : x)
                lines.append(QLineF(at, segmentTop, at, m_pages.y));
            p.drawLines(lines);
        };
        QVector<QString> texts(cols.size());
        QVector<Mark> marks(cols.size());
        QVector<bool> marked(cols.size());
        QVector<bool> numeric(cols.size());
        for (int r = 0; r < m_body.rows.size(); ++r) {
            const int hostRow = m_host.rowOf(m_body.rows[r]);
            const int indent = m_body.rows[r].level;
            double h = lineH;
            for (int i = 0; i < cols.size(); ++i) {
                const int c = m_header.columns[cols[i]];
                const GridColumn &column = m_body.columns[c];
                const GridCell &cell = m_body.cell(r, c);
                QString hostText;
                const bool differs =
                    !cell.error && m_host.differs(hostRow, column, cell, &hostText);
                marked[i] = differs || (!cell.error && cell.source == CellSource::Region);
                marks[i] = differs ? Mark::Differs : Mark::RegionValue;
                texts[i] = cellText(column, cell);
                if (marked[i])
                    texts[i] = markedText(texts[i], marks[i]);
                // A key column's notes are taken in the first block only.
                if (first || cols[i] >= keys) {
                    const QString note =
                        m_run.setting && (cell.source != CellSource::Field || differs)
                            ? cellNote(m_run, r, c, differs ? &hostText : nullptr)
                            : QString();
                    if (!note.isEmpty()) {
                        // Cells of a column with the same explanation share its number.
                        const QString text = QStringLiteral("%1: %2").arg(column.caption, note);
                        int number = m_noteNumbers.value(text);
                        if (!number) {
                            m_notes.append(text);
                            number = m_notes.size();
                            m_noteNumbers.insert(text, number);
                        }
                        m_cellNote.insert(cols[i], number);
                    }
                }
                numeric[i] = !cell.error && isNumberValue(cell.value);
                if (!numeric[i]) {
                    const double w = m_spans[cols[i]] - 2 * kPad - (cols[i] == 0 ? indent * 6 : 0);
                    h = std::max(h, textHeight(texts[i], m_font, m_fm, w) + 2 * kPad);
                }
            }
            h = std::min(h, kPageH - kTop - kBottom - headerH - 20);
            if (!m_pages.fits(h)) {
                closeSegment();
                m_pages.newPage();
                drawHeader(true);
                segmentTop = m_pages.y;
                lastFont = -1;
                lastColor = QColor();
            }
            QPainter &p = m_pages.painter();
            for (int i = 0; i < cols.size(); ++i) {
                const int c = m_header.columns[cols[i]];
                const GridColumn &column = m_body.columns[c];
                const GridCell &cell = m_body.cell(r, c);
                const QRectF rect(x[i], m_pages.y, m_spans[cols[i]], h);
                if (marked[i])
                    drawMarkCue(p, rect, marks[i]);
                const int fontKey = cell.font.set ? cell.font.styles & 15 : 0;
                const QColor color = cell.error      ? kErrorColor
                                     : cell.font.set ? argb(cell.font.color)
                                                     : QColor(Qt::black);
                if (fontKey != lastFont) {
                    p.setFont(m_fonts.get(cell.font));
                    lastFont = fontKey;
                }
                if (marked[i] || color != lastColor) {
                    p.setPen(color);
                    lastColor = color;
                }
                const int align = cellAlignment(column, cell);
                drawCellText(p, rect, texts[i], m_fonts.get(cell.font), m_fonts.metrics(cell.font),
                             align, cols[i] == 0 ? indent * 6 : 0);
                const auto note = m_cellNote.constFind(cols[i]);
                if (note != m_cellNote.constEnd()) {
                    // The footnote's number in the corner away from the text.
                    p.setFont(m_small);
                    p.setPen(kGrey);
                    lastFont = -1;
                    lastColor = kGrey;
                    const QString number = QString::number(*note);
                    const double nx = align == haRight
                                          ? rect.left() + 1
                                          : rect.right() - 1 - m_smallFm.horizontalAdvance(number);
                    p.drawText(QPointF(nx, rect.top() + m_smallFm.ascent()), number);
                }
            }
            m_cellNote.clear();
            m_pages.y += h;
            // The rows' lines: one rule under each row, the columns' lines per page.
            p.setPen(QPen(kLine, 0.5));
            lastColor = kLine;
            p.drawLine(QLineF(x.first(), m_pages.y, x.last(), m_pages.y));
        }
        closeSegment();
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
        const QFont font = m_pages.font(6.5);
        QFont head = font;
        head.setBold(true);
        drawParagraph(m_pages, QStringLiteral("Why the marked values are what they are"), head,
                      Qt::black);
        for (int i = 0; i < m_notes.size(); ++i)
            drawParagraph(m_pages, QStringLiteral("%1  %2").arg(i + 1).arg(m_notes[i]), font,
                          Qt::black, 6);
    }

    Pages &m_pages;
    const XlsxFrame &m_frame;
    const FrameRun &m_run;
    const GridBody &m_body;
    const GridHeader m_header;
    const HostCells m_host;
    QFont m_font;
    QFont m_bold;
    QFont m_small;
    Metrics m_fm;
    Metrics m_boldFm;
    Metrics m_smallFm;
    CellFonts m_fonts;
    QVector<double> m_spans;
    QStringList m_notes;
    QHash<QString, int> m_noteNumbers;
    QHash<int, int> m_cellNote; // block column -> footnote, for the row being drawn
};

// A workspace's toolbar or an option page's answers.
void drawPairs(Pages &pages, const FrameRun &run)
{
    const QFont font = pages.font(8);
    if (!run.ok()) {
        drawParagraph(pages, run.error, font, kErrorColor);
        return;
    }
    for (const auto &entry : run.toolBar)
        drawParagraph(
            pages,
            QStringLiteral("%1  %2").arg(entry.second ? QChar(0x2611) : QChar(0x2610), entry.first),
            font, Qt::black);
    for (const auto &option : run.options)
        drawParagraph(pages,
                      QStringLiteral("%1: %2").arg(
                          option.first, option.second.isValid() ? option.second.toString()
                                                                : QStringLiteral("(host default)")),
                      font, Qt::black);
}

void drawFrameHeading(Pages &pages, const XlsxFrame &frame)
{
    QFont title = pages.font(12);
    title.setBold(true);
    drawParagraph(pages, frame.caption, title, Qt::black);
    const FrameRun &run = *frame.run;
    drawParagraph(
        pages,
        QStringList{frame.view, frameURLFunctionOf(run.frameURL), run.extensionClass}.join(
            QStringLiteral(" · ")),
        pages.font(6.5), kGrey);
    pages.y += 6;
}

// The ideograph each radical of the CJK blocks shares its glyph with in the report's font.
QHash<ushort, ushort> radicalIdeographs()
{
    const QRawFont raw = QRawFont::fromFont(baseFont(8));
    QString ideographs;
    for (ushort u = 0x4E00; u <= 0x9FFF; ++u)
        ideographs += QChar(u);
    for (ushort u = 0x3400; u <= 0x4DBF; ++u)
        ideographs += QChar(u);
    const QVector<quint32> glyphs = raw.glyphIndexesForString(ideographs);
    QHash<quint32, ushort> byGlyph;
    for (int i = 0; i < glyphs.size() && i < ideographs.size(); ++i) {
        if (glyphs[i] && !byGlyph.contains(glyphs[i]))
            byGlyph.insert(glyphs[i], ideographs[i].unicode());
    }
    QString radicals;
    for (ushort u = 0x2E80; u <= 0x2FDF; ++u)
        radicals += QChar(u);
    const QVector<quint32> shared = raw.glyphIndexesForString(radicals);
    QHash<ushort, ushort> map;
    for (int i = 0; i < shared.size() && i < radicals.size(); ++i) {
        if (shared[i] && byGlyph.contains(shared[i]))
            map.insert(radicals[i].unicode(), byGlyph.value(shared[i]));
    }
    return map;
}

// Qt names each glyph in the text map by the lowest character the font maps to it, and the CJK
// fonts draw a radical and its ideograph with one glyph: 目 would be found, copied and searched
// as the radical ⽬. Each such entry is set to the ideograph, which has the same width in hex,
// so no length or offset in the file changes.
void preferIdeographs(QByteArray *pdf)
{
    static const QByteArray begin("begincmap");
    static const QByteArray end("endcmap");
    static const QHash<ushort, ushort> ideographOf = radicalIdeographs();
    const auto hex = [](char c) { return QByteArray("0123456789ABCDEFabcdef").contains(c); };
    for (int at = pdf->indexOf(begin); at >= 0; at = pdf->indexOf(begin, at)) {
        const int stop = pdf->indexOf(end, at);
        if (stop < 0)
            return;
        char *data = pdf->data();
        for (int i = at; i + 5 < stop; ++i) {
            // A destination code "<XXXX>" of the map's entries.
            if (data[i] != '<' || data[i + 5] != '>' ||
                !std::all_of(data + i + 1, data + i + 5, hex))
                continue;
            int lineStart = i;
            while (lineStart > at && data[lineStart - 1] != '\n')
                --lineStart;
            // A range names two source codes before its destinations, a single entry one.
            const QByteArray head = QByteArray::fromRawData(data + at, i - at);
            const int sources =
                head.lastIndexOf("beginbfchar") > head.lastIndexOf("beginbfrange") ? 1 : 2;
            if (QByteArray::fromRawData(data + lineStart, i - lineStart).count('<') < sources)
                continue;
            bool ok = false;
            const ushort code = QByteArray(data + i + 1, 4).toUShort(&ok, 16);
            const ushort ideograph = ok ? ideographOf.value(code) : 0;
            if (ideograph)
                std::memcpy(
                    data + i + 1,
                    QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0').constData(),
                    4);
        }
        at = stop;
    }
}

// Fonts are drawn through the GUI's font database.
bool guiPresent(QString *error)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    if (error)
        *error = QStringLiteral("drawing a PDF needs a QGuiApplication");
    return false;
}

} // namespace

bool paintReportPages(const XlsxWorkbook &report, QPagedPaintDevice *device, ReportCover cover,
                      QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!guiPresent(error))
        return false;
    Pages pages(device, report.project);
    if (!pages.ok())
        return fail(QStringLiteral("the pages cannot be drawn on"));
    if (cover == ReportCover::Contents) {
        QFont title = pages.font(15);
        title.setBold(true);
        drawParagraph(pages, report.title, title, Qt::black);
        pages.y += 8;
        const QFont body = pages.font(8.5);
        for (const auto &rule : report.rules)
            drawParagraph(pages, QStringLiteral("%1: %2").arg(rule.first, rule.second), body,
                          Qt::black);
        pages.y += 8;
        drawLegend(pages);
        drawParagraph(pages,
                      QStringLiteral("A small number in a cell's corner refers to the list "
                                     "under its grid, which says why the cell shows its value."),
                      body, kGrey);
        pages.y += 8;
        for (const XlsxFrame &frame : report.frames)
            drawParagraph(pages, QStringLiteral("%1  (%2)").arg(frame.caption, frame.view), body,
                          Qt::black, 8);
    }
    for (const XlsxFrame &frame : report.frames) {
        pages.freshPage();
        drawFrameHeading(pages, frame);
        const FrameRun &run = *frame.run;
        if (run.kind == FrameKind::Grid && run.ok() && run.setting)
            GridPages(pages, frame).draw();
        else
            drawPairs(pages, run);
    }
    return true;
}

bool renderReportPdf(const XlsxWorkbook &report, QByteArray *pdf, QString *error, ReportCover cover)
{
    if (!guiPresent(error))
        return false;
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("hlj-host"));
        if (!paintReportPages(report, &writer, cover, error))
            return false;
    }
    preferIdeographs(pdf);
    if (pdf->isEmpty()) {
        if (error)
            *error = QStringLiteral("the PDF writer wrote nothing");
        return false;
    }
    return true;
}

} // namespace host
