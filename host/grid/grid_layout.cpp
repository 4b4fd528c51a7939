/*
 * Turns JSON grid layouts into grid settings and back, and draws the grid's header as text or
 * HTML. Parsing runs a strict syntax check, then reads columns, tables and title rows in that
 * order, because the later parts look up columns by identity. One Reader is handed through these
 * steps; the first fault stops the chain and the partly filled setting is dropped. Both renderers
 * take their cells from HeaderLayout, which works down the title rows and remembers which columns
 * a vertically merged cell has already covered. The text renderer collects the cells first to
 * settle widths, while the HTML one writes row by row.
 */
#include "host/grid/grid_layout.h"
#include "host/util/json_text.h"
#include "host/engine/save_file.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QVector>

#include <unicode/uchar.h>

#include <algorithm>
#include <numeric>

namespace host {

namespace {

// ---- Reading ---------------------------------------------------------------------------------

// The path inside the document that a place text names: "tables[0].fields.<identity>" gives
// "tables", 0, "fields", "<identity>" (an identity may hold dots, so it takes the rest).
QVector<QVariant> pathOf(const QString &where)
{
    // An empty place gives an empty path, which stands for the whole document. The loop moves
    // forward only over letters, a bracketed index and a dot, so the readers must build their
    // places from exactly these parts. For example "titleRows[1].groups[0]" gives "titleRows", 1,
    // "groups", 0.
    QVector<QVariant> path;
    int i = 0;
    while (i < where.size()) {
        int end = i;
        while (end < where.size() && where.at(end).isLetter())
            ++end;
        const QString name = where.mid(i, end - i);
        path << name;
        // This must come before the bracket and dot steps: an identity such as "a.b[1]" would
        // otherwise be cut into several path elements and the fault would not be found in the
        // document.
        if (name == QLatin1String("fields") && end < where.size() && where.at(end) == '.') {
            path << where.mid(end + 1);
            break;
        }
        i = end;
        if (i < where.size() && where.at(i) == '[') {
            const int close = where.indexOf(QLatin1Char(']'), i);
            // The index goes in as an int and not as text, so that an array position stays
            // distinct from an object key in the path.
            path << where.mid(i + 1, close - i - 1).toInt();
            i = close + 1;
        }
        if (i < where.size() && where.at(i) == '.')
            ++i;
    }
    return path;
}

// Collects the first error; each reader answers false once it has set one.
class Reader {
public:
    QString error;
    QByteArray json; // the document, to find the line and column of a fault

    // `member` names the key inside the object at `where` that the fault is about; the place
    // points at its value, or at the key itself when `atKey`.
    bool fail(const QString &where, const QString &what, const QString &member = QString(),
              bool atKey = false)
    {
        // Later faults leave the first message as it is. Since the result is false either way,
        // readers can return fail() directly and chain their checks with &&.
        if (!error.isEmpty())
            return false;
        error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        QVector<QVariant> path = pathOf(where);
        if (!member.isEmpty())
            path << member;
        // A negative offset means that the path was not found, and the message then goes out
        // without a line and column.
        const qint64 offset = json::offsetOf(json, path, atKey);
        if (offset >= 0)
            error += QStringLiteral(" (") + json::lineColumn(json, offset) + QLatin1Char(')');
        return false;
    }

    // Every key of the object is one of `keys`.
    bool only(const QJsonObject &o, std::initializer_list<const char *> keys, const QString &where)
    {
        // Unknown keys are refused rather than skipped, so a misspelt optional key is reported
        // instead of silently leaving its default in force. The place points at the key, as its
        // value is not what is wrong.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const char *key) { return it.key() == QLatin1String(key); }))
                return fail(where, QStringLiteral("unknown key \"") + it.key() + QLatin1Char('"'),
                            it.key(), true);
        }
        return true;
    }

    // An integer member, when present, lies in [low, high].
    bool within(const QJsonObject &o, const char *key, int value, int low, int high,
                const QString &where)
    {
        // An absent key passes whatever the value is, because the value is then the caller's
        // default and may lie outside the range. The matching integer() call has to come earlier
        // in the && chain, since the value is taken when this call is made.
        if (!o.contains(QLatin1String(key)) || (value >= low && value <= high))
            return true;
        return fail(where,
                    QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\" must be from ") +
                        QString::number(low) + QStringLiteral(" to ") + QString::number(high) +
                        QStringLiteral(", found ") + QString::number(value),
                    QLatin1String(key));
    }

    // An absent optional key leaves *out untouched, so callers put the default there beforehand;
    // integer(), boolean(), array() and color() follow the same rule. A JSON null is not the same
    // as an absent key: it fails the type test.
    bool text(const QJsonObject &o, const char *key, const QString &where, QString *out,
              bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                return fail(where, QStringLiteral("\"%1\" missing").arg(QLatin1String(key)));
            return true;
        }
        if (!v.isString())
            return fail(where, QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)),
                        QLatin1String(key));
        *out = v.toString();
        return true;
    }

    // JSON has one number type, so wholeness is tested by a round trip through int. For 2.5, or a
    // number beyond the range of int, the converted value differs from the original and the member
    // is refused; 3.0 passes as 3.
    bool integer(const QJsonObject &o, const char *key, const QString &where, int *out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInt()))
            return fail(where, QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key)),
                        QLatin1String(key));
        *out = v.toInt();
        return true;
    }

    bool boolean(const QJsonObject &o, const char *key, const QString &where, bool *out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(where,
                        QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)),
                        QLatin1String(key));
        *out = v.toBool();
        return true;
    }

    // The elements are not looked at here; each caller checks their types as it walks the array.
    // An absent key leaves the caller's empty array, so its loop simply does not run.
    bool array(const QJsonObject &o, const char *key, const QString &where, QJsonArray *out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(where, QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)),
                        QLatin1String(key));
        *out = v.toArray();
        return true;
    }

    // Takes the value itself instead of a parent and a key, so it serves array elements as well as
    // members. The place given must therefore already name the value.
    bool object(const QJsonValue &v, const QString &where, QJsonObject *out)
    {
        if (!v.isObject())
            return fail(where, QStringLiteral("must be an object"));
        *out = v.toObject();
        return true;
    }

    // Accepts a plain number or a hexadecimal text, both read as alpha, red, green and blue from
    // the highest byte down. An absent key keeps the caller's default.
    bool color(const QJsonObject &o, const QString &where, unsigned int *out)
    {
        const QJsonValue v = o.value(QLatin1String("fontColor"));
        if (v.isUndefined())
            return true;
        // The range is tested while the value is still a double, because converting a double that
        // does not fit into unsigned int is undefined.
        if (v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= 4294967295.0) {
            *out = static_cast<unsigned int>(v.toDouble());
            return true;
        }
        QString s = v.toString();
        // The sizes count the '#', so 7 means six digits and 9 means eight. Six digits carry no
        // alpha and are made opaque: "#102030" becomes 0xFF102030, while "#80102030" is kept as
        // 0x80102030. A value that is not a string turns into an empty text here and falls through
        // to the error.
        if (s.startsWith(QLatin1Char('#')) && (s.size() == 7 || s.size() == 9)) {
            bool ok = false;
            unsigned int argb = s.mid(1).toUInt(&ok, 16);
            if (ok) {
                *out = s.size() == 7 ? (0xFF000000u | argb) : argb;
                return true;
            }
        }
        return fail(where, QStringLiteral("\"fontColor\" must be \"#AARRGGBB\" or a number"),
                    QStringLiteral("fontColor"));
    }
};

// Widest column a layout may ask for, in pixels.
constexpr int kMaxColumnWidth = 10000;
// The limit is inclusive, as within() tests it, and it applies only to a value that the document
// gives.
constexpr int kMaxDecimals = 10;

// Builds one step of a place, such as "columns[2]", with the index counted from zero. pathOf()
// takes this form apart again, so the two must change together.
QString at(const char *list, int index)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
}

// Appends the columns in document order, and that order gives the positions which the tables'
// field settings and the first-to-last title groups rely on. A fault may leave some columns
// already inserted; the caller then discards the whole setting.
bool readColumns(Reader &r, const QJsonArray &columns, TDXGridSetting &setting)
{
    for (int i = 0; i < columns.size(); ++i) {
        const QString where = at("columns", i);
        QJsonObject o;
        QString identity;
        if (!r.object(columns.at(i), where, &o) ||
            !r.only(o,
                    {"identity", "caption", "visible", "visibleCondition", "width", "alignment",
                     "flagText", "cellKind", "further", "decimals"},
                    where) ||
            !r.text(o, "identity", where, &identity, true))
            return false;
        // The identity is the key by which tables and title groups refer to a column, so it has to
        // be present, not empty and unique before anything else is read.
        if (identity.isEmpty())
            return r.fail(where, QStringLiteral("empty identity"));
        KMVColSetting *col = setting.colSettings()->insertAt(-1, identity);
        if (!col)
            return r.fail(where, QStringLiteral("duplicate identity \"%1\"").arg(identity));
        // The defaults come from the freshly inserted column, so a key left out keeps what the
        // column started with. The caption is the exception and falls back to the identity.
        QString caption = identity, condition, flagText;
        bool visible = true;
        int width = col->displayWidth(), alignment = col->horzAlignment(),
            cellKind = col->cellKind(), further = col->further(), decimals = col->decimals();
        if (!r.text(o, "caption", where, &caption) || !r.boolean(o, "visible", where, &visible) ||
            !r.text(o, "visibleCondition", where, &condition) ||
            !r.integer(o, "width", where, &width) ||
            !r.integer(o, "alignment", where, &alignment) ||
            !r.text(o, "flagText", where, &flagText) ||
            !r.integer(o, "cellKind", where, &cellKind) ||
            !r.integer(o, "further", where, &further) ||
            !r.within(o, "width", width, 0, kMaxColumnWidth, where) ||
            !r.within(o, "alignment", alignment, haLeft, haGeneral, where) ||
            !r.within(o, "cellKind", cellKind, cstNone, cstCombo, where) ||
            !r.integer(o, "decimals", where, &decimals) ||
            !r.within(o, "decimals", decimals, 0, kMaxDecimals, where))
            return false;
        col->setCaption(caption);
        // A condition takes precedence: when one is given, "visible" is still checked for its type
        // but is not applied.
        if (!condition.isEmpty())
            col->setVisibleCondition(condition);
        else
            col->setVisible(visible);
        col->setDisplayWidth(width);
        // The setter is called only for an alignment the document gives; without one the column
        // stays as insertAt() left it.
        if (o.contains(QLatin1String("alignment")))
            col->setHorzAlignment(alignment);
        col->setFlagText(flagText);
        col->setCellKind(cellKind);
        col->setFurther(further);
        col->setDecimals(decimals);
    }
    return true;
}

// Adds the rules in document order. The owner is the table's place, so a fault in the second rule
// of the first table is reported at "tables[0].rules[1]".
bool readRules(Reader &r, const QJsonArray &rules, const QString &owner, KMVTableSetting &table)
{
    for (int i = 0; i < rules.size(); ++i) {
        const QString where = owner + QLatin1Char('.') + at("rules", i);
        QJsonObject o;
        int type = 0, styles = 0;
        // Opaque black, used when a font rule gives no color.
        unsigned int color = 0xFF000000u;
        QString recordCondition, fieldCondition;
        if (!r.object(rules.at(i), where, &o) ||
            !r.only(o, {"type", "recordCondition", "fieldCondition", "fontStyles", "fontColor"},
                    where) ||
            !r.integer(o, "type", where, &type) ||
            !r.text(o, "recordCondition", where, &recordCondition) ||
            !r.text(o, "fieldCondition", where, &fieldCondition) ||
            !r.integer(o, "fontStyles", where, &styles) || !r.color(o, where, &color))
            return false;
        KMVGridRule *rule = table.rules()->insert(-1, type);
        rule->setRecordCondition(recordCondition);
        rule->setFieldCondition(fieldCondition);
        // The type decides which kind of rule insert() creates. Font styles and color are read and
        // checked for all kinds, but only a font rule has somewhere to store them.
        if (auto *font = dynamic_cast<KMVFontRule *>(rule)) {
            font->setFontStyles(styles);
            font->setFontColor(color);
        }
    }
    return true;
}

// Must run after readColumns(), because field bindings are keyed by column identity and stored by
// column position.
bool readTables(Reader &r, const QJsonArray &tables, TDXGridSetting &setting)
{
    for (int i = 0; i < tables.size(); ++i) {
        const QString where = at("tables", i);
        QJsonObject o;
        QString name;
        if (!r.object(tables.at(i), where, &o) ||
            !r.only(o, {"refTableName", "fields", "rules"}, where) ||
            !r.text(o, "refTableName", where, &name, true))
            return false;
        // The lookup comes before the table is added; afterwards it would find the new table
        // itself and report each name as a duplicate.
        if (setting.tableSettings()->find(name))
            return r.fail(where, QStringLiteral("duplicate refTableName \"%1\"").arg(name));
        KMVTableSetting *table = setting.addTableSetting(name);
        const QJsonValue fields = o.value(QLatin1String("fields"));
        if (!fields.isUndefined()) {
            QJsonObject map;
            if (!r.object(fields, where + QStringLiteral(".fields"), &map))
                return false;
            // The keys of this object are data, namely column identities, so they are matched
            // against the columns and not against a fixed list as with only().
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QString fieldWhere = where + QStringLiteral(".fields.") + it.key();
                const int column = setting.colSettings()->indexOf(it.key());
                if (column < 0)
                    return r.fail(fieldWhere, QStringLiteral("no such column"));
                QJsonObject binding;
                QString editField, display;
                if (!r.object(it.value(), fieldWhere, &binding) ||
                    !r.only(binding, {"editField", "display"}, fieldWhere) ||
                    !r.text(binding, "editField", fieldWhere, &editField) ||
                    !r.text(binding, "display", fieldWhere, &display))
                    return false;
                // Field settings run parallel to the columns: the position found for the identity
                // is also the index here. A binding that leaves out a key gets an empty text for
                // it.
                KMVCustomFieldSetting *field = table->fieldSettings()->items(column);
                field->setEditField(editField);
                field->setDisplayExpr(display);
            }
        }
        QJsonArray rules;
        if (!r.array(o, "rules", where, &rules) || !readRules(r, rules, where, *table))
            return false;
    }
    return true;
}

// Fills the group either from a "columns" array, which may name columns that are not adjacent, or
// from the range "first" to "last". The array wins when both are given, and without it both ends
// of the range are required.
bool readGroup(Reader &r, const QJsonObject &o, const QString &where, const TDXGridSetting &setting,
               TitleGroup *group)
{
    if (!r.text(o, "caption", where, &group->caption))
        return false;
    const KMVColSettings *cols = setting.colSettings();
    const QJsonValue listed = o.value(QLatin1String("columns"));
    if (listed.isArray()) {
        for (const QJsonValue &v : listed.toArray()) {
            KMVColSetting *col = cols->findColSetting(v.toString());
            if (!col)
                return r.fail(where, QStringLiteral("no such column \"%1\"").arg(v.toString()));
            // The column's own identity is stored rather than the text from the document, so the
            // group keeps the column's spelling even where the lookup accepted a different one.
            group->columns << col->identity();
        }
    } else {
        QString first, last;
        if (!r.text(o, "first", where, &first, true) || !r.text(o, "last", where, &last, true))
            return false;
        int from = cols->indexOf(first), to = cols->indexOf(last);
        if (from < 0)
            return r.fail(where, QStringLiteral("no such column \"%1\"").arg(first));
        if (to < 0)
            return r.fail(where, QStringLiteral("no such column \"%1\"").arg(last));
        // The ends may come in either order. With "first" at position 3 and "last" at position 1
        // the group still gets columns 1, 2 and 3, in column order.
        if (from > to)
            std::swap(from, to);
        for (int c = from; c <= to; ++c)
            group->columns << cols->items(c)->identity();
    }
    // An empty "columns" array is what leads here, as a range holds at least one column.
    if (group->columns.isEmpty())
        return r.fail(where, QStringLiteral("a group needs at least one column"));
    return true;
}

// Must run after readColumns(), as groups and merged columns are resolved against the columns
// already read. Each row is added only once it is complete.
bool readTitleRows(Reader &r, const QJsonArray &rows, TDXGridSetting &setting)
{
    const KMVColSettings *cols = setting.colSettings();
    for (int i = 0; i < rows.size(); ++i) {
        const QString where = at("titleRows", i);
        QJsonObject o;
        QJsonArray groups, merged;
        bool vertical = false;
        if (!r.object(rows.at(i), where, &o) ||
            !r.only(o, {"groups", "vertical", "verticallyMerged"}, where) ||
            !r.array(o, "groups", where, &groups) || !r.boolean(o, "vertical", where, &vertical) ||
            !r.array(o, "verticallyMerged", where, &merged))
            return false;
        TitleRow row;
        // Holds lower-case identities of this row alone. A column may be in one group per title
        // row, but it may be grouped again in the next row.
        QSet<QString> grouped;
        for (int g = 0; g < groups.size(); ++g) {
            const QString groupWhere = where + QLatin1Char('.') + at("groups", g);
            QJsonObject go;
            TitleGroup group;
            if (!r.object(groups.at(g), groupWhere, &go) ||
                !r.only(go, {"caption", "first", "last", "columns"}, groupWhere) ||
                !readGroup(r, go, groupWhere, setting, &group))
                return false;
            for (const QString &id : qAsConst(group.columns)) {
                if (grouped.contains(id.toLower()))
                    return r.fail(groupWhere,
                                  QStringLiteral("column \"%1\" is in two groups").arg(id));
                grouped.insert(id.toLower());
            }
            row.groups << group;
        }
        // An explicit list decides by its mere presence, even when it is empty; "vertical" is
        // consulted only without one. It then merges the columns outside the row's groups: with
        // columns A, B, C and a group over A and B, only C is merged.
        if (o.contains(QLatin1String("verticallyMerged"))) {
            for (const QJsonValue &v : qAsConst(merged)) {
                if (cols->indexOf(v.toString()) < 0)
                    return r.fail(where, QStringLiteral("no such column \"%1\"").arg(v.toString()));
                // Stored in lower case because HeaderLayout and mergedInOrder() look the
                // identities up in that form.
                row.verticallyMerged.insert(v.toString().toLower());
            }
        } else if (vertical) {
            for (int c = 0; c < cols->count(); ++c) {
                const QString id = cols->items(c)->identity().toLower();
                if (!grouped.contains(id))
                    row.verticallyMerged.insert(id);
            }
        }
        setting.titleRows() << row;
    }
    return true;
}

} // namespace

QString layoutFileName(const QString &frameURL)
{
    QString name = frameURL;
    name.replace(QStringLiteral("://"), QStringLiteral("."));
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    return name + QStringLiteral(".json");
}

// Returns null on failure, with the path put before the reason; error may be null if the caller
// does not need the text. Reading is bounded by kMaxLayoutFileSize, and a read failure is reported
// before any parsing.
std::unique_ptr<TDXGridSetting> loadGridLayout(const QString &path, QString *error)
{
    QByteArray content;
    const FileResult read = readInputFile(path, kMaxLayoutFileSize, &content);
    if (!read.ok()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, read.reason);
        return nullptr;
    }
    QString reason;
    auto setting = parseGridLayout(content, &reason);
    if (!setting && error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return setting;
}

// Returns a complete setting or null, never a partly read one. On failure the reason goes to error
// when that is given. The parameter shares its name with the json namespace, which works because a
// name before "::" is looked up only among namespaces and types.
std::unique_ptr<TDXGridSetting> parseGridLayout(const QByteArray &json, QString *error)
{
    Reader r;
    r.json = json;
    // Qt's parser takes more than JSON (and the last of two equal keys); only strict JSON
    // reaches it.
    const QString fault = json::strictFault(json);
    if (!fault.isEmpty()) {
        if (error)
            *error = fault;
        return nullptr;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Created before the checks so that the readers can fill it in place. If one of them fails,
    // the early return below destroys it with whatever it holds by then.
    auto setting = std::make_unique<TDXGridSetting>();
    QJsonArray columns, tables, titleRows;
    QString frame;
    int fixedEditCols = 0;
    bool ok = true;
    if (doc.isNull()) {
        ok = r.fail(QString(), QStringLiteral("not JSON (%1 at offset %2)")
                                   .arg(parseError.errorString())
                                   .arg(parseError.offset));
    } else if (!doc.isObject()) {
        ok = r.fail(QString(), QStringLiteral("the layout must be a JSON object"));
    } else {
        const QJsonObject root = doc.object();
        ok =
            r.only(root, {"frame", "fixedEditCols", "columns", "tables", "titleRows"}, QString()) &&
            r.text(root, "frame", QString(), &frame) &&
            r.integer(root, "fixedEditCols", QString(), &fixedEditCols) &&
            r.array(root, "columns", QString(), &columns) &&
            r.array(root, "tables", QString(), &tables) &&
            r.array(root, "titleRows", QString(), &titleRows);
        // array() accepts an absent key, so the one required array needs its own test. An empty
        // array is allowed and gives a layout without columns.
        if (ok && !root.value(QLatin1String("columns")).isArray())
            ok = r.fail(QString(), QStringLiteral("\"columns\" missing"));
        // The order matters: tables and title rows need the columns, and the upper limit of
        // fixedEditCols is the number of columns, known only after they are read. With four
        // columns, 0 to 4 are accepted.
        ok = ok && readColumns(r, columns, *setting) && readTables(r, tables, *setting) &&
             readTitleRows(r, titleRows, *setting) &&
             r.within(root, "fixedEditCols", fixedEditCols, 0, setting->colSettings()->count(),
                      QString());
        if (ok)
            setting->setFixedEditCols(fixedEditCols);
    }
    if (!ok) {
        if (error)
            *error = r.error;
        return nullptr;
    }
    return setting;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

// Pads to eight digits so that the alpha is written even when it is zero: 0x00102030 gives
// "#00102030". With fewer digits Reader::color() would refuse the text or take the color as
// opaque.
QString colorText(unsigned int argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Identities of the set in column order, with the columns' own spelling.
QJsonArray mergedInOrder(const KMVGridSetting &setting, const QSet<QString> &merged)
{
    // Walking the columns instead of the set gives a stable order, since a QSet has none that can
    // be relied on. Identities in the set that match no column drop out.
    QJsonArray out;
    const KMVColSettings *cols = setting.colSettings();
    for (int c = 0; c < cols->count(); ++c) {
        if (merged.contains(cols->items(c)->identity().toLower()))
            out << cols->items(c)->identity();
    }
    return out;
}

} // namespace

// Writes the keys that parseGridLayout() accepts, so a key added here must also be added to the
// reader's list or the output will be refused as having an unknown key.
QJsonObject gridSettingToJson(const KMVGridSetting &setting)
{
    QJsonObject root;
    // Only a custom grid setting has this count; for other settings the key is left out, which the
    // reader takes as 0.
    if (auto *custom = dynamic_cast<const KMVCustomGridSetting *>(&setting))
        root.insert(QStringLiteral("fixedEditCols"), custom->fixedEditCols());

    const KMVColSettings *cols = setting.colSettings();
    QJsonArray columns;
    for (int c = 0; c < cols->count(); ++c) {
        const KMVColSetting *col = cols->items(c);
        QJsonObject o{{QStringLiteral("identity"), col->identity()},
                      {QStringLiteral("caption"), col->caption()},
                      {QStringLiteral("visible"), col->visible()},
                      {QStringLiteral("width"), col->displayWidth()},
                      {QStringLiteral("alignment"), col->horzAlignment()}};
        // The optional keys below are written only when they differ from an empty text or zero,
        // which keeps plain columns short. On reading, a condition written here overrides the
        // "visible" value above.
        if (!col->visibleCondition().isEmpty())
            o.insert(QStringLiteral("visibleCondition"), col->visibleCondition());
        if (!col->flagText().isEmpty())
            o.insert(QStringLiteral("flagText"), col->flagText());
        if (col->cellKind() != 0)
            o.insert(QStringLiteral("cellKind"), col->cellKind());
        if (col->further() != 0)
            o.insert(QStringLiteral("further"), col->further());
        // A negative count is left out because the reader accepts only 0 to kMaxDecimals; absence
        // leaves the new column's own value in place.
        if (col->decimals() >= 0)
            o.insert(QStringLiteral("decimals"), col->decimals());
        columns << o;
    }
    root.insert(QStringLiteral("columns"), columns);

    QJsonArray tables;
    const KMVTableSettings *tableSettings = setting.tableSettings();
    for (int t = 0; t < tableSettings->count(); ++t) {
        const KMVTableSetting *table = tableSettings->items(t);
        QJsonObject fields;
        for (int c = 0; c < cols->count(); ++c) {
            const KMVCustomFieldSetting *field = table->fieldSettings()->items(c);
            // Columns without a binding in this table are skipped, so the object lists only fields
            // that carry something. One filled text is enough for both to be written.
            if (!field || (field->editField().isEmpty() && field->displayExpr().isEmpty()))
                continue;
            fields.insert(cols->items(c)->identity(),
                          QJsonObject{{QStringLiteral("editField"), field->editField()},
                                      {QStringLiteral("display"), field->displayExpr()}});
        }
        QJsonArray rules;
        for (int i = 0; i < table->rules()->count(); ++i) {
            const KMVGridRule *rule = table->rules()->items(i);
            QJsonObject o{{QStringLiteral("type"), rule->type()},
                          {QStringLiteral("recordCondition"), rule->recordCondition()},
                          {QStringLiteral("fieldCondition"), rule->fieldCondition()}};
            // Mirrors readRules(): only font rules have styles and a color, and the other kinds
            // are written without these keys.
            if (auto *font = dynamic_cast<const KMVFontRule *>(rule)) {
                o.insert(QStringLiteral("fontStyles"), font->fontStyles());
                o.insert(QStringLiteral("fontColor"), colorText(font->fontColor()));
            }
            rules << o;
        }
        QJsonObject o{{QStringLiteral("refTableName"), table->refTableName()},
                      {QStringLiteral("fields"), fields}};
        if (!rules.isEmpty())
            o.insert(QStringLiteral("rules"), rules);
        tables << o;
    }
    root.insert(QStringLiteral("tables"), tables);

    QJsonArray rows;
    for (const TitleRow &row : setting.titleRows()) {
        QJsonArray groups;
        for (const TitleGroup &group : row.groups) {
            // The reader refuses a group without columns, so an empty one is not written.
            if (group.columns.isEmpty())
                continue;
            // The full list goes out beside the two ends because a group's columns need not be
            // adjacent; a range alone would add the columns lying between them. The reader uses
            // the list.
            groups << QJsonObject{
                {QStringLiteral("caption"), group.caption},
                {QStringLiteral("first"), group.columns.first()},
                {QStringLiteral("last"), group.columns.last()},
                {QStringLiteral("columns"), QJsonArray::fromStringList(group.columns)}};
        }
        // The merged list is written even when empty, and its presence settles the matter on
        // reading. The "vertical" flag alone would merge all ungrouped columns, which may be more
        // than this row does.
        rows << QJsonObject{
            {QStringLiteral("groups"), groups},
            {QStringLiteral("vertical"), !row.verticallyMerged.isEmpty()},
            {QStringLiteral("verticallyMerged"), mergedInOrder(setting, row.verticallyMerged)}};
    }
    root.insert(QStringLiteral("titleRows"), rows);
    return root;
}

// Keeps the order of the entries and of their arguments. The arguments are written without names,
// so only their position tells them apart.
QJsonArray journalToJson(const GridJournal &journal)
{
    QJsonArray out;
    for (const JournalEntry &entry : journal) {
        QJsonArray arguments;
        for (const QVariant &argument : entry.arguments)
            arguments << QJsonValue::fromVariant(argument);
        out << QJsonObject{{QStringLiteral("operation"), entry.operation},
                           {QStringLiteral("arguments"), arguments}};
    }
    return out;
}

namespace {

// The pointers belong to the setting and are valid only while its columns stay in place. A
// position in this list is not a column index: with A, a hidden B and C, column C is at position 1
// here and at 2 in the setting.
QList<const KMVColSetting *> visibleColumns(const KMVGridSetting &setting)
{
    QList<const KMVColSetting *> visible;
    const KMVColSettings *cols = setting.colSettings();
    for (int c = 0; c < cols->count(); ++c) {
        if (cols->items(c)->visible())
            visible << cols->items(c);
    }
    return visible;
}

} // namespace

QStringList visibleColumnOrder(const KMVGridSetting &setting)
{
    QStringList ids;
    for (const KMVColSetting *col : visibleColumns(setting))
        ids << col->identity();
    return ids;
}

// ---- Header rendering ------------------------------------------------------------------------

namespace {

// Terminal columns of a code point: East Asian wide and fullwidth characters take two, marks
// and format characters none (Unicode's East Asian Width property, through ICU).
int charWidth(uint u)
{
    // The category is tested before the width because some combining marks are classed as wide.
    // U+3099, for one, would otherwise count two columns although it is drawn over the preceding
    // character.
    const auto c = static_cast<UChar32>(u);
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
    case U_CONTROL_CHAR:
        return 0;
    default:
        break;
    }
    switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
        return 2;
    default:
        return 1;
    }
}

// The spans count from row and col, so the cell covers rows row to row + rowSpan - 1, and likewise
// for columns. Only the top left position is stored; covered positions get no cell of their own.
struct HeaderCell {
    QString text;
    int row = 0;
    int col = 0; // position among the visible columns
    int rowSpan = 1;
    int colSpan = 1;
};

// The header's cells row by row: a title cell that is merged vertically shows the caption down
// to the caption row; a horizontal group spans its adjacent visible members. Rows are laid out
// in order, each from the columns' state left by the rows above, so a caller can draw a row and
// drop it; work follows the number of cells drawn.
class HeaderLayout {
public:
    // Keeps a reference to the setting and pointers to its columns, so the setting must outlive
    // the layout and stay unchanged. m_columns is declared before the members sized from it, which
    // is what makes these initialisers valid.
    explicit HeaderLayout(const KMVGridSetting &setting)
        : m_setting(setting), m_columns(visibleColumns(setting)),
          m_titleRows(setting.titleRows().size()), m_lowerIds(m_columns.size()),
          m_foldedIds(m_columns.size()), m_freeFrom(m_columns.size(), 0)
    {
        // Two forms of each identity are prepared once: lower case for the sets of vertically
        // merged columns, and case-folded for titleGroupsOf(). They can differ for some letters,
        // so one must not stand in for the other.
        for (int c = 0; c < m_columns.size(); ++c) {
            m_lowerIds[c] = m_columns.at(c)->identity().toLower();
            m_foldedIds[c] = m_columns.at(c)->identity().toCaseFolded();
        }
    }
    const QList<const KMVColSetting *> &columns() const { return m_columns; }
    int rows() const { return m_titleRows + 1; } // title rows + the caption row

    // The cells of row r, left to right, into cells (cleared first); rows come in order.
    void row(int r, QVector<HeaderCell> &cells)
    {
        // Changes m_freeFrom as it goes, so a row can be laid out only once per layout; a second
        // pass would miss the merged cells it has already handed out. Drawing again takes a new
        // HeaderLayout.
        cells.clear();
        const int n = m_columns.size();
        if (r == m_titleRows) {
            // The caption row shows just the columns that no merged cell has reached; the others
            // had their caption drawn further up.
            for (int c = 0; c < n; ++c) {
                if (m_freeFrom[c] <= r)
                    cells << cell(r, c, m_columns.at(c)->caption());
            }
            return;
        }
        const TitleRow &row = m_setting.titleRows().at(r);
        const QVector<const TitleGroup *> &groups = groupsOf(row);
        const auto merged = [&](int c) {
            return !row.verticallyMerged.isEmpty() &&
                   row.verticallyMerged.contains(m_lowerIds.at(c));
        };
        // With visible columns A to D, one title row, a group over A and B, and D merged, row 0
        // gets a cell spanning A and B, a blank cell for C, and D's caption two rows high. Row 1
        // then holds the captions of A, B and C.
        for (int c = 0; c < n; ++c) {
            if (m_freeFrom[c] > r)
                continue;
            HeaderCell next = cell(r, c, QString());
            // Merging is tested before grouping, so a column that is in both shows its own caption
            // and is left out of the group's span.
            if (merged(c)) {
                next.text = m_columns.at(c)->caption();
                next.rowSpan = rows() - r;
                // One past the last row, so the column counts as covered in all rows below, the
                // caption row included.
                m_freeFrom[c] = rows();
            } else if (const TitleGroup *group = groups.at(c)) {
                next.text = group->caption;
                // Groups are compared by address, so two neighbouring groups with the same caption
                // stay separate. Hidden columns are not in the list and do not break a span, but a
                // visible column outside the group does, and members after it start a second cell
                // with the same caption.
                while (c + next.colSpan < n && m_freeFrom[c + next.colSpan] <= r &&
                       groups.at(c + next.colSpan) == group && !merged(c + next.colSpan))
                    ++next.colSpan;
            }
            cells << next;
            // Skips the columns just spanned; the loop's own increment supplies the last step.
            c += next.colSpan - 1;
        }
    }

private:
    // Refills one buffer for each row to avoid a new allocation. The reference is good until the
    // next call, and the pointers in it lead into the row's own groups.
    const QVector<const TitleGroup *> &groupsOf(const TitleRow &row)
    {
        titleGroupsOf(row, m_foldedIds, &m_groups);
        return m_groups;
    }
    static HeaderCell cell(int r, int c, const QString &text)
    {
        HeaderCell cell;
        cell.text = text;
        cell.row = r;
        cell.col = c;
        return cell;
    }

    const KMVGridSetting &m_setting;
    QList<const KMVColSetting *> m_columns; // visible, in order
    int m_titleRows;
    QVector<QString> m_lowerIds, m_foldedIds;
    QVector<int> m_freeFrom; // per column, the first row not covered by a merged cell above
    QVector<const TitleGroup *> m_groups;
};

// Holds the whole header at once, which the text renderer needs because a column's width depends
// on the cells of all rows.
struct Header {
    QList<const KMVColSetting *> columns; // visible, in order
    int rows = 0;                         // title rows + the caption row
    QVector<HeaderCell> cells;            // by row, then by column
};

Header buildHeader(const KMVGridSetting &setting)
{
    HeaderLayout layout(setting);
    Header h;
    h.columns = layout.columns();
    h.rows = layout.rows();
    QVector<HeaderCell> row;
    // Rows are asked for in ascending order, as the layout requires. The buffer is cleared on each
    // call, so its cells are copied out before the next one.
    for (int r = 0; r < h.rows; ++r) {
        layout.row(r, row);
        h.cells += row;
    }
    return h;
}

// Most captions hold nothing to escape and are appended directly, without a temporary string. The
// first of the four characters that toHtmlEscaped() replaces sends the whole text through it,
// hence the return.
void appendHtmlEscaped(QString &html, const QString &text)
{
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '<':
        case '>':
        case '&':
        case '"':
            html += text.toHtmlEscaped();
            return;
        default:
            break;
        }
    }
    html += text;
}

// The attribute text comes with its equals sign and opening quote, as in " colspan=\"", and only
// the closing quote is added here.
void appendSpan(QString &html, QLatin1String attribute, int span)
{
    html += attribute;
    html += QString::number(span);
    html += QLatin1Char('"');
}

// A text canvas in terminal columns, one code point per column; a wide character fills its
// column and the next, which holds 0.
} // namespace

// One flat array holds the lines one after another, filled with blanks. Both factors are widened
// before the multiplication so that the product is not computed in int.
TextCanvas::TextCanvas(int lines, int width)
    : m_width(width), m_cells(size_t(lines) * size_t(width), ' ')
{
}

void TextCanvas::put(int line, int x, const QString &text)
{
    for (uint u : text.toUcs4()) {
        const int w = charWidth(u);
        // Characters of no width are left out because a cell holds a single code point. A wide
        // character that would cross the right edge is dropped whole, since half of it cannot be
        // drawn.
        if (w == 0 || x + w > m_width)
            continue;
        at(line, x) = u;
        // The 0 marks the second half of a wide character. line() leaves it out, so the output has
        // one character where the canvas counts two columns.
        if (w == 2)
            at(line, x + 1) = 0;
        x += w;
    }
}

// Draws border characters. With keepCorner a '+' already in place survives, so the edge of a
// neighbouring cell does not erase a corner on the shared border.
void TextCanvas::set(int line, int x, QChar ch, bool keepCorner)
{
    uint &cell = at(line, x);
    if (keepCorner && cell == '+')
        return;
    cell = ch.unicode();
}

int TextCanvas::lines() const
{
    // A canvas of no width has no cells to divide up, and the test also avoids a division by zero.
    return m_width > 0 ? int(m_cells.size() / size_t(m_width)) : 0;
}

QString TextCanvas::line(int index) const
{
    QVector<uint> glyphs;
    glyphs.reserve(m_width);
    const uint *cells = m_cells.data() + size_t(index) * size_t(m_width);
    for (int x = 0; x < m_width; ++x) {
        if (cells[x] != 0)
            glyphs.append(cells[x]);
    }
    // Trailing blanks are canvas padding and are cut, so lines can differ in length; a line with
    // nothing on it becomes empty.
    while (!glyphs.isEmpty() && glyphs.last() == ' ')
        glyphs.removeLast();
    return QString::fromUcs4(glyphs.constData(), glyphs.size());
}

QString TextCanvas::text() const
{
    QString out;
    for (int l = 0; l < lines(); ++l)
        out += line(l) + QLatin1Char('\n');
    return out;
}

// Draws one cell with its borders. The entries of x are the columns of the vertical borders, so x
// needs one more entry than there are grid columns. Neighbouring cells share their borders and
// draw over the same lines.
void drawHeaderCell(TextCanvas &canvas, const QVector<int> &x, int row, int rowSpan, int col,
                    int colSpan, const QString &caption, QChar bottomLine)
{
    const int top = 2 * row, bottom = 2 * (row + rowSpan);
    const int left = x[col], right = x[col + colSpan];
    for (int xx = left + 1; xx < right; ++xx) {
        canvas.set(top, xx, QLatin1Char('-'));
        canvas.set(bottom, xx, bottomLine);
    }
    for (int y = top + 1; y < bottom; ++y) {
        canvas.set(y, left, QLatin1Char('|'));
        canvas.set(y, right, QLatin1Char('|'));
    }
    // Corners come after the edges and are set without keepCorner, so they replace whatever a
    // neighbour's edge left at that point.
    for (int y : {top, bottom}) {
        canvas.set(y, left, QLatin1Char('+'), false);
        canvas.set(y, right, QLatin1Char('+'), false);
    }
    const int inner = right - left - 1;
    // A blank stays on each side.
    const QString text = elideToWidth(caption, std::max(1, inner - 2));
    // Centres the caption, with an odd blank going to the right. Between borders at 0 and 8 the
    // inner width is 7; a caption two columns wide gets an offset of 2 and starts at column 3.
    const int offset = std::max(0, (inner - displayWidth(text)) / 2);
    canvas.put(top + rowSpan, left + 1 + offset, text);
}

// Counts terminal columns, not QChars. Going through UCS-4 makes a surrogate pair count as the one
// character it is.
int displayWidth(const QString &text)
{
    int width = 0;
    for (uint u : text.toUcs4())
        width += charWidth(u);
    return width;
}

// A text that fits comes back unchanged. Otherwise characters are kept while they leave room for
// the ellipsis, so the result can be narrower than asked: at width 4, "日本語" keeps 日 (2), finds no
// room for 本, and gives "日…", which is 3 wide. A text that does not fit into a width of zero or
// less gives an empty string.
QString elideToWidth(const QString &text, int width)
{
    if (displayWidth(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("…");
    QString kept;
    int used = 0;
    for (uint u : text.toUcs4()) {
        const int w = charWidth(u);
        if (used + w > width - displayWidth(ellipsis))
            break;
        kept += QString::fromUcs4(&u, 1);
        used += w;
    }
    return width > 0 ? kept + ellipsis : QString();
}

// Takes one column at a time from the widest entry that is still above its minimum, which evens
// out the wide ones and leaves narrow ones alone. Widths 10 and 6 with minimums of 2 and a total
// of 11 shrink to 6 and 6, then to 5 and 6, as ties go to the leftmost.
bool fitWidths(QVector<int> &widths, const QVector<int> &minimums, int total)
{
    int sum = std::accumulate(widths.begin(), widths.end(), 0);
    while (sum > total) {
        int widest = -1;
        for (int i = 0; i < widths.size(); ++i) {
            if (widths[i] > minimums.value(i) && (widest < 0 || widths[i] > widths[widest]))
                widest = i;
        }
        // Nothing is left to shrink. The widths keep the reductions made so far, so on false they
        // add up to more than total.
        if (widest < 0)
            return false;
        --widths[widest];
        --sum;
    }
    return true;
}

// Settles the column widths, turns them into border positions, then draws the cells and a last
// line with the pixel widths. A maxWidth of zero or less means no limit, and a setting without
// visible columns gives an empty string.
QString renderHeaderText(const KMVGridSetting &setting, int maxWidth)
{
    const Header h = buildHeader(setting);
    const int n = h.columns.size();
    if (n == 0)
        return QString();
    // Inner widths: each column fits its own cells and its width number; a spanning cell
    // that does not fit widens the last column it spans.
    QVector<int> w(n, 1);
    for (int c = 0; c < n; ++c)
        w[c] = std::max(w[c], displayWidth(QString::number(h.columns.at(c)->displayWidth())));
    fitHeaderCellWidths(w, h.cells);
    // Each column keeps room for its width number; the borders take three columns per column
    // and one more.
    if (maxWidth > 0) {
        QVector<int> minimums(n);
        for (int c = 0; c < n; ++c)
            minimums[c] =
                std::max(2, displayWidth(QString::number(h.columns.at(c)->displayWidth())));
        // With three columns and a maxWidth of 40, 40 - 9 - 1 = 30 columns remain for the
        // contents. If even the minimums need more than that, the header comes out wider than
        // maxWidth.
        fitWidths(w, minimums, maxWidth - 3 * n - 1);
    }
    // The 3 stands for a blank on each side and one border. A first column of width 4 puts the
    // borders at 0 and 7, leaving 6 between them: the content and its two blanks.
    QVector<int> x(n + 1, 0);
    for (int c = 0; c < n; ++c)
        x[c + 1] = x[c] + w[c] + 3;

    TextCanvas canvas(2 * h.rows + 2, x[n] + 1);
    for (const HeaderCell &cell : h.cells)
        drawHeaderCell(canvas, x, cell.row, cell.rowSpan, cell.col, cell.colSpan, cell.text,
                       QLatin1Char('-'));
    const int widthLine = 2 * h.rows + 1;
    for (int c = 0; c < n; ++c) {
        const QString number = QString::number(h.columns.at(c)->displayWidth());
        const int inner = x[c + 1] - x[c] - 1;
        // size() can serve as the width here because digits and a minus sign take one column each.
        canvas.put(widthLine, x[c] + 1 + (inner - number.size()) / 2, number);
    }
    return canvas.text();
}

// Gives, for each identity, the group that names it or null. The identities must already be
// case-folded, and the pointers lead into row.groups, so the row has to stay unchanged while they
// are used.
void titleGroupsOf(const TitleRow &row, const QVector<QString> &foldedIds,
                   QVector<const TitleGroup *> *groups)
{
    // Resizes and clears in one step, which matters because callers may pass the same vector again
    // for another row.
    groups->fill(nullptr, foldedIds.size());
    if (row.groups.isEmpty())
        return;
    QHash<QString, const TitleGroup *> byId;
    for (const TitleGroup &group : row.groups) {
        for (const QString &id : group.columns) {
            const QString folded = id.toCaseFolded();
            // When two groups name the same column, the first one keeps it.
            if (!byId.contains(folded))
                byId.insert(folded, &group);
        }
    }
    for (int c = 0; c < foldedIds.size(); ++c)
        (*groups)[c] = byId.value(foldedIds.at(c));
}

QString renderHeaderHtml(const KMVGridSetting &setting)
{
    // Each row is written as it is laid out and dropped, and cells go into the page without a
    // text of their own, so memory follows the page alone.
    HeaderLayout layout(setting);
    QString html = QStringLiteral("<table class=\"grid-header\">\n<colgroup>");
    for (const KMVColSetting *col : layout.columns())
        html += QStringLiteral("<col style=\"width:%1px\">").arg(col->displayWidth());
    html += QLatin1String("</colgroup>\n");
    QVector<HeaderCell> cells;
    for (int r = 0; r < layout.rows(); ++r) {
        layout.row(r, cells);
        html += QLatin1String("<tr>");
        for (const HeaderCell &cell : qAsConst(cells)) {
            html += QLatin1String("<th");
            // A span of 1 is what HTML assumes anyway, so the attribute is written only for larger
            // ones.
            if (cell.colSpan > 1)
                appendSpan(html, QLatin1String(" colspan=\""), cell.colSpan);
            if (cell.rowSpan > 1)
                appendSpan(html, QLatin1String(" rowspan=\""), cell.rowSpan);
            html += QLatin1Char('>');
            appendHtmlEscaped(html, cell.text);
            html += QLatin1String("</th>");
        }
        // The row is closed even if it holds no cells, as happens when merged cells cover all its
        // columns; the rowspan values count on that row being there.
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n");
    return html;
}

} // namespace host
