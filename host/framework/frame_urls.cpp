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

namespace {

const QList<FrameURL> &frameURLTable()
{
    // The caption is the frame's title on the application's screens; the gloss says it in
    // English.
#define ENTRY(Class, Function, Caption, Gloss)                                                     \
    {                                                                                              \
        QStringLiteral(#Class "::" #Function), Class::Function(), QStringLiteral(Caption),         \
            QStringLiteral(Gloss)                                                                  \
    }
    static const QList<FrameURL> urls{
        ENTRY(NRTJobFrameURLUtils, jobWorkSpaceFrameURL, "单位工程工作台",
              "unit-project workspace"),
        ENTRY(NRTJobFrameURLUtils, bqGridFrameURL, "分部分项工程量清单",
              "sub-item works bill of quantities"),
        ENTRY(NRTJobFrameURLUtils, bqLMMDetailGridFrameURL, "分部分项人材机明细",
              "sub-item resource detail"),
        ENTRY(NRTJobFrameURLUtils, bqMixResLMMDetailGridFrameURL, "分部分项配合比材料明细",
              "sub-item mixed-material detail"),
        ENTRY(NRTJobFrameURLUtils, measureGridFrameURL, "措施项目", "measure items"),
        ENTRY(NRTJobFrameURLUtils, measureLMMDetailGridFrameURL, "措施项目人材机明细",
              "measure-item resource detail"),
        ENTRY(NRTJobFrameURLUtils, measureMixResLMMDetailGridFrameURL, "措施项目配合比材料明细",
              "measure-item mixed-material detail"),
        ENTRY(NRTJobFrameURLUtils, optionHeiLongJiangURl, "黑龙江地区选项",
              "Heilongjiang region options"),
        ENTRY(NRTJobFrameURLUtils, projectProvisionalResGridFrameURL, "暂估价材料",
              "provisional-priced materials"),
        ENTRY(NRTJobFrameURLUtils, overallServiceCostGridFrameURL, "总承包服务费",
              "general-contractor service fee"),
        ENTRY(NRTJobFrameURLUtils, resSumGridFrameURL, "人材机汇总", "resource summary"),
        ENTRY(NRTJobFrameURLUtils, resSumJSHTWFrameURL, "人材机汇总（合同外结算）",
              "resource summary (settlement outside the contract)"),
        ENTRY(NRTJobFrameURLUtils, provisionalAmountGridFrameURL, "暂列金额", "provisional sums"),
        ENTRY(AXMJobFrameURLUtils, AXMYSProjProResDetailGridFrameURL, "暂估价材料明细",
              "provisional-priced material detail"),
        ENTRY(AXMJobFrameURLUtils, AXMJSProjProResDetailGridFrameURL, "暂估价材料明细（结算）",
              "provisional-priced material detail (settlement)"),
        ENTRY(AXMJobFrameURLUtils, AXMOverallServiceCostDetailGridFrameURL, "总承包服务费审核明细",
              "general-contractor service fee auditing detail"),
        ENTRY(AXMJobFrameURLUtils, AXMResSumAuditingDetailGridFrameURL, "人材机审核明细",
              "resource auditing detail"),
        ENTRY(NRTBidFrameURLUtils, unifiedNavWorkSpaceFrameURL, "建设项目工作台",
              "construction-project workspace"),
        ENTRY(NRTBidFrameURLUtils, optionHeiLongJiangURl, "建设项目黑龙江地区选项",
              "construction-project Heilongjiang region options"),
        ENTRY(NRTBidFrameURLUtils, bidExtraGroupGridFrameURL, "独立费", "independent fees"),
        ENTRY(NRTBidFrameURLUtils, bidResSumGridFrameURL, "建设项目人材机汇总",
              "construction-project resource summary"),
        ENTRY(NRTBidFrameURLUtils, bidCostAnalysisGridFrameURL, "造价分析", "cost analysis"),
        ENTRY(NRTBidFrameURLUtils, buildingCostAnalysisGridFrameURL, "单项工程造价分析",
              "single-project cost analysis"),
        ENTRY(ZUDJobFrameURLUtils, measureGridFrameURL, "措施项目（合同内结算）",
              "measure items (settlement inside the contract)"),
        ENTRY(ZUDJobFrameURLUtils, overallServiceCostGridFrameURL, "总承包服务费（合同内结算）",
              "general-contractor service fee (settlement inside the contract)"),
        ENTRY(ZUDJobFrameURLUtils, bqLMMDetailGridFrameURL, "分部分项人材机明细（合同内结算）",
              "sub-item resource detail (settlement inside the contract)"),
        ENTRY(ZUDJobFrameURLUtils, measureLMMDetailGridFrameURL, "措施项目人材机明细（合同内结算）",
              "measure-item resource detail (settlement inside the contract)"),
        ENTRY(ZUDBidFrameURLUtils, bidExtraGroupGridFrameURL, "独立费（合同内结算）",
              "independent fees (settlement inside the contract)"),
        ENTRY(ZUDBidFrameURLUtils, bidCostAnalysisGridFrameURL, "造价分析（合同内结算）",
              "cost analysis (settlement inside the contract)"),
    };
#undef ENTRY
    return urls;
}

} // namespace

QList<FrameURL> allFrameURLs()
{
    return frameURLTable();
}

QString frameURLOf(const QString &function)
{
    for (const FrameURL &entry : frameURLTable()) {
        if (entry.function == function)
            return entry.url;
    }
    return QString();
}

const FrameURL *frameURLEntry(const QString &url)
{
    for (const FrameURL &entry : frameURLTable()) {
        if (entry.url == url)
            return &entry;
    }
    return nullptr;
}

QString frameCaption(const QString &url)
{
    const FrameURL *entry = frameURLEntry(url);
    return entry ? entry->caption : url;
}

QString frameTitle(const QString &url)
{
    const FrameURL *entry = frameURLEntry(url);
    return entry ? QStringLiteral("%1 (%2)").arg(entry->caption, entry->gloss) : url;
}

} // namespace host
