/*
 * Builds and runs the main window: a project is read into one shared model, a view is opened on
 * it, and the frames that view registers are listed in a tree beside a stack of pages. Choosing a
 * tree entry leads to showFramePage, which makes the page on its first showing and keeps it until
 * the view closes. Grid edits come back as signals and land on the undo stack, whose clean state
 * together with a flag decides whether the project counts as modified. Saving compares a digest of
 * the file on disk with the one last read or written, so that a file changed elsewhere is not
 * overwritten unasked. Pages refer to the open view, so they must be deleted before it, and both
 * go before another project replaces the model.
 */
#include "tools/hlj-view/main_window.h"

#include "tools/hlj-view/command_line.h"
#include "host/framework/frame_urls.h"
#include "tools/hlj-view/frame_pages.h"
#include "tools/hlj-view/grid_frame_widget.h"

#include "host/app/grid_render.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QDir>
#include <QDesktopServices>
#include <QUrl>
#include <QMimeData>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

namespace hlj {

namespace {

// Names under which values are stored between runs; renaming one makes the window ignore what
// earlier runs saved there.
const QString c_sRecentKey = QStringLiteral("recentFiles");
const QString c_sFolderKey = QStringLiteral("lastFolder");
const QString c_sGeometryKey = QStringLiteral("geometry");
const QString c_sSplitterKey = QStringLiteral("frameSplitter");

// Taken over the raw bytes of the file, not the parsed model, so any difference on disk counts as
// a change.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Opens the store anew for each use; the QSettings destructor writes pending values out, so
// nothing has to call sync. An empty settingsFile means the user's usual place for the platform, a
// given one an INI file.
std::unique_ptr<QSettings> settingsOf(const ViewerSetup &setup)
{
    if (setup.settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("hlj"), QStringLiteral("hlj-view"));
    return std::make_unique<QSettings>(setup.settingsFile, QSettings::IniFormat);
}

QString frameKindText(host::FrameKind kind)
{
    switch (kind) {
    case host::FrameKind::Grid:
        return MainWindow::tr("Grids");
    case host::FrameKind::WorkSpace:
        return MainWindow::tr("Workspaces");
    case host::FrameKind::Option:
        return MainWindow::tr("Option pages");
    }
    // Reached only by a value outside the three cases; the group heading is then blank.
    return QString();
}

// The list of URLs is on the concrete KMVUIPlugin, not used through the interface, hence the cast.
// A null plugin or one of another class gives an empty list, which openProject reads as a view the
// region does not customise.
QStringList registeredFrames(const IKMVUIPlugin *plugin)
{
    const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin);
    return kmv ? kmv->registeredURLs() : QStringList();
}

// The audit kinds of the catalog, once each, in catalog order.
QList<host::ViewSpec> auditKinds()
{
    QList<host::ViewSpec> kinds;
    for (const host::ViewSpec &spec : host::viewCatalog()) {
        // A linear search keeps the catalog's order, which a set would lose. For specs with audits
        // A, A, B the result holds the first A and the B, so a kind's entry is its first view in
        // the catalog.
        const bool seen = std::any_of(kinds.cbegin(), kinds.cend(), [&](const host::ViewSpec &k) {
            return k.audit == spec.audit;
        });
        if (!seen)
            kinds.append(spec);
    }
    return kinds;
}

} // namespace

// Edits and ticks arrive done; undo puts the fields back and every grid shown reads them again.
class FieldChangeCommand : public QUndoCommand {
public:
    FieldChangeCommand(MainWindow *window, host::CellChanges changes, const QString &what)
        : QUndoCommand(what), m_window(window), m_changes(std::move(changes))
    {
    }
    // Read by typedChanges when a reload has to carry the edits over to a newly read model.
    const host::CellChanges &changes() const { return m_changes; }
    void undo() override
    {
        // The fields must be back before the grids read them. Passing the changes lets each grid
        // limit which rows it reads again.
        host::revertChanges(m_changes);
        m_window->refreshGrids(&m_changes);
    }
    void redo() override
    {
        // QUndoStack::push calls redo at once, although the grid has already made the edit. The
        // first call only clears the flag; later ones, after an undo, apply the changes again.
        if (std::exchange(m_done, false))
            return;
        host::reapplyChanges(m_changes);
        m_window->refreshGrids(&m_changes);
    }

private:
    MainWindow *m_window;
    host::CellChanges m_changes;
    bool m_done = true; // the first redo is the edit itself, already made
};

// Without dialogs passed in, message boxes are used; a caller running off screen passes its own.
// The region's messages are routed to queueMessage for as long as the sink lives.
MainWindow::MainWindow(const ViewerSetup &setup, std::unique_ptr<Dialogs> dialogs, QWidget *parent)
    : QMainWindow(parent), m_setup(setup),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<MessageBoxDialogs>()),
      m_messageSink(
          host::ScopedMessageSink::TextSink([this](const QString &text) { queueMessage(text); })),
      m_undo(new QUndoStack(this))
{
    // Covers the title's modified mark when an edit, an undo or a redo crosses the saved state;
    // changes kept in m_modified call updateTitle themselves.
    connect(m_undo, &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
    setWindowTitle(QStringLiteral("hlj-view"));
    auto *splitter = new QSplitter(this);
    m_frameTree = new QTreeWidget(splitter);
    m_frameTree->setHeaderHidden(true);
    m_frameTree->setMinimumWidth(kFrameListWidth);
    m_pages = new QStackedWidget(splitter);
    m_emptyPage = new QLabel(tr("Open a project with File › Open."), m_pages);
    static_cast<QLabel *>(m_emptyPage)->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_emptyPage);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 1000});
    m_statusView = new QLabel(this);
    // The frame's names and its extension class run long: they never widen the window.
    m_statusView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(m_statusView, 1);
    // Group headings carry no index, so moving onto one leaves the page as it is. Selecting a
    // frame in code takes this same path, through selectFrame.
    connect(m_frameTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        const QVariant index = item ? item->data(0, Qt::UserRole) : QVariant();
        if (index.isValid())
            showFramePage(index.toInt());
    });
    m_splitter = splitter;
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(splitter, 1);
    m_findBar = new QWidget(central);
    auto *findRow = new QHBoxLayout(m_findBar);
    findRow->setContentsMargins(6, 2, 6, 2);
    findRow->addWidget(new QLabel(tr("Find:"), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    findRow->addWidget(m_findEdit, 1);
    m_findBar->hide();
    column->addWidget(m_findBar);
    setCentralWidget(central);
    // Enter finds the next cell; Escape closes the bar. The grid searched is the one active
    // when the bar opened.
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findText(true); });
    auto *closeFind = new QAction(m_findEdit);
    // The action belongs to the edit field with widget scope, so Escape closes the bar only while
    // the field has the focus and stays free elsewhere.
    closeFind->setShortcut(QKeySequence(Qt::Key_Escape));
    closeFind->setShortcutContext(Qt::WidgetShortcut);
    connect(closeFind, &QAction::triggered, m_findBar, &QWidget::hide);
    m_findEdit->addAction(closeFind);
    // Must come before anything that opens a project or a view, since rebuildRecentMenu and
    // rebuildViewMenus use the menus and actions made here.
    buildMenus();
    updateTitle();
    resize(1280, 800);
    setAcceptDrops(true);
    // Comes after resize, so the stored size wins over the default. On a first run both values are
    // empty, and Qt then leaves the geometry and the splitter as they are.
    if (m_setup.rememberRecent) {
        const auto settings = settingsOf(m_setup);
        restoreGeometry(settings->value(c_sGeometryKey).toByteArray());
        m_splitter->restoreState(settings->value(c_sSplitterKey).toByteArray());
    }
}

MainWindow::~MainWindow()
{
    // The undo stack, a child, says it is clean as Qt deletes it, when this window is no longer
    // a MainWindow: nothing may answer that.
    m_undo->disconnect(this);
    // The pages hold the view's extensions; Qt would delete them only after the view is gone.
    closeView();
}

// Runs once. Fixed entries are made here, while the recent, audit and view menus start empty and
// are filled by the two rebuild calls at the end, which are repeated whenever their content may
// change.
void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open…"), this, &MainWindow::chooseProject, QKeySequence::Open);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_saveAction = file->addAction(
        tr("&Save"), this, [this] { save(); }, QKeySequence::Save);
    m_saveAsAction = file->addAction(
        tr("Save &As…"), this, [this] { saveAs(); }, QKeySequence::SaveAs);
    m_revertAction = file->addAction(tr("Re&vert"), this, [this] { revert(); });
    m_closeAction = file->addAction(
        tr("&Close"), this, [this] { closeProject(); }, QKeySequence::Close);
    file->addSeparator();
    QMenu *exports = file->addMenu(tr("&Export Grid"));
    exports->addAction(tr("As &CSV…"), this, [this] { exportGrid(QStringLiteral("csv")); });
    exports->addAction(tr("As &Excel Workbook…"), this,
                       [this] { exportGrid(QStringLiteral("xlsx")); });
    exports->addAction(tr("As &PDF…"), this, [this] { exportGrid(QStringLiteral("pdf")); });
    file->addAction(tr("Export View as P&DF…"), this, [this] { exportView(); });
    file->addSeparator();
    file->addAction(
        tr("&Print Grid…"), this, [this] { print(PrintScope::Grid); }, QKeySequence::Print);
    file->addAction(tr("Print V&iew…"), this, [this] { print(PrintScope::View); });
    file->addAction(tr("Print Preview of &Grid…"), this, [this] { print(PrintScope::Grid, true); });
    file->addAction(tr("Print Previe&w of View…"), this, [this] { print(PrintScope::View, true); });
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close, QKeySequence::Quit);
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *undo = m_undo->createUndoAction(this, tr("&Undo"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, tr("&Redo"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Some platforms bind Redo to other keys only, such as Ctrl+Shift+Z; Ctrl+Y is then added at
    // the end, so the platform's own key stays the first one and is the one the menu shows.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL + Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL + Qt::Key_Y));
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(
        tr("&Copy"), this,
        [this] {
            // The grid is looked up when the entry is triggered, not when the menu is built,
            // because pages come and go with the view.
            if (GridFrameWidget *grid = activeGrid())
                grid->copySelection();
        },
        QKeySequence::Copy);
    edit->addAction(
        tr("Select &All"), this,
        [this] {
            if (GridFrameWidget *grid = activeGrid())
                grid->selectAll();
        },
        QKeySequence::SelectAll);
    edit->addSeparator();
    edit->addAction(tr("&Find…"), this, &MainWindow::showFindBar, QKeySequence::Find);
    edit->addAction(
        tr("Find &Next"), this, [this] { findText(true); }, QKeySequence::FindNext);
    edit->addAction(
        tr("Find &Previous"), this, [this] { findText(false); }, QKeySequence::FindPrevious);
    m_editMenu = edit;
    m_auditMenu = menuBar()->addMenu(tr("&Audit"));
    m_viewMenu = menuBar()->addMenu(tr("&View"));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About hlj-view"), this, [this] { m_dialogs->about(this, aboutText()); });
    help->addAction(
        tr("&Documentation"), this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(documentationFile())); },
        QKeySequence::HelpContents);
    rebuildRecentMenu();
    rebuildViewMenus();
}

// Called by the buttons of workspace pages through the callback given in makeFramePage. Three
// names have a counterpart in this window; any other only leaves a note in the status bar.
void MainWindow::runToolBarEntry(const QString &name)
{
    if (name == QLatin1String("SaveProject")) {
        save();
    } else if (name == QLatin1String("Recalculate")) {
        // Called without changes, so the grids cannot narrow the work and read all their rows
        // again.
        refreshGrids();
        statusBar()->showMessage(tr("every grid shown computed again"), 5000);
    } else if (name == QLatin1String("PrintReport")) {
        print(PrintScope::View);
    } else {
        statusBar()->showMessage(tr("%1 is the application's own").arg(name), 5000);
    }
}

QString MainWindow::aboutText() const
{
    return tr("hlj-view shows a project in the application's views with the region's plug-in "
              "loaded.\n\n%1\nData folder %2\nDocumentation %3")
        .arg(viewerVersion(m_setup.pluginFile), m_setup.dataDir, documentationFile());
}

QString MainWindow::documentationFile() const
{
    // Beside the data folder, installed as in a build tree: no path of the machine that built
    // the program is compiled in.
    return QDir::cleanPath(QDir(m_setup.dataDir).filePath(QStringLiteral("../doc/hlj-view.md")));
}

// Walks from the focused widget up through its parents, so a detail grid nested inside a master's
// page is met first. The result is null when the shown frame is no grid or nothing is shown;
// callers must test it.
GridFrameWidget *MainWindow::activeGrid() const
{
    // The grid holding the focus (a detail grid below its master), else the frame shown.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<GridFrameWidget *>(w))
            return grid;
    }
    return qobject_cast<GridFrameWidget *>(framePage(currentFrame()));
}

void MainWindow::showFindBar()
{
    // Has to be read before setFocus below: once the edit field has the focus, no grid is among
    // its parents and a detail grid could no longer be told from its master. Without an active
    // grid the remembered one is kept.
    if (GridFrameWidget *grid = activeGrid())
        m_findGrid = grid;
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

// Shared by Enter in the bar and the two menu entries. With no grid remembered it searches the
// active one, and with no grid at all it reports the text as not found.
bool MainWindow::findText(bool forward)
{
    const QString text = m_findEdit->text();
    GridFrameWidget *grid = m_findGrid ? m_findGrid.data() : activeGrid();
    // Find Next before anything was typed opens the bar instead of searching for nothing.
    if (text.isEmpty()) {
        showFindBar();
        return false;
    }
    const bool found = grid && grid->find(text, forward);
    statusBar()->showMessage(found ? QString() : tr("%1: not found").arg(text), 5000);
    return found;
}

// The whole menu is made again from the stored list, so it cannot drift from the settings. An
// empty list greys the menu out.
void MainWindow::rebuildRecentMenu()
{
    m_recentMenu->clear();
    const QStringList recent = recentFiles();
    for (const QString &path : recent)
        m_recentMenu->addAction(path, this, [this, path] { openProject(path); });
    m_recentMenu->setEnabled(!recent.isEmpty());
}

// Must run after each change of project or view, since checks and enabled states are computed here
// and nowhere else. The audit menu lists each kind in the catalog; the view menu lists only the
// views of the current audit and is disabled while no view is open.
void MainWindow::rebuildViewMenus()
{
    m_auditMenu->clear();
    m_viewMenu->clear();
    const host::ViewSpec *current = currentView();
    auto *audits = new QActionGroup(m_auditMenu);
    for (const host::ViewSpec &kind : auditKinds()) {
        QAction *action = m_auditMenu->addAction(host::auditTitle(kind.audit));
        action->setCheckable(true);
        action->setChecked(current && current->audit == kind.audit);
        // A kind stays visible but disabled when none of its views can show the project, which is
        // also why chooseAudit normally finds one.
        action->setEnabled(hasProject() && host::viewForProject(kind.audit, m_model));
        audits->addAction(action);
        const host::AuditKind audit = kind.audit;
        connect(action, &QAction::triggered, this, [this, audit] { chooseAudit(audit); });
    }
    auto *views = new QActionGroup(m_viewMenu);
    for (const host::ViewSpec &spec : host::viewCatalog()) {
        if (!current || spec.audit != current->audit)
            continue;
        QAction *action = m_viewMenu->addAction(host::viewTitle(spec.view));
        action->setCheckable(true);
        action->setChecked(spec.view == current->view);
        action->setEnabled(host::viewShows(spec.view, m_model));
        views->addAction(action);
        // Copied into the handler, which runs long after this loop has ended; showView also needs
        // a spec that does not live in the view it closes.
        const host::ViewSpec chosen = spec;
        connect(action, &QAction::triggered, this, [this, chosen] { showView(chosen); });
    }
    m_viewMenu->setEnabled(current != nullptr);
    for (QAction *action : {m_saveAction, m_saveAsAction, m_revertAction, m_closeAction})
        action->setEnabled(hasProject());
}

QStringList MainWindow::recentFiles() const
{
    return settingsOf(m_setup)->value(c_sRecentKey).toStringList();
}

void MainWindow::addRecentFile(const QString &path)
{
    if (!m_setup.rememberRecent)
        return;
    // Stored as an absolute path so that one file opened under two relative spellings is listed
    // once. With A, B, C stored, opening C removes it and puts it in front: C, A, B.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = recentFiles();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    // A loop rather than a single removal, so a longer list found in the settings is cut down too.
    while (recent.size() > kMaxRecentFiles)
        recent.removeLast();
    settingsOf(m_setup)->setValue(c_sRecentKey, recent);
    rebuildRecentMenu();
}

void MainWindow::chooseProject()
{
    // The dialog starts in the folder last used, else beside the open project, else in the data
    // folder.
    QString folder = settingsOf(m_setup)->value(c_sFolderKey).toString();
    if (folder.isEmpty())
        folder = m_path.isEmpty() ? QFileInfo(m_setup.dataDir).filePath()
                                  : QFileInfo(m_path).absolutePath();
    const QString path = m_dialogs->projectToOpen(this, folder);
    if (path.isEmpty())
        return;
    // Done before opening, so the folder is remembered even when the chosen file turns out
    // unreadable.
    rememberFolder(path);
    openProject(path);
}

// Loads the plug-in at the first project opened, not at start. m_region is set last, after both
// loads and the facade have succeeded, so after a failure it stays empty and the next open tries
// again.
bool MainWindow::ensureRegion()
{
    if (m_region)
        return true;
    auto region = std::make_unique<host::RegionViews>(m_setup.pluginFile, m_setup.languageRoot);
    auto loader = std::make_unique<host::PluginLoader>(m_setup.pluginFile);
    QString error;
    if (!region->load(&error) || !loader->load(&error)) {
        fail(tr("Cannot load the plug-in"),
             tr("cannot load the plug-in %1: %2").arg(m_setup.pluginFile, error));
        return false;
    }
    m_serviceFacade.reset(loader->getAXMServicePluginFacade()(m_setup.pluginFile));
    if (!m_serviceFacade) {
        fail(tr("Cannot load the plug-in"), tr("the plug-in gave no service facade"));
        return false;
    }
    m_region = std::move(region);
    m_serviceLoader = std::move(loader);
    return true;
}

// Returns a null model on failure, already reported, so callers only need to stop. The raw bytes
// go back as well because the caller needs their digest for the check in save.
TDXModel MainWindow::readProject(const QString &path, QByteArray *bytes)
{
    QString error;
    TDXModel model;
    const host::FileResult read = host::readInputFile(path, host::kMaxProjectFileSize, bytes);
    if (read.ok()) {
        model = host::ProjectFiles::parse(*bytes, &error);
        model.setFileName(path);
    } else {
        error = read.reason;
    }
    if (model.isNull())
        fail(tr("Cannot open the project"), tr("cannot read %1: %2").arg(path, error));
    return model;
}

// Everything that can fail or be refused comes before the old project is closed: reading, finding
// a view, loading the plug-in, the question about unsaved changes. A false result therefore leaves
// the project shown in place, and from closeProject on the result is true.
bool MainWindow::openProject(const QString &path, const QString &audit, const QString &view)
{
    QByteArray bytes;
    const TDXModel model = readProject(path, &bytes);
    if (model.isNull())
        return false;
    QList<const host::ViewSpec *> views = host::projectViews(model, audit, view);
    if (views.isEmpty()) {
        fail(tr("Cannot open the project"),
             tr("no view %1 of the audit %2")
                 .arg(view, audit.isEmpty() ? host::projectAuditKind(model) : audit));
        return false;
    }
    QString note;
    // A view named for a project it does not show gives way to the views of its audit that do.
    if (!host::viewShows(views.first()->view, model)) {
        note = tr("%1 is a %2, which the %3 view does not show")
                   .arg(QFileInfo(path).fileName(), host::projectKindText(model),
                        views.first()->viewName);
        // Asked again without a view name, which widens the choice to all views of the same audit
        // that suit the project.
        views = host::projectViews(model, views.first()->auditName);
        if (views.isEmpty()) {
            fail(tr("Cannot open the project"), note + tr(", and no view of the audit shows it"));
            return false;
        }
    }
    // The plug-in comes first: if it cannot load, nobody is asked about unsaved changes and the
    // old project stays open.
    if (!ensureRegion() || !closeProject())
        return false;
    m_model = model;
    m_path = path;
    m_diskDigest = digestOf(bytes);
    m_modified = false;
    m_undo->clear();
    addRecentFile(path);
    // The first of the views that has a grid the region customises, else the first it
    // customises, else the first; the View menu offers the others.
    const host::ViewSpec *chosen = nullptr;
    const host::ViewSpec *customised = nullptr;
    // Which frames a view has is known only once it is open, so each candidate is really shown. If
    // the first has no frames, the second only an option page and the third a grid, the second is
    // noted as customised and the third is kept, ending the loop.
    for (const host::ViewSpec *spec : qAsConst(views)) {
        if (!showView(*spec) || m_frameURLs.isEmpty())
            continue;
        if (!customised)
            customised = spec;
        const bool grid =
            std::any_of(m_frameURLs.cbegin(), m_frameURLs.cend(), [](const QString &u) {
                return host::frameKindOf(u) == host::FrameKind::Grid;
            });
        if (grid) {
            chosen = spec;
            break;
        }
    }
    // The loop may have ended on a later view without frames, so the noted one has to be opened
    // again.
    if (!chosen && customised)
        showView(*customised);
    if (m_frameURLs.isEmpty())
        showView(*views.first());
    if (!note.isEmpty())
        statusBar()->showMessage(note, 10000);
    return true;
}

// True means the caller must stop and leave the project open. Choosing Save gives the opposite of
// save's result, so a failed or cancelled save also stops the closing and loses nothing.
bool MainWindow::maybeKeepChanges()
{
    if (!isModified())
        return false;
    switch (m_dialogs->askSaveChanges(this, QFileInfo(m_path).fileName())) {
    case Dialogs::Answer::Save:
        return !save();
    case Dialogs::Answer::Discard:
        return false;
    case Dialogs::Answer::Cancel:
        return true;
    }
    return true;
}

// True when no project is open afterwards, including when none was open before; false only when
// maybeKeepChanges stops it.
bool MainWindow::closeProject()
{
    if (!hasProject())
        return true;
    if (maybeKeepChanges())
        return false;
    closeView();
    m_model = TDXModel();
    m_path.clear();
    m_diskDigest.clear();
    m_modified = false;
    m_undo->clear();
    rebuildViewMenus();
    updateTitle();
    return true;
}

// Writes only when the file still has the digest recorded at the last read or write. True means
// the model is on disk, whether under this path or, after a conflict, under another one chosen in
// saveAs.
bool MainWindow::save()
{
    if (!hasProject())
        return false;
    const QByteArray bytes = host::ProjectFiles::serialize(m_model);
    // One FileEdit takes the lock, reads the file for the comparison and does the write, so the
    // check and the write belong together. If the lock fails, the read is skipped and its fault is
    // the one handled below.
    host::FileEdit edit(m_path);
    host::FileResult result = edit.lock();
    QByteArray onDisk;
    if (result.ok())
        result = edit.read(host::kMaxProjectFileSize, &onDisk);
    if (result.fault == host::FileFault::NotFound) {
        // Gone since it was opened: written anew.
        result = host::saveFile(m_path, bytes);
    } else if (result.ok() && digestOf(onDisk) != m_diskDigest) {
        // Turned into a fault of its own, so that a difference found here and one found by the
        // file layer both reach resolveChangedOnDisk.
        result = host::FileResult::failure(host::FileFault::ChangedOnDisk,
                                           tr("the file changed on disk since it was opened"));
    } else if (result.ok()) {
        QString error;
        if (!host::ProjectFiles::save(m_model, edit, &error)) {
            fail(tr("Save failed"), error);
            return false;
        }
    }
    if (result.fault == host::FileFault::ChangedOnDisk)
        return resolveChangedOnDisk(result);
    if (!result.ok()) {
        fail(tr("Save failed"), host::saveFailureMessage(m_path, result));
        return false;
    }
    // Taken from the bytes serialised above, not read back. ProjectFiles::save must therefore
    // write exactly what serialize gives, or the next save would take its own file for one changed
    // elsewhere.
    m_diskDigest = digestOf(bytes);
    m_modified = false;
    // The clean mark moves to this step, so undoing past it makes the project modified again.
    m_undo->setClean();
    // Needed besides setClean, which signals nothing when the stack was clean already and only
    // m_modified was set.
    updateTitle();
    statusBar()->showMessage(tr("saved %1").arg(m_path), 5000);
    return true;
}

// Two sources: the undo stack, which becomes clean again when the edits since the save are undone,
// and m_modified for changes that are not on the stack, which only a save, a reload or a close
// clears.
bool MainWindow::isModified() const
{
    return hasProject() && (m_modified || !m_undo->isClean());
}

// Pages not made yet are null and other kinds of page are no grids; the cast passes over both. A
// page made later reads the current fields anyway.
void MainWindow::refreshGrids(const host::CellChanges *changes)
{
    for (QWidget *page : qAsConst(m_framePages)) {
        if (auto *grid = qobject_cast<GridFrameWidget *>(page))
            grid->refreshData(changes);
    }
}

// Its result becomes save's result, so true means the work was written. After a reload it is false
// even though all went well: nothing was saved, and a closing that asked for the save must not go
// on.
bool MainWindow::resolveChangedOnDisk(const host::FileResult &refusal)
{
    switch (m_dialogs->askChangedOnDisk(this, QFileInfo(m_path).fileName())) {
    case Dialogs::DiskAnswer::SaveAs:
        return saveAs();
    case Dialogs::DiskAnswer::Reload:
        reload(true);
        return false;
    case Dialogs::DiskAnswer::Cancel:
        break;
    }
    fail(tr("Save failed"), host::saveFailureMessage(m_path, refusal));
    return false;
}

// An empty argument asks for the path. The model's path and digest change only after the write has
// succeeded, so a failure leaves the project tied to its old file.
bool MainWindow::saveAs(const QString &chosen)
{
    if (!hasProject())
        return false;
    const QString path = chosen.isEmpty() ? m_dialogs->projectToSaveAs(this, m_path) : chosen;
    if (path.isEmpty())
        return false;
    // The project's own file goes through save, because writing it directly here would skip the
    // check for changes on disk.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
        return save();
    const QByteArray bytes = host::ProjectFiles::serialize(m_model);
    const host::FileResult result = host::saveFile(path, bytes);
    if (!result.ok()) {
        fail(tr("Save failed"), host::saveFailureMessage(path, result));
        return false;
    }
    m_path = path;
    m_model.setFileName(path);
    m_diskDigest = digestOf(bytes);
    m_modified = false;
    m_undo->setClean();
    rememberFolder(path);
    addRecentFile(path);
    updateTitle();
    statusBar()->showMessage(tr("saved %1").arg(path), 5000);
    return true;
}

// Gathers the changes in effect, oldest first, so that a later edit of the same field is applied
// last. Commands from index() on have been undone and are left out: with three commands and one
// undone, index() is 2 and commands 0 and 1 are taken.
host::CellChanges MainWindow::typedChanges() const
{
    host::CellChanges out;
    for (int i = 0; i < m_undo->index(); ++i) {
        if (const auto *command = dynamic_cast<const FieldChangeCommand *>(m_undo->command(i)))
            out += command->changes();
    }
    return out;
}

// Builds the new model completely before touching the one shown, so each early return leaves the
// window as it was. With keepTyped the edits are laid over the file's new content.
bool MainWindow::reload(bool keepTyped)
{
    if (!hasProject())
        return false;
    QByteArray bytes;
    TDXModel model = readProject(m_path, &bytes);
    if (model.isNull())
        return false; // the project shown stays, changes and all
    // Found by their records' paths, so sub-table rows, whose ids repeat, keep theirs too.
    const host::CellChanges typed = keepTyped ? typedChanges() : host::CellChanges();
    // Applied to the freshly read local model. If one of three changes finds no row, lost is 1 and
    // the whole reload is refused, not just that change.
    const int lost = host::applyChangesTo(model, typed);
    if (lost > 0) {
        // Their rows are gone from the file: reading it would drop them, so nothing changes.
        fail(tr("Reload"),
             tr("%1 of the changes made here have no row in %2 as it is now, so it was not read "
                "again; use Save As to keep the work in another file")
                 .arg(lost)
                 .arg(m_path));
        return false;
    }
    // Copied, as currentView points into the view that closeView destroys; the frame's URL is
    // copied for the same reason, since the list of URLs is cleared too.
    const host::ViewSpec spec = *currentView();
    const QString frame = m_frameURLs.value(currentFrame());
    closeView();
    m_model = model;
    m_diskDigest = digestOf(bytes);
    // The commands describe edits made on the old model, so the history ends here.
    m_undo->clear();
    // The edits carried over are no longer on the stack, so only this flag can tell that the model
    // differs from the file.
    m_modified = !typed.isEmpty();
    showView(spec);
    // showView has chosen its own first frame; this goes back to the one shown before the reload.
    if (!frame.isEmpty())
        showFrame(frame);
    updateTitle();
    statusBar()->showMessage(keepTyped
                                 ? tr("read %1 again, with %2 change(s) made here applied over it")
                                       .arg(m_path)
                                       .arg(typed.size())
                                 : tr("read %1 again").arg(m_path),
                             10000);
    return true;
}

bool MainWindow::revert()
{
    if (!hasProject())
        return false;
    if (isModified() && !m_dialogs->confirmRevert(this, QFileInfo(m_path).fileName()))
        return false;
    return reload(false);
}

void MainWindow::rememberFolder(const QString &path)
{
    if (m_setup.rememberRecent)
        settingsOf(m_setup)->setValue(c_sFolderKey, QFileInfo(path).absolutePath());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped files counts, here and in dropEvent.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // Taken out as a copy, because the event is gone by the time the timer runs.
    const QString path = urls.first().toLocalFile();
    // Opened once the drop is over: opening may ask about unsaved changes.
    QTimer::singleShot(0, this, [this, path] { openProject(path); });
}

void MainWindow::markModified()
{
    // Called at each change a grid reports; once the flag is set the title already shows it, so
    // repeats cost nothing.
    if (!hasProject() || m_modified)
        return;
    m_modified = true;
    updateTitle();
}

// The pointer is null without a view and is valid only until closeView; copy the spec to use it
// longer.
const host::ViewSpec *MainWindow::currentView() const
{
    return m_view ? &m_view->spec() : nullptr;
}

// Fills the lists of URLs, pages and tree items, which share one index. True means the view is
// open, even if it registers no frames. A view that does not suit the project is refused with the
// old one still shown, but when opening fails after that, no view is left.
bool MainWindow::showView(const host::ViewSpec &spec)
{
    if (!hasProject())
        return false;
    if (!host::viewShows(spec.view, m_model)) {
        fail(tr("Cannot show the view"),
             tr("the %1 view does not show a %2")
                 .arg(host::viewTitle(spec.view), host::projectKindText(m_model)));
        return false;
    }
    // The spec is still used after this call, so callers must not pass a reference into the
    // current view.
    closeView();
    m_view = host::openView(spec, host::projectConfigOf(m_model), m_region->facade());
    if (!m_view)
        return false;
    m_frameURLs = registeredFrames(m_view->plugin());
    // One empty slot for each frame; showFramePage fills a slot when its frame is first shown, so
    // opening a view does not run all its frames.
    m_framePages = QVector<QWidget *>(m_frameURLs.size(), nullptr);
    {
        // Keeps a change of the current item from reaching showFramePage while the lists are only
        // partly filled.
        const QSignalBlocker blocker(m_frameTree);
        QHash<int, QTreeWidgetItem *> groups;
        for (int i = 0; i < m_frameURLs.size(); ++i) {
            const QString &url = m_frameURLs[i];
            const host::FrameKind kind = host::frameKindOf(url);
            // A reference into the hash, so the heading made below is stored for the next frame of
            // that kind. Headings appear in the order in which their kinds are first met.
            QTreeWidgetItem *&group = groups[int(kind)];
            if (!group) {
                group = new QTreeWidgetItem(m_frameTree, {frameKindText(kind)});
                group->setFlags(Qt::ItemIsEnabled);
                group->setExpanded(true);
            }
            auto *item = new QTreeWidgetItem(group, {listedTitle(url)});
            // The index into the frame lists, by which currentFrame and the tree's handler find
            // the frame again. Headings have no such value.
            item->setData(0, Qt::UserRole, i);
            item->setToolTip(
                0, QStringLiteral("%1\n%2\n%3\n%4")
                       .arg(host::shownFrameTitle(url), host::frameURLFunctionOf(url), url,
                            host::className(m_view->plugin()->getFrameExtension(url))));
            m_frameItems.append(item);
        }
    }
    // Captions whole: the list is at least as wide as its widest caption line, at its depth.
    int widest = 0;
    for (const QTreeWidgetItem *item : qAsConst(m_frameItems)) {
        for (const QString &line : item->text(0).split(QLatin1Char('\n')))
            widest = qMax(widest, m_frameTree->fontMetrics().horizontalAdvance(line));
    }
    m_frameTree->setMinimumWidth(qMax(kFrameListWidth, widest + frameListChrome()));
    rebuildViewMenus();
    updateTitle();
    // The first grid, else the first frame.
    int first = 0;
    // Without a grid the loop ends at the size of the list, and the selection below falls back to
    // 0. An option page followed by a grid gives 1; two option pages give 2 and so 0.
    while (first < m_frameURLs.size() &&
           host::frameKindOf(m_frameURLs[first]) != host::FrameKind::Grid)
        ++first;
    if (!m_frameURLs.isEmpty())
        selectFrame(first < m_frameURLs.size() ? first : 0);
    return true;
}

// Looks in the open view first when no audit is named, then lets findFrame search other views and
// switches to the one that has the frame. Switching views discards the pages of the current one,
// but not the edits, which are in the model.
bool MainWindow::showFrame(const QString &name, const QString &audit, const QString &view)
{
    if (!hasProject())
        return false;
    host::FrameQuery query;
    query.url = name;
    query.audit = audit;
    query.view = view;
    query.project = m_model;
    // The view shown is searched first, so a frame it has stays in it.
    if (audit.isEmpty() && m_view) {
        const QStringList urls = host::frameURLsNamed(name);
        for (int i = 0; i < m_frameURLs.size(); ++i) {
            if (urls.contains(m_frameURLs[i])) {
                selectFrame(i);
                return true;
            }
        }
    }
    const host::FrameMatch match =
        host::findFrame(m_region->facade(), host::projectConfigOf(m_model), query);
    if (!match.ok()) {
        fail(tr("Cannot show the frame"), match.error);
        return false;
    }
    const host::ViewSpec *shown = currentView();
    // An equal audit and view keeps the open view and the pages already made in it.
    if (!shown || shown->audit != match.spec.audit || shown->view != match.spec.view) {
        if (!showView(match.spec))
            return false;
    }
    const int index = m_frameURLs.indexOf(match.url);
    if (index < 0)
        return false;
    selectFrame(index);
    return true;
}

// Gives -1 when nothing or a group heading is current, so callers can pass the result to framePage
// or to value() without a test.
int MainWindow::currentFrame() const
{
    const QTreeWidgetItem *item = m_frameTree->currentItem();
    const QVariant index = item ? item->data(0, Qt::UserRole) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

void MainWindow::selectFrame(int index)
{
    if (index < 0 || index >= m_frameItems.size())
        return;
    // Qt sends currentItemChanged only for a real change, so when the item is current already the
    // page has to be shown directly.
    if (m_frameTree->currentItem() == m_frameItems[index])
        showFramePage(index);
    else
        m_frameTree->setCurrentItem(m_frameItems[index]);
}

QWidget *MainWindow::framePage(int index) const
{
    // value() gives null for an index out of range, -1 included, and the slot is null too until
    // the page is made.
    return m_framePages.value(index);
}

// The width an entry needs besides its text: margins, two levels of indentation for heading and
// entry, the frame and the scroll bar. With a focus margin of 2, an indentation of 20, a frame of
// 1 and a bar of 16 it is 6 + 40 + 2 + 16 + 4 = 68. showView adds it to the widest text and
// listedTitle subtracts it from the wrap width; the two must agree.
int MainWindow::frameListChrome() const
{
    const int textMargin =
        2 *
        (m_frameTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_frameTree) + 1);
    return textMargin + 2 * m_frameTree->indentation() + 2 * m_frameTree->frameWidth() +
           m_frameTree->verticalScrollBar()->sizeHint().width() + 4;
}

// Returns the title with line breaks for the tree. In the wrap width the multiplication has to
// come first, since 13 / 10 alone is 1 in whole numbers.
QString MainWindow::listedTitle(const QString &url) const
{
    // An English gloss stands over its Chinese caption, its words wrapped to a little more than
    // the list's least width, which keeps the list narrow; a longer word widens the list.
    constexpr int kWrapWidth = kFrameListWidth * 13 / 10;
    const QString title = host::shownFrameTitle(url);
    // The last opening bracket after a space splits the title. "Main Bus (X)" splits at 8 into
    // "Main Bus" and "(X)", the space between them dropped. A title without such a bracket stays
    // on one line.
    const int caption = title.lastIndexOf(QStringLiteral(" ("));
    if (caption <= 0)
        return title;
    const QFontMetrics metrics = m_frameTree->fontMetrics();
    const int room = kWrapWidth - frameListChrome();
    QStringList lines;
    for (const QString &word : title.left(caption).split(QLatin1Char(' '))) {
        // Fills each line as far as it goes. The first word starts a line whatever its width, and
        // a word wider than the room gets a line of its own, which showView then measures to widen
        // the list.
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= room)
            lines.last() = longer;
        else
            lines.append(word);
    }
    lines.append(title.mid(caption + 1));
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::showFramePage(int index)
{
    if (index < 0 || index >= m_frameURLs.size()) {
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    // Made once and then reused, so a grid keeps its state while people move between frames of the
    // view.
    if (!m_framePages[index]) {
        m_framePages[index] = makeFramePage(m_frameURLs[index]);
        m_pages->addWidget(m_framePages[index]);
    }
    m_pages->setCurrentWidget(m_framePages[index]);
    const QString extension =
        host::className(m_view->plugin()->getFrameExtension(m_frameURLs[index]));
    m_statusView->setText(QStringLiteral("%1 · %2 · %3")
                              .arg(host::shownFrameTitle(m_frameURLs[index]),
                                   host::frameURLFunctionOf(m_frameURLs[index]), extension));
    m_statusView->setToolTip(m_statusView->text());
    updateTitle();
}

// Workspaces and option pages are run here once and shown from the result, while a grid takes over
// the opened frame and goes on working with it. A grid that cannot be opened gets an error page
// instead of a dialog, and the other frames stay usable.
QWidget *MainWindow::makeFramePage(const QString &url)
{
    host::OpenedFrame frame = host::openFrame(*m_view, url, m_setup.dataDir);
    if (frame.kind != host::FrameKind::Grid) {
        const host::FrameRun run = host::runOpenedFrame(*m_view, std::move(frame));
        return run.kind == host::FrameKind::WorkSpace
                   ? makeWorkSpacePage(run, nullptr,
                                       [this](const QString &name) { runToolBarEntry(name); })
                   : makeOptionPage(run);
    }
    if (!frame.ok())
        return makeErrorPage(url, frame.error);
    // The grid keeps working on the view passed by reference, which is why clearFrames must run
    // before m_view is reset.
    auto *grid = new GridFrameWidget(*m_view, std::move(frame));
    grid->setServiceFacade(m_serviceFacade.get());
    grid->setCopyShortcut(false); // the Edit menu's Copy
    grid->loadDetailFrames(m_setup.dataDir);
    connect(grid, &GridFrameWidget::projectModified, this, &MainWindow::markModified);
    connect(grid, &GridFrameWidget::changed, this,
            [this](const host::CellChanges &changes, const QString &what) {
                // An empty set would still add an undo step and mark the project modified. Pushing
                // runs redo at once, which the command's first call ignores.
                if (!changes.isEmpty())
                    m_undo->push(new FieldChangeCommand(this, changes, what));
            });
    connect(grid, &GridFrameWidget::editRefused, this, [this](const QString &problem) {
        statusBar()->showMessage(problem, 10000);
        fail(tr("Cannot change the cell"), problem);
    });
    return grid;
}

// Leaves the window without frames but the view still open; call closeView unless the view is to
// stay.
void MainWindow::clearFrames()
{
    const QSignalBlocker blocker(m_frameTree);
    m_frameTree->clear();
    m_frameItems.clear();
    for (QWidget *page : qAsConst(m_framePages)) {
        if (page) {
            // Taking a page out of the stack does not delete it, so that is done here and at once:
            // a delayed delete could outlast the view.
            m_pages->removeWidget(page);
            delete page;
        }
    }
    m_framePages.clear();
    m_frameURLs.clear();
    m_pages->setCurrentWidget(m_emptyPage);
    m_statusView->clear();
}

void MainWindow::closeView()
{
    // The order matters, since the pages use the view until they are deleted.
    clearFrames();
    m_view.reset();
}

// Reads the path, the frame, the view and the modified state, so it has to be called after a
// change to any of them. A full title has the form file[*] — frame — audit, view — hlj-view.
void MainWindow::updateTitle()
{
    QString title = QStringLiteral("hlj-view");
    if (hasProject()) {
        // Qt replaces [*] by the platform's modified mark, or by nothing, according to
        // setWindowModified below.
        title = QStringLiteral("%1[*] — ").arg(host::escapeControls(QFileInfo(m_path).fileName()));
        const int frame = currentFrame();
        if (frame >= 0 && frame < m_frameURLs.size())
            title += host::shownFrameTitle(m_frameURLs[frame]) + QStringLiteral(" — ");
        if (const host::ViewSpec *spec = currentView())
            title +=
                tr("%1, %2 — ").arg(host::auditTitle(spec->audit), host::viewTitle(spec->view));
        title += QStringLiteral("hlj-view");
    }
    setWindowTitle(title);
    setWindowModified(isModified());
}

void MainWindow::chooseAudit(host::AuditKind audit)
{
    // Does nothing when no view of the audit shows the project.
    if (const host::ViewSpec *spec = host::viewForProject(audit, m_model))
        showView(*spec);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Asked before anything is stored, so a cancelled close changes nothing. The project itself is
    // not closed here; the destructor closes the view.
    if (maybeKeepChanges()) {
        event->ignore();
        return;
    }
    if (m_setup.rememberRecent) {
        const auto settings = settingsOf(m_setup);
        settings->setValue(c_sGeometryKey, saveGeometry());
        settings->setValue(c_sSplitterKey, m_splitter->saveState());
    }
    event->accept();
}

// Only the first message of a batch starts a timer: three tips from one sort give one flush that
// shows all three in order.
void MainWindow::queueMessage(const QString &text)
{
    // Tips come in the middle of the region's steps (a sort, a cell's value); a modal box there
    // would run the event loop inside them.
    if (m_pendingMessages.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::flushMessages);
    m_pendingMessages.append(text);
}

void MainWindow::flushMessages()
{
    // Emptied before the first box opens, because a modal box runs the event loop and more
    // messages may arrive meanwhile. They start a new list with its own timer, and a timer that
    // fires after a direct call finds nothing to show.
    const QStringList messages = std::exchange(m_pendingMessages, QStringList());
    for (const QString &text : messages)
        m_dialogs->regionMessage(this, text);
}

// The one way failures are shown, so replacing the Dialogs object is enough to send them elsewhere
// when nobody can answer a box.
void MainWindow::fail(const QString &title, const QString &text)
{
    m_dialogs->failure(this, title, text);
}

// The caller passes a format the image writer knows. The output is checked against the project
// open now, whatever was checked earlier.
host::FileResult MainWindow::saveScreenshot(const QString &path, const QByteArray &format)
{
    const host::FileResult free = host::checkOutputNotInput(path, {m_path});
    if (!free.ok())
        return free;
    // Encoded in memory first, so that a failure of the encoder leaves any file already at the
    // path untouched.
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(grab().toImage()))
        return host::FileResult::failure(host::FileFault::IoError, writer.errorString());
    return host::saveFile(path, picture);
}

} // namespace hlj
