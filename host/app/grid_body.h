#pragma once

// The body of a grid as the application draws it: its rows in the host's order and, per cell,
// the value, where it came from and the font a rule gave it.
//
// Row order: the rows of the grid's first table (for a detail frame only the details of the
// master record); a table whose records link to their parent (a link field to its own table)
// in tree order, children after their parent in table order, with their levels; the records
// of the grid's further tables under the record of an earlier table they link to. The walk is
// iterative, so any depth of parent links (and a cycle among them) is safe.
//
// A cell's value: the column's display entry for the row's table (a field name, "&" and a
// field name for the record's expression text of that field, or an expression), then the
// grid's event handlers. Each distinct expression text is compiled once per body; a text that
// does not compile shows "#ERROR" in its cells and is reported once in the body's faults.

#include "host/engine/expression.h"
#include "host/engine/tdx.h"
#include "host/grid/grid_setting.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class KMVGridEventHandler;
class TDXGridDataSource;

namespace host {

enum class CellSource : quint8 {
    Field,      // the value of the field the column shows
    Expression, // the column's display expression, or the record's expression text ("&")
    Region,     // the region's event handler changed or supplied it
};
QString cellSourceName(CellSource source); // "field", "expression", "region"

// The font a grid rule gave a cell.
struct CellFont {
    bool set = false;
    int styles = 0;             // 1 bold, 2 italic, 4 underline, 8 strike-out
    quint32 color = 0xFF000000; // ARGB
};

struct GridCell {
    QVariant value; // after the handlers; invalid for an empty cell
    CellSource source = CellSource::Field;
    bool error = false; // the display entry does not compile: the cell shows "#ERROR"
    CellFont font;
};

// What the region did to a column, compared with the host's default layout.
enum class ColumnChange : quint8 { None, Added, Changed };

struct GridColumn {
    int index = -1; // in the setting
    QString identity;
    QString caption;
    bool visible = true; // the visibility, or the visibility condition evaluated for the grid
    int width = 80;
    // As the setting has them, or where it leaves them open, by the type of the field shown.
    int alignment = haLeft;
    int decimals = -1; // fixed decimals of numbers; -1: 2 for fractional values, none for integers
    bool boolean = false; // shows a truth-value field: a cell with no value is an unticked box
    ColumnChange change = ColumnChange::None;
};

struct GridRow {
    TDXRecord record;
    QString table;
    int id = 0;
    int level = 0;
};

// A text of the grid that does not compile, or a column bound to a field the rows lack.
struct GridFault {
    QString column;    // identity
    QString table;     // the table setting it belongs to, empty for a visibility condition
    QString text;      // the display entry, condition or field name
    int position = -1; // of the parse error in text; -1 for a missing field
    QString message;
    QString describe() const; // one line people read
};

// A column of the default layout as the host laid it out, before the region's customisation.
struct ColumnSnapshot {
    QString identity;
    QString caption;
    bool visible = true;
    QString visibleCondition;
    int width = 80;
    int alignment = haLeft;
    QStringList bindings; // per table setting: "table:edit/display"
};
QVector<ColumnSnapshot> snapshotColumns(const KMVGridSetting &setting);

struct GridBody {
    QVector<GridColumn> columns; // every column of the setting, in column order
    QVector<GridRow> rows;
    QVector<GridCell> cells; // row by row, one per column
    QVector<GridFault> errors;
    TDXRecord master;     // the master record whose details the rows are, null otherwise
    QString noRowsReason; // why a detail grid can show nothing of its master (see above)
    QStringList handlers; // class names of the root handler's sub-handlers, in call order

    const GridCell &cell(int row, int column) const
    {
        return cells.at(row * columns.size() + column);
    }
    // Indexes into columns of the visible columns.
    QVector<int> visibleColumns() const;
};

struct RowRef {
    TDXRecord record;
    int level = 0;
};

// The rows of the tables in the host's order (see above). The first table is the grid's own;
// when it has a link field to the master's table (other than a parent link), its rows are the
// master's details, and *restricted (when given) tells so. A first table that cannot reach the
// master's table at all (reachesTable) has no details of it: no rows, restricted. O(n) in the
// records of the tables: a handle per row where the rows are in table order (about 45 ms for
// 1,000,000 rows), a few hash entries more per record where it walks a tree (about 0.35 s).
QVector<RowRef> rowsInHostOrder(const QVector<TDXTable> &tables,
                                const TDXRecord &master = TDXRecord(), bool *restricted = nullptr);

// Whether a chain of link fields leads from one table to the other (a table reaches itself).
bool reachesTable(const TDXTable &from, const TDXTable &to);
// Why a detail grid over the tables shows no row of the master, where its first table cannot
// reach the master's table; empty otherwise. In the tools' language.
QString masterOutOfReachReason(const QVector<TDXTable> &tables, const TDXRecord &master);

// Whether the rows in the host's order are simply the first table's records in table order, at
// level 0: no master restricts them, the table has no parent link and no further table hangs
// records under it. Then row i is tables.first().records(i), and a caller that shows rows on
// demand need not build the list. Costs a look at the tables' field definitions, not at records.
bool rowsAreTableOrder(const QVector<TDXTable> &tables, const TDXRecord &master = TDXRecord());

// Prepares the body of a grid once (columns, compiled display entries, visibility conditions,
// font rules, the columns' changes against defaults) and computes the cells of one row when
// asked, so a view computes only the rows it shows. buildGridBody is a loop over it.
//
// The setting, root handler and data source must outlive the builder. Cells of a row are asked
// of the root handler with the row's node: the data source's node at that row number when it
// holds the row's record, else a node of the builder's own carrying the record and row number.
// With nothing attached to a plain root handler the handlers are not called at all (they would
// answer the display entry's value unchanged).
class GridBodyBuilder {
public:
    // tables are the grid's tables, first its own: a column whose setting leaves alignment or
    // decimals open takes them from the type of the field it shows there.
    GridBodyBuilder(const KMVGridSetting &setting, KMVGridEventHandler &root,
                    TDXGridDataSource &source, const QVector<ColumnSnapshot> *defaults = nullptr,
                    const QVector<TDXTable> &tables = {});
    ~GridBodyBuilder();
    GridBodyBuilder(const GridBodyBuilder &) = delete;
    GridBodyBuilder &operator=(const GridBodyBuilder &) = delete;

    // Every column of the setting, in column order, with visibility evaluated for the grid.
    const QVector<GridColumn> &columns() const;
    // Faults of the grid's texts, each once: what does not compile is known after construction
    // for the visibility conditions, and for a table's display entries and rules from its first
    // row on; a column bound to a missing field and an evaluation fault as rows reveal them.
    const QVector<GridFault> &errors() const;

    // Fills cells[0 .. columns().size()) for the row; rowNo is its 1-based place in the grid, as
    // the host counts. Every member of each cell is set, so cells may be reused.
    void computeRow(const RowRef &row, int rowNo, GridCell *cells);
    // Whether computeRow calls the handlers (something is attached or the root is a derived one).
    bool dispatches() const;

private:
    friend GridBody buildGridBody(const KMVGridSetting &, const QVector<RowRef> &,
                                  KMVGridEventHandler &, TDXGridDataSource &,
                                  const QVector<ColumnSnapshot> *, QVector<TDXTable>);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The class names of the root handler's sub-handlers, in call order.
QStringList handlerClasses(const KMVGridEventHandler &root);

// Builds the body of a setting over rows, asking the root handler for every cell. defaults, when
// given, marks the columns the region added or changed. When the builder dispatches, the data
// source's row nodes are loaded with the rows first (flat, numbered from 1), since handlers read
// them, also after a sort. Without tables, the tables of the rows serve (see GridBodyBuilder).
GridBody buildGridBody(const KMVGridSetting &setting, const QVector<RowRef> &rows,
                       KMVGridEventHandler &root, TDXGridDataSource &source,
                       const QVector<ColumnSnapshot> *defaults = nullptr,
                       QVector<TDXTable> tables = {});

// The text a cell shows: "#ERROR" for a display entry that does not compile; numbers with the
// column's fixed decimals, with thousands separators when asked; truth values as tick boxes
// (☑ and ☐), and so is an empty cell of a truth-value column (an unset flag is false);
// everything else, a text the region or an expression made included, exactly as it
// stands.
QString cellText(const GridColumn &column, const GridCell &cell, bool separators = true);
// The same for a bare value (decimals -1: 2 for fractional numbers, none for integers).
QString numberText(const QVariant &value, int decimals, bool separators);
// Where a cell's text goes: haLeft, haRight or haCenter. The column's haGeneral puts numbers
// right and everything else left. Every output asks this.
int cellAlignment(const GridColumn &column, const GridCell &cell);

} // namespace host
