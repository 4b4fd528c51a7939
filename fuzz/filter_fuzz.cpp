// The filter language of createRecordList over a small fixed table: any text selects records
// in table order without repeats, and a sort changes the order of the selection, never its
// members.

#include "fuzz_support.h"

#include "host/engine/tdx.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

TDXTable makeTable()
{
    using host::FieldType;
    TDXModel model = TDXModel::create();
    TDXTable table = model.addDatabase(QStringLiteral("Business")).addTable(QStringLiteral("Item"));
    table.addField({QStringLiteral("ItemID"), FieldType::Integer, host::fkSystem, {}, false, {}});
    table.addField(
        {QStringLiteral("PID"), FieldType::Integer, host::fkData, QStringLiteral("Item"), false, {}});
    table.addField({QStringLiteral("Code"), FieldType::String, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Qty"), FieldType::Integer, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Amount"), FieldType::Float, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Rate"), FieldType::Float, host::fkData, {}, true, {}});
    table.addField({QStringLiteral("IsDJSG"), FieldType::Boolean, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("IsOK"), FieldType::Boolean, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Parts"), FieldType::Table, host::fkData, {}, false, {}});

    struct Row {
        QVariant pid, code, qty, amount, rate, djsg, ok;
    };
    const QVariant none;
    const Row rows[] = {
        {none, QStringLiteral("A"), 1, 1.5, 0.25, true, false},
        {1, QStringLiteral("a"), 2, -0.0, none, false, true},
        {1, QStringLiteral("B'x"), 2, 1e300, 1.0, true, true},
        {2, QString(), none, 2.0, 0.5, none, true},
        {3, QStringLiteral("项目"), -7, 1.5, 0.25, true, none},
        {2, QStringLiteral(" A "), 0, none, 1e-9, false, false},
    };
    for (const Row &row : rows) {
        TDXRecord record = table.newRecord();
        const QVariant values[] = {row.pid, row.code, row.qty, row.amount, row.rate, row.djsg, row.ok};
        for (int f = 1; f <= 7; ++f)
            record.setValue(table.fieldDef(f).name, values[f - 1]);
        table.append(record);
    }
    return table;
}

QVector<int> selectedIds(const TDXTable &table, const QString &filter)
{
    const TDXRecordList list = table.createRecordList(filter, nullptr);
    QVector<int> ids;
    int lastRecNo = -1;
    for (const TDXRecord &record : list.records()) {
        fuzz::check(record.table() == table, "a selected record belongs to the table");
        fuzz::check(record.recNo() > lastRecNo, "a selection is in table order without repeats");
        lastRecNo = record.recNo();
        ids.append(record.id());
    }
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString filter =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    TDXTable table = makeTable();
    QVector<int> before = selectedIds(table, filter);
    fuzz::check(table.sort(QStringLiteral("Code Desc")), "the table sorts by a text field");
    QVector<int> after = selectedIds(table, filter);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    fuzz::check(before == after, "a sort keeps the selection's members", filter.toUtf8());
    return 0;
}
