#pragma once

// A grid frame's rows as a table model: one row per grid row, one column per visible column of
// the customised setting. Cells are computed by the session when the view first asks for them.
// The view is handed the rows in chunks (fetchMore as it scrolls to the end): Qt's header keeps
// a record per row it knows, which would make opening a grid of a million rows cost in its size.

#include "host/app/cell_edit.h"
#include "host/app/grid_session.h"

#include <QAbstractTableModel>

namespace hlj {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        SourceRole = Qt::UserRole + 1, // host::CellSource of the cell, as an int
        ColumnChangeRole,              // host::ColumnChange of the column, as an int
        RecordIdRole,                  // id of the row's record
    };

    // The session stays the caller's and outlives the model.
    explicit GridModel(host::GridSession *session, QObject *parent = nullptr);

    host::GridSession *session() const { return m_session; }
    // The region's extension, named in the tooltips of the cells its handlers supplied.
    void setRegionName(const QString &name) { m_regionName = name; }
    // The model columns that stay at the left while the grid scrolls sideways: the visible ones
    // among the setting's first fixedEditCols columns.
    int fixedColumns() const;
    // The setting's column index of a model column, or -1.
    int settingColumn(int modelColumn) const;
    const host::GridColumn *column(int modelColumn) const;
    // The text a cell shows (without the indent of the row's level).
    QString cellText(int row, int modelColumn) const;
    // Whether the cell shows a number (which must never be cut short).
    bool isNumberCell(const QModelIndex &index) const;
    // A number, or a text that reads as one (the region hands some values over as texts): cut
    // short, either would read as another number.
    bool readsAsNumber(const QModelIndex &index) const;
    // Whether the cell ticks a boolean field of its row.
    bool isFlagCell(const QModelIndex &index) const;
    // The field the cell's flag ticks; empty when it is no flag cell.
    QString flagField(const QModelIndex &index) const;
    // What typing into the cell sets; not ok for a cell that is not edited in place.
    host::CellEditTarget editTarget(const QModelIndex &index) const;
    // Where the cell's value comes from, in words.
    QString sourceText(const QModelIndex &index) const;

    // Rows the view knows so far; totalRows() has them all.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int totalRows() const;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Hands the view every row (before a jump to the last one).
    void fetchAll();
    static constexpr int kFetchChunk = 65536;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A check-state change asks for the flag tick (flagToggled), typed text for the edit
    // (cellEdited); nothing changes until the owner has run it and called refresh().
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Orders the rows on screen (GridSession::sortView); the stored order stays unless the
    // region's after-sort step reorders a table (lastSort names them).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The rows in their stored order again.
    void clearSort();
    const host::ViewSortOutcome &lastSort() const { return m_lastSort; }

    // The project changed: every cell is computed anew when shown, and the rows are read again
    // (only where the changes can reorder them, when given; GridSession::refresh).
    void refresh(const host::CellChanges *changes = nullptr);
    // The visible columns may differ (a master or current record changed): a full reset.
    void reset();

signals:
    void flagToggled(int row, int column, bool value);
    void cellEdited(int row, int column, const QString &text);
    // A sort ran; handled: a region handler took it over.
    void sorted(int column, Qt::SortOrder order, bool handled);

private:
    const QVector<host::GridCell> &rowCells(int row) const;

    host::GridSession *m_session;
    QVector<int> m_visible; // setting column per model column
    int m_fetched = 0;
    host::ViewSortOutcome m_lastSort;
    QString m_regionName;
};

} // namespace hlj
