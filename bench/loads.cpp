// Loading grows linearly with the file: project files with many empty databases, layouts with
// many columns, and the header of a wide grid under many empty title rows. Each benchmark runs
// at n and 10n; the time per item (items_per_second) stays flat when the cost is linear.

#include "host/app/grid_render.h"
#include "host/engine/project_file.h"
#include "host/grid/grid_layout.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray emptyDatabases(int count)
{
    QByteArray json = R"({"format": "TDX", "version": 1, "databases": [)";
    for (int i = 0; i < count; ++i)
        json += (i ? ", " : "") + QByteArray(R"({"name": "DB)") + QByteArray::number(i) + "\"}";
    return json + "]}";
}

QByteArray layoutColumns(int count, int titleRows)
{
    QByteArray json = R"({"columns": [)";
    for (int i = 0; i < count; ++i)
        json += (i ? ", " : "") + QByteArray(R"({"identity": "C)") + QByteArray::number(i) + "\"}";
    json += R"(], "titleRows": [)";
    for (int i = 0; i < titleRows; ++i)
        json += i ? ", {}" : "{}";
    return json + "]}";
}

void BM_LoadEmptyDatabases(benchmark::State &state)
{
    const QByteArray json = emptyDatabases(static_cast<int>(state.range(0)));
    QString error;
    if (host::ProjectFiles::parse(json, &error).databaseCount() != state.range(0)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(host::ProjectFiles::parse(json, &error));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadEmptyDatabases)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_LoadLayoutColumns(benchmark::State &state)
{
    const QByteArray json = layoutColumns(static_cast<int>(state.range(0)), 0);
    QString error;
    const auto check = host::parseGridLayout(json, &error);
    if (!check || check->colSettings()->count() != state.range(0)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(host::parseGridLayout(json, &error));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLayoutColumns)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Columns x empty title rows: what is drawn grows with their product.
// Times render on the header of state.range(0) columns under state.range(1) empty title rows;
// check (when given) must hold of the setting before timing.
template <class Render>
void timeHeader(benchmark::State &state, Render render,
                bool (*check)(const TDXGridSetting &) = nullptr)
{
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    const auto setting = host::parseGridLayout(layoutColumns(columns, rows));
    if (!setting || setting->titleRows().size() != rows || (check && !check(*setting))) {
        state.SkipWithError("layout not read or header rows missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(render(*setting));
    state.SetItemsProcessed(state.iterations() * columns * (rows + 1));
}

void BM_RenderHeaderText(benchmark::State &state)
{
    timeHeader(state, [](const TDXGridSetting &s) { return host::renderHeaderText(s); });
}
BENCHMARK(BM_RenderHeaderText)
    ->Args({200, 200})
    ->Args({2000, 200})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond);

void BM_RenderHeaderHtml(benchmark::State &state)
{
    timeHeader(state, [](const TDXGridSetting &s) { return host::renderHeaderHtml(s); });
}
BENCHMARK(BM_RenderHeaderHtml)
    ->Args({200, 200})
    ->Args({2000, 200})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond);

// The header as the report draws it, with the columns each merged title cell spans.
void BM_RenderReportHeaderHtml(benchmark::State &state)
{
    timeHeader(
        state, [](const TDXGridSetting &s) { return host::renderGridHtmlHeader(s); },
        [](const TDXGridSetting &s) {
            return host::renderGridHtmlHeader(s).count(QLatin1String("<tr>")) ==
                   s.titleRows().size() + 1;
        });
}
BENCHMARK(BM_RenderReportHeaderHtml)
    ->Args({200, 200})
    ->Args({200, 2000})
    ->Args({2000, 200})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
