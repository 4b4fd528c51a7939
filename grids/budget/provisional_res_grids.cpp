/*
 * Shapes the provisional-material grid and its detail grid for comparing a submitted with an
 * approved side. The material grid's customizeGridSetting runs its steps in a fixed order: columns
 * are moved and added first, then captioned and made visible, and the two side headings are laid
 * over the result. The detail grid depends on the material grid's current record and gets its unit
 * column only when there is one.
 */
#include "grids/budget/provisional_res_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/side_title_row.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

// ---- Material grid ---------------------------------------------------------------------

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    moveColumns(setting);
    addQuantityRateColumns(setting);
    adjustAccountsColumns(setting);
    setVisibleColumns(setting);
    buildTitleRows(setting);
}

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::adjustAccountsColumns(
    TDXGridSetting *setting)
{
    // Both amount columns get the same caption on purpose of the layout: the side heading above
    // each group says which is submitted and which approved.
    Utils::changeCaption(setting, c_sIdentity_SS_Accounts, c_sCaption_SD_Accounts, 0, true);
    Utils::changeCaption(setting, c_sIdentity_SD_Accounts, c_sCaption_SD_Accounts, 0, true);
    Utils::setColWidth(setting, c_sIdentity_SS_Accounts, 80);
    Utils::setColWidth(setting, c_sIdentity_SD_Accounts, 80);
}

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::moveColumns(TDXGridSetting *setting)
{
    Utils::moveCol(setting, c_sIdentity_SD_Content, c_sIdentity_SD_ProjDesption);
    // Puts the submitted amount behind the unit, where the quantity and rate are then slotted in
    // between. The order goes from unit, amount to unit, quantity, rate, amount.
    Utils::moveCol(setting, c_sIdentity_SS_Accounts, c_sIdentity_SD_Unit);
}

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::addQuantityRateColumns(
    TDXGridSetting *setting)
{
    Utils::addColSetting(setting, c_sIdentity_SS_ResQuantity, c_sTrue, c_sCaption_SD_ResQuantity,
                         {ptnProjectProvisionalResDetail}, {pfn_SS_Quantity}, {pfn_SS_Quantity},
                         cstEdit, c_sIdentity_SD_Unit, 0, haCenter);
    // Anchored on the submitted quantity, which therefore has to be added first.
    Utils::addColSetting(setting, c_sIdentity_SS_Rate, c_sTrue, c_sCaption_SD_Rate,
                         {ptnProjectProvisionalResDetail}, {pfn_SS_Rate}, {pfn_SS_Rate}, cstEdit,
                         c_sIdentity_SS_ResQuantity, 0, haCenter);
}

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::setVisibleColumns(
    TDXGridSetting *setting)
{
    // The list includes the two columns added above, so this step must come after
    // addQuantityRateColumns. It also names both ends of each heading group that buildTitleRows
    // spans.
    Utils::setColVisibleEx(
        setting, {c_sIdentity_SD_SequenceNo, c_sIdentity_SD_ProjDesption, c_sIdentity_SD_Content,
                  c_sIdentity_SD_Unit, c_sIdentity_SS_ResQuantity, c_sIdentity_SS_Rate,
                  c_sIdentity_SS_Accounts, c_sIdentity_SD_ResQuantity, c_sIdentity_SD_Rate,
                  c_sIdentity_SD_Accounts, c_sIdentityAuditingDeltaAmount,
                  c_sIdentityAuditingDeltaRemark, c_sIdentity_SD_Remark});
}

void AXMHeiLongJiangYSProjectProvisionalResFrameExtension::buildTitleRows(
    KMVCustomGridSetting *setting)
{
    if (!setting)
        return;
    setting->setFixedEditCols(0);
    // The host's own title rows stay below the new heading row.
    hlj::addSideTitleRow(setting, c_sIdentity_SS_ResQuantity, c_sIdentity_SS_Accounts,
                         c_sIdentity_SD_ResQuantity, c_sIdentity_SD_Accounts);
}

// ---- Detail grid -----------------------------------------------------------------------

void AXMHeiLongJiangYSProjProResSlaveGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    addDetailColumns(setting);
}

void AXMHeiLongJiangYSProjProResSlaveGridFrameExtension::addDetailColumns(TDXGridSetting *setting)
{
    // The material grid is found by its frame URL. The cast gives null if the UI service is of
    // another kind, and getMasterRecord is then called with that null.
    const TDXRecord material =
        getMasterRecord(dynamic_cast<INRTUIService *>(getUIService()),
                        NRTJobFrameURLUtils::projectProvisionalResGridFrameURL());
    // The record serves only as a condition and none of its fields is read. Without a current
    // material the detail grid keeps its columns as they are.
    if (material.isNull())
        return;
    // The lists run in parallel: the first entry of each field list belongs to ptnrefTableNameSS,
    // the second to ptnrefTableNameSD. A further table would need its own entry in both field
    // lists.
    Utils::addColSetting(setting, c_sIdentity_SD_Unit, c_sTrue, c_sCaption_SD_Unit,
                         {ptnrefTableNameSS, ptnrefTableNameSD}, {pfnUnit, pfnUnit},
                         {pfnUnit, pfnUnit}, cstEdit, c_sIdentity_SD_Content, 0, haLeft);
}
