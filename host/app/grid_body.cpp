#include "host/app/grid_body.h"

#include "host/grid/grid_events.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <memory>

namespace host {

namespace {

// Per cell: the common types are compared directly, not through QVariant's generic comparison.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const int type = a.userType();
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
    enum Kind : quint8 { Plain, ExpressionText, Evaluated, Broken } kind = Plain;
    int handlerField = -1; // handed to the event handlers: edit field, display field, identity
    int valueField = -1;   // whose value (Plain) or expression text (ExpressionText) is shown
    std::shared_ptr<const Expression> expression;
    QString boundName; // the field the column shows, for rules' field conditions
};

struct FontRule {
    std::shared_ptr<const Expression> condition; // null: every row
    QVector<int> columns;
    CellFont font;
};

struct TableBindings {
    TDXTable table;
    QVector<Binding> columns;
    QVector<FontRule> rules;
};

class BodyBuilder {
public:
    BodyBuilder(const KMVGridSetting &setting, GridBody &body) : m_setting(setting), m_body(body) {}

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
        const QString key = column + QLatin1Char('\n') + table + QLatin1Char('\n') + text;
        if (m_faultKeys.contains(key))
            return;
        m_faultKeys.insert(key);
        m_body.errors.append({column, table, text, position, message});
    }

    std::shared_ptr<const Expression> compiled(const QString &text, const QString &column,
                                               const QString &table)
    {
        ExpressionError error;
        auto expression = m_cache.get(text, &error);
        if (!expression)
            fault(column, table, text, error.position, error.message);
        return expression;
    }

    ExpressionCache &cache() { return m_cache; }

private:
    TableBindings bind(const TDXTable &table)
    {
        TableBindings out;
        out.table = table;
        const QString tableName = table.name();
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
        for (const QString &name : {edit, shown, col->identity()}) {
            if (b.handlerField < 0 && !name.isEmpty())
                b.handlerField = table.fieldIndex(name);
        }
        b.boundName = !edit.isEmpty() ? edit : !shown.isEmpty() ? shown : col->identity();

        const bool reported = col->visible();
        auto missing = [&](const QString &field) {
            if (reported)
                fault(col->identity(), tableName, field, -1,
                      QStringLiteral("column %1 shows field %2, which table %3 does not hold")
                          .arg(col->identity(), field, tableName));
        };
        if (display.isEmpty()) {
            b.valueField = b.handlerField;
            if (!edit.isEmpty() && table.fieldIndex(edit) < 0)
                missing(edit);
        } else if (!shown.isEmpty()) {
            b.kind =
                display.startsWith(QLatin1Char('&')) ? Binding::ExpressionText : Binding::Plain;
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
            const auto *rule = dynamic_cast<const KMVFontRule *>(ts.rules()->items(r));
            if (!rule)
                continue;
            FontRule font;
            font.font = {true, rule->fontStyles(), rule->fontColor()};
            if (!rule->recordCondition().trimmed().isEmpty()) {
                font.condition = compiled(rule->recordCondition(), QString(), tableName);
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
                if (!field || appliesTo(*field, out.columns[c].boundName) ||
                    appliesTo(*field, m_setting.colSettings()->items(c)->identity()))
                    font.columns.append(c);
            }
            out.rules.append(font);
        }
    }

    static bool appliesTo(const Expression &fieldCondition, const QString &name)
    {
        const QVariantHash names{{QStringLiteral("FieldName"), name}};
        return fieldCondition.isTrue(TDXRecord(), &names);
    }

    const KMVGridSetting &m_setting;
    GridBody &m_body;
    ExpressionCache m_cache;
    QVector<TableBindings> m_tables;
    QSet<QString> m_faultKeys;
};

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

GridColumn describeColumn(const KMVColSetting &col, int index, BodyBuilder &builder,
                          const TDXRecord &current)
{
    GridColumn out;
    out.index = index;
    out.identity = col.identity();
    out.caption = col.caption();
    out.width = col.displayWidth();
    out.alignment = col.horzAlignment();
    out.decimals = col.decimals();
    out.visible = col.visible();
    if (out.visible && !col.visibleCondition().isEmpty()) {
        const auto condition = builder.compiled(col.visibleCondition(), col.identity(), QString());
        QString fault;
        out.visible = condition && condition->isTrue(current, nullptr, &fault);
        if (!fault.isEmpty())
            builder.fault(col.identity(), QString(), col.visibleCondition(), -1, fault);
    }
    return out;
}

void markChanges(GridBody &body, const KMVGridSetting &setting,
                 const QVector<ColumnSnapshot> &defaults)
{
    QHash<QString, const ColumnSnapshot *> byId;
    for (const ColumnSnapshot &c : defaults)
        byId.insert(lower(c.identity), &c);
    const QVector<ColumnSnapshot> now = snapshotColumns(setting);
    for (GridColumn &col : body.columns) {
        const ColumnSnapshot *before = byId.value(lower(col.identity), nullptr);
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

const QLocale &groupingLocale()
{
    static const QLocale locale = [] {
        QLocale l(QLocale::C);
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    return locale;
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
    if (position < 0)
        return where + QStringLiteral(": ") + message;
    return QStringLiteral("%1: \"%2\" does not parse at position %3: %4")
        .arg(where, text)
        .arg(position)
        .arg(message);
}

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

QVector<RowRef> rowsInHostOrder(const QVector<TDXTable> &tables, const TDXRecord &master,
                                bool *restricted)
{
    QVector<RowRef> out;
    if (restricted)
        *restricted = false;
    if (tables.isEmpty() || tables.first().isNull())
        return out;
    const TDXTable primary = tables.first();
    const QString primaryName = primary.name();

    QVector<TDXRecord> own;
    bool detail = false;
    if (!master.isNull()) {
        const QString masterTable = master.table().name();
        for (int f = 0; f < primary.fieldCount() && !detail; ++f) {
            const FieldDef def = primary.fieldDef(f);
            if (!def.linkTable.isEmpty() &&
                def.linkTable.compare(masterTable, Qt::CaseInsensitive) == 0 &&
                def.linkTable.compare(primaryName, Qt::CaseInsensitive) != 0) {
                own = master.detailRecords(primaryName, QStringLiteral("~") + def.name, false)
                          .records();
                detail = true;
            }
        }
    }
    if (restricted)
        *restricted = detail;
    if (!detail) {
        own.reserve(primary.recordCount());
        for (int i = 0; i < primary.recordCount(); ++i)
            own.append(primary.records(i));
    }

    // The parent link of a tree table.
    QString parentLink;
    for (int f = 0; f < primary.fieldCount() && parentLink.isEmpty(); ++f) {
        const FieldDef def = primary.fieldDef(f);
        if (def.linkTable.compare(primaryName, Qt::CaseInsensitive) == 0)
            parentLink = def.name;
    }
    QSet<int> shown;
    shown.reserve(own.size());
    for (const TDXRecord &r : qAsConst(own))
        shown.insert(r.id());
    QHash<int, QVector<TDXRecord>> children; // by parent id, in table order
    QVector<TDXRecord> roots;
    for (const TDXRecord &r : qAsConst(own)) {
        const int parent = parentLink.isEmpty() ? 0 : r.asInteger(parentLink);
        if (parent != 0 && parent != r.id() && shown.contains(parent))
            children[parent].append(r);
        else
            roots.append(r);
    }

    // Records of the further tables under the record they link to (ids are unique per model).
    QHash<int, QVector<TDXRecord>> attached;
    for (int t = 1; t < tables.size(); ++t) {
        const TDXTable table = tables[t];
        QString link;
        for (int f = 0; f < table.fieldCount() && link.isEmpty(); ++f) {
            const QString target = table.fieldDef(f).linkTable;
            for (int e = 0; e < t && link.isEmpty(); ++e) {
                if (!tables[e].isNull() &&
                    target.compare(tables[e].name(), Qt::CaseInsensitive) == 0)
                    link = table.fieldDef(f).name;
            }
        }
        if (link.isEmpty())
            continue;
        for (int i = 0; i < table.recordCount(); ++i) {
            const TDXRecord r = table.records(i);
            const int parent = r.asInteger(link);
            if (parent != 0)
                attached[parent].append(r);
        }
    }

    // Depth first with an explicit stack: user data decides the depth.
    out.reserve(own.size());
    QSet<int> visited;
    QVector<RowRef> stack;
    auto walk = [&](const TDXRecord &start) {
        stack.append({start, 0});
        while (!stack.isEmpty()) {
            const RowRef ref = stack.takeLast();
            if (visited.contains(ref.record.id()))
                continue;
            visited.insert(ref.record.id());
            out.append(ref);
            const QVector<TDXRecord> &tree = children.value(ref.record.id());
            for (int i = tree.size() - 1; i >= 0; --i)
                stack.append({tree[i], ref.level + 1});
            const QVector<TDXRecord> &extra = attached.value(ref.record.id());
            for (int i = extra.size() - 1; i >= 0; --i)
                stack.append({extra[i], ref.level + 1});
        }
    };
    for (const TDXRecord &r : qAsConst(roots))
        walk(r);
    // Records whose parent links form a cycle reach no root: each starts a walk of its own.
    for (const TDXRecord &r : qAsConst(own)) {
        if (!visited.contains(r.id()))
            walk(r);
    }
    return out;
}

GridBody buildGridBody(const KMVGridSetting &setting, const QVector<RowRef> &rows,
                       KMVGridEventHandler &root, TDXGridDataSource &source,
                       const QVector<ColumnSnapshot> *defaults)
{
    GridBody body;
    BodyBuilder builder(setting, body);
    const KMVColSettings *cols = setting.colSettings();
    const int columns = cols->count();
    for (int c = 0; c < columns; ++c)
        body.columns.append(describeColumn(*cols->items(c), c, builder, source.currentRecord()));
    if (defaults)
        markChanges(body, setting, *defaults);

    TDXCustomRowNode *top = source.rootRowNode();
    top->clearChildren();
    body.rows.reserve(rows.size());
    body.cells.resize(rows.size() * columns);
    GridCell *cell = body.cells.data();
    const TableBindings *bindings = nullptr;
    for (int r = 0; r < rows.size(); ++r) {
        const TDXRecord &record = rows[r].record;
        const TDXTable table = record.table();
        if (!bindings || !(bindings->table == table))
            bindings = &builder.bindingsFor(table);
        body.rows.append({record, table.name(), record.id(), rows[r].level});
        TDXCustomRowNode *node = top->addChild(record, r + 1);

        for (int c = 0; c < columns; ++c, ++cell) {
            const Binding &b = bindings->columns[c];
            const TDXField field = b.handlerField >= 0 ? record.field(b.handlerField) : TDXField();
            QVariant start;
            QString fault;
            switch (b.kind) {
            case Binding::Plain:
                cell->source = CellSource::Field;
                if (b.valueField >= 0)
                    start = b.valueField == b.handlerField ? field.value()
                                                           : record.field(b.valueField).value();
                break;
            case Binding::ExpressionText:
                cell->source = CellSource::Expression;
                start = b.valueField >= 0 ? record.field(b.valueField).expression() : QString();
                if (start.toString().isNull())
                    start = QString(QLatin1String(""));
                break;
            case Binding::Evaluated:
                cell->source = CellSource::Expression;
                start = b.expression->evaluate(record, nullptr, &fault);
                if (!fault.isEmpty()) {
                    cell->error = true;
                    builder.fault(cols->items(c)->identity(), table.name(), b.expression->text(),
                                  -1, fault);
                }
                break;
            case Binding::Broken:
                cell->source = CellSource::Expression;
                cell->error = true;
                break;
            }
            // The base handler fills an empty value from the field; doing it here keeps that
            // from reading as the region's change.
            if (!start.isValid() && !field.isNull())
                start = field.value();
            cell->value = root.queryCellValue(node, c, field, record, start);
            if (!sameValue(cell->value, start)) {
                cell->source = CellSource::Region;
                cell->error = false;
            }
        }
        GridCell *rowCells = cell - columns;
        for (const FontRule &rule : bindings->rules) {
            if (rule.condition && !rule.condition->isTrue(record))
                continue;
            for (int c : rule.columns)
                rowCells[c].font = rule.font;
        }
    }
    return body;
}

QString numberText(const QVariant &value, int decimals, bool separators)
{
    const QLocale &locale = separators ? groupingLocale() : QLocale::c();
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return locale.toString(value.toDouble(), 'f', decimals >= 0 ? decimals : 2);
    if (decimals >= 0)
        return locale.toString(value.toDouble(), 'f', decimals);
    return value.toString();
}

QString cellText(const GridColumn &column, const GridCell &cell, bool separators)
{
    if (cell.error)
        return QStringLiteral("#ERROR");
    const QVariant &v = cell.value;
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isNumberValue(v))
        return numberText(v, column.decimals, separators);
    return v.toString();
}

} // namespace host
