/*
 * Runs the adjust-resource query from a source table to a target table and checks when it reuses a
 * row and when it appends one. The code is the key: a target row with the source's code is
 * returned as it stands. Otherwise a new row takes over code, description and cost type, but gets
 * its own unit, rates of 1 and a GUID.
 */
#include "services/resource_plugin.h"

#include "tests/services/service_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The ID field has to stay first, because resources() replaces entry 0 for the target table.
const QStringList kResourceFields{
    "ResourceID:int",   "Code",  "Description", "Unit", "CostTypeID:int", "BudgetRate:float",
    "MarketRate:float", "GUID!0"};

struct Resources {
    TDXModel model;
    TDXTable source;
    TDXTable target;
};

Resources resources()
{
    Resources r;
    r.source = testsupport::makeTable(r.model, dbnBusinessDB, ptnResource, kResourceFields);
    QStringList targetFields = kResourceFields;
    // Changes the local copy only; the shared list keeps ResourceID for the source table.
    targetFields[0] = QStringLiteral("AdjustResourceID:int");
    r.target = testsupport::makeTable(r.model, dbnBusinessDB, QStringLiteral("AdjustResource"),
                                      targetFields);
    return r;
}

TEST(QueryAdjustResource, CreatesOncePerCodeWithUnitYuanAndRatesOne)
{
    Resources r = resources();
    const TDXRecord brick =
        testsupport::addRow(r.source, {{pfnCode, "04130001"},
                                       {pfnDescription, QStringLiteral("标准砖")},
                                       {pfnUnit, QStringLiteral("千块")},
                                       {pfnCostTypeID, 2},
                                       {pfn_BudgetRate, 380.0},
                                       {pfn_MarketRate, 450.0}});
    // Takes record number 0 under another code, so the new row must come out as number 1 and the
    // count as 2.
    testsupport::addRow(r.target, {{pfnCode, "OTHER"}});
    AXMHeiLongJiangQueryAdjustResourcePlugin query;

    const TDXRecord created = query.queryAdjustResource(brick, r.target);
    ASSERT_FALSE(created.isNull());
    EXPECT_EQ(r.target.recordCount(), 2);
    EXPECT_EQ(created.recNo(), 1); // appended at the end
    EXPECT_EQ(created.asString(pfnCode), QStringLiteral("04130001"));
    EXPECT_EQ(created.asString(pfnUnit), QStringLiteral("元"));
    EXPECT_EQ(created.asString(pfnDescription), QStringLiteral("标准砖"));
    EXPECT_EQ(created.asInteger(pfnCostTypeID), 2);
    EXPECT_DOUBLE_EQ(created.asFloat(pfn_BudgetRate), 1);
    EXPECT_DOUBLE_EQ(created.asFloat(pfn_MarketRate), 1);
    EXPECT_FALSE(created.asString(pfnGUID).isEmpty());

    // The second query finds the row made by the first one, so the count stays at 2.
    EXPECT_EQ(query.queryAdjustResource(brick, r.target), created);
    EXPECT_EQ(r.target.recordCount(), 2);
    EXPECT_EQ(r.target.locate(pfnCode, "04130001"), created);
}

TEST(QueryAdjustResource, EmptyCodeMatchesOrCreatesAnEmptyCode)
{
    Resources r = resources();
    // Code is never set and reads as empty; the second query below must match that empty code
    // instead of appending again.
    const TDXRecord noCode = testsupport::addRow(r.source, {{pfnDescription, "x"}});
    AXMHeiLongJiangQueryAdjustResourcePlugin query;
    const TDXRecord created = query.queryAdjustResource(noCode, r.target);
    ASSERT_FALSE(created.isNull());
    EXPECT_TRUE(created.asString(pfnCode).isEmpty());
    EXPECT_EQ(query.queryAdjustResource(noCode, r.target), created);
    EXPECT_EQ(r.target.recordCount(), 1);
}

TEST(QueryAdjustResource, ExistingRecordIsReturnedUnchanged)
{
    Resources r = resources();
    const TDXRecord source = testsupport::addRow(r.source, {{pfnCode, "A"}});
    // The unit "t" differs from the one new rows get, so overwriting a found row would show.
    const TDXRecord existing = testsupport::addRow(r.target, {{pfnCode, "A"}, {pfnUnit, "t"}});
    EXPECT_EQ(AXMHeiLongJiangQueryAdjustResourcePlugin().queryAdjustResource(source, r.target),
              existing);
    EXPECT_EQ(existing.asString(pfnUnit), QStringLiteral("t"));
}

} // namespace
