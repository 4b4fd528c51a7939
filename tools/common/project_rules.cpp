/*
 * Builds label and answer pairs saying which regional rules hold for a project: three rows drawn
 * from the model, then one from the service or config, with labels and answers worded through
 * host::ReportWords.
 */
#include "tools/common/project_rules.h"

#include "host/app/tool_language.h"

// The rules read the region's shared rules directly, as the demo does.
#include "region/region_rules.h"

namespace hlj {

QList<QPair<QString, QString>> rulesReport(const TDXModel &model, IKMVService *bizService,
                                           const host::ProjectConfig &config)
{
    const auto yesNo = [](bool value) {
        return value ? host::ReportWords::tr("yes") : host::ReportWords::tr("no");
    };
    QList<QPair<QString, QString>> rules{
        {host::ReportWords::tr("complete-rate form"), yesNo(isCompleteRateForm(model))},
        {host::ReportWords::tr("2019 norm series"), yesNo(isNormSeries2019(model))},
        {host::ReportWords::tr("bill style 4"), yesNo(isBillStyle4(model))}};
    // The service's dynamic type picks the fourth row. A null bizService also fails the cast and
    // gets the cost analysis row, which needs only config, so both paths return four rows.
    if (auto *job = dynamic_cast<INRTJobService *>(bizService))
        rules.append({host::ReportWords::tr("rainy and night-work rules"),
                      host::ReportWords::tr("%1 (category %2)")
                          .arg(yesNo(usesRainyAndNightRules(job)))
                          .arg(config.categoryCode)});
    else
        rules.append({host::ReportWords::tr("cost analysis and project independent fee"),
                      host::ReportWords::tr("%1 (bill style %2)")
                          .arg(yesNo(isCostAnalysisBillStyle(config.billStyle)))
                          .arg(config.billStyle)});
    return rules;
}

} // namespace hlj
