#pragma once

// The host's concrete services, configured with their project, kind codes, bill style,
// classification, rule set and region keys. Each is a template over the interfaces it
// implements, so tests and the host application can build any combination.

#include "host/framework/services.h"
#include "host/framework/ui.h"

#include <QHash>

#include <memory>
#include <vector>

namespace host {

struct HOST_EXPORT ProjectConfig {
    TDXModel model;
    int categoryCode = 0;
    int kindCode = 1;
    int billStyle = 3;
    QString classificationName;
    QString ruleSetName;
    int valuationKind = 1;
    QString regionKey = QStringLiteral("HeiLongJiang");
    QString regionSubKey = QStringLiteral("2019");
    TDXRecord projectRecord;
};

// Information object, category, classification, region descriptor and project context of one
// project, all answered from its configuration.
class HOST_EXPORT ProjectInfo : public INRTJobInfo,
                                public INRTBidInfo,
                                public INRTJobCategory,
                                public INRTBidClassification,
                                public INRTRegionInfo,
                                public IKMVProjectContext {
public:
    ProjectConfig config;

    INRTRegionInfo *getRegionInfo() const override;
    int getValuationKind() const override { return config.valuationKind; }
    QString getRuleSetName() const override { return config.ruleSetName; }
    INRTJobCategory *getJobCategory() const override;
    INRTBidClassification *getClassification() const override;
    TDXRecord getProjectRecord(int) const override { return config.projectRecord; }
    int getCategoryCode() const override { return config.categoryCode; }
    int getKindCode() const override { return config.kindCode; }
    int getBillStyle() const override { return config.billStyle; }
    QString getClassificationName() const override { return config.classificationName; }
    QString getRegionKey() const override { return config.regionKey; }
    QString getRegionSubKey() const override { return config.regionSubKey; }
    TDXModel getProjectModel() const override { return config.model; }
};

class HOST_EXPORT UpdateContext : public INRTUpdateContext {
public:
    int updateKind = 1;
    int getUpdateKind() const override { return updateKind; }
};

// A business service implementing the given interfaces. The members without `override` become
// overriders only where one of the interfaces declares them.
template <class... Interfaces> class Service : public Interfaces... {
public:
    ProjectInfo info;
    UpdateContext updateContext;
    QList<INRTAfterUpdatePlugin *> afterUpdateList;
    QList<INRTAfterBidUpdatePlugin *> afterBidUpdateList;
    QList<IAXMBuildNewCompareAXMPlugin *> buildNewCompareList;

    explicit Service(const ProjectConfig &config = ProjectConfig()) { info.config = config; }

    IKMVProjectContext *getProjectContext() const { return const_cast<ProjectInfo *>(&info); }
    INRTJobInfo *getJobInfo() const { return const_cast<ProjectInfo *>(&info); }
    INRTBidInfo *getBidInfo() const { return const_cast<ProjectInfo *>(&info); }
    INRTUpdateContext *getUpdateContext() const
    {
        return const_cast<UpdateContext *>(&updateContext);
    }
    QList<INRTAfterUpdatePlugin *> &afterUpdatePlugins() { return afterUpdateList; }
    QList<INRTAfterBidUpdatePlugin *> &afterBidUpdatePlugins() { return afterBidUpdateList; }
    QList<IAXMBuildNewCompareAXMPlugin *> &buildNewComparePlugins() { return buildNewCompareList; }
};

// A host service plug-in implementing the given interfaces, with all hook lists.
template <class... Interfaces> class ServicePlugin : public Interfaces... {
public:
    QList<INRTQueryAdjustResourcePlugin *> queryAdjustResourceList;
    QList<IAXMMatchSSRXLPlugin *> matchSSRXLList;
    QList<IAXMCustomDataTransPlugin *> customDataTransList;
    QList<INRTCollectAnalyseDataPlugin *> collectAnalyseDataList;
    QList<INRTQueryCanAddJobToBidPlugin *> queryCanAddJobToBidList;

    QList<INRTQueryAdjustResourcePlugin *> &queryAdjustResourcePlugins()
    {
        return queryAdjustResourceList;
    }
    QList<IAXMMatchSSRXLPlugin *> &matchSSRXLPlugins() { return matchSSRXLList; }
    QList<IAXMCustomDataTransPlugin *> &customDataTransPlugins() { return customDataTransList; }
    QList<INRTCollectAnalyseDataPlugin *> &collectAnalyseDataPlugins()
    {
        return collectAnalyseDataList;
    }
    QList<INRTQueryCanAddJobToBidPlugin *> &queryCanAddJobToBidPlugins()
    {
        return queryCanAddJobToBidList;
    }
};

// A UI service implementing the given interfaces over a business service; it keeps the
// current record of each frame URL.
template <class... Interfaces> class UIService : public Interfaces... {
public:
    IKMVService *bizService = nullptr;
    INRTJobService *jobService = nullptr; // what getJobService answers
    QHash<QString, TDXRecord> currentRecords;

    explicit UIService(IKMVService *biz = nullptr) : bizService(biz)
    {
        jobService = dynamic_cast<INRTJobService *>(biz);
    }

    IKMVService *getBizService() const { return bizService; }
    INRTJobService *getJobService() const { return jobService; }
    TDXRecord getCurrentRecord(const QString &frameURL) const
    {
        return currentRecords.value(frameURL);
    }
};

class HOST_EXPORT ToolBarItem : public IKMVToolBarItem {
public:
    explicit ToolBarItem(const QString &name) : m_name(name) {}
    QString name() const override { return m_name; }
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }

private:
    QString m_name;
    bool m_enabled = true;
};

class HOST_EXPORT ToolBar : public IKMVToolBar {
public:
    explicit ToolBar(const QStringList &names = QStringList());
    void add(const QString &name);
    int count() const override { return static_cast<int>(m_items.size()); }
    IKMVToolBarItem *items(int index) const override;
    IKMVToolBarItem *findItem(const QString &name) const override;

private:
    std::vector<std::unique_ptr<ToolBarItem>> m_items;
};

} // namespace host
