/*
 * Runs three compare-grid extensions on loaded frame layouts and checks the settings they leave
 * behind. The layout tests pass a customised setting to one shared helper, which needs just the
 * expected column order, because the extensions differ in where the base amount stands. Further
 * tests serialise two results to prove them equal and hold row matching and queries against a
 * plain AXMCompareYSGridFrameExtension. The last suite replays the customisation with a journal,
 * so the order of the calls is fixed as well as their outcome.
 */
#include "grids/compare/service_fee_compare_grids.h"

#include "tests/grids/compare/compare_fixture.h"
#include "tests/support/grid_fixture.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

namespace {

using HTN = AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension;
using HTW = AXMCompareHLJJSHTWOverServiceGridFrameExtension;
using YS = AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension;

// The URL picks the layout to load. The HTW grid is run on the budget URL too; it has no URL of
// its own here.
const QString budgetURL = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
const QString htnURL = ZUDJobFrameURLUtils::overallServiceCostGridFrameURL();

// Each group reads caption[first column..last column]. In both column lists below, the submitted
// block fills columns 0 to 5 and the approved block 6 to 11, so one text fits both orders: the
// swapped columns lie inside the ends.
const QString c_groups =
    QStringLiteral("送审[SS_SequenceNo..SS_Accounts] 审定[SD_SequenceNo..SD_Accounts]");

// Comparing the ids and the visible ids with the same list proves that no hidden column is left
// over. A failing ASSERT returns from this helper only, so the calling test still runs its next
// line.
void expectServiceFeeLayout(const KMVGridSetting &setting, const char *columns)
{
    EXPECT_EQ(testsupport::columnIds(setting), comparefixture::ids(columns));
    EXPECT_EQ(testsupport::visibleIds(setting), comparefixture::ids(columns));
    for (const QString &id : {c_sIdentity_SS_BaseAmount_2, c_sIdentity_SD_BaseAmount_2}) {
        const KMVColSetting *col = comparefixture::column(setting, id);
        ASSERT_TRUE(col) << id.toStdString();
        EXPECT_EQ(col->caption(), QStringLiteral("计算基础"));
        EXPECT_EQ(col->flagText(), QStringLiteral("True"));
        EXPECT_EQ(col->cellKind(), 1);
        EXPECT_EQ(col->horzAlignment(), 0);
    }
    // A binding reads edit field, slash, display expression. The submitted side uses the Expr
    // field for both parts, while the approved side uses the ampersand form of the amount for
    // both.
    EXPECT_EQ(comparefixture::binding(setting, ptnOverallServiceCost, c_sIdentity_SS_BaseAmount_2),
              QStringLiteral("SS_BaseAmount_2Expr/SS_BaseAmount_2Expr"));
    EXPECT_EQ(comparefixture::binding(setting, ptnOverallServiceCost, c_sIdentity_SD_BaseAmount_2),
              QStringLiteral("&BaseAmount_2/&BaseAmount_2"));
    // The project value columns must be gone from the setting, not merely hidden, so the lookup
    // has to find nothing.
    EXPECT_FALSE(comparefixture::column(setting, c_sIdentity_SS_ProjValue));
    EXPECT_FALSE(comparefixture::column(setting, c_sIdentity_SD_ProjValue));
    // The incoming title row is replaced by the two side headings.
    ASSERT_EQ(setting.titleRows().size(), 1);
    EXPECT_EQ(testsupport::titleGroupsText(setting), c_groups);
    // The set holds lower-case ids. A mixed-case id in the negative check would pass whatever the
    // grid did. Columns under a side heading must stay unmerged, since the heading occupies their
    // upper title cell.
    const QSet<QString> &merged = setting.titleRows().at(0).verticallyMerged;
    EXPECT_TRUE(merged.contains(QStringLiteral("auditingdeltaamount")));
    EXPECT_FALSE(merged.contains(QStringLiteral("ss_baseamount_2")));
    // The cast is unchecked, so the setting passed in must really be a KMVCustomGridSetting. Zero
    // has to come from the customisation: the layout loaded for htnURL starts with 2.
    EXPECT_EQ(static_cast<const KMVCustomGridSetting &>(setting).fixedEditCols(), 0);
}

const char *const c_contentFirst =
    "SS_SequenceNo SS_ProjDescription SS_SContent SS_BaseAmount_2 SS_CostRatio SS_Accounts "
    "SD_SequenceNo SD_ProjDescription SD_SContent SD_BaseAmount_2 SD_CostRatio SD_Accounts "
    "AuditingDeltaAmount AuditingDeltaRemark";
const char *const c_baseAmountFirst =
    "SS_SequenceNo SS_ProjDescription SS_BaseAmount_2 SS_SContent SS_CostRatio SS_Accounts "
    "SD_SequenceNo SD_ProjDescription SD_BaseAmount_2 SD_SContent SD_CostRatio SD_Accounts "
    "AuditingDeltaAmount AuditingDeltaRemark";

TEST(ServiceFeeCompareGrid, InsideContractAndBudgetShowContentThenBaseAmount)
{
    comparefixture::Services services;
    auto incoming = comparefixture::loadCompareLayout(htnURL);
    ASSERT_TRUE(incoming);
    // Pins the starting value, so that the zero found after customising shows a real change.
    ASSERT_EQ(incoming->fixedEditCols(), 2);
    auto htn = comparefixture::customized<HTN>(&services.ui, htnURL);
    auto ys = comparefixture::customized<YS>(&services.ui, budgetURL);
    ASSERT_TRUE(htn && ys);
    expectServiceFeeLayout(*htn, c_contentFirst);
    expectServiceFeeLayout(*ys, c_contentFirst);
}

TEST(ServiceFeeCompareGrid, InsideContractAndBudgetAreEqualOnTheSameSetting)
{
    comparefixture::Services services;
    // Both extensions run on both layouts, each on a freshly loaded setting. Comparing the
    // serialised form also catches differences in properties that expectServiceFeeLayout does not
    // read.
    for (const QString &url : {budgetURL, htnURL}) {
        auto htn = comparefixture::customized<HTN>(&services.ui, url);
        auto ys = comparefixture::customized<YS>(&services.ui, url);
        ASSERT_TRUE(htn && ys);
        EXPECT_EQ(comparefixture::json(*htn), comparefixture::json(*ys)) << url.toStdString();
    }
}

TEST(ServiceFeeCompareGrid, OutsideContractShowsBaseAmountThenContent)
{
    comparefixture::Services services;
    auto htw = comparefixture::customized<HTW>(&services.ui, budgetURL);
    ASSERT_TRUE(htw);
    expectServiceFeeLayout(*htw, c_baseAmountFirst);
}

// Row matching, options and the trade-summary identifier are the host base's.
TEST(ServiceFeeCompareGrid, ComparisonBehaviourIsTheHostBases)
{
    comparefixture::Services services;
    AXMCompareYSGridFrameExtension host(&services.ui);
    HTN htn(&services.ui);
    HTW htw(&services.ui);
    YS ys(&services.ui);
    // The list type is spelled out because the three addresses have different pointer types, from
    // which no common element type can be deduced.
    for (AXMCompareYSGridFrameExtension *ext :
         std::initializer_list<AXMCompareYSGridFrameExtension *>{&htn, &htw, &ys}) {
        EXPECT_EQ(ext->matchStrategies(), host.matchStrategies());
        EXPECT_EQ(ext->queryOption(QStringLiteral("IsCompareGrid"), QString()),
                  host.queryOption(QStringLiteral("IsCompareGrid"), QString()));
        // The two start values differ on purpose. If neither handler wrote an id, -1 would be
        // compared with -2 and the test would fail instead of passing by accident.
        int id = -1, hostId = -2;
        ext->onGetTradeSummaryID(id);
        host.onGetTradeSummaryID(hostId);
        EXPECT_EQ(id, hostId);
    }
}

// ---- Call order ----------------------------------------------------------------------------

const char *const c_serviceFeeOps =
    "deleteTitleRow addColSetting addColSetting KMVCustomGridSetting::setFixedEditCols "
    "addOneTitleRow combTitleCellHorizontal combTitleCellHorizontal combTitleCellVertical "
    "deleteColSetting deleteColSetting";

class ServiceFeeCompareCallOrder : public ::testing::TestWithParam<comparefixture::JournalCase> {};

TEST_P(ServiceFeeCompareCallOrder, JournalShowsTheCallsInOrder)
{
    const comparefixture::JournalCase &c = GetParam();
    comparefixture::Services services;
    auto ext = c.make(&services.ui);
    auto setting = comparefixture::loadCompareLayout(c.frameURL);
    ASSERT_TRUE(setting);
    EXPECT_EQ(comparefixture::customizedJournal(*ext, *setting), comparefixture::ids(c.operations));
    // The submitted project value goes first.
    const host::GridJournal &j = setting->journal();
    // Counting from 0, the two deletions are entries 8 and 9 in every case. The outside-contract
    // journal has twelve entries, its two moves coming after them, hence a lower bound and not an
    // exact size.
    ASSERT_GE(j.size(), 10);
    EXPECT_EQ(j.at(8).arguments, (QVariantList{c_sIdentity_SS_ProjValue}));
    EXPECT_EQ(j.at(9).arguments, (QVariantList{c_sIdentity_SD_ProjValue}));
}

// The outside-contract case has the same ten operations plus two closing moveCol calls, which
// match the swapped content and base amount columns in its layout.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ServiceFeeCompareCallOrder,
    ::testing::Values(comparefixture::JournalCase{"InsideContract", htnURL,
                                                  comparefixture::maker<HTN>(), c_serviceFeeOps},
                      comparefixture::JournalCase{"Budget", budgetURL, comparefixture::maker<YS>(),
                                                  c_serviceFeeOps},
                      comparefixture::JournalCase{
                          "OutsideContract", budgetURL, comparefixture::maker<HTW>(),
                          "deleteTitleRow addColSetting addColSetting "
                          "KMVCustomGridSetting::setFixedEditCols addOneTitleRow "
                          "combTitleCellHorizontal combTitleCellHorizontal "
                          "combTitleCellVertical deleteColSetting deleteColSetting "
                          "moveCol moveCol"}),
    comparefixture::caseName<comparefixture::JournalCase>);

} // namespace
