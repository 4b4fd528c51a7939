/*
 * Lays out a resource summary grid and its detail grid by the tax methods of the submitted and
 * approved sides. The summary extension takes both flags from its job service's model in the
 * constructor and leaves the column work to a shared routine. The detail extension works the flags
 * out again on each layout pass, and its cell handler does so for each cell of the tax-inclusive
 * rate column, from the record's own model. Moving and hiding columns is thus the extension's
 * part, while blanking single cells is the handler's.
 */
#include "grids/bid/job_res_sum_grids.h"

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

} // namespace

// ---- Summary grid ----------------------------------------------------------------------

AXMHeiLongJiangYSResSumGridFrameExtension::AXMHeiLongJiangYSResSumGridFrameExtension(
    IKMVUIService *uiService)
    : NRTGridFrameExtension(uiService)
{
    // The pointer stays null when there is no UI service or it serves another kind of business
    // object; projectModel is given that null.
    m_pJobService =
        dynamic_cast<INRTJobService *>(uiService ? uiService->getBizService() : nullptr);
    const TDXModel model = projectModel(m_pJobService);
    m_bSSVAT = AXMUtils::isSSAVTTaxMethod(model);
    m_bSDVAT = AXMUtils::isSDAVTTaxMethod(model);
}

void AXMHeiLongJiangYSResSumGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    // The submitted budget rate reads and writes the resource's field; the approved tax ratio
    // goes behind the pre-tax market rate, after the pre-tax budget rate has moved.
    hlj::customizeResSumGrid(
        setting, m_bSSVAT, m_bSDVAT,
        {pfn_SS_BudgetRate, ptnResource, c_sIdentity_SD_MarketPreTaxRate, false});
}

// ---- Auditing-detail grid --------------------------------------------------------------

void AXMHeiLongJiangYSResSumDetailGridEventHandler::onQueryCellValue(TDXCustomRowNode *node,
                                                                     int column,
                                                                     const TDXField &field,
                                                                     const TDXRecord &record,
                                                                     QVariant &value, bool &handled)
{
    // The base handler runs first so that the blanking below has the last word on the value.
    KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
    if (field.isNull() || record.isNull())
        return;
    const TDXGridDataSource *source = dataSource();
    const KMVColSetting *col = source ? source->colSetting(column) : nullptr;
    if (!node || !col || !sameName(col->identity(), c_sIdentity_SD_BudgetTaxRate))
        return;
    // The model comes from the record because this handler is built without a service to ask.
    const TDXModel model = record.table().model();
    const int row = node->rowNo();
    // Each row looks only at its own side. With the submitted side alone under VAT, row 1 goes
    // blank and row 2 keeps the value set by the base.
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
    hlj::attachHandler(m_pEventHandler, handler, hlj::Attach::EveryCall, [] {
        return std::make_unique<AXMHeiLongJiangYSResSumDetailGridEventHandler>();
    });
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    hlj::detachHandler(m_pEventHandler, handler);
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    // All column changes sit in the virtual adjustColumns, so a derived extension can replace them
    // without overriding this method.
    adjustColumns(setting);
}

void AXMHeiLongJiangYSResSumDetailFrameExtension::adjustColumns(TDXGridSetting *setting)
{
    const TDXModel model = projectModel(getJobService());
    const bool ssVAT = AXMUtils::isSSAVTTaxMethod(model);
    const bool sdVAT = AXMUtils::isSDAVTTaxMethod(model);
    // One side under VAT is enough to move the columns, but hiding the tax-inclusive rate takes
    // both: with only one, the other side's row still shows a value there.
    if (ssVAT || sdVAT) {
        Utils::moveCol(setting, c_sIdentity_SD_BudgetTaxRate, c_sIdentity_SD_BudgetRate);
        Utils::moveCol(setting, c_sIdentity_SD_TaxRatio, c_sIdentity_SD_MarketRate);
    }
    if (ssVAT && sdVAT)
        Utils::setColVisible(setting, c_sIdentity_SD_BudgetTaxRate, false);
}
