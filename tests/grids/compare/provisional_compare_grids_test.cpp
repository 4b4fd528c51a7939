/*
 * Tests the comparison layouts of two provisional resource extensions and of a resource summary
 * extension. The first two must add a quantity and a rate column to each side, set widths and
 * rebuild the heading row, with identical results from both. The third must leave its setting as
 * it was. Results are read as column ids, bindings and title groups, as JSON text for
 * whole-setting equality, and as a journal where the order of calls matters.
 */
#include "grids/compare/provisional_compare_grids.h"

#include "tests/grids/compare/compare_fixture.h"
#include "tests/support/grid_fixture.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

namespace {

using YS = AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension;
using HTW = AXMCompareHLJJSHTWProjectProvisionalResFrameExtension;
using ResSum = AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension;

const QString materialURL = NRTJobFrameURLUtils::projectProvisionalResGridFrameURL();
const QString resSumURL = NRTJobFrameURLUtils::resSumGridFrameURL();

TEST(ProvisionalResCompareGrid, EachSideReadsContentQuantityRate)
{
    comparefixture::Services services;
    // The helper's extension is already destroyed when the setting comes back, so everything
    // checked below has to be stored in the setting itself.
    auto setting = comparefixture::customized<YS>(&services.ui, materialURL);
    ASSERT_TRUE(setting);
    const char *columns =
        "SS_SequenceNo SS_Content SS_ResQuantity SS_Rate SS_Unit SS_Accounts SD_SequenceNo "
        "SD_Content SD_ResQuantity SD_Rate SD_Unit SD_Accounts AuditingDeltaAmount "
        "AuditingDeltaRemark";
    EXPECT_EQ(testsupport::columnIds(*setting), comparefixture::ids(columns));
    EXPECT_EQ(testsupport::visibleIds(*setting), comparefixture::ids(columns));

    struct Expected {
        QString id, caption, binding;
        int width;
    };
    // The SS_ columns bind to fields with the SS_ prefix and the SD_ columns to the plain ones,
    // all in the same detail table. A mix-up would show one side's figures under the other's
    // heading.
    for (const Expected &e : {
             Expected{c_sIdentity_SS_ResQuantity, QStringLiteral("数量"),
                      QStringLiteral("SS_Quantity/SS_Quantity"), 60},
             Expected{c_sIdentity_SS_Rate, QStringLiteral("单价"),
                      QStringLiteral("SS_Rate/SS_Rate"), 60},
             Expected{c_sIdentity_SD_ResQuantity, QStringLiteral("数量"),
                      QStringLiteral("Quantity/Quantity"), 60},
             Expected{c_sIdentity_SD_Rate, QStringLiteral("单价"), QStringLiteral("Rate/Rate"), 60},
         }) {
        const KMVColSetting *col = comparefixture::column(*setting, e.id);
        // The lookup can return null, so this stops the test before the column is read and names
        // the id that was missing.
        ASSERT_TRUE(col) << e.id.toStdString();
        EXPECT_EQ(col->caption(), e.caption);
        EXPECT_EQ(col->displayWidth(), e.width);
        EXPECT_EQ(col->cellKind(), 1);
        EXPECT_EQ(col->horzAlignment(), 2);
        EXPECT_EQ(comparefixture::binding(*setting, ptnProjectProvisionalResDetail, e.id),
                  e.binding);
    }
    EXPECT_EQ(comparefixture::column(*setting, c_sIdentity_SS_Accounts)->displayWidth(), 70);
    EXPECT_EQ(comparefixture::column(*setting, c_sIdentity_SD_Accounts)->displayWidth(), 70);
    EXPECT_EQ(comparefixture::column(*setting, QStringLiteral("SS_Unit"))->displayWidth(), 50);

    // Built last, each heading spans its side's new columns.
    ASSERT_EQ(setting->titleRows().size(), 1);
    EXPECT_EQ(testsupport::titleGroupsText(*setting),
              QStringLiteral("送审[SS_SequenceNo..SS_Accounts] 审定[SD_SequenceNo..SD_Accounts]"));
    // The heading text shows only the end columns and would read the same without the new ones.
    // Six counts them in: sequence number, content, quantity, rate, unit and accounts.
    EXPECT_EQ(setting->titleRows().at(0).groups.at(0).columns.size(), 6);
    EXPECT_EQ(setting->fixedEditCols(), 0);
}

TEST(ProvisionalResCompareGrid, BudgetAndOutsideContractAreEqualOnTheSameSetting)
{
    comparefixture::Services services;
    auto ys = comparefixture::customized<YS>(&services.ui, materialURL);
    auto htw = comparefixture::customized<HTW>(&services.ui, materialURL);
    ASSERT_TRUE(ys && htw);
    // Comparing the serialized settings covers more than the ids and bindings checked one by one
    // above.
    EXPECT_EQ(comparefixture::json(*htw), comparefixture::json(*ys));
}

TEST(ProvisionalResCompareGrid, JournalShowsTheCallsInOrder)
{
    comparefixture::Services services;
    // The old heading row goes first and the new one is built only after the four adds, so that
    // its groups can take in the new columns.
    const QStringList expected = comparefixture::ids(
        "deleteTitleRow addColSetting addColSetting addColSetting addColSetting setColWidth "
        "KMVCustomGridSetting::setFixedEditCols addOneTitleRow combTitleCellHorizontal "
        "combTitleCellHorizontal combTitleCellVertical");
    YS ys(&services.ui);
    HTW htw(&services.ui);
    // The element type is spelled out because the two pointers have different types, from which a
    // plain braced list could not deduce a common one.
    for (IKMVGridFrameExtension *ext : std::initializer_list<IKMVGridFrameExtension *>{&ys, &htw}) {
        auto setting = comparefixture::loadCompareLayout(materialURL);
        ASSERT_TRUE(setting);
        setting->enableJournal();
        ext->customizeGridSetting(setting.get());
        EXPECT_EQ(comparefixture::journalOperations(*setting), expected);
        // Widths go in one call; anchors name each side's content column.
        ASSERT_EQ(setting->journal().size(), expected.size());
        // Entry 0 is the title row delete, so entries 1 to 4 are the adds, two for each side; 1
        // and 3 are the first and third add. Argument 7 is the anchor column.
        EXPECT_EQ(setting->journal().at(1).arguments.at(7).toString(), c_sIdentity_SS_Content);
        EXPECT_EQ(setting->journal().at(3).arguments.at(7).toString(), c_sIdentity_SD_Content);
    }
}

TEST(ResSumCompareGrid, ComesOutEqualToWhatWentIn)
{
    comparefixture::Services services;
    ResSum ext(&services.ui);
    auto setting = comparefixture::loadCompareLayout(resSumURL);
    ASSERT_TRUE(setting);
    // Taken before the extension runs, as the setting is changed in place and there is no second
    // copy to compare with.
    const std::string before = comparefixture::json(*setting);
    setting->enableJournal();
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(comparefixture::json(*setting), before);
    // Equal text could still hide calls that cancel each other out; an empty journal shows that no
    // recorded call was made.
    EXPECT_TRUE(setting->journal().isEmpty());
    // Not a comparison base: no match strategies of its own.
    EXPECT_FALSE(
        dynamic_cast<AXMCompareYSGridFrameExtension *>(static_cast<NRTGridFrameExtension *>(&ext)));
}

} // namespace
