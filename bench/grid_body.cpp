// The body of a 100,000-row grid against reading the same cells' raw field values, and a cell of
// the region's IIF column against a plain field cell. Targets: the body costs at most 2x the raw
// reads; an IIF cell at most 3x a plain one.

#include "bench/bench_support.h"
#include "host/app/grid_body.h"
#include "host/grid/grid_events.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using bench::append;
using bench::field;

constexpr auto Int = host::FieldType::Integer;
constexpr auto Float = host::FieldType::Float;
constexpr auto Text = host::FieldType::String;

// The order matters: the checks below address Qty as column 1. BM_RawFieldValues reads these same
// four fields, so its cells match those of the grid body.
const QStringList kPlain{"Code", "Qty", "Rate", "Amount"};
// Follows the link ResID to the resource and compares its Code. A match gives the line's quantity
// as text, any other code an empty text.
const QString kIif =
    QStringLiteral("IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");

// A table of lines that link to 1,000 resources. rows feeds the grid and records the raw reads;
// both are filled in the same step, so index 7 is the same line in either.
struct Lines {
    TDXModel model = TDXModel::create();
    TDXTable lines;
    QVector<host::RowRef> rows;
    QVector<TDXRecord> records;

    explicit Lines(int size)
    {
        TDXDatabase db = model.addDatabase(QStringLiteral("BusinessDB"));
        TDXTable res = db.addTable(QStringLiteral("Resource"));
        res.addField(field(QStringLiteral("ResourceID"), Int));
        res.addField(field(QStringLiteral("Code"), Text));
        lines = db.addTable(QStringLiteral("Line"));
        lines.addField(field(QStringLiteral("LineID"), Int));
        lines.addField(field(QStringLiteral("ResID"), Int, QStringLiteral("Resource")));
        for (const QString &name : kPlain)
            lines.addField(field(name, name == QLatin1String("Code") ? Text : Float));
        lines.addField(field(QStringLiteral("OverHighZHGRQuantity"), Float));
        QVector<int> resources;
        for (int i = 0; i < 1000; ++i)
            resources << append(res, {{QStringLiteral("Code"), i % 10 == 0
                                                                   ? QStringLiteral("R00001")
                                                                   : QStringLiteral("C%1").arg(i)}})
                             .id();
        for (int i = 0; i < size; ++i) {
            const TDXRecord r = append(lines, {{QStringLiteral("ResID"), resources[i % 1000]},
                                               {QStringLiteral("Code"), QString::number(i)},
                                               {QStringLiteral("Qty"), 1.5 + i % 7},
                                               {QStringLiteral("Rate"), 12.25},
                                               {QStringLiteral("Amount"), 100.0 * i},
                                               {QStringLiteral("OverHighZHGRQuantity"), 1.5}});
            rows.append({r, 0});
            records.append(r);
        }
    }
};

// Four columns over the line table, each showing a field or each showing the IIF text.
std::unique_ptr<TDXGridSetting> settingOf(bool iif)
{
    auto setting = std::make_unique<TDXGridSetting>();
    KMVTableSetting *table = setting->addTableSetting(QStringLiteral("Line"));
    for (const QString &name : kPlain) {
        // Inserts the column first and then takes the last field setting as the one that belongs
        // to it, so the two steps must stay in this order.
        setting->colSettings()->insertAt(-1, name);
        KMVCustomFieldSetting *fs =
            table->fieldSettings()->items(table->fieldSettings()->count() - 1);
        // For the IIF variant the edit field stays empty and all four columns show the same
        // expression, so the whole body consists of computed cells and compares with the plain one
        // cell for cell.
        fs->setEditField(iif ? QString() : name);
        fs->setDisplayExpr(iif ? kIif : name);
    }
    return setting;
}

// Makes a fresh data source and event handler for every body, so their set-up is part of the timed
// work. The handler is given the source's address and is therefore declared after it; both are
// gone when the body is returned.
host::GridBody buildBody(const KMVGridSetting &setting, const Lines &lines)
{
    TDXGridDataSource source(nullptr);
    KMVGridEventHandler root(&source);
    return host::buildGridBody(setting, lines.rows, root, source);
}

// Marks the benchmark as failed but doesn't leave the caller. After SkipWithError the loop over
// state runs no iteration, so no time is reported for a wrong result.
void check(bool ok, benchmark::State &state, const char *what)
{
    if (!ok)
        state.SkipWithError(what);
}

// The baseline for the two body benchmarks. The names are turned into field indexes before the
// loop, so only the reading of values is timed.
void BM_RawFieldValues(benchmark::State &state)
{
    const Lines &f = bench::fixtureOfSize<Lines>(int(state.range(0)));
    QVector<int> fields;
    for (const QString &name : kPlain)
        fields << f.lines.fieldIndex(name);
    check(f.records[7].field(fields[1]).value() == QVariant(1.5), state, "raw read");
    for (auto _ : state) {
        for (const TDXRecord &record : f.records) {
            for (int index : fields)
                benchmark::DoNotOptimize(record.field(index).value());
        }
    }
    // Counts cells, 400,000 per iteration for 100,000 lines. The body benchmarks count the same
    // way, so the rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * f.records.size() * fields.size());
}

void BM_GridBody(benchmark::State &state)
{
    const Lines &f = bench::fixtureOfSize<Lines>(int(state.range(0)));
    const auto setting = settingOf(false);
    const host::GridBody first = buildBody(*setting, f);
    check(first.rows.size() == f.records.size() &&
              host::cellText(first.columns[1], first.cell(7, 1)) == QLatin1String("1.50"),
          state, "body");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildBody(*setting, f));
    state.SetItemsProcessed(state.iterations() * f.records.size() * kPlain.size());
}

void BM_IifColumnBody(benchmark::State &state)
{
    const Lines &f = bench::fixtureOfSize<Lines>(int(state.range(0)));
    const auto setting = settingOf(true);
    const host::GridBody first = buildBody(*setting, f);
    check(first.errors.isEmpty() && first.cell(0, 0).value == QVariant(QStringLiteral("1.5")) &&
              first.cell(1, 0).value == QVariant(QStringLiteral("")),
          state, "IIF body");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildBody(*setting, f));
    state.SetItemsProcessed(state.iterations() * f.records.size() * kPlain.size());
}

// The rows of a flat table in the host's order: what a view on demand can skip when
// rowsAreTableOrder says so.
void BM_RowsInHostOrder(benchmark::State &state)
{
    // Also checks that the table counts as being in table order, the case in which a view could do
    // without this list.
    const Lines &f = bench::fixtureOfSize<Lines>(int(state.range(0)));
    check(host::rowsInHostOrder({f.lines}).size() == f.records.size() &&
              host::rowsAreTableOrder({f.lines}),
          state, "rows");
    for (auto _ : state)
        benchmark::DoNotOptimize(host::rowsInHostOrder({f.lines}));
    // Counts rows here, not cells, so this rate doesn't compare with the three others.
    state.SetItemsProcessed(state.iterations() * f.records.size());
}

// The three benchmarks of this size share one Lines fixture, built by whichever runs first, so
// none of them may change it.
BENCHMARK(BM_RawFieldValues)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridBody)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IifColumnBody)->Arg(100000)->Unit(benchmark::kMillisecond);
// Another size means a second fixture with a million lines, which stays in memory beside the first
// until the program ends.
BENCHMARK(BM_RowsInHostOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
