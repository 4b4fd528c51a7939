/*
 * Computes what a grid shows: its columns, the order and nesting of its rows, and the value,
 * source and font of each cell. Columns are described first, from the setting, the tables' field
 * types and the current record. For each table met among the rows, the column bindings and font
 * rules are resolved once and kept. Each row then gets start values from fields or expressions,
 * passes them through the event handlers when there are some, and has the font rules applied last.
 * Faults from all these steps collect in one list, and the text functions at the end turn finished
 * cells into display strings.
 */
#include "host/app/grid_body.h"

#include "host/app/decimal_text.h"
#include "host/app/grid_frame.h"
#include "host/app/tool_language.h"

#include "host/grid/grid_events.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <typeinfo>

namespace host {

namespace {

// Per cell: the common types are compared directly, not through QVariant's generic comparison.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two invalid values count as equal; an invalid one against a valid one counts as a change,
    // even if the valid one is null.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const int type = a.userType();
    // An int 1 and a double 1.0 differ here. The type check also has to precede the casts below,
    // which read b's storage as a's type.
    if (type != b.userType())
        return false;
    switch (type) {
    case QMetaType::Double:
        return *static_cast<const double *>(a.constData()) ==
               *static_cast<const double *>(b.constData());
    case QMetaType::Int:
        return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
    case QMetaType::Bool:
        return *static_cast<const bool *>(a.constData()) ==
               *static_cast<const bool *>(b.constData());
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) ==
               *static_cast<const QString *>(b.constData());
    default:
        return a == b;
    }
}

QString lower(const QString &text)
{
    return text.toLower();
}

// How one column shows the records of one table.
struct Binding {
    // Plain shows a field's value, ExpressionText the expression stored behind a field, Evaluated
    // the result of the column's own expression. Broken stands for an expression that did not
    // compile, and its cells become errors.
    enum Kind : quint8 { Plain, ExpressionText, Evaluated, Broken } kind = Plain;
    // Both field indexes are -1 when the table holds no such field.
    int handlerField = -1; // handed to the event handlers: edit field, display field, identity
    int valueField = -1;   // whose value (Plain) or expression text (ExpressionText) is shown
    // Set for Evaluated bindings and null for the other kinds.
    std::shared_ptr<const Expression> expression;
    QString boundName; // the field the column shows, for rules' field conditions
};

struct FontRule {
    std::shared_ptr<const Expression> condition; // null: every row
    // Column indexes are worked out when the table is bound, so a rule's field condition is not
    // evaluated again for each row.
    QVector<int> columns;
    CellFont font;
};

// columns has one binding per grid column at the same index, and rules keep the setting's order,
// which decides which font wins.
struct TableBindings {
    TDXTable table;
    QVector<Binding> columns;
    QVector<FontRule> rules;
};

// Resolves the setting against a table on first use and keeps the result. It also serves as the
// one place where expressions are compiled and faults recorded, for column conditions as well as
// for cells.
class Bindings {
public:
    Bindings(const KMVGridSetting &setting, QVector<GridFault> &errors)
        : m_setting(setting), m_errors(errors)
    {
    }

    // The reference points into m_tables, and binding a further table may move that storage. Don't
    // hold it across a call for another table; the row code replaces its kept pointer on each such
    // call.
    const TableBindings &bindingsFor(const TDXTable &table)
    {
        for (const TableBindings &b : m_tables) {
            if (b.table == table)
                return b;
        }
        m_tables.append(bind(table));
        return m_tables.last();
    }

    void fault(const QString &column, const QString &table, const QString &text, int position,
               const QString &message)
    {
        // One entry per column, table and text: an expression that fails on 10,000 rows is
        // reported once, with the message of its first failure.
        const QString key = column + QLatin1Char('\n') + table + QLatin1Char('\n') + text;
        if (m_faultKeys.contains(key))
            return;
        m_faultKeys.insert(key);
        m_errors.append({column, table, text, position, message});
    }

    // Returns null when the text does not parse, with the fault already recorded, so callers only
    // have to choose what to do without the expression.
    std::shared_ptr<const Expression> compiled(const QString &text, const QString &column,
                                               const QString &table)
    {
        ExpressionError error;
        auto expression = m_cache.get(text, &error);
        if (!expression)
            fault(column, table, text, error.position, error.message);
        return expression;
    }

private:
    TableBindings bind(const TDXTable &table)
    {
        TableBindings out;
        out.table = table;
        const QString tableName = table.name();
        // Null when the setting has no entry for this table. The columns then bind by their
        // identity alone and there are no font rules.
        const KMVTableSetting *ts = m_setting.tableSettings()->find(tableName);
        const KMVColSettings *cols = m_setting.colSettings();
        for (int c = 0; c < cols->count(); ++c)
            out.columns.append(bindColumn(table, ts, c));
        if (ts)
            bindRules(out, *ts);
        return out;
    }

    Binding bindColumn(const TDXTable &table, const KMVTableSetting *ts, int c)
    {
        const KMVColSetting *col = m_setting.colSettings()->items(c);
        const KMVCustomFieldSetting *fs = ts ? ts->fieldSettings()->items(c) : nullptr;
        const QString edit = fs ? fs->editField() : QString();
        const QString display = fs ? fs->displayExpr() : QString();
        const QString shown = fs ? fs->displayField() : QString();
        const QString tableName = table.name();
        Binding b;
        // The first of the three names that the table really holds wins. If the edit field is
        // absent but the display field exists, the handlers receive the display field.
        for (const QString &name : {edit, shown, col->identity()}) {
            if (b.handlerField < 0 && !name.isEmpty())
                b.handlerField = table.fieldIndex(name);
        }
        // Unlike handlerField, this name is taken from the setting without asking whether the
        // table holds it.
        b.boundName = !edit.isEmpty() ? edit : !shown.isEmpty() ? shown : col->identity();

        // A missing field is reported for visible columns only. An expression that does not parse
        // is reported for hidden ones too, since compiled() makes no such distinction.
        const bool reported = col->visible();
        auto missing = [&](const QString &field) {
            if (reported)
                fault(col->identity(), tableName, field, -1,
                      QStringLiteral("column %1 shows field %2, which table %3 does not hold")
                          .arg(col->identity(), field, tableName));
        };
        // Without a display entry the column shows the handlers' field. A missing edit field is
        // still reported, although the value may then come from the display field or the identity.
        if (display.isEmpty()) {
            b.valueField = b.handlerField;
            if (!edit.isEmpty() && table.fieldIndex(edit) < 0)
                missing(edit);
        } else if (!shown.isEmpty()) {
            // A display entry beginning with "&" asks for the text of the field's expression, not
            // its value.
            b.kind =
                display.startsWith(QLatin1Char('&')) ? Binding::ExpressionText : Binding::Plain;
            // If this is -1, a Plain cell starts empty and the row code falls back to the
            // handlers' field.
            b.valueField = table.fieldIndex(shown);
            if (b.valueField < 0)
                missing(shown);
        } else {
            b.expression = compiled(display, col->identity(), tableName);
            b.kind = b.expression ? Binding::Evaluated : Binding::Broken;
        }
        return b;
    }

    void bindRules(TableBindings &out, const KMVTableSetting &ts)
    {
        const QString tableName = ts.refTableName();
        for (int r = 0; r < ts.rules()->count(); ++r) {
            // Rules of other kinds carry no font and are passed over.
            const auto *rule = dynamic_cast<const KMVFontRule *>(ts.rules()->items(r));
            if (!rule)
                continue;
            FontRule font;
            font.font = {true, rule->fontStyles(), rule->fontColor()};
            if (!rule->recordCondition().trimmed().isEmpty()) {
                font.condition = compiled(rule->recordCondition(), QString(), tableName);
                // A rule whose condition does not parse is dropped as a whole. Keeping it with a
                // null condition would apply its font to every row.
                if (!font.condition)
                    continue;
            }
            std::shared_ptr<const Expression> field;
            if (!rule->fieldCondition().trimmed().isEmpty()) {
                field = compiled(rule->fieldCondition(), QString(), tableName);
                if (!field)
                    continue;
            }
            for (int c = 0; c < out.columns.size(); ++c) {
                // A rule may name a column by its bound field or by its identity; either match is
                // enough, and a rule without a field condition covers all columns.
                if (!field || appliesTo(*field, out.columns[c].boundName) ||
                    appliesTo(*field, m_setting.colSettings()->items(c)->identity()))
                    font.columns.append(c);
            }
            out.rules.append(font);
        }
    }

    static bool appliesTo(const Expression &fieldCondition, const QString &name)
    {
        // The condition is evaluated without a record: the name under test is supplied as the
        // variable FieldName.
        const QVariantHash names{{QStringLiteral("FieldName"), name}};
        return fieldCondition.isTrue(TDXRecord(), &names);
    }

    const KMVGridSetting &m_setting;
    QVector<GridFault> &m_errors;
    ExpressionCache m_cache;
    QVector<TableBindings> m_tables;
    QSet<QString> m_faultKeys;
};

// Folds a column's bindings in all tables into one string that can be compared. With a table T1
// editing Qty and showing &Qty, and a table T2 editing Qty, it gives "T1:Qty/&Qty|T2:Qty/". Tables
// that bind neither are left out.
QString joinedBinding(const KMVGridSetting &setting, int column)
{
    QStringList parts;
    for (int t = 0; t < setting.tableSettings()->count(); ++t) {
        const KMVTableSetting *ts = setting.tableSettings()->items(t);
        const KMVCustomFieldSetting *fs = ts->fieldSettings()->items(column);
        if (fs && (!fs->editField().isEmpty() || !fs->displayExpr().isEmpty()))
            parts.append(ts->refTableName() + QLatin1Char(':') + fs->editField() +
                         QLatin1Char('/') + fs->displayExpr());
    }
    return parts.join(QLatin1Char('|'));
}

// The type of the field a column shows, in the first of the grid's tables that holds it; none
// for an expression (its values decide) or a field no table holds.
std::optional<FieldType> shownFieldType(const KMVGridSetting &setting, int column,
                                        const QVector<TDXTable> &tables)
{
    const QString identity = setting.colSettings()->items(column)->identity();
    // The name is resolved anew for each table, because each may bind the column to another field.
    // A table without the field passes the question on to the next, but an expression ends the
    // search at once.
    for (const TDXTable &table : tables) {
        const KMVTableSetting *ts = setting.tableSettings()->find(table.name());
        const KMVCustomFieldSetting *fs = ts ? ts->fieldSettings()->items(column) : nullptr;
        QString name = identity;
        if (fs && !fs->displayExpr().isEmpty()) {
            if (fs->displayIsExpression())
                return std::nullopt;
            if (fs->displayExpr().startsWith(QLatin1Char('&')))
                return FieldType::String; // the record's expression text
            name = fs->displayField();
        } else if (fs && !fs->editField().isEmpty()) {
            name = fs->editField();
        }
        const int f = table.fieldIndex(name);
        if (f >= 0)
            return table.fieldDef(f).type;
    }
    return std::nullopt;
}

// Where the setting leaves them open, a column's alignment and decimals follow what it shows:
// numbers right with a fractional field's two decimals (so a whole number the region hands
// over reads as 0.00 beside 1.50), truth values centred, texts left, an expression's values
// each by its own kind.
void resolveByFieldType(GridColumn &out, const KMVColSetting &col, std::optional<FieldType> type)
{
    out.alignment = col.horzAlignment();
    // An alignment set explicitly is kept whatever the type; an unknown type gives haGeneral,
    // which cellAlignment settles per cell.
    if (!col.alignmentChosen()) {
        if (!type)
            out.alignment = haGeneral;
        else if (*type == FieldType::Integer || *type == FieldType::Float)
            out.alignment = haRight;
        else if (*type == FieldType::Boolean)
            out.alignment = haCenter;
        else
            out.alignment = haLeft;
    }
    out.boolean = type == FieldType::Boolean;
    out.decimals = col.decimals();
    // Negative decimals mean the setting left them open. Integer fields and unknown types keep the
    // negative value, which numberText then resolves by the value's own type.
    if (out.decimals < 0 && type == FieldType::Float)
        out.decimals = 2;
}

GridColumn describeColumn(const KMVColSetting &col, int index, Bindings &builder,
                          const TDXRecord &current, std::optional<FieldType> type)
{
    GridColumn out;
    out.index = index;
    out.identity = col.identity();
    out.caption = col.caption();
    out.width = col.displayWidth();
    resolveByFieldType(out, col, type);
    out.visible = col.visible();
    // The condition is evaluated once, against the current record, so it shows or hides the column
    // for the whole grid. A column that is already hidden skips it.
    if (out.visible && !col.visibleCondition().isEmpty()) {
        const auto condition = builder.compiled(col.visibleCondition(), col.identity(), QString());
        QString fault;
        // A condition that does not compile hides the column; compiled() has recorded why.
        out.visible = condition && condition->isTrue(current, nullptr, &fault);
        if (!fault.isEmpty())
            builder.fault(col.identity(), QString(), col.visibleCondition(), -1, fault);
    }
    return out;
}

void markChanges(QVector<GridColumn> &columns, const KMVGridSetting &setting,
                 const QVector<ColumnSnapshot> &defaults)
{
    // Keyed by lower-cased identity, so a column that merely moved or changed case is still
    // matched. The pointers refer into defaults, which must stay unchanged while this runs.
    QHash<QString, const ColumnSnapshot *> byId;
    for (const ColumnSnapshot &c : defaults)
        byId.insert(lower(c.identity), &c);
    const QVector<ColumnSnapshot> now = snapshotColumns(setting);
    // Only columns present now are marked, so a default column that has since gone leaves no trace
    // here.
    for (GridColumn &col : columns) {
        const ColumnSnapshot *before = byId.value(lower(col.identity), nullptr);
        // col.index is the column's position in the setting, which is also its position in the
        // snapshot list.
        const ColumnSnapshot &after = now.at(col.index);
        if (!before)
            col.change = ColumnChange::Added;
        else if (before->caption != after.caption || before->visible != after.visible ||
                 before->visibleCondition != after.visibleCondition ||
                 before->width != after.width || before->alignment != after.alignment ||
                 before->bindings != after.bindings)
            col.change = ColumnChange::Changed;
    }
}

} // namespace

QString cellSourceName(CellSource source)
{
    switch (source) {
    case CellSource::Field:
        return QStringLiteral("field");
    case CellSource::Expression:
        return QStringLiteral("expression");
    case CellSource::Region:
        return QStringLiteral("region");
    }
    return QString();
}

QString GridFault::describe() const
{
    QString where =
        column.isEmpty() ? QStringLiteral("a rule") : QStringLiteral("column ") + column;
    if (!table.isEmpty())
        where += QStringLiteral(" (table %1)").arg(table);
    // A negative position marks a fault found while binding or evaluating, so there is no place in
    // the text to point at.
    if (position < 0)
        return where + QStringLiteral(": ") + message;
    return QStringLiteral("%1: \"%2\" does not parse at position %3: %4")
        .arg(where, text)
        .arg(position)
        .arg(message);
}

// Gives one snapshot per column in the setting's order; markChanges indexes the list by column
// number and depends on that.
QVector<ColumnSnapshot> snapshotColumns(const KMVGridSetting &setting)
{
    QVector<ColumnSnapshot> out;
    const KMVColSettings *cols = setting.colSettings();
    for (int c = 0; c < cols->count(); ++c) {
        const KMVColSetting *col = cols->items(c);
        ColumnSnapshot s;
        s.identity = col->identity();
        s.caption = col->caption();
        s.visible = col->visible();
        s.visibleCondition = col->visibleCondition();
        s.width = col->displayWidth();
        s.alignment = col->horzAlignment();
        s.bindings = QStringList{joinedBinding(setting, c)};
        out.append(s);
    }
    return out;
}

QVector<int> GridBody::visibleColumns() const
{
    QVector<int> out;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].visible)
            out.append(c);
    }
    return out;
}

namespace {

// The link field by which the first table's records are details of the master's table (other
// than a parent link), or empty.
QString masterLinkOf(const TDXTable &primary, const TDXRecord &master)
{
    if (master.isNull())
        return QString();
    const TDXTable masterTable = master.table();
    for (int f = 0; f < primary.fieldCount(); ++f) {
        const TDXTable target = primary.linkedTable(f);
        // Links from the table to itself are left out because they build the tree, not the
        // details. The first matching field wins when several link to the master's table.
        if (!target.isNull() && target == masterTable && target != primary)
            return primary.fieldDef(f).name;
    }
    return QString();
}

// Whether the master is one the first table cannot reach through any chain of link fields:
// then none of its records is a detail of the master, and the grid shows none.
bool masterOutOfReach(const TDXTable &primary, const TDXRecord &master)
{
    // Without a master, or without a first table, nothing counts as out of reach and the grid is
    // not restricted.
    return !master.isNull() && !primary.isNull() && !reachesTable(primary, master.table());
}

// The parent link of a tree table, or empty.
QString parentLinkOf(const TDXTable &table)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        // The first field that links back to its own table is taken as the parent link.
        if (table.linkedTable(f) == table)
            return table.fieldDef(f).name;
    }
    return QString();
}

// The link field by which the records of tables[t] hang under those of an earlier table, and
// that table's index (*under), or empty.
QString attachLinkOf(const QVector<TDXTable> &tables, int t, int *under = nullptr)
{
    const TDXTable table = tables[t];
    for (int f = 0; f < table.fieldCount(); ++f) {
        const TDXTable target = table.linkedTable(f);
        // Only earlier tables qualify, so attachments run one way through the list and cannot loop
        // between tables. When nothing matches, *under is left as it was.
        for (int e = 0; !target.isNull() && e < t; ++e) {
            if (target == tables[e]) {
                if (under)
                    *under = e;
                return table.fieldDef(f).name;
            }
        }
    }
    return QString();
}

// A record of tables[t] by its id: ids are unique per table only.
qint64 rowKey(int t, int id)
{
    // The table index fills the upper half and the id the lower: table 1, id 5 gives 4294967301.
    // The cast to quint32 stops a negative id from spreading its sign bits over the table index.
    return qint64(t) << 32 | quint32(id);
}

} // namespace

bool reachesTable(const TDXTable &from, const TDXTable &to)
{
    if (from.isNull() || to.isNull())
        return false;
    // Breadth first over the link fields; schemas are small, so a list serves as the seen set.
    QVector<TDXTable> seen{from};
    // The list grows while it is walked, so the loop uses an index and reads the size each time.
    // Each table enters once, which ends the search even when links form a circle.
    for (int next = 0; next < seen.size(); ++next) {
        // Copied, not referenced, because the append below may move the list's storage.
        const TDXTable table = seen[next];
        if (table == to)
            return true;
        for (int f = 0; f < table.fieldCount(); ++f) {
            const TDXTable target = table.linkedTable(f);
            if (!target.isNull() && !seen.contains(target))
                seen.append(target);
        }
    }
    return false;
}

QString masterOutOfReachReason(const QVector<TDXTable> &tables, const TDXRecord &master)
{
    if (tables.isEmpty() || !masterOutOfReach(tables.first(), master))
        return QString();
    return TableWords::tr("%1 does not link to %2, directly or through other tables, so none of "
                          "its records is a detail of the master row")
        .arg(tables.first().name(), master.table().name());
}

// True when row i is simply record i of the first table at level 0. The link fields alone decide
// this, so a table with a parent link gives false even if no record has a parent.
bool rowsAreTableOrder(const QVector<TDXTable> &tables, const TDXRecord &master)
{
    if (tables.isEmpty() || tables.first().isNull())
        return false;
    if (masterOutOfReach(tables.first(), master))
        return false;
    if (!masterLinkOf(tables.first(), master).isEmpty() || !parentLinkOf(tables.first()).isEmpty())
        return false;
    for (int t = 1; t < tables.size(); ++t) {
        if (!tables[t].isNull() && !attachLinkOf(tables, t).isEmpty())
            return false;
    }
    return true;
}

// Collects the first table's records (or the master's details), sorts them into roots and
// children, hangs linked records of the further tables beneath them, and walks the result depth
// first. A row's level is its depth in that walk.
QVector<RowRef> rowsInHostOrder(const QVector<TDXTable> &tables, const TDXRecord &master,
                                bool *restricted)
{
    QVector<RowRef> out;
    // Set before the early returns so that the caller finds a defined value on each path.
    if (restricted)
        *restricted = false;
    if (tables.isEmpty() || tables.first().isNull())
        return out;
    const TDXTable primary = tables.first();
    const QString primaryName = primary.name();
    if (masterOutOfReach(primary, master)) {
        // An empty result here counts as restricted, which tells it apart from a table that has no
        // records.
        if (restricted)
            *restricted = true;
        return out;
    }

    QVector<TDXRecord> own;
    const QString masterField = masterLinkOf(primary, master);
    const bool detail = !masterField.isEmpty();
    if (detail)
        own = master.detailRecords(primaryName, QStringLiteral("~") + masterField, false).records();
    if (restricted)
        *restricted = detail;
    // With no links to follow, the records are listed directly, without building the sets and the
    // walk below.
    if (!detail && rowsAreTableOrder(tables, master)) {
        out.reserve(primary.recordCount());
        for (int i = 0; i < primary.recordCount(); ++i)
            out.append({primary.records(i), 0});
        return out;
    }
    if (!detail) {
        own.reserve(primary.recordCount());
        for (int i = 0; i < primary.recordCount(); ++i)
            own.append(primary.records(i));
    }

    const QString parentLink = parentLinkOf(primary);
    // Ids of the records this grid may show. A parent outside the set cannot carry its child, so
    // the child becomes a root and stays visible in a detail grid.
    QSet<int> shown;
    shown.reserve(own.size());
    for (const TDXRecord &r : qAsConst(own))
        shown.insert(r.id());
    QHash<int, QVector<TDXRecord>> children; // by parent id, in table order
    QVector<TDXRecord> roots;
    for (const TDXRecord &r : qAsConst(own)) {
        const int parent = parentLink.isEmpty() ? 0 : r.asInteger(parentLink);
        // A parent of 0 means none, and a record naming itself is a root too. With ids 1, 2
        // (parent 1) and 3 (parent 9, not shown), the rows are 1 at level 0, 2 at level 1 and 3 at
        // level 0.
        if (parent != 0 && parent != r.id() && shown.contains(parent))
            children[parent].append(r);
        else
            roots.append(r);
    }

    // Records of the further tables under the record they link to.
    QHash<qint64, QVector<QPair<int, TDXRecord>>> attached; // by rowKey of the record linked to
    for (int t = 1; t < tables.size(); ++t) {
        const TDXTable table = tables[t];
        int under = 0;
        const QString link = attachLinkOf(tables, t, &under);
        if (link.isEmpty())
            continue;
        for (int i = 0; i < table.recordCount(); ++i) {
            const TDXRecord r = table.records(i);
            const int parent = r.asInteger(link);
            // Records that link to nothing are not shown. Those linked to a record outside the
            // rows are stored here but not reached by the walk.
            if (parent != 0)
                attached[rowKey(under, parent)].append({t, r});
        }
    }

    // Depth first with an explicit stack: user data decides the depth.
    out.reserve(own.size());
    // Keeps a record from being listed twice and ends the walk when parent links run in a circle.
    QSet<qint64> visited;
    struct Pending {
        RowRef ref;
        int table;
    };
    QVector<Pending> stack;
    auto walk = [&](const TDXRecord &start) {
        stack.append({{start, 0}, 0});
        while (!stack.isEmpty()) {
            // Taken by value: ref points into this copy and has to survive the pushes below, which
            // can move the stack's storage.
            const Pending next = stack.takeLast();
            const RowRef &ref = next.ref;
            const qint64 key = rowKey(next.table, ref.record.id());
            if (visited.contains(key))
                continue;
            visited.insert(key);
            out.append(ref);
            if (next.table == 0) {
                const QVector<TDXRecord> &tree = children.value(ref.record.id());
                // Pushed in reverse so that the first child is popped first. Attached records are
                // pushed after the children and so come out before them: a record with children 2,
                // 3 and attached A, B is followed by A, B, 2, 3.
                for (int i = tree.size() - 1; i >= 0; --i)
                    stack.append({{tree[i], ref.level + 1}, 0});
            }
            const QVector<QPair<int, TDXRecord>> &extra = attached.value(key);
            for (int i = extra.size() - 1; i >= 0; --i)
                stack.append({{extra[i].second, ref.level + 1}, extra[i].first});
        }
    };
    for (const TDXRecord &r : qAsConst(roots))
        walk(r);
    // Records whose parent links form a cycle reach no root: each starts a walk of its own.
    for (const TDXRecord &r : qAsConst(own)) {
        // If records 4 and 5 name each other as parent, neither is a root. The walk from 4 lists 4
        // at level 0 and 5 at level 1, and 5 is then skipped here as visited.
        if (!visited.contains(rowKey(0, r.id())))
            walk(r);
    }
    return out;
}

// State kept from row to row. The setting, root handler and data source are held by reference, so
// the caller must keep them alive as long as the builder.
struct GridBodyBuilder::Impl {
    Impl(const KMVGridSetting &setting, KMVGridEventHandler &root, TDXGridDataSource &source)
        : setting(setting), root(root), source(source), bindings(setting, errors),
          derivedRoot(typeid(root) != typeid(KMVGridEventHandler))
    {
    }

    TDXCustomRowNode *nodeFor(const TDXRecord &record, int rowNo)
    {
        // Row numbers start at 1, children at 0. The tree's node is used if it holds this very
        // record and number; otherwise the shared scratch node stands in, and it is overwritten by
        // the next such row.
        TDXCustomRowNode *node = source.rootRowNode()->child(rowNo - 1);
        if (node && node->rowNo() == rowNo && node->record() == record)
            return node;
        scratch.setRecord(record);
        scratch.setRowNo(rowNo);
        return &scratch;
    }

    QVariant startValue(const Binding &b, const TDXRecord &record, const TDXField &field,
                        GridCell &cell, int column, const TableBindings &bound);
    void computeRow(const RowRef &row, const TDXTable &table, int rowNo, GridCell *cells);

    const KMVGridSetting &setting;
    KMVGridEventHandler &root;
    TDXGridDataSource &source;
    // Declared before bindings, which keeps a reference to it, so the list is destroyed after its
    // user.
    QVector<GridFault> errors;
    Bindings bindings;
    QVector<GridColumn> columns;
    const bool derivedRoot;
    const TableBindings *last = nullptr; // of the previous row's table
    TDXCustomRowNode scratch;
};

// The value of a cell before the handlers, from the column's display entry.
QVariant GridBodyBuilder::Impl::startValue(const Binding &b, const TDXRecord &record,
                                           const TDXField &field, GridCell &cell, int column,
                                           const TableBindings &bound)
{
    switch (b.kind) {
    case Binding::Plain:
        cell.source = CellSource::Field;
        if (b.valueField < 0)
            return QVariant();
        // Reuses the handle already fetched for the handlers when both indexes name the same
        // field. The handle is null when no handlers are to be called.
        if (b.valueField == b.handlerField && !field.isNull())
            return field.value();
        return record.field(b.valueField).value();
    case Binding::ExpressionText: {
        cell.source = CellSource::Expression;
        const QString text =
            b.valueField >= 0 ? record.field(b.valueField).expression() : QString();
        // Missing text becomes an empty, non-null string. As a valid value it stays in the cell
        // and is not replaced by the handlers' field.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    case Binding::Evaluated: {
        cell.source = CellSource::Expression;
        QString fault;
        QVariant value = b.expression->evaluate(record, nullptr, &fault);
        // The failure marks this cell, while the fault list takes a repeated failure of the same
        // expression once per column and table.
        if (!fault.isEmpty()) {
            cell.error = true;
            bindings.fault(columns[column].identity, bound.table.name(), b.expression->text(), -1,
                           fault);
        }
        return value;
    }
    case Binding::Broken:
        cell.source = CellSource::Expression;
        cell.error = true;
        return QVariant();
    }
    return QVariant();
}

GridBodyBuilder::GridBodyBuilder(const KMVGridSetting &setting, KMVGridEventHandler &root,
                                 TDXGridDataSource &source, const QVector<ColumnSnapshot> *defaults,
                                 const QVector<TDXTable> &tables)
    : d(std::make_unique<Impl>(setting, root, source))
{
    const KMVColSettings *cols = setting.colSettings();
    d->columns.reserve(cols->count());
    // Describing the columns may already record faults from their visibility conditions, so
    // errors() can be filled before any row is computed.
    for (int c = 0; c < cols->count(); ++c)
        d->columns.append(describeColumn(*cols->items(c), c, d->bindings, source.currentRecord(),
                                         shownFieldType(setting, c, tables)));
    // Without defaults the columns keep their initial change mark.
    if (defaults)
        markChanges(d->columns, setting, *defaults);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
GridBodyBuilder::~GridBodyBuilder() = default;

const QVector<GridColumn> &GridBodyBuilder::columns() const
{
    return d->columns;
}

const QVector<GridFault> &GridBodyBuilder::errors() const
{
    return d->errors;
}

bool GridBodyBuilder::dispatches() const
{
    return d->derivedRoot || d->root.handlerCount() > 0;
}

// cells must have room for one cell per entry of columns(); each of them is written.
void GridBodyBuilder::computeRow(const RowRef &row, int rowNo, GridCell *cells)
{
    d->computeRow(row, row.record.table(), rowNo, cells);
}

void GridBodyBuilder::Impl::computeRow(const RowRef &row, const TDXTable &table, int rowNo,
                                       GridCell *cells)
{
    const TDXRecord &record = row.record;
    // Neighbouring rows usually share a table, so the bindings of the previous row are tried
    // first. The pointer is renewed whenever the table changes, which also covers bindings moved
    // by a newly bound table.
    if (!last || !(last->table == table))
        last = &bindings.bindingsFor(table);
    const TableBindings &bound = *last;
    const bool dispatch = derivedRoot || root.handlerCount() > 0;
    TDXCustomRowNode *node = dispatch ? nodeFor(record, rowNo) : nullptr;

    const int count = columns.size();
    for (int c = 0; c < count; ++c) {
        GridCell &cell = cells[c];
        // Cells may be reused by the caller, so an error or font left from an earlier row is
        // cleared first.
        cell.error = false;
        cell.font = CellFont();
        const Binding &b = bound.columns[c];
        if (!dispatch && b.kind == Binding::Plain) {
            // The common case without handlers: no field handle beyond the one value read.
            cell.source = CellSource::Field;
            cell.value = b.valueField >= 0 ? record.field(b.valueField).value() : QVariant();
            // The same fallback as in the general path below: an empty shown field gives way to
            // the handlers' field.
            if (!cell.value.isValid() && b.handlerField >= 0)
                cell.value = record.field(b.handlerField).value();
            continue;
        }
        // The handlers' field: without handlers only an empty start value needs it.
        TDXField field;
        if (dispatch && b.handlerField >= 0)
            field = record.field(b.handlerField);
        QVariant start = startValue(b, record, field, cell, c, bound);
        // The base handler fills an empty value from the field; doing it here keeps that from
        // reading as the region's change.
        if (!start.isValid() && b.handlerField >= 0) {
            if (field.isNull())
                field = record.field(b.handlerField);
            start = field.value();
        }
        if (!dispatch) {
            cell.value = std::move(start);
            continue;
        }
        // Handlers are asked for each cell, hidden columns included, and get the start value along
        // with the node, field and record.
        cell.value = root.queryCellValue(node, c, field, record, start);
        // Only a real difference credits the region: a start of 1.5 returned as 1.5 keeps its
        // source, while 2.0 makes it Region.
        if (!sameValue(cell.value, start)) {
            cell.source = CellSource::Region;
            // A replaced value also lifts the error of a failed expression, so the cell shows the
            // handler's value and not #ERROR.
            cell.error = false;
        }
    }
    // Rules run in order and each replaces the whole font. If the first makes columns 0 to 2 bold
    // and the second colours column 1, column 1 keeps only what the second rule sets. Conditions
    // look at the record, not at values changed by handlers.
    for (const FontRule &rule : bound.rules) {
        if (rule.condition && !rule.condition->isTrue(record))
            continue;
        for (int c : rule.columns)
            cells[c].font = rule.font;
    }
}

QStringList handlerClasses(const KMVGridEventHandler &root)
{
    QStringList out;
    for (int i = 0; i < root.handlerCount(); ++i) {
        const KMVGridEventHandler *handler = root.handler(i);
        // A null handler yields an empty name, which keeps the list in step with the handler
        // indexes.
        out << (handler ? demangledName(typeid(*handler)) : QString());
    }
    return out;
}

GridBody buildGridBody(const KMVGridSetting &setting, const QVector<RowRef> &rows,
                       KMVGridEventHandler &root, TDXGridDataSource &source,
                       const QVector<ColumnSnapshot> *defaults, QVector<TDXTable> tables)
{
    GridBody body;
    body.handlers = handlerClasses(root);
    // When no tables are given, the first row's table stands in for them and the loop stops there.
    // With no rows either, field types stay unknown and open alignments are left to each cell.
    for (int r = 0; tables.isEmpty() && r < rows.size(); ++r)
        tables.append(rows[r].record.table());
    GridBodyBuilder builder(setting, root, source, defaults, tables);
    body.columns = builder.columns();
    const int columns = body.columns.size();
    const bool nodes = builder.dispatches();
    TDXCustomRowNode *top = source.rootRowNode();
    // Nodes of an earlier build must go, as nodeFor finds a row's node by its position among the
    // children.
    top->clearChildren();
    body.rows.reserve(rows.size());
    // One flat array, row by row: the cell of row r and column c is at r * columns + c, so with 3
    // columns row 2, column 1 is cell 7.
    body.cells.resize(rows.size() * columns);
    TDXTable table;
    QString tableName;
    for (int r = 0; r < rows.size(); ++r) {
        const TDXRecord &record = rows[r].record;
        const TDXTable rowTable = record.table();
        // The name is fetched again only when the table changes from one row to the next.
        if (!(rowTable == table)) {
            table = rowTable;
            tableName = table.name();
        }
        body.rows.append({record, tableName, record.id(), rows[r].level});
        // Has to come before the row is computed, so that nodeFor finds this node as child r with
        // row number r + 1. Without handlers no nodes are built.
        if (nodes)
            top->addChild(record, r + 1);
        builder.d->computeRow(rows[r], table, r + 1, body.cells.data() + r * columns);
    }
    // Copied after the last row because evaluating cells can still add faults.
    body.errors = builder.errors();
    return body;
}

QString numberText(const QVariant &value, int decimals, bool separators)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        // Fractional values get two decimals when none are set, so 1.5 reads "1.50".
        return decimalText(value.toDouble(), decimals >= 0 ? decimals : 2, separators);
    default:
        // Whole numbers stay exact: 5 reads "5" with open decimals and "5.00" with two.
        return decimals >= 0 ? decimalText(value.toLongLong(), decimals, separators)
                             : value.toString();
    }
}

QString cellText(const GridColumn &column, const GridCell &cell, bool separators)
{
    // Tested first, since a failed cell may still hold a value.
    if (cell.error)
        return QStringLiteral("#ERROR");
    const QVariant &v = cell.value;
    // An empty cell of a truth-value column shows an unticked box; in other columns it stays
    // blank.
    if (!v.isValid() || v.isNull())
        return column.boolean ? QString(QChar(0x2610)) : QString();
    // Decided by the value, so an expression that yields a truth value gets a box in any column.
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QString(QChar(0x2611)) : QString(QChar(0x2610));
    if (isNumberValue(v))
        return numberText(v, column.decimals, separators);
    return v.toString();
}

int cellAlignment(const GridColumn &column, const GridCell &cell)
{
    if (column.alignment != haGeneral)
        return column.alignment;
    // For columns left at haGeneral, numbers go right and the rest left, including the #ERROR
    // text.
    return !cell.error && isNumberValue(cell.value) ? haRight : haLeft;
}

} // namespace host
