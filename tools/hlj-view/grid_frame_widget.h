#pragma once

// One grid frame of a view, live: the region's extension customises the frame's default layout
// and attaches its handlers while the widget lives, and everything the user does runs the
// region's code as the application would. Above the grid a legend of the marks; beside it the
// panel of what the region changed in this frame; below it, for a master frame, its detail
// frame, showing the details of the selected row.
//
// Clicking a column header sorts (the host's sort, then the region's after-sort step); ticking
// a seasonal-work flag runs the host's data-transfer step and the region's hooks and updates
// every row whose flag changed; Ctrl+C copies the selected cells as tab-separated text under
// their captions. The widget must be destroyed before the view's plug-in is released.

#include "host/app/cell_edit.h"
#include "host/app/frame_open.h"
#include "host/app/grid_frame.h"
#include "host/app/grid_session.h"
#include "host/app/service_steps.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QFontMetricsF;
class QLabel;
class QListWidget;
class QModelIndex;
class QSplitter;
class QTableView;

namespace hlj {

class FrozenColumns;
class GridHeader;
class GridModel;

class GridFrameWidget : public QWidget {
    Q_OBJECT
public:
    // Runs the life of the frame opened in the view (whose plug-in exists).
    GridFrameWidget(host::HostView &view, host::OpenedFrame frame, QWidget *parent = nullptr);
    ~GridFrameWidget() override;

    QString frameURL() const { return m_url; }
    QString error() const { return m_error; } // why the frame could not be shown; empty if fine
    QTableView *tableView() const { return m_table; }
    GridHeader *header() const { return m_header; }
    // The fixed columns kept at the left as the grid scrolls sideways (none: hidden).
    FrozenColumns *frozenColumns() const { return m_frozen; }
    GridModel *model() const;
    host::GridSession *session() const;
    QListWidget *journalPanel() const { return m_journal; }
    QLabel *legend() const { return m_legend; }
    // The grid's row count, or why it has no rows, followed by what a tick or an edit said.
    QLabel *statusLabel() const { return m_status; }

    // The frame as the host lays it out without the region (true), or as the region made it.
    void setHostLayout(bool hostOnly);
    bool hostLayout() const { return m_hostOnly; }

    // Flag ticks need the plug-in's service facade (kept by the caller); without one a tick is
    // refused. Handed on to the detail frame.
    void setServiceFacade(IKMVServicePluginFacade *facade);
    // Shows below a master frame the detail frame chosen when it was opened, its layout read
    // from the data folder. Nothing for other frames.
    void loadDetailFrames(const QString &dataDir);
    GridFrameWidget *detailFrame() const { return m_detail; }
    // For a detail frame: shows the details of another master record.
    void setMaster(const TDXRecord &master);

    // Widens the columns so that no value on screen and no header text is cut: a column is at
    // least its layout width, as wide as its widest value shown (marks included) and as its
    // header needs. Only texts wider than longTextWidth that do not read as a number elide
    // (their tooltip holds them whole). Runs again as rows scroll into view.
    void fitColumns();
    static int longTextWidth(const QFontMetricsF &metrics);

    // Orders the rows on screen as a click on the column's header does (model column): the
    // project's stored order changes only where the region's after-sort step reorders a table,
    // which then is a change to the project, named in the change panel.
    void sortByColumn(int column, Qt::SortOrder order);
    // The rows in the bill's own order again (the third click on a header).
    void clearSort();
    int sortColumn() const { return m_sortSection; } // -1: the bill's own order
    // The selected cells as tab-separated text: the header's rows over their columns (titles
    // such as the submitted and approved sides repeated over each column they group), then one
    // line per row; Ctrl+C puts it on the clipboard.
    QString selectionText() const;
    void copySelection() const;
    void selectAll();
    // The grid as it is now (the rows in the order shown, every cell computed) for the host's
    // printing and export code.
    host::FrameRun currentRun();
    // Whether Ctrl+C over the grid is the widget's own (alone) or a window's Edit menu's.
    void setCopyShortcut(bool own);
    // Moves to the next (or previous) cell whose shown text holds the text, from the current
    // cell on and round; false when no cell does.
    bool find(const QString &text, bool forward = true);
    // Reads the project again after it changed elsewhere (an undo): every cell is computed anew
    // as shown, here and in the detail frame. Given the changes an edit or its undo made, the
    // rows are read again only where those can reorder them.
    void refreshData(const host::CellChanges *changes = nullptr);
    // Why the last edit was refused; empty when it went through.
    QString lastEditError() const { return m_editError; }

    // The rows the last flag tick changed, and why a tick was refused.
    const QList<host::FlagChange> &lastFlagChanges() const { return m_changes; }
    QString lastTickError() const { return m_tickError; }

signals:
    // An edit or a flag tick changed the project's fields (already applied), for the undo stack.
    void changed(const host::CellChanges &changes, const QString &what);
    // A change outside the fields: the region's after-sort step reordered a stored table.
    void projectModified();
    // Typed text that does not fit the field; the editor opens again with it.
    void editRefused(const QString &problem);
    void sortedBy(int column, Qt::SortOrder order, bool handled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void showError();
    void attachModel();
    void fillJournal();
    void showStatus(const QString &message = QString());
    void onHeaderClicked(int section);
    void onCurrentRowChanged(const QModelIndex &current);
    void onFlagToggled(int row, int column, bool value);
    void onCellEdited(int row, int column, const QString &text);
    QString rowCaption(int row) const;
    QString emptyReason() const;
    void keepCurrent(const TDXRecord &current);

    host::HostView &m_view;
    QString m_url;
    QString m_layoutPath; // the layout file read (the layouts beside it name fields)
    QString m_error;
    QString m_masterURL;
    QString m_detailURL;
    IKMVGridFrameExtension *m_extension = nullptr;
    IKMVServicePluginFacade *m_serviceFacade = nullptr;

    std::unique_ptr<TDXGridSetting> m_setting;     // customised by the region
    std::unique_ptr<TDXGridSetting> m_hostSetting; // the default layout, untouched
    std::unique_ptr<host::GridSession> m_session;
    std::unique_ptr<host::GridSession> m_hostSession; // made when first shown
    std::unique_ptr<GridModel> m_model;
    std::unique_ptr<GridModel> m_hostModel;
    bool m_hostOnly = false;

    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<host::FlagChange> m_changes;
    QStringList m_reorders; // what the region's after-sort steps did to the stored order
    QString m_tickError;
    QString m_editError;
    class CellDelegate *m_delegate = nullptr;
    QAction *m_copyAction = nullptr;

    QTableView *m_table = nullptr;
    GridHeader *m_header = nullptr;
    FrozenColumns *m_frozen = nullptr;
    QListWidget *m_journal = nullptr;
    QLabel *m_legend = nullptr;
    QLabel *m_status = nullptr;
    QCheckBox *m_hostToggle = nullptr;
    QSplitter *m_gridSplitter = nullptr;
    GridFrameWidget *m_detail = nullptr;
};

} // namespace hlj
