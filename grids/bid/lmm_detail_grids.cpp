/*
 * Adjusts the columns of the item grids and of their labour, material and machine detail grids.
 * The four item grids share one routine for the winter-work and night-work columns. A detail grid
 * goes through a fixed chain: colour rules, added columns, moves, widths, then title rows, where
 * later steps find by identity the columns that earlier ones added or placed. The measure variant
 * supplies its own column step, which passes no edit field. Apart from the grids, the workspace
 * extension disables one tool bar item.
 */
#include "grids/bid/lmm_detail_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/table_settings.h"

#include "region/region_constants.h"
#include "region/region_rules.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace {

// Identity of the added submitted standard-norm on-machine labour column.
const QString c_sIdentity_SS_BZDE_MachineLabourUsage =
    QStringLiteral("送审_标准定额_机上人工消耗量");
const QString c_sSwitchNormPriceRegion = QStringLiteral("SwitchNormPriceRegion");

// Lines whose budget rate was forced or departs from the original one draw it in red.
const QString c_sBudgetRateRuleRecordCondition =
    QStringLiteral("(~ResID.CostTypeID = 1) and ((~ResID.IsForceModifyBudgetRate)") +
    QStringLiteral(" and (~ResID._BudgetRate<>~ResID.__BudgetRate)) or "
                   "((~ResID.OriginalBudgetRate <> null)") +
    QStringLiteral(" and (~ResID.OriginalBudgetRate <> ~ResID._BudgetRate)) and (Symbol=4)");
// Narrows the rule to the budget-rate cell; the record condition above only chooses the lines.
const QString c_sBudgetRateRuleFieldCondition = QStringLiteral("(FieldName = 'DE_BudgetRate')");
constexpr int c_nBudgetRateRuleFontStyles = 1;
constexpr unsigned int c_nBudgetRateRuleFontColor = 0xFFFF0000u;

// FloatToStr makes both branches text: a line with code R00001 shows its quantity, a line with
// another code shows an empty string.
const QString c_sLabourDayQuantityDisplay =
    QStringLiteral("IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");

void customizeItemGrid(INRTJobService *service, TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The column is only turned on here; for another norm series it keeps the visibility it came
    // with. The night-work step below runs for every series.
    if (isNormSeries2019(projectModel(service)))
        Utils::setColVisible(setting, c_sIdentity_WinterWork, "=True");
    showNightWorkColumn(service, setting);
}

void addBudgetRateRules(TDXGridSetting *setting)
{
    // Returning from the lambda skips one table and lets the visit go on. Each call inserts a rule
    // into every matching table, so a second call on the same setting would insert another.
    grids::forEachTableSetting(setting, [](KMVTableSetting *table) {
        const QString name = table->refTableName();
        if (!sameName(name, ptnFBFXLMMDetail) && !sameName(name, ptnCSXMLMMDetail))
            return;
        KMVGridRule *rule = table->rules()->insert(-1, 0);
        if (!rule)
            return;
        rule->setRecordCondition(c_sBudgetRateRuleRecordCondition);
        rule->setFieldCondition(c_sBudgetRateRuleFieldCondition);
        // Both conditions are set on whatever rule was inserted, but style and colour exist only
        // on a font rule, hence the cast.
        if (auto *font = dynamic_cast<KMVFontRule *>(rule)) {
            font->setFontStyles(c_nBudgetRateRuleFontStyles);
            font->setFontColor(c_nBudgetRateRuleFontColor);
        }
    });
}

// The detail grids differ only in the edit field of the submitted standard-norm column.
void addDetailColumns(TDXGridSetting *setting, const QString &standardNormEditField)
{
    // The old title row goes before the columns change; buildTitleRows adds a new one at the same
    // index once they are in their final order.
    Utils::deleteTitleRow(setting, 0);
    Utils::addColSetting(setting, c_sIdentity_SS_BZDE_MachineLabourUsage, c_sTrue,
                         c_sIdentity_MachineLabourUsage, {ptnMixResLMMDetail},
                         {standardNormEditField}, {pfnDE_OriginalUsage}, cstNone,
                         c_sIdentity_YS_LMM_FBFX_BZDE_Rate, 0, haLeft);
    // Rebuilt as the last column, showing the over-height labour days on the labour line only.
    Utils::deleteColSetting(setting, c_sIdentity_LabourDayQuantity);
    // The edit field is empty and the display is an expression, so the cell shows a computed text
    // that cannot be typed over.
    KMVColSetting *labourDays =
        Utils::addColSetting(setting, c_sIdentity_LabourDayQuantity, c_sFalse,
                             c_sIdentity_LabourDayQuantity, {ptnFBFXLMMDetail, ptnCSXMLMMDetail},
                             {QString()}, {c_sLabourDayQuantityDisplay}, cstCombo, -1, 0, haCenter);
    if (labourDays)
        labourDays->setDisplayWidth(90);
}

} // namespace

// ---- Item grids ------------------------------------------------------------------------

void AXMYSHLJFBFXGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    customizeItemGrid(getJobService(), setting);
}

void AXMYSHLJCSXMGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    customizeItemGrid(getJobService(), setting);
}

void AXMJSHLJFBFXGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    customizeItemGrid(getJobService(), setting);
}

void AXMJSHLJCSXMGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    customizeItemGrid(getJobService(), setting);
}

// ---- Labour/material/machine detail grids ----------------------------------------------

void AXMYSHLJFBFXLMMDetailGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The two column tests are independent. A grid with the original-usage column but no
    // machine-labour column gets the colour rules and keeps its layout, because the steps below
    // use the machine-labour column as their anchor.
    if (Utils::indexOfCol(setting, c_sIdentity_OriginalUsage) >= 0)
        addBudgetRateRules(setting);
    if (Utils::indexOfCol(setting, c_sIdentity_MachineLabourUsage) < 0)
        return;
    // The order matters. addColumns creates the standard-norm column that the width and title
    // steps name, and the moves must be finished before title cells are joined, since each heading
    // spans from one named column to another.
    addColumns(setting);
    moveColumns(setting);
    setColumnWidths(setting);
    buildTitleRows(setting);
}

void AXMYSHLJFBFXLMMDetailGridFrameExtension::addColumns(TDXGridSetting *setting)
{
    // The edit field is the same field the column displays, so an edit goes to the usage shown.
    addDetailColumns(setting, pfnDE_OriginalUsage);
}

void AXMYSHLJFBFXLMMDetailGridFrameExtension::moveColumns(TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The tax-inclusive market rate is tried only when the plain one is absent. With neither
    // present the machine-labour column stays where it is, and the two moves below are still made
    // relative to it.
    const KMVColSettings *columns = setting->colSettings();
    if (columns->findColSetting(c_sIdentity_SD_MarketRate))
        Utils::moveCol(setting, c_sIdentity_MachineLabourUsage, c_sIdentity_SD_MarketRate);
    else if (columns->findColSetting(c_sIdentity_SD_MarketTaxRate))
        Utils::moveCol(setting, c_sIdentity_MachineLabourUsage, c_sIdentity_SD_MarketTaxRate);
    // Each move takes the column placed just before as its anchor, so these two calls cannot be
    // swapped: the quantity would then be placed by the wastage ratio's old position.
    Utils::moveCol(setting, c_sIdentity_SD_WastageRatio, c_sIdentity_MachineLabourUsage);
    Utils::moveCol(setting, c_sIdentity_SD_Quantity, c_sIdentity_SD_WastageRatio);
}

void AXMYSHLJFBFXLMMDetailGridFrameExtension::buildTitleRows(TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The empty row has to exist before the group headings can be joined in it.
    Utils::addOneTitleRow(setting, 0);
    Utils::combTitleCellHorizontal(setting, c_sCaption_YS_LMM_FBFX_BZDE,
                                   c_sIdentity_YS_LMM_FBFX_BZDE_Usage,
                                   c_sIdentity_SS_BZDE_MachineLabourUsage);
    const KMVColSettings *columns = setting->colSettings();
    // Grids end their submitted group on different columns. The first of these identities that is
    // present closes the heading, so when the first and third both exist the first wins; when none
    // exists no submitted heading is made. The list holds addresses to avoid copying the strings.
    for (const QString *last : {&c_sIdentity_SS_MarketTaxRate, &c_sIdentity_JS_HTW_SS_MarketTaxRate,
                                &c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate}) {
        if (columns->findColSetting(*last)) {
            Utils::combTitleCellHorizontal(setting, c_sCaption_SS, c_sIdentity_YS_LMM_FBFX_SS_Usage,
                                           *last);
            break;
        }
    }
    // This heading ends at the machine-labour column, so the columns it covers depend on where
    // moveColumns put that one.
    Utils::combTitleCellHorizontal(setting, c_sCaption_SD, c_sIdentity_JS_HTN_FBFX_SD_Usage,
                                   c_sIdentity_MachineLabourUsage);
    Utils::combTitleCellVertical(setting);
}

void AXMYSHLJFBFXLMMDetailGridFrameExtension::setColumnWidths(TDXGridSetting *setting)
{
    // Runs after addColumns, because the standard-norm column does not exist earlier.
    Utils::setColWidth(setting, c_sIdentity_MachineLabourUsage, 90);
    Utils::setColWidth(setting, c_sIdentity_SS_BZDE_MachineLabourUsage, 90);
    Utils::setHorzAlignment(setting, c_sIdentity_SS_BZDE_MachineLabourUsage, haCenter);
}

void AXMYSHLJMeasureLMMDetailGridFrameExtension::addColumns(TDXGridSetting *setting)
{
    // Measure lines show the standard norm's usage without letting it be edited.
    addDetailColumns(setting, QString());
}

// ---- Construction-project workspace ----------------------------------------------------

void AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension::customizeToolBar(IKMVToolBar *toolBar)
{
    if (!toolBar)
        return;
    // The item is disabled rather than removed, and a tool bar without it is left unchanged.
    if (IKMVToolBarItem *item = toolBar->findItem(c_sSwitchNormPriceRegion))
        item->setEnabled(false);
}
