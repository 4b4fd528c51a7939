#include "grids/bid/independent_fee_grids.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

using Utils = NRTBaseGridSettingUtils;

namespace {

const QString c_sCaptionSSAccounts = QStringLiteral("送审金额");
const QString c_sCaptionSDAccounts = QStringLiteral("审定金额");
const QString c_sCaptionDeltaPercent = QStringLiteral("增减比例（%）");

// A column bound to one field of the fee record, directly behind the anchor.
void addFeeColumn(TDXGridSetting *setting, const QString &identity, const QString &caption,
                  const QString &field, const QString &anchor)
{
    Utils::addColSetting(setting, identity, QStringLiteral("True"), caption, {ptnBidDLF}, {field},
                         {field}, 1, anchor, 0, 0);
}

} // namespace

void AXMHeiLongJiangYSBidDLFGridEventHandler::doPermilCellValue(TDXCustomRowNode *, int,
                                                                const TDXField &, const TDXRecord &,
                                                                QVariant &, bool &)
{
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    if (!handler)
        return;
    if (!m_pGridEventHandler)
        m_pGridEventHandler =
            std::make_unique<AXMHeiLongJiangYSBidDLFGridEventHandler>(getBidService());
    handler->addHandler(m_pGridEventHandler.get());
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    if (!m_pGridEventHandler)
        return;
    if (handler)
        handler->removeHandler(m_pGridEventHandler.get());
    m_pGridEventHandler.reset();
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    addFeeColumn(setting, c_sIdentity_SS_Accounts, c_sCaptionSSAccounts, pfn_SS_Amount,
                 c_sIdentity_SD_Description);
    addFeeColumn(setting, c_sIdentity_DeltaAmount, c_sCaption_DeltaAmount, pfnAuditingDeltaAmount,
                 c_sIdentity_SD_Accounts);
    addFeeColumn(setting, c_sIdentity_DeltaPercent, c_sCaption_DeltaPercent,
                 pfnAuditingDeltaPercent, c_sIdentity_DeltaAmount);

    Utils::changeCaption(setting, c_sIdentity_SD_Accounts, c_sCaptionSDAccounts, 0, true);
    Utils::changeCaption(setting, c_sIdentity_DeltaPercent, c_sCaptionDeltaPercent, 0, true);

    Utils::setColWidth(setting, c_sIdentity_SS_Accounts, 60);
    Utils::setColWidth(setting, c_sIdentity_SD_Accounts, 60);
    Utils::setColWidth(setting, c_sIdentity_DeltaAmount, 60);
    Utils::setColWidth(setting, c_sIdentity_DeltaPercent, 80);

    Utils::setHorzAlignment(setting, c_sIdentity_SD_Remark, 1);
    Utils::setHorzAlignment(setting, c_sIdentity_SD_SequenceNo, 3);
}

void AXMHeiLongJiangJSHTNBidDLFGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    addFeeColumn(setting, c_sIdentity_JS_SS_Accounts, c_sCaption_JS_SS_Accounts,
                 pfn_SS_JS_BalanceAmount, c_sIdentity_HT_PreTaxAmount);
    addFeeColumn(setting, c_sIdentity_DeltaAmount, c_sCaption_DeltaAmount, pfnAuditingDeltaAmount,
                 c_sIdentity_JS_Accounts);
    addFeeColumn(setting, c_sIdentity_DeltaPercent, c_sCaption_DeltaPercent,
                 pfnAuditingDeltaPercent, c_sIdentity_DeltaAmount);

    Utils::changeCaption(setting, c_sIdentity_JS_Accounts, c_sCaption_JS_SD_Accounts, 0, true);
    Utils::changeCaption(setting, c_sIdentity_DeltaPercent, c_sCaptionDeltaPercent, 0, true);

    Utils::setColWidth(setting, c_sIdentity_HT_PreTaxAmount, 80);
    Utils::setColWidth(setting, c_sIdentity_JS_SS_Accounts, 80);
    Utils::setColWidth(setting, c_sIdentity_JS_Accounts, 80);
    Utils::setColWidth(setting, c_sIdentity_DeltaAmount, 80);
    Utils::setColWidth(setting, c_sIdentity_DeltaPercent, 100);

    Utils::setHorzAlignment(setting, c_sIdentity_SD_Remark, 1);
    Utils::setHorzAlignment(setting, c_sIdentity_SD_SequenceNo, 3);
}
