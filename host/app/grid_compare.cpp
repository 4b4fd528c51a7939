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
        return a.decimals == b.decimals && d == e && std::signbit(d) == std::signbit(e);
    }
    default:
        return false;
    }
}

} // namespace

HostCells::HostCells(const GridBody *host) : m_host(host)
{
    if (!m_host)
        return;
    m_rows.reserve(m_host->rows.size());
    for (int r = 0; r < m_host->rows.size(); ++r)
        m_rows.insert(RowKey(m_host->rows[r].table.toLower(), m_host->rows[r].id), r);
    for (int c = 0; c < m_host->columns.size(); ++c)
        m_columns.insert(m_host->columns[c].identity.toLower(), c);
}

int HostCells::rowOf(const GridRow &row) const
{
    if (!m_host)
        return -1;
    if (row.table != m_lastTable) {
        m_lastTable = row.table;
        m_lastLower = row.table.toLower();
    }
    return m_rows.value(RowKey(m_lastLower, row.id), -1);
}

int HostCells::columnOf(const GridColumn &column) const
{
    return m_host ? m_columns.value(column.identity.toLower(), -1) : -1;
}

bool HostCells::differsAt(int hostRow, int hostColumn, const GridColumn &column,
                          const GridCell &cell, QString *hostText) const
{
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
