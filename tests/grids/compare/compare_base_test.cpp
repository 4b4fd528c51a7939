/*
 * Tests the shared comparison base on its own and then five region extensions through pointers to
 * that base. The base tests cover the match strategies, the one option it answers and the
 * identifier it hands out. The extension tests run each maker through the same cycle of customize,
 * attach, detach and destroy, and count the handlers on the root grid after each change. Null
 * services, settings and grid handlers are passed in as well.
 */
#include "grids/compare/provisional_compare_grids.h"
#include "grids/compare/service_fee_compare_grids.h"

#include "tests/grids/compare/compare_fixture.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

namespace {

// ---- The host's comparison base ------------------------------------------------------------

TEST(CompareBase, PairsRowsByCodeThenDescription)
{
    comparefixture::Services services;
    AXMCompareYSGridFrameExtension base(&services.ui);
    // The strategies are expected right after construction, before any call to initialize.
    EXPECT_EQ(base.matchStrategies(), (QStringList{pfnCode, pfnDescription}));
    // Building again replaces the strategies instead of piling them up.
    base.buildMatchStrategyObjects();
    base.initialize();
    EXPECT_EQ(base.matchStrategies(), (QStringList{pfnCode, pfnDescription}));
}

TEST(CompareBase, AnswersTheComparisonOptionAndLeavesOthersToTheFrame)
{
    comparefixture::Services services;
    AXMCompareYSGridFrameExtension base(&services.ui);
    EXPECT_EQ(base.queryOption(QStringLiteral("IsCompareGrid"), QString()), QVariant(true));
    // The name matches in any letter case, and the second argument has no effect.
    EXPECT_EQ(base.queryOption(QStringLiteral("iscomparegrid"), QStringLiteral("x")),
              QVariant(true));
    EXPECT_FALSE(base.queryOption(QStringLiteral("QNS_ShowQuantityDetail"), QString()).isValid());
    EXPECT_FALSE(base.queryOption(QString(), QString()).isValid());
}

TEST(CompareBase, TradeSummaryIdentifierIsZeroWhateverCameIn)
{
    comparefixture::Services services;
    AXMCompareYSGridFrameExtension base(&services.ui);
    // Called through the event interface, as a sender that knows only this type would do. The
    // argument is passed by reference and overwritten, so 7 comes back as 0.
    AXMGetTradeSummaryIDEvent &event = base;
    for (int incoming : {-1, 0, 7}) {
        int id = incoming;
        event.onGetTradeSummaryID(id);
        EXPECT_EQ(id, 0) << incoming;
    }
}

TEST(CompareBase, WorksWithoutAUIService)
{
    AXMCompareYSGridFrameExtension base(nullptr);
    EXPECT_EQ(base.matchStrategies().size(), 2);
    EXPECT_EQ(base.queryOption(QStringLiteral("IsCompareGrid"), QString()), QVariant(true));
    base.customizeGridSetting(nullptr);
    base.attachGridEvent(nullptr);
    base.detachGridEvent(nullptr);
}

// ---- Region comparison extensions on the base ------------------------------------------------

template <class Ext> std::unique_ptr<AXMCompareYSGridFrameExtension> make(IKMVUIService *ui)
{
    // Returning the base type gives every instance of the template the same signature, which lets
    // one array of function pointers hold them all.
    return std::make_unique<Ext>(ui);
}

using Maker = std::unique_ptr<AXMCompareYSGridFrameExtension> (*)(IKMVUIService *);

const Maker c_makers[] = {
    &make<AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension>,
    &make<AXMCompareHLJJSHTWOverServiceGridFrameExtension>,
    &make<AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension>,
    &make<AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension>,
    &make<AXMCompareHLJJSHTWProjectProvisionalResFrameExtension>,
};

// The frame's handler is the base's: added once, released on detach, and it leaves the grid's
// handler when the extension goes while still attached.
TEST(CompareExtensions, HandlerOfTheBaseIsAddedOnceAndLeavesWithTheExtension)
{
    TDXModel model = TDXModel::create();
    TDXTable fees = testsupport::makeTable(model, dbnBusinessDB, ptnOverallServiceCost,
                                           {pfn_SS_BaseAmount_2Expr});
    const TDXRecord item =
        testsupport::addRow(fees, {{pfn_SS_BaseAmount_2Expr, QStringLiteral("FBFXHJ")}});
    for (Maker maker : c_makers) {
        comparefixture::Services services;
        auto ext = maker(&services.ui);
        // All makers get the same layout, including those for other grids, since only the handler
        // count matters here.
        auto setting = comparefixture::loadCompareLayout(
            NRTJobFrameURLUtils::overallServiceCostGridFrameURL());
        ASSERT_TRUE(setting);
        ext->customizeGridSetting(setting.get());
        TDXGridDataSource source(setting.get());
        KMVGridEventHandler root(&source);
        ext->attachGridEvent(&root);
        ext->attachGridEvent(&root);
        EXPECT_EQ(root.handlerCount(), 1);
        ext->detachGridEvent(&root);
        EXPECT_EQ(root.handlerCount(), 0);
        // The result is not used: after the detach, the query must run without reaching a released
        // handler.
        root.queryCellValue(nullptr, 0, TDXField(), item);

        ext->attachGridEvent(&root);
        EXPECT_EQ(root.handlerCount(), 1);
        // Declared before root, the extension would otherwise be destroyed after it; the explicit
        // reset forces the case where the grid outlives the extension.
        ext.reset(); // destroyed while attached
        EXPECT_EQ(root.handlerCount(), 0);
        root.queryCellValue(nullptr, 0, TDXField(), item);
    }
}

TEST(CompareExtensions, NullAndEmptySettingsAreSafe)
{
    for (Maker maker : c_makers) {
        comparefixture::Services services;
        auto ext = maker(&services.ui);
        ext->customizeGridSetting(nullptr);
        auto empty = testsupport::makeSetting({});
        ext->customizeGridSetting(empty.get());
        // Without the side columns the heading row has no groups.
        ASSERT_EQ(empty->titleRows().size(), 1);
        EXPECT_TRUE(empty->titleRows().at(0).groups.isEmpty());
    }
    comparefixture::Services services;
    // Kept out of c_makers because it does not derive from the comparison base that the makers
    // return.
    AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension resSum(&services.ui);
    resSum.customizeGridSetting(nullptr);
}

} // namespace
