/*
 * Adds the independent-fee total row to the fee summary of an upgraded unit project and makes an
 * existing summary row's base expression count it. The applies check decides from the step kind,
 * the update context and the option tables, and afterUpdate then edits the summary table directly.
 * The new row's cost code marks the work as done, so a repeated run stops early.
 */
#include "upgrade/after_update.h"

#include "region/region_constants.h"

#include "host/framework/names.h"
#include "region/region_rules.h"

AXM4HeiLongJiangAfterUpdatePlugin::AXM4HeiLongJiangAfterUpdatePlugin(
    INRTUpdateContext *updateContext)
    : m_updateContext(updateContext)
{
}

AXM4HeiLongJiangAfterUpdatePlugin::~AXM4HeiLongJiangAfterUpdatePlugin() = default;

bool AXM4HeiLongJiangAfterUpdatePlugin::applies(const TDXModel &model, const int *kind) const
{
    const TDXTable bidOptionTable = model.findTable(dbnBusinessDB, ptnBidOption);
    const TDXTable optionTable = model.findTable(dbnBusinessDB, ptnOption);
    if (bidOptionTable.isNull() || optionTable.isNull())
        return false;
    const TDXPropTable bidOption(bidOptionTable);
    const TDXPropTable option(optionTable);

    if (!kind || *kind != c_nJobUpdateStepKind)
        return false;
    if (!m_updateContext || m_updateContext->getUpdateKind() != c_nUpdateKindUpgrade)
        return false;
    if (option.asInteger(pfnEstiType) != c_nEstiTypeBillPriced)
        return false;
    return isCostAnalysisBillStyle(option.asInteger(pfnBQEstiStyle)) &&
           !isDaqingClassification(bidOption.asString(pfnBidClassificationID));
}

void AXM4HeiLongJiangAfterUpdatePlugin::afterUpdate(TDXModel, TDXModel second, int *kind)
{
    if (!applies(second, kind))
        return;
    TDXTable summary = second.findTable(dbnBusinessDB, ptnSummary);
    if (summary.isNull())
        return;
    // Already upgraded: a second row would count the independent fee twice.
    if (!summary.locate(pfnCostCode, c_sCostCodeXMDLF).isNull())
        return;

    // The row of item type 2 is the one whose expression must grow. The added row gets type 0, so
    // this lookup cannot pick it.
    TDXRecord anchor = summary.locate(pfnSummaryItemType, 2);
    if (anchor.isNull() && !summary.locate(pfnDescription, c_sDescXMDLFTotal).isNull())
        return;

    TDXRecord row = summary.newRecord();
    if (row.isNull())
        return;
    row.setAsString(pfnCostCode, c_sCostCodeXMDLF);
    row.setAsString(pfnDescription, c_sDescXMDLFTotal);
    row.setExpression(pfnBaseAmount, c_sExprXMDLFTotal);
    row.setAsInteger(pfnSummaryItemType, 0);

    if (anchor.isNull()) {
        summary.append(row);
        return;
    }
    summary.insert(anchor.recNo(), row);
    // An anchor holding "A + B" becomes "A + B + XMDLF", which refers to the new row by the cost
    // code set above.
    anchor.setExpression(pfnBaseAmount, c_sExprAddXMDLF.arg(anchor.expression(pfnBaseAmount)));
}
