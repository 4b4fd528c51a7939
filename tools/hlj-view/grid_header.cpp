/*
 * Draws a column header of several rows over a QHeaderView, which keeps supplying the sections,
 * their sizes and the sort indicator. setCells stores the cells and the change per section, and
 * sizing, hit testing and painting read them from there. Measuring and painting share shownText,
 * and painting and hit testing share cellRect, so a change to the text or the geometry belongs in
 * those two methods, or the widths and clicks no longer match what is drawn. While there are no
 * cells, Qt's plain header is painted.
 */
#include "tools/hlj-view/grid_header.h"

#include "host/app/grid_text.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionHeader>

#include <algorithm>

namespace hlj {

QColor markColor(host::Mark mark)
{
    return QColor::fromRgba(host::markStyle(mark).fill);
}

QColor markAccent(host::Mark mark)
{
    return QColor::fromRgba(host::markStyle(mark).accent);
}

// Draws with the painter's current brush, so a caller that has set one gets filled rectangles.
// drawRect outlines one pixel past a QRect's right and bottom, hence the larger insets there: for
// a rect from 0 to 99, adjusted(1, 1, -2, -2) puts the lines at 1 and 98.
void drawMarkCue(QPainter &painter, const QRect &rect, host::Mark mark)
{
    const host::MarkStyle &style = host::markStyle(mark);
    QPen pen(markAccent(mark));
    switch (style.cue) {
    case host::MarkCue::DottedBorder:
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect.adjusted(2, 2, -3, -3));
        break;
    case host::MarkCue::ThickTopBorder:
    case host::MarkCue::DashedTopBorder:
        // A pen spreads to both sides of its path, so the 4-pixel line runs two pixels below the
        // edge to stay inside the cell.
        pen.setWidth(4);
        pen.setStyle(style.cue == host::MarkCue::DashedTopBorder ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(rect.left() + 1, rect.top() + 2, rect.right() - 1, rect.top() + 2);
        break;
    case host::MarkCue::DoubleBorder:
        pen.setWidth(1);
        painter.setPen(pen);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
        painter.drawRect(rect.adjusted(3, 3, -4, -4));
        break;
    }
}

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A QHeaderView made by hand ignores clicks, unlike the one a QTableView makes for itself.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void GridHeader::setCells(const host::GridHeader &cells, const QVector<host::ColumnChange> &changes)
{
    m_cells = cells;
    m_changes = changes;
    // The number of rows may have changed and sizeHint with it, so a repaint alone would leave the
    // old height.
    updateGeometry();
    viewport()->update();
}

int GridHeader::rowHeight() const
{
    // The base class is named because the override calls rowHeight; a plain sizeHint() would
    // recurse without end.
    return QHeaderView::sizeHint().height();
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(rowHeight() * qMax(1, m_cells.rows));
    return size;
}

QVector<int> GridHeader::fittedWidths(QVector<int> widths) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this) + 2;
    // Kept free beside every one-column text, sorted or not, so that a later sort does not cut it;
    // paintEvent starts the arrow 14 pixels left of the cell's right edge.
    const int arrow = 14;
    // Captions first, then titles over the widened captions, narrowest span first.
    QVector<const host::GridHeaderCell *> titles;
    for (const host::GridHeaderCell &cell : m_cells.cells) {
        if (cell.col < 0 || cell.col >= widths.size())
            continue;
        if (cell.colSpan > 1) {
            titles.append(&cell);
            continue;
        }
        const int need = fontMetrics().horizontalAdvance(shownText(cell)) + margin + arrow;
        widths[cell.col] = qMax(widths[cell.col], need);
    }
    // An inner title may widen sections that an outer one covers too. With narrow spans first, the
    // outer title counts those gains and adds only what is still missing.
    std::stable_sort(titles.begin(), titles.end(),
                     [](const auto *a, const auto *b) { return a->colSpan < b->colSpan; });
    for (const host::GridHeaderCell *cell : qAsConst(titles)) {
        const int end = qMin(cell->col + cell->colSpan, widths.size());
        int total = 0;
        for (int s = cell->col; s < end; ++s)
            total += widths[s];
        int missing = fontMetrics().horizontalAdvance(shownText(*cell)) + margin - total;
        for (int s = cell->col; missing > 0 && s < end; ++s) {
            // The rest is divided, rounded up, over the sections left, so the shares add up
            // exactly: 10 missing pixels over 3 sections become 4, 3 and 3. When nothing is
            // missing the loop does not run, so no section gets narrower.
            const int share = (missing + end - s - 1) / (end - s);
            widths[s] += share;
            missing -= share;
        }
    }
    return widths;
}

QString GridHeader::shownText(const host::GridHeaderCell &cell) const
{
    // A caption is a cell that reaches the last row: of 2 rows, a cell at row 0 spanning 2 is one,
    // a cell at row 0 spanning 1 is a title and carries no mark.
    const bool caption = cell.row + cell.rowSpan == m_cells.rows;
    const host::ColumnChange change = caption && cell.col >= 0 && cell.col < m_changes.size()
                                          ? m_changes[cell.col]
                                          : host::ColumnChange::None;
    const QString text = host::escapeControls(cell.text);
    if (change == host::ColumnChange::None)
        return text;
    return host::markedText(text, change == host::ColumnChange::Added ? host::Mark::AddedColumn
                                                                      : host::Mark::ChangedColumn);
}

// Both edges come from the same division, so stacked cells meet without gaps when the height does
// not divide evenly: 50 pixels over 3 rows give edges at 0, 16, 33 and 50. The result is in
// viewport coordinates and moves with sideways scrolling.
QRect GridHeader::cellRect(const host::GridHeaderCell &cell) const
{
    int width = 0;
    for (int s = cell.col; s < cell.col + cell.colSpan && s < count(); ++s)
        width += sectionSize(s);
    const int rows = qMax(1, m_cells.rows);
    const int top = height() * cell.row / rows;
    const int bottom = height() * (cell.row + cell.rowSpan) / rows;
    return QRect(sectionViewportPosition(cell.col), top, width, bottom - top);
}

const host::GridHeaderCell *GridHeader::cellAt(const QPoint &point) const
{
    for (const host::GridHeaderCell &cell : m_cells.cells) {
        if (cell.col < count() && cellRect(cell).contains(point))
            return &cell;
    }
    return nullptr;
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    if (m_cells.cells.isEmpty()) {
        QHeaderView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    for (const host::GridHeaderCell &cell : m_cells.cells) {
        if (cell.col >= count())
            continue;
        const QRect rect = cellRect(cell);
        if (!rect.intersects(event->rect()))
            continue;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = cell.col;
        // Narrow layout widths: elide rather than clip the caption on both sides.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        option.text = option.fontMetrics.elidedText(shownText(cell), Qt::ElideRight,
                                                    rect.width() - 2 * margin);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        const bool caption = cell.row + cell.rowSpan == m_cells.rows;
        // Only the caption shows the arrow; a title that starts at the sorted section would
        // otherwise show one too. SortDown for ascending is the convention of Qt's own header.
        if (caption && isSortIndicatorShown() && sortIndicatorSection() == cell.col)
            option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                       ? QStyleOptionHeader::SortDown
                                       : QStyleOptionHeader::SortUp;
        // The layers go from back to front: section background, mark colour and cue, then text and
        // arrow. Drawn earlier, the text would lie under the mark's fill.
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        const host::ColumnChange change =
            caption && cell.col < m_changes.size() ? m_changes[cell.col] : host::ColumnChange::None;
        if (change != host::ColumnChange::None) {
            const host::Mark mark = change == host::ColumnChange::Added ? host::Mark::AddedColumn
                                                                        : host::Mark::ChangedColumn;
            painter.fillRect(rect.adjusted(1, 1, -1, -1), markColor(mark));
            drawMarkCue(painter, rect, mark);
        }
        style()->drawControl(QStyle::CE_HeaderLabel, &option, &painter, this);
        if (option.sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeader arrow = option;
            arrow.rect = QRect(rect.right() - 14, rect.top(), 12, rect.height());
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, this);
        }
    }
}

} // namespace hlj
