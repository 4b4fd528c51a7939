/*
 * Answers true for three option names whatever argument comes with them, and passes other names
 * with their argument to KMVFrameExtension.
 */
#include "grids/budget/region_option.h"

#include "region/region_rules.h"

namespace {

const QString c_sOptionConvNormSignColors = QStringLiteral("QNS_ConvNormSignColors");
const QString c_sOptionOverHighCalcRule = QStringLiteral("OverHighCalcRule");
const QString c_sOptionEbiddingCalcStyle = QStringLiteral("QNS_EbiddingCalcStyle");

} // namespace

AXMHeiLongJiangRegionOptionFrameExtension::~AXMHeiLongJiangRegionOptionFrameExtension() = default;

QVariant AXMHeiLongJiangRegionOptionFrameExtension::queryOption(const QString &name,
                                                                const QString &argument)
{
    // Pointers to the constants are looped over, so no string is copied. A match returns at once,
    // before the base could give another answer.
    for (const QString *option :
         {&c_sOptionConvNormSignColors, &c_sOptionOverHighCalcRule, &c_sOptionEbiddingCalcStyle}) {
        if (sameName(name, *option))
            return QVariant(true);
    }
    return KMVFrameExtension::queryOption(name, argument);
}
