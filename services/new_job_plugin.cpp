/*
 * Guards the creation of a comparison audit: the hook compares two project models and answers
 * through the allowed flag, showing a message when it refuses. The service plug-in puts that hook
 * into the new-job service's list in doRegister and takes it out in unRegister, provided the
 * service cast succeeded.
 */
#include "services/new_job_plugin.h"

#include "region/hook_registration.h"

#include "region/region_rules.h"

#include "host/framework/message_box.h"

void AXMHeiLongJiangBuildNewCompareAXMPlugin::checkBuildNewCompare(TDXModel first, TDXModel second,
                                                                   bool &allowed)
{
    // The unit-price form is tested first, so a pair differing in both gets one message.
    if (isCompleteRateForm(first) != isCompleteRateForm(second)) {
        WYNMessageBox::tip(QStringLiteral("单价形式不一致,不允许新建对比审核"), nullptr, false);
        allowed = false;
        return;
    }
    // Compares two yes/no answers, so 2019 against non-2019 is refused, while two projects that
    // are both not 2019 pass whatever their series.
    if (isNormSeries2019(first) != isNormSeries2019(second)) {
        WYNMessageBox::tip(QStringLiteral("定额序列不同，不支持新建"), nullptr, false);
        allowed = false;
        return;
    }
    allowed = true;
}

AXMHeiLongJiangNewJobServicePlugin::AXMHeiLongJiangNewJobServicePlugin(
    IKMVServicePlugin *servicePlugin, IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service),
      m_newJobService(dynamic_cast<IAXMNewJobService *>(service))
{
}

AXMHeiLongJiangNewJobServicePlugin::~AXMHeiLongJiangNewJobServicePlugin()
{
    m_newJobService = nullptr;
}

void AXMHeiLongJiangNewJobServicePlugin::doRegister()
{
    if (!m_newJobService)
        return;
    if (!m_checkPlugin)
        m_checkPlugin = new AXMHeiLongJiangBuildNewCompareAXMPlugin;
    registerHook(m_newJobService->buildNewComparePlugins(), m_checkPlugin);
}

void AXMHeiLongJiangNewJobServicePlugin::unRegister()
{
    unregisterHook(m_newJobService ? &m_newJobService->buildNewComparePlugins() : nullptr,
                   m_checkPlugin);
}
