// A sort on screen: the rows shown in the order the host's sort gives them, while the project's
// stored order changes only where the region's after-sort step reorders a table itself.

#include "host/app/grid_session.h"

namespace host {

namespace {

QVector<TDXRecord> storedOrder(const TDXTable &table)
{
    QVector<TDXRecord> order;
    const int count = table.recordCount();
    order.reserve(count);
    for (int i = 0; i < count; ++i)
        order.append(table.records(i));
    return order;
}

// Puts the table's records back in that order; their tags are theirs again afterwards.
void restoreOrder(TDXTable table, const QVector<TDXRecord> &order)
{
    QVector<int> tags;
    tags.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        TDXRecord record = order[i];
        tags.append(record.tag());
        record.setTag(i);
    }
    table.sort(QStringLiteral("@Tag"));
    for (int i = 0; i < order.size(); ++i) {
        TDXRecord record = order[i];
        record.setTag(tags[i]);
    }
}

// Every table's order of record ids, to see which ones a step reordered.
QVector<QVector<int>> orderOfTables(const TDXModel &model, QVector<TDXTable> *tables)
{
    QVector<QVector<int>> orders;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase database = model.database(d);
        for (int t = 0; t < database.tableCount(); ++t) {
            const TDXTable table = database.table(t);
            QVector<int> ids;
            ids.reserve(table.recordCount());
            for (int r = 0; r < table.recordCount(); ++r)
                ids.append(table.records(r).id());
            orders.append(ids);
            if (tables)
                tables->append(table);
        }
    }
    return orders;
}

} // namespace

void GridSession::loadViewOrder()
{
    const QVector<TDXRecord> stored = storedOrder(m_rows);
    const TDXField field = columnField(*m_setting, m_viewSortColumn, m_rows.records(0));
    if (!field.isNull())
        m_rows.sort(field.fieldName() +
                    (m_viewSortAscending ? QString() : QStringLiteral(" Desc")));
    loadOrder();
    if (m_flat) {
        m_order.reserve(m_rows.recordCount());
        for (int r = 0; r < m_rows.recordCount(); ++r)
            m_order.append({m_rows.records(r), 0});
        m_flat = false;
    }
    restoreOrder(m_rows, stored);
}

ViewSortOutcome GridSession::sortView(int column, bool ascending)
{
    ViewSortOutcome outcome;
    if (!m_setting)
        return outcome;
    m_viewSortColumn = column;
    m_viewSortAscending = ascending;
    loadViewOrder();
    m_cells.clear();
    // The handlers read the grid's rows from the data source's nodes, in the order shown.
    TDXCustomRowNode *top = m_source.rootRowNode();
    top->clearChildren();
    for (int r = 0; r < m_order.size(); ++r)
        top->addChild(m_order[r].record, r + 1);
    QVector<TDXTable> tables;
    const TDXModel model = m_rows.model();
    const QVector<QVector<int>> before = orderOfTables(model, &tables);
    m_root.afterSort(column, ascending, &outcome.handled);
    const QVector<QVector<int>> after = orderOfTables(model, nullptr);
    for (int t = 0; t < tables.size() && t < after.size(); ++t) {
        if (before[t] != after[t])
            outcome.reorderedTables.append(tables[t].name());
    }
    // The step reordered the rows' own table: they follow its order now.
    if (m_tables.contains(m_rows) && outcome.reorderedTables.contains(m_rows.name())) {
        m_viewSortColumn = -1;
        loadOrder();
    }
    return outcome;
}

void GridSession::clearViewSort()
{
    m_viewSortColumn = -1;
    loadOrder();
}

} // namespace host
