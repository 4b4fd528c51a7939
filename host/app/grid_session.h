#pragma once

// The live life of one grid frame, in a window or in one run of hlj-host: the default layout is
// customised by the frame's extension (with the setting's journal on), the extension attaches
// its handlers, and from then on rows and their cells are computed when asked for. A sort orders
// the rows shown as the host's table sort orders them and then runs the root handler's
// after-sort step; the stored order changes only where that step reorders a table itself. The
// destructor detaches the handlers.
//
// The rows of a plain table (rowsAreTableOrder) are the table's records in table order, so
// opening such a grid reads nothing per row; other grids walk their rows in the host's order
// once per (re)load.

#include "host/app/cell_edit.h"
#include "host/app/grid_body.h"
#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <memory>

namespace host {

// The field a column shows for a record: its edit field, else its display field, else the field
// named like the column; null when the record has none of them.
TDXField columnField(const KMVGridSetting &setting, int column, const TDXRecord &record);
// The first visible column bound to a field of the table's rows; 0 when none is.
int defaultSortColumn(const KMVGridSetting &setting, const TDXTable &rows);

// What a sort on screen did to the project: the tables whose stored order the region's
// after-sort step changed (the host's own sort changes none).
struct ViewSortOutcome {
    bool handled = false; // a handler took the sort over
    QStringList reorderedTables;
};

class GridSession {
public:
    // Customises the setting (kept by the caller, who outlives the session) and attaches the
    // extension's handlers; a null extension runs the host's own grid. A detail grid shows the
    // details of master.
    GridSession(IKMVGridFrameExtension *extension, TDXGridSetting *setting, const TDXTable &rows,
                const TDXRecord &master = TDXRecord());
    ~GridSession();
    GridSession(const GridSession &) = delete;
    GridSession &operator=(const GridSession &) = delete;

    TDXGridSetting *setting() const { return m_setting; }
    // The default layout's columns before the extension customised them.
    const QVector<ColumnSnapshot> &defaultColumns() const { return m_defaults; }
    // The default layout's title rows before the extension customised them.
    int defaultTitleRows() const { return m_defaultTitleRows; }
    // Every column of the setting, with its visibility and what the region did to it.
    const QVector<GridColumn> &columns() const { return m_columns; }
    QVector<int> visibleColumns() const;
    TDXTable rowTable() const { return m_rows; }
    TDXRecord master() const { return m_master; }
    // Why the grid shows no details of its master, where its table cannot reach the master's.
    QString noRowsReason() const;
    // Whether the rows are the master's details (the grid's table links to the master's).
    bool isDetail() const { return m_detail; }

    int rowCount() const;
    RowRef row(int index) const;
    // The row showing the record, or -1.
    int rowOf(const TDXRecord &record) const;
    // The cells of a row, one per column of the setting, computed when first asked for. An index
    // out of range gives no cells.
    const QVector<GridCell> &cells(int row);
    // Rows whose cells were computed since the session started (for tests and benchmarks).
    int computedRows() const { return m_computed; }

    // The record current in the grid (the handlers and visibility conditions read it).
    TDXRecord currentRecord() const { return m_source.currentRecord(); }
    void setCurrentRecord(const TDXRecord &record) { m_source.setCurrentRecord(record); }

    // Orders the rows on screen by the column as the host's sort orders them, leaving the stored
    // order as it was, then runs onAfterSort over the rows so ordered. A table the after-sort
    // step reorders keeps its new order, and the rows follow it. The order stays through reload.
    ViewSortOutcome sortView(int column, bool ascending);
    // The rows in their stored order again.
    void clearViewSort();
    int viewSortColumn() const { return m_viewSortColumn; } // -1: stored order
    bool viewSortAscending() const { return m_viewSortAscending; }

    // Shows the details of another master record.
    void setMaster(const TDXRecord &master);
    // Reads the rows again and drops every computed cell (after the project changed).
    void reload();
    // Fields changed (an edit, a tick, their undo or redo): every computed cell is dropped, and
    // the rows are read again only where the change can move a row or change which rows there
    // are (a link field of the grid's tables, the field the rows are sorted by on screen, a
    // record added to one of the tables), so an edit of a sorted grid of a million rows does not
    // sort it again. Null changes: reload().
    void refresh(const CellChanges *changes);

    // The class names of the handlers attached to the grid, in call order.
    QStringList handlers() const { return handlerClasses(m_root); }

    // Every row with its cells, as the one-shot renderers take it; columns the region added or
    // changed are marked.
    GridBody body();
    // The texts of the grid that do not compile, once each, as far as cells were computed.
    QVector<GridFault> faults() const;

    // Detaches the extension's handlers now (the destructor does it otherwise) and answers how
    // many sub-handlers the root still holds.
    int detach();

private:
    void loadOrder();
    bool mayReorder(const CellChanges &changes) const;
    // The rows in the order the host's sort by the column gives them, the stored order kept.
    void loadViewOrder();
    void addFaults(const QVector<GridFault> &faults);
    void describeColumns();

    IKMVGridFrameExtension *m_extension;
    TDXGridSetting *m_setting;
    TDXTable m_rows;
    TDXRecord m_master;
    QVector<TDXTable> m_tables;
    QVector<ColumnSnapshot> m_defaults;
    int m_defaultTitleRows = 0;
    QVector<GridColumn> m_columns;
    TDXGridDataSource m_source;
    KMVGridEventHandler m_root;
    std::unique_ptr<GridBodyBuilder> m_builder; // made again when the rows are read again
    bool m_attached = false;

    bool m_flat = true; // rows are m_rows' records in table order
    bool m_detail = false;
    QVector<RowRef> m_order; // the rows when not flat
    int m_viewSortColumn = -1;
    bool m_viewSortAscending = true;
    QVector<int> m_recordCounts; // of m_tables when the rows were last read

    QHash<int, QVector<GridCell>> m_cells; // by row index
    int m_computed = 0;
    QVector<GridFault> m_faults;
    QSet<QString> m_faultKeys;
};

} // namespace host
