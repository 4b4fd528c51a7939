/*
 * Implements the shared parts of the host's plug-in framework: service plug-ins, grid frame
 * extensions, view plug-ins, message tips, install paths and the concrete project and tool bar
 * objects. Plug-ins and extensions reach a job, bid or update service by dynamic_cast, so a caller
 * gets null when the service behind them does not implement that interface. A view plug-in owns
 * the extensions registered with it and hands them out by frame URL. The message sink and the
 * install path override are process-wide state.
 */
#include "host/framework/host_services.h"
#include "host/framework/install_paths.h"
#include "host/framework/message_box.h"
#include "host/framework/names.h"
#include "host/framework/services.h"
#include "host/framework/ui.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// ---- Service plug-in bases -------------------------------------------------------------

NRTRegionServicePlugin::NRTRegionServicePlugin(IKMVServicePlugin *servicePlugin,
                                               IKMVService *service)
    : m_servicePlugin(servicePlugin), m_service(service)
{
}

NRTRegionServicePlugin::~NRTRegionServicePlugin() = default;

INRTJobService *NRTRegionServicePlugin::getJobService() const
{
    return dynamic_cast<INRTJobService *>(m_service);
}

INRTBidService *NRTRegionServicePlugin::getBidService() const
{
    return dynamic_cast<INRTBidService *>(m_service);
}

NRTUpdateServicePlugin::NRTUpdateServicePlugin(IKMVServicePlugin *servicePlugin,
                                               IKMVService *service)
    : NRTRegionServicePlugin(servicePlugin, service), m_updateContext(nullptr)
{
    // Read once, at construction: the context stays null when the service is no update service,
    // and one the service switches to later is not picked up here.
    if (INRTUpdateService *update = getUpdateService())
        m_updateContext = update->getUpdateContext();
}

INRTUpdateService *NRTUpdateServicePlugin::getUpdateService() const
{
    return dynamic_cast<INRTUpdateService *>(getService());
}

// ---- Frame extensions ------------------------------------------------------------------

QVariant KMVFrameExtension::queryOption(const QString &, const QString &)
{
    return QVariant();
}

void KMVFrameExtension::showMessage(const QString &text)
{
    WYNMessageBox::tip(text, nullptr, false);
}

TDXRecord NRTGridFrameExtension::getMasterRecord(INRTUIService *uiService, const QString &frameURL)
{
    return uiService ? uiService->getCurrentRecord(frameURL) : TDXRecord();
}

INRTJobService *NRTGridFrameExtension::getJobService() const
{
    IKMVUIService *ui = getUIService();
    // A null business service gives null here as well, because dynamic_cast passes null through.
    return ui ? dynamic_cast<INRTJobService *>(ui->getBizService()) : nullptr;
}

INRTBidService *NRTGridFrameExtension::getBidService() const
{
    IKMVUIService *ui = getUIService();
    return ui ? dynamic_cast<INRTBidService *>(ui->getBizService()) : nullptr;
}

AXMGridFrameExtension::~AXMGridFrameExtension() = default;

void AXMGridFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    // Created at the first attach and reused by later ones until detachGridEvent drops it.
    if (!m_pGridEventHandler)
        m_pGridEventHandler = newGridEventHandler();
    if (handler && m_pGridEventHandler)
        handler->addHandler(m_pGridEventHandler.get());
}

void AXMGridFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    if (!m_pGridEventHandler)
        return;
    // The grid was given a raw pointer in attachGridEvent, so it is withdrawn before reset()
    // destroys the object; the other order would leave the grid's side with a dangling pointer.
    if (handler)
        handler->removeHandler(m_pGridEventHandler.get());
    m_pGridEventHandler.reset();
}

std::unique_ptr<AXMGridEventHandler> AXMGridFrameExtension::newGridEventHandler()
{
    return std::make_unique<AXMGridEventHandler>();
}

AXMCompareYSGridFrameExtension::AXMCompareYSGridFrameExtension(IKMVUIService *uiService)
    : AXMGridFrameExtension(uiService)
{
    // Calls made during construction dispatch no further than this class, so an override of
    // initialize() in a derived class does not run from here.
    initialize();
}

void AXMCompareYSGridFrameExtension::initialize()
{
    buildMatchStrategyObjects();
}

void AXMCompareYSGridFrameExtension::buildMatchStrategyObjects()
{
    // Submitted and approved rows are paired by code first, then by description.
    m_matchStrategies = QStringList{pfnCode, pfnDescription};
}

QVariant AXMCompareYSGridFrameExtension::queryOption(const QString &name, const QString &argument)
{
    if (name.compare(QLatin1String("IsCompareGrid"), Qt::CaseInsensitive) == 0)
        return true;
    return AXMGridFrameExtension::queryOption(name, argument);
}

void AXMCompareYSGridFrameExtension::onGetTradeSummaryID(int &id)
{
    id = 0;
}

// ---- View plug-ins ---------------------------------------------------------------------

KMVUIPlugin::KMVUIPlugin(IKMVUIService *uiService) : m_uiService(uiService) {}

KMVUIPlugin::~KMVUIPlugin() = default;

IKMVFrameExtension *KMVUIPlugin::getFrameExtension(const QString &frameURL) const
{
    const auto it = m_extensions.find(frameURL);
    return it == m_extensions.end() ? nullptr : it->second.get();
}

void KMVUIPlugin::doRegisterExtension(const QString &frameURL, IKMVFrameExtension *extension)
{
    if (!extension)
        return;
    // An extension already owned stays where it is: taking it a second time would delete it
    // twice.
    for (const auto &entry : m_extensions) {
        if (entry.second.get() == extension)
            return;
    }
    // Ownership is taken before the containers change, so an exception there still frees the
    // extension.
    std::unique_ptr<IKMVFrameExtension> owned(extension);
    // Tested before operator[] below creates the key. Registering URLs A, B and A again keeps the
    // order A, B, while the first extension for A is deleted and pointers to it from
    // getFrameExtension go stale.
    if (!m_extensions.count(frameURL))
        m_order.append(frameURL);
    m_extensions[frameURL] = std::move(owned);
}

QStringList KMVUIPlugin::registeredURLs() const
{
    return m_order;
}

IKMVService *KMVUIPlugin::getService() const
{
    return m_uiService ? m_uiService->getBizService() : nullptr;
}

// ---- Message box and install paths -----------------------------------------------------

namespace {

WYNMessageBox::Sink &messageSink()
{
    static WYNMessageBox::Sink sink;
    return sink;
}

QString &installPathOverride()
{
    static QString path;
    return path;
}

} // namespace

void WYNMessageBox::tip(const QString &text, QWidget *parent, bool flag)
{
    if (messageSink())
        messageSink()(host::Tip{text, parent, flag});
    else
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

WYNMessageBox::Sink WYNMessageBox::setSink(Sink sink)
{
    Sink previous = std::move(messageSink());
    messageSink() = std::move(sink);
    return previous;
}

QString NRTInstallPathUtils::getInstallPath()
{
    QString path = installPathOverride();
    // An empty override means none is set. applicationDirPath() needs a QCoreApplication, so
    // without one the current directory serves.
    if (path.isEmpty())
        path = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                            : QDir::currentPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void NRTInstallPathUtils::setInstallPath(const QString &path)
{
    installPathOverride() = path;
}

QString NRTInstallPathUtils::getAXMRegionPath(const QString &regionKey, const QString &regionSubKey)
{
    // getInstallPath() already ends in a slash, so /opt/host with HeiLongJiang and 2019 gives
    // /opt/host/AXMRegion/HeiLongJiang/2019/. Nothing here checks that the directory exists.
    return getInstallPath() + QStringLiteral("AXMRegion/") + regionKey + QLatin1Char('/') +
           regionSubKey + QLatin1Char('/');
}

// ---- Concrete host objects -------------------------------------------------------------

namespace host {

INRTRegionInfo *ProjectInfo::getRegionInfo() const
{
    // This object implements the interface itself, so the pointer is valid only while the object
    // lives. The cast is needed because a const method answers a non-const pointer; the two
    // accessors below work the same way.
    return const_cast<ProjectInfo *>(this);
}

INRTJobCategory *ProjectInfo::getJobCategory() const
{
    return const_cast<ProjectInfo *>(this);
}

INRTBidClassification *ProjectInfo::getClassification() const
{
    return const_cast<ProjectInfo *>(this);
}

ToolBar::ToolBar(const QStringList &names)
{
    for (const QString &name : names)
        add(name);
}

void ToolBar::add(const QString &name)
{
    // Each item has its own allocation, so pointers from items() and findItem() survive the vector
    // growing.
    m_items.push_back(std::make_unique<ToolBarItem>(name));
}

IKMVToolBarItem *ToolBar::items(int index) const
{
    // A negative index is refused before the cast to size_t, which would turn it into a huge one.
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

IKMVToolBarItem *ToolBar::findItem(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name() == name)
            return item.get();
    }
    return nullptr;
}

} // namespace host
