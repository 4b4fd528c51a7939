/*
 * Checks the cell values that the budget and settlement cost analysis handlers put into a bid
 * grid, and the frame extensions that attach those handlers and adjust column layouts. A test
 * fills a small in-memory project, hangs a handler on the grid's root and asks the root for cells,
 * so a value travels the same path as in a real query: host value first, then the handler's
 * replacement. Cells a handler leaves alone come back as the row's Amount, which is how
 * "untouched" is recognised. The submitted fee comes from the bid nodes reached through the
 * service, while kind-2 rows compare against the project record. The layout tests work on column
 * settings alone and need no rows.
 */
#include "grids/bid/cost_analysis_grids.h"

#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using BidService = host::Service<IAXMYSBidService>;
using BidUI = host::UIService<INRTBidSumUIService>;

// A control column: neither its caption nor its content matters, only that the budget handler
// leaves it at the host's value.
const QString c_sNodeNameCol = QStringLiteral("NodeName");

// A model whose next new record gets the given id (the ids of a model only grow).
TDXTable makeRowTable(TDXModel &model)
{
    TDXTable rows = testsupport::makeTable(model, dbnBusinessDB, QStringLiteral("CostAnalysis"),
                                           {pfnNodeName, pfnNodeType + ":int", pfnRowKind + ":int",
                                            pfnAmount + ":float", pfnJS_Amount + ":float"});
    // The cost detail is a table nested in each row, so it needs a field definition with
    // sub-fields of its own instead of the short "name:type" form used above.
    host::FieldDef detail;
    detail.name = pfnCostDetail;
    detail.type = host::FieldType::Table;
    detail.subFields = {testsupport::fieldSpec(pfnValue + ":float")};
    rows.addField(detail);
    return rows;
}

// A construction project with its bid nodes and a cost analysis grid over one setting whose
// column index is the position in `columns`.
struct CostGrid {
    // Members are initialised in declaration order and point at each other: ui takes the service,
    // source takes the setting, root takes the source. Reordering them would hand out pointers to
    // objects not yet built.
    TDXModel model;
    TDXTable nodes;
    TDXTable rows;
    BidService service;
    BidUI ui{&service};
    // The order of this list fixes the column numbers: SS_Accounts is 0, the delta amount 1, the
    // delta percent 2. Some tests pass 0 directly, so new columns belong at the end.
    std::unique_ptr<TDXGridSetting> setting = testsupport::makeSetting(
        {c_sIdentity_SS_Accounts, c_sIdentityAuditingDeltaAmount, c_sIdentityAuditingDeltaPercent,
         c_sNodeNameCol, c_sIdentity_JS_BidZJFX_SS_JS_AmountNoAdjust, c_sIdentity_JS_SS_Accounts,
         c_sIdentity_JS_HTN_RCJTC_SS_Amount});
    TDXGridDataSource source{setting.get()};
    KMVGridEventHandler root{&source};

    // Each entry makes one bid node of type 0. An entry of nullopt still makes the node but leaves
    // its fee unset, which is a different case from a fee of 0.
    explicit CostGrid(const QList<std::optional<double>> &nodeFees = {1000.0})
    {
        nodes = testsupport::makeTable(model, pdnBusinessDB, ptnBidNode,
                                       {pfnNodeType + ":int", pfn_SS_DLFAmount + ":float"});
        for (const auto &fee : nodeFees) {
            QVariantMap values{{pfnNodeType, 0}};
            if (fee)
                values[pfn_SS_DLFAmount] = *fee;
            testsupport::addRow(nodes, values);
        }
        rows = makeRowTable(model);
        // The handlers see the nodes only through the service, so the model has to be handed over
        // here before a cell is queried.
        service.info.config.model = model;
    }

    int col(const QString &identity) const { return setting->colSettings()->indexOf(identity); }

    // The host's value of every cell is the row's Amount field.
    QVariant cell(const TDXRecord &record, const QString &identity)
    {
        return cellAt(record, col(identity));
    }
    QVariant cellAt(const TDXRecord &record, int column)
    {
        // The query goes through the root, not straight to a handler, so it also covers the
        // dispatch. A row with Amount 42 gives 42 in any column that no attached handler replaces.
        TDXCustomRowNode node(record, 1);
        return root.queryCellValue(&node, column, record.findField(pfnAmount), record);
    }
};

// Builds a row that counts as the independent fee: it has the fee's name and no node type. Amount
// and JS_Amount are equal, so the same row gives the same figures under both handlers.
TDXRecord feeRow(TDXTable rows, double amount, const QVariant &nodeType = QVariant())
{
    QVariantMap values{
        {pfnNodeName, c_sProIndependentFee}, {pfnAmount, amount}, {pfnJS_Amount, amount}};
    // An invalid variant leaves the node type unset. Writing 0 is not the same, because a typed
    // row is no longer taken for the fee row.
    if (nodeType.isValid())
        values[pfnNodeType] = nodeType;
    return testsupport::addRow(rows, values);
}

void expectDouble(const QVariant &value, double expected)
{
    EXPECT_EQ(value.userType(), QMetaType::Double) << value.typeName();
    EXPECT_DOUBLE_EQ(value.toDouble(), expected);
}

// ---- Budget handler --------------------------------------------------------------------

TEST(BidCostAnalysisHandler, IndependentFeeRowAgainstSubmittedFee)
{
    CostGrid grid({1000.0});
    AXMBidCostAnalysisGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    const TDXRecord row = feeRow(grid.rows, 1234.567);

    expectDouble(grid.cell(row, c_sIdentity_SS_Accounts), 1000);
    // Results are rounded to two places: 1234.567 - 1000 = 234.567 gives 234.57, and 234.567 /
    // 1000 * 100 = 23.4567 gives 23.46.
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaAmount), 234.57);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), 23.46);
    EXPECT_EQ(grid.cell(row, c_sNodeNameCol), QVariant(1234.567));

    // Identities compare without regard to letter case.
    auto lower = testsupport::makeSetting({c_sIdentity_SS_Accounts.toLower()});
    // This second grid has a single column with a lower-case identity, hence column 0 below. The
    // query passes an empty field, so the 1000 can only come from the handler.
    TDXGridDataSource source(lower.get());
    KMVGridEventHandler root(&source);
    AXMBidCostAnalysisGridEventHandler other(&grid.service);
    root.addHandler(&other);
    TDXCustomRowNode node(row, 1);
    expectDouble(root.queryCellValue(&node, 0, TDXField(), row), 1000);
}

TEST(BidCostAnalysisHandler, ZeroBasePercentages)
{
    struct Case {
        double amount;
        double percent;
    };
    // With a submitted fee of 0 there is nothing to divide by, so the percentage is 100 with the
    // sign of the difference, or 0 when there is no difference. The difference itself is then
    // simply the amount.
    for (const Case &c : {Case{5, 100}, Case{-5, -100}, Case{0, 0}}) {
        CostGrid grid({0.0});
        AXMBidCostAnalysisGridEventHandler handler(&grid.service);
        grid.root.addHandler(&handler);
        const TDXRecord row = feeRow(grid.rows, c.amount);
        expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), c.percent);
        expectDouble(grid.cell(row, c_sIdentityAuditingDeltaAmount), c.amount);
    }
}

TEST(BidCostAnalysisHandler, FirstNodeOfTypeZeroWithAFeeCounts)
{
    // The search must pass the type-1 node with fee 5 and the type-0 node without a fee, then stop
    // at 700. It neither adds up to 1600 nor takes the last fee, and 770 against 700 gives 70, or
    // 10 percent.
    CostGrid grid({std::nullopt, 700.0, 900.0});
    // A node of another type in front carries a fee that does not count.
    TDXRecord other = grid.nodes.newRecord();
    other.setAsInteger(pfnNodeType, 1);
    other.setAsFloat(pfn_SS_DLFAmount, 5);
    // Inserted at position 0 so that a search ignoring the node type would return 5.
    grid.nodes.insert(0, other);
    AXMBidCostAnalysisGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    const TDXRecord row = feeRow(grid.rows, 770);
    expectDouble(grid.cell(row, c_sIdentity_SS_Accounts), 700);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), 10);
}

TEST(BidCostAnalysisHandler, NoSubmittedFeeCountsAsZero)
{
    // The only node has its fee unset. The base falls back to a double 0 instead of leaving the
    // cell alone, and the zero-base rule then turns 50 into 100 percent.
    CostGrid grid({std::nullopt});
    AXMBidCostAnalysisGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    const TDXRecord row = feeRow(grid.rows, 50);
    expectDouble(grid.cell(row, c_sIdentity_SS_Accounts), 0);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), 100);
}

TEST(BidCostAnalysisHandler, OtherRowsAndNullRecordsUntouched)
{
    CostGrid grid;
    AXMBidCostAnalysisGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    const TDXRecord typed = feeRow(grid.rows, 42, 0); // named like the fee, but typed
    // This row fails the other condition: it has no node type, but its name is not the fee's.
    const TDXRecord other =
        testsupport::addRow(grid.rows, {{pfnNodeName, QStringLiteral("税金")}, {pfnAmount, 42.0}});
    for (const QString &id : {c_sIdentity_SS_Accounts, c_sIdentityAuditingDeltaAmount,
                              c_sIdentityAuditingDeltaPercent}) {
        // The default node fee is 1000, so a row wrongly treated as the fee would show 1000, -958
        // and -95.8 instead of 42.
        EXPECT_EQ(grid.cell(typed, id), QVariant(42.0));
        EXPECT_EQ(grid.cell(other, id), QVariant(42.0));
    }
    // A default node, field and record give the host no value to offer, and the handler must not
    // invent one: the result stays an invalid variant.
    TDXCustomRowNode node;
    EXPECT_FALSE(grid.root.queryCellValue(&node, 0, TDXField(), TDXRecord()).isValid());
}

TEST(BidCostAnalysisHandler, NullServiceAndDetachedHandlerAreSafe)
{
    CostGrid grid;
    AXMBidCostAnalysisGridEventHandler handler(nullptr);
    grid.root.addHandler(&handler);
    // The row is still recognised as the fee without a service; only the submitted amount drops to
    // 0. An untouched cell would show 10.
    expectDouble(grid.cell(feeRow(grid.rows, 10), c_sIdentity_SS_Accounts), 0);
    // Without a grid there is no column identity: nothing changes.
    AXMBidCostAnalysisGridEventHandler alone(&grid.service);
    // The handler is called directly here because it belongs to no root. The 7 is a marker that
    // shows whether the value was overwritten.
    QVariant value(7);
    bool handled = false;
    alone.onQueryCellValue(nullptr, 0, TDXField(), feeRow(grid.rows, 10), value, handled);
    EXPECT_EQ(value, QVariant(7));
}

// ---- Settlement handler ----------------------------------------------------------------

struct SettlementGrid : CostGrid {
    // The base part is built first, so the service already exists when its address is taken, and
    // the handler is destroyed before the root it is attached to.
    AXMJSBidCostAnalysisGridEventHandler handler{&service};
    SettlementGrid() { root.addHandler(&handler); }

    // With nullopt the table is built without the submitted total field at all, which the handler
    // must tell apart from a total of 0. Each call adds a Project table to the model, so call it
    // once per grid.
    void setProjectRecord(std::optional<double> submittedTotal)
    {
        TDXTable project = testsupport::makeTable(
            model, pdnBusinessDB, QStringLiteral("Project"),
            submittedTotal ? QStringList{pfnName, pfn_SS_Amount + ":float"} : QStringList{pfnName});
        QVariantMap values{{pfnName, QStringLiteral("工程")}};
        if (submittedTotal)
            values[pfn_SS_Amount] = *submittedTotal;
        service.info.config.projectRecord = testsupport::addRow(project, values);
    }
};

// Kind-2 rows of a cost analysis read from a file, as the host gets them: row n has id n and its
// own cost detail, whose one record holds the value under id 2000001 (or 2000002 for nullopt).
QVector<TDXRecord> kindTwoRows(TDXModel &rowModel, const QList<std::optional<double>> &details,
                               bool feeName = false)
{
    // The rows are written as project JSON because the handler looks up a cost detail by record
    // id, and a file can state ids such as 2000001 outright. Amount 11 marks untouched cells, and
    // JS_Amount 1500 feeds the fee differences.
    QStringList records;
    for (int n = 0; n < details.size(); ++n) {
        const std::optional<double> &detail = details[n];
        // Placeholders are filled from the lowest number up, so the order of the arg calls
        // matters: %1 is the row id, the five-argument call fills %2 to %6, and the last three
        // fill the detail's id, field name and value. For nullopt the detail holds 99 under the
        // other id, a value that must not be picked up.
        records << QStringLiteral(R"({"id": %1, "values": {"%2": 2, "%3": 11, "%4": 1500%5},
            "tables": {"%6": [{"id": %7, "values": {"%8": %9}}]}})")
                       .arg(n + 1)
                       .arg(pfnRowKind, pfnAmount, pfnJS_Amount,
                            feeName ? QStringLiteral(R"(, "%1": "%2")")
                                          .arg(pfnNodeName, c_sProIndependentFee)
                                    : QString(),
                            pfnCostDetail)
                       .arg(detail ? 2000001 : 2000002)
                       .arg(pfnValue)
                       .arg(detail.value_or(99.0));
    }
    // The first call fills %1 to %8 with names and the second puts the joined rows into %9. The
    // field list has to declare the names used in the rows above.
    const QString json = QStringLiteral(R"({"format": "TDX", "version": 1, "databases": [
        {"name": "%1", "tables": [{"name": "CostAnalysis", "fields": [
          {"name": "%2", "type": "string"}, {"name": "%3", "type": "integer"},
          {"name": "%4", "type": "integer"}, {"name": "%5", "type": "float"},
          {"name": "%6", "type": "float"},
          {"name": "%7", "type": "table", "fields": [{"name": "%8", "type": "float"}]}],
         "records": [%9]}]}]})")
                             .arg(dbnBusinessDB, pfnNodeName, pfnNodeType, pfnRowKind, pfnAmount,
                                  pfnJS_Amount, pfnCostDetail, pfnValue)
                             .arg(records.join(QLatin1Char(',')));
    QString error;
    // The parsed model replaces whatever the caller passed in. A failure is reported with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    rowModel = host::ProjectFiles::parse(json.toUtf8(), &error);
    EXPECT_FALSE(rowModel.isNull()) << error.toStdString();
    QVector<TDXRecord> rows;
    TDXTable table = rowModel.findTable(dbnBusinessDB, QStringLiteral("CostAnalysis"));
    for (int i = 0; i < table.recordCount(); ++i)
        rows << table.records(i);
    return rows;
}

TDXRecord kindTwoRow(TDXModel &rowModel, std::optional<double> detailValue, bool feeName = false)
{
    const QVector<TDXRecord> rows = kindTwoRows(rowModel, {detailValue}, feeName);
    // If parsing gave no rows, value(0) returns a null record instead of reading past the end.
    return rows.value(0);
}

TEST(JSBidCostAnalysisHandler, IndependentFeeRowCells)
{
    SettlementGrid grid;
    const TDXRecord row = feeRow(grid.rows, 1234.567);
    expectDouble(grid.cell(row, c_sIdentity_JS_BidZJFX_SS_JS_AmountNoAdjust), 1000);
    expectDouble(grid.cell(row, c_sIdentity_JS_SS_Accounts), 1000);
    // The adjustment cell is an integer 0, unlike the neighbouring cells, so its type is checked
    // separately.
    const QVariant adjust = grid.cell(row, c_sIdentity_JS_HTN_RCJTC_SS_Amount);
    EXPECT_EQ(adjust.userType(), QMetaType::Int);
    EXPECT_EQ(adjust.toInt(), 0);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaAmount), 234.57);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), 23.46);
    // The budget's submitted column is not one of the settlement grid's.
    EXPECT_EQ(grid.cell(row, c_sIdentity_SS_Accounts), QVariant(1234.567));
}

TEST(JSBidCostAnalysisHandler, KindThreeAndNegativeColumnUntouched)
{
    SettlementGrid grid;
    const TDXRecord kind3 = feeRow(grid.rows, 5);
    // The setter is called on a temporary copy because kind3 is const. The copy refers to the same
    // row, so the kind reaches the grid; otherwise the cells below would be 1000, 0 and -995
    // instead of 5.
    TDXRecord(kind3).setAsInteger(pfnRowKind, 3);
    for (const QString &id : {c_sIdentity_JS_SS_Accounts, c_sIdentity_JS_HTN_RCJTC_SS_Amount,
                              c_sIdentityAuditingDeltaAmount})
        EXPECT_EQ(grid.cell(kind3, id), QVariant(5.0));
    // This is an ordinary fee row, so only the column number -1 keeps the handler from replacing
    // its value.
    EXPECT_EQ(grid.cellAt(feeRow(grid.rows, 5), -1), QVariant(5.0));
}

TEST(JSBidCostAnalysisHandler, KindTwoRowsAgainstProjectSubmittedTotal)
{
    struct Case {
        const char *name;
        std::optional<double> projectTotal;   // nullopt: project record without the field
        std::optional<double> detailValue;    // nullopt: no cost-detail record 2000001
        std::optional<double> delta, percent; // nullopt: the host's value stays
    };
    // The detail value is measured against the project's total: 1200 - 1000 = 200, or 20 percent.
    // With a total of 0, -3 gives -3 and -100 percent. If either side is absent, both cells keep
    // the host's 11.
    const Case cases[] = {
        {"against the submitted total", 1000.0, 1200.0, 200.0, 20.0},
        {"zero total", 0.0, -3.0, -3.0, -100.0},
        {"project without the field", std::nullopt, 1200.0, std::nullopt, std::nullopt},
        {"no value record", 1000.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettlementGrid grid;
        grid.setProjectRecord(c.projectTotal);
        TDXModel rowModel;
        const TDXRecord row = kindTwoRow(rowModel, c.detailValue);
        const QVariant delta = grid.cell(row, c_sIdentityAuditingDeltaAmount);
        const QVariant percent = grid.cell(row, c_sIdentityAuditingDeltaPercent);
        if (c.delta)
            expectDouble(delta, *c.delta);
        else
            EXPECT_EQ(delta, QVariant(11.0));
        if (c.percent)
            expectDouble(percent, *c.percent);
        else
            EXPECT_EQ(percent, QVariant(11.0));
        // A kind-2 row without the fee's name gets only the two difference cells; its submitted
        // column stays at the host's value in each case.
        EXPECT_EQ(grid.cell(row, c_sIdentity_JS_SS_Accounts), QVariant(11.0));
    }
}

TEST(JSBidCostAnalysisHandler, EachKindTwoRowReadsItsOwnRecord2000001)
{
    SettlementGrid grid;
    grid.setProjectRecord(1000.0);
    TDXModel rowModel;
    // Both details use the id 2000001, each inside its own row. A lookup that was not limited to
    // the row could give both rows the same figures, whereas the second must give 900 - 1000 =
    // -100, or -10 percent.
    const QVector<TDXRecord> rows = kindTwoRows(rowModel, {1200.0, 900.0});
    ASSERT_EQ(rows.size(), 2);
    expectDouble(grid.cell(rows[0], c_sIdentityAuditingDeltaAmount), 200);
    expectDouble(grid.cell(rows[0], c_sIdentityAuditingDeltaPercent), 20);
    expectDouble(grid.cell(rows[1], c_sIdentityAuditingDeltaAmount), -100);
    expectDouble(grid.cell(rows[1], c_sIdentityAuditingDeltaPercent), -10);
}

TEST(JSBidCostAnalysisHandler, KindTwoIndependentFeeRowTakesFeeDifferences)
{
    SettlementGrid grid; // submitted fee 1000
    // The numbers keep the two rules apart: the kind-2 rule would give 120 - 100 = 20 and 20
    // percent, but the fee rule wins with 500 and 50. The amount used is JS_Amount, as Amount is
    // 11.
    grid.setProjectRecord(100.0);
    TDXModel rowModel;
    const TDXRecord row = kindTwoRow(rowModel, 120.0, true);
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaAmount), 500); // 1500 - 1000
    expectDouble(grid.cell(row, c_sIdentityAuditingDeltaPercent), 50);
    // Without the value record the row stops before the independent-fee cells.
    TDXModel other;
    // A missing value record ends the work on a kind-2 row even when it bears the fee's name, so
    // the submitted cell is not filled from the bid nodes.
    const TDXRecord bare = kindTwoRow(other, std::nullopt, true);
    EXPECT_EQ(grid.cell(bare, c_sIdentity_JS_SS_Accounts), QVariant(11.0));
}

// ---- Extensions ------------------------------------------------------------------------

template <class Extension> void checkAttachDetach()
{
    // The grid lives outside the inner scope so that it outlasts the extension and can be examined
    // after the extension is gone.
    CostGrid grid;
    const TDXRecord row = feeRow(grid.rows, 1234.567);
    {
        Extension extension(&grid.ui);
        EXPECT_EQ(extension.eventHandler(), nullptr);
        extension.attachGridEvent(&grid.root);
        auto *first = extension.eventHandler();
        ASSERT_NE(first, nullptr);
        // The extension is given only the UI service, so the handler's bid service must have been
        // obtained through it.
        EXPECT_EQ(first->bidService(), &grid.service);
        // Attaching again must keep the same handler; a second one on the root would process each
        // cell twice.
        extension.attachGridEvent(&grid.root);
        EXPECT_EQ(extension.eventHandler(), first);
        EXPECT_EQ(grid.root.handlerCount(), 1);

        extension.detachGridEvent(&grid.root);
        EXPECT_EQ(extension.eventHandler(), nullptr);
        EXPECT_EQ(grid.root.handlerCount(), 0);
        EXPECT_EQ(grid.cell(row, c_sIdentity_JS_SS_Accounts), QVariant(1234.567));
        extension.detachGridEvent(&grid.root); // nothing left to detach

        extension.attachGridEvent(nullptr); // no grid: nothing to attach to
        EXPECT_EQ(extension.eventHandler(), nullptr);
        // Attached once more on purpose, so that the scope ends with a live handler and the
        // destructor has to remove it.
        extension.attachGridEvent(&grid.root);
        EXPECT_EQ(grid.root.handlerCount(), 1);
    }
    // Destroyed while attached: the handler has left the grid.
    EXPECT_EQ(grid.root.handlerCount(), 0);
    // Reading a cell here also shows that the root no longer calls into the destroyed handler.
    EXPECT_EQ(grid.cell(row, c_sIdentity_JS_SS_Accounts), QVariant(1234.567));
}

TEST(CostAnalysisExtensions, AttachOnceDetachDestroys)
{
    checkAttachDetach<AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension>();
    checkAttachDetach<AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension>();
}

TEST(CostAnalysisExtensions, AttachedHandlerComputesCells)
{
    CostGrid grid;
    const TDXRecord row = feeRow(grid.rows, 1234.567);
    AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension budget(&grid.ui);
    budget.attachGridEvent(&grid.root);
    expectDouble(grid.cell(row, c_sIdentity_SS_Accounts), 1000);
    // The budget handler leaves before the settlement one arrives, so the second result cannot
    // depend on both being on the grid.
    budget.detachGridEvent(&grid.root);
    AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension settlement(&grid.ui);
    settlement.attachGridEvent(&grid.root);
    expectDouble(grid.cell(row, c_sIdentity_JS_SS_Accounts), 1000);
}

TEST(CostAnalysisLayouts, BudgetGridsDropApprovedEndowmentInsurance)
{
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension bid(&ui);
    AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension building(&ui);
    // Both budget frames are held to the same expectations, so a change to one extension's columns
    // has to be made in the other too.
    const QList<QPair<QString, IKMVGridFrameExtension *>> grids = {
        {NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL(), &bid},
        {NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL(), &building}};
    for (const auto &grid : grids) {
        SCOPED_TRACE(grid.first.toStdString());
        // The layout is loaded afresh for each frame because customizing edits the setting in
        // place.
        auto setting = testsupport::loadLayout(grid.first);
        ASSERT_TRUE(setting);
        grid.second->customizeGridSetting(setting.get());
        EXPECT_EQ(testsupport::visibleIds(*setting).join(' '),
                  QStringLiteral("SequenceNo NodeName SS_Accounts SD_Accounts SD_FBFXAmount "
                                 "SD_CSXMAmount SD_QTXMAmount SD_GFAmount SD_TaxAmount "
                                 "AuditingDeltaAmount AuditingDeltaPercent"));
        // Removing the column must leave the title group intact, still running from SD_FBFXAmount
        // to SD_TaxAmount.
        EXPECT_EQ(testsupport::titleGroupsText(*setting),
                  QStringLiteral("其中[SD_FBFXAmount..SD_TaxAmount]"));
        const KMVColSetting *submitted =
            setting->colSettings()->findColSetting(c_sIdentity_SS_Accounts);
        EXPECT_EQ(submitted->caption(), QStringLiteral("送审金额"));
        EXPECT_EQ(submitted->displayWidth(), 90);

        // A setting of that one column ends empty; one without it stays as it was.
        auto single = testsupport::makeSetting({c_sIdentity_SD_sEndowmentInsurance});
        grid.second->customizeGridSetting(single.get());
        EXPECT_EQ(single->colSettings()->count(), 0);
        auto without = testsupport::makeSetting({c_sIdentity_SD_Accounts});
        grid.second->customizeGridSetting(without.get());
        EXPECT_EQ(testsupport::columnIds(*without), QStringList{c_sIdentity_SD_Accounts});
        // A null setting must simply be ignored; the check is that the call returns.
        grid.second->customizeGridSetting(nullptr);
    }
}

TEST(CostAnalysisLayouts, SettlementGridKeepsTheHostLayout)
{
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension settlement(&ui);
    auto setting = testsupport::loadLayout(ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL());
    ASSERT_TRUE(setting);
    const QStringList before = testsupport::columnIds(*setting);
    const QString titles = testsupport::titleGroupsText(*setting);
    // The journal starts after loading, so it records only what the extension does. Being empty is
    // a stricter demand than equal columns, since removing a column and adding it back would leave
    // the same list.
    setting->enableJournal();
    settlement.customizeGridSetting(setting.get());
    EXPECT_TRUE(setting->journal().isEmpty());
    EXPECT_EQ(testsupport::columnIds(*setting), before);
    // Makes sure the loaded layout really has the column that the budget grids drop, so that
    // keeping it means something.
    EXPECT_TRUE(before.contains(c_sIdentity_SD_sEndowmentInsurance));
    EXPECT_EQ(testsupport::titleGroupsText(*setting), titles);
}

} // namespace
