#pragma once

// The host's static grid-setting helpers. What each does with a missing column, a missing
// anchor, an existing identity or an index out of range is fixed here and documented in
// docs/grid-settings.md; none of them crashes. Every call is journalled on the setting.

#include "host/grid/grid_setting.h"

#include <QHash>

class HOST_EXPORT NRTBaseGridSettingUtils {
public:
    // Inserts a column directly behind the anchor. An existing identity changes nothing and
    // answers null; a missing anchor appends the column after the last one. The edit-field and
    // display lists hold one entry per table of the table list; a shorter list's last entry
    // serves the remaining tables. A display entry that is not a plain field name (or
    // "&" + field name) is an expression (KMVCustomFieldSetting::displayIsExpression).
    static KMVColSetting *addColSetting(KMVGridSetting *setting, const QString &identity,
                                        const QString &flagText, const QString &caption,
                                        const QStringList &tables, const QStringList &editFields,
                                        const QStringList &displays, int cellKind,
                                        const QString &anchor, int further, int alignment);
    // The same at an insertion index; -1 (or any index out of range) appends.
    static KMVColSetting *addColSetting(KMVGridSetting *setting, const QString &identity,
                                        const QString &flagText, const QString &caption,
                                        const QStringList &tables, const QStringList &editFields,
                                        const QStringList &displays, int cellKind, int index,
                                        int further, int alignment);
    // Puts column a directly behind column b; nothing when either is missing or a == b. When a
    // table setting's field settings do not pair with the columns, nothing moves and
    // host::Diagnostics says why.
    static void moveCol(KMVGridSetting *setting, const QString &a, const QString &b);
    // Removes the column, its field settings and its title cells; nothing when missing.
    static void deleteColSetting(KMVGridSetting *setting, const QString &identity);

    // With colCaption the column's caption; otherwise the caption of its cell in the title row:
    // the group holding the column is renamed, or else the cell becomes a group of its own
    // column. Nothing for a missing column or title row.
    static void changeCaption(KMVGridSetting *setting, const QString &identity,
                              const QString &caption, int titleRow = 0, bool colCaption = true);
    static void changeColCaption(KMVGridSetting *setting, const QString &identity,
                                 const QString &caption);
    static void setColWidth(KMVGridSetting *setting, const QString &identity, int width);
    static void setColWidth(KMVGridSetting *setting, const QHash<QString, int> &widths);
    static void setColVisible(KMVGridSetting *setting, const QString &identity, bool visible);
    static void setColVisible(KMVGridSetting *setting, const QString &identity,
                              const QString &condition);
    // Keeps a string literal from choosing the boolean overload.
    static void setColVisible(KMVGridSetting *setting, const QString &identity,
                              const char *condition)
    {
        setColVisible(setting, identity, QString::fromUtf8(condition));
    }
    // Exactly the listed columns are visible, all others hidden; unknown names are ignored.
    static void setColVisibleEx(KMVGridSetting *setting, const QStringList &visible);
    static void setHorzAlignment(KMVGridSetting *setting, const QString &identity, int alignment);
    // Sets the display expression of the column's field setting in the named table setting.
    static void setColDisplayExpr(KMVGridSetting *setting, const QString &identity,
                                  const QString &table, const QString &expression);
    static void setColEditField(KMVGridSetting *setting, const QString &identity,
                                const QString &table, const QString &editField,
                                const QString &displayField);
    static int indexOfCol(const KMVGridSetting *setting, const QString &identity);

    // Inserts an empty title row at the index (clamped into range).
    static void addOneTitleRow(KMVGridSetting *setting, int row);
    // Removes a title row; nothing when out of range.
    static void deleteTitleRow(KMVGridSetting *setting, int row);
    // Merges the cells of title row 0 from column first to column last under the caption;
    // nothing when either column is missing or there is no title row. Reversed ends are
    // taken in column order.
    static void combTitleCellHorizontal(KMVGridSetting *setting, const QString &caption,
                                        const QString &first, const QString &last);
    // Merges every title cell that no horizontal group covers with the caption cell below it.
    static void combTitleCellVertical(KMVGridSetting *setting);
};
