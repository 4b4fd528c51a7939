/*
 * Shows one grid frame as an editable table with a legend, a journal of the region's changes and,
 * for a master frame, its detail grid nested below as another widget of this class. Rows and
 * columns run from a session through a GridModel into the table and its frozen-column overlay;
 * ticks and edits come back as model signals, change the records and refresh the models. There can
 * be two session and model pairs, with the region's extension and without it, and model() and
 * session() pick the pair shown. After a model is switched or reset, attachModel() has to run, as
 * widths, header and overlay are built there. A frame that fails to open keeps its text in m_error
 * and gets no session or model.
 */
#include "tools/hlj-view/grid_frame_widget.h"

#include "host/app/project_job.h"
#include "host/app/change_summary.h"
#include "host/app/report.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"
#include "host/grid/grid_layout.h"
#include "tools/hlj-view/frozen_columns.h"
#include "tools/hlj-view/grid_header.h"
#include "tools/hlj-view/grid_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QScrollBar>
#include <QtMath>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace hlj {

// The width up to which a free text is shown whole: forty digits in the given font, rounded up.
// With digits 7.51 pixels wide that is 300.4, so 301.
int GridFrameWidget::longTextWidth(const QFontMetricsF &metrics)
{
    return qCeil(metrics.horizontalAdvance(QLatin1Char('0')) * 40);
}

// The editor of a cell; after a refused edit it opens again holding what was typed.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Holds the text for one reopening of the editor. The index is persistent, so it still names
    // the same cell if rows move before the editor opens; a second refusal replaces the first.
    void keepTyped(const QModelIndex &index, const QString &text)
    {
        m_index = index;
        m_text = text;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        // The kept text goes to a line editor on that very cell. Clearing the index uses it up, so
        // the next edit of the cell starts from the model's value again.
        if (line && m_index.isValid() && index == m_index) {
            line->setText(m_text);
            m_index = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // A value the region supplied carries its mark's cue besides its tint, as on paper.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The cell is painted first, since the cue would otherwise be covered by the cell's
        // background.
        QStyledItemDelegate::paint(painter, option, index);
        if (static_cast<host::CellSource>(index.data(GridModel::SourceRole).toInt()) !=
            host::CellSource::Region)
            return;
        // The view paints its cells with one painter, so whatever pen or brush the cue sets must
        // not reach the next cell.
        painter->save();
        drawMarkCue(*painter, option.rect, host::Mark::RegionValue);
        painter->restore();
    }

private:
    // Mutable because setEditorData(), const in Qt's interface, has to clear it once the text is
    // used.
    mutable QPersistentModelIndex m_index;
    QString m_text;
};

namespace {

// Copies a layout by writing it to JSON and parsing that again, so the copy shares nothing with
// the source and holds just what gridSettingToJson() writes.
std::unique_ptr<TDXGridSetting> copyOf(const TDXGridSetting &setting)
{
    return host::parseGridLayout(QJsonDocument(host::gridSettingToJson(setting)).toJson());
}

// One legend entry as HTML: the symbol on its tint, then the label. The label is escaped because
// the legend is rich text, and the four values go into one arg() call, so a percent sign in one of
// them is not taken for a placeholder.
QString swatch(host::Mark mark)
{
    return QStringLiteral("<span style=\"background-color:%1;color:%2\">&nbsp;%3&nbsp;</span>"
                          "&nbsp;%4")
        .arg(host::markFillCss(mark), host::markAccentCss(mark),
             QString(host::markStyle(mark).symbol), host::markLabel(mark).toHtmlEscaped());
}

} // namespace

GridFrameWidget::GridFrameWidget(host::HostView &view, host::OpenedFrame frame, QWidget *parent)
    : QWidget(parent), m_view(view), m_url(frame.url), m_layoutPath(frame.layoutPath),
      m_masterURL(frame.masterFrame), m_detailURL(frame.detailFrame)
{
    // The widgets come before the checks, because showError() writes into the status label and
    // disables the toggle.
    buildUi();
    const QString frameURL = m_url;
    if (frame.kind != host::FrameKind::Grid) {
        m_error = tr("%1 is not a grid frame").arg(frameURL);
    } else if (!frame.layout) {
        m_error = frame.error.isEmpty() ? tr("no grid layout for %1").arg(frameURL) : frame.error;
    }
    if (!m_error.isEmpty()) {
        showError();
        return;
    }
    IKMVUIPlugin *plugin = view.plugin();
    // A missing plug-in, no extension for this frame or one of another kind all end as null here,
    // and the grid is then the host's own.
    m_extension = dynamic_cast<IKMVGridFrameExtension *>(
        plugin ? plugin->getFrameExtension(frameURL) : nullptr);
    // The session gets a plain pointer to this setting and the model one to the session, so
    // replacing one of them means rebuilding those that come after it.
    m_setting = std::move(frame.layout);
    // Copied before the session gets m_setting together with the extension, so the host layout is
    // kept as it was loaded, without the region's changes.
    m_hostSetting = copyOf(*m_setting);

    const TDXTable rows = host::rowTableOf(view.config().model, *m_setting);
    const TDXRecord master = frame.master;
    // The frame's current record is its first row, while the extension customises the grid too.
    const QVector<host::RowRef> first =
        master.isNull() ? QVector<host::RowRef>{{rows.records(0), 0}}
                        : host::rowsInHostOrder(host::gridTablesOf(rows, *m_setting), master);
    // Set before the session is built, since the extension may ask for the current record from
    // then on; with no rows it is a null record.
    view.setCurrentRecord(frameURL, first.isEmpty() ? TDXRecord() : first.first().record);
    m_session = std::make_unique<host::GridSession>(m_extension, m_setting.get(), rows, master);
    // The session has its own row order, so its first row now replaces the record assumed above.
    view.setCurrentRecord(frameURL, m_session->row(0).record);
    m_model = std::make_unique<GridModel>(m_session.get());
    m_model->setRegionName(host::className(m_extension));
    connect(m_model.get(), &GridModel::flagToggled, this, &GridFrameWidget::onFlagToggled);
    connect(m_model.get(), &GridModel::cellEdited, this, &GridFrameWidget::onCellEdited);
    attachModel();
    fillJournal();
}

GridFrameWidget::~GridFrameWidget()
{
    // The view asks the models while it goes; the sessions detach the region's handlers after.
    m_table->setModel(nullptr);
    // The overlay holds the model by a pointer of its own, which clearing the table's model does
    // not touch.
    m_frozen->view()->setModel(nullptr);
    // Deleted by hand so that the detail goes while this widget's members are still alive. Qt
    // takes a deleted child out of its parent, so it is not deleted twice, and a null pointer does
    // no harm.
    delete m_detail;
}

// Null for a frame that failed to open: m_hostOnly stays false there and m_model was not made. The
// host model exists from the first switch to the host layout.
GridModel *GridFrameWidget::model() const
{
    return m_hostOnly ? m_hostModel.get() : m_model.get();
}

host::GridSession *GridFrameWidget::session() const
{
    return m_hostOnly ? m_hostSession.get() : m_session.get();
}

void GridFrameWidget::buildUi()
{
    m_legend = new QLabel(this);
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setText(swatch(host::Mark::RegionValue) + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
                      swatch(host::Mark::AddedColumn) + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
                      swatch(host::Mark::ChangedColumn));
    m_legend->setToolTip(tr("Point at a cell to see where its value came from."));
    // Longer in English: the legend wraps rather than widen the window.
    m_legend->setWordWrap(true);
    m_hostToggle = new QCheckBox(tr("Host layout without the region"), this);
    connect(m_hostToggle, &QCheckBox::toggled, this, &GridFrameWidget::setHostLayout);
    m_status = new QLabel(this);

    m_table = new QTableView(this);
    m_header = new GridHeader(m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A key typed on a cell opens its editor at once; for a fixed column FrozenColumns passes that
    // key to the overlay.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // FrozenColumns::setColumns() gives the overlay this same delegate, so a text kept after a
    // refused edit is found whichever view opens the editor.
    m_delegate = new CellDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    // Scrolling brings rows into view that have not been measured yet.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &GridFrameWidget::fitColumns);
    // Rows have one fixed height, which the overlay copies; a row resized by hand would no longer
    // line up with its fixed cells.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A header click sorts, as in the host; it does not select the column (and move the
    // current record away).
    QObject::disconnect(m_header, SIGNAL(sectionPressed(int)), m_table, nullptr);
    QObject::disconnect(m_header, SIGNAL(sectionEntered(int)), m_table, nullptr);
    connect(m_header, &QHeaderView::sectionClicked, this, &GridFrameWidget::onHeaderClicked);
    // Made after setHorizontalHeader(), because its constructor connects to the header the table
    // has at that moment.
    m_frozen = new FrozenColumns(m_table);
    connect(m_frozen, &FrozenColumns::headerClicked, this, &GridFrameWidget::onHeaderClicked);

    auto *copy = new QAction(tr("Copy"), m_table);
    m_copyAction = copy;
    copy->setShortcut(QKeySequence::Copy);
    // The key works while this table itself has the focus, so the master and the detail do not
    // compete for it, and an open cell editor keeps its own copy key.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &GridFrameWidget::copySelection);
    m_table->addAction(copy);
    // The view knows the rows in chunks; the jump to the end hands it the rest first.
    auto *end = new QAction(tr("Last row"), m_table);
    end->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_End));
    end->setShortcutContext(Qt::WidgetShortcut);
    connect(end, &QAction::triggered, this, [this] {
        GridModel *shown = model();
        if (!shown || shown->columnCount() == 0)
            return;
        shown->fetchAll();
        // Without a current cell the column is -1, and the jump goes to the first column. The row
        // count is read after fetchAll(), so it includes the rows just fetched.
        const int column = qMax(0, m_table->currentIndex().column());
        if (shown->rowCount() > 0)
            m_table->setCurrentIndex(shown->index(shown->rowCount() - 1, column));
    });
    m_table->addAction(end);

    m_journal = new QListWidget(this);
    m_journal->setMinimumWidth(180);
    // Long entries wrap within the panel instead of running off its edge.
    m_journal->setWordWrap(true);
    m_journal->setResizeMode(QListView::Adjust);
    m_journal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Made without a parent: the horizontal splitter below adopts it, and loadDetailFrames() later
    // adds the detail grid under the panel.
    m_gridSplitter = new QSplitter(Qt::Vertical);
    // Each grid's row count (or why it is empty) right under it: one per grid panel.
    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_table, 1);
    panelLayout->addWidget(m_status);
    m_gridSplitter->addWidget(panel);
    auto *sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(m_gridSplitter);
    sides->addWidget(m_journal);
    sides->setStretchFactor(0, 4);
    sides->setStretchFactor(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_legend, 1);
    top->addWidget(m_hostToggle);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sides, 1);
}

void GridFrameWidget::showError()
{
    m_status->setText(m_error);
    m_hostToggle->setEnabled(false);
}

// Puts the shown model into the table and rebuilds what depends on its columns: widths, header
// titles, overlay and sort mark. It ends by choosing the first cell and showing the row count.
void GridFrameWidget::attachModel()
{
    GridModel *shown = model();
    host::GridSession *s = session();
    m_table->setModel(shown);
    host::GridBody columns;
    columns.columns = s->columns();
    QVector<host::ColumnChange> changes;
    for (int c = 0; c < shown->columnCount(); ++c) {
        const host::GridColumn *col = shown->column(c);
        changes.append(col->change);
        m_table->setColumnWidth(c, col->width);
    }
    const host::GridHeader header = host::gridHeader(*s->setting(), columns);
    m_header->setCells(header, changes);
    fitColumns();
    // Comes after setModel() and fitColumns(), since the overlay takes over the table's model,
    // selection and current column widths. Later width changes reach it through the table header's
    // resize signal.
    m_frozen->setColumns(shown->fixedColumns(), header, changes);
    m_header->setSortIndicatorShown(false);
    m_frozen->header()->setSortIndicatorShown(false);
    // -1 means that no column is sorted, so the next header click starts with ascending order.
    m_sortSection = -1;
    // A newly set model brings a new selection model, which needs its own connection. If the same
    // model stays, as after setMaster(), the unique connection keeps the slot from running twice
    // for one move.
    if (auto *selection = m_table->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this,
                &GridFrameWidget::onCurrentRowChanged, Qt::UniqueConnection);
    // Done after the connection, so that the first row passes through onCurrentRowChanged() and
    // reaches the view and the detail grid.
    if (shown->rowCount() > 0 && shown->columnCount() > 0)
        m_table->setCurrentIndex(shown->index(0, 0));
    showStatus();
}

// With 12 rows and the message "3 row(s) changed" the label reads "12 rows · 3 row(s) changed";
// without a message it holds the count alone. The count is totalRows(), as the table may have
// fetched just a part of the rows.
void GridFrameWidget::showStatus(const QString &message)
{
    // The row count stays in view whatever a tick or an edit has to say.
    const GridModel *shown = model();
    const QString count = shown->totalRows() > 0 ? tr("%1 rows").arg(shown->totalRows())
                                                 : tr("no rows: %1").arg(emptyReason());
    m_status->setText(
        host::escapeControls(message.isEmpty() ? count : count + QStringLiteral(" · ") + message));
}

// The reasons go from the widest to the narrowest, and the first that fits is given: the project
// lacks the table, the session names a cause, the grid above has no row selected or its row has no
// details, and last the table itself is empty.
QString GridFrameWidget::emptyReason() const
{
    const host::GridSession *s = session();
    const KMVGridSetting *setting = s ? s->setting() : nullptr;
    const QString table = setting && setting->tableSettings()->count() > 0
                              ? setting->tableSettings()->items(0)->refTableName()
                              : QString();
    if (s->rowTable().isNull())
        return tr("the project holds no %1 table, whose records this grid shows").arg(table);
    if (!s->noRowsReason().isEmpty())
        return s->noRowsReason();
    if (!m_masterURL.isEmpty()) {
        if (s->master().isNull())
            return tr("no row is selected in the grid above");
        return tr("the row selected above has no details here");
    }
    return tr("the project's %1 table has no records").arg(table);
}

// Widens columns to fit the rows now in the viewport and does not narrow any, so columns do not
// jump back and forth while scrolling. Rows out of view are not measured, which keeps the cost low
// on long tables.
void GridFrameWidget::fitColumns()
{
    GridModel *shown = model();
    if (!shown || !m_error.isEmpty())
        return;
    const int columns = shown->columnCount();
    QVector<int> widths(columns);
    for (int c = 0; c < columns; ++c)
        widths[c] = m_table->columnWidth(c);
    // As the item delegate lays text out: a focus margin and one pixel on each side, the grid
    // line, and room for the fractions of a pixel the text layout measures beyond the metrics.
    const int margin =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) +
        1 + 2;
    const int rows = shown->rowCount();
    const int height = m_table->viewport()->height();
    // rowAt() gives -1 where there is no row, and measuring then starts at row 0.
    const int first = qMax(0, m_table->rowAt(0));
    int last = m_table->rowAt(height - 1);
    // The rows end above the viewport's bottom, or are not laid out yet, so the last one is
    // estimated: from row 0, a height of 400 and rows of 25 pixels give row 16.
    if (last < 0)
        last = first + height / qMax(1, m_table->verticalHeader()->defaultSectionSize());
    // Cut to the rows there are. With none, last is -1 and the loop is skipped, but the header
    // titles are still fitted.
    last = qMin(last, rows - 1);
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = shown->index(r, c);
            if (shown->isFlagCell(index))
                continue;
            QFont font = m_table->font();
            const QVariant cellFont = index.data(Qt::FontRole);
            // What the cell's font sets wins, and the table's font fills in the rest, so a cell
            // that asks just for bold is measured in the table's family and size.
            if (cellFont.isValid())
                font = cellFont.value<QFont>().resolve(font);
            const QFontMetricsF metrics(font);
            const QString shownText = index.data(Qt::DisplayRole).toString();
            // With a focus margin of 2 pixels the margin is 2 * (2 + 1) + 1 + 2 = 9, so a text of
            // 100.2 pixels needs 101 + 9 = 110.
            int need = qCeil(metrics.horizontalAdvance(shownText)) + margin;
            // Only a long free text may elide (its tooltip holds it whole); a number, a code
            // or an expression is shown whole whatever its length.
            const int longText = longTextWidth(metrics);
            // Take a limit of 300 and a free text that needs 500: a column of 120 grows to 300 and
            // one of 350 stays as it is. A number that needs 500 gets all of it.
            if (need > longText && !shown->readsAsNumber(index))
                need = qMax(longText, widths[c]);
            widths[c] = qMax(widths[c], need);
        }
    }
    widths = m_header->fittedWidths(widths);
    // Just the columns that lack room are set, so one the user has widened stays wide.
    for (int c = 0; c < columns; ++c) {
        if (widths[c] > m_table->columnWidth(c))
            m_table->setColumnWidth(c, widths[c]);
    }
}

// A taller viewport shows more rows, which may need wider columns.
void GridFrameWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void GridFrameWidget::showEvent(QShowEvent *event)
{
    // The viewport may get its real height only when shown, so the fit made while the widget was
    // built is repeated.
    QWidget::showEvent(event);
    fitColumns();
}

// Rebuilds the whole panel from the region's own setting and session, whichever layout is shown,
// so the toggle leaves it unchanged. It has to run again after m_reorders grows.
void GridFrameWidget::fillJournal()
{
    m_journal->clear();
    auto heading = [this](const QString &text) {
        // Constructed with the list as its parent, the item appends itself to it.
        auto *item = new QListWidgetItem(text, m_journal);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    };
    heading(m_extension ? tr("Region extension") : tr("No region extension: the host's own grid"));
    if (m_extension)
        m_journal->addItem(host::className(m_extension));
    const auto summary = host::summarizeChanges(
        m_setting->journal(), *m_setting, m_session->defaultColumns(), host::shownFrameTitle(m_url),
        m_layoutPath, m_session->defaultTitleRows());
    if (m_extension && summary.isEmpty())
        m_journal->addItem(tr("The region leaves the host's layout as it is."));
    for (const auto &group : summary) {
        heading(group.first);
        m_journal->addItems(group.second);
    }
    if (!m_reorders.isEmpty()) {
        heading(tr("Stored order changed by the region"));
        m_journal->addItems(m_reorders);
    }
    if (!m_session->faults().isEmpty()) {
        heading(tr("Faults"));
        for (const host::GridFault &fault : m_session->faults())
            m_journal->addItem(fault.describe());
    }
    // The captions and texts the panel names are shown escaped, as the cells are.
    for (int i = 0; i < m_journal->count(); ++i) {
        QListWidgetItem *item = m_journal->item(i);
        item->setText(host::escapeControls(item->text()));
        item->setToolTip(item->text());
    }
}

void GridFrameWidget::setHostLayout(bool hostOnly)
{
    if (!m_error.isEmpty() || hostOnly == m_hostOnly)
        return;
    // The host pair is made at the first switch: no extension, the untouched copy of the layout,
    // and the same rows and master as the region's session.
    if (hostOnly && !m_hostSession) {
        m_hostSession = std::make_unique<host::GridSession>(
            nullptr, m_hostSetting.get(), m_session->rowTable(), m_session->master());
        m_hostModel = std::make_unique<GridModel>(m_hostSession.get());
        connect(m_hostModel.get(), &GridModel::flagToggled, this, &GridFrameWidget::onFlagToggled);
        connect(m_hostModel.get(), &GridModel::cellEdited, this, &GridFrameWidget::onCellEdited);
    }
    // Assigned before setChecked(), whose toggled signal calls this method again; the test at the
    // top then finds nothing to do and the call ends there.
    m_hostOnly = hostOnly;
    if (m_hostToggle->isChecked() != hostOnly)
        m_hostToggle->setChecked(hostOnly);
    // One toggle and one legend for the master and its detail.
    if (m_detail)
        m_detail->setHostLayout(hostOnly);
    // The order matters: the session reloads, the model is reset on it, and attachModel() then
    // reads columns and row count from both.
    session()->reload();
    model()->reset();
    attachModel();
}

void GridFrameWidget::setServiceFacade(IKMVServicePluginFacade *facade)
{
    // Kept as a plain pointer and not deleted here. While it is null, ticking a flag is refused
    // with a message; cell edits do not use it.
    m_serviceFacade = facade;
    if (m_detail)
        m_detail->setServiceFacade(facade);
}

void GridFrameWidget::loadDetailFrames(const QString &dataDir)
{
    // A second call changes nothing once the detail is there.
    if (!m_error.isEmpty() || m_detail)
        return;
    if (m_detailURL.isEmpty())
        return;
    // openFrame() is handed the view but no master record, so the view must hold the current one
    // first.
    m_view.setCurrentRecord(m_url, m_session->currentRecord());
    m_detail = new GridFrameWidget(m_view, host::openFrame(m_view, m_detailURL, dataDir));
    // The new detail takes over what was set on this widget before it existed: services, copy
    // shortcut and host layout. Its own legend and toggle are hidden, as those above serve both
    // grids.
    m_detail->setServiceFacade(m_serviceFacade);
    m_detail->setCopyShortcut(m_copyAction->isEnabled());
    m_detail->m_legend->hide();
    m_detail->m_hostToggle->hide();
    m_detail->setHostLayout(m_hostOnly);
    connect(m_detail, &GridFrameWidget::projectModified, this, &GridFrameWidget::projectModified);
    // The detail has already refreshed itself when it emits this. The model shown here is
    // refreshed before the signal goes on, so a listener finds both grids up to date; the model
    // not shown catches up when setHostLayout() resets it.
    connect(m_detail, &GridFrameWidget::changed, this,
            [this](const host::CellChanges &changes, const QString &what) {
                model()->refresh(&changes);
                emit changed(changes, what);
            });
    connect(m_detail, &GridFrameWidget::editRefused, this, &GridFrameWidget::editRefused);
    m_gridSplitter->addWidget(m_detail);
}

void GridFrameWidget::setMaster(const TDXRecord &master)
{
    if (!m_error.isEmpty())
        return;
    // Both sessions get the master, so a later switch of layout shows the details of the same row.
    // The host session is null until the toggle is first used.
    for (host::GridSession *s : {m_session.get(), m_hostSession.get()}) {
        if (s)
            s->setMaster(master);
    }
    model()->reset();
    attachModel();
}

void GridFrameWidget::onCurrentRowChanged(const QModelIndex &current)
{
    // The row is -1 when the table loses its current cell, for instance when its model is reset.
    const int row = current.row();
    host::GridSession *s = session();
    if (!s || row < 0)
        return;
    const TDXRecord record = s->row(row).record;
    // After a sort the same record can become current at another row; stopping here spares the
    // detail a reload that would lose its own selection and sort mark.
    if (record == s->currentRecord())
        return;
    s->setCurrentRecord(record);
    // The view learns the record before the detail reloads, so code that asks the view during the
    // reload gets the new master.
    m_view.setCurrentRecord(m_url, record);
    if (m_detail)
        m_detail->setMaster(record);
}

void GridFrameWidget::onHeaderClicked(int section)
{
    // Ascending, descending, then the bill's own order again.
    if (section == m_sortSection && m_sortOrder == Qt::DescendingOrder) {
        clearSort();
        return;
    }
    // Clicks on columns 2, 2 and 3 give ascending, descending, ascending: another column starts
    // afresh.
    const Qt::SortOrder order = section == m_sortSection && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(section, order);
}

// Sorts the shown model and tells what came of it. If the region's step reordered stored tables,
// the journal gets an entry and the project counts as modified; an order of the view alone does
// neither.
void GridFrameWidget::sortByColumn(int column, Qt::SortOrder order)
{
    GridModel *shown = model();
    if (!shown || column < 0 || column >= shown->columnCount())
        return;
    m_sortSection = column;
    m_sortOrder = order;
    // The fixed columns are drawn by the overlay's header, so both headers carry the sort mark.
    for (GridHeader *header : {m_header, m_frozen->header()}) {
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    }
    // The record is taken before sorting, because afterwards the same row number may hold another
    // one.
    const TDXRecord current = session()->currentRecord();
    shown->sort(column, order);
    keepCurrent(current);
    const host::ViewSortOutcome outcome = shown->lastSort();
    if (!outcome.reorderedTables.isEmpty()) {
        // Only the region's own step changes what is stored; it is a change to the project.
        m_reorders.append(tr("%1 (sorting by %2) reordered %3")
                              .arg(m_extension
                                       ? tr("onAfterSort of ") + host::className(m_extension)
                                       : QStringLiteral("onAfterSort"),
                                   shown->headerData(column, Qt::Horizontal).toString(),
                                   outcome.reorderedTables.join(QStringLiteral(", "))));
        fillJournal();
        emit projectModified();
    }
    fitColumns();
    emit sortedBy(column, order, outcome.handled);
}

// Returns to the unsorted order and keeps the current record. Entries in m_reorders stay, as they
// tell of changes to what is stored.
void GridFrameWidget::clearSort()
{
    GridModel *shown = model();
    if (!shown)
        return;
    m_sortSection = -1;
    m_header->setSortIndicatorShown(false);
    m_frozen->header()->setSortIndicatorShown(false);
    const TDXRecord current = session()->currentRecord();
    shown->clearSort();
    keepCurrent(current);
    fitColumns();
}

void GridFrameWidget::keepCurrent(const TDXRecord &current)
{
    // The current record stays current wherever the order put it.
    GridModel *shown = model();
    const int row = session()->rowOf(current);
    // The order may put the record beyond the rows the model has fetched so far; the current cell
    // is then left alone instead of fetching the rest.
    if (row >= 0 && row < shown->rowCount())
        m_table->setCurrentIndex(shown->index(row, qMax(0, m_table->currentIndex().column())));
}

// The selection as tab-separated lines under its header titles, or an empty string if nothing is
// selected. Just rows and columns holding a chosen cell appear: choosing (1, 0) and (3, 2) gives
// two lines of two fields, rows 1 and 3 by columns 0 and 2, with the unchosen fields left empty so
// that the columns stay aligned.
QString GridFrameWidget::selectionText() const
{
    const GridModel *shown = model();
    const QItemSelectionModel *selection = m_table->selectionModel();
    if (!shown || !selection)
        return QString();
    QVector<int> rows;
    QVector<int> columns;
    QSet<QPair<int, int>> chosen;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        rows.append(index.row());
        columns.append(index.column());
        chosen.insert({index.row(), index.column()});
    }
    if (chosen.isEmpty())
        return QString();
    // Several cells of one row add its number several times, in the order they were selected: 3,
    // 1, 3 becomes 1, 3.
    for (QVector<int> *list : {&rows, &columns}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    QStringList lines;
    // The header's rows over the columns chosen: a title over each of the columns it groups, so
    // that pasted, each column still says its side; a title merged down is its column's caption.
    const host::GridHeader &header = m_header->cells();
    // At least one header line is written; without any header cells it takes the captions from the
    // model.
    const int headerRows = qMax(1, header.rows);
    for (int r = 0; r < headerRows; ++r) {
        QStringList line;
        bool any = false;
        for (int c : columns) {
            QString text;
            for (const host::GridHeaderCell &cell : header.cells) {
                // With two header rows, a title at row 0 that spans both reaches the bottom and is
                // written on the second line alone. A group title at row 0 spanning one row and
                // three columns is written on the first line, over each of the three that is
                // chosen.
                const bool bottom = cell.row + cell.rowSpan == headerRows;
                const bool here = cell.rowSpan > 1 && bottom
                                      ? r == headerRows - 1
                                      : cell.row <= r && r < cell.row + cell.rowSpan;
                if (here && cell.col <= c && c < cell.col + cell.colSpan)
                    text = cell.text;
            }
            if (header.cells.isEmpty() && r == 0)
                text = shown->headerData(c, Qt::Horizontal).toString();
            any = any || !text.isEmpty();
            line.append(text);
        }
        // An upper header line with no title over the chosen columns is dropped, while the last
        // one is kept even if blank, so a caption line always comes before the values.
        if (any || r == headerRows - 1)
            lines.append(line.join(QLatin1Char('\t')));
    }
    for (int r : rows) {
        QStringList cells;
        for (int c : columns)
            cells.append(chosen.contains({r, c}) ? shown->cellText(r, c) : QString());
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Looks for the text in the cells row by row, ignoring case, and makes the match the current cell.
// It starts beside the current cell and wraps round at the ends.
bool GridFrameWidget::find(const QString &text, bool forward)
{
    GridModel *shown = model();
    if (!shown || text.isEmpty() || shown->columnCount() == 0)
        return false;
    // The rest of the rows is fetched first, or matches beyond the loaded chunks would be missed.
    shown->fetchAll();
    const int rows = shown->rowCount();
    const int columns = shown->columnCount();
    const int cells = rows * columns;
    if (cells == 0)
        return false;
    const QModelIndex current = m_table->currentIndex();
    // Cells are numbered row * columns + column. With no current cell the start lies just outside
    // the grid, so the first step lands on cell 0 going forward and on the last cell going back.
    int at =
        current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
    // As many steps as there are cells, so the current cell is tried last and a sole match is
    // found again.
    for (int step = 0; step < cells; ++step) {
        // In C++ the remainder of a negative number is negative, hence the second round: back from
        // cell 0 of 12, -1 % 12 is -1, plus 12 is 11, and 11 % 12 stays 11.
        at = ((forward ? at + 1 : at - 1) % cells + cells) % cells;
        const int r = at / columns;
        const int c = at % columns;
        if (shown->cellText(r, c).contains(text, Qt::CaseInsensitive)) {
            const QModelIndex found = shown->index(r, c);
            m_table->setCurrentIndex(found);
            m_table->scrollTo(found);
            return true;
        }
    }
    return false;
}

// Disabled, the action gives up the copy key, so an action of the surrounding window can answer
// it. A detail loaded later takes over the same state.
void GridFrameWidget::setCopyShortcut(bool own)
{
    m_copyAction->setEnabled(own);
    if (m_detail)
        m_detail->setCopyShortcut(own);
}

// A snapshot of the grid as shown, in the host layout if that is on. The run owns a copy of the
// setting, so it does not depend on this widget's; a failed frame gives a run with its error and
// no setting.
host::FrameRun GridFrameWidget::currentRun()
{
    host::FrameRun run;
    run.frameURL = m_url;
    run.kind = host::FrameKind::Grid;
    run.extensionClass = host::className(m_extension);
    run.masterFrame = m_masterURL;
    if (!m_error.isEmpty() || !session()) {
        run.error = m_error;
        return run;
    }
    run.setting = copyOf(*session()->setting());
    run.rowTable = session()->rowTable();
    run.body = session()->body();
    run.sortColumn = session()->viewSortColumn();
    return run;
}

void GridFrameWidget::selectAll()
{
    m_table->selectAll();
}

void GridFrameWidget::copySelection() const
{
    const QString text = selectionText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Names a row in messages by the text of its first column, or by its number counted from 1 if that
// is blank: row index 4 becomes "row 5".
QString GridFrameWidget::rowCaption(int row) const
{
    const GridModel *shown = model();
    const QString first = shown->columnCount() > 0 ? shown->cellText(row, 0).trimmed() : QString();
    return first.isEmpty() ? tr("row %1").arg(row + 1) : host::escapeControls(first);
}

// Ticks the flag through the plug-in's services. m_changes is what the row count in the status
// line is taken from, while fields goes to the models and to listeners. On an error the status
// line says why, and nothing is refreshed or signalled.
void GridFrameWidget::onFlagToggled(int row, int column, bool value)
{
    GridModel *shown = model();
    const QString field = shown->flagField(shown->index(row, column));
    const TDXRecord record = session()->row(row).record;
    m_changes.clear();
    m_tickError.clear();
    host::CellChanges fields;
    if (!m_serviceFacade) {
        m_tickError = tr("flags cannot be ticked without the plug-in's services");
    } else if (!host::tickRowFlag(m_serviceFacade, m_view.config(),
                                  host::jobKindOf(m_view.spec().audit), record, field, value,
                                  &m_changes, &fields)) {
        m_tickError = tr("%1 has no boolean field %2").arg(record.table().name(), field);
    }
    if (!m_tickError.isEmpty()) {
        showStatus(m_tickError);
        return;
    }
    // Worded before the refresh, while the row still has the caption the user clicked on.
    const QString what =
        tr("%1 %2 of %3")
            .arg(value ? tr("Tick") : tr("Untick"),
                 shown->headerData(column, Qt::Horizontal).toString(), rowCaption(row));
    refreshData(&fields);
    showStatus(tr("%1 row(s) changed").arg(host::changedRowCount(m_changes)));
    emit changed(fields, what);
}

void GridFrameWidget::onCellEdited(int row, int column, const QString &text)
{
    GridModel *shown = model();
    const QModelIndex index = shown->index(row, column);
    host::CellChanges changes;
    m_editError.clear();
    if (!host::editCell(shown->editTarget(index), text, &changes, &m_editError)) {
        showStatus(m_editError);
        // Nothing typed is lost: the editor opens again with the text.
        m_delegate->keepTyped(index, text);
        // Opened from the event loop, once the editor that sent this edit has finished closing.
        // The table as context drops the call if the table is gone by then, and the persistent
        // index turns invalid if the cell is. viewOf() picks the overlay for a fixed column.
        QTimer::singleShot(0, m_table, [this, index = QPersistentModelIndex(index)] {
            if (index.isValid())
                m_frozen->viewOf(index.column())->edit(index);
        });
        emit editRefused(m_editError);
        return;
    }
    // An edit that changes nothing ends here, so listeners do not hear of a change.
    if (changes.isEmpty())
        return;
    refreshData(&changes);
    // Without a message this also wipes the text of an earlier refusal.
    showStatus();
    emit changed(changes,
                 tr("Edit %1 of %2")
                     .arg(shown->headerData(column, Qt::Horizontal).toString(), rowCaption(row)));
}

// Refreshes both models, as they show the same records, and then the detail. Changes go downwards
// here; those made in the detail come up through its changed signal.
void GridFrameWidget::refreshData(const host::CellChanges *changes)
{
    if (!m_error.isEmpty())
        return;
    for (GridModel *m : {m_model.get(), m_hostModel.get()}) {
        if (m)
            m->refresh(changes);
    }
    if (m_detail)
        m_detail->refreshData(changes);
    // New values may be longer than the old ones, so the columns are fitted again.
    fitColumns();
}

} // namespace hlj
