#pragma once

// Province rules shared by several checks, columns and recalculations. They keep no state and
// answer false for every missing model, table, record or field.

#include "host/engine/tdx.h"

class IKMVService;
class INRTJobService;
class TDXGridSetting;

// Column identities, option, table and database names and the rules' texts compare without
// regard to letter case.
inline bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The project model behind a business service; null without a service or a project context.
TDXModel projectModel(const IKMVService *service);

// The option record of database 0 holds IsCompleteRate = 2.
bool isCompleteRateForm(const TDXModel &model);
// The business database's option property table names the 2019 norm series (any case).
bool isNormSeries2019(const TDXModel &model);
// The business database's option property table holds bill style 4.
bool isBillStyle4(const TDXModel &model);
// Category 3100 and a bill style other than 4.
bool usesRainyAndNightRules(INRTJobService *service);
// Shows the night-work column where the rainy/night rules apply; never hides it.
void showNightWorkColumn(INRTJobService *service, TDXGridSetting *setting);
// Bill styles 3, 4 and 2: the styles whose projects carry a cost analysis and the project
// independent fee.
bool isCostAnalysisBillStyle(int billStyle);
// The two Daqing classifications, compared exactly.
bool isDaqingClassification(const QString &classification);
bool isHLJ13RuleSet2019v2(const QString &ruleSet);
bool isDaqing13RuleSet2019v2(const QString &ruleSet);
