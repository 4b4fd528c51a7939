// Lookups repeated per cell or record must not grow with the table: findByID, locate on a text
// field and the link-and-flag count, on tables of 10,000 and 1,000,000 records.
//
// Each run probes the same small set of keys, so the working set stays in cache at both sizes
// and the timings compare the algorithms rather than the memory hierarchy.

#include "bench/bench_support.h"
#include "host/engine/tdx.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int childrenPerParent = 10;
constexpr int probes = 256;

struct Fixture {
    explicit Fixture(int size);
    TDXModel model = TDXModel::create();
    TDXTable items;
    QVector<int> itemIds;
    QVector<QString> codes;
    QVector<QString> filters;
};

Fixture::Fixture(int size)
{
    using bench::field;
    TDXDatabase db = model.addDatabase(QStringLiteral("BusinessDB"));
    TDXTable nodes = db.addTable(QStringLiteral("Node"));
    nodes.addField(field(QStringLiteral("NodeID"), host::FieldType::Integer));
    items = db.addTable(QStringLiteral("Item"));
    items.addField(field(QStringLiteral("ItemID"), host::FieldType::Integer));
    items.addField(field(QStringLiteral("Code"), host::FieldType::String));
    items.addField(field(QStringLiteral("PID"), host::FieldType::Integer, QStringLiteral("Node")));
    items.addField(field(QStringLiteral("IsDJSG"), host::FieldType::Boolean));

    QVector<int> parentIds;
    for (int i = 0; i < size / childrenPerParent; ++i)
        parentIds.append(bench::append(nodes).id());
    QVector<int> allIds;
    allIds.reserve(size);
    for (int i = 0; i < size; ++i) {
        const TDXRecord item =
            bench::append(items, {{QStringLiteral("Code"), QStringLiteral("C%1").arg(i)},
                                  {QStringLiteral("PID"), parentIds[i / childrenPerParent]},
                                  {QStringLiteral("IsDJSG"), i % 2 == 0}});
        allIds.append(item.id());
    }
    const int step = size / probes;
    for (int p = 0; p < probes; ++p) {
        const int i = p * step + step / 2;
        itemIds.append(allIds[i]);
        codes.append(QStringLiteral("C%1").arg(i));
        filters.append(
            QStringLiteral("(PID = %1) and IsDJSG").arg(parentIds[i / childrenPerParent]));
    }
    // Build the lazy indexes before anything is timed.
    items.locate(QStringLiteral("Code"), codes[0]);
    items.createRecordList(filters[0], nullptr);
}

const Fixture &fixture(int size)
{
    return bench::fixtureOfSize<Fixture>(size);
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
