// Random sequences of grid-setting operations on a small setting. After each operation the
// setting must hold together: unique column identities (letter case aside) that the lookups
// find where they are, one field setting per column in every table setting, title cells only
// of existing columns and in one group each, and exactly one journal entry per call.

#include "fuzz_support.h"

#include "host/grid/grid_utils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Few names, some equal but for letter case, so operations meet existing identities.
QString identity(FuzzedDataProvider &in)
{
    // A/a and Code/CODE are one identity each, while SS_Amount and sd_amount differ in more than
    // case and are two. The empty name is in the list too, so operations also meet an identity
    // without text.
    static const char *const names[] = {"A",         "a",         "B",    "Code",   "CODE",
                                        "SS_Amount", "sd_amount", "Note", "Amount", ""};
    // One value in sixteen takes a free string of up to 8 bytes instead, which brings in
    // identities outside the list.
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        return QString::fromStdString(in.ConsumeRandomLengthString(8));
    // The range is inclusive at both ends, hence the - 1: ten names give indexes 0 to 9.
    return QString::fromLatin1(names[in.ConsumeIntegralInRange<size_t>(0, std::size(names) - 1)]);
}

QString table(FuzzedDataProvider &in)
{
    // BQItem and Measure exist in the start setting, bqitem is BQItem in another case, and Fee has
    // no table setting there, so a lookup can miss.
    static const char *const names[] = {"BQItem", "bqitem", "Measure", "Fee"};
    return QString::fromLatin1(names[in.ConsumeIntegralInRange<size_t>(0, std::size(names) - 1)]);
}

QString text(FuzzedDataProvider &in)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(12));
}

QStringList list(FuzzedDataProvider &in, QString (*item)(FuzzedDataProvider &))
{
    QStringList result;
    // The count is drawn once, before the first item, so a list has 0 to 4 items and may repeat
    // one.
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
        result << item(in);
    return result;
}

int number(FuzzedDataProvider &in)
{
    // One branch stays near the valid indexes of a three-column setting, with -2 and -1 below them
    // and 3 to 6 past the end; the other can give any int, INT_MIN and INT_MAX included. Callers
    // pass the result on unclamped.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 6) : in.ConsumeIntegral<int>();
}

std::unique_ptr<TDXGridSetting> startSetting()
{
    auto setting = std::make_unique<TDXGridSetting>();
    // The columns come before the table settings, so addTableSetting meets a setting that already
    // has three columns and must give the new table a field setting for each.
    for (const char *id : {"A", "B", "Code"})
        setting->colSettings()->insertAt(-1, QString::fromLatin1(id));
    setting->addTableSetting(QStringLiteral("BQItem"));
    setting->addTableSetting(QStringLiteral("Measure"));
    // One title row exists from the start, so the title operations have a row 0 to work on at the
    // first step.
    setting->titleRows().append(host::TitleRow());
    // The journal has to be on before the first operation, because the main loop counts the
    // entries around each call.
    setting->enableJournal();
    return setting;
}

QByteArray describe(const TDXGridSetting &setting)
{
    QStringList ids;
    for (int i = 0; i < setting.colSettings()->count(); ++i)
        ids << setting.colSettings()->items(i)->identity();
    return ids.join(QLatin1Char(' ')).toUtf8();
}

// The identity with its ASCII letters' case swapped: the same identity to every lookup.
QString swappedCase(const QString &id)
{
    QString result = id;
    for (QChar &c : result) {
        // Letters above ASCII stay as they are, since their case mapping need not be one to one.
        // SS_Amount becomes ss_aMOUNT.
        if (c.unicode() < 0x80 && c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return result;
}

void checkInvariants(const TDXGridSetting &setting)
{
    const KMVColSettings *cols = setting.colSettings();
    for (int i = 0; i < cols->count(); ++i) {
        const KMVColSetting *col = cols->items(i);
        fuzz::check(col != nullptr, "every column index holds a column");
        const QString id = col->identity();
        // Comparing with the earlier columns alone covers each pair once: three columns take 0 + 1
        // + 2 = 3 comparisons.
        for (int j = 0; j < i; ++j)
            fuzz::check(cols->items(j)->identity().compare(id, Qt::CaseInsensitive) != 0,
                        "column identities are unique", describe(setting));
        // The lookups must answer this index and this very object, whether they start from the
        // stored identity, its swapped form or the pointer. An index left stale by a move or a
        // deletion fails here.
        fuzz::check(cols->indexOf(id) == i && cols->indexOf(swappedCase(id)) == i &&
                        cols->findColSetting(swappedCase(id)) == col && cols->indexOf(col) == i,
                    "lookups find a column where it is", describe(setting));
    }
    for (int t = 0; t < setting.tableSettings()->count(); ++t) {
        const KMVTableSetting *ts = setting.tableSettings()->items(t);
        // find answers one object per name, so of two settings with the same table name at least
        // one fails this test.
        fuzz::check(setting.tableSettings()->find(ts->refTableName()) == ts,
                    "table settings are unique");
        // Field settings match columns by position, so a column added or deleted without its
        // counterpart in a table setting shows as a different count.
        fuzz::check(ts->fieldSettings()->count() == cols->count(),
                    "field settings are parallel to the columns", describe(setting));
        for (int f = 0; f < ts->fieldSettings()->count(); ++f)
            fuzz::check(ts->fieldSettings()->items(f) != nullptr, "every field setting exists");
    }
    QSet<QString> lowerIds;
    // Merged cells are looked up in this set as they stand, without folding, so the check below
    // also demands that verticallyMerged holds lower-case identities.
    for (int i = 0; i < cols->count(); ++i)
        lowerIds.insert(cols->items(i)->identity().toLower());
    for (const host::TitleRow &row : setting.titleRows()) {
        // Fresh for each row: a column may be grouped in several title rows, but once within a
        // row. The set holds column indexes, so A and a in two groups count as the same cell.
        QSet<int> grouped;
        for (const host::TitleGroup &group : row.groups) {
            fuzz::check(!group.columns.isEmpty(), "a title group covers a column");
            for (const QString &id : group.columns) {
                const int at = cols->indexOf(id);
                fuzz::check(at >= 0, "title groups cover existing columns",
                            describe(setting) + " / " + id.toUtf8());
                fuzz::check(!grouped.contains(at), "a title cell is in one group");
                grouped.insert(at);
            }
        }
        for (const QString &id : row.verticallyMerged)
            fuzz::check(lowerIds.contains(id), "merged title cells are of existing columns",
                        describe(setting) + " / " + id.toUtf8());
    }
}

using Utils = NRTBaseGridSettingUtils;

// Applies one operation; answers the journal entry it must leave (empty: none).
QString apply(TDXGridSetting *s, FuzzedDataProvider &in)
{
    // Numbers 0 to 22 have their own case and 23 goes to default; a new operation needs a wider
    // range as well as a new case.
    switch (in.ConsumeIntegralInRange(0, 23)) {
    case 0:
        // C++ leaves the evaluation order of these arguments open, so another compiler may deal
        // out the same input bytes differently. This overload takes an identity as its ninth
        // argument, where the next case passes a number.
        Utils::addColSetting(s, identity(in), text(in), text(in), list(in, table),
                             list(in, identity), list(in, text), number(in), identity(in),
                             number(in), number(in));
        // The name is returned whatever was drawn, so a call for an unknown column or with an
        // out-of-range number must leave its one entry too.
        return QStringLiteral("addColSetting");
    case 1:
        Utils::addColSetting(s, identity(in), text(in), text(in), list(in, table),
                             list(in, identity), list(in, text), number(in), number(in), number(in),
                             number(in));
        return QStringLiteral("addColSetting");
    case 2:
        Utils::moveCol(s, identity(in), identity(in));
        return QStringLiteral("moveCol");
    case 3:
        Utils::deleteColSetting(s, identity(in));
        return QStringLiteral("deleteColSetting");
    case 4:
        Utils::changeCaption(s, identity(in), text(in), number(in), in.ConsumeBool());
        return QStringLiteral("changeCaption");
    case 5:
        Utils::changeColCaption(s, identity(in), text(in));
        return QStringLiteral("changeColCaption");
    case 6:
        Utils::setColWidth(s, identity(in), number(in));
        return QStringLiteral("setColWidth");
    case 7: {
        QHash<QString, int> widths;
        // An identity drawn twice keeps its last width, while A and a are separate keys for one
        // column. The whole map is one call and so one journal entry.
        for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
            widths.insert(identity(in), number(in));
        Utils::setColWidth(s, widths);
        return QStringLiteral("setColWidth");
    }
    case 8:
        Utils::setColVisible(s, identity(in), in.ConsumeBool());
        return QStringLiteral("setColVisible");
    case 9:
        Utils::setColVisible(s, identity(in), text(in));
        return QStringLiteral("setColVisible");
    case 10:
        Utils::setColVisibleEx(s, list(in, identity));
        return QStringLiteral("setColVisibleEx");
    case 11:
        Utils::setHorzAlignment(s, identity(in), number(in));
        return QStringLiteral("setHorzAlignment");
    case 12:
        Utils::setColDisplayExpr(s, identity(in), table(in), text(in));
        return QStringLiteral("setColDisplayExpr");
    case 13:
        Utils::setColEditField(s, identity(in), table(in), text(in), text(in));
        return QStringLiteral("setColEditField");
    case 14:
        Utils::addOneTitleRow(s, number(in));
        return QStringLiteral("addOneTitleRow");
    case 15:
        Utils::deleteTitleRow(s, number(in));
        return QStringLiteral("deleteTitleRow");
    case 16:
        Utils::combTitleCellHorizontal(s, text(in), identity(in), identity(in));
        return QStringLiteral("combTitleCellHorizontal");
    case 17:
        Utils::combTitleCellVertical(s);
        return QStringLiteral("combTitleCellVertical");
    case 18: {
        const QString id = identity(in);
        const KMVColSetting *col = s->colSettings()->findColSetting(id);
        // col is null when no column has the identity; indexOfCol must then answer what indexOf
        // gives for a null column.
        fuzz::check(Utils::indexOfCol(s, id) == s->colSettings()->indexOf(col),
                    "indexOfCol answers the column's index");
        return QString(); // a query, not journalled
    }
    case 19:
        // From here on the methods of the setting's own objects are called directly; their entries
        // carry the class name before the method.
        s->setFixedEditCols(number(in));
        return QStringLiteral("KMVCustomGridSetting::setFixedEditCols");
    case 20:
        // Without a column nothing is called, and the empty result tells the caller to expect no
        // entry.
        if (KMVColSetting *col = s->colSettings()->findColSetting(identity(in))) {
            col->setDisplayWidth(number(in));
            return QStringLiteral("KMVColSetting::setDisplayWidth");
        }
        return QString();
    case 21:
        if (KMVTableSetting *ts = s->tableSettings()->find(table(in))) {
            ts->rules()->insert(number(in), in.ConsumeIntegralInRange(0, 2));
            return QStringLiteral("KMVCustomGridRules::insert");
        }
        return QString();
    case 22:
        if (KMVTableSetting *ts = s->tableSettings()->find(table(in))) {
            // The index can be any int; a null rule means there is none to change, and the step
            // ends without a journalled call.
            if (KMVGridRule *rule = ts->rules()->items(number(in))) {
                rule->setRecordCondition(text(in));
                return QStringLiteral("KMVGridRule::setRecordCondition");
            }
        }
        return QString();
    default:
        if (KMVTableSetting *ts = s->tableSettings()->find(table(in))) {
            if (KMVCustomFieldSetting *field = ts->fieldSettings()->items(number(in))) {
                field->setEditField(text(in));
                return QStringLiteral("KMVCustomFieldSetting::setEditField");
            }
        }
        return QString();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // When the bytes run out in the middle of an operation, the provider goes on with the lowest
    // value of a range and with empty strings, so the operation still completes; number() then
    // gives INT_MIN.
    FuzzedDataProvider in(data, size);
    std::unique_ptr<TDXGridSetting> setting = startSetting();
    // The limit of 64 steps bounds the time a long input takes, as the invariants are checked in
    // full after each step.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        const int before = setting->journal().size();
        const QString operation = apply(setting.get(), in);
        const int added = setting->journal().size() - before;
        // A journalled call that goes through another journalled call fails here, with 2 entries
        // against the expected 1.
        fuzz::check(added == (operation.isEmpty() ? 0 : 1), "one journal entry per call",
                    operation.toUtf8());
        // last() needs a non-empty journal, which the one added entry ensures.
        if (added == 1)
            fuzz::check(setting->journal().last().operation == operation,
                        "the journal names the call", setting->journal().last().operation.toUtf8());
        checkInvariants(*setting);
    }
    return 0;
}
