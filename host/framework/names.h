/*
 * Supplies the fixed texts used as keys for databases, tables, fields and grid columns, and the
 * Chinese texts used as captions. The constants are inline variables, so many sources can include
 * the header without duplicate definitions. QStringLiteral places the characters in the binary at
 * compile time, so copying a constant allocates nothing, but a copy must not outlive the unloading
 * of the module that holds them. What counts in a comparison is the text, not the constant's name:
 * several constants share one text, and some names differ slightly from the text they hold.
 */
#pragma once

// The host's name constants: databases, tables (ptn), fields (pfn), grid column identities
// (c_sIdentity) and captions (c_sCaption). Identities, tables and fields are plain ASCII names.

#include <QString>

// Both constants hold the same text, so a comparison cannot tell them apart. A change to one
// literal has to be repeated in the other if they are to stay interchangeable.
inline const QString dbnBusinessDB = QStringLiteral("BusinessDB");
inline const QString pdnBusinessDB = QStringLiteral("BusinessDB");

// Table namespaces of the sub-item works and measure-item trees.
inline const QString CFBFX = QStringLiteral("FBFX");
// Both namespace texts also begin a detail table's name: CFBFX followed by LMMDetail is
// ptnFBFXLMMDetail, and CCSXM followed by LMMDetail is ptnCSXMLMMDetail. Changing one of these
// literals breaks that match.
inline const QString CCSXM = QStringLiteral("CSXM");

// A Chinese text rather than an ASCII key. The compiler has to read this header as UTF-8, here and
// for the captions below, or the stored characters come out different and comparisons with the
// real text fail.
inline const QString c_sProIndependentFee = QStringLiteral("项目独立费");
// Prefix of the submitted-side twin of a field: c_sSHPrefix + pfnAmount is pfn_SS_Amount.
inline const QString c_sSHPrefix = QStringLiteral("SS_");

// Tables
inline const QString ptnBQItem = QStringLiteral("BQItem");
// A title table is named after its item table plus Title. The same holds for MeasureItem and
// NormItem below.
inline const QString ptnBQItemTitle = QStringLiteral("BQItemTitle");
inline const QString ptnBidDLF = QStringLiteral("BidDLF");
inline const QString ptnBidNode = QStringLiteral("BidNode");
inline const QString ptnBidOption = QStringLiteral("BidOption");
inline const QString ptnCSXMLMMDetail = QStringLiteral("CSXMLMMDetail");
inline const QString ptnFBFXLMMDetail = QStringLiteral("FBFXLMMDetail");
inline const QString ptnMeasureItem = QStringLiteral("MeasureItem");
inline const QString ptnMeasureItemTitle = QStringLiteral("MeasureItemTitle");
// Ends in LMMDetail like the two detail tables above, but its beginning is neither CFBFX nor
// CCSXM, so code that goes through those two namespaces does not reach this table.
inline const QString ptnMixResLMMDetail = QStringLiteral("MixResLMMDetail");
inline const QString ptnNormItem = QStringLiteral("NormItem");
inline const QString ptnNormItemTitle = QStringLiteral("NormItemTitle");
inline const QString ptnOption = QStringLiteral("Option");
inline const QString ptnOverallServiceCost = QStringLiteral("OverallServiceCost");
inline const QString ptnProjectProvisionalResDetail = QStringLiteral("ProjectProvisionalResDetail");
inline const QString ptnProvisionalAmountDetail = QStringLiteral("ProvisionalAmountDetail");
inline const QString ptnResource = QStringLiteral("Resource");
inline const QString ptnSummary = QStringLiteral("Summary");
// These three texts start with a lower-case r, and QString compares case-sensitively by default,
// so the case must be kept. They differ only in the ending HT, SD or SS.
inline const QString ptnrefTableNameHT = QStringLiteral("refTableNameHT");
inline const QString ptnrefTableNameSD = QStringLiteral("refTableNameSD");
inline const QString ptnrefTableNameSS = QStringLiteral("refTableNameSS");

// Fields
inline const QString pfnAmount = QStringLiteral("Amount");
// The same text as the column identity c_sIdentityAuditingDeltaAmount, and the percent field below
// matches its identity in the same way. Keep each pair equal if a column is to be found by its
// field name.
inline const QString pfnAuditingDeltaAmount = QStringLiteral("AuditingDeltaAmount");
inline const QString pfnAuditingDeltaPercent = QStringLiteral("AuditingDeltaPercent");
inline const QString pfnBQEstiStyle = QStringLiteral("BQEstiStyle");
// ID fields are the table name plus ID: ptnBQItem gives BQItemID and ptnBQItemTitle gives
// BQItemTitleID. The measure items follow the same pattern, while for norm items only the title's
// ID is declared here.
inline const QString pfnBQItemID = QStringLiteral("BQItemID");
inline const QString pfnBQItemTitleID = QStringLiteral("BQItemTitleID");
inline const QString pfnBaseAmount = QStringLiteral("BaseAmount");
inline const QString pfnBaseAmount_2 = QStringLiteral("BaseAmount_2");
// Expr comes after the _2, and a side prefix goes in front of the whole: c_sSHPrefix +
// pfnBaseAmount_2Expr is SS_BaseAmount_2Expr, the text of pfn_SS_BaseAmount_2Expr.
inline const QString pfnBaseAmount_2Expr = QStringLiteral("BaseAmount_2Expr");
inline const QString pfnBidClassificationID = QStringLiteral("BidClassificationID");
inline const QString pfnCode = QStringLiteral("Code");
inline const QString pfnCostCode = QStringLiteral("CostCode");
inline const QString pfnCostDetail = QStringLiteral("CostDetail");
inline const QString pfnCostTypeID = QStringLiteral("CostTypeID");
inline const QString pfnDE_OriginalUsage = QStringLiteral("DE_OriginalUsage");
inline const QString pfnDLFAmount = QStringLiteral("DLFAmount");
inline const QString pfnDeltaByOther = QStringLiteral("DeltaByOther");
inline const QString pfnDescription = QStringLiteral("Description");
inline const QString pfnEstiType = QStringLiteral("EstiType");
inline const QString pfnGUID = QStringLiteral("GUID");
// The HT_ twin of pfnBaseAmount. Unlike SS_, the HT_ prefix has no constant of its own here, so
// these names are spelled out in full.
inline const QString pfnHT_BaseAmount = QStringLiteral("HT_BaseAmount");
inline const QString pfnHT_BaseAmount_2Expr = QStringLiteral("HT_BaseAmount_2Expr");
inline const QString pfnID = QStringLiteral("ID");
inline const QString pfnIdentifyKey = QStringLiteral("IdentifyKey");
inline const QString pfnIsCompleteRate = QStringLiteral("IsCompleteRate");
inline const QString pfnJS_Amount = QStringLiteral("JS_Amount");
inline const QString pfnMeasureItemID = QStringLiteral("MeasureItemID");
inline const QString pfnMeasureItemTitleID = QStringLiteral("MeasureItemTitleID");
inline const QString pfnName = QStringLiteral("Name");
inline const QString pfnNodeName = QStringLiteral("NodeName");
inline const QString pfnNodeType = QStringLiteral("NodeType");
inline const QString pfnNormDBSeriesID = QStringLiteral("NormDBSeriesID");
inline const QString pfnNormItemTitleID = QStringLiteral("NormItemTitleID");
inline const QString pfnOverHighZHGRQuantity = QStringLiteral("OverHighZHGRQuantity");
inline const QString pfnPID = QStringLiteral("PID");
inline const QString pfnQuantity = QStringLiteral("Quantity");
inline const QString pfnRate = QStringLiteral("Rate");
inline const QString pfnResID = QStringLiteral("ResID");
inline const QString pfnRowKind = QStringLiteral("RowKind");
// Written without an underscore after SS, so the prefix rule does not apply: c_sSHPrefix +
// pfnTaxMethod gives SS_TaxMethod, which is a different text. Use this constant directly.
inline const QString pfnSSTaxMethod = QStringLiteral("SSTaxMethod");
inline const QString pfnSummaryItemType = QStringLiteral("SummaryItemType");
inline const QString pfnTaxMethod = QStringLiteral("TaxMethod");
inline const QString pfnType = QStringLiteral("Type");
inline const QString pfnUnit = QStringLiteral("Unit");
inline const QString pfnValue = QStringLiteral("Value");
// The underscore belongs to the constant's name only; the text is BudgetRate. So c_sSHPrefix +
// pfn_BudgetRate gives SS_BudgetRate, the text of pfn_SS_BudgetRate.
inline const QString pfn_BudgetRate = QStringLiteral("BudgetRate");
inline const QString pfn_MarketRate = QStringLiteral("MarketRate");
inline const QString pfn_SS_Amount = QStringLiteral("SS_Amount");
// No constant here holds the plain name BaseAmountExpr, so this one cannot be built from
// c_sSHPrefix and another constant. The same goes for the SS_ names of BudgetPreTaxRate, CostRatio
// and JS_BalanceAmount below.
inline const QString pfn_SS_BaseAmountExpr = QStringLiteral("SS_BaseAmountExpr");
inline const QString pfn_SS_BaseAmount_2Expr = QStringLiteral("SS_BaseAmount_2Expr");
inline const QString pfn_SS_BudgetPreTaxRate = QStringLiteral("SS_BudgetPreTaxRate");
inline const QString pfn_SS_BudgetRate = QStringLiteral("SS_BudgetRate");
inline const QString pfn_SS_CostRatio = QStringLiteral("SS_CostRatio");
inline const QString pfn_SS_DLFAmount = QStringLiteral("SS_DLFAmount");
inline const QString pfn_SS_JS_BalanceAmount = QStringLiteral("SS_JS_BalanceAmount");
inline const QString pfn_SS_Quantity = QStringLiteral("SS_Quantity");
inline const QString pfn_SS_Rate = QStringLiteral("SS_Rate");

// Column identities
inline const QString c_sCidTaxJSAmount = QStringLiteral("TaxJSAmount");
// The identities are sorted by the character codes of the constants' names, where capitals come
// before the underscore and the underscore before small letters. That is why c_sIdentityAuditing
// stands ahead of c_sIdentity_Delta.
inline const QString c_sIdentityAuditingDeltaAmount = QStringLiteral("AuditingDeltaAmount");
inline const QString c_sIdentityAuditingDeltaPercent = QStringLiteral("AuditingDeltaPercent");
inline const QString c_sIdentityAuditingDeltaRemark = QStringLiteral("AuditingDeltaRemark");
// Not the same column as AuditingDeltaAmount above: the texts differ, so a lookup by one identity
// does not find the other.
inline const QString c_sIdentity_DeltaAmount = QStringLiteral("DeltaAmount");
inline const QString c_sIdentity_DeltaPercent = QStringLiteral("DeltaPercent");
inline const QString c_sIdentity_HT_PreTaxAmount = QStringLiteral("HT_PreTaxAmount");
inline const QString c_sIdentity_JS_Accounts = QStringLiteral("JS_Accounts");
inline const QString c_sIdentity_JS_BidZJFX_SS_JS_AmountNoAdjust =
    QStringLiteral("JS_BidZJFX_SS_JS_AmountNoAdjust");
inline const QString c_sIdentity_JS_HTN_CS_SD_CostRatio = QStringLiteral("JS_HTN_CS_SD_CostRatio");
// The side sits in the middle of this identity, so c_sSHPrefix cannot produce its twin. Replacing
// SD with SS in place gives JS_HTN_CS_SS_Quantity, the next constant.
inline const QString c_sIdentity_JS_HTN_CS_SD_Quantity = QStringLiteral("JS_HTN_CS_SD_Quantity");
inline const QString c_sIdentity_JS_HTN_CS_SS_Quantity = QStringLiteral("JS_HTN_CS_SS_Quantity");
inline const QString c_sIdentity_JS_HTN_FBFX_SD_Amount = QStringLiteral("JS_HTN_FBFX_SD_Amount");
inline const QString c_sIdentity_JS_HTN_FBFX_SD_Usage = QStringLiteral("JS_HTN_FBFX_SD_Usage");
inline const QString c_sIdentity_JS_HTN_FBFX_SS_DeltaAmount =
    QStringLiteral("JS_HTN_FBFX_SS_DeltaAmount");
inline const QString c_sIdentity_JS_HTN_FBFX_SS_DeltaRemark =
    QStringLiteral("JS_HTN_FBFX_SS_DeltaRemark");
inline const QString c_sIdentity_JS_HTN_RCJTC_SS_Amount = QStringLiteral("JS_HTN_RCJTC_SS_Amount");
inline const QString c_sIdentity_JS_HTN_ZLJE_SD_Amount = QStringLiteral("JS_HTN_ZLJE_SD_Amount");
inline const QString c_sIdentity_JS_HTW_RCJHZ_SS_ResSumTaxAmount =
    QStringLiteral("JS_HTW_RCJHZ_SS_ResSumTaxAmount");
inline const QString c_sIdentity_JS_HTW_RCJHZ_SS_TaxRatio =
    QStringLiteral("JS_HTW_RCJHZ_SS_TaxRatio");
inline const QString c_sIdentity_JS_HTW_SS_MarketTaxRate =
    QStringLiteral("JS_HTW_SS_MarketTaxRate");
// The final 1 is part of the key. JS_HT followed by an underscore sets this family apart from
// JS_HTN and JS_HTW; a prefix test on JS_HT alone would match all three.
inline const QString c_sIdentity_JS_HT_Amount1 = QStringLiteral("JS_HT_Amount1");
inline const QString c_sIdentity_JS_HT_Quantity1 = QStringLiteral("JS_HT_Quantity1");
inline const QString c_sIdentity_JS_SS_Accounts = QStringLiteral("JS_SS_Accounts");
inline const QString c_sIdentity_SD_Accounts = QStringLiteral("SD_Accounts");
inline const QString c_sIdentity_SD_BalanceQuantityProportion =
    QStringLiteral("SD_BalanceQuantityProportion");
inline const QString c_sIdentity_SD_BaseAmount = QStringLiteral("SD_BaseAmount");
inline const QString c_sIdentity_SD_BaseAmount_2 = QStringLiteral("SD_BaseAmount_2");
// The budget price has three separate identities, with PreTax, with no qualifier and with Tax.
// SD_MarketPreTaxRate, SD_MarketRate and SD_MarketTaxRate repeat the pattern, so choose by the
// qualifier and not by the shared beginning.
inline const QString c_sIdentity_SD_BudgetPreTaxRate = QStringLiteral("SD_BudgetPreTaxRate");
inline const QString c_sIdentity_SD_BudgetRate = QStringLiteral("SD_BudgetRate");
inline const QString c_sIdentity_SD_BudgetTaxRate = QStringLiteral("SD_BudgetTaxRate");
inline const QString c_sIdentity_SD_Content = QStringLiteral("SD_Content");
inline const QString c_sIdentity_SD_CostRatio = QStringLiteral("SD_CostRatio");
inline const QString c_sIdentity_SD_Description = QStringLiteral("SD_Description");
inline const QString c_sIdentity_SD_MarketPreTaxRate = QStringLiteral("SD_MarketPreTaxRate");
inline const QString c_sIdentity_SD_MarketRate = QStringLiteral("SD_MarketRate");
inline const QString c_sIdentity_SD_MarketTaxRate = QStringLiteral("SD_MarketTaxRate");
inline const QString c_sIdentity_SD_MeasureUnit = QStringLiteral("SD_MeasureUnit");
inline const QString c_sIdentity_SD_ProjDescription = QStringLiteral("SD_ProjDescription");
// A text of its own, distinct from SD_ProjDescription and SD_Description. A column declared under
// one of the three is not found under another, so the spelling must stay as it is wherever the key
// is used.
inline const QString c_sIdentity_SD_ProjDesption = QStringLiteral("SD_ProjDesption");
inline const QString c_sIdentity_SD_ProjValue = QStringLiteral("SD_ProjValue");
inline const QString c_sIdentity_SD_Quantity = QStringLiteral("SD_Quantity");
inline const QString c_sIdentity_SD_Rate = QStringLiteral("SD_Rate");
inline const QString c_sIdentity_SD_Remark = QStringLiteral("SD_Remark");
inline const QString c_sIdentity_SD_ResQuantity = QStringLiteral("SD_ResQuantity");
// Differs from SD_Content by one inner S, and the SS_ side has the same two forms. They are
// separate keys.
inline const QString c_sIdentity_SD_SContent = QStringLiteral("SD_SContent");
inline const QString c_sIdentity_SD_SequenceNo = QStringLiteral("SD_SequenceNo");
inline const QString c_sIdentity_SD_TaxRatio = QStringLiteral("SD_TaxRatio");
inline const QString c_sIdentity_SD_Unit = QStringLiteral("SD_Unit");
inline const QString c_sIdentity_SD_WastageRatio = QStringLiteral("SD_WastageRatio");
inline const QString c_sIdentity_SD_sEndowmentInsurance = QStringLiteral("SD_sEndowmentInsurance");
inline const QString c_sIdentity_SS_Accounts = QStringLiteral("SS_Accounts");
// The same text as the field pfn_SS_Amount. SS_BudgetRate and SS_Rate below also equal their field
// constants, whereas SS_BaseAmount has only an Expr form among the fields.
inline const QString c_sIdentity_SS_Amount = QStringLiteral("SS_Amount");
inline const QString c_sIdentity_SS_BaseAmount = QStringLiteral("SS_BaseAmount");
inline const QString c_sIdentity_SS_BaseAmount_2 = QStringLiteral("SS_BaseAmount_2");
inline const QString c_sIdentity_SS_BudgetRate = QStringLiteral("SS_BudgetRate");
inline const QString c_sIdentity_SS_Content = QStringLiteral("SS_Content");
inline const QString c_sIdentity_SS_MarketTaxRate = QStringLiteral("SS_MarketTaxRate");
inline const QString c_sIdentity_SS_ProjValue = QStringLiteral("SS_ProjValue");
inline const QString c_sIdentity_SS_Rate = QStringLiteral("SS_Rate");
inline const QString c_sIdentity_SS_ResQuantity = QStringLiteral("SS_ResQuantity");
inline const QString c_sIdentity_SS_SContent = QStringLiteral("SS_SContent");
inline const QString c_sIdentity_SS_SequenceNo = QStringLiteral("SS_SequenceNo");
inline const QString c_sIdentity_YS_LMM_FBFX_BZDE_Rate = QStringLiteral("YS_LMM_FBFX_BZDE_Rate");
inline const QString c_sIdentity_YS_LMM_FBFX_BZDE_Usage = QStringLiteral("YS_LMM_FBFX_BZDE_Usage");
inline const QString c_sIdentity_YS_LMM_FBFX_SS_Usage = QStringLiteral("YS_LMM_FBFX_SS_Usage");
inline const QString c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate =
    QStringLiteral("YS_QD_Bid_ResSum_SS_MarketRate");
inline const QString c_sIdentity_YS_QD_QT_SSDB_CostRatio =
    QStringLiteral("YS_QD_QT_SSDB_CostRatio");
// This and the next identity are a pair that differs only in SD and SS after the YS_ part, so here
// too the twin comes from replacing the side and not from adding a prefix.
inline const QString c_sIdentity_YS_SD_MarketTaxAmount = QStringLiteral("YS_SD_MarketTaxAmount");
inline const QString c_sIdentity_YS_SS_MarketTaxAmount = QStringLiteral("YS_SS_MarketTaxAmount");
inline const QString c_sIdentity_YS_SS_NoTax_BudgetRate = QStringLiteral("YS_SS_NoTax_BudgetRate");

// Captions
inline const QString c_sCaption_DeltaAmount = QStringLiteral("增减金额");
inline const QString c_sCaption_DeltaPercent = QStringLiteral("增减比例");
// The side captions spell out the short forms used in the identities: HT is the contract, SD the
// approved side and SS the submitted side. JS stands for settlement, as the captions around it
// show.
inline const QString c_sCaption_HT = QStringLiteral("合同");
inline const QString c_sCaption_JS_Accounts = QStringLiteral("结算金额");
// Equals c_sCaption_SD + c_sCaption_JS_Accounts: the text puts the side first, although the
// constant's name puts JS first. The submitted caption below is built the same way from
// c_sCaption_SS.
inline const QString c_sCaption_JS_SD_Accounts = QStringLiteral("审定结算金额");
inline const QString c_sCaption_JS_SS_Accounts = QStringLiteral("送审结算金额");
inline const QString c_sCaption_SD = QStringLiteral("审定");
// Just the word for amount, without the side, although the name contains SD. The text alone does
// not tell a reader which side a column belongs to.
inline const QString c_sCaption_SD_Accounts = QStringLiteral("金额");
inline const QString c_sCaption_SD_BaseAmount = QStringLiteral("计算基数");
// Differs from the caption above only in its last character, so the two are easily confused when
// editing or searching.
inline const QString c_sCaption_SD_BaseAmount_2 = QStringLiteral("计算基础");
// The parentheses are full-width characters. ASCII ones would make a different text, and a
// comparison with this caption would fail.
inline const QString c_sCaption_SD_BudgetPreTaxRate = QStringLiteral("预算价（除税）");
inline const QString c_sCaption_SD_BudgetTaxRate = QStringLiteral("预算价（含税）");
// No digit follows the percent sign, so QString::arg does not take it for a placeholder.
inline const QString c_sCaption_SD_CostRatio = QStringLiteral("费率（%）");
inline const QString c_sCaption_SD_JS = QStringLiteral("审定结算");
inline const QString c_sCaption_SD_MarketAmount = QStringLiteral("市场价合价");
inline const QString c_sCaption_SD_Rate = QStringLiteral("单价");
inline const QString c_sCaption_SD_ResQuantity = QStringLiteral("数量");
inline const QString c_sCaption_SD_Unit = QStringLiteral("单位");
inline const QString c_sCaption_SS = QStringLiteral("送审");
// This is also the beginning of the two budget price captions above, so a search for it as a
// substring finds those as well. Compare the whole text.
inline const QString c_sCaption_SS_BudgetRate = QStringLiteral("预算价");
inline const QString c_sCaption_SS_JS = QStringLiteral("送审结算");
inline const QString c_sCaption_YS_LMM_FBFX_BZDE = QStringLiteral("标准定额");
