/*
 * Supplies cell values for two cost analysis grids and removes a column from two grid layouts.
 * When a cell is queried, a handler turns the column index into an identity, decides from the row
 * and that identity whether the cell concerns it, and otherwise leaves the value as it came. The
 * figures are read from the project's tables at each query, so the handlers cache none. The
 * extensions create the matching handler on attach, release it on detach and adjust the column
 * settings.
 */
#include "grids/bid/cost_analysis_grids.h"

#include "region/region_constants.h"

#include "grids/common/handler_slot.h"
#include "region/region_rules.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/grid/grid_utils.h"

namespace {

// Cost-detail record of a kind-2 row that holds the row's settled value.
constexpr int c_nCostDetailValueID = 2000001;

// Without a data source, or without a setting for the column, the identity is empty, so callers
// need no null checks of their own.
QString columnIdentity(const KMVGridEventHandler *handler, int column)
{
    const TDXGridDataSource *source = handler->dataSource();
    const KMVColSetting *col = source ? source->colSetting(column) : nullptr;
    return col ? col->identity() : QString();
}

// A missing service or missing bid info gives a null record, the same answer callers must expect
// when there is no project.
TDXRecord projectRecord(const INRTBidService *bidService)
{
    const INRTBidInfo *info = bidService ? bidService->getBidInfo() : nullptr;
    return info ? info->getProjectRecord(0) : TDXRecord();
}

// The construction project's submitted independent fee: the first node of type 0 in table
// order that carries one; 0 when none does. The host keeps the project's root node first.
double submittedIndependentFee(const INRTBidService *bidService)
{
    const TDXTable nodes = projectModel(bidService).findTable(pdnBusinessDB, ptnBidNode);
    for (int i = 0; i < nodes.recordCount(); ++i) {
        const TDXRecord node = nodes.records(i);
        // A null fee is passed over and the search goes on, while a stored 0 counts as a fee and
        // ends it.
        if (node.asInteger(pfnNodeType) == c_nNodeTypeProject && !node.isNull(pfn_SS_DLFAmount))
            return node.asFloat(pfn_SS_DLFAmount);
    }
    return 0.0;
}

// value - base as the host writes it, with at most two decimals.
double roundedDifference(double base, double value)
{
    // The difference is rounded by way of its text: base 10 and value 12.346 give 2.35. The base
    // comes first in the parameters, although it is what is subtracted.
    return NRTStrUtils::getFmtFloat(value - base, QStringLiteral("0.##")).toDouble();
}

double differencePercent(double base, double value)
{
    const double delta = value - base;
    // A zero base would divide by zero, so the sign of the difference decides: 100, -100 or 0.
    // Otherwise base 80 and value 100 give 20 * 100 / 80 = 25.
    if (base == 0.0)
        return delta > 0.0 ? 100.0 : (delta < 0.0 ? -100.0 : 0.0);
    return NRTStrUtils::getFmtFloat(delta * 100.0 / base, QStringLiteral("0.##")).toDouble();
}

bool isIndependentFeeRow(const TDXRecord &record)
{
    // The name alone is not enough: a row that has a node type is an ordinary node, even if it
    // bears the same name.
    return sameName(record.asString(pfnNodeName), c_sProIndependentFee) &&
           record.isNull(pfnNodeType);
}

// The two difference cells of a row: value against the row's submitted amount (base).
enum class Difference { None, Amount, Percent };

Difference differenceColumn(const QString &identity)
{
    if (sameName(identity, c_sIdentityAuditingDeltaAmount))
        return Difference::Amount;
    if (sameName(identity, c_sIdentityAuditingDeltaPercent))
        return Difference::Percent;
    return Difference::None;
}

double difference(Difference kind, double base, double value)
{
    // kind must be Amount or Percent. None would fall through to the percentage, so callers rule
    // it out first.
    return kind == Difference::Amount ? roundedDifference(base, value)
                                      : differencePercent(base, value);
}

} // namespace

// ---- Handlers --------------------------------------------------------------------------

AXMBidCostAnalysisGridEventHandler::AXMBidCostAnalysisGridEventHandler(INRTBidService *bidService)
    : m_pBidService(bidService)
{
}

void AXMBidCostAnalysisGridEventHandler::onQueryCellValue(TDXCustomRowNode *, int column,
                                                          const TDXField &, const TDXRecord &record,
                                                          QVariant &value, bool &)
{
    // Other rows keep the value they came with, in the difference columns too.
    if (record.isNull() || !isIndependentFeeRow(record))
        return;
    const QString identity = columnIdentity(this, column);
    if (sameName(identity, c_sIdentity_SS_Accounts)) {
        value = submittedIndependentFee(m_pBidService);
        return;
    }
    const Difference kind = differenceColumn(identity);
    // The row's own amount is measured against the submitted fee: a fee of 200 and an amount of
    // 250 give 50 in the amount column and 25 in the percent column.
    if (kind != Difference::None)
        value = difference(kind, submittedIndependentFee(m_pBidService), record.asFloat(pfnAmount));
}

AXMJSBidCostAnalysisGridEventHandler::AXMJSBidCostAnalysisGridEventHandler(
    INRTBidService *bidService)
    : m_pBidService(bidService)
{
}

void AXMJSBidCostAnalysisGridEventHandler::onQueryCellValue(TDXCustomRowNode *, int column,
                                                            const TDXField &,
                                                            const TDXRecord &record,
                                                            QVariant &value, bool &)
{
    if (record.isNull() || column < 0)
        return;
    const int rowKind = record.asInteger(pfnRowKind);
    // This test comes before the fee-row test, so a row of this kind keeps its values even when it
    // is the independent-fee row.
    if (rowKind == c_nRowKindLeftToHost)
        return;
    const QString identity = columnIdentity(this, column);
    const Difference kind = differenceColumn(identity);
    const bool feeRow = isIndependentFeeRow(record);
    // A cell that is neither a difference cell nor in the independent-fee row is the host's.
    if (kind == Difference::None && !feeRow)
        return;

    if (rowKind == c_nRowKindTotal) {
        // A kind-2 row without its settled value keeps every cell, the fee row's too.
        const TDXRecord detail = record.asTable(pfnCostDetail).findByID(c_nCostDetailValueID);
        if (detail.isNull())
            return;
        // In a total row the base is the project's submitted amount and the value is the settled
        // one from the cost detail.
        if (kind != Difference::None) {
            const TDXRecord project = projectRecord(m_pBidService);
            // Tests whether the project record has the field at all; without it the cell keeps its
            // value instead of being compared with a base that does not exist.
            if (!project.findField(pfn_SS_Amount).isNull())
                value = difference(kind, project.asFloat(pfn_SS_Amount), detail.asFloat(pfnValue));
        }
    }

    // A total row that is also the fee row goes on from here, and its difference cells are then
    // overwritten with those against the submitted fee. The two blocks must therefore stay in this
    // order.
    if (!feeRow)
        return;
    if (sameName(identity, c_sIdentity_JS_BidZJFX_SS_JS_AmountNoAdjust) ||
        sameName(identity, c_sIdentity_JS_SS_Accounts)) {
        value = submittedIndependentFee(m_pBidService);
    } else if (sameName(identity, c_sIdentity_JS_HTN_RCJTC_SS_Amount)) {
        // This column shows zero in the fee row, whatever the submitted fee is.
        value = 0;
    } else if (kind != Difference::None) {
        // The compared amount is pfnJS_Amount here, where the other handler reads pfnAmount.
        value =
            difference(kind, submittedIndependentFee(m_pBidService), record.asFloat(pfnJS_Amount));
    }
}

// ---- Extensions ------------------------------------------------------------------------

// The owned handler's destructor takes it out of the grid's handler before it is freed.
AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension::
    ~AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension() = default;

void AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension::attachGridEvent(
    KMVGridEventHandler *handler)
{
    // The bid service is fetched when the lambda runs, not when the extension is built. The
    // handler gets it as a plain pointer, so the service has to outlive the handler.
    hlj::attachHandler(m_pEventHandler, handler, hlj::Attach::Once, [this] {
        return std::make_unique<AXMBidCostAnalysisGridEventHandler>(getBidService());
    });
}

void AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension::detachGridEvent(
    KMVGridEventHandler *handler)
{
    // Detaching must name the same member as attaching, since that is where the handler is held.
    hlj::detachHandler(m_pEventHandler, handler);
}

void AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    // The column is removed by identity, so its position in the layout does not matter.
    NRTBaseGridSettingUtils::deleteColSetting(setting, c_sIdentity_SD_sEndowmentInsurance);
}

AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension::
    ~AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension() = default;

void AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension::attachGridEvent(
    KMVGridEventHandler *handler)
{
    hlj::attachHandler(m_pEventHandler, handler, hlj::Attach::Once, [this] {
        // The handler type is what sets this extension apart from the one above: it adds the
        // total-row differences and the further fee columns.
        return std::make_unique<AXMJSBidCostAnalysisGridEventHandler>(getBidService());
    });
}

void AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension::detachGridEvent(
    KMVGridEventHandler *handler)
{
    hlj::detachHandler(m_pEventHandler, handler);
}

void AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension::customizeGridSetting(
    TDXGridSetting *setting)
{
    // The same column is dropped as in the cost analysis grid above, so a change of the identity
    // has to be made in both places.
    NRTBaseGridSettingUtils::deleteColSetting(setting, c_sIdentity_SD_sEndowmentInsurance);
}
