/*
 * Connects region plugins to a host service for as long as a session lives, and puts single
 * questions or actions to them. A session makes the service for its kind, then a RegionServices
 * that registers the facade's plugin and its companions and whose destructor takes the
 * registrations back. The step functions read the plugin lists and combine the answers: all checks
 * must agree, or the first usable answer wins, or each plugin acts in turn. Plugins are handed the
 * project's own records, so tickRowFlag learns what changed by recording or comparing around the
 * session.
 */
#include "host/app/service_steps.h"

#include "host/engine/change_log.h"
#include "host/framework/names.h"

namespace host {

namespace {

std::unique_ptr<INRTJobService> makeJobService(JobKind kind, const ProjectConfig &config)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. Until it has a case, such a kind falls through to the budget service below.
    switch (kind) {
    case JobKind::SettlementInsideContract:
        return std::make_unique<Service<IAXMJSHTNJobService>>(config);
    case JobKind::SettlementOutsideContract:
        return std::make_unique<Service<IAXMJSHTWJobService>>(config);
    case JobKind::Budget:
        break;
    }
    return std::make_unique<Service<IAXMYSJobService>>(config);
}

std::unique_ptr<INRTBidService> makeBidService(BidKind kind, const ProjectConfig &config)
{
    if (kind == BidKind::Settlement)
        return std::make_unique<Service<IAXMJSBidService>>(config);
    return std::make_unique<Service<IAXMYSBidService>>(config);
}

TDXModel modelOf(const IKMVService *service)
{
    // A missing service or context gives a null model, on which the callers' table lookups are
    // tested with isNull().
    IKMVProjectContext *context = service ? service->getProjectContext() : nullptr;
    return context ? context->getProjectModel() : TDXModel();
}

// The analysis row of a node: the first row linked to it, or a new one named after it.
TDXRecord analysisRow(TDXTable analysis, const TDXRecord &node)
{
    // Looking the link up first means a second collection reuses the node's row instead of adding
    // another one.
    TDXRecord row = analysis.locate(c_sCostAnalysisNodeLink, node.id());
    if (!row.isNull())
        return row;
    row = analysis.newRecord();
    row.setAsInteger(c_sCostAnalysisNodeLink, node.id());
    row.setAsString(pfnNodeName, node.asString(pfnNodeName));
    // A null type is carried over as null, so that it stays distinct from a type whose number is
    // 0.
    if (node.isNull(pfnNodeType))
        row.setIsNull(pfnNodeType);
    else
        row.setAsInteger(pfnNodeType, node.asInteger(pfnNodeType));
    analysis.append(row);
    return row;
}

} // namespace

RegionServices::RegionServices(IKMVServicePluginFacade *facade, IKMVService *service,
                               IKMVServicePlugin *servicePlugin,
                               const QList<IKMVServicePlugin *> &ownPlugins)
{
    // An early return here leaves the object empty, and the destructor then has nothing to
    // unregister.
    if (!facade)
        return;
    m_plugin.reset(facade->createServicePlugin(service, servicePlugin));
    if (!m_plugin)
        return;
    // The main plugin is registered before its business facade is asked for the companions. The
    // destructor relies on this order when it goes backwards.
    m_plugin->doRegister();
    if (ownPlugins.isEmpty())
        return;
    IKMVBizServicePluginFacade *bizFacade = m_plugin->getBizServicePluginFacade();
    if (!bizFacade)
        return;
    for (IKMVServicePlugin *own : ownPlugins) {
        std::unique_ptr<IKMVRegionServicePlugin> companion(bizFacade->createBizServicePlugin(own));
        // An own plugin for which the facade makes no companion is skipped, and the others are
        // still registered.
        if (!companion)
            continue;
        companion->doRegister();
        m_companions.push_back(std::move(companion));
    }
}

RegionServices::~RegionServices()
{
    // Registrations are undone in reverse order, companions from the last to the first and then
    // the main plugin. Each one is unregistered while it still exists, since pop_back destroys it.
    while (!m_companions.empty()) {
        m_companions.back()->unRegister();
        m_companions.pop_back();
    }
    if (m_plugin)
        m_plugin->unRegister();
}

JobSession::JobSession(IKMVServicePluginFacade *facade, const ProjectConfig &config, JobKind kind)
    : m_service(makeJobService(kind, config))
{
    // Registration waits for the constructor body, when m_service and the plugin members whose
    // addresses are passed on are all constructed.
    m_region = std::make_unique<RegionServices>(
        facade, m_service.get(), &servicePlugin,
        QList<IKMVServicePlugin *>{&resourcePlugin, &jobProjectPlugin});
}

JobSession::~JobSession() = default;

TDXModel JobSession::model() const
{
    return modelOf(m_service.get());
}

BidSession::BidSession(IKMVServicePluginFacade *facade, const ProjectConfig &config, BidKind kind)
    : m_service(makeBidService(kind, config))
{
    m_region = std::make_unique<RegionServices>(facade, m_service.get(), &servicePlugin,
                                                QList<IKMVServicePlugin *>{&bidProjectPlugin});
}

BidSession::~BidSession() = default;

TDXModel BidSession::model() const
{
    return modelOf(m_service.get());
}

bool checkNewCompare(IKMVServicePluginFacade *facade, const TDXModel &first, const TDXModel &second)
{
    Service<IAXMNewJobService> service;
    ServicePlugin<IKMVServicePlugin> servicePlugin;
    // Declared after the service and the plugin it refers to, so it is destroyed first and
    // unregisters while both still exist.
    RegionServices region(facade, &service, &servicePlugin);
    // Starts as true, so with no checks registered the comparison is allowed.
    bool allowedByAll = true;
    const QList<IAXMBuildNewCompareAXMPlugin *> checks = service.buildNewComparePlugins();
    for (IAXMBuildNewCompareAXMPlugin *check : checks) {
        if (!check)
            continue;
        // Each check gets a fresh true and has to clear it to refuse. A refusal doesn't end the
        // loop: with the answers true, false, true all three checks are asked and the result is
        // false.
        bool allowed = true;
        check->checkBuildNewCompare(first, second, allowed);
        allowedByAll = allowedByAll && allowed;
    }
    return allowedByAll;
}

bool checkAddJob(BidSession &bid, const TDXModel &jobModel)
{
    // Combined as in checkNewCompare: no plugins means yes, one refusal means no, and the later
    // plugins are still asked.
    bool allowedByAll = true;
    const QList<INRTQueryCanAddJobToBidPlugin *> checks =
        bid.bidProjectPlugin.queryCanAddJobToBidPlugins();
    for (INRTQueryCanAddJobToBidPlugin *check : checks) {
        if (!check)
            continue;
        bool allowed = true;
        check->queryCanAddJobToBid(jobModel, allowed);
        allowedByAll = allowedByAll && allowed;
    }
    return allowedByAll;
}

TDXTable costAnalysisTable(const TDXModel &model)
{
    return model.findTable(pdnBusinessDB, c_sCostAnalysisTable);
}

bool collectCostAnalysis(BidSession &bid, QString *error)
{
    const TDXModel model = bid.model();
    const TDXTable nodes = model.findTable(pdnBusinessDB, ptnBidNode);
    TDXTable analysis = costAnalysisTable(model);
    // Both tables are needed before anything is written, so a failed call leaves the model as it
    // was.
    if (nodes.isNull() || analysis.isNull()) {
        if (error)
            *error = QStringLiteral("the construction project has no %1 or no %2 table")
                         .arg(ptnBidNode, c_sCostAnalysisTable);
        return false;
    }
    QList<INRTCollectAnalyseDataPlugin *> collectors =
        bid.bidProjectPlugin.collectAnalyseDataPlugins();
    // The list is run through once per node and once more at the end, so null entries are dropped
    // here rather than tested in each loop.
    collectors.removeAll(nullptr);
    // The node count is fixed first: the analysis rows live in another table.
    const int nodeCount = nodes.recordCount();
    for (int i = 0; i < nodeCount; ++i) {
        const TDXRecord node = nodes.records(i);
        // The row is found or made even when no collector is registered, so each node has its
        // analysis row afterwards.
        const TDXRecord row = analysisRow(analysis, node);
        for (INRTCollectAnalyseDataPlugin *collector : collectors)
            collector->collectNodeData(node, row, analysis);
    }
    // The table pass comes after the node loop, so a collector can count on the rows of all nodes
    // being there.
    for (INRTCollectAnalyseDataPlugin *collector : collectors)
        collector->collectTableData(analysis, model);
    return true;
}

void transferRecord(JobSession &job, const TDXRecord &record, const TDXRecord &second)
{
    const QList<IAXMCustomDataTransPlugin *> plugins =
        job.jobProjectPlugin.customDataTransPlugins();
    for (IAXMCustomDataTransPlugin *plugin : plugins) {
        if (plugin)
            plugin->transRecord(record, second);
    }
}

bool setRowFlag(JobSession &job, TDXRecord row, const QString &field, bool value)
{
    TDXField flag = row.findField(field);
    // A missing field or one of another type is refused before any write, and the plugins are not
    // told.
    if (flag.isNull() || flag.fieldType() != FieldType::Boolean)
        return false;
    flag.setValue(value);
    // The plugins are called after the new value is set, so they read the row with the flag
    // already changed.
    transferRecord(job, row);
    return true;
}

namespace {

// Every record of every table that has the field, in database, table and record order.
template <class Visit> void forEachRowWith(const TDXModel &model, const QString &field, Visit visit)
{
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase db = model.database(d);
        for (int t = 0; t < db.tableCount(); ++t) {
            const TDXTable table = db.table(t);
            if (table.fieldIndex(field) < 0)
                continue;
            for (int r = 0; r < table.recordCount(); ++r)
                visit(table, table.records(r));
        }
    }
}

} // namespace

QHash<int, bool> flagSnapshot(const TDXModel &model, const QString &field)
{
    QHash<int, bool> flags;
    forEachRowWith(model, field, [&](const TDXTable &, const TDXRecord &row) {
        // The key is the record id alone, without its table, so the comparison needs ids that are
        // unique across the model.
        flags.insert(row.id(), row.asBoolean(field));
    });
    return flags;
}

QList<FlagChange> changedFlags(const TDXModel &model, const QString &field,
                               const QHash<int, bool> &before)
{
    QList<FlagChange> changes;
    forEachRowWith(model, field, [&](const TDXTable &table, const TDXRecord &row) {
        const bool now = row.asBoolean(field);
        // A row missing from the snapshot counts as false before: one added since then is reported
        // if its flag is now true, and not if it is false.
        if (before.value(row.id()) != now)
            changes.append({table.name(), row.id(), field, now});
    });
    return changes;
}

namespace {

// The boolean fields the recorder saw change, record by record.
QList<FlagChange> recordedFlags(const TDXChangeRecorder &recorder, const TDXModel &model)
{
    QList<FlagChange> changes;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase db = model.database(d);
        for (int t = 0; t < db.tableCount(); ++t) {
            const TDXTable table = db.table(t);
            if (!recorder.touched(table))
                continue;
            recorder.forEachTouched(
                table, [&](const TDXRecord &row, bool, const QVector<RecordedField> &fields) {
                    for (const RecordedField &changed : fields) {
                        const FieldDef def = table.fieldDef(changed.field);
                        // Fields without a recorded earlier value are left out, as there is
                        // nothing to compare the present one with.
                        if (def.type != FieldType::Boolean || !changed.valueSet)
                            continue;
                        const QVariant &before = changed.valueBefore;
                        const bool now = row.asBoolean(def.name);
                        // Null is compared apart from the value, so null to false is a change
                        // although both read as false. A field written again with the value it had
                        // is not reported.
                        if (before.isNull() != row.isNull(def.name) || before.toBool() != now)
                            changes.append({table.name(), row.id(), def.name, now});
                    }
                });
        }
    }
    return changes;
}

} // namespace

bool tickRowFlag(IKMVServicePluginFacade *facade, const ProjectConfig &config, JobKind kind,
                 const TDXRecord &row, const QString &field, bool value, QList<FlagChange> *changes,
                 CellChanges *fields)
{
    // The recorder has to exist before the session, so that it also sees what plugins write while
    // they register.
    const TDXChangeRecorder recorder(config.model);
    // Another recorder on the model: what changed is found by comparing, at the project's cost.
    const QHash<int, bool> before =
        recorder.isRecording() ? QHash<int, bool>() : flagSnapshot(config.model, field);
    // Made just when the caller wants cell changes and the recorder can't supply them. A null
    // snapshot later selects the recorder.
    std::unique_ptr<ValueSnapshot> snapshot;
    if (fields && !recorder.isRecording())
        snapshot = std::make_unique<ValueSnapshot>(config.model);
    {
        // The inner block ends the session before the changes are read, so writes made while
        // plugins unregister are included. If the flag is refused, the outputs keep what the
        // caller had in them.
        JobSession job(facade, config, kind);
        if (!setRowFlag(job, row, field, value))
            return false;
    }
    // The two ways differ in reach: the recorder gives the changes of all boolean fields, the
    // comparison those of the named field alone.
    if (changes)
        *changes = recorder.isRecording() ? recordedFlags(recorder, config.model)
                                          : changedFlags(config.model, field, before);
    if (fields)
        *fields = snapshot ? snapshot->changes() : recordedChanges(recorder);
    return true;
}

QString matchWindowFile(JobSession &job, int kind)
{
    const QList<IAXMMatchSSRXLPlugin *> plugins = job.jobProjectPlugin.matchSSRXLPlugins();
    for (IAXMMatchSSRXLPlugin *plugin : plugins) {
        if (!plugin)
            continue;
        const QString file = plugin->getMatchWindowFile(kind);
        // The first plugin with a non-empty name decides, so registration order matters when
        // several could answer. An empty result means that none did.
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

TDXRecord queryAdjustResource(JobSession &job, const TDXRecord &resource, const TDXTable &table)
{
    const QList<INRTQueryAdjustResourcePlugin *> plugins =
        job.resourcePlugin.queryAdjustResourcePlugins();
    for (INRTQueryAdjustResourcePlugin *plugin : plugins) {
        if (!plugin)
            continue;
        const TDXRecord answer = plugin->queryAdjustResource(resource, table);
        // A null record passes the question on to the next plugin, and the first real record ends
        // the search.
        if (!answer.isNull())
            return answer;
    }
    return TDXRecord();
}

} // namespace host
