/*
 * Rearranges the host's service fee grid and its auditing detail grid to bring in base-amount
 * columns. In the main grid the old title row goes first, columns are added and moved next, title
 * groups are built over that order, and a column used as an anchor is deleted last. The two hlj
 * functions hold steps that another grid reuses. In the detail grid the layout places and binds
 * the columns, while an event handler, owned by the frame extension between attach and detach,
 * replaces cell values by column identity.
 */
#include "grids/budget/service_cost_grids.h"

#include "region/region_rules.h"

#include "grids/common/grid_texts.h"
#include "grids/common/handler_slot.h"
#include "grids/common/side_title_row.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace {

// Column identities the auditing detail grid's host layout gives as plain texts.
const QString c_sDetailSContent = QStringLiteral("SContent");

} // namespace

// ---- Steps shared with the inside-contract settlement service fee grid ----------------

namespace hlj {

void addServiceFeeBaseAmountColumns(TDXGridSetting *setting)
{
    // The host has one caption for the base-amount column of both sides. The submitted one is
    // anchored behind the submitted project value, which is deleted last, so it takes its place.
    Utils::addColSetting(setting, c_sIdentity_SS_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
                         {ptnOverallServiceCost}, {pfn_SS_BaseAmount_2Expr},
                         {pfn_SS_BaseAmount_2Expr}, cstEdit, c_sIdentity_SS_ProjValue, 0, haLeft);
    // The approved column is not added here: the host's layout has to bring it, and this only
    // shows it.
    Utils::setColVisible(setting, c_sIdentity_SD_BaseAmount_2, true);
}

void buildServiceFeeTitleRows(TDXGridSetting *setting)
{
    // Each group runs from one column to another, so the columns must be in place by now.
    // moveColumns has put the approved base amount behind the submitted amount, which gives
    // SS_BaseAmount_2 to SS_Accounts, then SD_BaseAmount_2 to SD_Accounts.
    addSideTitleRow(setting, c_sIdentity_SS_BaseAmount_2, c_sIdentity_SS_Accounts,
                    c_sIdentity_SD_BaseAmount_2, c_sIdentity_SD_Accounts);
}

} // namespace hlj

// ---- Service fee grid ------------------------------------------------------------------

void AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting)
        return;
    // The host's row 0 has to go before addSideTitleRow inserts its own row 0, or the heading
    // would have both.
    Utils::deleteTitleRow(setting, 0);
    addBaseAmountColumn(setting);
    moveColumns(setting);
    buildTitleRows(setting);
    removeColumns(setting);
}

void AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::moveColumns(TDXGridSetting *setting)
{
    Utils::moveCol(setting, c_sIdentity_SD_ProjValue, c_sIdentity_SD_SContent);
    Utils::moveCol(setting, c_sIdentity_SD_BaseAmount_2, c_sIdentity_SS_Accounts);
}

void AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::addBaseAmountColumn(
    TDXGridSetting *setting)
{
    hlj::addServiceFeeBaseAmountColumns(setting);
}

void AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::buildTitleRows(TDXGridSetting *setting)
{
    hlj::buildServiceFeeTitleRows(setting);
}

void AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::removeColumns(TDXGridSetting *setting)
{
    // Only the submitted project value goes; the approved one stays behind the service content,
    // where moveColumns put it.
    Utils::deleteColSetting(setting, c_sIdentity_SS_ProjValue);
}

// ---- Auditing detail grid --------------------------------------------------------------

void AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler::onQueryCellValue(
    TDXCustomRowNode *node, int column, const TDXField &field, const TDXRecord &record,
    QVariant &value, bool &handled)
{
    Q_UNUSED(node);
    Q_UNUSED(field);
    Q_UNUSED(handled);
    TDXGridDataSource *source = dataSource();
    const KMVColSetting *colSetting = source ? source->colSetting(column) : nullptr;
    if (!colSetting)
        return;
    const QString identity = colSetting->identity();
    // Only the two columns below are overridden. Their identities are the ones addBaseAmountColumn
    // and setProjValueDisplay use in the frame extension, so a change of identity there has to be
    // made here too.
    if (sameName(identity, c_sIdentity_SD_BaseAmount_2)) {
        // In the business database the base amount is live; elsewhere only its text is kept.
        const QString database = record.table().database().name();
        if (sameName(database, dbnBusinessDB))
            value = record.expression(pfnBaseAmount_2);
        else
            value = record.asString(pfnBaseAmount_2Expr);
    } else if (sameName(identity, c_sIdentityProjValue)) {
        value = record.asString(pfnBaseAmount);
    }
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::attachGridEvent(
    KMVGridEventHandler *handler)
{
    // With Attach::Once a second attach without a detach in between changes nothing, even for a
    // different grid handler.
    hlj::attachHandler(m_pRegionHandler, handler, hlj::Attach::Once, [] {
        return std::make_unique<AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler>();
    });
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::detachGridEvent(
    KMVGridEventHandler *handler)
{
    // Destroys the handler, so a pointer obtained from regionHandler() must not be used
    // afterwards.
    hlj::detachHandler(m_pRegionHandler, handler);
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    if (!setting || setting->colSettings()->count() == 1)
        return;
    // The move comes first because the base amount is anchored on the project value. The result
    // reads content, project value, base amount.
    moveColumns(setting);
    addBaseAmountColumn(setting);
    setProjValueDisplay(setting);
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::moveColumns(
    TDXGridSetting *setting)
{
    Utils::moveCol(setting, c_sIdentityProjValue, c_sDetailSContent);
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::addBaseAmountColumn(
    TDXGridSetting *setting)
{
    const TDXRecord item = getMasterRecord(dynamic_cast<INRTUIService *>(getUIService()),
                                           NRTJobFrameURLUtils::overallServiceCostGridFrameURL());
    // The master record serves only as a test: when it is null the column is left out, while the
    // move before and the display settings after still apply.
    if (item.isNull())
        return;
    Utils::addColSetting(setting, c_sIdentity_SD_BaseAmount_2, c_sTrue, c_sCaption_SD_BaseAmount_2,
                         {ptnOverallServiceCost}, {pfnBaseAmount_2}, {pfnBaseAmount_2}, cstEdit,
                         c_sIdentityProjValue, 0, haLeft);
    Utils::setHorzAlignment(setting, c_sIdentity_SD_BaseAmount_2, haRight);
}

void AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::setProjValueDisplay(
    TDXGridSetting *setting)
{
    Utils::setColEditField(setting, c_sIdentityProjValue, ptnOverallServiceCost, pfnBaseAmount,
                           pfnBaseAmount);
    Utils::setColDisplayExpr(setting, c_sIdentityProjValue, ptnOverallServiceCost, pfnBaseAmount);
    Utils::setHorzAlignment(setting, c_sIdentityProjValue, haCenter);
}
