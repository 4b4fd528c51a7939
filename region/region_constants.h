#pragma once

// The province's fixed identifiers. Values are exact, full-width punctuation included.

#include <QString>

inline const QString c_sNormSeriesHLJ2019 = QStringLiteral("HLJ2019");
inline const QString c_sRuleSetHLJ13Norm2019v2 =
    QStringLiteral("黑龙江13清单计价规范(2019定额)_2.0");
inline const QString c_sRuleSetDaqing13Norm2019v2 = QStringLiteral("黑龙江大庆13(2019定额)_2.0");
inline const QString c_sRuleSetDaqing08 = QStringLiteral("黑龙江大庆08");
inline const QString c_sRuleSetDaqing13 = QStringLiteral("黑龙江大庆13");
inline const QString pfnIsDJSG = QStringLiteral("IsDJSG");
inline const QString pfnIsYJSG = QStringLiteral("IsYJSG");
inline const QString c_sIdentity_WinterWork = QStringLiteral("冬季施工");
inline const QString c_sIdentity_NightWork = QStringLiteral("夜间施工");
inline const QString c_sIdentity_MachineLabourUsage = QStringLiteral("机上人工消耗量");
inline const QString c_sIdentity_OriginalUsage = QStringLiteral("原始含量");
inline const QString c_sIdentity_LabourDayQuantity = QStringLiteral("综合工日数量");
inline const QString c_sMsgUnitPriceFormImport = QStringLiteral("单价形式不一致，不允许导入");
inline constexpr int c_nJobCategoryRainyNight = 3100;
