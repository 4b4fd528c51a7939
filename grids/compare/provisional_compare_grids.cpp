/*
 * Adds quantity and rate columns to both sides of a comparison grid, sets column widths and groups
 * each side under its heading. customizeGridSetting calls one method per step in a fixed order,
 * and the outside-contract class inherits all of it unchanged. The summary grid's extension runs
 * an empty step and leaves the setting as it came.
 */
#include "grids/compare/provisional_compare_grids.h"

#include "grids/common/grid_texts.h"

#include "grids/compare/compare_title_rows.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include <QHash>

AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::
    ~AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension() = default;

void AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The columns go in while no title row exists and the groups come last, so each group
    // spans its side's new columns.
    clearTitleRow(setting);
    addQuantityRateColumns(setting);
    setColumnWidths(setting);
    buildTitleRows(setting);
}

void AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::clearTitleRow(
    TDXGridSetting *setting)
{
    Utils::deleteTitleRow(setting, 0);
}

void AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::addQuantityRateColumns(
    TDXGridSetting *setting)
{
    const QStringList table{ptnProjectProvisionalResDetail};
    // Each rate column is anchored on the quantity column added just before it, so quantity must
    // go in first. Each side then reads content, quantity, rate.
    Utils::addColSetting(setting, c_sIdentity_SS_ResQuantity, c_sTrue, c_sCaption_SD_ResQuantity,
                         table, {pfn_SS_Quantity}, {pfn_SS_Quantity}, cstEdit,
                         c_sIdentity_SS_Content, 0, haCenter);
    Utils::addColSetting(setting, c_sIdentity_SS_Rate, c_sTrue, c_sCaption_SD_Rate, table,
                         {pfn_SS_Rate}, {pfn_SS_Rate}, cstEdit, c_sIdentity_SS_ResQuantity, 0,
                         haCenter);
    // The approved side reads the plain fields and the submitted side the pfn_SS_ ones, all from
    // one detail table; the captions are the same on both sides.
    Utils::addColSetting(setting, c_sIdentity_SD_ResQuantity, c_sTrue, c_sCaption_SD_ResQuantity,
                         table, {pfnQuantity}, {pfnQuantity}, cstEdit, c_sIdentity_SD_Content, 0,
                         haCenter);
    Utils::addColSetting(setting, c_sIdentity_SD_Rate, c_sTrue, c_sCaption_SD_Rate, table,
                         {pfnRate}, {pfnRate}, cstEdit, c_sIdentity_SD_ResQuantity, 0, haCenter);
}

void AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::setColumnWidths(
    TDXGridSetting *setting)
{
    // The quantity and rate entries refer to columns that addQuantityRateColumns adds, so this
    // runs after it. Each side gets 60 + 60 + 70 = 190 for its three columns.
    QHash<QString, int> widths;
    widths.insert(c_sIdentity_SS_ResQuantity, 60);
    widths.insert(c_sIdentity_SS_Rate, 60);
    widths.insert(c_sIdentity_SS_Accounts, 70);
    widths.insert(c_sIdentity_SD_ResQuantity, 60);
    widths.insert(c_sIdentity_SD_Rate, 60);
    widths.insert(c_sIdentity_SD_Accounts, 70);
    Utils::setColWidth(setting, widths);
}

void AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::buildTitleRows(
    TDXGridSetting *setting)
{
    compare::buildSideTitleRows(setting);
}

AXMCompareHLJJSHTWProjectProvisionalResFrameExtension::
    ~AXMCompareHLJJSHTWProjectProvisionalResFrameExtension() = default;

void AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    // The setting is passed on unchecked; an override of adjustColumns that uses it must handle
    // null itself.
    adjustColumns(setting);
}

void AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension::adjustColumns(TDXGridSetting *) {}
