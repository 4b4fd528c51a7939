#pragma once

// The host's grid settings: ordered column settings, table settings holding one field setting
// per column (kept parallel to the columns), title rows above the caption row, and the number
// of fixed editable columns. Column identities are compared without regard to letter case.

#include "host/util/folded_name_index.h"
#include "host/hostglobal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class KMVGridSetting;

namespace host {

// One journal entry: an operation's name and its arguments after the setting, as given.
struct HOST_EXPORT JournalEntry {
    QString operation;
    QVariantList arguments;
};

using GridJournal = QList<JournalEntry>;

// A horizontal group of title row cells: its caption and the identities it covers.
struct HOST_EXPORT TitleGroup {
    QString caption;
    QStringList columns; // identities in column order at the time of the merge
};

struct HOST_EXPORT TitleRow {
    QList<TitleGroup> groups;
    // Lower-case identities whose title cell is merged with the caption cell below it.
    QSet<QString> verticallyMerged;
};

} // namespace host

enum KMVCellSuitType : int { cstNone = 0, cstEdit = 1, cstCombo = 2 };
enum KMVHorzAlignment : int { haLeft = 0, haRight = 1, haCenter = 2, haGeneral = 3 };

class HOST_EXPORT KMVColSetting {
public:
    explicit KMVColSetting(KMVGridSetting *owner, const QString &identity);

    QString identity() const { return m_identity; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool visible() const { return m_visible; }
    QString visibleCondition() const { return m_visibleCondition; }
    void setVisible(bool visible);
    void setVisibleCondition(const QString &condition); // e.g. "=True"; also makes it visible
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width);
    int horzAlignment() const { return m_horzAlignment; }
    void setHorzAlignment(int alignment);
    // Whether anyone chose the alignment (setHorzAlignment, a layout's "alignment"); where no
    // one did, the host aligns the column by what it shows.
    bool alignmentChosen() const { return m_alignmentChosen; }
    QString flagText() const { return m_flagText; }
    void setFlagText(const QString &text) { m_flagText = text; }
    int cellKind() const { return m_cellKind; }
    void setCellKind(int kind) { m_cellKind = kind; }
    int further() const { return m_further; }
    void setFurther(int value) { m_further = value; }
    // Fixed decimals of the numbers the column shows; -1 leaves them to the value's type.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

private:
    friend class KMVColSettings;
    int m_position = -1; // index in its KMVColSettings, kept by it
    KMVGridSetting *m_owner;
    QString m_identity;
    QString m_caption;
    bool m_visible = true;
    QString m_visibleCondition;
    int m_displayWidth = 80;
    int m_horzAlignment = haLeft;
    bool m_alignmentChosen = false;
    QString m_flagText;
    int m_cellKind = cstNone;
    int m_further = 0;
    int m_decimals = -1;
};

class HOST_EXPORT KMVColSettings {
public:
    explicit KMVColSettings(KMVGridSetting *owner) : m_owner(owner) {}
    int count() const { return static_cast<int>(m_items.size()); }
    KMVColSetting *items(int index) const; // null out of range
    KMVColSetting *findColSetting(const QString &identity) const;
    int indexOf(const QString &identity) const; // -1 when absent
    int indexOf(const KMVColSetting *column) const;

    // Used by NRTBaseGridSettingUtils. Each keeps the field settings of every table setting
    // parallel to the columns. insertAt answers null for an existing identity; an index out of
    // range appends.
    KMVColSetting *insertAt(int index, const QString &identity);
    void removeAt(int index);
    // False, moving nothing, when an index is out of range or a table setting's field settings
    // do not pair with the columns (moving the columns alone would pair the wrong bindings).
    bool move(int from, int to);

private:
    void renumberFrom(int index);
    struct IdentityOf {
        const QString &operator()(const KMVColSetting *column) const { return column->m_identity; }
    };

    KMVGridSetting *m_owner;
    std::vector<std::unique_ptr<KMVColSetting>> m_items;
    // Lookups and the duplicate check of insertAt take constant time, regardless of case.
    host::FoldedNameIndex<KMVColSetting, IdentityOf> m_byIdentity;
};

// One column's binding within a table setting.
class HOST_EXPORT KMVCustomFieldSetting {
public:
    explicit KMVCustomFieldSetting(KMVGridSetting *owner) : m_owner(owner) {}
    QString editField() const { return m_editField; }
    void setEditField(const QString &field);
    QString displayExpr() const { return m_displayExpr; }
    // A display entry is a field name, a field name behind "&", or else an expression (with or
    // without a leading "="). The field it names, or "" for an expression or no entry.
    QString displayField() const;
    bool displayIsExpression() const;
    void setDisplayExpr(const QString &expression);

private:
    KMVGridSetting *m_owner;
    QString m_editField;
    QString m_displayExpr;
};

class HOST_EXPORT KMVFieldSettings {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    KMVCustomFieldSetting *items(int index) const; // null out of range

    void insertAt(int index, std::unique_ptr<KMVCustomFieldSetting> item);
    void removeAt(int index);
    void move(int from, int to);

private:
    std::vector<std::unique_ptr<KMVCustomFieldSetting>> m_items;
};

class HOST_EXPORT KMVGridRule {
public:
    explicit KMVGridRule(KMVGridSetting *owner, int type) : m_owner(owner), m_type(type) {}
    virtual ~KMVGridRule() = default;
    int type() const { return m_type; }
    QString recordCondition() const { return m_recordCondition; }
    void setRecordCondition(const QString &condition);
    QString fieldCondition() const { return m_fieldCondition; }
    void setFieldCondition(const QString &condition);

protected:
    KMVGridSetting *m_owner;

private:
    int m_type;
    QString m_recordCondition;
    QString m_fieldCondition;
};

class HOST_EXPORT KMVFontRule : public KMVGridRule {
public:
    explicit KMVFontRule(KMVGridSetting *owner) : KMVGridRule(owner, 0) {}
    int fontStyles() const { return m_fontStyles; }
    void setFontStyles(int styles);
    unsigned int fontColor() const { return m_fontColor; }
    void setFontColor(unsigned int argb);

private:
    int m_fontStyles = 0;
    unsigned int m_fontColor = 0xFF000000u;
};

class HOST_EXPORT KMVCustomGridRules {
public:
    explicit KMVCustomGridRules(KMVGridSetting *owner) : m_owner(owner) {}
    int count() const { return static_cast<int>(m_items.size()); }
    KMVGridRule *items(int index) const;
    // Index -1 (or out of range) appends; type 0 creates a font rule.
    KMVGridRule *insert(int index, int type);

private:
    KMVGridSetting *m_owner;
    std::vector<std::unique_ptr<KMVGridRule>> m_items;
};

class HOST_EXPORT KMVTableSetting {
public:
    KMVTableSetting(KMVGridSetting *owner, const QString &refTableName);
    QString refTableName() const { return m_refTableName; }
    KMVFieldSettings *fieldSettings() { return &m_fieldSettings; }
    const KMVFieldSettings *fieldSettings() const { return &m_fieldSettings; }
    KMVCustomGridRules *rules() { return &m_rules; }
    const KMVCustomGridRules *rules() const { return &m_rules; }

private:
    QString m_refTableName;
    KMVFieldSettings m_fieldSettings;
    KMVCustomGridRules m_rules;
};

class HOST_EXPORT KMVTableSettings {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    KMVTableSetting *items(int index) const;
    KMVTableSetting *find(const QString &refTableName) const; // case-insensitive
    KMVTableSetting *append(std::unique_ptr<KMVTableSetting> item);

private:
    std::vector<std::unique_ptr<KMVTableSetting>> m_items;
    QHash<QString, KMVTableSetting *> m_byName; // case-folded; the first of a name
};

class HOST_EXPORT KMVGridSetting {
public:
    KMVGridSetting();
    virtual ~KMVGridSetting();
    KMVGridSetting(const KMVGridSetting &) = delete;
    KMVGridSetting &operator=(const KMVGridSetting &) = delete;

    KMVColSettings *colSettings() { return &m_colSettings; }
    const KMVColSettings *colSettings() const { return &m_colSettings; }
    KMVTableSettings *tableSettings() { return &m_tableSettings; }
    const KMVTableSettings *tableSettings() const { return &m_tableSettings; }

    // Adds a table setting with one empty field setting per existing column.
    KMVTableSetting *addTableSetting(const QString &refTableName);
    // The first table setting holding more or fewer field settings than there are columns;
    // null while every one pairs with them.
    const KMVTableSetting *unpairedTableSetting() const;

    QList<host::TitleRow> &titleRows() { return m_titleRows; }
    const QList<host::TitleRow> &titleRows() const { return m_titleRows; }

    // The journal is off until enabled; entries are appended only while it is on.
    void enableJournal(bool on = true) { m_journalOn = on; }
    bool journalEnabled() const { return m_journalOn; }
    const host::GridJournal &journal() const { return m_journal; }
    void record(const QString &operation, const QVariantList &arguments);

    // While a mute lives, record() appends nothing: a journalled operation that changes the
    // setting through its objects' journalled setters is recorded once, by itself.
    class HOST_EXPORT JournalMute {
    public:
        explicit JournalMute(KMVGridSetting *setting);
        ~JournalMute();
        JournalMute(const JournalMute &) = delete;
        JournalMute &operator=(const JournalMute &) = delete;

    private:
        KMVGridSetting *m_setting;
    };

private:
    KMVColSettings m_colSettings;
    KMVTableSettings m_tableSettings;
    QList<host::TitleRow> m_titleRows;
    bool m_journalOn = false;
    int m_journalMuted = 0;
    host::GridJournal m_journal;
};

class HOST_EXPORT KMVCustomGridSetting : public KMVGridSetting {
public:
    int fixedEditCols() const { return m_fixedEditCols; }
    void setFixedEditCols(int count);

private:
    int m_fixedEditCols = 0;
};

class HOST_EXPORT TDXGridSetting : public KMVCustomGridSetting {
public:
    TDXGridSetting() = default;
};
