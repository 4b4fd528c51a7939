#pragma once

// The horizontal header of a grid as the host draws it: title rows above the caption row, a
// title cell spanning the columns its group merges, a vertically merged title cell reaching down
// over the caption row. Columns the region added or changed carry their marks.

#include "host/app/grid_marks.h"
#include "host/app/grid_render.h"

#include <QHeaderView>
#include <QVector>

class QPainter;

namespace hlj {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // The cells to draw, over the model's columns (the header's sections); changes: per
    // section, what the region did to its column.
    void setCells(const host::GridHeader &cells, const QVector<host::ColumnChange> &changes);
    const host::GridHeader &cells() const { return m_cells; }
    // The header cell drawn at a point of the header, or null.
    const host::GridHeaderCell *cellAt(const QPoint &point) const;
    QRect cellRect(const host::GridHeaderCell &cell) const;
    // The cell's text as drawn: a caption with its column's mark.
    QString shownText(const host::GridHeaderCell &cell) const;

    QSize sizeHint() const override;
    // The section widths with none of the header's texts cut: each section at least as wide as
    // given, a caption's section as wide as its text (and the sort arrow), the sections under a
    // title together as wide as the title.
    QVector<int> fittedWidths(QVector<int> widths) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight() const;

    host::GridHeader m_cells;
    QVector<host::ColumnChange> m_changes;
};

// The region's marks as the window draws them: the one set of host/app/grid_marks.h.
QColor markColor(host::Mark mark);
QColor markAccent(host::Mark mark);
// The mark's cue besides colour (its border style) inside rect.
void drawMarkCue(QPainter &painter, const QRect &rect, host::Mark mark);

} // namespace hlj
