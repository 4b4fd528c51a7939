#include "tools/hlj-view/frozen_columns.h"

#include "tools/hlj-view/grid_header.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

namespace hlj {

FrozenColumns::FrozenColumns(QTableView *table)
    : QObject(table), m_table(table), m_view(new QTableView(table)),
      m_header(new GridHeader(m_view))
{
    m_view->setHorizontalHeader(m_header);
    m_view->verticalHeader()->hide();
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(m_table->verticalScrollMode());
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->hide();
    // Both views over the same columns: a header click sorts as the grid's does.
    QObject::disconnect(m_header, SIGNAL(sectionPressed(int)), m_view, nullptr);
    QObject::disconnect(m_header, SIGNAL(sectionEntered(int)), m_view, nullptr);
    connect(m_header, &QHeaderView::sectionClicked, this, &FrozenColumns::headerClicked);
    // The grid scrolls per pixel sideways, so the columns behind the overlay slide under it.
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->viewport()->stackUnder(m_view);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            &FrozenColumns::syncWidth);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_table->verticalScrollBar(),
            &QScrollBar::setValue);
    // The row numbers widen as rows come in, and the header grows with its title rows.
    connect(m_table->verticalHeader(), &QHeaderView::geometriesChanged, this,
            &FrozenColumns::place);
    connect(m_table->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &FrozenColumns::place);
    m_table->installEventFilter(this);
}

QTableView *FrozenColumns::viewOf(int column) const
{
    return m_count > 0 && column >= 0 && column < m_count && m_view->isVisible() ? m_view : m_table;
}

void FrozenColumns::setColumns(int count, const host::GridHeader &cells,
                               const QVector<host::ColumnChange> &changes)
{
    QAbstractItemModel *model = m_table->model();
    m_count = model ? qBound(0, count, model->columnCount()) : 0;
    if (m_count == 0) {
        m_view->hide();
        return;
    }
    if (m_view->model() != model)
        m_view->setModel(model);
    if (m_view->selectionModel() != m_table->selectionModel()) {
        m_view->setSelectionModel(m_table->selectionModel());
        connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &FrozenColumns::uncover);
    }
    QAbstractItemDelegate *delegate = m_table->itemDelegate();
    if (m_view->itemDelegate() != delegate) {
        m_view->setItemDelegate(delegate);
        // The overlay takes no focus of its own: its editor done, the grid has it again.
        connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
            if (m_view->isAncestorOf(editor))
                m_table->setFocus();
        });
    }
    m_view->setEditTriggers(m_table->editTriggers());
    m_view->setSelectionBehavior(m_table->selectionBehavior());
    m_view->setSelectionMode(m_table->selectionMode());
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(
        m_table->verticalHeader()->defaultSectionSize());
    m_header->setCells(cells, changes);
    for (int c = 0; c < model->columnCount(); ++c) {
        m_view->setColumnHidden(c, c >= m_count);
        if (c < m_count)
            m_view->setColumnWidth(c, m_table->columnWidth(c));
    }
    m_view->show();
    place();
    m_view->verticalScrollBar()->setValue(m_table->verticalScrollBar()->value());
}

void FrozenColumns::syncWidth(int section, int, int newSize)
{
    if (section >= m_count)
        return;
    m_view->setColumnWidth(section, newSize);
    place();
}

namespace {

// A key that opens a cell's editor: the edit key, or text typed without a command modifier.
bool opensEditor(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_F2)
        return true;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

bool FrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    // Typed over a fixed column, the editor opens in the overlay, where the cell is seen (while
    // an editor is open, keys go to it, not to the grid).
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        viewOf(m_table->currentIndex().column()) == m_view &&
        opensEditor(*static_cast<QKeyEvent *>(event))) {
        QCoreApplication::sendEvent(m_view, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FrozenColumns::uncover(const QModelIndex &current)
{
    // A cell scrolled to just right of the fixed columns may lie under them: moved out.
    if (m_count == 0 || !current.isValid() || current.column() < m_count)
        return;
    const int covered = m_view->width() - m_table->columnViewportPosition(current.column());
    if (covered > 0)
        m_table->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->value() - covered);
}

void FrozenColumns::place()
{
    if (m_count == 0)
        return;
    int width = 0;
    for (int c = 0; c < m_count; ++c)
        width += m_table->columnWidth(c);
    const int frame = m_table->frameWidth();
    const int header = m_table->horizontalHeader()->height();
    // The overlay's header has the grid's header height, so the rows line up.
    m_header->setFixedHeight(header);
    m_view->setGeometry(frame + m_table->verticalHeader()->width(), frame,
                        qMin(width, m_table->viewport()->width()),
                        m_table->viewport()->height() + header);
}

} // namespace hlj
