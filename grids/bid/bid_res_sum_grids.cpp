/*
 * Fills the submitted budget-rate cells of a summary grid from the resource table and makes a sort
 * by that column follow the rates shown. Each cell query for a real record leaves the current
 * model and resource table in the handler, and the step after a sort works on those two, so a sort
 * that comes before such a query changes nothing. The extension creates the handler through the
 * shared attach helper and hands the column layout, with the tax flags it holds, to a routine
 * shared with the unit-project grid.
 */
#include "grids/bid/bid_res_sum_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/handler_slot.h"
#include "grids/bid/res_sum_layout.h"
#include "region/region_rules.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"
#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/grid/grid_utils.h"

namespace {

// Accepts null, so a failed column lookup can be passed straight in. The cell fill and the sort
// both use this test and so agree on which column is meant.
bool isBudgetRateColumn(const KMVColSetting *col)
{
    return col && sameName(col->identity(), c_sIdentity_SS_BudgetRate);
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
    // The sort works on the model and table of the last cell asked for.
    m_model = projectModel(m_pBidService);
    m_resourceTable = m_model.findTable(pdnBusinessDB, ptnResource);
    // The column is tested only now because the two members above must be refreshed by queries for
    // other columns as well; the sort relies on them.
    const TDXGridDataSource *source = dataSource();
    if (!isBudgetRateColumn(source ? source->colSetting(column) : nullptr))
        return;
    // With no matching resource, or a null rate on it, the incoming value is left as it was.
    const TDXRecord resource = m_resourceTable.findByID(record.asInteger(pfnResID));
    if (!resource.isNull() && !resource.isNull(pfn_SS_BudgetRate))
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

    // The pause has to be ended exactly once on either way out: below after a normal run, or in
    // the catch block, which then passes the exception on.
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
    // Reachable from derived handlers too, which may have no grid yet.
    if (!source)
        return;
    // Sorted ascending whatever direction was asked for, and before the tags are set, because
    // recNo must already be the rank by rate. Rates 30, 10 and 20 rank third, first and second;
    // sorting by "@Tag Desc" then shows 30, 20, 10.
    m_resourceTable.sort(pfn_SS_BudgetRate);
    const QList<TDXCustomRowNode *> rows = source->rootRowNode()->allRowNodes();
    if (rows.size() < 2)
        return;
    for (TDXCustomRowNode *row : rows) {
        TDXRecord record = row ? row->record() : TDXRecord();
        // The cells show the resource named by pfnResID, so the rows sort by that one.
        const TDXRecord resource = m_resourceTable.findByID(record.asInteger(pfnResID));
        // Rows that share a resource get the same tag; a row whose resource is not found gets none
        // here.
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
    // A null UI service, or a business service of another type, leaves the pointer null, and
    // projectModel is then called with null.
    m_pBidService =
        dynamic_cast<INRTBidService *>(uiService ? uiService->getBizService() : nullptr);
    const TDXModel model = projectModel(m_pBidService);
    m_bSSVAT = AXMUtils::isSSAVTTaxMethod(model);
    m_bSDVAT = AXMUtils::isSDAVTTaxMethod(model);
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    // The factory captures this because the handler takes the bid service in its constructor.
    hlj::attachHandler(m_pGridEventHandler, handler, hlj::Attach::Once, [this] {
        return std::make_unique<AXMHeiLongJiangYSBidResSumGridEventHandler>(getBidService());
    });
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    hlj::detachHandler(m_pGridEventHandler, handler);
}

void AXMHeiLongJiangYSBidResSumGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    // The submitted budget rate is bound to no field (the handler fills it); the approved tax
    // ratio goes behind the market rate, before the pre-tax budget rate moves.
    hlj::customizeResSumGrid(setting, m_bSSVAT, m_bSDVAT,
                             {QString(), QString(), c_sIdentity_SD_MarketRate, true});
}
