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

// Codes the host reports or stores, as the region compares them.
inline constexpr int c_nJobKindCode = 1; // getKindCode of the unit projects fully customised
// Construction-project bill styles (getBillStyle, pfnBQEstiStyle).
inline constexpr int c_nBillStyle2 = 2;
inline constexpr int c_nBillStyle3 = 3;
inline constexpr int c_nBillStyle4 = 4;
inline constexpr int c_nCompleteRateForm = 2;   // pfnIsCompleteRate of a complete-rate project
inline constexpr int c_nEstiTypeBillPriced = 1; // pfnEstiType of a bill-priced project
inline constexpr int c_nValuationKindBill = 1;  // getValuationKind of bill-of-quantities valuation
inline constexpr int c_nUpdateKindUpgrade = 1;  // getUpdateKind the after-upgrade steps act on
inline constexpr int c_nJobUpdateStepKind = 2;  // the host's kind integer for the unit-project step
inline constexpr int c_nMatchFileProvisional = 10; // getMatchWindowFile kinds
inline constexpr int c_nMatchFileServiceFee = 11;
inline constexpr int c_nAnalyseTypeIndependentFee = 13; // pfnType of the independent-fee line
inline constexpr int c_nNodeTypeProject = 0;   // pfnNodeType of the construction project's node
inline constexpr int c_nRowKindTotal = 2;      // pfnRowKind of the cost analysis' total row
inline constexpr int c_nRowKindLeftToHost = 3; // pfnRowKind of rows the region leaves alone
