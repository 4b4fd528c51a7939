// Ticking one norm item of a small sub-item works subtree while the unrelated rest of the tree
// grows: the pull-up counts children and ticked children through the tables' link indexes, so
// the time per tick must not follow the table sizes.

#include "services/job_project_plugin.h"

#include "bench/bench_support.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::field;

TDXTable table(TDXDatabase db, const QString &name, const QVector<host::FieldDef> &fields)
{
    TDXTable t = db.addTable(name, CFBFX);
    for (const host::FieldDef &f : fields)
        t.addField(f);
    t.addField(field(QStringLiteral("IsDJSG"), host::FieldType::Boolean));
    return t;
}

TDXRecord add(TDXTable t, const QString &link = QString(), int target = 0)
{
    TDXRecord r = t.newRecord();
    if (!link.isEmpty())
        r.setAsInteger(link, target);
    t.append(r);
    return r;
}

// T0 (top) > T1 > I1 {N1 (ticked), N2}; the unrelated rows hang under other titles of T0.
struct Fixture {
    explicit Fixture(int unrelatedRows)
    {
        using host::FieldType;
        model = TDXModel::create();
        TDXDatabase db = model.addDatabase(pdnBusinessDB);
        TDXTable options = db.addTable(ptnOption);
        options.addField(field(pfnNormDBSeriesID, FieldType::String));
        options.addField(field(pfnEstiType, FieldType::Integer));
        TDXRecord option = add(options);
        option.setAsString(pfnNormDBSeriesID, QStringLiteral("HLJ2019"));
        option.setAsInteger(pfnEstiType, 1);

        TDXTable titles = table(db, ptnBQItemTitle,
                                {field(pfnBQItemTitleID, FieldType::Integer),
                                 field(pfnPID, FieldType::Integer, ptnBQItemTitle)});
        TDXTable items = table(db, ptnBQItem,
                               {field(pfnBQItemID, FieldType::Integer),
                                field(pfnPID, FieldType::Integer, ptnBQItem),
                                field(pfnBQItemTitleID, FieldType::Integer, ptnBQItemTitle)});
        TDXTable norms = table(db, ptnNormItem,
                               {field(QStringLiteral("NormItemID"), FieldType::Integer),
                                field(pfnBQItemID, FieldType::Integer, ptnBQItem)});

        const TDXRecord top = add(titles);
        title = add(titles, pfnPID, top.id());
        const TDXRecord item = add(items, pfnBQItemTitleID, title.id());
        add(norms, pfnBQItemID, item.id()).setAsBoolean(QStringLiteral("IsDJSG"), true);
        leaf = add(norms, pfnBQItemID, item.id());

        // Per unrelated title: 4 items with 5 norm items, half of them ticked.
        for (int rows = 0; rows < unrelatedRows; rows += 25) {
            const TDXRecord other = add(titles, pfnPID, top.id());
            for (int i = 0; i < 4; ++i) {
                const TDXRecord otherItem = add(items, pfnBQItemTitleID, other.id());
                for (int n = 0; n < 5; ++n)
                    add(norms, pfnBQItemID, otherItem.id())
                        .setAsBoolean(QStringLiteral("IsDJSG"), n % 2 == 0);
            }
        }
        host::ProjectConfig config;
        config.model = model;
        job = std::make_unique<host::Service<IAXMYSJobService>>(config);
        trans = std::make_unique<AXMHeiLongJiangCustomDataTransPlugin>(job.get());
    }

    TDXModel model;
    TDXRecord title;
    TDXRecord leaf;
    std::unique_ptr<host::Service<IAXMYSJobService>> job;
    std::unique_ptr<AXMHeiLongJiangCustomDataTransPlugin> trans;
};

Fixture &fixture(int rows)
{
    return bench::fixtureOfSize<Fixture>(rows);
}

void BM_TickOneLeaf(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    // The tick must climb to the sub-item's title, or the loop would time an early return.
    for (const bool tick : {true, false}) {
        f.leaf.setAsBoolean(QStringLiteral("IsDJSG"), tick);
        f.trans->transRecord(f.leaf, TDXRecord());
        if (f.title.asBoolean(QStringLiteral("IsDJSG")) != tick) {
            state.SkipWithError("the tick did not reach the title");
            return;
        }
    }
    bool value = true;
    for (auto _ : state) {
        f.leaf.setAsBoolean(QStringLiteral("IsDJSG"), value);
        f.trans->transRecord(f.leaf, TDXRecord());
        value = !value;
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_TickOneLeaf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
