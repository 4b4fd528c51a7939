/*
 * Keeps the row order of one grid and computes a row's cells when they are first asked for.
 * Construction snapshots the default columns, lets the extension customise the setting, reads the
 * row order, attaches the handlers and then builds the column descriptions, since each step uses
 * what the earlier ones left. Row lookups go straight to the table when the rows are flat and
 * through a stored order otherwise. Cells are cached by row index, so a change to the order or the
 * data has to empty the cache and rebuild the builder that fills it.
 */
#include "host/app/grid_session.h"

#include "host/app/grid_frame.h"

#include <initializer_list>

namespace host {

namespace {

// Computed rows kept at most; a window shows a few pages, so scrolling far drops the rest.
constexpr int kCachedRows = 4096;

} // namespace

TDXField columnField(const KMVGridSetting &setting, int column, const TDXRecord &record)
{
    const KMVColSetting *col = setting.colSettings()->items(column);
    if (!col || record.isNull())
        return TDXField();
    // The bound fields are looked up by the record's own table, so rows from different tables can
    // show different fields in one column. A bound name that finds no field falls through to the
    // next candidate.
    const KMVTableSetting *table = setting.tableSettings()->find(record.table().name());
    const KMVCustomFieldSetting *field = table ? table->fieldSettings()->items(column) : nullptr;
    if (field) {
        for (const QString &name : {field->editField(), field->displayField()}) {
            const TDXField bound = name.isEmpty() ? TDXField() : record.findField(name);
            if (!bound.isNull())
                return bound;
        }
    }
    return record.findField(col->identity());
}

int defaultSortColumn(const KMVGridSetting &setting, const TDXTable &rows)
{
    // Only the first record is probed. With column 0 hidden, column 1 unbound and column 2 bound,
    // the answer is 2; a null first record binds nothing and gives 0.
    const TDXRecord first = rows.records(0);
    for (int c = 0; c < setting.colSettings()->count(); ++c) {
        const KMVColSetting *col = setting.colSettings()->items(c);
        if (col && col->visible() && !columnField(setting, c, first).isNull())
            return c;
    }
    return 0;
}

GridSession::GridSession(IKMVGridFrameExtension *extension, TDXGridSetting *setting,
                         const TDXTable &rows, const TDXRecord &master)
    : m_extension(extension), m_setting(setting), m_rows(rows), m_master(master), m_source(setting),
      m_root(&m_source)
{
    if (!m_setting)
        return;
    m_defaults = snapshotColumns(*m_setting);
    m_defaultTitleRows = int(m_setting->titleRows().size());
    if (m_extension)
        m_extension->customizeGridSetting(m_setting);
    m_tables = gridTablesOf(m_rows, *m_setting);
    loadOrder();
    // Set before describeColumns(), whose visibility conditions read the current record; a grid
    // without rows gets a null one.
    m_source.setCurrentRecord(rowCount() > 0 ? row(0).record : TDXRecord());
    if (m_extension) {
        m_extension->attachGridEvent(&m_root);
        m_attached = true;
    }
    describeColumns();
}

GridSession::~GridSession()
{
    detach();
}

int GridSession::detach()
{
    // The flag makes a second call harmless: after an explicit detach() the destructor does not
    // detach again.
    if (m_attached && m_extension)
        m_extension->detachGridEvent(&m_root);
    m_attached = false;
    return m_root.handlerCount();
}

namespace {

// Counts follow the order of the tables, so two results compare element by element: {3, 5} against
// {3, 6} shows a record added to the second table.
QVector<int> recordCounts(const QVector<TDXTable> &tables)
{
    QVector<int> counts;
    for (const TDXTable &table : tables)
        counts.append(table.recordCount());
    return counts;
}

} // namespace

void GridSession::loadOrder()
{
    m_cells.clear();
    m_order.clear();
    m_flat = rowsAreTableOrder(m_tables, m_master);
    // Reset here because only the walk in host order can set it; a flat grid is never a detail
    // grid.
    m_detail = false;
    if (!m_flat)
        m_order = rowsInHostOrder(m_tables, m_master, &m_detail);
    m_recordCounts = recordCounts(m_tables);
}

void GridSession::describeColumns()
{
    // Visibility conditions are evaluated for the record current now.
    if (m_builder)
        addFaults(m_builder->errors());
    // Replacing the builder drops its error list, which is why its faults are collected first.
    m_builder =
        std::make_unique<GridBodyBuilder>(*m_setting, m_root, m_source, &m_defaults, m_tables);
    m_columns = m_builder->columns();
}

void GridSession::addFaults(const QVector<GridFault> &faults)
{
    for (const GridFault &fault : faults) {
        const QString key = fault.describe();
        if (!m_faultKeys.contains(key)) {
            m_faultKeys.insert(key);
            m_faults.append(fault);
        }
    }
}

QVector<int> GridSession::visibleColumns() const
{
    QVector<int> out;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].visible)
            out.append(c);
    }
    return out;
}

int GridSession::rowCount() const
{
    if (m_flat)
        return m_tables.isEmpty() ? 0 : m_tables.first().recordCount();
    return m_order.size();
}

RowRef GridSession::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return RowRef();
    if (m_flat)
        return {m_tables.first().records(index), 0};
    return m_order.at(index);
}

int GridSession::rowOf(const TDXRecord &record) const
{
    if (record.isNull())
        return -1;
    if (m_flat) {
        // A flat row's index is its record number, so no search is needed; other grids are scanned
        // from the top.
        const int index = record.table() == m_tables.first() ? record.recNo() : -1;
        return index >= 0 && index < rowCount() ? index : -1;
    }
    for (int i = 0; i < m_order.size(); ++i) {
        if (m_order[i].record == record)
            return i;
    }
    return -1;
}

// The reference points into the cache: use or copy it before the next call that may fill or empty
// the cache.
const QVector<GridCell> &GridSession::cells(int index)
{
    static const QVector<GridCell> none;
    if (!m_builder || index < 0 || index >= rowCount())
        return none;
    const auto found = m_cells.constFind(index);
    if (found != m_cells.constEnd())
        return *found;
    // The cache is emptied whole, not row by row: with 4096 rows held, the next uncached row
    // leaves just itself.
    if (m_cells.size() >= kCachedRows)
        m_cells.clear();
    QVector<GridCell> cells(m_columns.size());
    // The builder receives a row number counted from 1, so index 0 is passed as 1.
    m_builder->computeRow(row(index), index + 1, cells.data());
    ++m_computed;
    return *m_cells.insert(index, cells);
}

QVector<GridFault> GridSession::faults() const
{
    // Merges the stored faults with the current builder's into a copy, leaving the session
    // unchanged.
    QVector<GridFault> out = m_faults;
    QSet<QString> seen = m_faultKeys;
    for (const GridFault &fault : m_builder ? m_builder->errors() : QVector<GridFault>()) {
        if (!seen.contains(fault.describe())) {
            seen.insert(fault.describe());
            out.append(fault);
        }
    }
    return out;
}

void GridSession::setMaster(const TDXRecord &master)
{
    m_master = master;
    reload();
}

void GridSession::reload()
{
    if (m_viewSortColumn >= 0)
        loadViewOrder();
    else
        loadOrder();
    describeColumns();
}

void GridSession::refresh(const CellChanges *changes)
{
    if (!changes || mayReorder(*changes)) {
        reload();
        return;
    }
    // The order stands, but any cell may depend on the changed field, and so may column
    // visibility.
    m_cells.clear();
    describeColumns();
}

bool GridSession::mayReorder(const CellChanges &changes) const
{
    const TDXField sorted = m_viewSortColumn >= 0 && m_setting
                                ? columnField(*m_setting, m_viewSortColumn, m_rows.records(0))
                                : TDXField();
    // Records are added, never taken away: a new one of the grid's tables may be a new row.
    if (recordCounts(m_tables) != m_recordCounts)
        return true;
    for (const CellChange &change : changes) {
        const TDXTable table = change.record.table();
        if (!m_tables.contains(table))
            continue;
        if (!table.linkedTable(change.field).isNull())
            return true;
        // The sort field is matched by name, and only for the grid's own row table; an unsorted
        // grid has a null field here and never matches.
        if (table == m_rows && !sorted.isNull() &&
            table.fieldDef(change.field).name == sorted.fieldName())
            return true;
    }
    return false;
}

GridBody GridSession::body()
{
    if (!m_setting)
        return GridBody();
    QVector<RowRef> rows;
    const int count = rowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append(row(r));
    // Every row is computed afresh, without reading or filling the cell cache.
    GridBody out = buildGridBody(*m_setting, rows, m_root, m_source, &m_defaults, m_tables);
    addFaults(out.errors);
    if (m_detail)
        out.master = m_master;
    out.noRowsReason = noRowsReason();
    return out;
}

QString GridSession::noRowsReason() const
{
    return masterOutOfReachReason(m_tables, m_master);
}

} // namespace host
