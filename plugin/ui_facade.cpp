/*
 * Loads the region's translations when the facade is built and then picks a view plug-in for each
 * view service. The choice runs in two stages: the view's interface selects a block, and the
 * business service selects the row inside it. Each block returns on its own, so a view that
 * matches a block but no row gets null and never reaches a later block.
 */
#include "plugin/ui_facade.h"

#include "views/bid_views.h"
#include "views/compare_views.h"
#include "views/job_views.h"
#include "views/settlement_views.h"

#include <QCoreApplication>

namespace {

template <class Plugin> IKMVUIPlugin *createRegistered(IKMVUIService *uiService)
{
    // The unique_ptr deletes the plug-in if registerExtensions throws; release then passes
    // ownership to the caller.
    std::unique_ptr<Plugin> plugin(new Plugin(uiService));
    plugin->registerExtensions();
    return plugin.release();
}

// The UI service or the business service implements the interface.
template <class Interface, class Object> bool is(Object *object)
{
    // A null object gives false, so a view without a business service matches none of the rows
    // that test biz.
    return dynamic_cast<Interface *>(object) != nullptr;
}

void loadAndInstall(QTranslator &translator, const QString &fileName)
{
    // A failed load is not an error: the translator then translates nothing.
    translator.load(fileName);
    // Without an application object the translator is loaded but not installed.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(&translator);
}

} // namespace

AXMHeiLongJiangPluginFacade::AXMHeiLongJiangPluginFacade()
    : m_axmTranslator(new QTranslator), m_zkeTranslator(new QTranslator),
      m_zofTranslator(new QTranslator)
{
    // Qt searches the translators installed last first, so for a text found in several files ZOF
    // wins over ZKE, and ZKE over AXM. Reordering these calls changes which translation is shown.
    loadAndInstall(*m_axmTranslator,
                   m_directoryPrefix + QStringLiteral("Languages/Chinese/AXMlanguage.qm"));
    loadAndInstall(*m_zkeTranslator,
                   m_directoryPrefix + QStringLiteral("Languages/Chinese/ZKElanguage.qm"));
    loadAndInstall(*m_zofTranslator,
                   m_directoryPrefix + QStringLiteral("Languages/Chinese/ZOFlanguage.qm"));
}

// Each translator takes itself out of the application when it is destroyed.
AXMHeiLongJiangPluginFacade::~AXMHeiLongJiangPluginFacade() = default;

IKMVUIPlugin *AXMHeiLongJiangPluginFacade::createUIPlugin(IKMVUIService *uiService)
{
    if (!uiService)
        return nullptr;
    IKMVService *biz = uiService->getBizService();

    // Construction-project summary.
    if (is<INRTBidSumUIService>(uiService)) {
        // Comparison summaries are turned away before the business service is looked at; otherwise
        // they would get the ordinary summary plug-in.
        if (is<IAXMBidSumCompareUIService>(uiService) ||
            is<IAXMJSBidSumCompareUIService>(uiService))
            return nullptr;
        if (is<IAXMYSBidService>(biz))
            return createRegistered<AXMHeiLongJiangYSBidSumUIPlugin>(uiService);
        if (is<IAXMJSBidService>(biz))
            return createRegistered<AXMHeiLongJiangJSBidSumUIPlugin>(uiService);
        return nullptr;
    }

    // Single-project summary.
    if (is<INRTBuildingSumUIService>(uiService)) {
        if (is<IAXMBuildingSumCompareUIService>(uiService) ||
            is<IAXMJSHTNBuildingSumCompareUIService>(uiService))
            return nullptr;
        // Only this kind of business service has a single-project summary plug-in; others get
        // null.
        if (is<IAXMYSBidService>(biz))
            return createRegistered<AXMHeiLongJiangYSBuildingSumUIPlugin>(uiService);
        return nullptr;
    }

    // Unit project: comparison views never fall through to the ordinary rows.
    if (auto *jobUI = dynamic_cast<INRTJobUIService *>(uiService)) {
        if (is<IAXMJobCompareUIService>(uiService)) {
            if (is<IAXMYSJobService>(biz))
                return createRegistered<AXMCompareHeiLongJiangYSJobUIPlugin>(uiService);
            if (is<IAXMJSHTNJobService>(biz))
                return createRegistered<AXMCompareHeiLongJiangJSHTNJobUIPlugin>(uiService);
            // This row tests the job service reported by the view itself, while the two rows above
            // test biz.
            if (is<IAXMJSHTWJobService>(jobUI->getJobService()))
                return createRegistered<AXMCompareHeiLongJiangJSHTWJobUIPlugin>(uiService);
            return nullptr;
        }
        if (is<IAXMYSJobService>(biz))
            return createRegistered<AXMHeiLongJiangYSJobUIPlugin>(uiService);
        if (is<IAXMJSHTNJobService>(biz))
            return createRegistered<AXMHeiLongJiangJSHTNJobUIPlugin>(uiService);
        if (is<IAXMJSHTWJobService>(biz))
            return createRegistered<AXMHeiLongJiangJSHTWJobUIPlugin>(uiService);
        return nullptr;
    }

    // Construction project.
    if (is<INRTBidUIService>(uiService)) {
        if (is<IAXMYSBidService>(biz))
            return createRegistered<AXMHeiLongJiangYSBidUIPlugin>(uiService);
        return nullptr;
    }
    return nullptr;
}
