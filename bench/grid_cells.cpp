// Cost of one cell query of each budget, bid-level and resource grid handler, on grids of
// 10,000 and 1,000,000 rows: it must not grow with the grid.

#include "bench/bench_support.h"
#include "grids/bid/bid_res_sum_grids.h"
#include "grids/bid/cost_analysis_grids.h"
#include "grids/bid/independent_fee_grids.h"
#include "grids/bid/job_res_sum_grids.h"
#include "grids/budget/service_cost_grids.h"
#include "host/engine/project_file.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using BidService = host::Service<IAXMYSBidService>;

using bench::append;
using bench::field;

constexpr auto Int = host::FieldType::Integer;
constexpr auto Float = host::FieldType::Float;
constexpr auto Text = host::FieldType::String;

// The model and table are handles onto shared data: they are passed by value, yet what is added
// here shows up in the caller's model. The business database is created for the first table and
// reused for later ones, so the tables of a fixture end up side by side in it.
TDXTable addTable(TDXModel model, const QString &name, const QList<host::FieldDef> &fields)
{
    TDXDatabase db = model.findDatabase(pdnBusinessDB);
    if (db.isNull())
        db = model.addDatabase(pdnBusinessDB);
    TDXTable table = db.addTable(name);
    for (const host::FieldDef &def : fields)
        table.addField(def);
    return table;
}

// Both sides priced under VAT.
void addOptions(TDXModel model)
{
    TDXTable option =
        addTable(model, ptnOption, {field(pfnSSTaxMethod, Int), field(pfnTaxMethod, Int)});
    // The blank that the tax rate benchmark expects depends on this row, so resourceDetail must
    // call addOptions before its cells are queried.
    append(option, {{pfnSSTaxMethod, 1}, {pfnTaxMethod, 1}});
}

// A model whose next new record gets the given id.
// A grid of `rows` rows over one table, its columns, a root handler and the region handler.
struct Grid {
    // Members are declared in the order they need each other: source takes the pointer held by
    // setting, and root takes the address of source. Because of those addresses a Grid must stay
    // where it was built; the builders create it on the heap and hand over only the unique_ptr.
    TDXModel model;
    BidService service;
    std::unique_ptr<TDXGridSetting> setting = std::make_unique<TDXGridSetting>();
    TDXGridDataSource source{setting.get()};
    KMVGridEventHandler root{&source};
    std::unique_ptr<KMVGridEventHandler> handler;
    TDXTable rows;

    explicit Grid(const QStringList &columns, TDXModel m = TDXModel::create()) : model(std::move(m))
    {
        for (const QString &id : columns)
            setting->colSettings()->insertAt(-1, id);
        // The service gets a handle onto the same model data, so tables that a builder adds after
        // construction can still be reached through it.
        service.info.config.model = model;
    }
    // Last step of every builder. The rows table must be set and filled by then, because it is
    // loaded into the source here and its record 0 becomes the current one, which takes at least
    // one row. The Grid keeps the handler alive, since root is given only a raw pointer.
    void attach(std::unique_ptr<KMVGridEventHandler> h)
    {
        handler = std::move(h);
        root.addHandler(handler.get());
        source.loadRows(rows);
        source.setCurrentRecord(rows.records(0));
    }
    // Looks the column up by identity, so callers do not depend on the order in which the columns
    // were inserted.
    int col(const QString &identity) const { return setting->colSettings()->indexOf(identity); }
};

// The construction project's bid nodes, its root node first as the host keeps it.
void addBidNodes(TDXModel model, int count)
{
    TDXTable nodes =
        addTable(model, ptnBidNode, {field(pfnNodeType, Int), field(pfn_SS_DLFAmount, Float)});
    // This amount is the 1000 that the fee columns are expected to show. The other nodes carry
    // their index as the amount, so an answer taken from node 1 would read 1 and fail the check.
    append(nodes, {{pfnNodeType, 0}, {pfn_SS_DLFAmount, 1000.0}});
    // Starts at 1 because the root node counts towards the total: count = 10,000 gives the root
    // and 9,999 others.
    for (int i = 1; i < count; ++i)
        append(nodes, {{pfnNodeType, 1}, {pfn_SS_DLFAmount, double(i)}});
}

QList<host::FieldDef> costRowFields()
{
    // A nested table: each cost row can hold its own detail records, which modelWithKindTwoRow
    // fills through asTable.
    host::FieldDef detail = field(pfnCostDetail, host::FieldType::Table);
    detail.subFields = {field(pfnValue, Float)};
    return {field(pfnNodeName, Text), field(pfnNodeType, Int),    field(pfnRowKind, Int),
            field(pfnAmount, Float),  field(pfnJS_Amount, Float), detail};
}

// Rows of a cost analysis; the independent-fee row is the middle one.
void addCostRows(TDXTable rows, int count)
{
    for (int i = 0; i < count; ++i) {
        // With count = 10,000 the fee row is row 5,000, the one queryCells picks for a negative
        // row index. It carries its amount in both fields, since the budget benchmark queries
        // pfnAmount and the settlement one pfnJS_Amount.
        if (i == count / 2)
            append(rows, {{pfnNodeName, c_sProIndependentFee},
                          {pfnAmount, 1234.567},
                          {pfnJS_Amount, 1234.567}});
        else
            append(rows, {{pfnNodeName, QStringLiteral("分部分项工程")},
                          {pfnNodeType, 1},
                          {pfnRowKind, 1},
                          {pfnAmount, double(i)}});
    }
}

std::unique_ptr<Grid> budgetCostAnalysis(int n)
{
    auto grid = std::make_unique<Grid>(
        QStringList{c_sIdentity_SS_Accounts, c_sIdentityAuditingDeltaPercent});
    // There are as many nodes as rows, so a handler that walked the nodes on each query would show
    // a time growing with n.
    addBidNodes(grid->model, n);
    grid->rows = addTable(grid->model, QStringLiteral("CostAnalysis"), costRowFields());
    addCostRows(grid->rows, n);
    grid->attach(std::make_unique<AXMBidCostAnalysisGridEventHandler>(&grid->service));
    return grid;
}

// A model whose cost analysis holds one row of kind 2 with its cost-detail value record 2000001,
// as a file gives it (ids are per table, so only a file places a record at a chosen id).
TDXModel modelWithKindTwoRow()
{
    TDXModel model = TDXModel::create();
    TDXTable rows = addTable(model, QStringLiteral("CostAnalysis"), costRowFields());
    TDXRecord kind2 = append(rows, {{pfnNodeName, QStringLiteral("规费")}, {pfnRowKind, 2}});
    append(kind2.asTable(pfnCostDetail), {{pfnValue, 1200.0}});
    QByteArray json = host::ProjectFiles::serialize(model);
    // Both records have id 1 in their own tables, and the detail record's id is the last one in
    // the text. The comma in the pattern keeps it from matching longer ids such as 10, and 8 is
    // the pattern's length.
    const int last = json.lastIndexOf("\"id\": 1,");
    json.replace(last, 8, "\"id\": 2000001,");
    // Parsing builds a separate model; the handles above still refer to the first one, so the
    // caller has to look the table up again by name.
    return host::ProjectFiles::parse(json);
}

std::unique_ptr<Grid> settlementCostAnalysis(int n)
{
    auto grid = std::make_unique<Grid>(
        QStringList{c_sIdentity_JS_SS_Accounts, c_sIdentityAuditingDeltaPercent},
        modelWithKindTwoRow());
    // The first row is of kind 2, with its cost-detail value record 2000001.
    grid->rows = grid->model.findTable(pdnBusinessDB, QStringLiteral("CostAnalysis"));
    TDXTable project =
        addTable(grid->model, QStringLiteral("Project"), {field(pfn_SS_Amount, Float)});
    // The project amount equals the root node's 1000, so both expected percentages have the same
    // base: 1200 gives 20 and 1234.567 gives 23.46.
    grid->service.info.config.projectRecord = append(project, {{pfn_SS_Amount, 1000.0}});
    addBidNodes(grid->model, n);
    // The kind 2 row already takes index 0, so n - 1 rows follow and shift by one. For n = 10,000
    // the fee row is number 9,999 / 2 = 4,999 of these, which is grid row 5,000 = n / 2. This only
    // works out for even n: with n = 5 the fee row would be 3, not 2.
    addCostRows(grid->rows, n - 1);
    grid->attach(std::make_unique<AXMJSBidCostAnalysisGridEventHandler>(&grid->service));
    return grid;
}

std::unique_ptr<Grid> independentFees(int n)
{
    auto grid = std::make_unique<Grid>(QStringList{c_sIdentity_SD_CostRatio});
    host::FieldDef ratio = field(QStringLiteral("CostRatio"), Float);
    // Marks the field as per mille, while the benchmark expects the stored number unchanged.
    ratio.permil = true;
    grid->rows = addTable(grid->model, ptnBidDLF, {ratio});
    for (int i = 0; i < n; ++i)
        append(grid->rows, {{QStringLiteral("CostRatio"), 0.001 * i}});
    grid->attach(std::make_unique<AXMHeiLongJiangYSBidDLFGridEventHandler>(&grid->service));
    return grid;
}

std::unique_ptr<Grid> bidResourceSummary(int n)
{
    auto grid =
        std::make_unique<Grid>(QStringList{c_sIdentity_SD_ResQuantity, c_sIdentity_SS_BudgetRate});
    addOptions(grid->model);
    TDXTable resources = addTable(grid->model, ptnResource, {field(pfn_SS_BudgetRate, Float)});
    grid->rows = addTable(grid->model, QStringLiteral("BidResSum"), {field(pfnResID, Int)});
    for (int i = 0; i < n; ++i) {
        // Rates fall as the rows go on, from n in row 0 to 1 in the last row. The summary row
        // stores only the resource's id, so the handler has to follow that link to answer the
        // rate.
        const TDXRecord res = append(resources, {{pfn_SS_BudgetRate, double(n - i)}});
        append(grid->rows, {{pfnResID, res.id()}});
    }
    grid->attach(std::make_unique<AXMHeiLongJiangYSBidResSumGridEventHandler>(&grid->service));
    return grid;
}

std::unique_ptr<Grid> resourceDetail(int n)
{
    auto grid = std::make_unique<Grid>(
        QStringList{c_sIdentity_SD_BudgetRate, c_sIdentity_SD_BudgetTaxRate});
    addOptions(grid->model);
    grid->rows =
        addTable(grid->model, ptnResource, {field(QStringLiteral("BudgetTaxRate"), Float)});
    // Stored rates start at 1, so none is zero or empty, and the blank expected in row 0 cannot
    // come from the stored value.
    for (int i = 0; i < n; ++i)
        append(grid->rows, {{QStringLiteral("BudgetTaxRate"), 1.0 + i}});
    grid->attach(std::make_unique<AXMHeiLongJiangYSResSumDetailGridEventHandler>());
    return grid;
}

// Service items of the business database with a live base-amount expression each.
std::unique_ptr<Grid> serviceCostDetail(int n)
{
    auto grid = std::make_unique<Grid>(QStringList{
        QStringLiteral("SContent"), QStringLiteral("projValue"), c_sIdentity_SD_BaseAmount_2});
    grid->rows = addTable(grid->model, ptnOverallServiceCost,
                          {field(pfnBaseAmount, Text), field(pfnBaseAmount_2, Float),
                           field(pfnBaseAmount_2Expr, Text)});
    for (int i = 0; i < n; ++i) {
        TDXRecord item =
            append(grid->rows, {{pfnBaseAmount, QString::number(i)},
                                {pfnBaseAmount_2, double(i)},
                                {pfnBaseAmount_2Expr, QStringLiteral("分部分项合计")}});
        // The live expression differs from the text stored in pfnBaseAmount_2Expr, so the check
        // can tell which of the two the handler shows.
        item.setExpression(pfnBaseAmount_2, QStringLiteral("FBFXHJ+CSXMHJ"));
    }
    grid->attach(std::make_unique<AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler>());
    return grid;
}

// One fixture at a time, built outside the timed loop and kept for the runs of one size.
using Builder = std::unique_ptr<Grid> (*)(int);
// The library may call a benchmark function several times while it settles on an iteration count;
// those calls share one grid. The reference holds until a call with another builder or size
// replaces the grid.
Grid &fixture(Builder build, int n)
{
    static std::unique_ptr<Grid> grid;
    static Builder builtBy = nullptr;
    static int builtFor = -1;
    if (builtBy != build || builtFor != n) {
        // Frees the old grid before the next is built, so two grids of up to 1,000,000 rows are
        // not in memory together.
        grid.reset();
        grid = build(n);
        builtBy = build;
        builtFor = n;
    }
    return *grid;
}

// `expected` holds each column's text as the handler answers it on the queried row; a mismatch
// means the fixture no longer reaches the handler's branch and the loop would time a bypass.
void queryCells(benchmark::State &state, Builder build, int rowIndex,
                const QList<QString> &identities, const QString &fieldName,
                const QStringList &expected)
{
    const int n = static_cast<int>(state.range(0));
    Grid &grid = fixture(build, n);
    // A negative index stands for the middle row, for example row 5,000 of 10,000.
    const int at = rowIndex < 0 ? n / 2 : rowIndex;
    TDXCustomRowNode *node = grid.source.viewNodes().value(at);
    const TDXRecord record = node->record();
    const TDXField field = record.findField(fieldName);
    // Column positions are resolved ahead of the timed loop, so the lookup by identity is not part
    // of the measured cost.
    QList<int> columns;
    for (const QString &id : identities)
        columns << grid.col(id);
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = grid.root.queryCellValue(node, columns[i], field, record);
        // A missing entry in the expected list reads as an empty string and would pass for a blank
        // cell, so the list must be as long as the identities.
        if (value.toString() != expected.value(i)) {
            state.SkipWithError("the handler does not answer the queried cell");
            return;
        }
    }
    for (auto _ : state) {
        // One iteration queries all the given columns, so the reported time covers two cells where
        // two identities are passed.
        for (int column : columns) {
            QVariant value = grid.root.queryCellValue(node, column, field, record);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(n).toStdString());
}

void BM_BudgetCostAnalysisCell(benchmark::State &state)
{
    // The root node's submitted fee and (1234.567 - 1000) / 1000 in per cent.
    queryCells(state, budgetCostAnalysis, -1,
               {c_sIdentity_SS_Accounts, c_sIdentityAuditingDeltaPercent}, pfnAmount,
               {QStringLiteral("1000"), QStringLiteral("23.46")});
}

void BM_SettlementCostAnalysisFeeCell(benchmark::State &state)
{
    queryCells(state, settlementCostAnalysis, -1,
               {c_sIdentity_JS_SS_Accounts, c_sIdentityAuditingDeltaPercent}, pfnJS_Amount,
               {QStringLiteral("1000"), QStringLiteral("23.46")});
}

void BM_SettlementCostAnalysisKindTwoCell(benchmark::State &state)
{
    // (1200 - 1000) / 1000 in per cent.
    queryCells(state, settlementCostAnalysis, 0, {c_sIdentityAuditingDeltaPercent}, pfnJS_Amount,
               {QStringLiteral("20")});
}

void BM_IndependentFeeCell(benchmark::State &state)
{
    // Shown as stored, not per mille.
    const int n = static_cast<int>(state.range(0));
    // The same product the builder stored, so the texts match exactly: row 5,000 of 10,000 holds
    // 0.001 * 5,000 and shows 5.
    queryCells(state, independentFees, -1, {c_sIdentity_SD_CostRatio}, QStringLiteral("CostRatio"),
               {QVariant(0.001 * (n / 2)).toString()});
}

void BM_BidResSumBudgetRateCell(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    // Row n / 2 links to the resource with rate n - n / 2, which is 5,000 for 10,000 rows.
    queryCells(state, bidResourceSummary, -1, {c_sIdentity_SS_BudgetRate}, pfnResID,
               {QString::number(n - n / 2)});
}

void BM_ResSumDetailTaxRateCell(benchmark::State &state)
{
    // The first row's tax rate is blanked under VAT.
    queryCells(state, resourceDetail, 0, {c_sIdentity_SD_BudgetTaxRate},
               QStringLiteral("BudgetTaxRate"), {QString()});
}

void BM_ServiceCostDetailCell(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    // For 10,000 rows the first cell reads 5000 and the second shows the formula instead of that
    // number.
    queryCells(state, serviceCostDetail, -1,
               {QStringLiteral("projValue"), c_sIdentity_SD_BaseAmount_2}, pfnBaseAmount_2,
               {QString::number(n / 2), QStringLiteral("FBFXHJ+CSXMHJ")});
}

} // namespace

// The result lies in comparing the two sizes of a benchmark: about equal times mean the query does
// not depend on the row count. Both sizes are even, as the settlement fixture needs.
BENCHMARK(BM_BudgetCostAnalysisCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_SettlementCostAnalysisFeeCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_SettlementCostAnalysisKindTwoCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_IndependentFeeCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_BidResSumBudgetRateCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_ResSumDetailTaxRateCell)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_ServiceCostDetailCell)->Arg(10000)->Arg(1000000);

BENCHMARK_MAIN();
