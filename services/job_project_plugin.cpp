/*
 * Puts two region hooks into the lists of a unit project's audit plug-in: one passes a transferred
 * works or measure row on to synchroniseFlag, the other turns a match kind into a window file
 * under the region's folder. The service plug-in casts its constructor arguments to the host
 * interfaces it needs, and doRegister creates each hook if it is still missing. Both hooks get the
 * same job service and ask it for the project at each call, so neither stores project data itself.
 */
#include "services/job_project_plugin.h"

#include "services/flag_sync.h"
#include "region/hook_registration.h"

#include "region/region_constants.h"
#include "region/region_rules.h"

#include "host/framework/install_paths.h"
#include "host/framework/names.h"

void AXMHeiLongJiangCustomDataTransPlugin::transRecordData(const QVariant &, TDXRecord, TDXRecord)
{
}

void AXMHeiLongJiangCustomDataTransPlugin::transRecord(TDXRecord record, TDXRecord)
{
    // The null test has to come before record.table() below. A row whose table is neither CFBFX
    // nor CCSXM leaves the method without any flag being touched.
    if (!isNormSeries2019(projectModel(m_jobService)) || record.isNull())
        return;
    const QString nameSpace = record.table().nameSpace();
    FlagTree tree;
    if (sameName(nameSpace, CFBFX))
        tree = FlagTree::SubItemWorks;
    else if (sameName(nameSpace, CCSXM))
        tree = FlagTree::Measures;
    else
        return;
    synchroniseFlag(record, tree, pfnIsDJSG);
    if (usesRainyAndNightRules(m_jobService))
        synchroniseFlag(record, tree, pfnIsYJSG);
}

void AXMHeiLongJiangCustomDataTransPlugin::transModelData(TDXModel) {}

void AXMHeiLongJiangCustomDataTransPlugin::transModel(TDXModel) {}

QString AXMHeiLongJiangMatchSSRXLPlugin::getMatchWindowFile(int kind)
{
    QString file;
    if (kind == c_nMatchFileProvisional)
        file = QStringLiteral("RXLFiles/Compare/专业工程暂估价匹配窗口.RXL");
    else if (kind == c_nMatchFileServiceFee)
        file = QStringLiteral("RXLFiles/Compare/总承包服务费匹配窗口.RXL");
    else
        return QString();
    // Without the unit project's region there is no folder to answer from.
    INRTJobInfo *info = m_jobService ? m_jobService->getJobInfo() : nullptr;
    INRTRegionInfo *region = info ? info->getRegionInfo() : nullptr;
    if (!region)
        return QString();
    // Plain concatenation: no separator is added between the two parts, so the region path has to
    // end in one.
    return NRTInstallPathUtils::getAXMRegionPath(region->getRegionKey(),
                                                 region->getRegionSubKey()) +
           file;
}

AXMHeiLongJiangJobProjectServicePlugin::AXMHeiLongJiangJobProjectServicePlugin(
    IKMVServicePlugin *servicePlugin, IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service),
      m_auditJobProjectPlugin(dynamic_cast<IAXMJobProjectServicePlugin *>(servicePlugin)),
      m_jobService(dynamic_cast<INRTJobService *>(service)),
      m_jobProjectPlugin(dynamic_cast<INRTJobProjectServicePlugin *>(servicePlugin))
{
}

AXMHeiLongJiangJobProjectServicePlugin::~AXMHeiLongJiangJobProjectServicePlugin()
{
    m_auditJobProjectPlugin = nullptr;
    m_jobService = nullptr;
    m_jobProjectPlugin = nullptr;
}

void AXMHeiLongJiangJobProjectServicePlugin::doRegister()
{
    // Null when the constructor's dynamic_cast did not fit; there are then no hook lists to join.
    if (!m_auditJobProjectPlugin)
        return;
    if (!m_matchPlugin)
        m_matchPlugin = new AXMHeiLongJiangMatchSSRXLPlugin(m_jobService);
    registerHook(m_auditJobProjectPlugin->matchSSRXLPlugins(), m_matchPlugin);
    if (!m_dataTransPlugin)
        m_dataTransPlugin = new AXMHeiLongJiangCustomDataTransPlugin(m_jobService);
    registerHook(m_auditJobProjectPlugin->customDataTransPlugins(), m_dataTransPlugin);
}

void AXMHeiLongJiangJobProjectServicePlugin::unRegister()
{
    // The lists are reached through the audit plug-in, so a failed cast is turned into a null list
    // here instead of being dereferenced.
    unregisterHook(m_auditJobProjectPlugin ? &m_auditJobProjectPlugin->matchSSRXLPlugins()
                                           : nullptr,
                   m_matchPlugin);
    unregisterHook(m_auditJobProjectPlugin ? &m_auditJobProjectPlugin->customDataTransPlugins()
                                           : nullptr,
                   m_dataTransPlugin);
}
