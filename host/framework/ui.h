#pragma once

// UI services, view plug-ins, frame extensions and the toolbar. UI-service interfaces derive
// virtually from IKMVUIService so one object can implement any combination.

#include "host/framework/services.h"
#include "host/grid/grid_events.h"
#include "host/grid/grid_setting.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

class HOST_EXPORT IKMVUIService {
public:
    virtual ~IKMVUIService();
    virtual IKMVService *getBizService() const = 0;
};

class HOST_EXPORT INRTUIService : public virtual IKMVUIService {
public:
    // The record that is current in the frame of that URL, or null.
    virtual TDXRecord getCurrentRecord(const QString &frameURL) const = 0;
};

class HOST_EXPORT INRTJobUIService : public virtual INRTUIService {
public:
    virtual INRTJobService *getJobService() const = 0;
};

class HOST_EXPORT INRTBidUIService : public virtual INRTUIService {};
class HOST_EXPORT INRTBidSumUIService : public virtual INRTUIService {};
class HOST_EXPORT INRTBuildingSumUIService : public virtual INRTUIService {};
class HOST_EXPORT IZUDHTNBuildingSumUIService : public virtual INRTBuildingSumUIService {};
class HOST_EXPORT IAXMJobCompareUIService : public virtual IKMVUIService {};
class HOST_EXPORT IAXMBidSumCompareUIService : public virtual IKMVUIService {};
class HOST_EXPORT IAXMJSBidSumCompareUIService : public virtual IKMVUIService {};
class HOST_EXPORT IAXMBuildingSumCompareUIService : public virtual IKMVUIService {};
class HOST_EXPORT IAXMJSHTNBuildingSumCompareUIService : public virtual IKMVUIService {};

// ---- Toolbar ---------------------------------------------------------------------------

class HOST_EXPORT IKMVToolBarItem {
public:
    virtual ~IKMVToolBarItem();
    virtual QString name() const = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class HOST_EXPORT IKMVToolBar {
public:
    virtual ~IKMVToolBar();
    virtual int count() const = 0;
    virtual IKMVToolBarItem *items(int index) const = 0;
    virtual IKMVToolBarItem *findItem(const QString &name) const = 0; // null when absent
};

// ---- Frame extensions ------------------------------------------------------------------

class HOST_EXPORT IKMVFrameExtension {
public:
    virtual ~IKMVFrameExtension();
    virtual QVariant queryOption(const QString &name, const QString &argument) = 0;
    virtual void customFrameFactory() = 0;
    virtual void customizeAction() = 0;
    virtual void customizeToolBar(IKMVToolBar *toolBar) = 0;
    virtual void customizePopupMenu() = 0;
    virtual void beforePopupMenuPop() = 0;
    virtual void customizeFrameVisible() = 0;
    virtual void updateActionState() = 0;
    virtual void activeEvent() = 0;
    virtual void deactiveEvent() = 0;
    virtual void customizeUI() = 0;
};

class HOST_EXPORT IKMVGridFrameExtension {
public:
    virtual ~IKMVGridFrameExtension();
    virtual void attachGridEvent(KMVGridEventHandler *handler) = 0;
    virtual void detachGridEvent(KMVGridEventHandler *handler) = 0;
    virtual void customizeGridSetting(TDXGridSetting *setting) = 0;
    virtual void customizeClipboard() = 0;
    virtual bool filterRecord(const TDXRecord &record) = 0;
    virtual QString getCustomizeGridSettingFileName() = 0;
};

class HOST_EXPORT IKMVMessageBoxIntf {
public:
    virtual ~IKMVMessageBoxIntf();
    virtual void showMessage(const QString &text) = 0;
};

class HOST_EXPORT KMVFrameExtension : public virtual IKMVFrameExtension, public IKMVMessageBoxIntf {
public:
    explicit KMVFrameExtension(IKMVUIService *uiService) : m_uiService(uiService) {}
    ~KMVFrameExtension() override = default;

    QVariant queryOption(const QString &name, const QString &argument) override;
    void customFrameFactory() override {}
    void customizeAction() override {}
    void customizeToolBar(IKMVToolBar *) override {}
    void customizePopupMenu() override {}
    void beforePopupMenuPop() override {}
    void customizeFrameVisible() override {}
    void updateActionState() override {}
    void activeEvent() override {}
    void deactiveEvent() override {}
    void customizeUI() override {}
    void showMessage(const QString &text) override;

    IKMVUIService *getUIService() const { return m_uiService; }

private:
    IKMVUIService *m_uiService;
};

class HOST_EXPORT KMVGridFrameExtension : public KMVFrameExtension, public IKMVGridFrameExtension {
public:
    using KMVFrameExtension::KMVFrameExtension;
    void attachGridEvent(KMVGridEventHandler *) override {}
    void detachGridEvent(KMVGridEventHandler *) override {}
    void customizeGridSetting(TDXGridSetting *) override {}
    void customizeClipboard() override {}
    bool filterRecord(const TDXRecord &) override { return true; }
    QString getCustomizeGridSettingFileName() override { return QString(); }
};

class HOST_EXPORT NRTGridFrameExtension : public KMVGridFrameExtension {
public:
    using KMVGridFrameExtension::KMVGridFrameExtension;
    // The record current in the frame of that URL, as the UI service keeps it; null when the
    // service is null or the frame has none.
    virtual TDXRecord getMasterRecord(INRTUIService *uiService, const QString &frameURL);

protected:
    // The UI service's business service as a unit-project or construction-project service.
    INRTJobService *getJobService() const;
    INRTBidService *getBidService() const;
};

class HOST_EXPORT AXMGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    ~AXMGridFrameExtension() override;
    // Creates the frame's own handler on the first attach and adds it; removes and destroys
    // it on detach.
    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;

protected:
    virtual std::unique_ptr<AXMGridEventHandler> newGridEventHandler();
    // The frame's own grid event handler, null until the first attach.
    std::unique_ptr<AXMGridEventHandler> m_pGridEventHandler;
};

class HOST_EXPORT AXMGetTradeSummaryIDEvent {
public:
    virtual ~AXMGetTradeSummaryIDEvent();
    virtual void onGetTradeSummaryID(int &id) = 0;
};

// The host's comparison grid base: row matching between the submitted and the approved file,
// the comparison options and the trade-summary identifier.
class HOST_EXPORT AXMCompareYSGridFrameExtension : public AXMGridFrameExtension,
                                                   public AXMGetTradeSummaryIDEvent {
public:
    explicit AXMCompareYSGridFrameExtension(IKMVUIService *uiService);
    virtual void initialize();
    virtual void buildMatchStrategyObjects();
    QVariant queryOption(const QString &name, const QString &argument) override;
    void onGetTradeSummaryID(int &id) override;
    // The match strategies built so far (field names the rows are paired by, in order).
    QStringList matchStrategies() const { return m_matchStrategies; }

private:
    QStringList m_matchStrategies;
};

// ---- View plug-ins ---------------------------------------------------------------------

class HOST_EXPORT IKMVUIPlugin {
public:
    virtual ~IKMVUIPlugin();
    virtual IKMVFrameExtension *getFrameExtension(const QString &frameURL) const = 0;
};

class HOST_EXPORT KMVUIPlugin : public IKMVUIPlugin {
public:
    explicit KMVUIPlugin(IKMVUIService *uiService);
    ~KMVUIPlugin() override;
    KMVUIPlugin(const KMVUIPlugin &) = delete;
    KMVUIPlugin &operator=(const KMVUIPlugin &) = delete;

    IKMVFrameExtension *getFrameExtension(const QString &frameURL) const override;
    // Takes ownership; a second extension under the same URL replaces (and destroys) the first.
    // An extension registered already (under any URL) is left where it is.
    void doRegisterExtension(const QString &frameURL, IKMVFrameExtension *extension);
    QStringList registeredURLs() const; // in registration order

    IKMVUIService *getUIService() const { return m_uiService; }
    // The business service the view was made for.
    IKMVService *getService() const;

private:
    IKMVUIService *m_uiService;
    QStringList m_order;
    std::map<QString, std::unique_ptr<IKMVFrameExtension>> m_extensions;
};

class HOST_EXPORT NRTUIPlugin : public KMVUIPlugin {
public:
    using KMVUIPlugin::KMVUIPlugin;
    virtual void registerExtensions() = 0;
};

class HOST_EXPORT IKMVUIPluginFacade {
public:
    virtual ~IKMVUIPluginFacade();
    virtual IKMVUIPlugin *createUIPlugin(IKMVUIService *uiService) = 0;
};

class HOST_EXPORT IAXMUIPluginFacade : public IKMVUIPluginFacade {};
