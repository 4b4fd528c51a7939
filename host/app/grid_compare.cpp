/*
 * Matches a region grid's rows and columns to the host's and reports cells whose shown text
 * differs. A caller gets a host row from rowOf and a host column from columnOf, then passes both
 * to differsAt, which formats texts only when comparing the raw values cannot settle the matter.
 * Row lookups move a cursor and fill caches inside const methods, so one instance must not be
 * shared between threads without locking.
 */
#include "host/app/grid_compare.h"

#include <cmath>

namespace host {

namespace {

// Whether two cells are sure to show the same text without formatting either: the same kind of
// value, equal, under the same decimals. false means "format both and compare".
bool sameShownValue(const GridColumn &a, const GridCell &x, const GridColumn &b, const GridCell &y)
{
    if (x.error || y.error)
        return x.error && y.error;
    const QVariant &v = x.value;
    const QVariant &w = y.value;
    const bool vEmpty = !v.isValid() || v.isNull();
    const bool wEmpty = !w.isValid() || w.isNull();
    if (vEmpty || wEmpty)
        return vEmpty && wEmpty;
    // Equal types here are what make the QString casts below valid.
    if (v.userType() != w.userType())
        return false;
    switch (v.userType()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(v.constData()) ==
               *static_cast<const QString *>(w.constData());
    case QMetaType::Bool:
        return v.toBool() == w.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return a.decimals == b.decimals && v.toLongLong() == w.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        const double e = w.toDouble();
        // 0.0 == -0.0 holds, yet the two may format differently, so the sign must match too.
        return a.decimals == b.decimals && d == e && std::signbit(d) == std::signbit(e);
    }
    default:
        return false;
    }
}

} // namespace

// Keeps the pointer, not a copy: the body must outlive this object and keep its rows and columns
// unchanged.
HostCells::HostCells(const GridBody *host) : m_host(host)
{
    if (!m_host)
        return;
    for (int c = 0; c < m_host->columns.size(); ++c)
        m_columns.insert(m_host->columns[c].identity.toLower(), c);
}

bool HostCells::isRow(int hostRow, const GridRow &row) const
{
    const GridRow &own = m_host->rows[hostRow];
    return own.id == row.id && own.table.compare(row.table, Qt::CaseInsensitive) == 0;
}

int HostCells::tableNumber(const QString &table) const
{
    if (table != m_lastTable || m_lastNumber < 0) {
        m_lastTable = table;
        const QString lower = table.toLower();
        // An unknown table gets the next free number, so a row of a table the host lacks forms a
        // key that matches nothing.
        m_lastNumber = m_tables.value(lower, m_tables.size());
        if (m_lastNumber == m_tables.size())
            m_tables.insert(lower, m_lastNumber);
    }
    return m_lastNumber;
}

int HostCells::rowOf(const GridRow &row) const
{
    if (!m_host)
        return -1;
    const int rows = m_host->rows.size();
    if (m_next < rows && isRow(m_next, row))
        return m_next++;
    if (!m_indexed) {
        m_indexed = true;
        m_rows.reserve(rows);
        // The first of rows with the same table and id, as a search from the top finds it.
        for (int r = rows - 1; r >= 0; --r)
            m_rows.insert(RowKey(tableNumber(m_host->rows[r].table), m_host->rows[r].id), r);
    }
    const int found = m_rows.value(RowKey(tableNumber(row.table), row.id), -1);
    // Moves the cursor behind the hit: after host row 7 is found through the index, row 8 is tried
    // directly. A miss leaves the cursor where it was.
    if (found >= 0)
        m_next = found + 1;
    return found;
}

int HostCells::columnOf(const GridColumn &column) const
{
    return m_host ? m_columns.value(column.identity.toLower(), -1) : -1;
}

bool HostCells::differsAt(int hostRow, int hostColumn, const GridColumn &column,
                          const GridCell &cell, QString *hostText) const
{
    // With no host body both lookups give -1, so this check also keeps m_host from being
    // dereferenced when null.
    if (hostRow < 0 || hostColumn < 0)
        return false;
    const GridColumn &hostCol = m_host->columns[hostColumn];
    const GridCell &hostCell = m_host->cell(hostRow, hostColumn);
    if (sameShownValue(hostCol, hostCell, column, cell))
        return false;
    QString text = cellText(hostCol, hostCell);
    if (text == cellText(column, cell))
        return false;
    *hostText = std::move(text);
    return true;
}

} // namespace host
