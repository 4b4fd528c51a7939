// Lookups repeated per cell or record must not grow with the table: findByID, locate on a text
// field and the link-and-flag count, on tables of 10,000 and 1,000,000 records.
//
// Each run probes the same small set of keys, so the working set stays in cache at both sizes
// and the timings compare the algorithms rather than the memory hierarchy.

#include "host/engine/tdx.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int childrenPerParent = 10;
constexpr int probes = 256;

struct Fixture {
    TDXModel model;
    TDXTable items;
    QVector<int> itemIds;
    QVector<QString> codes;
    QVector<QString> filters;
};

host::FieldDef field(const QString &name, host::FieldType type, const QString &link = QString())
{
    host::FieldDef def;
    def.name = name;
    def.type = type;
    def.linkTable = link;
    return def;
}

const Fixture &fixture(int size)
{
    static std::map<int, std::unique_ptr<Fixture>> built;
    std::unique_ptr<Fixture> &slot = built[size];
    if (slot)
        return *slot;
    slot = std::make_unique<Fixture>();
    Fixture &f = *slot;
    f.model = TDXModel::create();
    TDXDatabase db = f.model.addDatabase(QStringLiteral("BusinessDB"));
    TDXTable nodes = db.addTable(QStringLiteral("Node"));
    nodes.addField(field(QStringLiteral("NodeID"), host::FieldType::Integer));
    f.items = db.addTable(QStringLiteral("Item"));
    f.items.addField(field(QStringLiteral("ItemID"), host::FieldType::Integer));
    f.items.addField(field(QStringLiteral("Code"), host::FieldType::String));
    f.items.addField(
        field(QStringLiteral("PID"), host::FieldType::Integer, QStringLiteral("Node")));
    f.items.addField(field(QStringLiteral("IsDJSG"), host::FieldType::Boolean));

    QVector<int> parentIds;
    for (int i = 0; i < size / childrenPerParent; ++i) {
        TDXRecord parent = nodes.newRecord();
        nodes.append(parent);
        parentIds.append(parent.id());
    }
    QVector<int> itemIds;
    itemIds.reserve(size);
    for (int i = 0; i < size; ++i) {
        TDXRecord item = f.items.newRecord();
        item.setAsString(QStringLiteral("Code"), QStringLiteral("C%1").arg(i));
        item.setAsInteger(QStringLiteral("PID"), parentIds[i / childrenPerParent]);
        item.setAsBoolean(QStringLiteral("IsDJSG"), i % 2 == 0);
        f.items.append(item);
        itemIds.append(item.id());
    }
    const int step = size / probes;
    for (int p = 0; p < probes; ++p) {
        const int i = p * step + step / 2;
        f.itemIds.append(itemIds[i]);
        f.codes.append(QStringLiteral("C%1").arg(i));
        f.filters.append(
            QStringLiteral("(PID = %1) and IsDJSG").arg(parentIds[i / childrenPerParent]));
    }
    // Build the lazy indexes before anything is timed.
    f.items.locate(QStringLiteral("Code"), f.codes[0]);
    f.items.createRecordList(f.filters[0], nullptr);
    return f;
}

void BM_FindByID(benchmark::State &state)
{
    const Fixture &f = fixture(static_cast<int>(state.range(0)));
    if (f.items.findByID(f.itemIds[0]).isNull()) {
        state.SkipWithError("findByID misses a probe");
        return;
    }
    int p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.items.findByID(f.itemIds[p]));
        p = (p + 1) % probes;
    }
}

void BM_LocateText(benchmark::State &state)
{
    const Fixture &f = fixture(static_cast<int>(state.range(0)));
    if (f.items.locate(QStringLiteral("Code"), f.codes[0]).isNull()) {
        state.SkipWithError("locate misses a probe");
        return;
    }
    int p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.items.locate(QStringLiteral("Code"), f.codes[p]));
        p = (p + 1) % probes;
    }
}

void BM_LinkAndFlagCount(benchmark::State &state)
{
    const Fixture &f = fixture(static_cast<int>(state.range(0)));
    // Every other child of a parent is flagged.
    if (f.items.createRecordList(f.filters[0], nullptr).count() != childrenPerParent / 2) {
        state.SkipWithError("the link-and-flag filter counts wrongly");
        return;
    }
    int p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.items.createRecordList(f.filters[p], nullptr).count());
        p = (p + 1) % probes;
    }
}

BENCHMARK(BM_FindByID)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_LocateText)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_LinkAndFlagCount)->Arg(10000)->Arg(1000000);

} // namespace

BENCHMARK_MAIN();
