/*
 * Holds a grid's settings in memory: an ordered list of columns, table settings whose field
 * settings sit at the same indexes as the columns, and rules. An identity is looked up in a
 * case-insensitive index that leads to the column object, and the position stored there gives its
 * index, so a change of order has to renumber. Inserting, removing or moving a column repeats the
 * step in the table settings, which keeps both sides parallel. Journalled setters report to the
 * owning KMVGridSetting before they assign, and its record() drops the entry while the journal is
 * off or muted.
 */
#include "host/grid/grid_setting.h"

#include <algorithm>

namespace {

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// The pointer is borrowed and dies with its element, since the list keeps ownership. Because -1
// gives null, the result of a failed indexOf can be passed straight in.
template <typename Item> Item *itemAt(const std::vector<std::unique_ptr<Item>> &items, int index)
{
    return inRange(index, static_cast<int>(items.size())) ? items[static_cast<size_t>(index)].get()
                                                          : nullptr;
}

// Moves the element at from so that it ends at position to (both in range).
template <typename Item> void moveItem(std::vector<std::unique_ptr<Item>> &items, int from, int to)
{
    const int count = static_cast<int>(items.size());
    if (!inRange(from, count) || !inRange(to, count) || from == to)
        return;
    std::unique_ptr<Item> item = std::move(items[static_cast<size_t>(from)]);
    // The target counts in the list as it is after the removal, so it needs no correction. In A B
    // C D, moving 0 to 2 leaves B C D and inserts at 2, giving B C A D; moving 3 to 1 gives A D B
    // C.
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}

// A null owner is allowed: the calling setter still assigns its value, and nothing is recorded.
void journal(KMVGridSetting *owner, const char *operation, const QVariantList &arguments)
{
    if (owner)
        owner->record(QString::fromLatin1(operation), arguments);
}

} // namespace

// ---- KMVColSetting ---------------------------------------------------------------------------

KMVColSetting::KMVColSetting(KMVGridSetting *owner, const QString &identity)
    : m_owner(owner), m_identity(identity)
{
}

void KMVColSetting::setCaption(const QString &caption)
{
    journal(m_owner, "KMVColSetting::setCaption", {m_identity, caption});
    m_caption = caption;
}

void KMVColSetting::setVisible(bool visible)
{
    journal(m_owner, "KMVColSetting::setVisible", {m_identity, visible});
    m_visible = visible;
    // Drops a condition set earlier, so that the plain flag alone describes the visibility from
    // here on.
    m_visibleCondition.clear();
}

void KMVColSetting::setVisibleCondition(const QString &condition)
{
    journal(m_owner, "KMVColSetting::setVisibleCondition", {m_identity, condition});
    // The flag is set whatever the condition says, even for an empty one; the text is only stored
    // here, not evaluated.
    m_visible = true;
    m_visibleCondition = condition;
}

void KMVColSetting::setDisplayWidth(int width)
{
    journal(m_owner, "KMVColSetting::setDisplayWidth", {m_identity, width});
    m_displayWidth = width;
}

void KMVColSetting::setHorzAlignment(int alignment)
{
    journal(m_owner, "KMVColSetting::setHorzAlignment", {m_identity, alignment});
    m_horzAlignment = alignment;
    // Set even when the alignment equals the default haLeft, so a chosen left can be told from an
    // untouched one.
    m_alignmentChosen = true;
}

// ---- KMVColSettings --------------------------------------------------------------------------

KMVColSetting *KMVColSettings::items(int index) const
{
    return itemAt(m_items, index);
}

KMVColSetting *KMVColSettings::findColSetting(const QString &identity) const
{
    return items(indexOf(identity));
}

int KMVColSettings::indexOf(const QString &identity) const
{
    // Reads the position kept in the column instead of searching the list, which is right only as
    // long as renumberFrom follows each change of m_items.
    const KMVColSetting *column = m_byIdentity.value(identity);
    return column ? column->m_position : -1;
}

int KMVColSettings::indexOf(const KMVColSetting *column) const
{
    // A column of another KMVColSettings may carry a position that is in range here, but the
    // element found there is a different object, so the answer is -1. The pointer must be null or
    // lead to a living column.
    return column && items(column->m_position) == column ? column->m_position : -1;
}

// Positions before index must already be right. After the last column is removed, index equals
// count() and the loop does nothing.
void KMVColSettings::renumberFrom(int index)
{
    for (int i = std::max(0, index); i < count(); ++i)
        m_items[static_cast<size_t>(i)]->m_position = i;
}

KMVColSetting *KMVColSettings::insertAt(int index, const QString &identity)
{
    // Checked ahead of any change, so a refused identity leaves columns and field settings as they
    // were.
    if (indexOf(identity) >= 0)
        return nullptr;
    // Settled once here, because the field settings below must use the same index. With three
    // columns, -1 and 7 both become 3.
    if (index < 0 || index > count())
        index = count();
    auto column = std::make_unique<KMVColSetting>(m_owner, identity);
    // The pointer stays valid when m_items grows or is reordered, since only the unique_ptr moves
    // and not the column itself.
    m_byIdentity.insert(column.get());
    m_items.insert(m_items.begin() + index, std::move(column));
    renumberFrom(index);
    if (m_owner) {
        KMVTableSettings *tables = m_owner->tableSettings();
        // An empty binding goes in at the column's index, so the bindings behind it shift along
        // with their columns.
        for (int t = 0; t < tables->count(); ++t) {
            KMVFieldSettings *fields = tables->items(t)->fieldSettings();
            fields->insertAt(index, std::make_unique<KMVCustomFieldSetting>(m_owner));
        }
    }
    return items(index);
}

void KMVColSettings::removeAt(int index)
{
    if (!inRange(index, count()))
        return;
    // Has to precede the erase, which destroys the column that the index points to.
    m_byIdentity.remove(m_items[static_cast<size_t>(index)].get());
    m_items.erase(m_items.begin() + index);
    renumberFrom(index);
    if (m_owner) {
        KMVTableSettings *tables = m_owner->tableSettings();
        for (int t = 0; t < tables->count(); ++t)
            tables->items(t)->fieldSettings()->removeAt(index);
    }
}

bool KMVColSettings::move(int from, int to)
{
    // Tested before anything moves, so columns and field settings move together or not at all.
    // Once the counts match, indexes valid for the columns are valid for each KMVFieldSettings
    // too, whose own move would silently ignore a bad one.
    if (!inRange(from, count()) || !inRange(to, count()) ||
        (m_owner && m_owner->unpairedTableSetting()))
        return false;
    if (from == to)
        return true;
    moveItem(m_items, from, to);
    // Positions below the lower of the two indexes are not affected by the move.
    renumberFrom(std::min(from, to));
    if (m_owner) {
        KMVTableSettings *tables = m_owner->tableSettings();
        for (int t = 0; t < tables->count(); ++t)
            tables->items(t)->fieldSettings()->move(from, to);
    }
    return true;
}

// ---- Field settings --------------------------------------------------------------------------

void KMVCustomFieldSetting::setEditField(const QString &field)
{
    // The entry carries the field alone, without the column or table the binding belongs to.
    journal(m_owner, "KMVCustomFieldSetting::setEditField", {field});
    m_editField = field;
}

void KMVCustomFieldSetting::setDisplayExpr(const QString &expression)
{
    journal(m_owner, "KMVCustomFieldSetting::setDisplayExpr", {expression});
    m_displayExpr = expression;
}

namespace {

// Letters, numbers and underscores with no digit in front: "cost_2" passes, while "2cost", "a.b"
// and "=a" do not.
bool isFieldName(const QString &text)
{
    if (text.isEmpty() || text.at(0).isDigit())
        return false;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// Strips one "&" at most: "&cost" and "cost" both give "cost", but "&&cost" and "a+b" give an
// empty string.
QString fieldOfDisplay(const QString &entry)
{
    const QString name = entry.startsWith(QLatin1Char('&')) ? entry.mid(1) : entry;
    return isFieldName(name) ? name : QString();
}

} // namespace

QString KMVCustomFieldSetting::displayField() const
{
    return fieldOfDisplay(m_displayExpr);
}

// Whatever is not empty and names no field counts as an expression, a lone "&" included.
bool KMVCustomFieldSetting::displayIsExpression() const
{
    return !m_displayExpr.isEmpty() && fieldOfDisplay(m_displayExpr).isEmpty();
}

KMVCustomFieldSetting *KMVFieldSettings::items(int index) const
{
    return itemAt(m_items, index);
}

// Takes ownership; null is ignored. An index beyond the end appends, so a list shorter than the
// columns still gains its item.
void KMVFieldSettings::insertAt(int index, std::unique_ptr<KMVCustomFieldSetting> item)
{
    if (!item)
        return;
    if (index < 0 || index > count())
        index = count();
    m_items.insert(m_items.begin() + index, std::move(item));
}

void KMVFieldSettings::removeAt(int index)
{
    if (inRange(index, count()))
        m_items.erase(m_items.begin() + index);
}

void KMVFieldSettings::move(int from, int to)
{
    moveItem(m_items, from, to);
}

// ---- Rules -----------------------------------------------------------------------------------

void KMVGridRule::setRecordCondition(const QString &condition)
{
    journal(m_owner, "KMVGridRule::setRecordCondition", {condition});
    m_recordCondition = condition;
}

void KMVGridRule::setFieldCondition(const QString &condition)
{
    journal(m_owner, "KMVGridRule::setFieldCondition", {condition});
    m_fieldCondition = condition;
}

void KMVFontRule::setFontStyles(int styles)
{
    journal(m_owner, "KMVFontRule::setFontStyles", {styles});
    m_fontStyles = styles;
}

void KMVFontRule::setFontColor(unsigned int argb)
{
    journal(m_owner, "KMVFontRule::setFontColor", {argb});
    m_fontColor = argb;
}

KMVGridRule *KMVCustomGridRules::items(int index) const
{
    return itemAt(m_items, index);
}

KMVGridRule *KMVCustomGridRules::insert(int index, int type)
{
    // Recorded before the index is adjusted, so the entry holds the -1 that was passed and not the
    // resulting position.
    journal(m_owner, "KMVCustomGridRules::insert", {index, type});
    if (index < 0 || index > count())
        index = count();
    std::unique_ptr<KMVGridRule> rule;
    // Font styles and colour exist only in KMVFontRule, so type 0 needs that class; other types
    // get the base class, which keeps their number.
    if (type == 0)
        rule = std::make_unique<KMVFontRule>(m_owner);
    else
        rule = std::make_unique<KMVGridRule>(m_owner, type);
    m_items.insert(m_items.begin() + index, std::move(rule));
    return items(index);
}

// ---- Table settings --------------------------------------------------------------------------

KMVTableSetting::KMVTableSetting(KMVGridSetting *owner, const QString &refTableName)
    : m_refTableName(refTableName), m_rules(owner)
{
}

KMVTableSetting *KMVTableSettings::items(int index) const
{
    return itemAt(m_items, index);
}

KMVTableSetting *KMVTableSettings::find(const QString &refTableName) const
{
    return m_byName.value(refTableName.toCaseFolded());
}

// Takes ownership and answers the stored object, or null for null. A second setting of the same
// name is stored and counted, yet find goes on answering the first.
KMVTableSetting *KMVTableSettings::append(std::unique_ptr<KMVTableSetting> item)
{
    if (!item)
        return nullptr;
    const QString name = item->refTableName().toCaseFolded();
    if (!m_byName.contains(name))
        m_byName.insert(name, item.get());
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

// ---- Grid setting ----------------------------------------------------------------------------

KMVGridSetting::KMVGridSetting() : m_colSettings(this) {}

KMVGridSetting::~KMVGridSetting() = default;

// A name that matches an existing one apart from case answers that table setting, so repeated
// calls add nothing.
KMVTableSetting *KMVGridSetting::addTableSetting(const QString &refTableName)
{
    if (KMVTableSetting *existing = m_tableSettings.find(refTableName))
        return existing;
    auto table = std::make_unique<KMVTableSetting>(this, refTableName);
    // One binding per existing column pairs the new table with them from the start; without this
    // KMVColSettings::move would refuse to work.
    for (int i = 0; i < m_colSettings.count(); ++i)
        table->fieldSettings()->insertAt(i, std::make_unique<KMVCustomFieldSetting>(this));
    return m_tableSettings.append(std::move(table));
}

const KMVTableSetting *KMVGridSetting::unpairedTableSetting() const
{
    for (int t = 0; t < m_tableSettings.count(); ++t) {
        const KMVTableSetting *table = m_tableSettings.items(t);
        if (table->fieldSettings()->count() != m_colSettings.count())
            return table;
    }
    return nullptr;
}

void KMVGridSetting::record(const QString &operation, const QVariantList &arguments)
{
    if (m_journalOn && m_journalMuted == 0)
        m_journal.append({operation, arguments});
}

// Mutes are counted so that they can nest: with two alive the count is 2, and recording resumes
// only when both are gone. The setting must outlive the mute, because the destructor writes to it;
// null mutes nothing.
KMVGridSetting::JournalMute::JournalMute(KMVGridSetting *setting) : m_setting(setting)
{
    if (m_setting)
        ++m_setting->m_journalMuted;
}

KMVGridSetting::JournalMute::~JournalMute()
{
    if (m_setting)
        --m_setting->m_journalMuted;
}

void KMVCustomGridSetting::setFixedEditCols(int count)
{
    record(QStringLiteral("KMVCustomGridSetting::setFixedEditCols"), {count});
    m_fixedEditCols = count;
}
