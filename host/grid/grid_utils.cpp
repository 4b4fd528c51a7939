/*
 * Edits a grid setting by column identity: adding, moving and deleting columns, changing their
 * captions, widths, visibility and bindings, and building the title rows above them. Each editing
 * method first creates a Journalled object, which records the call with its arguments as passed
 * and then mutes the journal until the method returns. The work goes through KMVColSettings, which
 * keeps the field settings of the tables parallel to the columns. Title rows refer to columns by
 * identity and not by index, so deleting a column also has to clear its name from them. A null
 * setting or an unknown identity leaves the setting's columns and title rows unchanged.
 */
#include "host/grid/grid_utils.h"

#include "host/engine/tdx_utils.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// Records the call once; the changes it makes through journalled setters stay silent.
class Journalled {
public:
    // The entry is written while m_mute is being initialised, before the count goes up, so the
    // call records itself and not the setters it uses. Inside another mute even this entry is
    // dropped. The object must be a named local: a temporary would end the mute at once.
    Journalled(KMVGridSetting *setting, const char *operation, const QVariantList &arguments)
        : m_mute(recorded(setting, operation, arguments))
    {
    }

private:
    // Records before the mute starts; answers the setting to mute.
    static KMVGridSetting *recorded(KMVGridSetting *setting, const char *operation,
                                    const QVariantList &arguments)
    {
        if (setting)
            setting->record(QString::fromLatin1(operation), arguments);
        return setting;
    }
    KMVGridSetting::JournalMute m_mute;
};

// Null for a null setting as well as for an unknown identity, so callers need a single test.
KMVColSetting *column(KMVGridSetting *setting, const QString &identity)
{
    return setting ? setting->colSettings()->findColSetting(identity) : nullptr;
}

// A list shorter than the tables repeats its last entry: with three tables and the fields "a" and
// "b", the tables get "a", "b" and "b". An empty list gives an empty string for each table. The
// index must not be negative.
QString entryFor(const QStringList &list, int index)
{
    if (list.isEmpty())
        return QString();
    return list.at(std::min(index, static_cast<int>(list.size()) - 1));
}

bool sameId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Leaves the order of the remaining columns and groups as it was. References to groups of this row
// must not be kept across the call, since groups may be erased.
void removeFromGroups(host::TitleRow &row, const QString &identity)
{
    for (host::TitleGroup &group : row.groups) {
        group.columns.erase(std::remove_if(group.columns.begin(), group.columns.end(),
                                           [&](const QString &id) { return sameId(id, identity); }),
                            group.columns.end());
    }
    // A group whose last column is gone covers no cell, so its caption goes with it.
    row.groups.erase(std::remove_if(row.groups.begin(), row.groups.end(),
                                    [](const host::TitleGroup &g) { return g.columns.isEmpty(); }),
                     row.groups.end());
}

// Shared by both addColSetting overloads, which have already ruled out a null setting. Answers
// null for an identity that exists in any letter case, and then neither the column nor the tables
// are touched.
KMVColSetting *insertColumn(KMVGridSetting *setting, int index, const QString &identity,
                            const QString &flagText, const QString &caption,
                            const QStringList &tables, const QStringList &editFields,
                            const QStringList &displays, int cellKind, int further, int alignment)
{
    KMVColSetting *col = setting->colSettings()->insertAt(index, identity);
    if (!col)
        return nullptr;
    col->setCaption(caption);
    col->setFlagText(flagText);
    col->setCellKind(cellKind);
    col->setFurther(further);
    // Every call passes an alignment; left, the value a caller passes for "any", leaves it to
    // the host.
    if (alignment != haLeft)
        col->setHorzAlignment(alignment);
    // Asked for after the insertion, because the index passed in may be -1 or too large and
    // insertAt then appends.
    const int at = setting->colSettings()->indexOf(col);
    for (int t = 0; t < tables.size(); ++t) {
        // Creates the table setting when the name is new. The column is already in the list at
        // this point, so an added table includes a binding for it, while existing tables received
        // theirs from insertAt.
        KMVTableSetting *table = setting->addTableSetting(tables.at(t));
        KMVCustomFieldSetting *field = table ? table->fieldSettings()->items(at) : nullptr;
        if (!field)
            continue;
        field->setEditField(entryFor(editFields, t));
        field->setDisplayExpr(entryFor(displays, t));
    }
    return col;
}

} // namespace

KMVColSetting *NRTBaseGridSettingUtils::addColSetting(
    KMVGridSetting *setting, const QString &identity, const QString &flagText,
    const QString &caption, const QStringList &tables, const QStringList &editFields,
    const QStringList &displays, int cellKind, const QString &anchor, int further, int alignment)
{
    Journalled j(setting, "addColSetting",
                 {identity, flagText, caption, tables, editFields, displays, cellKind, anchor,
                  further, alignment});
    if (!setting)
        return nullptr;
    const int anchorAt = setting->colSettings()->indexOf(anchor);
    // The new column goes directly behind the anchor: an anchor at 2 gives index 3. An unknown
    // anchor gives -1, which makes insertAt append.
    const int index = anchorAt < 0 ? -1 : anchorAt + 1;
    return insertColumn(setting, index, identity, flagText, caption, tables, editFields, displays,
                        cellKind, further, alignment);
}

KMVColSetting *NRTBaseGridSettingUtils::addColSetting(
    KMVGridSetting *setting, const QString &identity, const QString &flagText,
    const QString &caption, const QStringList &tables, const QStringList &editFields,
    const QStringList &displays, int cellKind, int index, int further, int alignment)
{
    // The index is recorded as passed, even where the column ends up at the end instead.
    Journalled j(setting, "addColSetting",
                 {identity, flagText, caption, tables, editFields, displays, cellKind, index,
                  further, alignment});
    if (!setting)
        return nullptr;
    return insertColumn(setting, index, identity, flagText, caption, tables, editFields, displays,
                        cellKind, further, alignment);
}

// Places column a directly behind column b. The call is recorded even when an identity is unknown
// and nothing moves.
void NRTBaseGridSettingUtils::moveCol(KMVGridSetting *setting, const QString &a, const QString &b)
{
    Journalled j(setting, "moveCol", {a, b});
    if (!setting)
        return;
    KMVColSettings *cols = setting->colSettings();
    const int from = cols->indexOf(a);
    const int behind = cols->indexOf(b);
    if (from < 0 || behind < 0 || from == behind)
        return;
    // The target is the final position, and taking out a column from before b shifts b down by
    // one. In A B C D, moving A behind C passes 2 and gives B C A D; moving D behind A passes 1
    // and gives A D B C.
    if (!cols->move(from, from < behind ? behind : behind + 1)) {
        // Both indexes are in range here, so a refusal means that some table setting does not pair
        // with the columns; the report names the first such table and the two counts.
        const KMVTableSetting *table = setting->unpairedTableSetting();
        host::Diagnostics::report(
            QStringLiteral("moveCol %1 behind %2: nothing moved, the table setting \"%3\" holds "
                           "%4 field settings for %5 columns")
                .arg(a, b, table ? table->refTableName() : QString())
                .arg(table ? table->fieldSettings()->count() : 0)
                .arg(cols->count()));
    }
}

void NRTBaseGridSettingUtils::deleteColSetting(KMVGridSetting *setting, const QString &identity)
{
    Journalled j(setting, "deleteColSetting", {identity});
    if (!setting)
        return;
    const int at = setting->colSettings()->indexOf(identity);
    if (at < 0)
        return;
    // Destroys the column and its binding in the table settings, so pointers to either are invalid
    // from here on.
    setting->colSettings()->removeAt(at);
    for (host::TitleRow &row : setting->titleRows()) {
        removeFromGroups(row, identity);
        // The set holds lower-case identities, so the name must be lowered to be found. A leftover
        // entry would apply again to a column added later under the same identity.
        row.verticallyMerged.remove(identity.toLower());
    }
}

void NRTBaseGridSettingUtils::changeCaption(KMVGridSetting *setting, const QString &identity,
                                            const QString &caption, int titleRow, bool colCaption)
{
    Journalled j(setting, "changeCaption", {identity, caption, titleRow, colCaption});
    KMVColSetting *col = column(setting, identity);
    if (!col)
        return;
    // The column's own caption is wanted, so titleRow is ignored and need not be valid.
    if (colCaption) {
        col->setCaption(caption);
        return;
    }
    if (titleRow < 0 || titleRow >= setting->titleRows().size())
        return;
    host::TitleRow &row = setting->titleRows()[titleRow];
    for (host::TitleGroup &group : row.groups) {
        // The caption belongs to the whole group, so naming one of its columns changes the text
        // above all of them.
        if (group.columns.contains(col->identity(), Qt::CaseInsensitive)) {
            group.caption = caption;
            return;
        }
    }
    // A cell of no group becomes a group of its own column, so it can show a caption.
    row.verticallyMerged.remove(col->identity().toLower());
    // Uses the column's own spelling of the identity, which may differ in case from the argument.
    row.groups.append(host::TitleGroup{caption, {col->identity()}});
}

void NRTBaseGridSettingUtils::changeColCaption(KMVGridSetting *setting, const QString &identity,
                                               const QString &caption)
{
    Journalled j(setting, "changeColCaption", {identity, caption});
    if (KMVColSetting *col = column(setting, identity))
        col->setCaption(caption);
}

void NRTBaseGridSettingUtils::setColWidth(KMVGridSetting *setting, const QString &identity,
                                          int width)
{
    Journalled j(setting, "setColWidth", {identity, width});
    if (KMVColSetting *col = column(setting, identity))
        col->setDisplayWidth(width);
}

void NRTBaseGridSettingUtils::setColWidth(KMVGridSetting *setting,
                                          const QHash<QString, int> &widths)
{
    // A QVariantMap is sorted by key, so the recorded argument does not depend on the iteration
    // order of the hash.
    QVariantMap map;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        map.insert(it.key(), it.value());
    // One entry stands for the whole set of widths; the setDisplayWidth calls below are muted.
    // Identities without a column are skipped.
    Journalled j(setting, "setColWidth", {map});
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        if (KMVColSetting *col = column(setting, it.key()))
            col->setDisplayWidth(it.value());
    }
}

void NRTBaseGridSettingUtils::setColVisible(KMVGridSetting *setting, const QString &identity,
                                            bool visible)
{
    Journalled j(setting, "setColVisible", {identity, visible});
    if (KMVColSetting *col = column(setting, identity))
        col->setVisible(visible);
}

void NRTBaseGridSettingUtils::setColVisible(KMVGridSetting *setting, const QString &identity,
                                            const QString &condition)
{
    Journalled j(setting, "setColVisible", {identity, condition});
    // This also makes the column visible, whatever the condition is.
    if (KMVColSetting *col = column(setting, identity))
        col->setVisibleCondition(condition);
}

void NRTBaseGridSettingUtils::setColVisibleEx(KMVGridSetting *setting, const QStringList &visible)
{
    Journalled j(setting, "setColVisibleEx", {visible});
    if (!setting)
        return;
    const KMVColSettings *cols = setting->colSettings();
    for (int i = 0; i < cols->count(); ++i) {
        KMVColSetting *col = cols->items(i);
        // Sets each column either way, so those not listed become hidden and an empty list hides
        // them all. setVisible also clears any visibility condition; listed names without a column
        // have no effect.
        col->setVisible(visible.contains(col->identity(), Qt::CaseInsensitive));
    }
}

void NRTBaseGridSettingUtils::setHorzAlignment(KMVGridSetting *setting, const QString &identity,
                                               int alignment)
{
    Journalled j(setting, "setHorzAlignment", {identity, alignment});
    if (KMVColSetting *col = column(setting, identity))
        col->setHorzAlignment(alignment);
}

namespace {

// Finds the binding where a column and a table meet, using the column's index in the table's field
// settings. Unlike insertColumn it does not create a missing table setting, so the callers then
// change nothing.
KMVCustomFieldSetting *fieldSetting(KMVGridSetting *setting, const QString &identity,
                                    const QString &table)
{
    if (!setting)
        return nullptr;
    KMVTableSetting *tableSetting = setting->tableSettings()->find(table);
    const int at = setting->colSettings()->indexOf(identity);
    return tableSetting && at >= 0 ? tableSetting->fieldSettings()->items(at) : nullptr;
}

} // namespace

void NRTBaseGridSettingUtils::setColDisplayExpr(KMVGridSetting *setting, const QString &identity,
                                                const QString &table, const QString &expression)
{
    Journalled j(setting, "setColDisplayExpr", {identity, table, expression});
    if (KMVCustomFieldSetting *field = fieldSetting(setting, identity, table))
        field->setDisplayExpr(expression);
}

void NRTBaseGridSettingUtils::setColEditField(KMVGridSetting *setting, const QString &identity,
                                              const QString &table, const QString &editField,
                                              const QString &displayField)
{
    Journalled j(setting, "setColEditField", {identity, table, editField, displayField});
    if (KMVCustomFieldSetting *field = fieldSetting(setting, identity, table)) {
        field->setEditField(editField);
        // Both parts are replaced together; an empty displayField clears the display entry.
        field->setDisplayExpr(displayField);
    }
}

// The one method here that only reads, so it leaves no journal entry. Answers -1 for a null
// setting too.
int NRTBaseGridSettingUtils::indexOfCol(const KMVGridSetting *setting, const QString &identity)
{
    return setting ? setting->colSettings()->indexOf(identity) : -1;
}

void NRTBaseGridSettingUtils::addOneTitleRow(KMVGridSetting *setting, int row)
{
    Journalled j(setting, "addOneTitleRow", {row});
    if (!setting)
        return;
    QList<host::TitleRow> &rows = setting->titleRows();
    // A row out of range is moved to the nearest end: with two title rows, -1 inserts at 0 and 5
    // at 2. The journal keeps the number as passed.
    rows.insert(std::clamp(row, 0, static_cast<int>(rows.size())), host::TitleRow());
}

void NRTBaseGridSettingUtils::deleteTitleRow(KMVGridSetting *setting, int row)
{
    Journalled j(setting, "deleteTitleRow", {row});
    if (!setting)
        return;
    QList<host::TitleRow> &rows = setting->titleRows();
    if (row >= 0 && row < rows.size())
        rows.removeAt(row);
}

// Merges the title cells from first to last in the uppermost title row, row 0. A title row has to
// exist already, and both identities must be known; otherwise only the call is recorded.
void NRTBaseGridSettingUtils::combTitleCellHorizontal(KMVGridSetting *setting,
                                                      const QString &caption, const QString &first,
                                                      const QString &last)
{
    Journalled j(setting, "combTitleCellHorizontal", {caption, first, last});
    if (!setting || setting->titleRows().isEmpty())
        return;
    const KMVColSettings *cols = setting->colSettings();
    int from = cols->indexOf(first);
    int to = cols->indexOf(last);
    if (from < 0 || to < 0)
        return;
    // The two ends may be given in either order.
    if (from > to)
        std::swap(from, to);
    host::TitleRow &row = setting->titleRows()[0];
    // Built apart from the row and appended at the end, since removeFromGroups may erase groups of
    // the row during the loop. Merging B to D over a group of A, B and C leaves A in the old group
    // and puts B, C and D in the new one.
    host::TitleGroup group;
    group.caption = caption;
    for (int i = from; i <= to; ++i) {
        const QString id = cols->items(i)->identity();
        // A title cell belongs to one group; a later merge takes it over.
        removeFromGroups(row, id);
        // A cell covered by a group is no longer merged with the caption cell below it.
        row.verticallyMerged.remove(id.toLower());
        group.columns << id;
    }
    row.groups.append(group);
}

void NRTBaseGridSettingUtils::combTitleCellVertical(KMVGridSetting *setting)
{
    Journalled j(setting, "combTitleCellVertical", {});
    if (!setting || setting->titleRows().isEmpty())
        return;
    // Kept in lower case like verticallyMerged, so that differences in letter case do not matter
    // in the test below.
    QSet<QString> grouped;
    for (const host::TitleGroup &group : setting->titleRows().first().groups) {
        for (const QString &id : group.columns)
            grouped.insert(id.toLower());
    }
    const KMVColSettings *cols = setting->colSettings();
    // Only adds to the sets, so earlier vertical merges remain and a repeated call changes nothing
    // more. Columns added afterwards are not merged until the method is called again.
    for (host::TitleRow &row : setting->titleRows()) {
        for (int i = 0; i < cols->count(); ++i) {
            const QString id = cols->items(i)->identity().toLower();
            if (!grouped.contains(id))
                row.verticallyMerged.insert(id);
        }
    }
}
