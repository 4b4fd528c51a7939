/*
 * Hooks two sub-plug-ins into the host's bid-project service plug-in. One adds a project
 * independent fee line to the cost analysis, the other refuses a unit project whose unit-price
 * form differs from the construction project's. The region plug-in creates both in doRegister,
 * hands them its bid service and puts them in the host's lists; unRegister takes them out and
 * deletes them.
 */
#include "services/bid_project_plugin.h"

#include "region/hook_registration.h"

#include "region/region_constants.h"
#include "region/region_rules.h"

#include "host/framework/message_box.h"
#include "host/framework/names.h"

namespace {

// The project independent fee gets a line of its own only for bill-of-quantities valuation in
// bill styles 3, 4 and 2, outside the Daqing classifications and the two 2019 "2.0" rule sets.
bool wantsIndependentFeeLine(INRTBidService *service)
{
    INRTBidInfo *info = service ? service->getBidInfo() : nullptr;
    if (!info || info->getValuationKind() != c_nValuationKindBill)
        return false;
    INRTBidClassification *classification = info->getClassification();
    if (!classification)
        return false;
    if (!isCostAnalysisBillStyle(classification->getBillStyle()) ||
        isDaqingClassification(classification->getClassificationName()))
        return false;
    const QString ruleSet = info->getRuleSetName();
    return !isHLJ13RuleSet2019v2(ruleSet) && !isDaqing13RuleSet2019v2(ruleSet);
}

} // namespace

void AXMCollectAnalyseDataPlugin::collectNodeData(TDXRecord node, TDXRecord row, TDXTable table)
{
    // Without a node, its analysis row or the table there is nothing to hang a line on.
    if (node.isNull() || row.isNull() || table.isNull())
        return;
    if (node.asInteger(pfnNodeType) != c_nNodeTypeProject || !wantsIndependentFeeLine(m_bidService))
        return;
    const double submitted = node.asFloat(pfn_SS_DLFAmount);
    const double approved = node.asFloat(pfnDLFAmount);
    TDXRecord line = table.newRecord();
    line.setIsNull(pfnCode);
    line.setAsString(pfnDescription, c_sProIndependentFee);
    line.setAsInteger(pfnPID, row.id());
    line.setAsFloat(pfn_SS_Amount, submitted);
    line.setAsFloat(pfnAmount, approved);
    // Approved minus submitted, so a cut is negative: 1000 submitted and 900 approved give -100.
    // The whole difference is also booked under pfnDeltaByOther.
    line.setAsFloat(pfnAuditingDeltaAmount, approved - submitted);
    line.setAsFloat(pfnDeltaByOther, approved - submitted);
    // The last part is empty, so node 5 yields "5-0-" with a trailing dash.
    line.setAsString(pfnIdentifyKey,
                     QStringLiteral("%1-%2-%3").arg(node.id()).arg(0).arg(QString()));
    line.setAsInteger(pfnType, c_nAnalyseTypeIndependentFee);
    table.append(line);
}

void AXMCollectAnalyseDataPlugin::collectTableData(TDXTable, TDXModel) {}

void AXMHeiLongJiangCanAddJobToBidPlugin::queryCanAddJobToBid(TDXModel jobModel, bool &allowed)
{
    // Only complete-rate against not complete-rate counts as a mismatch: values 2 and 1 differ, 1
    // and 0 do not. A missing model or record counts as not complete-rate. On a match `allowed`
    // stays untouched, so a refusal already in it stands.
    if (isCompleteRateForm(jobModel) != isCompleteRateForm(projectModel(m_bidService))) {
        WYNMessageBox::tip(c_sMsgUnitPriceFormImport, nullptr, false);
        allowed = false;
    }
}

AXMHeiLongJiangBidProjectServicePlugin::AXMHeiLongJiangBidProjectServicePlugin(
    IKMVServicePlugin *servicePlugin, IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service),
      m_bidProjectPlugin(dynamic_cast<INRTBidProjectServicePlugin *>(servicePlugin)),
      m_bidService(dynamic_cast<INRTBidService *>(service))
{
}

AXMHeiLongJiangBidProjectServicePlugin::~AXMHeiLongJiangBidProjectServicePlugin()
{
    m_bidProjectPlugin = nullptr;
    m_bidService = nullptr;
}

void AXMHeiLongJiangBidProjectServicePlugin::doRegister()
{
    if (!m_bidProjectPlugin)
        return;
    // A repeated call reuses the existing hook, and registerHook does not list it twice.
    if (!m_collectPlugin)
        m_collectPlugin = new AXMCollectAnalyseDataPlugin(m_bidService);
    registerHook(m_bidProjectPlugin->collectAnalyseDataPlugins(), m_collectPlugin);
    if (!m_canAddJobPlugin)
        m_canAddJobPlugin = new AXMHeiLongJiangCanAddJobToBidPlugin(m_bidService);
    registerHook(m_bidProjectPlugin->queryCanAddJobToBidPlugins(), m_canAddJobPlugin);
}

void AXMHeiLongJiangBidProjectServicePlugin::unRegister()
{
    // A null list still gets the hook deleted. The field is cleared too, so a later doRegister
    // builds a new hook.
    unregisterHook(m_bidProjectPlugin ? &m_bidProjectPlugin->collectAnalyseDataPlugins() : nullptr,
                   m_collectPlugin);
    unregisterHook(m_bidProjectPlugin ? &m_bidProjectPlugin->queryCanAddJobToBidPlugins() : nullptr,
                   m_canAddJobPlugin);
}
