/*
 * Gives three service fee comparison grids a base-amount column on each side, two title groups and
 * no project-value columns. The inside-contract and budget classes forward their virtual steps to
 * two file-local functions and compare::buildSideTitleRows, so a derived class can replace a
 * single step. The old title row is dropped inside the column step, which therefore has to precede
 * the title step. The outside-contract class runs the whole inherited sequence and then reorders
 * columns.
 */
#include "grids/compare/service_fee_compare_grids.h"

#include "grids/common/grid_texts.h"

#include "grids/compare/compare_title_rows.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace {

// The steps shared by the inside-contract and the budget comparison grids.
// The host's title row gives way; both sides' base-amount columns go behind their service
// contents.
void addCompareBaseAmountColumns(TDXGridSetting *setting)
{
    // An override of addBaseAmountColumns that does not come through here must delete row 0
    // itself, or buildSideTitleRows adds its row on top of the old one.
    Utils::deleteTitleRow(setting, 0);
    Utils::addColSetting(setting, c_sIdentity_SS_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
                         {ptnOverallServiceCost}, {pfn_SS_BaseAmount_2Expr},
                         {pfn_SS_BaseAmount_2Expr}, cstEdit, c_sIdentity_SS_SContent, 0, haLeft);
    // The submitted side shows stored expression text; the & prefix asks for the live expression
    // of the approved field.
    const QString approved = QStringLiteral("&") + pfnBaseAmount_2;
    Utils::addColSetting(setting, c_sIdentity_SD_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
                         {ptnOverallServiceCost}, {approved}, {approved}, cstEdit,
                         c_sIdentity_SD_SContent, 0, haLeft);
}

// The base-amount columns are anchored on the service contents, not on the project values, so no
// added column depends on the two removed here.
void removeServiceFeeProjValueColumns(TDXGridSetting *setting)
{
    Utils::deleteColSetting(setting, c_sIdentity_SS_ProjValue);
    Utils::deleteColSetting(setting, c_sIdentity_SD_ProjValue);
}

} // namespace

// ---- Inside contract -------------------------------------------------------------------

AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::
    ~AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension() = default;

void AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    addBaseAmountColumns(setting);
    buildTitleRows(setting);
    removeProjValueColumns(setting);
}

void AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::addBaseAmountColumns(
    TDXGridSetting *setting)
{
    addCompareBaseAmountColumns(setting);
}

void AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::buildTitleRows(
    TDXGridSetting *setting)
{
    compare::buildSideTitleRows(setting);
}

void AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::removeProjValueColumns(
    TDXGridSetting *setting)
{
    removeServiceFeeProjValueColumns(setting);
}

// ---- Outside contract ------------------------------------------------------------------

AXMCompareHLJJSHTWOverServiceGridFrameExtension::
    ~AXMCompareHLJJSHTWOverServiceGridFrameExtension() = default;

void AXMCompareHLJJSHTWOverServiceGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The base-amount columns exist only after the inherited steps, and moveContentColumns needs
    // them as targets.
    AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::customizeGridSetting(setting);
    moveContentColumns(setting);
}

void AXMCompareHLJJSHTWOverServiceGridFrameExtension::moveContentColumns(TDXGridSetting *setting)
{
    // Each base amount was inserted behind its content column, so moving the content behind it
    // turns content, base amount into base amount, content.
    Utils::moveCol(setting, c_sIdentity_SS_SContent, c_sIdentity_SS_BaseAmount_2);
    Utils::moveCol(setting, c_sIdentity_SD_SContent, c_sIdentity_SD_BaseAmount_2);
}

// ---- Budget ----------------------------------------------------------------------------

AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension::
    ~AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension() = default;

void AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    // This class does not derive from the inside-contract one, so a change to the order of steps
    // there has to be repeated here.
    addBaseAmountColumns(setting);
    buildTitleRows(setting);
    removeProjValueColumns(setting);
}

void AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension::addBaseAmountColumns(
    TDXGridSetting *setting)
{
    addCompareBaseAmountColumns(setting);
}

void AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension::buildTitleRows(
    TDXGridSetting *setting)
{
    compare::buildSideTitleRows(setting);
}

void AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension::removeProjValueColumns(
    TDXGridSetting *setting)
{
    removeServiceFeeProjValueColumns(setting);
}
