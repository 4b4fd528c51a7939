/*
 * Checks queryOption of the region extension from two sides: which names it answers itself with a
 * boolean true, and which names give the same result as a plain KMVFrameExtension. The extensions
 * are built on a null service, so none of these answers needs one. The last test deletes the
 * extension through an interface pointer.
 */
#include "grids/budget/region_option.h"

#include <gtest/gtest.h>

namespace {

// Answers every option the region does not set itself, so passing on is visible.
class OptionHost : public KMVFrameExtension {
public:
    using KMVFrameExtension::KMVFrameExtension;
};

// The base answers an invalid variant; a region answer is a boolean true.
TEST(RegionOption, TheThreeOptionsAreTrueInAnyLetterCase)
{
    AXMHeiLongJiangRegionOptionFrameExtension ext(nullptr);
    for (const char *name : {"QNS_ConvNormSignColors", "qns_convnormsigncolors", "OverHighCalcRule",
                             "overhighcalcrule", "OVERHIGHCALCRULE", "oVeRhIgHcAlCrUlE",
                             "QNS_EbiddingCalcStyle", "QNS_EBIDDINGCALCSTYLE"}) {
        // Even the text False must still give true, so the second argument has no say in the
        // answer.
        for (const char *second : {"", "x", "False"}) {
            const QVariant answer =
                ext.queryOption(QString::fromLatin1(name), QString::fromLatin1(second));
            EXPECT_EQ(answer.type(), QVariant::Bool) << name;
            EXPECT_TRUE(answer.toBool()) << name << " / " << second;
        }
    }
}

TEST(RegionOption, EveryOtherNameGoesToTheBase)
{
    AXMHeiLongJiangRegionOptionFrameExtension ext(nullptr);
    OptionHost base(nullptr);
    // A blank, tab, prefix, suffix or shortened name must not match: the whole name is compared,
    // untrimmed.
    for (const char *name :
         {"", "OverHighCalcRule ", " OverHighCalcRule", "xOverHighCalcRule", "OverHighCalc",
          "QNS_ConvNormSignColorsX", "QNS_EbiddingCalcStyle\t", "QNS_Other", "超高计算规则"}) {
        const QString option = QString::fromUtf8(name);
        EXPECT_EQ(ext.queryOption(option, QStringLiteral("arg")),
                  base.queryOption(option, QStringLiteral("arg")))
            << name;
        // Equality with the base would also hold for two equal valid answers, so this pins the
        // invalid one.
        EXPECT_FALSE(ext.queryOption(option, QString()).isValid()) << name;
    }
}

TEST(RegionOption, DestroyedThroughTheHostInterface)
{
    // Deleting through this pointer type is defined only while the interface has a virtual
    // destructor.
    IKMVFrameExtension *ext = new AXMHeiLongJiangRegionOptionFrameExtension(nullptr);
    EXPECT_TRUE(ext->queryOption(QStringLiteral("OverHighCalcRule"), QString()).toBool());
    delete ext;
}

} // namespace
