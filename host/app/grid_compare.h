#pragma once

// The region's grid beside the host's own grid over the same rows: which of the region's cells
// show another text than the host's cell of the same row and column (Mark::Differs).

#include "host/app/grid_body.h"

#include <QHash>
#include <QPair>
#include <QString>

namespace host {

// The host's own grid, looked up by row (table and id) and column identity, to mark the
// region's cells whose text differs from it.
class HostCells {
public:
    explicit HostCells(const GridBody *host);

    int rowOf(const GridRow &row) const;
    // The host's column of the same identity (compared without regard to case), -1 for none.
    int columnOf(const GridColumn &column) const;

    // A column the region added has nothing to differ from; its mark says so already.
    // *hostText is set only when the texts differ.
    bool differs(int hostRow, const GridColumn &column, const GridCell &cell,
                 QString *hostText) const
    {
        return differsAt(hostRow, columnOf(column), column, cell, hostText);
    }
    // The same with the host's column looked up once per column by the caller.
    bool differsAt(int hostRow, int hostColumn, const GridColumn &column, const GridCell &cell,
                   QString *hostText) const;
    // The host's cell at a row and column differsAt was asked about.
    const GridCell &cell(int hostRow, int hostColumn) const
    {
        return m_host->cell(hostRow, hostColumn);
    }

private:
    using RowKey = QPair<int, int>; // the table's number in m_tables, id
    bool isRow(int hostRow, const GridRow &row) const;
    int tableNumber(const QString &table) const;

    const GridBody *m_host;
    QHash<QString, int> m_columns;
    // Rows are asked for in order, mostly the host's own order: the row after the last one found
    // is tried first, and the index of every row is made only on the first miss (a large grid's
    // index costs more memory than its output needs).
    mutable int m_next = 0;
    mutable bool m_indexed = false;
    mutable QHash<RowKey, int> m_rows;
    mutable QHash<QString, int> m_tables; // lower-case table name, its number
    // Rows come table by table, so the last table's number is kept.
    mutable QString m_lastTable;
    mutable int m_lastNumber = -1;
};

} // namespace host
