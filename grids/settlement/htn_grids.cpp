#include "grids/settlement/htn_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/table_settings.h"

#include "grids/budget/service_cost_grids.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"
#include "region/region_constants.h"

namespace {

// Host literals of these grids.
const QString c_sIdentityChargeMode = QStringLiteral("计费方式");
const QString c_sIdentitySContent = QStringLiteral("SContent");
// Shows the over-height labour quantity on the composite-labour line (resource R00001) only.
const QString c_sLabourQuantityExpr =
    QStringLiteral("=IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");

} // namespace

// ---- Measure items ---------------------------------------------------------------------

void AXMHeiLongJiangJSHTNMeasureGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    Utils::deleteTitleRow(setting, 0);
    moveColumns(setting);
    buildTitleRows(setting);
}

void AXMHeiLongJiangJSHTNMeasureGridFrameExtension::moveColumns(TDXGridSetting *setting)
{
    Utils::moveCol(setting, c_sIdentityChargeMode, c_sIdentityAuditingDeltaRemark);
}

void AXMHeiLongJiangJSHTNMeasureGridFrameExtension::buildTitleRows(TDXGridSetting *setting)
{
    // Three groups are needed here, so the row is built directly instead of through
    // addSideTitleRow, which makes two. The vertical merge comes last and joins the title cells
    // outside the groups with the cells below them.
    Utils::addOneTitleRow(setting, 0);
    Utils::combTitleCellHorizontal(setting, c_sCaption_SS_JS, c_sIdentity_JS_HTN_CS_SS_Quantity,
                                   c_sIdentity_SS_Amount);
    Utils::combTitleCellHorizontal(setting, c_sCaption_SD_JS, c_sIdentity_JS_HTN_CS_SD_Quantity,
                                   c_sIdentity_SD_BalanceQuantityProportion);
    Utils::combTitleCellHorizontal(setting, c_sCaption_HT, c_sIdentity_JS_HT_Quantity1,
                                   c_sIdentity_JS_HT_Amount1);
    Utils::combTitleCellVertical(setting);
}

// ---- Service fee -----------------------------------------------------------------------

void AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    Utils::deleteTitleRow(setting, 0);
    addBaseAmountColumn(setting);
    moveColumns(setting);
    buildTitleRows(setting);
    removeColumns(setting);
}

void AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::addBaseAmountColumn(
    TDXGridSetting *setting)
{
    hlj::addServiceFeeBaseAmountColumns(setting);
}

void AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::moveColumns(TDXGridSetting *setting)
{
    // Unlike in the budget grid, the approved project value goes behind the project description,
    // not the service content.
    Utils::moveCol(setting, c_sIdentity_SD_ProjValue, c_sIdentity_SD_ProjDescription);
    // Puts the approved base amount right after the submitted amount, so the approved title group
    // starts where the submitted one ends.
    Utils::moveCol(setting, c_sIdentity_SD_BaseAmount_2, c_sIdentity_SS_Accounts);
}

void AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::buildTitleRows(
    TDXGridSetting *setting)
{
    hlj::buildServiceFeeTitleRows(setting);
}

void AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension::removeColumns(
    TDXGridSetting *setting)
{
    Utils::deleteColSetting(setting, c_sIdentity_SS_ProjValue);
}

// ---- Service-fee auditing detail ---------------------------------------------------------

void AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting || setting->colSettings()->count() == 1)
        return;
    addBaseAmountColumn(setting);
    setProjValueDisplay(setting);
}

// The three lists run in parallel: position 0 is the contract table, 1 the submitted, 2 the
// approved. For the approved line, pfnBaseAmount_2 is the field and & plus that name the display
// expression. An entry added to one list needs its partner in the other two.
void AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension::addBaseAmountColumn(
    TDXGridSetting *setting)
{
    // Contract and submitted lines show the stored expression text, the approved line the
    // live expression of its base-amount field.
    Utils::addColSetting(
        setting, c_sIdentity_SD_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
        {ptnrefTableNameHT, ptnrefTableNameSS, ptnrefTableNameSD},
        {pfnHT_BaseAmount_2Expr, pfnBaseAmount_2Expr, pfnBaseAmount_2},
        {pfnHT_BaseAmount_2Expr, pfnBaseAmount_2Expr, QStringLiteral("&") + pfnBaseAmount_2},
        cstEdit, c_sIdentitySContent, 0, haLeft);
    Utils::setHorzAlignment(setting, c_sIdentity_SD_BaseAmount_2, haRight);
}

void AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension::setProjValueDisplay(
    TDXGridSetting *setting)
{
    // The display expression is set per reference table, hence three calls; the contract line
    // reads pfnHT_BaseAmount, the others pfnBaseAmount.
    Utils::setColDisplayExpr(setting, c_sIdentityProjValue, ptnrefTableNameHT, pfnHT_BaseAmount);
    Utils::setColDisplayExpr(setting, c_sIdentityProjValue, ptnrefTableNameSS, pfnBaseAmount);
    Utils::setColDisplayExpr(setting, c_sIdentityProjValue, ptnrefTableNameSD, pfnBaseAmount);
    Utils::setHorzAlignment(setting, c_sIdentityProjValue, haCenter);
}

// ---- Labour/material/machine detail ------------------------------------------------------

void AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    setLabourQuantityDisplay(setting);
}

void AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension::setLabourQuantityDisplay(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    KMVColSettings *cols = setting->colSettings();
    KMVColSetting *column = cols->findColSetting(c_sIdentity_LabourDayQuantity);
    if (!column)
        return;
    const int index = cols->indexOf(column);
    grids::forEachTableSetting(setting, [index](KMVTableSetting *table) {
        const QString name = table->refTableName();
        if (!name.isEmpty() && name != ptnFBFXLMMDetail && name != ptnCSXMLMMDetail)
            return;
        // A table setting without a field setting at the column's index is skipped.
        if (KMVCustomFieldSetting *field = table->fieldSettings()->items(index))
            field->setDisplayExpr(c_sLabourQuantityExpr);
    });
}
