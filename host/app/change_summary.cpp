#include "host/app/change_summary.h"

#include "host/app/layout_fields.h"
#include "host/app/tool_language.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace host {

namespace {

// The summary's words; lupdate files them under this context too.
struct Changes {
    Q_DECLARE_TR_FUNCTIONS(host::Changes)
};

enum Heading {
    Added,
    Removed,
    Rebuilt,
    Moved,
    Renamed,
    Visibility,
    Titles,
    Rules,
    Bindings,
    Formatting, // widths, alignment, fixed columns
    HeadingCount
};

const char *const c_headings[HeadingCount] = {
    QT_TRANSLATE_NOOP("host::Changes", "Columns added"),
    QT_TRANSLATE_NOOP("host::Changes", "Columns removed"),
    QT_TRANSLATE_NOOP("host::Changes", "Columns rebuilt (removed and added again)"),
    QT_TRANSLATE_NOOP("host::Changes", "Columns moved"),
    QT_TRANSLATE_NOOP("host::Changes", "Columns renamed"),
    QT_TRANSLATE_NOOP("host::Changes", "Shown or hidden"),
    QT_TRANSLATE_NOOP("host::Changes", "Title rows and groups"),
    QT_TRANSLATE_NOOP("host::Changes", "Rules"),
    QT_TRANSLATE_NOOP("host::Changes", "Display expressions and fields"),
    QT_TRANSLATE_NOOP("host::Changes", "Widths, alignment and fixed columns"),
};

QString argText(const QVariant &value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (value.type() == QVariant::List) {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << argText(item);
        return items.join(QStringLiteral(", "));
    }
    if (value.type() == QVariant::Map) {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            items << it.key() + QLatin1Char(' ') + it.value().toString();
        return items.join(QStringLiteral(", "));
    }
    return value.toString();
}

QString arg(const JournalEntry &entry, int index)
{
    return argText(entry.arguments.value(index));
}

// The names of the columns a journal mentions: captions, the side where two share one.
class Names {
public:
    Names() = default;
    Names(const KMVGridSetting &after, const QVector<ColumnSnapshot> &before,
          const QString &gridTitle, const QString &layoutPath)
    {
        // The grid's own table reads as the grid people see; another table as the frame names
        // its rows (the text its columns show there: '合同').
        for (int t = 0; t < after.tableSettings()->count(); ++t) {
            const KMVTableSetting *ts = after.tableSettings()->items(t);
            const QString table = ts->refTableName().toLower();
            if (t == 0 && !gridTitle.isEmpty()) {
                m_tables.insert(table, gridTitle);
                continue;
            }
            const QString shown = rowsCaption(*ts);
            if (!shown.isEmpty()) {
                m_tables.insert(table, Changes::tr("the %1 rows").arg(shown));
                m_tableSides.insert(table, shown);
            }
        }
        if (!layoutPath.isEmpty()) {
            const QFileInfo layout(layoutPath);
            m_layoutPath = QDir::cleanPath(layout.absoluteFilePath());
            QDir folder = layout.absoluteDir();
            // A comparison layout's folder sits inside the default layouts' folder.
            if (folder.dirName() == QLatin1String("compare"))
                folder.cdUp();
            m_others = LayoutFields::of(folder.absolutePath());
        }
        for (const ColumnSnapshot &c : before)
            add(c.identity, c.caption, m_before);
        const KMVColSettings *cols = after.colSettings();
        for (int i = 0; i < cols->count(); ++i) {
            add(cols->items(i)->identity(), cols->items(i)->caption(), m_after);
            m_order << cols->items(i)->identity().toLower();
            m_visible << cols->items(i)->visible();
        }
        for (const TitleRow &row : after.titleRows()) {
            for (const TitleGroup &group : row.groups) {
                for (const QString &id : group.columns)
                    m_group.insert(id.toLower(), group.caption);
            }
        }
        m_shared = sharedCaptions(m_captions);
        m_sharedBefore = sharedCaptions(m_before);
        for (int t = 0; t < after.tableSettings()->count(); ++t) {
            const KMVTableSetting *ts = after.tableSettings()->items(t);
            for (int c = 0; c < cols->count(); ++c) {
                const KMVCustomFieldSetting *fs = ts->fieldSettings()->items(c);
                if (!fs)
                    continue;
                for (const QString &field : {fs->editField(), fs->displayField()}) {
                    if (field.isEmpty())
                        continue;
                    if (!m_fields.contains(field.toLower()))
                        m_fields.insert(field.toLower(), cols->items(c)->identity());
                    m_bindings[bindingKey(ts->refTableName(), field)] << cols->items(c)->identity();
                }
                if (!fs->displayExpr().isEmpty() && !m_shows.contains(fs->displayExpr()))
                    m_shows.insert(fs->displayExpr(), cols->items(c)->identity());
            }
        }
    }

    // The caption, with its side where another column has the same caption.
    QString operator()(const QString &identity) const { return named(identity, true); }
    // The caption alone (inside a span whose group already says the side).
    QString bare(const QString &identity) const { return named(identity, false); }
    // The caption the host's layout gave the column.
    QString before(const QString &identity) const
    {
        const QString caption = m_before.value(identity.toLower());
        return caption.isEmpty() ? named(identity, true)
                                 : withSide(identity, caption, m_sharedBefore);
    }
    // A caption the journal gives a new column, where the settings have none for it.
    void learn(const QString &identity, const QString &caption)
    {
        if (!caption.isEmpty() && !m_after.contains(identity.toLower()))
            m_after.insert(identity.toLower(), caption);
    }
    // The column a display entry ended in (a field setting's call does not name its column),
    // named; empty when no column shows it.
    QString showing(const QString &entry) const
    {
        const QString identity = m_shows.value(entry);
        return identity.isEmpty() ? QString() : named(identity, true);
    }
    // A table the setting binds, as people know it.
    QString table(const QString &name) const
    {
        return m_tables.value(name.toLower(), Changes::tr("table %1").arg(name));
    }
    // A field of a table as people know it: the caption of another column that binds it, in
    // this grid or in another layout of the table; else described by the column whose entry
    // names it (subject), the identity kept for integrators: "the 送审 单价 field (SS_Rate)".
    QString field(const QString &table, const QString &field, const QString &subject) const
    {
        QString caption;
        for (const QString &id : m_bindings.value(bindingKey(table, field))) {
            if (id.compare(subject, Qt::CaseInsensitive) != 0 && !captionOf(id).isEmpty()) {
                caption = named(id, true);
                break;
            }
        }
        if (caption.isEmpty() && m_others)
            caption = m_others->caption(table, field, m_layoutPath);
        if (!caption.isEmpty())
            return Changes::tr("the %1 field").arg(caption);
        QString described = captionOf(subject).isEmpty() ? QString() : named(subject, true);
        QString side = m_tableSides.value(table.toLower());
        if (side.isEmpty())
            side = sideOfIdentity(field);
        if (!described.isEmpty() && !side.isEmpty() && !described.startsWith(side))
            described = side + QLatin1Char(' ') + described;
        return described.isEmpty() ? Changes::tr("field %1").arg(field)
                                   : Changes::tr("the %1 field (%2)").arg(described, field);
    }
    // The column a field setting's edit field ended in, named; empty when no column edits it.
    QString editing(const QString &field) const
    {
        const QString identity = m_fields.value(field.toLower());
        return identity.isEmpty() ? QString() : named(identity, true);
    }
    QString identityEditing(const QString &field) const { return m_fields.value(field.toLower()); }
    // Where a column stands in the region's grid: after the shown column before it, named;
    // empty when the setting does not hold it.
    QString placeInGrid(const QString &identity) const
    {
        const int at = m_order.indexOf(identity.toLower());
        if (at < 0)
            return QString();
        for (int i = at - 1; i >= 0; --i) {
            if (m_visible[i])
                return Changes::tr("after %1 in the region's grid").arg(named(m_order[i], true));
        }
        return Changes::tr("first in the region's grid");
    }
    QString identityShowing(const QString &entry) const { return m_shows.value(entry); }
    // The column showing a field (for a rule's field condition), named.
    QString ofField(const QString &field) const
    {
        const QString identity = m_fields.value(field.toLower());
        return identity.isEmpty() ? named(field, true) : named(identity, true);
    }

private:
    void add(const QString &identity, const QString &caption, QHash<QString, QString> &into)
    {
        if (caption.isEmpty())
            return;
        into.insert(identity.toLower(), caption);
        m_captions.insert(identity.toLower(), caption);
    }

    QString captionOf(const QString &identity) const
    {
        const QString key = identity.toLower();
        return m_after.value(key, m_before.value(key));
    }

    QString named(const QString &identity, bool side) const
    {
        const QString caption = captionOf(identity);
        if (caption.isEmpty())
            return identity;
        return side ? withSide(identity, caption, m_shared) : caption;
    }

    static QString bindingKey(const QString &table, const QString &field)
    {
        return table.toLower() + QLatin1Char('\n') + field.toLower();
    }

    // The text a table's columns show on its rows where they show a fixed text ('合同').
    static QString rowsCaption(const KMVTableSetting &table)
    {
        static const QRegularExpression literal(QStringLiteral("^'([^']+)'$"));
        for (int c = 0; c < table.fieldSettings()->count(); ++c) {
            const KMVCustomFieldSetting *fs = table.fieldSettings()->items(c);
            const QRegularExpressionMatch m =
                fs ? literal.match(fs->displayExpr().trimmed()) : QRegularExpressionMatch();
            if (m.hasMatch())
                return m.captured(1);
        }
        return QString();
    }

    static QSet<QString> sharedCaptions(const QHash<QString, QString> &captions)
    {
        QHash<QString, int> holders;
        QSet<QString> shared;
        for (const QString &caption : captions) {
            if (++holders[caption] > 1)
                shared.insert(caption);
        }
        return shared;
    }

    // The side comes from the column's title group, else (a removed column has none) from its
    // identity.
    QString withSide(const QString &identity, const QString &caption,
                     const QSet<QString> &shared) const
    {
        if (!shared.contains(caption))
            return caption;
        QString which = m_group.value(identity.toLower());
        if (which.isEmpty())
            which = sideOfIdentity(identity);
        return which.isEmpty() ? QStringLiteral("%1 (%2)").arg(caption, identity)
                               : which + QLatin1Char(' ') + caption;
    }

    QHash<QString, QString> m_before, m_after, m_captions, m_group, m_fields, m_shows, m_tables,
        m_tableSides;
    QHash<QString, QStringList> m_bindings; // "table\nfield" → the columns binding it
    QSet<QString> m_shared, m_sharedBefore;
    QStringList m_order; // the setting's identities in column order, lower case
    QVector<bool> m_visible;
    QString m_layoutPath;
    std::shared_ptr<const LayoutFields> m_others;
};

QString alignmentName(int alignment)
{
    switch (alignment) {
    case haLeft:
        return Changes::tr("left");
    case haRight:
        return Changes::tr("right");
    case haCenter:
        return Changes::tr("centre");
    case haGeneral:
        return Changes::tr("numbers right, texts left");
    default:
        return QString::number(alignment);
    }
}

QString stylesText(int styles)
{
    QStringList parts;
    if (styles & 1)
        parts << Changes::tr("bold");
    if (styles & 2)
        parts << Changes::tr("italic");
    if (styles & 4)
        parts << Changes::tr("underlined");
    if (styles & 8)
        parts << Changes::tr("struck out");
    return parts.join(QLatin1Char(' '));
}

// What a column shows: a field, a calculation base ("&" field) or an expression; entries and
// tables are parallel lists, subject the column the entries are for.
QString displayText(const QStringList &entries, const QStringList &tables, const QString &subject,
                    const Names &name)
{
    static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList out;
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries[i];
        QString text;
        if (entry.isEmpty())
            continue;
        if (entry.startsWith(QLatin1Char('&')))
            text = Changes::tr("the calculation base of %1")
                       .arg(name.field(tables.value(i), entry.mid(1), subject));
        else if (fieldName.match(entry).hasMatch())
            text = name.field(tables.value(i), entry, subject);
        else
            text = entry.startsWith(QLatin1Char('=')) ? entry : QLatin1Char('=') + entry;
        if (!out.contains(text))
            out << text;
    }
    return out.join(QStringLiteral("; "));
}

// Widths set in one call, as identity → width: each column by its name.
QString widthsText(const JournalEntry &entry, const Names &name)
{
    const QVariant widths = entry.arguments.value(0);
    if (widths.type() != QVariant::Map)
        return argText(widths);
    QStringList items;
    const QVariantMap map = widths.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        items << name(it.key()) + QLatin1Char(' ') + it.value().toString();
    return items.join(QStringLiteral(", "));
}

// Where an added column goes. Behind an anchor that the same journal removes for good, it is
// placed by where it ends up, since the summary lists the anchor as removed.
QString placeText(const QString &identity, const QVariant &where, const QSet<QString> &gone,
                  const Names &name)
{
    if (where.type() == QVariant::String) {
        const QString place =
            gone.contains(where.toString().toLower()) ? name.placeInGrid(identity) : QString();
        return place.isEmpty() ? Changes::tr("behind %1").arg(name(where.toString())) : place;
    }
    const int index = where.toInt();
    return index < 0 ? Changes::tr("at the end") : Changes::tr("at place %1").arg(index + 1);
}

// A font rule as the journal builds it: the insert, then its setters.
struct PendingRule {
    bool open = false;
    QString record, field;
    int styles = 0;
    bool colour = false;
    quint32 argb = 0xFF000000;
};

// Whose each title row is as the journal goes: the host's, by its row in the host's layout, or
// one the region added. Calls do what NRTBaseGridSettingUtils does with them: an added row goes
// in at its index clamped to the rows there are; a removal out of range removes nothing.
class TitleRowOwners {
public:
    static constexpr int kRegion = -1;

    explicit TitleRowOwners(int hostRows)
    {
        for (int i = 0; i < hostRows; ++i)
            m_rows << i;
    }
    void add(int row) { m_rows.insert(std::clamp(row, 0, int(m_rows.size())), kRegion); }
    // The removed row's owner (its host row or kRegion); false when there is no such row.
    bool remove(int row, int *owner)
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        *owner = m_rows.takeAt(row);
        return true;
    }

private:
    QVector<int> m_rows;
};

// Title rows enough for every removal the journal makes to find one (a removal past the bound
// finds none: no layout has that many).
int titleRowsForEveryRemoval(const GridJournal &journal)
{
    constexpr int kBound = 1000;
    int rows = 0;
    for (const JournalEntry &e : journal) {
        if (e.operation == QLatin1String("deleteTitleRow"))
            rows += std::clamp(e.arguments.value(0).toInt(), 0, kBound) + 1;
    }
    return rows;
}

QString ruleText(const PendingRule &rule, const Names &name)
{
    QStringList look;
    if (rule.colour)
        look << colourName(rule.argb);
    if (rule.styles)
        look << stylesText(rule.styles);
    QString text = look.isEmpty() ? Changes::tr("a font rule") : look.join(QLatin1Char(' '));
    if (!rule.field.isEmpty()) {
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        QStringList columns;
        auto it = quoted.globalMatch(rule.field);
        while (it.hasNext())
            columns << name.ofField(it.next().captured(1));
        text += QLatin1Char(' ') +
                Changes::tr("on %1").arg(columns.isEmpty() ? rule.field
                                                           : columns.join(Changes::tr(" and ")));
    } else {
        text += QLatin1Char(' ') + Changes::tr("on every column");
    }
    if (!rule.record.trimmed().isEmpty())
        text += QLatin1Char(' ') + Changes::tr("when %1").arg(rule.record);
    return text;
}

} // namespace

QString colourName(quint32 argb)
{
    switch (argb | 0xFF000000) {
    case 0xFFFF0000:
        return Changes::tr("red");
    case 0xFF0000FF:
        return Changes::tr("blue");
    case 0xFF008000:
    case 0xFF00FF00:
        return Changes::tr("green");
    case 0xFF000000:
        return Changes::tr("black");
    case 0xFFFFFFFF:
        return Changes::tr("white");
    case 0xFF808080:
        return Changes::tr("grey");
    default:
        return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    }
}

namespace {

// hostTitleRows: the title rows of the host's layout.
ChangeSummary summarize(const GridJournal &journal, Names name, int hostTitleRows)
{
    // An identity removed and added again is one rebuilt column.
    QSet<QString> removed, added;
    for (const JournalEntry &e : journal) {
        if (e.operation == QLatin1String("deleteColSetting"))
            removed.insert(arg(e, 0).toLower());
        else if (e.operation == QLatin1String("addColSetting")) {
            added.insert(arg(e, 0).toLower());
            name.learn(arg(e, 0), arg(e, 2));
        }
    }
    const QSet<QString> gone = QSet<QString>(removed).subtract(added);
    // What each column shows per table ("identity\ntable"), as the summary last said it: a
    // display entry set again to the same is not said twice.
    QHash<QString, QString> said;
    const auto sayShows = [&](const QString &id, const QString &table, const QString &entry) {
        const QString key = id.toLower() + QLatin1Char('\n') + table.toLower();
        const auto it = said.constFind(key);
        if (it != said.constEnd() && *it == entry)
            return false;
        said.insert(key, entry);
        return true;
    };
    QVector<QStringList> items(HeadingCount);
    TitleRowOwners titleRows(hostTitleRows);
    PendingRule rule;
    const auto flushRule = [&] {
        if (rule.open)
            items[Rules] << ruleText(rule, name);
        rule = PendingRule();
    };
    for (const JournalEntry &e : journal) {
        const QString &op = e.operation;
        const bool ruleSetter = op.startsWith(QLatin1String("KMVGridRule::")) ||
                                op.startsWith(QLatin1String("KMVFontRule::"));
        if (!ruleSetter)
            flushRule();
        if (op == QLatin1String("addColSetting")) {
            const QString id = arg(e, 0);
            const QString shows = displayText(e.arguments.value(5).toStringList(),
                                              e.arguments.value(3).toStringList(), id, name);
            if (removed.contains(id.toLower())) {
                items[Rebuilt] << (shows.isEmpty()
                                       ? name(id)
                                       : Changes::tr("%1, now showing %2").arg(name(id), shows));
                continue;
            }
            QString text =
                Changes::tr("%1 %2").arg(name(id), placeText(id, e.arguments.value(7), gone, name));
            if (!shows.isEmpty())
                text += Changes::tr(", showing %1").arg(shows);
            items[Added] << text;
        } else if (op == QLatin1String("deleteColSetting")) {
            if (!added.contains(arg(e, 0).toLower()))
                items[Removed] << name.before(arg(e, 0));
        } else if (op == QLatin1String("moveCol")) {
            items[Moved] << Changes::tr("%1 behind %2").arg(name(arg(e, 0)), name(arg(e, 1)));
        } else if (op == QLatin1String("changeCaption") ||
                   op == QLatin1String("changeColCaption")) {
            // A caption set to the text it already has changes nothing a reader can see.
            const QString before = name.before(arg(e, 0));
            if (before != arg(e, 1))
                items[Renamed] << Changes::tr("%1 to \"%2\"").arg(before, arg(e, 1));
        } else if (op == QLatin1String("setColVisible")) {
            const QVariant how = e.arguments.value(1);
            items[Visibility]
                << (how.type() == QVariant::Bool
                        ? (how.toBool() ? Changes::tr("%1 shown") : Changes::tr("%1 hidden"))
                              .arg(name(arg(e, 0)))
                        : Changes::tr("%1 shown when %2").arg(name(arg(e, 0)), how.toString()));
        } else if (op == QLatin1String("setColVisibleEx")) {
            QStringList shown;
            for (const QString &id : e.arguments.value(0).toStringList())
                shown << name(id);
            items[Visibility] << Changes::tr("only %1 shown").arg(shown.join(QStringLiteral(", ")));
        } else if (op == QLatin1String("addOneTitleRow")) {
            titleRows.add(e.arguments.value(0).toInt());
            items[Titles] << Changes::tr("a title row added above the captions");
        } else if (op == QLatin1String("deleteTitleRow")) {
            // A row the region added and removes again is its own, not the host's.
            const int row = e.arguments.value(0).toInt();
            int owner = 0;
            if (titleRows.remove(row, &owner))
                items[Titles]
                    << (owner == TitleRowOwners::kRegion
                            ? Changes::tr("title row %1, which the region added, removed")
                                  .arg(row + 1)
                            : Changes::tr("the host's title row %1 removed").arg(owner + 1));
        } else if (op == QLatin1String("combTitleCellHorizontal")) {
            items[Titles] << Changes::tr("%1 over %2 … %3")
                                 .arg(arg(e, 0), name.bare(arg(e, 1)), name.bare(arg(e, 2)));
        } else if (op == QLatin1String("combTitleCellVertical")) {
            items[Titles] << Changes::tr("the other title cells merged down to the captions");
        } else if (op.startsWith(QLatin1String("KMVCustomGridRules::"))) {
            rule.open = true;
        } else if (ruleSetter) {
            rule.open = true;
            const QVariant value = e.arguments.value(0);
            if (op.endsWith(QLatin1String("setFontColor"))) {
                rule.colour = true;
                rule.argb = value.toUInt();
            } else if (op.endsWith(QLatin1String("setFontStyles"))) {
                rule.styles = value.toInt();
            } else if (op.endsWith(QLatin1String("setRecordCondition"))) {
                rule.record = value.toString();
            } else if (op.endsWith(QLatin1String("setFieldCondition"))) {
                rule.field = value.toString();
            }
        } else if (op == QLatin1String("setColDisplayExpr")) {
            const QString id = arg(e, 0), table = arg(e, 1);
            if (sayShows(id, table, arg(e, 2)))
                items[Bindings] << Changes::tr("%1 in %2 shows %3")
                                       .arg(name(id), name.table(table),
                                            displayText({arg(e, 2)}, {table}, id, name));
        } else if (op == QLatin1String("setColEditField")) {
            const QString id = arg(e, 0), table = arg(e, 1), edits = arg(e, 2), shows = arg(e, 3);
            sayShows(id, table, shows);
            const QString field = name.field(table, edits, id);
            items[Bindings] << (edits.compare(shows, Qt::CaseInsensitive) == 0
                                    ? Changes::tr("%1 in %2 edits and shows %3")
                                          .arg(name(id), name.table(table), field)
                                    : Changes::tr("%1 in %2 edits %3 and shows %4")
                                          .arg(name(id), name.table(table), field,
                                               displayText({shows}, {table}, id, name)));
        } else if (op == QLatin1String("KMVCustomFieldSetting::setDisplayExpr")) {
            // The call does not name its table: the field is described by its column alone.
            const QString column = name.showing(arg(e, 0));
            const QString shows =
                displayText({arg(e, 0)}, {QString()}, name.identityShowing(arg(e, 0)), name);
            items[Bindings] << (column.isEmpty() ? Changes::tr("a column shows %1").arg(shows)
                                                 : Changes::tr("%1 shows %2").arg(column, shows));
        } else if (op == QLatin1String("KMVCustomFieldSetting::setEditField")) {
            const QString column = name.editing(arg(e, 0));
            const QString edits = name.field(QString(), arg(e, 0), name.identityEditing(arg(e, 0)));
            items[Bindings] << (column.isEmpty() ? Changes::tr("a column edits %1").arg(edits)
                                                 : Changes::tr("%1 edits %2").arg(column, edits));
        } else if (op == QLatin1String("setColWidth") ||
                   op.endsWith(QLatin1String("setDisplayWidth"))) {
            items[Formatting] << (e.arguments.size() == 1
                                      ? Changes::tr("widths %1").arg(widthsText(e, name))
                                      : Changes::tr("%1 %2 wide").arg(name(arg(e, 0)), arg(e, 1)));
        } else if (op == QLatin1String("setHorzAlignment")) {
            items[Formatting] << Changes::tr("%1 aligned %2")
                                     .arg(name(arg(e, 0)),
                                          alignmentName(e.arguments.value(1).toInt()));
        } else if (op.endsWith(QLatin1String("setFixedEditCols"))) {
            const int fixed = e.arguments.value(0).toInt();
            items[Formatting]
                << (fixed > 0
                        ? Changes::tr("the first %1 columns stay in place when the grid scrolls")
                              .arg(fixed)
                        : Changes::tr("no column stays in place when the grid scrolls"));
        } else {
            items[Formatting] << op + QLatin1Char(' ') + argText(e.arguments);
        }
    }
    flushRule();
    ChangeSummary summary;
    for (int i = 0; i < HeadingCount; ++i) {
        if (!items[i].isEmpty())
            summary.append({Changes::tr(c_headings[i]), items[i]});
    }
    return summary;
}

} // namespace

ChangeSummary summarizeChanges(const GridJournal &journal, const KMVGridSetting &after,
                               const QVector<ColumnSnapshot> &before, const QString &gridTitle,
                               const QString &layoutPath, int hostTitleRows)
{
    return summarize(journal, Names(after, before, gridTitle, layoutPath),
                     hostTitleRows >= 0 ? hostTitleRows : titleRowsForEveryRemoval(journal));
}

ChangeSummary summarizeFrameChanges(const FrameRun &run)
{
    if (!run.setting)
        return ChangeSummary();
    return summarizeChanges(run.setting->journal(), *run.setting, run.defaultColumns,
                            shownFrameTitle(run.frameURL), run.layoutPath, run.defaultTitleRows);
}

ChangeSummary summarizeJournal(const GridJournal &journal)
{
    return summarize(journal, Names(), titleRowsForEveryRemoval(journal));
}

} // namespace host
