/*
 * Tests two bid-side plug-ins: one that adds an independent fee line to a cost analysis table, and
 * one that decides whether a job may join a bid. The collecting tests start from a node and a
 * configuration that pass all conditions, then either check the added line value by value or
 * change one condition and expect no line. The table's record count is the measure: one row
 * before, two after a line was added. The joining test compares two project models and watches
 * both the flag and the messages shown.
 */
#include "services/bid_project_plugin.h"

#include "region/region_constants.h"

#include "tests/services/service_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keeps the model together with handles to its two tables and to the one row in each, so a test
// can change the node and then count the rows of the analysis table.
struct Analysis {
    TDXModel model;
    TDXTable nodes;
    TDXTable table;
    TDXRecord node;
    TDXRecord row;
};

// A bid-node table with node 57 (S = 100, D = 90) and an analysis table holding its row.
Analysis analysisFixture()
{
    Analysis a;
    a.nodes = testsupport::makeTable(
        a.model, dbnBusinessDB, ptnBidNode,
        {"BidNodeID:int", "NodeType:int", "SS_DLFAmount:float", "DLFAmount:float"});
    a.table = testsupport::makeTable(
        a.model, dbnBusinessDB, QStringLiteral("CostAnalysis"),
        {"CostAnalysisID:int", "PID:int", "Code", "Description", "SS_Amount:float", "Amount:float",
         "AuditingDeltaAmount:float", "DeltaByOther:float", "IdentifyKey", "Type:int"});
    // Ids are handed out in order; burn the ones before 57.
    while (a.nodes.newRecord().id() < 56) {
    }
    // The loop above ends once id 56 has been handed out, so this row gets 57. Its records come
    // from newRecord() without being appended, which uses up ids but leaves the table with this
    // single row.
    a.node = testsupport::addRow(
        a.nodes, {{pfnNodeType, 0}, {pfn_SS_DLFAmount, 100.0}, {pfnDLFAmount, 90.0}});
    // The code "1" is there to show that the added line does not take it over from its parent row.
    a.row = testsupport::addRow(a.table, {{pfnCode, QStringLiteral("1")}});
    return a;
}

// Every value here satisfies the collecting plug-in. The refusal cases change one thing each, so a
// missing line can be traced to that one condition.
host::ProjectConfig passingConfig()
{
    host::ProjectConfig config;
    config.valuationKind = 1;
    config.billStyle = 3;
    config.classificationName = QStringLiteral("黑龙江13清单计价规范");
    config.ruleSetName = QStringLiteral("黑龙江13清单计价规范_1.0");
    return config;
}

TEST(CollectAnalyseData, IndependentFeeLineOfNode57)
{
    Analysis a = analysisFixture();
    // The identity key checked below begins with the node's id, so a different id would make that
    // check fail for the wrong reason.
    ASSERT_EQ(a.node.id(), 57);
    host::Service<IAXMYSBidService> bid(passingConfig());
    AXMCollectAnalyseDataPlugin collect(&bid);
    // The node is collected first and the table as a whole afterwards; the count below shows that
    // the second call adds no further line.
    collect.collectNodeData(a.node, a.row, a.table);
    collect.collectTableData(a.table, a.model);

    ASSERT_EQ(a.table.recordCount(), 2);
    // Record 0 is the analysis row from the fixture and record 1 the new line, which points back
    // to that row through its PID.
    const TDXRecord line = a.table.records(1);
    EXPECT_TRUE(line.isNull(pfnCode));
    EXPECT_EQ(line.asString(pfnDescription), c_sProIndependentFee);
    EXPECT_EQ(line.asInteger(pfnPID), a.row.id());
    EXPECT_DOUBLE_EQ(line.asFloat(pfn_SS_Amount), 100);
    EXPECT_DOUBLE_EQ(line.asFloat(pfnAmount), 90);
    // The audited amount less the submitted one: 90 - 100 = -10. The same difference has to appear
    // in both delta fields.
    EXPECT_DOUBLE_EQ(line.asFloat(pfnAuditingDeltaAmount), -10);
    EXPECT_DOUBLE_EQ(line.asFloat(pfnDeltaByOther), -10);
    EXPECT_EQ(line.asString(pfnIdentifyKey), QStringLiteral("57-0-"));
    EXPECT_EQ(line.asInteger(pfnType), 13);
}

// The change receives the configuration and the node because the node type is stored in the record
// while the other conditions belong to the project.
struct Refusal {
    const char *name;
    std::function<void(host::ProjectConfig &, TDXRecord &node)> change;
};

class CollectRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CollectRefusal, AddsNothing)
{
    Analysis a = analysisFixture();
    host::ProjectConfig config = passingConfig();
    // Must run before the service is built, since the service takes its settings from the
    // configuration at that point.
    GetParam().change(config, a.node);
    host::Service<IAXMJSBidService> bid(config);
    AXMCollectAnalyseDataPlugin(&bid).collectNodeData(a.node, a.row, a.table);
    EXPECT_EQ(a.table.recordCount(), 1);
}

// Bill styles 1 and 5 lie just outside the accepted range; 2 and 4, its two ends, are covered by
// the passing test below, and 3 by the fixture.
INSTANTIATE_TEST_SUITE_P(
    Tests, CollectRefusal,
    ::testing::Values(
        Refusal{"NodeType1", [](auto &, TDXRecord &n) { n.setAsInteger(pfnNodeType, 1); }},
        Refusal{"ValuationKind2", [](auto &c, auto &) { c.valuationKind = 2; }},
        Refusal{"BillStyle1", [](auto &c, auto &) { c.billStyle = 1; }},
        Refusal{"BillStyle5", [](auto &c, auto &) { c.billStyle = 5; }},
        Refusal{"Daqing13", [](auto &c, auto &) { c.classificationName = c_sRuleSetDaqing13; }},
        Refusal{"Daqing08", [](auto &c, auto &) { c.classificationName = c_sRuleSetDaqing08; }},
        Refusal{"HLJ13RuleSet2019v2AnyCase",
                [](auto &c, auto &) {
                    c.ruleSetName = QStringLiteral("黑龙江13清单计价规范(2019定额)_2.0").toLower();
                }},
        Refusal{"Daqing13RuleSet2019v2",
                [](auto &c, auto &) { c.ruleSetName = c_sRuleSetDaqing13Norm2019v2; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CollectAnalyseData, PassingVariantsAddALine)
{
    // Bill styles 2 and 4, a 2019 classification name (only the rule set is tested for
    // 2019) and a null node type all pass.
    for (int billStyle : {2, 4}) {
        // Built anew in each round, so the count starts from one row again and 2 means exactly one
        // added line.
        Analysis a = analysisFixture();
        // Replaces the type 0 set by the fixture with null, which has to be treated like 0 and not
        // like another node type.
        a.node.setIsNull(pfnNodeType);
        host::ProjectConfig config = passingConfig();
        config.billStyle = billStyle;
        config.classificationName = c_sRuleSetDaqing13Norm2019v2;
        host::Service<IAXMYSBidService> bid(config);
        AXMCollectAnalyseDataPlugin(&bid).collectNodeData(a.node, a.row, a.table);
        EXPECT_EQ(a.table.recordCount(), 2) << billStyle;
    }
}

TEST(CanAddJobToBid, RefusesAnotherUnitPriceFormOnly)
{
    host::ProjectConfig config;
    config.model = svc::projectModel(true, QStringLiteral("HLJ2019"));
    host::Service<IAXMYSBidService> bid(config);
    AXMHeiLongJiangCanAddJobToBidPlugin check(&bid);

    // Collects the messages shown while the checks run, so it has to exist before the first call.
    svc::Messages messages;
    bool allowed = true;
    check.queryCanAddJobToBid(svc::projectModel(false, QStringLiteral("HLJ2019")), allowed);
    EXPECT_FALSE(allowed);
    // Comparing the whole list also demands that the user sees exactly one message for one refused
    // job.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("单价形式不一致，不允许导入")});
    EXPECT_TRUE(messages.allPlainTips());

    // Same form: the flag stays as the host passed it, even false.
    messages.texts.clear();
    allowed = false;
    // The series differs here, HLJ2019 against HLJ2010, and still there is no refusal and no
    // message: only the unit price form is compared.
    check.queryCanAddJobToBid(svc::projectModel(true, QStringLiteral("HLJ2010")), allowed);
    EXPECT_FALSE(allowed);
    allowed = true;
    check.queryCanAddJobToBid(svc::projectModel(true, QStringLiteral("HLJ2010")), allowed);
    EXPECT_TRUE(allowed);
    EXPECT_TRUE(messages.texts.isEmpty());
}

} // namespace
