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
    using RowKey = QPair<QString, int>; // lower-case table, id
    const GridBody *m_host;
    QHash<RowKey, int> m_rows;
    QHash<QString, int> m_columns;
    // Rows come table by table, so the last table's lower-case name is kept.
    mutable QString m_lastTable;
    mutable QString m_lastLower;
};

} // namespace host
