#include "grids/bid/job_res_sum_grids.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/grid/grid_utils.h"

using Utils = NRTBaseGridSettingUtils;

namespace {

TDXModel jobModel(const INRTJobService *jobService)
{
    const IKMVProjectContext *context = jobService ? jobService->getProjectContext() : nullptr;
    return context ? context->getProjectModel() : TDXModel();
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void addSubmittedBudgetRate(TDXGridSetting *setting, const QString &caption)
{
    Utils::addColSetting(setting, c_sIdentity_SS_BudgetRate, QStringLiteral("True"), caption,
                         {ptnResource}, {pfn_SS_BudgetRate}, {pfn_SS_BudgetRate}, 1,
                         c_sIdentity_SS_ResQuantity, 0, 0);
}

} // namespace

void buildResSumTitleRows(TDXGridSetting *setting, bool ssVAT, bool sdVAT)
{
    Utils::addOneTitleRow(setting, 0);
    Utils::combTitleCellHorizontal(setting, c_sCaption_SS, c_sIdentity_SS_ResQuantity,
                                   ssVAT ? c_sIdentity_YS_SS_MarketTaxAmount
                                         : c_sIdentity_SS_Amount);
    // Without VAT the host names the approved amount column by its caption text.
    Utils::combTitleCellHorizontal(setting, c_sCaption_SD, c_sIdentity_SD_ResQuantity,
                                   sdVAT ? c_sIdentity_YS_SD_MarketTaxAmount
                                         : c_sCaption_SD_MarketAmount);
    Utils::combTitleCellVertical(setting);
}

// ---- Summary grid ----------------------------------------------------------------------

AXMHeiLongJiangYSResSumGridFrameExtension::AXMHeiLongJiangYSResSumGridFrameExtension(
    IKMVUIService *uiService)
    : NRTGridFrameExtension(uiService)
{
    m_pJobService =
        dynamic_cast<INRTJobService *>(uiService ? uiService->getBizService() : nullptr);
    const TDXModel model = jobModel(m_pJobService);
    m_bSSVAT = AXMUtils::isSSAVTTaxMethod(model);
    m_bSDVAT = AXMUtils::isSDAVTTaxMethod(model);
}

void AXMHeiLongJiangYSResSumGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    Utils::deleteTitleRow(setting, 0);
    if (m_bSSVAT || m_bSDVAT) {
        addSubmittedBudgetRate(setting, c_sCaption_SD_BudgetPreTaxRate);
        if (!m_bSSVAT)
            Utils::changeColCaption(setting, c_sIdentity_SS_BudgetRate,
                                    c_sCaption_SD_BudgetTaxRate);
        if (m_bSDVAT) {
            Utils::moveCol(setting, c_sIdentity_SD_BudgetPreTaxRate, c_sIdentity_SD_ResQuantity);
            Utils::moveCol(setting, c_sIdentity_SD_TaxRatio, c_sIdentity_SD_MarketPreTaxRate);
        } else {
            Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        }
        if (m_bSSVAT)
            Utils::moveCol(setting, c_sIdentity_JS_HTW_RCJHZ_SS_TaxRatio,
                           c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate);
    } else {
        addSubmittedBudgetRate(setting, c_sCaption_SS_BudgetRate);
        Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        Utils::setColVisible(setting, c_sIdentity_SD_BudgetRate, true);
    }
    buildResSumTitleRows(setting, m_bSSVAT, m_bSDVAT);
}

// ---- Auditing-detail grid --------------------------------------------------------------

void AXMHeiLongJiangYSResSumDetailGridEventHandler::onQueryCellValue(TDXCustomRowNode *node,
                                                                     int column,
                                                                     const TDXField &field,
                                                                     const TDXRecord &record,
                                                                     QVariant &value, bool &handled)
{
    KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
    if (field.isNull() || record.isNull())
        return;
    const TDXGridDataSource *source = dataSource();
    const KMVColSetting *col = source ? source->colSetting(column) : nullptr;
    if (!node || !col || !sameText(col->identity(), c_sIdentity_SD_BudgetTaxRate))
        return;
    const TDXModel model = record.table().model();
    const int row = node->rowNo();
    if (row == 1 && AXMUtils::isSSAVTTaxMethod(model))
        value = QString(QLatin1String(""));
    if (row == 2 && AXMUtils::isSDAVTTaxMethod(model))
        value = QString(QLatin1String(""));
}

// The owned handler's destructor takes it out of the grid's handler before it is freed.
AXMHeiLongJiangYSResSumDetailFrameExtension::~AXMHeiLongJiangYSResSumDetailFrameExtension() =
    default;

void AXMHeiLongJiangYSResSumDetailFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    if (!handler)
        return;
    if (!m_pEventHandler)
        m_pEventHandler = std::make_unique<AXMHeiLongJiangYSResSumDetailGridEventHandler>();
    handler->addHandler(m_pEventHandler.get());
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    if (!m_pEventHandler)
        return;
    if (handler)
        handler->removeHandler(m_pEventHandler.get());
    m_pEventHandler.reset();
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    adjustColumns(setting);
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::adjustColumns(TDXGridSetting *setting)
{
    const TDXModel model = jobModel(getJobService());
    const bool ssVAT = AXMUtils::isSSAVTTaxMethod(model);
    const bool sdVAT = AXMUtils::isSDAVTTaxMethod(model);
    if (ssVAT || sdVAT) {
        Utils::moveCol(setting, c_sIdentity_SD_BudgetTaxRate, c_sIdentity_SD_BudgetRate);
        Utils::moveCol(setting, c_sIdentity_SD_TaxRatio, c_sIdentity_SD_MarketRate);
    }
    if (ssVAT && sdVAT)
        Utils::setColVisible(setting, c_sIdentity_SD_BudgetTaxRate, false);
}
