/*
 * Paints the header as a table of spanning cells laid over QHeaderView's sections. setCells stores
 * the cells and the per-section changes, and sizeHint grows the header by one base height per row.
 * cellRect turns a cell's row, column and spans into pixels for both paintEvent and cellAt, so the
 * cell found at a point is the one drawn there. Until cells are set, painting falls back to the
 * base class.
 */
#include "tools/hlj-view/grid_header.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionHeader>

namespace hlj {

QColor addedColumnColor()
{
    return QColor(205, 232, 255);
}

QColor changedColumnColor()
{
    return QColor(226, 214, 255);
}

QColor regionCellColor()
{
    return QColor(255, 243, 196);
}

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void GridHeader::setCells(const host::GridHeader &cells, const QVector<host::ColumnChange> &changes)
{
    m_cells = cells;
    m_changes = changes;
    // The size hint depends on the number of rows, so the layout has to ask again. The repaint
    // goes to the viewport because that is where the header paints.
    updateGeometry();
    viewport()->update();
}

int GridHeader::rowHeight() const
{
    // The base class is named on purpose: this class's sizeHint calls rowHeight, so an unqualified
    // call would recurse without end.
    return QHeaderView::sizeHint().height();
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(rowHeight() * qMax(1, m_cells.rows));
    return size;
}

QRect GridHeader::cellRect(const host::GridHeaderCell &cell) const
{
    int width = 0;
    for (int s = cell.col; s < cell.col + cell.colSpan && s < count(); ++s)
        width += sectionSize(s);
    // Both edges are scaled from the full height, so neighbouring rows share an edge and rounding
    // leaves no gap. A height of 50 over 3 rows gives edges 0, 16, 33 and 50.
    const int rows = qMax(1, m_cells.rows);
    const int top = height() * cell.row / rows;
    const int bottom = height() * (cell.row + cell.rowSpan) / rows;
    return QRect(sectionViewportPosition(cell.col), top, width, bottom - top);
}

// The pointer leads into m_cells and is valid until the next setCells. Cells beyond the last
// section have no position and are passed over.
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
        option.text =
            option.fontMetrics.elidedText(cell.text, Qt::ElideRight, rect.width() - 2 * margin);
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        // A cell is a caption if it reaches the last row. With two rows, a title merged downwards
        // (row 0, span 2) counts and takes the arrow and tint; a title of span 1 does not.
        const bool caption = cell.row + cell.rowSpan == m_cells.rows;
        if (caption && isSortIndicatorShown() && sortIndicatorSection() == cell.col)
            option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                       ? QStyleOptionHeader::SortDown
                                       : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        const host::ColumnChange change =
            caption && cell.col < m_changes.size() ? m_changes[cell.col] : host::ColumnChange::None;
        // The tint is opaque, so it must come after the section and before the label. The inset of
        // one pixel keeps the section's border visible.
        if (change != host::ColumnChange::None)
            painter.fillRect(rect.adjusted(1, 1, -1, -1), change == host::ColumnChange::Added
                                                              ? addedColumnColor()
                                                              : changedColumnColor());
        style()->drawControl(QStyle::CE_HeaderLabel, &option, &painter, this);
        // Section and label are drawn separately, and neither step draws the arrow, so it is added
        // here near the right edge.
        if (option.sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeader arrow = option;
            arrow.rect = QRect(rect.right() - 14, rect.top(), 12, rect.height());
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, this);
        }
    }
}

} // namespace hlj
