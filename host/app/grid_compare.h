#pragma once

// The region's grid beside the host's own grid over the same rows: which of the region's cells
// show another text than the host's cell of the same row and column (Mark::Differs).

#include "host/app/grid_body.h"

#include <QHash>
#include <QString>

namespace host {

// The host's own grid, looked up by row (table and id) and column identity, to mark the
// region's cells whose text differs from it.
class HostCells {
public:
    explicit HostCells(const GridBody *host) : m_host(host)
    {
        if (!m_host)
            return;
        for (int r = 0; r < m_host->rows.size(); ++r)
            m_rows.insert(rowKey(m_host->rows[r].table, m_host->rows[r].id), r);
        for (int c = 0; c < m_host->columns.size(); ++c)
            m_columns.insert(m_host->columns[c].identity.toLower(), c);
    }
    int rowOf(const GridRow &row) const
    {
        return m_host ? m_rows.value(rowKey(row.table, row.id), -1) : -1;
    }
    // A column the region added has nothing to differ from; its mark says so already.
    bool differs(int hostRow, const GridColumn &column, const GridCell &cell,
                 QString *hostText) const
    {
        if (hostRow < 0)
            return false;
        const int c = m_columns.value(column.identity.toLower(), -1);
        if (c < 0)
            return false;
        *hostText = cellText(m_host->columns[c], m_host->cell(hostRow, c));
        return *hostText != cellText(column, cell);
    }

private:
    static QString rowKey(const QString &table, int id)
    {
        return table.toLower() + QLatin1Char('\n') + QString::number(id);
    }
    const GridBody *m_host;
    QHash<QString, int> m_rows;
    QHash<QString, int> m_columns;
};

} // namespace host
