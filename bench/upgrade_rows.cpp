// Row synchronisation of the construction-project after-upgrade step: every template row is
// looked up in the project's and the audit template's fee tables through their indexes, so with
// the rows already in place (BM_SyncExistingRows, rows in template order) the time grows with
// the number of rows, not with its square: at most 120x from 100 to 10,000 rows.

#include "upgrade/after_bid_update.h"

#include "bench/bench_support.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"

#include <benchmark/benchmark.h>

namespace {

using bench::field;

const QString kBasis = QStringLiteral("AuditBasis");

TDXTable feeTable(TDXModel &model, bool audit)
{
    TDXTable t = model.addDatabase(dbnBusinessDB).addTable(ptnBidDLF);
    t.addField(
        {QStringLiteral("BidDLFID"), host::FieldType::Integer, host::fkSystem, {}, false, {}});
    t.addField(field(pfnDescription, host::FieldType::String));
    t.addField(field(pfnRowKind, host::FieldType::Integer));
    t.addField(field(pfnAmount, host::FieldType::Float));
    t.addField(field(pfn_SS_Amount, host::FieldType::Float));
    if (audit)
        t.addField({kBasis, host::FieldType::String, host::fkAudit, {}, false, {}});
    return t;
}

void addFee(TDXTable t, int i, double amount, int rowKind = 0)
{
    TDXRecord r = t.newRecord();
    r.setAsString(pfnDescription,
                  rowKind == 2 ? QStringLiteral("合计") : QStringLiteral("费用%1").arg(i));
    r.setAsInteger(pfnRowKind, rowKind);
    r.setAsFloat(pfnAmount, amount);
    r.setAsString(kBasis, QStringLiteral("依据%1").arg(i));
    t.append(r);
}

struct Fixture {
    TDXModel pricing = TDXModel::create();
    TDXModel audit = TDXModel::create();
    TDXModel project;
    TDXModel nodes = TDXModel::create();
    int rows;

    explicit Fixture(int n) : rows(n)
    {
        TDXTable t = feeTable(pricing, false);
        TDXTable a = feeTable(audit, true);
        for (int i = 0; i < n; ++i) {
            addFee(t, i, i + 0.5);
            addFee(a, i, 0);
        }
        addFee(t, n, n * 10.0, 2);
        TDXTable nodeTable = nodes.addDatabase(dbnBusinessDB).addTable(ptnBidNode);
        nodeTable.addField(field(pfnNodeName, host::FieldType::String));
        nodeTable.addField(field(pfnAmount, host::FieldType::Float));
        nodeTable.addField(field(c_sSHPrefix + pfnAmount, host::FieldType::Float));
        TDXRecord node = nodeTable.newRecord();
        node.setAsString(pfnNodeName, c_sNodeNameXMDLF);
        node.setAsFloat(pfnAmount, n * 20.0);
        nodeTable.append(node);
    }

    // The project's rows, in template order (as in a project made from the template) or in
    // reverse; with `every` > 1 only every so many.
    void buildProject(int every, bool reversed = false)
    {
        project = TDXModel::create();
        TDXTable p = feeTable(project, true);
        for (int k = 0; k < rows; ++k) {
            const int i = reversed ? rows - 1 - k : k;
            if (i % every == 0)
                addFee(p, i, 1);
        }
        addFee(p, rows, 0, 2);
    }
    // Whether the project holds every template row with the template's amount and the audit
    // template's basis, as a full synchronisation leaves it.
    bool synchronised() const
    {
        const TDXTable p = project.findTable(dbnBusinessDB, ptnBidDLF);
        if (p.recordCount() != rows + 1)
            return false;
        const int i = rows / 2;
        const TDXRecord row = p.locate(pfnDescription, QStringLiteral("费用%1").arg(i));
        return !row.isNull() && row.asFloat(pfnAmount) == i + 0.5 &&
               row.asString(kBasis) == QStringLiteral("依据%1").arg(i);
    }
};

// Every template row exists in the project: lookups and field copies only. After the first
// run the step changes nothing, so each iteration does the same work. The second argument puts
// the project's rows in reverse template order: the work is the same (every row is found
// through the index), only the memory is walked backwards, which costs the large size some
// cache hits.
void BM_SyncExistingRows(benchmark::State &state)
{
    Fixture f(static_cast<int>(state.range(0)));
    f.buildProject(1, state.range(1) != 0);
    host::UpdateContext context;
    AXM4HeiLongJiangAfterBidUpdatePlugin step(&context);
    step.syncRows(f.project, f.nodes, f.pricing, f.audit);
    if (!f.synchronised()) {
        state.SkipWithError("the step left the project unsynchronised");
        return;
    }
    for (auto _ : state)
        step.syncRows(f.project, f.nodes, f.pricing, f.audit);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncExistingRows)
    ->ArgNames({"rows", "reversed"})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Half the template rows are missing and get inserted; the project is rebuilt untimed. The
// lookups stay indexed, but each insert into the middle of the table renumbers the rows behind
// it (the engine keeps its rows in an array), so this grows with the square of the rows: it
// measures the engine's insert, not the step's lookups, and has no growth limit.
void BM_SyncMissingRows(benchmark::State &state)
{
    Fixture f(static_cast<int>(state.range(0)));
    host::UpdateContext context;
    AXM4HeiLongJiangAfterBidUpdatePlugin step(&context);
    f.buildProject(2);
    step.syncRows(f.project, f.nodes, f.pricing, f.audit);
    if (!f.synchronised()) {
        state.SkipWithError("the step left the project unsynchronised");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.buildProject(2);
        state.ResumeTiming();
        step.syncRows(f.project, f.nodes, f.pricing, f.audit);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncMissingRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
