/*
 * Answers the province's yes/no questions from a project's option tables, its job category and its
 * rule-set names. The model-based checks take a model that projectModel fetches from a service,
 * and a null model passes through them as false. The job-service rules build on these checks.
 */
#include "region/region_rules.h"

#include "region/region_constants.h"

#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/grid/grid_utils.h"

namespace {

TDXPropTable businessOptions(const TDXModel &model)
{
    return TDXPropTable(model.findTable(pdnBusinessDB, ptnOption));
}

} // namespace

TDXModel projectModel(const IKMVService *service)
{
    IKMVProjectContext *context = service ? service->getProjectContext() : nullptr;
    return context ? context->getProjectModel() : TDXModel();
}

bool isCompleteRateForm(const TDXModel &model)
{
    if (model.isNull())
        return false;
    // This option is read from a plain record of database 0, whereas the other model checks use
    // the business database's property table.
    const TDXRecord options = model.database(0).findTable(ptnOption).records(0);
    const TDXField field = options.findField(pfnIsCompleteRate);
    return !field.isNull() && field.asInteger() == c_nCompleteRateForm;
}

bool isNormSeries2019(const TDXModel &model)
{
    if (model.isNull())
        return false;
    const TDXField field = businessOptions(model).findField(pfnNormDBSeriesID);
    return !field.isNull() && sameName(field.asString(), c_sNormSeriesHLJ2019);
}

bool isBillStyle4(const TDXModel &model)
{
    if (model.isNull())
        return false;
    const TDXField field = businessOptions(model).findField(pfnBQEstiStyle);
    return !field.isNull() && field.asInteger() == c_nBillStyle4;
}

bool usesRainyAndNightRules(INRTJobService *service)
{
    if (!service)
        return false;
    // Bill style 4 rules the service out whatever its category. A missing model does not count as
    // style 4, so the category then decides alone.
    if (isBillStyle4(projectModel(service)))
        return false;
    INRTJobInfo *info = service->getJobInfo();
    INRTJobCategory *category = info ? info->getJobCategory() : nullptr;
    return category && category->getCategoryCode() == c_nJobCategoryRainyNight;
}

void showNightWorkColumn(INRTJobService *service, TDXGridSetting *setting)
{
    // When the rules do not apply, the column keeps the visibility it already had.
    if (setting && usesRainyAndNightRules(service))
        NRTBaseGridSettingUtils::setColVisible(setting, c_sIdentity_NightWork, "=True");
}

bool isCostAnalysisBillStyle(int billStyle)
{
    return billStyle == c_nBillStyle3 || billStyle == c_nBillStyle4 || billStyle == c_nBillStyle2;
}

bool isDaqingClassification(const QString &classification)
{
    // The comparison is case-sensitive, unlike the rule-set checks below.
    return classification == c_sRuleSetDaqing13 || classification == c_sRuleSetDaqing08;
}

bool isHLJ13RuleSet2019v2(const QString &ruleSet)
{
    return sameName(ruleSet, c_sRuleSetHLJ13Norm2019v2);
}

bool isDaqing13RuleSet2019v2(const QString &ruleSet)
{
    return sameName(ruleSet, c_sRuleSetDaqing13Norm2019v2);
}
