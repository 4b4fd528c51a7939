#pragma once

// The grid's fixed columns (the setting's fixedEditCols): the first columns stay at the left
// while the others scroll sideways, as a spreadsheet's frozen panes. A second view over the same
// model, selection and delegate lies over the grid's left edge showing only those columns, with
// the grid's header rows over them; it follows the grid's vertical scrolling, row heights and
// column widths, so the two read as one grid. A cell of a fixed column is edited in the overlay,
// by keyboard too; focus goes back to the grid when the editor closes.

#include "host/app/grid_marks.h"
#include "host/app/grid_render.h"

#include <QObject>
#include <QVector>

class QModelIndex;
class QTableView;

namespace hlj {

class GridHeader;

class FrozenColumns : public QObject {
    Q_OBJECT
public:
    // The view is the table's child (Qt deletes it with the table).
    explicit FrozenColumns(QTableView *table);

    // Shows the first count model columns of the table's current model over its left edge (the
    // header drawn from cells); 0 hides the overlay. Call again after the table gets a model.
    void setColumns(int count, const host::GridHeader &cells,
                    const QVector<host::ColumnChange> &changes);
    int columns() const { return m_count; }
    // The view a cell of that model column is edited in: the overlay for a fixed column (an
    // editor in the grid itself would open under it), else the grid.
    QTableView *viewOf(int column) const;
    QTableView *view() const { return m_view; }
    GridHeader *header() const { return m_header; }

signals:
    void headerClicked(int section);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void syncWidth(int section, int oldSize, int newSize);
    void uncover(const QModelIndex &current);

    QTableView *m_table;
    QTableView *m_view;
    GridHeader *m_header;
    int m_count = 0;
};

} // namespace hlj
