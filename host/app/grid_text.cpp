#include "host/app/grid_text.h"

#include "host/app/grid_compare.h"
#include "host/app/grid_marks.h"
#include "host/app/text_wrap.h"
#include "host/app/tool_language.h"

#include "host/grid/grid_events.h"
#include "host/grid/grid_layout.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

constexpr int kMaxKeyColumns = 3;
constexpr int kMaxKeyColumnsInGroup = 2;
// A caption keeps this many terminal columns before it is elided; a text cell at least this.
constexpr int kCaptionKeep = 12;
constexpr int kMinText = 8;

bool isBidiControl(ushort u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

bool needsEscape(ushort u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || isBidiControl(u);
}

QString hexDigits(ushort u, int digits)
{
    return QString::number(u, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString padded(const QString &text, int width, int alignment)
{
    const int pad = std::max(0, width - displayWidth(text));
    if (alignment == haCenter)
        return QString(pad / 2, QLatin1Char(' ')) + text + QString(pad - pad / 2, QLatin1Char(' '));
    return alignment == haRight ? QString(pad, QLatin1Char(' ')) + text
                                : text + QString(pad, QLatin1Char(' '));
}

} // namespace

QString escapeControls(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!needsEscape(u)) {
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u == '\t') {
            out += QLatin1String("\\t");
        } else if (u == '\r') {
            out += QLatin1String("\\r");
        } else if (u < 0x100) {
            out += QLatin1String("\\x") + hexDigits(u, 2);
        } else {
            out += QLatin1String("\\u") + hexDigits(u, 4);
        }
    }
    return out;
}

int keyColumnCount(const GridHeader &header, const GridBody &body)
{
    const int n = header.columns.size();
    // A title group over the leading columns (a comparison's side over its own 序号 and 项目名称)
    // does not stop them naming the row: the blocks repeat them under their part of the group.
    // Under a group only the number and the name do; the side's further texts are its data.
    int keys = std::min(kMaxKeyColumns, n - 1);
    for (const GridHeaderCell &cell : header.cells) {
        if (cell.group && cell.col < keys)
            keys = std::min(keys, std::max(cell.col, kMaxKeyColumnsInGroup));
    }
    for (int i = 0; i < keys; ++i) {
        const int c = header.columns[i];
        for (int r = 0; r < body.rows.size(); ++r) {
            const GridCell &cell = body.cell(r, c);
            if (!cell.error && isNumberValue(cell.value))
                return i;
        }
    }
    return std::max(keys, 0);
}

QVector<ColumnBlock> columnBlocks(const GridHeader &header, const QVector<int> &spans, int keys,
                                  int room)
{
    const int n = header.columns.size();
    QVector<int> groupEnd(n);
    for (int i = 0; i < n; ++i)
        groupEnd[i] = i + 1;
    for (const GridHeaderCell &cell : header.cells) {
        // The outermost group starting at a column wins (cells come by row); a group over the
        // keys keeps the rest of its columns together after them.
        const int start = std::max(cell.col, std::min(keys, cell.col + cell.colSpan - 1));
        if ((cell.colSpan > 1 || cell.group) && groupEnd[start] == start + 1)
            groupEnd[start] = cell.col + cell.colSpan;
    }
    QVector<ColumnBlock> blocks;
    for (int a = keys; a < n;) {
        int used = 0;
        int b = a;
        while (b < n) {
            int need = 0;
            for (int c = b; c < groupEnd[b]; ++c)
                need += spans[c];
            if (used + need <= room) {
                used += need;
                b = groupEnd[b];
            } else if (b > a && groupEnd[b] > b + 1) {
                break; // the group starts the next block, whole where it fits one
            } else if (b == a || used + spans[b] <= room) {
                used += spans[b++]; // a group wider than a block is cut between columns
            } else {
                break;
            }
        }
        blocks.append({a, b});
        a = b;
    }
    if (blocks.isEmpty())
        blocks.append({keys, n});
    return blocks;
}

QVector<int> blockColumns(int keys, const ColumnBlock &block)
{
    QVector<int> columns;
    for (int i = 0; i < keys; ++i)
        columns << i;
    for (int i = block.from; i < block.to; ++i)
        columns << i;
    return columns;
}

GridHeader blockHeader(const GridHeader &header, int keys, const ColumnBlock &block)
{
    GridHeader clipped;
    clipped.rows = header.rows;
    const QVector<int> columns = blockColumns(keys, block);
    for (int i : columns)
        clipped.columns << header.columns[i];
    // A cell covers the block's columns it spans: its keys and its columns in [from, to), which
    // sit side by side in the block since the cell's own columns are consecutive.
    for (const GridHeaderCell &cell : header.cells) {
        int first = -1, last = -1;
        for (int j = 0; j < columns.size(); ++j) {
            if (columns[j] >= cell.col && columns[j] < cell.col + cell.colSpan) {
                if (first < 0)
                    first = j;
                last = j;
            }
        }
        if (first < 0)
            continue;
        GridHeaderCell part = cell;
        part.col = first;
        part.colSpan = last - first + 1;
        clipped.cells << part;
    }
    return clipped;
}

void writeGridTextBlocks(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context,
                         QVector<TextDifference> *differences)
{
    if (!run.setting)
        return;
    const GridBody &body = run.body;
    const GridHeader h = gridHeader(*run.setting, body);
    const int n = h.columns.size();
    if (n == 0) {
        out.append(QLatin1String("(no visible column)\n"));
        return;
    }
    const int all = body.rows.size();
    const int rows = context.limit > 0 ? std::min(all, context.limit) : all;

    // Beside the host's own grid (the report), a cell whose text differs from the host's is
    // marked; a cell the region supplied may carry both marks. The host's row of each row and
    // column of each column are looked up once.
    const HostCells host(context.compareTo);
    QVector<int> hostColumns, hostRows;
    if (context.compareTo) {
        hostColumns.resize(n);
        for (int i = 0; i < n; ++i)
            hostColumns[i] = host.columnOf(body.columns[h.columns[i]]);
        hostRows.resize(rows);
        for (int r = 0; r < rows; ++r)
            hostRows[r] = host.rowOf(body.rows[r]);
    }
    // Which cells differ from the host's, one bit a cell, found while measuring.
    std::vector<bool> differing(context.compareTo ? size_t(rows) * size_t(n) : 0);
    const auto differsAt = [&](int r, int i) {
        return !differing.empty() && differing[size_t(r) * size_t(n) + size_t(i)];
    };
    // What a cell shows, made once to measure and once more to write: no text of the whole
    // table is held, whatever its size.
    const auto shown = [&](int r, int i) {
        const int c = h.columns[i];
        const GridCell &cell = body.cell(r, c);
        QString text = escapeControls(cellText(body.columns[c], cell));
        if (i == 0 && body.rows[r].level > 0)
            text = QString(2 * body.rows[r].level, QLatin1Char(' ')) + text;
        return markedCellText(text, cell.source == CellSource::Region, differsAt(r, i));
    };
    const auto isNumber = [&](int r, int i) {
        const GridCell &cell = body.cell(r, h.columns[i]);
        return !cell.error && isNumberValue(cell.value);
    };
    // A column is as wide as its widest cell, and never narrower than its widest number.
    QVector<int> w(n, 1), keep(n, 1);
    QVector<bool> used(allMarks().size(), false); // the marks the legend explains
    QString hostText;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < n; ++i) {
            const int c = h.columns[i];
            if (!differing.empty() && hostColumns[i] >= 0 &&
                host.differsAt(hostRows[r], hostColumns[i], body.columns[c], body.cell(r, c),
                               &hostText)) {
                differing[size_t(r) * size_t(n) + size_t(i)] = true;
                used[int(Mark::Differs)] = true;
                if (differences)
                    differences->append({r, i, hostText});
            }
            const int width = displayWidth(shown(r, i));
            if (body.cell(r, c).source == CellSource::Region)
                used[int(Mark::RegionValue)] = true;
            w[i] = std::max(w[i], width);
            if (isNumber(r, i))
                keep[i] = std::max(keep[i], width);
        }
    }
    QVector<GridHeaderCell> cells = h.cells;
    for (GridHeaderCell &cell : cells) {
        cell.text = escapeControls(cell.text);
        const ColumnChange change =
            cell.column >= 0 ? body.columns[cell.column].change : ColumnChange::None;
        if (change != ColumnChange::None) {
            const Mark mark =
                change == ColumnChange::Added ? Mark::AddedColumn : Mark::ChangedColumn;
            cell.text = markedText(cell.text, mark);
            used[int(mark)] = true;
        }
        if (cell.colSpan == 1 && !cell.group)
            keep[cell.col] =
                std::max(keep[cell.col], std::min(displayWidth(cell.text), kCaptionKeep));
    }
    fitHeaderCellWidths(w, cells);
    GridHeader marked = h;
    marked.cells = cells;

    const int limit = context.maxWidth;
    const auto span = [&](int i) { return w[i] + 3; };
    const auto spans = [&] {
        QVector<int> all(n);
        for (int i = 0; i < n; ++i)
            all[i] = span(i);
        return all;
    };
    int keys = 0;
    QVector<ColumnBlock> blocks;
    if (limit > 0) {
        // A long text gives way first: no text wider than a third of the width.
        const int cap = std::max(kMinText, (limit - 1) / 3 - 3);
        for (int i = 0; i < n; ++i)
            w[i] = std::max(keep[i], std::min(w[i], cap));
    }
    int total = 1;
    for (int i = 0; i < n; ++i)
        total += span(i);
    if (limit <= 0 || total <= limit) {
        blocks.append({0, n});
    } else {
        // The key columns, together at most half the width.
        keys = keyColumnCount(h, body);
        int keyWidth = 0;
        for (int i = 0; i < keys; ++i)
            keyWidth += span(i);
        while (keys > 0 && keyWidth > limit / 2)
            keyWidth -= span(--keys);
        const int room = std::max(4, limit - 1 - keyWidth);
        for (int i = keys; i < n; ++i) {
            if (span(i) > room)
                w[i] = std::max(keep[i], room - 3);
        }
        blocks = columnBlocks(h, spans(), keys, room);
    }

    for (int k = 0; k < blocks.size(); ++k) {
        const ColumnBlock &block = blocks[k];
        const QVector<int> sel = blockColumns(keys, block);
        const int m = sel.size();
        QVector<int> x(m + 1, 0);
        for (int j = 0; j < m; ++j)
            x[j + 1] = x[j] + span(sel[j]);
        if (k > 0)
            out.appendUtf8(
                QLatin1Char('\n') +
                (block.to == block.from + 1
                     ? TableWords::tr("(continued: column %1 of %2)").arg(block.to).arg(n)
                     : TableWords::tr("(continued: columns %1-%2 of %3)")
                           .arg(block.from + 1)
                           .arg(block.to)
                           .arg(n)) +
                QLatin1Char('\n'));
        TextCanvas canvas(2 * h.rows + 1, x[m] + 1);
        // Inner title borders are "-", the line above the body "=": each cell draws its own
        // bottom edge, so a caption written across a border line is never touched.
        for (const GridHeaderCell &cell : blockHeader(marked, keys, block).cells)
            drawHeaderCell(canvas, x, cell.row, cell.rowSpan, cell.col, cell.colSpan, cell.text,
                           cell.row + cell.rowSpan == h.rows ? QLatin1Char('=') : QLatin1Char('-'));
        for (int l = 0; l < canvas.lines(); ++l) {
            out.appendUtf8(canvas.line(l));
            out.append('\n');
        }
        QString line;
        for (int r = 0; r < rows; ++r) {
            line = QStringLiteral("|");
            for (int i : qAsConst(sel)) {
                const int c = h.columns[i];
                const QString text = shown(r, i);
                line += QLatin1Char(' ') +
                        padded(isNumber(r, i) ? text : elideToWidth(text, w[i]), w[i],
                               cellAlignment(body.columns[c], body.cell(r, c))) +
                        QStringLiteral(" |");
            }
            out.appendUtf8(line);
            out.append('\n');
        }
        if (rows > 0) {
            QString bottom = QStringLiteral("+");
            for (int i : qAsConst(sel))
                bottom += QString(w[i] + 2, QLatin1Char('-')) + QLatin1Char('+');
            out.appendUtf8(bottom);
            out.append('\n');
        }
    }
    QString tail;
    if (rows == 0)
        tail += wrappedToWidth(
                    body.noRowsReason.isEmpty()
                        ? TableWords::tr("(no rows)")
                        : TableWords::tr("(no rows: %1)").arg(escapeControls(body.noRowsReason)),
                    limit) +
                QLatin1Char('\n');
    if (rows < all)
        tail += TableWords::tr("%1 of %2 rows shown").arg(rows).arg(all) + QLatin1Char('\n');
    QList<Mark> legend;
    for (Mark mark : allMarks()) {
        if (used[int(mark)])
            legend << mark;
    }
    if (!legend.isEmpty()) {
        const QString line = marksLegendText(legend);
        if (limit <= 0 || displayWidth(line) <= limit) {
            tail += line + QLatin1Char('\n');
        } else {
            for (Mark mark : qAsConst(legend))
                tail += marksLegendText({mark}) + QLatin1Char('\n');
        }
    }
    out.appendUtf8(tail);
}

QString renderGridTextBlocks(const FrameRun &run, const GridRenderContext &context)
{
    return QString::fromUtf8(
        writtenBytes([&](ChunkWriter &out) { writeGridTextBlocks(out, run, context); }));
}

} // namespace host
