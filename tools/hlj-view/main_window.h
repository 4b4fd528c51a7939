#pragma once

// hlj-view's main window: one project at a time, opened in one view of one audit kind, whose
// frames are listed on the left and shown on the right. A frame's page is made when it is first
// shown, so opening a project runs no grid; pages die before the view that their extensions
// belong to.

#include "tools/hlj-view/dialogs.h"
#include "tools/hlj-view/print_actions.h"

#include "host/app/cell_edit.h"
#include "host/app/frame_lookup.h"
#include "host/engine/save_file.h"
#include "host/framework/message_box.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QActionGroup;
class QLineEdit;
class QSplitter;
class QDragEnterEvent;
class QDropEvent;
class QUndoStack;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QPrinter;
class QStackedWidget;

namespace hlj {

class GridFrameWidget;

// Where the window finds what it ships with, and where it keeps the recent files.
struct ViewerSetup {
    QString pluginFile;
    QString dataDir; // default layouts and samples
    QString languageRoot;
    QString settingsFile; // an INI file for the recent files; empty: the user's settings
    bool rememberRecent = true;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMaxRecentFiles = 8;
    static constexpr int kFrameListWidth = 260; // the least; wider for longer captions

    // Without dialogs, the window uses the real message boxes.
    explicit MainWindow(const ViewerSetup &setup, std::unique_ptr<Dialogs> dialogs = nullptr,
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the project and shows it in the view of the names (empty: the project's own audit
    // kind and its first view). A file that cannot be read opens nothing, keeps the project
    // shown and says why; so does a refusal to give up unsaved changes.
    bool openProject(const QString &path, const QString &audit = QString(),
                     const QString &view = QString());
    // Asks about unsaved changes first; false when the person keeps the project.
    bool closeProject();
    // Writes the project over its file; on failure the file is kept as it was and the window
    // says why, and the changes stay unsaved.
    bool save();
    // Writes the project to another file (asked for when none is given) through the save
    // routine; the window then shows that file. After a save refused because the file changed
    // on disk, this keeps the work.
    bool saveAs(const QString &path = QString());
    // Reads the file again; with keepTyped the edits and ticks made here are applied over it
    // (by record path and field, sub-table rows too), so nothing typed is lost. An unreadable
    // file, or one where a change made here has no row any more, keeps the project as it is.
    bool reload(bool keepTyped);
    // Throws the unsaved changes away (after asking) and reads the file again.
    bool revert();

    // Shows the project in another view; false (and why) for a view that does not show it.
    bool showView(const host::ViewSpec &spec);
    // Shows the frame named by URL or URL function (full or short) in this view, or in the view
    // that the names or the project lead to, as hlj-host grid finds it.
    bool showFrame(const QString &name, const QString &audit = QString(),
                   const QString &view = QString());

    bool hasProject() const { return !m_model.isNull(); }
    // Unsaved changes: edits and ticks since the last save, or a change outside them.
    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }
    // The grid Copy, Select All and Find act on: the one holding the focus, else the frame shown.
    GridFrameWidget *activeGrid() const;
    // Find over the texts the active grid shows (the find bar's text), forward or back.
    bool findText(bool forward);
    QLineEdit *findEdit() const { return m_findEdit; }
    void showFindBar();
    // The grid shown, written as csv, xlsx or pdf through the host's export code and the
    // report's page code (the path asked for when none is given) and the one save routine.
    bool exportGrid(const QString &format, const QString &path = QString());
    // The whole view as a PDF, as hlj-host report draws it, its frames run on a copy of the
    // project; the path asked for when none is given.
    bool exportView(const QString &path = QString());
    // The region's workspace toolbar entries: SaveProject saves, Recalculate computes every
    // grid shown again, PrintReport prints the view.
    void runToolBarEntry(const QString &name);
    // Print (through the print dialog) or Print Preview of the grid shown or of the whole view.
    bool print(PrintScope scope, bool preview = false);
    // The same on a printer already set up, without a dialog; false (and why) when nothing
    // was printed.
    bool printTo(QPrinter *printer, PrintScope scope);
    // Versions, the plug-in's path and where the documentation is.
    QString aboutText() const;
    QString documentationFile() const;
    // Every grid shown reads the project again (after an undo or a redo, whose changes let a
    // grid keep its rows where they cannot reorder them; none: everything is read again).
    void refreshGrids(const host::CellChanges *changes = nullptr);
    TDXModel project() const { return m_model; }
    QString projectPath() const { return m_path; }
    const host::ViewSpec *currentView() const;
    // The frames of the current view in registration order, and the one shown (-1: none).
    QStringList frameURLs() const { return m_frameURLs; }
    int currentFrame() const;
    // The page of a frame, made when first shown; null before.
    QWidget *framePage(int index) const;
    QStringList recentFiles() const;
    // The frames of the view by caption, grouped by kind.
    QTreeWidget *frameTree() const { return m_frameTree; }

    // The region's messages waiting for the next turn of the event loop are shown now.
    void flushMessages();
    // The window as drawn, saved in the format (as QImageWriter names it, "png") through the
    // product's save routine.
    host::FileResult saveScreenshot(const QString &path, const QByteArray &format = "png");

public slots:
    void markModified();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A frame's title as the frame list shows it, and the list's width besides its texts.
    QString listedTitle(const QString &url) const;
    int frameListChrome() const;
    void buildMenus();
    void rebuildRecentMenu();
    void rebuildViewMenus();
    void addRecentFile(const QString &path);
    void chooseProject();
    void chooseAudit(host::AuditKind audit);
    void showFramePage(int index);
    void selectFrame(int index);
    QWidget *makeFramePage(const QString &url);
    void clearFrames();
    void closeView();
    bool maybeKeepChanges();
    TDXModel readProject(const QString &path, QByteArray *bytes);
    bool resolveChangedOnDisk(const host::FileResult &refusal);
    void rememberFolder(const QString &path);
    // The edits and ticks made here and not undone, oldest first.
    host::CellChanges typedChanges() const;
    void updateTitle();
    bool ensureRegion();
    void queueMessage(const QString &text);
    void fail(const QString &title, const QString &text);
    // The grid of the frame shown; null (and why, under the title) when that frame is no grid.
    GridFrameWidget *shownGrid(const QString &title);
    // What the region's rules say of the project open, in the view shown (as the report lists
    // them); empty without a view.
    QList<QPair<QString, QString>> projectRules();
    // The pages of a print or a PDF; null (and why, under the title) when there are none.
    std::unique_ptr<PrintDocument> printDocument(PrintScope scope, const QString &title);
    bool printOn(const PrintDocument &document, QPrinter *printer);
    // An export's bytes, made by make, written to the path chosen (asked for when empty).
    bool writeExport(const QString &format, const QString &chosen,
                     const std::function<bool(QByteArray *, QString *)> &make);

    ViewerSetup m_setup;
    std::unique_ptr<Dialogs> m_dialogs;
    QStringList m_pendingMessages;
    host::ScopedMessageSink m_messageSink;

    // Declared before the view: the view's plug-in comes from the region's facade, and grid
    // frames run flag ticks through the service facade.
    std::unique_ptr<host::RegionViews> m_region;
    std::unique_ptr<host::PluginLoader> m_serviceLoader;
    std::unique_ptr<IAXMServicePluginFacade> m_serviceFacade;
    TDXModel m_model;
    QString m_path;
    QByteArray m_diskDigest; // of the bytes last read from or written to the file
    bool m_modified = false;
    std::unique_ptr<host::HostView> m_view;
    QStringList m_frameURLs;
    QVector<QWidget *> m_framePages; // owned by m_pages once made

    QTreeWidget *m_frameTree = nullptr; // frames grouped by kind
    QVector<QTreeWidgetItem *> m_frameItems;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_emptyPage = nullptr;
    QLabel *m_statusView = nullptr;
    QUndoStack *m_undo = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QPointer<GridFrameWidget> m_findGrid;
    QMenu *m_editMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_auditMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_revertAction = nullptr;
    QSplitter *m_splitter = nullptr;
};

} // namespace hlj
