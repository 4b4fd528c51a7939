/*
 * Defines the contract between the host and a region's plug-ins. A facade receives the host's
 * service and service plug-in and creates a region plug-in, whose doRegister and unRegister are
 * the places to enter and leave the host's hook lists. The host's objects hand out those lists by
 * reference, and their entries are the hook interfaces declared here. Services give access to the
 * project's model and to its job or bid information.
 */
#pragma once

// Business services, their information objects, the host's service plug-ins with their hook
// lists, and the hook interfaces the region implements. Service interfaces derive virtually
// from IKMVService so one object can implement any combination.

#include "host/engine/tdx.h"

#include <QList>
#include <QString>
#include <QVariant>

class HOST_EXPORT IKMVProjectContext {
public:
    virtual ~IKMVProjectContext();
    virtual TDXModel getProjectModel() const = 0;
};

// The virtual inheritance below leaves an object one IKMVService part however many service
// interfaces it implements. It also means that static_cast cannot go from this type down to a
// derived service; dynamic_cast is needed, and it gives null when the object is of another kind.
class HOST_EXPORT IKMVService {
public:
    virtual ~IKMVService();
    virtual IKMVProjectContext *getProjectContext() const = 0;
};

// Region descriptor of a project: the two texts that name the region's folder.
class HOST_EXPORT INRTRegionInfo {
public:
    virtual ~INRTRegionInfo();
    // The key and sub key correspond to the two arguments of
    // NRTInstallPathUtils::getAXMRegionPath: key A and sub key B give the folder AXMRegion/A/B/
    // under the installation.
    virtual QString getRegionKey() const = 0;
    virtual QString getRegionSubKey() const = 0;
};

// What job and bid information objects share.
class HOST_EXPORT INRTProjectInfo {
public:
    virtual ~INRTProjectInfo();
    virtual INRTRegionInfo *getRegionInfo() const = 0;
    virtual int getValuationKind() const = 0;
    virtual QString getRuleSetName() const = 0;
};

class HOST_EXPORT INRTJobCategory {
public:
    virtual ~INRTJobCategory();
    virtual int getCategoryCode() const = 0;
    virtual int getKindCode() const = 0;
};

class HOST_EXPORT INRTJobInfo : public virtual INRTProjectInfo {
public:
    virtual INRTJobCategory *getJobCategory() const = 0;
};

class HOST_EXPORT INRTBidClassification {
public:
    virtual ~INRTBidClassification();
    virtual int getBillStyle() const = 0;
    virtual QString getClassificationName() const = 0;
};

class HOST_EXPORT INRTBidInfo : public virtual INRTProjectInfo {
public:
    virtual INRTBidClassification *getClassification() const = 0;
    // The construction project's own record (argument 0: the current one).
    virtual TDXRecord getProjectRecord(int index) const = 0;
};

class HOST_EXPORT INRTJobService : public virtual IKMVService {
public:
    virtual INRTJobInfo *getJobInfo() const = 0;
};

class HOST_EXPORT INRTBidService : public virtual IKMVService {
public:
    virtual INRTBidInfo *getBidInfo() const = 0;
};

// These interfaces add no methods; they exist as types that a dynamic_cast can test for. The three
// job services are siblings directly under INRTJobService.
class HOST_EXPORT IAXMYSJobService : public virtual INRTJobService {};
class HOST_EXPORT IAXMJSHTNJobService : public virtual INRTJobService {};
class HOST_EXPORT IAXMJSHTWJobService : public virtual INRTJobService {};
class HOST_EXPORT IAXMBidService : public virtual INRTBidService {};
// Both this and IAXMJSBidService are also IAXMBidService, so code that tells them apart must test
// for the specific type before the general one.
class HOST_EXPORT IAXMYSBidService : public virtual IAXMBidService {};
class HOST_EXPORT IAXMJSBidService : public virtual IAXMBidService {};
class HOST_EXPORT IAXMResourceService : public virtual IKMVService {};

// ---- Hook interfaces -------------------------------------------------------------------

class HOST_EXPORT IAXMBuildNewCompareAXMPlugin {
public:
    virtual ~IAXMBuildNewCompareAXMPlugin();
    // The answer goes back through allowed. A hook that does not write to it leaves the caller's
    // value in place.
    virtual void checkBuildNewCompare(TDXModel first, TDXModel second, bool &allowed) = 0;
};

class HOST_EXPORT INRTCollectAnalyseDataPlugin {
public:
    virtual ~INRTCollectAnalyseDataPlugin();
    virtual void collectNodeData(TDXRecord node, TDXRecord row, TDXTable table) = 0;
    virtual void collectTableData(TDXTable table, TDXModel model) = 0;
};

class HOST_EXPORT INRTQueryCanAddJobToBidPlugin {
public:
    virtual ~INRTQueryCanAddJobToBidPlugin();
    virtual void queryCanAddJobToBid(TDXModel jobModel, bool &allowed) = 0;
};

class HOST_EXPORT IAXMCustomDataTransPlugin {
public:
    virtual ~IAXMCustomDataTransPlugin();
    // Takes a value besides the two records; transRecord below gets the same pair of records
    // without it.
    virtual void transRecordData(const QVariant &value, TDXRecord record, TDXRecord second) = 0;
    virtual void transRecord(TDXRecord record, TDXRecord second) = 0;
    virtual void transModelData(TDXModel model) = 0;
    virtual void transModel(TDXModel model) = 0;
};

class HOST_EXPORT IAXMMatchSSRXLPlugin {
public:
    virtual ~IAXMMatchSSRXLPlugin();
    virtual QString getMatchWindowFile(int kind) = 0;
};

class HOST_EXPORT INRTQueryAdjustResourcePlugin {
public:
    virtual ~INRTQueryAdjustResourcePlugin();
    virtual TDXRecord queryAdjustResource(TDXRecord resource, TDXTable table) = 0;
};

class HOST_EXPORT INRTAfterUpdatePlugin {
public:
    virtual ~INRTAfterUpdatePlugin();
    // kind is a pointer, so a hook can write to it as well as read it, and the type does not rule
    // out null.
    virtual void afterUpdate(TDXModel first, TDXModel second, int *kind) = 0;
};

// The installation the upgrade runs in; the base path ends in a path separator.
class HOST_EXPORT INRTAppEnvironment {
public:
    virtual ~INRTAppEnvironment();
    virtual QString getBasePath() const = 0;
};

class HOST_EXPORT INRTAfterBidUpdatePlugin {
public:
    virtual ~INRTAfterBidUpdatePlugin();
    // The two models are not adjacent: the variant stands between them, so count the arguments
    // when implementing or calling this.
    virtual void afterBidUpdate(INRTAppEnvironment *environment, TDXModel first,
                                const QVariant &unused, TDXModel second) = 0;
};

// ---- Services with hook lists ----------------------------------------------------------

class HOST_EXPORT INRTUpdateContext {
public:
    virtual ~INRTUpdateContext();
    virtual int getUpdateKind() const = 0;
};

class HOST_EXPORT INRTUpdateService : public virtual IKMVService {
public:
    virtual INRTUpdateContext *getUpdateContext() const = 0;
    // Returns the list itself, so appending to it registers a hook. QList neither owns nor deletes
    // the objects behind raw pointers; a hook must be taken out of the list before it is
    // destroyed, or a dangling pointer stays behind.
    virtual QList<INRTAfterUpdatePlugin *> &afterUpdatePlugins() = 0;
    virtual QList<INRTAfterBidUpdatePlugin *> &afterBidUpdatePlugins() = 0;
};

class HOST_EXPORT IAXMNewJobService : public virtual IKMVService {
public:
    virtual QList<IAXMBuildNewCompareAXMPlugin *> &buildNewComparePlugins() = 0;
};

// ---- The host's service plug-ins -------------------------------------------------------

class HOST_EXPORT IKMVServicePlugin {
public:
    virtual ~IKMVServicePlugin();
};

class HOST_EXPORT INRTResourceServicePlugin : public virtual IKMVServicePlugin {
public:
    virtual QList<INRTQueryAdjustResourcePlugin *> &queryAdjustResourcePlugins() = 0;
};

// Has no hook lists; on the job side they are in IAXMJobProjectServicePlugin. On the bid side it
// is the other way round: INRTBidProjectServicePlugin has the lists and the IAXM type adds
// nothing.
class HOST_EXPORT INRTJobProjectServicePlugin : public virtual IKMVServicePlugin {};

class HOST_EXPORT IAXMJobProjectServicePlugin : public virtual INRTJobProjectServicePlugin {
public:
    virtual QList<IAXMMatchSSRXLPlugin *> &matchSSRXLPlugins() = 0;
    virtual QList<IAXMCustomDataTransPlugin *> &customDataTransPlugins() = 0;
};

class HOST_EXPORT INRTBidProjectServicePlugin : public virtual IKMVServicePlugin {
public:
    virtual QList<INRTCollectAnalyseDataPlugin *> &collectAnalyseDataPlugins() = 0;
    virtual QList<INRTQueryCanAddJobToBidPlugin *> &queryCanAddJobToBidPlugins() = 0;
};

class HOST_EXPORT IAXMBidProjectServicePlugin : public virtual INRTBidProjectServicePlugin {};

// ---- Region plug-ins and facades -------------------------------------------------------

class HOST_EXPORT IKMVBizServicePluginFacade;

class HOST_EXPORT IKMVRegionServicePlugin {
public:
    virtual ~IKMVRegionServicePlugin();
    // Can be null: NRTRegionServicePlugin answers nullptr unless a subclass overrides it, so check
    // before creating plug-ins through it.
    virtual IKMVBizServicePluginFacade *getBizServicePluginFacade() = 0;
    virtual void doRegister() = 0;
    virtual void unRegister() = 0;
};

class HOST_EXPORT IKMVBizServicePluginFacade {
public:
    virtual ~IKMVBizServicePluginFacade();
    virtual IKMVRegionServicePlugin *createBizServicePlugin(IKMVServicePlugin *plugin) = 0;
};

class HOST_EXPORT IKMVServicePluginFacade {
public:
    virtual ~IKMVServicePluginFacade();
    virtual IKMVRegionServicePlugin *createServicePlugin(IKMVService *service,
                                                         IKMVServicePlugin *plugin) = 0;
};

// Adds nothing to its base, but it is the type that the plug-in's entry point
// GetAXMServicePluginFacadeFn returns.
class HOST_EXPORT IAXMServicePluginFacade : public IKMVServicePluginFacade {};

// ---- Host bases of region service plug-ins ---------------------------------------------

class HOST_EXPORT NRTRegionServicePlugin : public IKMVRegionServicePlugin {
public:
    // The service plug-in comes first here, while createServicePlugin takes the service first, so
    // a facade has to swap its two arguments when it passes them on.
    NRTRegionServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~NRTRegionServicePlugin() override;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    // Registering and unregistering do nothing by default. A subclass that adds hooks in
    // doRegister needs an unRegister that removes the same ones.
    void doRegister() override {}
    void unRegister() override {}

    IKMVServicePlugin *getServicePlugin() const { return m_servicePlugin; }
    IKMVService *getService() const { return m_service; }

protected:
    // m_service is stored as the general IKMVService; being a job service is a property of the
    // object, not of the stored type.
    INRTJobService *getJobService() const;
    INRTBidService *getBidService() const;

private:
    IKMVServicePlugin *m_servicePlugin;
    IKMVService *m_service;
};

class HOST_EXPORT NRTUpdateServicePlugin : public NRTRegionServicePlugin {
public:
    NRTUpdateServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);

protected:
    INRTUpdateService *getUpdateService() const;
    // Answers the stored pointer without asking the update service again.
    INRTUpdateContext *getUpdateContext() const { return m_updateContext; }

private:
    INRTUpdateContext *m_updateContext;
};
