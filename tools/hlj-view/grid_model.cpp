/*
 * Presents a grid session to Qt's views as a table of its visible columns. A model column is a
 * position in m_visible, which holds the column's number in the setting; the session's columns are
 * looked up by that number, and a row's cells by the column's index. Rows are handed out in
 * chunks, so rowCount is what has been fetched and totalRows what the session holds. Ticks and
 * typed text are not stored here: setData emits a signal, and changed values reach the views when
 * refresh is called. Without a session the table is empty.
 */
#include "tools/hlj-view/grid_model.h"

#include "tools/hlj-view/grid_header.h"

#include "host/app/cell_why.h"
#include "host/app/grid_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <QBrush>
#include <QColor>
#include <QFont>

namespace hlj {

namespace {

Qt::Alignment alignmentOf(const host::GridColumn &column, const host::GridCell &cell)
{
    switch (host::cellAlignment(column, cell)) {
    case haRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case haCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Styles are bits, so 5 means bold and underlined. Family and size are not set and stay those of
// the default QFont.
QFont fontOf(const host::CellFont &font)
{
    QFont out;
    out.setBold(font.styles & 1);
    out.setItalic(font.styles & 2);
    out.setUnderline(font.styles & 4);
    out.setStrikeOut(font.styles & 8);
    return out;
}

QString changeText(host::ColumnChange change)
{
    switch (change) {
    case host::ColumnChange::Added:
        return GridModel::tr("added by the region");
    case host::ColumnChange::Changed:
        return GridModel::tr("changed by the region");
    case host::ColumnChange::None:
        break;
    }
    return QString();
}

} // namespace

GridModel::GridModel(host::GridSession *session, QObject *parent)
    : QAbstractTableModel(parent), m_session(session)
{
    if (m_session)
        m_visible = m_session->visibleColumns();
    // Needs m_session set, which totalRows reads; views start with at most one chunk of rows.
    m_fetched = qMin(totalRows(), kFetchChunk);
}

// Gives -1 for a column outside the visible ones, and so for every column when there is no
// session. Callers rely on that as their check.
int GridModel::settingColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < m_visible.size() ? m_visible[modelColumn] : -1;
}

// The setting counts fixed columns with the hidden ones included, the result only those on screen:
// with 3 fixed and columns 0, 2 and 4 visible, it is 2.
int GridModel::fixedColumns() const
{
    const KMVCustomGridSetting *setting = m_session ? m_session->setting() : nullptr;
    const int fixed = setting ? setting->fixedEditCols() : 0;
    return static_cast<int>(
        std::count_if(m_visible.cbegin(), m_visible.cend(), [fixed](int c) { return c < fixed; }));
}

// The session needs no null check of its own: without one m_visible is empty and c is -1.
const host::GridColumn *GridModel::column(int modelColumn) const
{
    const int c = settingColumn(modelColumn);
    return c >= 0 && c < m_session->columns().size() ? &m_session->columns()[c] : nullptr;
}

// Checks neither the session nor the row, so callers must have a column, which implies a session,
// and a row the session holds.
const QVector<host::GridCell> &GridModel::rowCells(int row) const
{
    return m_session->cells(row);
}

QString GridModel::cellText(int row, int modelColumn) const
{
    const host::GridColumn *col = column(modelColumn);
    // The conditional yields a QVector by value, which shares its data with the session's, and the
    // reference keeps it alive to the end of the method.
    const QVector<host::GridCell> &cells = col ? rowCells(row) : QVector<host::GridCell>();
    if (!col || col->index >= cells.size())
        return QString();
    return host::cellText(*col, cells[col->index]);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fetched;
}

int GridModel::totalRows() const
{
    return m_session ? m_session->rowCount() : 0;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_fetched < totalRows();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int more = qMin(totalRows() - m_fetched, kFetchChunk);
    // Qt takes the last new row inclusively, hence the -1: with 100 rows fetched and 40 more to
    // come, the range is 100 to 139. The count changes between the begin and end calls, as views
    // expect.
    beginInsertRows(QModelIndex(), m_fetched, m_fetched + more - 1);
    m_fetched += more;
    endInsertRows();
}

void GridModel::fetchAll()
{
    if (!canFetchMore(QModelIndex()))
        return;
    beginInsertRows(QModelIndex(), m_fetched, totalRows() - 1);
    m_fetched = totalRows();
    endInsertRows();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_visible.size();
}

// The field is looked up with the row's own record, so whether a cell is a flag is settled per
// cell and not per column. An empty name means it is not one, which is what isFlagCell tests.
QString GridModel::flagField(const QModelIndex &index) const
{
    if (!index.isValid() || !m_session || !m_session->setting())
        return QString();
    const TDXRecord record = m_session->row(index.row()).record;
    const TDXField field =
        host::columnField(*m_session->setting(), settingColumn(index.column()), record);
    return !field.isNull() && field.fieldType() == host::FieldType::Boolean ? field.fieldName()
                                                                            : QString();
}

host::CellEditTarget GridModel::editTarget(const QModelIndex &index) const
{
    if (!index.isValid() || !m_session || !m_session->setting() || index.row() >= rowCount())
        return host::CellEditTarget();
    return host::cellEditTarget(*m_session->setting(), settingColumn(index.column()),
                                m_session->row(index.row()).record);
}

bool GridModel::isNumberCell(const QModelIndex &index) const
{
    const host::GridColumn *col = index.isValid() ? column(index.column()) : nullptr;
    if (!col || index.row() >= rowCount())
        return false;
    const QVector<host::GridCell> &cells = rowCells(index.row());
    // A Boolean field is left out even where its value would pass as a number, since it shows as a
    // tick box.
    return col->index < cells.size() && host::isNumberValue(cells[col->index].value) &&
           !isFlagCell(index);
}

bool GridModel::readsAsNumber(const QModelIndex &index) const
{
    if (isNumberCell(index))
        return true;
    if (!index.isValid() || isFlagCell(index))
        return false;
    // Takes texts such as "1,234.50 %" and "-7", but not ".5", "12a" or "1.2.3". Where the commas
    // stand is not checked. Being static, the pattern is compiled once.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?[0-9][0-9,]*(\\.[0-9]+)?\\s*[%‰]?\\s*$"));
    // The value itself, without the mark of the region's values.
    return number.match(cellText(index.row(), index.column())).hasMatch();
}

bool GridModel::isFlagCell(const QModelIndex &index) const
{
    return !flagField(index).isEmpty();
}

QString GridModel::sourceText(const QModelIndex &index) const
{
    const host::GridColumn *col = column(index.column());
    const QVector<host::GridCell> &cells = col ? rowCells(index.row()) : QVector<host::GridCell>();
    if (!col || col->index >= cells.size())
        return QString();
    const host::GridCell &cell = cells[col->index];
    const TDXRecord record = m_session->row(index.row()).record;
    // A value that did not come straight from a field is explained by the host; otherwise table
    // and field are named, with the column's identity in place of a field that is null.
    if (cell.source != host::CellSource::Field)
        return host::explainCell(*m_session->setting(), m_session->handlers(), *col, cell, record);
    const TDXField field = host::columnField(*m_session->setting(), col->index, record);
    return QStringLiteral("field %1.%2")
        .arg(record.table().name(), field.isNull() ? col->identity : field.fieldName());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const host::GridColumn *col = index.isValid() ? column(index.column()) : nullptr;
    if (!col || index.row() >= rowCount())
        return QVariant();
    // Answered before the row's cells are asked for, as the id needs only the record.
    if (role == RecordIdRole)
        return m_session->row(index.row()).record.id();
    const QVector<host::GridCell> &cells = rowCells(index.row());
    if (col->index >= cells.size())
        return QVariant();
    const host::GridCell &cell = cells[col->index];
    switch (role) {
    case Qt::EditRole:
        // An editor edits the stored text; what is shown has its controls escaped.
        return host::cellEditText(editTarget(index));
    case Qt::DisplayRole: {
        if (isFlagCell(index))
            return QVariant();
        // Only the first visible column shows the row's depth, by two spaces per level: level 3
        // puts 6 spaces before the text and its mark.
        const int level = index.column() == 0 ? m_session->row(index.row()).level : 0;
        const QString text = host::escapeControls(host::cellText(*col, cell));
        return QString(level * 2, QLatin1Char(' ')) +
               (cell.source == host::CellSource::Region
                    ? host::markedText(text, host::Mark::RegionValue)
                    : text);
    }
    case Qt::CheckStateRole:
        // An invalid QVariant means no tick box at all, whereas Unchecked draws an empty one, so
        // other cells must not return a state.
        if (isFlagCell(index))
            return cell.value.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return static_cast<int>(alignmentOf(*col, cell));
    case Qt::FontRole:
        // An unset font returns nothing, here and for the colour, which leaves the view's own in
        // force.
        return cell.font.set ? QVariant(fontOf(cell.font)) : QVariant();
    case Qt::ForegroundRole:
        return cell.font.set ? QVariant(QBrush(QColor::fromRgba(cell.font.color))) : QVariant();
    case Qt::BackgroundRole:
        return cell.source == host::CellSource::Region
                   ? QVariant(QBrush(markColor(host::Mark::RegionValue)))
                   : QVariant();
    case Qt::ToolTipRole: {
        // Texts elide in a narrow column: the whole text leads the tooltip.
        const QString text = host::isNumberValue(cell.value)
                                 ? QString()
                                 : host::escapeControls(host::cellText(*col, cell));
        const QString source = host::escapeControls(sourceText(index));
        return text.isEmpty() ? source : text + QLatin1Char('\n') + source;
    }
    case SourceRole:
        return static_cast<int>(cell.source);
    case ColumnChangeRole:
        return static_cast<int>(col->change);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered from 1 by their place on screen, so the numbers stay put when a sort moves
    // the records.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const host::GridColumn *col = column(section);
    if (!col)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return host::escapeControls(col->caption);
    // With caption Total and identity SUM1, a changed column reads "Total (SUM1): changed by the
    // region"; without a caption the identity stands alone.
    case Qt::ToolTipRole: {
        // The full caption too: narrow columns elide it.
        const QString named =
            host::escapeControls(col->caption.isEmpty() ? col->identity
                                                        : col->caption + QStringLiteral(" (") +
                                                              col->identity + QLatin1Char(')'));
        const QString change = changeText(col->change);
        return change.isEmpty() ? named : named + QStringLiteral(": ") + change;
    }
    case ColumnChangeRole:
        return static_cast<int>(col->change);
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags out = QAbstractTableModel::flags(index);
    // A flag cell is ticked and never opens an editor, even where its field could be edited as
    // text.
    if (isFlagCell(index))
        out |= Qt::ItemIsUserCheckable;
    else if (editTarget(index).ok())
        out |= Qt::ItemIsEditable;
    return out;
}

// Returning true means that the request was passed on, not that the project took the value; the
// outcome is up to whoever handles the signal.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && editTarget(index).ok()) {
        emit cellEdited(index.row(), index.column(), value.toString());
        return true;
    }
    if (role != Qt::CheckStateRole || !isFlagCell(index))
        return false;
    // Only Qt::Checked counts as a tick; a partial state is passed on as false.
    emit flagToggled(index.row(), index.column(), value.toInt() == Qt::Checked);
    return true;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    const int c = settingColumn(column);
    if (c < 0)
        return;
    // A sort moves rows without adding any, so a layout change is announced and not a reset. The
    // sorted signal comes last, when the new order can already be read, and carries the model
    // column, while the session gets the setting's.
    emit layoutAboutToBeChanged();
    m_lastSort = m_session->sortView(c, order == Qt::AscendingOrder);
    emit layoutChanged();
    emit sorted(column, order, m_lastSort.handled);
}

void GridModel::clearSort()
{
    if (!m_session)
        return;
    emit layoutAboutToBeChanged();
    m_session->clearViewSort();
    // Otherwise the outcome of the sort just removed would still be reported.
    m_lastSort = host::ViewSortOutcome();
    emit layoutChanged();
}

void GridModel::refresh(const host::CellChanges *changes)
{
    if (!m_session)
        return;
    // Both counts are taken before the session reads again, since they are compared with the new
    // state. A different row total or set of visible columns needs a full reset; otherwise
    // dataChanged is enough, and views keep their selection and scroll position.
    const int before = rowCount();
    const int total = totalRows();
    m_session->refresh(changes);
    if (totalRows() != total || m_session->visibleColumns() != m_visible) {
        reset();
        return;
    }
    // Without a row or a column there is no last cell to name as the corner of the range.
    if (before > 0 && !m_visible.isEmpty())
        emit dataChanged(index(0, 0), index(before - 1, m_visible.size() - 1));
}

void GridModel::reset()
{
    beginResetModel();
    m_visible = m_session ? m_session->visibleColumns() : QVector<int>();
    // As many rows as before stay fetched if the session still has them, and at least a chunk
    // where there are enough: 300 fetched rows become 250 when only 250 are left.
    m_fetched = qMin(totalRows(), qMax(m_fetched, kFetchChunk));
    endResetModel();
}

} // namespace hlj
