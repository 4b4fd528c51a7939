/*
 * Defines the functions that name each frame by a fixed URL, and a table that finds such a URL
 * from the qualified function name. One macro writes the function bodies; a second builds the
 * table by calling those same functions, so a URL is written in one place only. frameURLOf
 * searches that table for an exact name. A new frame therefore needs its declaration, a HOST_URL
 * line and an ENTRY line; without the last, the function works but the lookup answers an empty
 * string.
 */
#include "host/framework/frame_urls.h"

#include <QList>

// Url has to be a string literal, because QStringLiteral builds its data at compile time. The
// macro is used outside namespace host, where the classes are declared, and is undefined after its
// last use so that it reaches no further.
#define HOST_URL(Class, Function, Url)                                                             \
    QString Class::Function()                                                                      \
    {                                                                                              \
        return QStringLiteral(Url);                                                                \
    }

// The class is part of what picks a frame: measureGridFrameURL has the path job/measure on two
// classes, under the nrt scheme on one and under zud on the other, so a call on the wrong class
// still compiles but names a different frame.
HOST_URL(NRTJobFrameURLUtils, jobWorkSpaceFrameURL, "nrt://job/workspace")
HOST_URL(NRTJobFrameURLUtils, bqGridFrameURL, "nrt://job/bq")
HOST_URL(NRTJobFrameURLUtils, bqLMMDetailGridFrameURL, "nrt://job/bq/lmm-detail")
HOST_URL(NRTJobFrameURLUtils, bqMixResLMMDetailGridFrameURL, "nrt://job/bq/mixres-lmm-detail")
HOST_URL(NRTJobFrameURLUtils, measureGridFrameURL, "nrt://job/measure")
HOST_URL(NRTJobFrameURLUtils, measureLMMDetailGridFrameURL, "nrt://job/measure/lmm-detail")
HOST_URL(NRTJobFrameURLUtils, measureMixResLMMDetailGridFrameURL,
         "nrt://job/measure/mixres-lmm-detail")
HOST_URL(NRTJobFrameURLUtils, optionHeiLongJiangURl, "nrt://job/option/heilongjiang")
HOST_URL(NRTJobFrameURLUtils, projectProvisionalResGridFrameURL, "nrt://job/provisional-res")
HOST_URL(NRTJobFrameURLUtils, overallServiceCostGridFrameURL, "nrt://job/overall-service-cost")
HOST_URL(NRTJobFrameURLUtils, resSumGridFrameURL, "nrt://job/res-sum")
HOST_URL(NRTJobFrameURLUtils, resSumJSHTWFrameURL, "nrt://job/res-sum-jshtw")
HOST_URL(NRTJobFrameURLUtils, provisionalAmountGridFrameURL, "nrt://job/provisional-amount")
HOST_URL(AXMJobFrameURLUtils, AXMYSProjProResDetailGridFrameURL,
         "axm://job/ys/provisional-res-detail")
HOST_URL(AXMJobFrameURLUtils, AXMJSProjProResDetailGridFrameURL,
         "axm://job/js/provisional-res-detail")
HOST_URL(AXMJobFrameURLUtils, AXMOverallServiceCostDetailGridFrameURL,
         "axm://job/overall-service-cost-detail")
HOST_URL(AXMJobFrameURLUtils, AXMResSumAuditingDetailGridFrameURL, "axm://job/res-sum-detail")
HOST_URL(NRTBidFrameURLUtils, unifiedNavWorkSpaceFrameURL, "nrt://bid/unified-nav-workspace")
HOST_URL(NRTBidFrameURLUtils, optionHeiLongJiangURl, "nrt://bid/option/heilongjiang")
HOST_URL(NRTBidFrameURLUtils, bidExtraGroupGridFrameURL, "nrt://bid/extra-group")
HOST_URL(NRTBidFrameURLUtils, bidResSumGridFrameURL, "nrt://bid/res-sum")
HOST_URL(NRTBidFrameURLUtils, bidCostAnalysisGridFrameURL, "nrt://bid/cost-analysis")
HOST_URL(NRTBidFrameURLUtils, buildingCostAnalysisGridFrameURL, "nrt://bid/building-cost-analysis")
HOST_URL(ZUDJobFrameURLUtils, measureGridFrameURL, "zud://job/measure")
HOST_URL(ZUDJobFrameURLUtils, overallServiceCostGridFrameURL, "zud://job/overall-service-cost")
HOST_URL(ZUDJobFrameURLUtils, bqLMMDetailGridFrameURL, "zud://job/bq/lmm-detail")
HOST_URL(ZUDJobFrameURLUtils, measureLMMDetailGridFrameURL, "zud://job/measure/lmm-detail")
HOST_URL(ZUDBidFrameURLUtils, bidExtraGroupGridFrameURL, "zud://bid/extra-group")
HOST_URL(ZUDBidFrameURLUtils, bidCostAnalysisGridFrameURL, "zud://bid/cost-analysis")

#undef HOST_URL

namespace host {

QList<FrameURL> allFrameURLs()
{
// Joins class and function into one name, such as NRTJobFrameURLUtils::bqGridFrameURL, and calls
// that very function, so name and URL cannot drift apart. The braces fill FrameURL by position;
// both members are QString, so a swapped order would compile unnoticed.
#define ENTRY(Class, Function)                                                                     \
    {                                                                                              \
        QStringLiteral(#Class "::" #Function), Class::Function()                                   \
    }
    return {
        ENTRY(NRTJobFrameURLUtils, jobWorkSpaceFrameURL),
        ENTRY(NRTJobFrameURLUtils, bqGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, bqLMMDetailGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, bqMixResLMMDetailGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, measureGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, measureLMMDetailGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, measureMixResLMMDetailGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, optionHeiLongJiangURl),
        ENTRY(NRTJobFrameURLUtils, projectProvisionalResGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, overallServiceCostGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, resSumGridFrameURL),
        ENTRY(NRTJobFrameURLUtils, resSumJSHTWFrameURL),
        ENTRY(NRTJobFrameURLUtils, provisionalAmountGridFrameURL),
        ENTRY(AXMJobFrameURLUtils, AXMYSProjProResDetailGridFrameURL),
        ENTRY(AXMJobFrameURLUtils, AXMJSProjProResDetailGridFrameURL),
        ENTRY(AXMJobFrameURLUtils, AXMOverallServiceCostDetailGridFrameURL),
        ENTRY(AXMJobFrameURLUtils, AXMResSumAuditingDetailGridFrameURL),
        ENTRY(NRTBidFrameURLUtils, unifiedNavWorkSpaceFrameURL),
        ENTRY(NRTBidFrameURLUtils, optionHeiLongJiangURl),
        ENTRY(NRTBidFrameURLUtils, bidExtraGroupGridFrameURL),
        ENTRY(NRTBidFrameURLUtils, bidResSumGridFrameURL),
        ENTRY(NRTBidFrameURLUtils, bidCostAnalysisGridFrameURL),
        ENTRY(NRTBidFrameURLUtils, buildingCostAnalysisGridFrameURL),
        ENTRY(ZUDJobFrameURLUtils, measureGridFrameURL),
        ENTRY(ZUDJobFrameURLUtils, overallServiceCostGridFrameURL),
        ENTRY(ZUDJobFrameURLUtils, bqLMMDetailGridFrameURL),
        ENTRY(ZUDJobFrameURLUtils, measureLMMDetailGridFrameURL),
        ENTRY(ZUDBidFrameURLUtils, bidExtraGroupGridFrameURL),
        ENTRY(ZUDBidFrameURLUtils, bidCostAnalysisGridFrameURL),
    };
#undef ENTRY
}

QString frameURLOf(const QString &function)
{
    // The list is built anew on each call and searched from the start. The temporary lives until
    // the loop ends, and the URL is returned by value, so it outlives the list.
    for (const FrameURL &entry : allFrameURLs()) {
        // The comparison is case-sensitive and needs the class prefix: optionHeiLongJiangURl must
        // keep its lower-case l, and bqGridFrameURL alone finds nothing.
        if (entry.function == function)
            return entry.url;
    }
    return QString();
}

} // namespace host
