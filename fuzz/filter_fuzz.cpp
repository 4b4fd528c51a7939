// The filter language of createRecordList over a small fixed table: any text selects records
// in table order without repeats, and a sort changes the order of the selection, never its
// members.

#include "fuzz_support.h"

#include "sample_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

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
    TDXTable table = fuzz::makeTable();
    QVector<int> before = selectedIds(table, filter);
    fuzz::check(table.sort(QStringLiteral("Code Desc")), "the table sorts by a text field");
    QVector<int> after = selectedIds(table, filter);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    fuzz::check(before == after, "a sort keeps the selection's members", filter.toUtf8());
    return 0;
}
