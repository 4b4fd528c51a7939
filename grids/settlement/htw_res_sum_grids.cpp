/*
 * Rearranges the columns and title rows of two settlement summary grids. The summary grid's
 * customizeGridSetting lays out budget unit prices under two side headings, then hands the same
 * setting to applyVatTaxColumns. That second pass leaves the layout alone unless both sides use
 * the VAT method; then it replaces part of what the first pass built, so it has to run last. The
 * detail grid goes through adjustColumns, which changes nothing.
 */
#include "grids/settlement/htw_res_sum_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/side_title_row.h"
#include "region/region_rules.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

void AXMHeiLongJiangJSHTWResSumGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    Utils::deleteTitleRow(setting, 0);
    Utils::addColSetting(setting, c_sIdentity_SS_BudgetRate, c_sTrue, c_sCaption_SS_BudgetRate,
                         {ptnResource}, {pfn_SS_BudgetRate}, {pfn_SS_BudgetRate}, cstEdit,
                         c_sIdentity_SS_ResQuantity, 0, haLeft);
    Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
    Utils::setColVisible(setting, c_sIdentity_SD_BudgetRate, true);
    hlj::addSideTitleRow(setting, c_sIdentity_SS_ResQuantity, c_sIdentity_SS_Amount,
                         c_sIdentity_SD_ResQuantity, c_sIdentity_JS_HTN_FBFX_SD_Amount);
    applyVatTaxColumns(setting);
}

// Expects the setting as customizeGridSetting leaves it: the submitted budget price column deleted
// here is the one added there. With only one side under VAT it returns early and that first layout
// stands.
void AXMHeiLongJiangJSHTWResSumGridFrameExtension::applyVatTaxColumns(TDXGridSetting *setting)
{
    // The approved side is asked first; the model is fetched afresh for each question.
    if (!AXMUtils::isSDAVTTaxMethod(projectModel(getJobService())))
        return;
    if (!AXMUtils::isSSAVTTaxMethod(projectModel(getJobService())))
        return;
    if (!setting)
        return;
    Utils::deleteTitleRow(setting, 0);
    Utils::deleteColSetting(setting, c_sIdentity_SS_BudgetRate);
    Utils::moveCol(setting, c_sIdentity_SD_BudgetPreTaxRate, c_sIdentity_SD_ResQuantity);
    Utils::setColVisible(setting, c_sIdentity_SD_BudgetPreTaxRate, true);
    Utils::addColSetting(setting, c_sIdentity_YS_SS_NoTax_BudgetRate, c_sTrue,
                         c_sCaption_SD_BudgetPreTaxRate, {ptnResource}, {pfn_SS_BudgetPreTaxRate},
                         {pfn_SS_BudgetPreTaxRate}, cstEdit, c_sIdentity_SS_ResQuantity, 0, haLeft);
    Utils::setColWidth(setting, c_sIdentity_YS_SS_NoTax_BudgetRate, 80);
    Utils::setColWidth(setting, c_sIdentity_SD_BudgetPreTaxRate, 80);
    hlj::addSideTitleRow(setting, c_sIdentity_SS_ResQuantity,
                         c_sIdentity_JS_HTW_RCJHZ_SS_ResSumTaxAmount, c_sIdentity_SD_ResQuantity,
                         c_sCidTaxJSAmount);
}

void AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    adjustColumns(setting);
}

// An empty hook for subclasses. The setting arrives here unchecked, so an override has to test it
// for null before use.
void AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension::adjustColumns(TDXGridSetting *) {}
