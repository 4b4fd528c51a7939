/*
 * Collects the captions that a folder's JSON layouts give to table fields and answers lookups from
 * them. LayoutFields::of reads a folder once, feeding its files in sorted order to add, which
 * files each column's caption under its table and field; caption then returns the first entry that
 * comes from another file. That makes the order of adding decide which caption wins. Separately,
 * sideOfIdentity derives a side's label from a marker in a column identity.
 */
#include "host/app/layout_fields.h"

#include "host/grid/grid_layout.h"

#include <QDirIterator>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

namespace host {

namespace {

// Both filing and lookup fold case here. The line break keeps the two names apart, so "ab" with
// "c" and "a" with "bc" get different keys.
QString keyOf(const QString &table, const QString &field)
{
    return table.toLower() + QLatin1Char('\n') + field.toLower();
}

// The title group over a column, in the first title row that groups it.
QString groupOf(const KMVGridSetting &setting, const QString &identity)
{
    for (const TitleRow &row : setting.titleRows()) {
        for (const TitleGroup &group : row.groups) {
            for (const QString &id : group.columns) {
                if (id.compare(identity, Qt::CaseInsensitive) == 0)
                    return group.caption;
            }
        }
    }
    return QString();
}

} // namespace

// The two-letter markers count only between underscores or the ends of the text: "A_SS_B" matches,
// "CLASS" and "a_ss" do not. With several markers present, SS wins over SD, and SD over HT.
QString sideOfIdentity(const QString &identity)
{
    // Identities carry their side: SS submitted, SD approved, HT the contract.
    static const QRegularExpression ss(QStringLiteral("(^|_)SS(_|$)|送审"));
    static const QRegularExpression sd(QStringLiteral("(^|_)SD(_|$)|审定"));
    static const QRegularExpression ht(QStringLiteral("(^|_)HT(_|$)|合同"));
    if (ss.match(identity).hasMatch())
        return QStringLiteral("送审");
    if (sd.match(identity).hasMatch())
        return QStringLiteral("审定");
    if (ht.match(identity).hasMatch())
        return QStringLiteral("合同");
    return QString();
}

std::shared_ptr<const LayoutFields> LayoutFields::of(const QString &folder)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const LayoutFields>> read;
    QMutexLocker locked(&lock);
    // The lock is held while the folder is read, so a second caller waits for the result instead
    // of reading again. Files changed later are not noticed, and a folder without layouts is kept
    // as an empty result.
    auto &kept = read[folder];
    if (kept)
        return kept;
    QStringList files;
    // QDirIterator walks the tree without recursion.
    QDirIterator it(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Directory iteration promises no order, and caption takes the first match.
    std::sort(files.begin(), files.end());
    auto fields = std::make_shared<LayoutFields>();
    for (const QString &file : qAsConst(files)) {
        if (const auto setting = loadGridLayout(file))
            fields->add(file, *setting);
    }
    kept = fields;
    return kept;
}

void LayoutFields::add(const QString &file, const KMVGridSetting &setting)
{
    const KMVColSettings *cols = setting.colSettings();
    for (int t = 0; t < setting.tableSettings()->count(); ++t) {
        const KMVTableSetting *table = setting.tableSettings()->items(t);
        for (int c = 0; c < cols->count(); ++c) {
            // Field settings are looked up by column index, so entry c belongs to column c.
            const KMVCustomFieldSetting *fs = table->fieldSettings()->items(c);
            const QString caption = cols->items(c)->caption();
            if (!fs || caption.isEmpty())
                continue;
            const QString group = groupOf(setting, cols->items(c)->identity());
            const QString named = group.isEmpty() ? caption : group + QLatin1Char(' ') + caption;
            // A column that edits and shows the same field files the same caption twice, which
            // does not change what caption returns.
            for (const QString &field : {fs->editField(), fs->displayField()}) {
                if (!field.isEmpty())
                    m_bound[keyOf(table->refTableName(), field)].append({file, named});
            }
        }
    }
}

QString LayoutFields::caption(const QString &table, const QString &field,
                              const QString &except) const
{
    // The file is compared as an exact string, so except must be spelled as the path that was
    // given to add.
    for (const Bound &bound : m_bound.value(keyOf(table, field))) {
        if (bound.file != except)
            return bound.caption;
    }
    return QString();
}

} // namespace host
