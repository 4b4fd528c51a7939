/*
 * On an upgrade run, merges the rows of a pricing template and an audit template into the
 * project's fee table, then carries node amounts from the second model into its total row. Control
 * runs from afterBidUpdate through loadTemplatesAndSync and syncRows to syncTotal, and a failed
 * check on the way ends the run there. Rows are matched by description, not by position. The two
 * models travel in members, so syncRows stores them before syncTotal reads them.
 */
#include "upgrade/after_bid_update.h"

#include "region/region_constants.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/names.h"

AXM4HeiLongJiangAfterBidUpdatePlugin::AXM4HeiLongJiangAfterBidUpdatePlugin(
    INRTUpdateContext *updateContext)
    : m_updateContext(updateContext)
{
}

AXM4HeiLongJiangAfterBidUpdatePlugin::~AXM4HeiLongJiangAfterBidUpdatePlugin() = default;

void AXM4HeiLongJiangAfterBidUpdatePlugin::afterBidUpdate(INRTAppEnvironment *environment,
                                                          TDXModel first, const QVariant &,
                                                          TDXModel second)
{
    // Stored before the kind check, so the accessors report the latest call even when it changes
    // nothing.
    m_first = first;
    m_second = second;
    m_environment = environment;
    if (!m_updateContext || m_updateContext->getUpdateKind() != c_nUpdateKindUpgrade)
        return;
    loadTemplatesAndSync();
}

QString AXM4HeiLongJiangAfterBidUpdatePlugin::pricingTemplatePath(const QString &basePath)
{
    if (basePath.isEmpty())
        return QString();
    // Folder order is priority: when several folders hold the file, the earliest in the list wins.
    for (const QString &folder : c_slPricingTemplateFolders) {
        const QString path = basePath + c_sPricingTemplatePath.arg(folder);
        if (fileExists(path))
            return path;
    }
    return QString();
}

void AXM4HeiLongJiangAfterBidUpdatePlugin::loadTemplatesAndSync()
{
    const QString basePath = m_environment ? m_environment->getBasePath() : QString();
    TDXModel pricingTemplate;
    const QString pricingPath = pricingTemplatePath(basePath);
    if (!pricingPath.isEmpty())
        pricingTemplate = NRTShareTDXUtils::loadTDXModel(pricingPath, false, false, true, false);
    // Stays null when the file is absent, which makes syncRows stop before it touches a row.
    TDXModel auditTemplate;
    const QString auditPath = basePath + c_sAuditTemplatePath;
    if (!basePath.isEmpty() && fileExists(auditPath))
        auditTemplate = NRTShareTDXUtils::loadTDXModel(auditPath, false, true, false, false);
    syncRows(m_first, m_second, pricingTemplate, auditTemplate);
}

void AXM4HeiLongJiangAfterBidUpdatePlugin::syncRows(TDXModel first, TDXModel second,
                                                    const TDXModel &pricingTemplate,
                                                    const TDXModel &auditTemplate)
{
    // Set again here because syncRows can be called directly, and syncTotal works on the members.
    m_first = first;
    m_second = second;
    // Both templates are required: with either one null, even the total row is left alone.
    if (pricingTemplate.isNull() || auditTemplate.isNull())
        return;
    const TDXTable templateRows = pricingTemplate.database(0).findTable(ptnBidDLF);
    const TDXTable auditRows = auditTemplate.database(0).findTable(ptnBidDLF);
    TDXTable projectRows = m_first.findTable(dbnBusinessDB, ptnBidDLF);
    if (templateRows.isNull() || auditRows.isNull() || projectRows.isNull())
        return;

    // Field positions once per table: the loop runs once per template row.
    const int sourceDescription = templateRows.fieldIndex(pfnDescription);
    const int sourceAmount = templateRows.fieldIndex(pfnAmount);
    const int projectDescription = projectRows.fieldIndex(pfnDescription);
    const int projectAmount = projectRows.fieldIndex(pfnAmount);
    const int auditDescription = auditRows.fieldIndex(pfnDescription);
    const AXMNewItemSyncronizer::AuditFields auditFields(projectRows, auditRows);
    const int count = templateRows.recordCount();
    for (int i = 0; i < count; ++i) {
        const TDXRecord source = templateRows.records(i);
        TDXRecord row = projectRows.locate(projectDescription, source, sourceDescription);
        if (!row.isNull()) {
            // A matched row takes only the template's amount here; its other fields keep the
            // project's values unless the audit copy below changes them.
            row.setAsFloat(projectAmount, source.asFloat(sourceAmount));
        } else {
            row = projectRows.newRecord();
            if (row.isNull())
                continue;
            const int fields = row.fieldCount();
            for (int f = 0; f < fields; ++f) {
                TDXField target = row.field(f);
                // System fields are left as newRecord set them and are not taken from the
                // template.
                if (target.fieldKind() == host::fkSystem)
                    continue;
                // Fields are paired by name, so the two tables may differ in layout; one the
                // template lacks keeps its initial value.
                const TDXField from = source.findField(target.fieldName());
                if (!from.isNull())
                    NRTShareTDXUtils::copyFieldValue(target, from, false);
            }
            // A template longer than the project puts its extra rows at the end.
            projectRows.insert(qMin(source.recNo(), projectRows.recordCount()), row);
        }
        // Runs for matched and inserted rows alike; without an audit row of that description the
        // row stays as it is.
        const TDXRecord audit = auditRows.locate(auditDescription, source, sourceDescription);
        if (!audit.isNull())
            auditFields.copy(row, audit);
    }
    // Must follow the loop, which can overwrite amounts and shift the total row by inserting above
    // it.
    syncTotal();
}

void AXM4HeiLongJiangAfterBidUpdatePlugin::syncTotal()
{
    if (m_second.isNull())
        return;
    TDXTable fees = m_first.findTable(dbnBusinessDB, ptnBidDLF);
    const TDXTable nodes = m_second.findTable(dbnBusinessDB, ptnBidNode);
    const TDXRecord node = nodes.locate(pfnNodeName, c_sNodeNameXMDLF);
    TDXRecord total = fees.locate(pfnRowKind, c_nRowKindTotal);
    if (node.isNull() || total.isNull())
        return;

    // Positions count from zero, so a total row at 0 has no preceding row and only the total is
    // adjusted.
    const int position = total.recNo();
    TDXRecord preceding = position > 0 ? fees.records(position - 1) : TDXRecord();

    const auto sync = [&](const QString &nodeField, const QString &totalField) {
        const double target = node.asFloat(nodeField);
        const double old = total.asFloat(totalField);
        if (sameValue(target, old, c_dAmountTolerance))
            return;
        total.setAsFloat(totalField, target);
        // The preceding row absorbs the same difference: with a total of 100, a node amount of 130
        // and a preceding amount of 40, the total becomes 130 and the preceding row 70.
        if (!preceding.isNull())
            preceding.setAsFloat(totalField, preceding.asFloat(totalField) + (target - old));
    };
    sync(pfnAmount, pfnAmount);
    // The second pass reads the node's prefixed amount field and adjusts a separate column, with
    // its own difference.
    sync(c_sSHPrefix + pfnAmount, pfn_SS_Amount);
}
