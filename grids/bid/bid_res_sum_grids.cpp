#include "grids/bid/bid_res_sum_grids.h"

#include "grids/bid/job_res_sum_grids.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/grid/grid_utils.h"

using Utils = NRTBaseGridSettingUtils;

namespace {

TDXModel bidModel(const INRTBidService *bidService)
{
    const IKMVProjectContext *context = bidService ? bidService->getProjectContext() : nullptr;
    return context ? context->getProjectModel() : TDXModel();
}

bool isBudgetRateColumn(const KMVColSetting *col)
{
    return col && col->identity().compare(c_sIdentity_SS_BudgetRate, Qt::CaseInsensitive) == 0;
}

// The submitted budget-rate column shows no field of its own: the handler fills it.
void addSubmittedBudgetRate(TDXGridSetting *setting, const QString &caption, const QString &table)
{
    Utils::addColSetting(setting, c_sIdentity_SS_BudgetRate, QStringLiteral("True"), caption,
                         {table}, {QString()}, {QString()}, 1, c_sIdentity_SS_ResQuantity, 0, 0);
}

} // namespace

// ---- Handler ---------------------------------------------------------------------------

AXMHeiLongJiangYSBidResSumGridEventHandler::AXMHeiLongJiangYSBidResSumGridEventHandler(
    INRTBidService *bidService)
    : m_pBidService(bidService)
{
}

AXMHeiLongJiangYSBidResSumGridEventHandler::~AXMHeiLongJiangYSBidResSumGridEventHandler()
{
    m_resourceTable = TDXTable();
    m_model = TDXModel();
}

void AXMHeiLongJiangYSBidResSumGridEventHandler::onQueryCellValue(TDXCustomRowNode *, int column,
                                                                  const TDXField &,
                                                                  const TDXRecord &record,
                                                                  QVariant &value, bool &)
{
    if (column < 0 || record.isNull())
        return;
    const int resID = record.asInteger(pfnResID);
    m_model = bidModel(m_pBidService);
    m_resourceTable = m_model.findTable(pdnBusinessDB, ptnResource);
    const TDXRecord resource = m_resourceTable.findByID(resID);
    if (resource.isNull())
        return;
    const TDXGridDataSource *source = dataSource();
    if (isBudgetRateColumn(source ? source->colSetting(column) : nullptr) &&
        !resource.isNull(pfn_SS_BudgetRate))
        value = resource.asFloat(pfn_SS_BudgetRate);
}

void AXMHeiLongJiangYSBidResSumGridEventHandler::onAfterSort(int column, bool ascending, bool &)
{
    TDXGridDataSource *source = dataSource();
    if (m_model.isNull() || !source)
        return;
    const KMVColSetting *col = source->colSetting(column);
    const QList<TDXCustomRowNode *> nodes = source->viewNodes();
    if (!col || nodes.isEmpty() || !nodes.first())
        return;

    m_model.beginPauseCommand();
    try {
        // The column is the one the cells were asked for: the data source's at that index.
        if (isBudgetRateColumn(col))
            reorderByBudgetRate(source, ascending);
    } catch (...) {
        m_model.endPauseCommand();
        throw;
    }
    m_model.endPauseCommand();
}

void AXMHeiLongJiangYSBidResSumGridEventHandler::reorderByBudgetRate(TDXGridDataSource *source,
                                                                     bool ascending)
{
    m_resourceTable.sort(pfn_SS_BudgetRate);
    const QList<TDXCustomRowNode *> rows = source->rootRowNode()->allRowNodes();
    if (rows.size() < 2)
        return;
    for (TDXCustomRowNode *row : rows) {
        TDXRecord record = row ? row->record() : TDXRecord();
        // The cells show the resource named by pfnResID, so the rows sort by that one.
        const TDXRecord resource = m_resourceTable.findByID(record.asInteger(pfnResID));
        if (!resource.isNull())
            record.setTag(resource.recNo());
    }
    source->currentRecord().table().sort(ascending ? QStringLiteral("@Tag")
                                                   : QStringLiteral("@Tag Desc"));
}

// ---- Extension -------------------------------------------------------------------------

AXMHeiLongJiangYSBidResSumGridFrameExtension::AXMHeiLongJiangYSBidResSumGridFrameExtension(
    IKMVUIService *uiService)
    : AXMGridFrameExtension(uiService)
{
    m_pBidService =
        dynamic_cast<INRTBidService *>(uiService ? uiService->getBizService() : nullptr);
    const TDXModel model = bidModel(m_pBidService);
    m_bSSVAT = AXMUtils::isSSAVTTaxMethod(model);
    m_bSDVAT = AXMUtils::isSDAVTTaxMethod(model);
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    if (m_pGridEventHandler || !handler)
        return;
    m_pGridEventHandler =
        std::make_unique<AXMHeiLongJiangYSBidResSumGridEventHandler>(getBidService());
    handler->addHandler(m_pGridEventHandler.get());
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    if (!m_pGridEventHandler)
        return;
    if (handler)
        handler->removeHandler(m_pGridEventHandler.get());
    m_pGridEventHandler.reset();
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    Utils::deleteTitleRow(setting, 0);
    if (m_bSSVAT || m_bSDVAT) {
        addSubmittedBudgetRate(setting, c_sCaption_SD_BudgetPreTaxRate, ptnResource);
        if (!m_bSSVAT)
            Utils::changeColCaption(setting, c_sIdentity_SS_BudgetRate,
                                    c_sCaption_SD_BudgetTaxRate);
        if (m_bSDVAT) {
            Utils::moveCol(setting, c_sIdentity_SD_TaxRatio, c_sIdentity_SD_MarketRate);
            Utils::moveCol(setting, c_sIdentity_SD_BudgetPreTaxRate, c_sIdentity_SD_ResQuantity);
        } else {
            Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        }
        if (m_bSSVAT)
            Utils::moveCol(setting, c_sIdentity_JS_HTW_RCJHZ_SS_TaxRatio,
                           c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate);
    } else {
        addSubmittedBudgetRate(setting, c_sCaption_SS_BudgetRate, QString());
        Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        Utils::setColVisible(setting, c_sIdentity_SD_BudgetRate, true);
    }
    buildResSumTitleRows(setting, m_bSSVAT, m_bSDVAT);
}
