/*
 * Rearranges the fee grids of a settlement audit outside the contract by editing the
 * TDXGridSetting each method is handed; no cell value is computed here. The service-fee,
 * auditing-detail and provisional-material overrides are single steps of chains that belong to
 * their budget base classes, so each decides only what its own step does. The provisional-sum grid
 * has no such chain and does all its work in one customizeGridSetting. A column is added or moved
 * before it serves as an anchor or gets its caption, alignment or width, so the order of calls
 * matters.
 */
#include "grids/settlement/htw_fee_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/side_title_row.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

// ---- Service fee -----------------------------------------------------------------------

void AXMHLJJSHTWOverallServiceCostGridFrameExtension::moveColumns(TDXGridSetting *setting)
{
    // Leaves the budget order as it is. A move added after this call would work on columns the
    // budget step has already placed.
    AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::moveColumns(setting);
}

// ---- Service-fee auditing detail ---------------------------------------------------------

void AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension::moveColumns(
    TDXGridSetting *setting)
{
    AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::moveColumns(setting);
}

// Takes the place of the budget step, which is not called from here: whatever that step sets up
// does not happen unless this body repeats it.
void AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension::addBaseAmountColumn(
    TDXGridSetting *setting)
{
    Utils::addColSetting(setting, c_sIdentity_SD_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
                         {ptnOverallServiceCost}, {pfnBaseAmount_2}, {pfnBaseAmount_2}, cstEdit,
                         c_sIdentityProjValue, 0, haLeft);
    // The column went in with haLeft; this turns the same column to haRight, so it has to follow
    // the call that creates it.
    Utils::setHorzAlignment(setting, c_sIdentity_SD_BaseAmount_2, haRight);
}

// ---- Provisional materials ---------------------------------------------------------------

void AXMHLJJSHTWProjectProvisionalResFrameExtension::adjustAccountsColumns(TDXGridSetting *setting)
{
    // The budget step runs first, so the captions set below win over any it gives these two
    // columns.
    AXMHeiLongJiangYSProjectProvisionalResFrameExtension::adjustAccountsColumns(setting);
    Utils::changeCaption(setting, c_sIdentity_SS_Accounts, c_sCaption_JS_Accounts, 0, true);
    Utils::changeCaption(setting, c_sIdentity_SD_Accounts, c_sCaption_JS_Accounts, 0, true);
}

// Only the presence of a current material is tested. Nothing of the record itself is read, so the
// added columns are the same for each material.
void AXMHLJJSHTWProjProResSlaveGridFrameExtension::addDetailColumns(TDXGridSetting *setting)
{
    const TDXRecord material =
        getMasterRecord(dynamic_cast<INRTUIService *>(getUIService()),
                        NRTJobFrameURLUtils::projectProvisionalResGridFrameURL());
    // With no material selected in the master grid the setting keeps the columns it came with.
    if (material.isNull())
        return;
    // The submitted and the approved table share each column. The field lists below hold one entry
    // per table in this order, so a further table needs a further entry in each list.
    const QStringList tables{ptnrefTableNameSS, ptnrefTableNameSD};
    Utils::addColSetting(setting, c_sIdentity_SD_Quantity, c_sTrue, c_sCaption_SD_ResQuantity,
                         tables, {pfnQuantity, pfnQuantity}, {pfnQuantity, pfnQuantity}, cstNone,
                         c_sIdentity_SD_Content, 0, haLeft);
    // Anchored on the quantity column added just above; swapping the two calls would leave this
    // one without its anchor.
    Utils::addColSetting(setting, c_sIdentity_SD_Rate, c_sTrue, c_sCaption_SD_Rate, tables,
                         {pfnRate, pfnRate}, {pfnRate, pfnRate}, cstNone, c_sIdentity_SD_Quantity,
                         0, haLeft);
    Utils::setColWidth(setting, c_sIdentity_SD_Quantity, 70);
    Utils::setColWidth(setting, c_sIdentity_SD_Rate, 70);
}

// ---- Provisional sums --------------------------------------------------------------------

void AXMHLJJSHTWProvisionalAmountGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    if (!setting)
        return;
    const QStringList table{ptnProvisionalAmountDetail};
    // Added before the cost ratio, which uses this column as its anchor.
    Utils::addColSetting(setting, c_sIdentity_SS_BaseAmount, c_sTrue, c_sCaption_SD_BaseAmount,
                         table, {pfn_SS_BaseAmountExpr}, {pfn_SS_BaseAmountExpr}, cstEdit,
                         c_sIdentity_SD_MeasureUnit, 0, haLeft);
    Utils::addColSetting(setting, c_sIdentity_YS_QD_QT_SSDB_CostRatio, c_sTrue,
                         c_sCaption_SD_CostRatio, table, {pfn_SS_CostRatio}, {pfn_SS_CostRatio},
                         cstCombo, c_sIdentity_SS_BaseAmount, 0, haLeft);

    // The moves form a chain, each anchored on the column the one before has placed: submitted
    // ratio, submitted amount, approved base amount, approved ratio. The heading row added further
    // down spans from a first to a last column on each side, so the columns of a side must stand
    // together by then.
    Utils::moveCol(setting, c_sIdentity_SS_Accounts, c_sIdentity_YS_QD_QT_SSDB_CostRatio);
    Utils::moveCol(setting, c_sIdentity_SD_BaseAmount, c_sIdentity_SS_Accounts);
    Utils::moveCol(setting, c_sIdentity_JS_HTN_CS_SD_CostRatio, c_sIdentity_SD_BaseAmount);
    // The host names the approved cost ratio twice; this anchor is the plain one.
    Utils::moveCol(setting, c_sIdentity_JS_HTN_ZLJE_SD_Amount, c_sIdentity_SD_CostRatio);
    Utils::moveCol(setting, c_sIdentity_SD_Unit, c_sIdentity_SD_Description);

    Utils::changeCaption(setting, c_sIdentity_JS_HTN_CS_SD_CostRatio, c_sCaption_SD_CostRatio, 0,
                         true);
    // Submitted and approved amounts get one and the same caption, as do the two base amounts
    // below; the heading row above them tells the sides apart.
    Utils::changeCaption(setting, c_sIdentity_SS_Accounts, c_sCaption_JS_Accounts, 0, true);
    Utils::changeCaption(setting, c_sIdentity_JS_HTN_ZLJE_SD_Amount, c_sCaption_JS_Accounts, 0,
                         true);
    Utils::changeCaption(setting, c_sIdentity_SS_BaseAmount, c_sCaption_SD_BaseAmount, 0, true);
    Utils::changeCaption(setting, c_sIdentity_SD_BaseAmount, c_sCaption_SD_BaseAmount, 0, true);

    Utils::setColVisibleEx(
        setting, {c_sIdentity_SD_SequenceNo, c_sIdentity_SD_Description, c_sIdentity_SD_MeasureUnit,
                  c_sIdentity_SS_BaseAmount, c_sIdentity_YS_QD_QT_SSDB_CostRatio,
                  c_sIdentity_SS_Accounts, c_sIdentity_SD_BaseAmount, c_sIdentity_SD_CostRatio,
                  c_sIdentity_JS_HTN_ZLJE_SD_Amount, c_sIdentity_JS_HTN_FBFX_SS_DeltaAmount,
                  c_sIdentity_JS_HTN_FBFX_SS_DeltaRemark, c_sIdentity_SD_Remark});

    // The title rows that came in stay; the new heading row goes on top of them.
    hlj::addSideTitleRow(setting, c_sIdentity_SS_BaseAmount, c_sIdentity_SS_Accounts,
                         c_sIdentity_SD_BaseAmount, c_sIdentity_JS_HTN_ZLJE_SD_Amount);

    // Widths come last, when the two columns added by this method exist and can be found by
    // identity.
    Utils::setColWidth(setting, c_sIdentity_SD_SequenceNo, 60);
    Utils::setColWidth(setting, c_sIdentity_SD_Description, 160);
    Utils::setColWidth(setting, c_sIdentity_SS_BaseAmount, 80);
    Utils::setColWidth(setting, c_sIdentity_YS_QD_QT_SSDB_CostRatio, 60);
    Utils::setColWidth(setting, c_sIdentity_SS_Accounts, 60);
    Utils::setColWidth(setting, c_sIdentity_SD_BaseAmount, 80);
    Utils::setColWidth(setting, c_sIdentity_JS_HTN_CS_SD_CostRatio, 60);
    Utils::setColWidth(setting, c_sIdentity_JS_HTN_ZLJE_SD_Amount, 60);
    Utils::setColWidth(setting, c_sIdentity_JS_HTN_FBFX_SS_DeltaAmount, 80);
    Utils::setColWidth(setting, c_sIdentity_JS_HTN_FBFX_SS_DeltaRemark, 80);
}
