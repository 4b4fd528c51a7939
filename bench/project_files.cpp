// Reading and writing project files against the JSON libraries available as Debian packages.
//
// Load: ProjectFiles::parse (bytes to a whole model) against QJsonDocument::fromJson (bytes to a
// JSON tree only), simdjson's DOM parser and rapidjson's SAX reader with a handler that does
// nothing. Save: ProjectFiles::serialize against a rapidjson PrettyWriter walking the same model
// and producing the same bytes (checked before timing).

#include "bench_support.h"

#include "host/engine/internal/project_codec.h"
#include "host/engine/project_file.h"
#include "host/util/rapidjson_config.h"
#include "host/engine/internal/tdx_data.h"
#include "json_anchors.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QJsonDocument>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::field;
using host::FieldType;

// One table of `rows` bill items in the shape of the samples: a parent link, codes and texts,
// amounts in quarters (exact in binary, so every writer's shortest text is the same), a flag on
// every third row.
struct Project {
    TDXModel model;
    QByteArray bytes;

    // The rows must be in place before the last statement serialises them: bytes is both the input
    // of the load cases and the reference the save cases compare with, so it has to match the
    // model exactly.
    explicit Project(int rows) : model(TDXModel::create())
    {
        TDXTable table = model.addDatabase("BusinessDB").addTable("BQItem", "FBFX");
        table.addField(field("BQItemID", FieldType::Integer));
        table.addField(field("PID", FieldType::Integer, "BQItem"));
        table.addField(field("Code", FieldType::String));
        table.addField(field("Description", FieldType::String));
        table.addField(field("Unit", FieldType::String));
        table.addField(field("Quantity", FieldType::Float));
        table.addField(field("Price", FieldType::Float));
        table.addField(field("Amount", FieldType::Float));
        table.addField(field("IsDJSG", FieldType::Boolean));
        for (int i = 0; i < rows; ++i) {
            // The factors are multiples of 0.25, so the amount is at worst a multiple of 1/16 and
            // still exact in a double: row 1 gives 1.25 * 1.25 = 1.5625, row 1000 gives 1.75 *
            // 750.5 = 1313.375. As 997 and 1013 are different primes, a pair of quantity and price
            // comes back only after 1,009,961 rows, beyond the largest size run here.
            const double quantity = (i % 997) * 0.25 + 1;
            const double price = (i % 1013) * 0.75 + 0.5;
            TDXRecord record = bench::append(
                table, {{"Code", QStringLiteral("0101%1").arg(i, 6, 10, QLatin1Char('0'))},
                        {"Description", QString::fromUtf8("土石方工程 第%1项").arg(i)},
                        {"Unit", QString::fromUtf8("m³")},
                        {"Quantity", quantity},
                        {"Price", price},
                        {"Amount", quantity * price}});
            // Row 0 gets no parent. Rows 1 to 9 point at 1, rows 10 to 19 at 2, and row 25 at 25 /
            // 10 + 1 = 3.
            if (i > 0)
                record.setAsInteger("PID", i / 10 + 1);
            // The other rows leave the flag unset rather than set to false.
            if (i % 3 == 0)
                record.setAsBoolean("IsDJSG", true);
        }
        bytes = host::ProjectFiles::serialize(model);
    }
};

// The cases take the fixture by const reference and change neither model nor bytes, so one case
// cannot disturb the input of another.
Project &project(int rows)
{
    return bench::fixtureOfSize<Project>(rows);
}

// Ends the whole process with status 1, so after a failed check no further case runs and no time
// is reported for wrong work.
void stop(const char *what)
{
    std::fprintf(stderr, "project_files: %s\n", what);
    std::exit(1);
}

// ---- Load ------------------------------------------------------------------------------------

void BM_Load(benchmark::State &state)
{
    // Everything before the state loop is untimed, including building the fixture and the trial
    // parse.
    const QByteArray &bytes = project(int(state.range(0))).bytes;
    if (host::ProjectFiles::parse(bytes).isNull())
        stop("the fixture does not load");
    // The parsed model is a temporary, so releasing it is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(host::ProjectFiles::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The same without the shortcut for plain records: every record through the SAX parser.
void BM_LoadWithoutShortcut(benchmark::State &state)
{
    const QByteArray &bytes = project(int(state.range(0))).bytes;
    if (!host::engine::readProjectJson(bytes, nullptr, false))
        stop("the fixture does not load");
    for (auto _ : state)
        benchmark::DoNotOptimize(host::engine::readProjectJson(bytes, nullptr, false));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QJsonDocumentFromJson(benchmark::State &state)
{
    const QByteArray &bytes = project(int(state.range(0))).bytes;
    if (!QJsonDocument::fromJson(bytes).isObject())
        stop("QJsonDocument does not read the fixture");
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SimdjsonDom(benchmark::State &state)
{
    const QByteArray &bytes = project(int(state.range(0))).bytes;
    // simdjson may read past the end of its input, so it needs padding after the text. The padded
    // copy is made once here and its cost is not in the timings.
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    // One parser serves all iterations and keeps its buffers, which the trial parse has already
    // grown to size. A document lives in the parser's memory and is valid only until the next
    // parse.
    simdjson::dom::parser parser;
    if (parser.parse(padded).error())
        stop("simdjson does not read the fixture");
    for (auto _ : state) {
        auto doc = parser.parse(padded);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_RapidjsonSax(benchmark::State &state)
{
    const QByteArray &bytes = project(int(state.range(0))).bytes;
    for (auto _ : state) {
        // The result is checked inside the loop, a single branch per pass, so no separate trial
        // run is needed.
        if (!bench::rapidjsonSaxParse(bytes))
            stop("rapidjson does not read the fixture");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// ---- Save ------------------------------------------------------------------------------------

void BM_Save(benchmark::State &state)
{
    const Project &p = project(int(state.range(0)));
    if (host::ProjectFiles::serialize(p.model) != p.bytes)
        stop("serialize is not deterministic");
    for (auto _ : state)
        benchmark::DoNotOptimize(host::ProjectFiles::serialize(p.model));
    state.SetBytesProcessed(state.iterations() * p.bytes.size());
}

void BM_RapidjsonPrettyWriter(benchmark::State &state)
{
    const Project &p = project(int(state.range(0)));
    const QByteArray anchor = bench::rapidjsonSave(p.model);
    if (anchor != p.bytes) {
        int at = 0;
        // Stops at the first differing byte, or at the shorter length when one output is a prefix
        // of the other.
        while (at < anchor.size() && at < p.bytes.size() && anchor.at(at) == p.bytes.at(at))
            ++at;
        // Prints up to 40 bytes on each side of the difference. Near the start mid() clips the
        // window: at 5 it asks for -35 and 80 and gets bytes 0 to 44.
        std::fprintf(stderr, "ours: %s\nanchor: %s\n", p.bytes.mid(at - 40, 80).constData(),
                     anchor.mid(at - 40, 80).constData());
        stop("the rapidjson anchor writes other bytes");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::rapidjsonSave(p.model));
    state.SetBytesProcessed(state.iterations() * p.bytes.size());
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_LoadWithoutShortcut)->Apply(sizes);
BENCHMARK(BM_QJsonDocumentFromJson)->Apply(sizes);
BENCHMARK(BM_SimdjsonDom)->Apply(sizes);
BENCHMARK(BM_RapidjsonSax)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_RapidjsonPrettyWriter)->Apply(sizes);

BENCHMARK_MAIN();
