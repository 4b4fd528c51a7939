#pragma once

// The host application's steps that reach the region's service plug-ins: a business service is
// opened (the region plug-in is created through the service facade and registered, and so are the
// region companions of the host's own service plug-ins), the step calls the hooks registered in
// its list in order, and closing the service unregisters and deletes what the region added.

#include "host/app/cell_edit.h"
#include "host/framework/host_services.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace host {

// The host's cost-analysis table (business database): one row per node of the construction
// project tree, found by the link field "BidNodeID", plus the lines the region adds.
inline const QString c_sCostAnalysisTable = QStringLiteral("CostAnalysis");
inline const QString c_sCostAnalysisNodeLink = QStringLiteral("BidNodeID");
// The host's table (business database) on which price adjustments of resources are booked.
inline const QString c_sAdjustResourceTable = QStringLiteral("AdjustResource");

// What the region adds to one business service while the host keeps it open. The region
// service plug-in is created and registered first; its business-service facade, when it has
// one, gives the companions of the host's own plug-ins, registered in the order given. The
// destructor unregisters and deletes the companions (last first), then the service plug-in.
class RegionServices {
public:
    RegionServices(IKMVServicePluginFacade *facade, IKMVService *service,
                   IKMVServicePlugin *servicePlugin,
                   const QList<IKMVServicePlugin *> &ownPlugins = {});
    ~RegionServices();
    RegionServices(const RegionServices &) = delete;
    RegionServices &operator=(const RegionServices &) = delete;

    IKMVRegionServicePlugin *servicePlugin() const { return m_plugin.get(); }
    int companionCount() const { return static_cast<int>(m_companions.size()); }

private:
    std::unique_ptr<IKMVRegionServicePlugin> m_plugin;
    std::vector<std::unique_ptr<IKMVRegionServicePlugin>> m_companions;
};

enum class JobKind { Budget, SettlementInsideContract, SettlementOutsideContract };
enum class BidKind { Budget, Settlement };

// A unit project open in the host: its business service, the host's resource and audit
// job-project plug-ins, and the region's additions to them.
class JobSession {
public:
    JobSession(IKMVServicePluginFacade *facade, const ProjectConfig &config,
               JobKind kind = JobKind::Budget);
    ~JobSession();
    JobSession(const JobSession &) = delete;
    JobSession &operator=(const JobSession &) = delete;

    INRTJobService *service() const { return m_service.get(); }
    TDXModel model() const;
    const RegionServices &region() const { return *m_region; }

    ServicePlugin<IKMVServicePlugin> servicePlugin;
    ServicePlugin<INRTResourceServicePlugin> resourcePlugin;
    ServicePlugin<IAXMJobProjectServicePlugin> jobProjectPlugin;

private:
    std::unique_ptr<INRTJobService> m_service;
    std::unique_ptr<RegionServices> m_region;
};

// A construction project open in the host, with the host's audit bid-project plug-in.
class BidSession {
public:
    BidSession(IKMVServicePluginFacade *facade, const ProjectConfig &config,
               BidKind kind = BidKind::Budget);
    ~BidSession();
    BidSession(const BidSession &) = delete;
    BidSession &operator=(const BidSession &) = delete;

    INRTBidService *service() const { return m_service.get(); }
    TDXModel model() const;
    const RegionServices &region() const { return *m_region; }

    ServicePlugin<IKMVServicePlugin> servicePlugin;
    ServicePlugin<IAXMBidProjectServicePlugin> bidProjectPlugin;

private:
    std::unique_ptr<INRTBidService> m_service;
    std::unique_ptr<RegionServices> m_region;
};

// Whether a comparison audit of the two projects may be created: the new-unit-project service
// is opened, each registered check is asked in order with the flag starting true, and the pair
// is allowed when every check allows it.
bool checkNewCompare(IKMVServicePluginFacade *facade, const TDXModel &first,
                     const TDXModel &second);

// Whether the unit project may be added to the construction project; allowed when every
// registered check leaves (or sets) its flag true.
bool checkAddJob(BidSession &bid, const TDXModel &jobModel);

// The construction project's cost analysis: for each node of the bid-node table, in table
// order, its analysis row (created when missing) is handed with the node to every registered
// collector; then every collector's collectTableData runs once. False (and the reason) when
// the model has no bid-node or analysis table.
bool collectCostAnalysis(BidSession &bid, QString *error = nullptr);
TDXTable costAnalysisTable(const TDXModel &model);

// Hands a changed record (and the host's second record, null when there is none) to every
// registered data-transfer plug-in, in order.
void transferRecord(JobSession &job, const TDXRecord &record,
                    const TDXRecord &second = TDXRecord());

// Ticks or unticks a boolean field of a row, then transfers the row. False when the row has no
// such boolean field.
bool setRowFlag(JobSession &job, TDXRecord row, const QString &field, bool value);

// A row's flag a step changed.
struct FlagChange {
    QString table;
    int id = 0;
    QString field;
    bool value = false;
};
// The flag of every record of every table that has the field, by record id.
QHash<int, bool> flagSnapshot(const TDXModel &model, const QString &field);
// The rows whose flag differs from the snapshot, in database, table and record order.
QList<FlagChange> changedFlags(const TDXModel &model, const QString &field,
                               const QHash<int, bool> &before);
// Ticks or unticks the flag of a row of the unit project in config, as the application does:
// a unit-project service is opened over the project, the flag is set and the row transferred
// through the region's hooks, the service is closed. Answers every flag the tick changed, in
// database, table and record order: the ticked field's and any other the hooks set (a
// rainy-season category ticks the other flag too); false when the row has no such boolean field.
// fields, when given, gets every field the tick changed, of any type, with its value before and
// after (for undo); it costs what the tick changed, not the project's size.
bool tickRowFlag(IKMVServicePluginFacade *facade, const ProjectConfig &config, JobKind kind,
                 const TDXRecord &row, const QString &field, bool value,
                 QList<FlagChange> *changes = nullptr, CellChanges *fields = nullptr);

// The first non-empty matching-window file answered by the registered plug-ins.
QString matchWindowFile(JobSession &job, int kind);

// The first non-null adjustment resource answered by the registered plug-ins.
TDXRecord queryAdjustResource(JobSession &job, const TDXRecord &resource, const TDXTable &table);

} // namespace host
