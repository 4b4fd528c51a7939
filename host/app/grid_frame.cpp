/*
 * Turns an audit kind and a view kind into a pair of services, has the region's plug-in extend
 * them, and runs single frames of the result, recording what they showed. One static table drives
 * it: a row holds a view's description and the function that builds its services, and both lookups
 * by name and creation go through that table. The usual order is load the library, read the
 * project's configuration, create the view, create its plug-in, then run a master frame before its
 * detail frames. That order matters because frames share the view's current records: a grid run
 * stores its first row there, and a detail frame reads its master record from it. Plug-in objects
 * are destroyed before the services they point to.
 */
#include "host/app/grid_frame.h"

#include "host/app/frame_open.h"
#include "host/app/grid_session.h"
#include "host/app/tool_language.h"

#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_events.h"
#include "host/grid/grid_layout.h"

#include <QDir>
#include <QFileInfo>

#include <cxxabi.h>

#include <cstdlib>
#include <initializer_list>

namespace host {

namespace {

// Builds the two services of a view for one combination of interfaces: Biz is the business
// service's, UI... are those of the UI service. Each CatalogRow stores one instantiation of this
// as a plain function pointer, which is how a run-time choice of view reaches types fixed at
// compile time.
template <class Biz, class... UI>
std::unique_ptr<HostView> makeView(const ViewSpec &spec, const ProjectConfig &config)
{
    // The UI service is given a plain pointer to the business service, so the business service has
    // to exist first and outlive it.
    auto biz = std::make_unique<Service<Biz>>(config);
    auto ui = std::make_unique<UIService<UI...>>(biz.get());
    // Both addresses are taken before the moves below, after which biz and ui are empty. They stay
    // valid because moving a unique_ptr hands over the object without relocating it.
    ProjectConfig *cfg = &biz->info.config;
    QHash<QString, TDXRecord> *records = &ui->currentRecords;
    return std::make_unique<HostView>(spec, std::move(biz), std::move(ui), cfg, records);
}

// The spec names the interfaces as text and make fixes them as template arguments. Nothing ties
// the two together, so a changed row must be changed in both places.
struct CatalogRow {
    ViewSpec spec;
    std::unique_ptr<HostView> (*make)(const ViewSpec &, const ProjectConfig &);
};

// Built on the first call and never changed afterwards, so pointers to its specs stay valid;
// findView and projectViews hand such pointers out. The order of the rows is the order viewCatalog
// reports.
const QList<CatalogRow> &catalogRows()
{
    using A = AuditKind;
    using V = ViewKind;
    // Rows without a seventh value keep comparison at its default, false; the comparison rows set
    // it to true, which makes defaultLayoutPath look for a comparison layout first.
    static const QList<CatalogRow> rows = {
        // Budget audit
        {{A::Budget, V::UnitProject, "budget", "job", {"INRTJobUIService"}, "IAXMYSJobService"},
         &makeView<IAXMYSJobService, INRTJobUIService>},
        {{A::Budget,
          V::ConstructionProject,
          "budget",
          "bid",
          {"INRTBidUIService"},
          "IAXMYSBidService"},
         &makeView<IAXMYSBidService, INRTBidUIService>},
        {{A::Budget,
          V::ConstructionSummary,
          "budget",
          "bid-sum",
          {"INRTBidSumUIService"},
          "IAXMYSBidService"},
         &makeView<IAXMYSBidService, INRTBidSumUIService>},
        {{A::Budget,
          V::SingleSummary,
          "budget",
          "building-sum",
          {"INRTBuildingSumUIService"},
          "IAXMYSBidService"},
         &makeView<IAXMYSBidService, INRTBuildingSumUIService>},
        // Settlement inside the contract
        {{A::SettlementInside,
          V::UnitProject,
          "inside",
          "job",
          {"INRTJobUIService"},
          "IAXMJSHTNJobService"},
         &makeView<IAXMJSHTNJobService, INRTJobUIService>},
        {{A::SettlementInside,
          V::ConstructionProject,
          "inside",
          "bid",
          {"INRTBidUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, INRTBidUIService>},
        {{A::SettlementInside,
          V::ConstructionSummary,
          "inside",
          "bid-sum",
          {"INRTBidSumUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, INRTBidSumUIService>},
        {{A::SettlementInside,
          V::SingleSummary,
          "inside",
          "building-sum",
          {"IZUDHTNBuildingSumUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, IZUDHTNBuildingSumUIService>},
        // Settlement outside the contract
        {{A::SettlementOutside,
          V::UnitProject,
          "outside",
          "job",
          {"INRTJobUIService"},
          "IAXMJSHTWJobService"},
         &makeView<IAXMJSHTWJobService, INRTJobUIService>},
        {{A::SettlementOutside,
          V::ConstructionProject,
          "outside",
          "bid",
          {"INRTBidUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, INRTBidUIService>},
        {{A::SettlementOutside,
          V::ConstructionSummary,
          "outside",
          "bid-sum",
          {"INRTBidSumUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, INRTBidSumUIService>},
        {{A::SettlementOutside,
          V::SingleSummary,
          "outside",
          "building-sum",
          {"INRTBuildingSumUIService"},
          "IAXMJSBidService"},
         &makeView<IAXMJSBidService, INRTBuildingSumUIService>},
        // Comparison audits
        {{A::CompareBudget,
          V::UnitProject,
          "compare-budget",
          "job",
          {"INRTJobUIService", "IAXMJobCompareUIService"},
          "IAXMYSJobService",
          true},
         &makeView<IAXMYSJobService, INRTJobUIService, IAXMJobCompareUIService>},
        {{A::CompareBudget,
          V::ConstructionSummary,
          "compare-budget",
          "bid-sum",
          {"INRTBidSumUIService", "IAXMBidSumCompareUIService"},
          "IAXMYSBidService",
          true},
         &makeView<IAXMYSBidService, INRTBidSumUIService, IAXMBidSumCompareUIService>},
        {{A::CompareBudget,
          V::SingleSummary,
          "compare-budget",
          "building-sum",
          {"INRTBuildingSumUIService", "IAXMBuildingSumCompareUIService"},
          "IAXMYSBidService",
          true},
         &makeView<IAXMYSBidService, INRTBuildingSumUIService, IAXMBuildingSumCompareUIService>},
        {{A::CompareInside,
          V::UnitProject,
          "compare-inside",
          "job",
          {"INRTJobUIService", "IAXMJobCompareUIService"},
          "IAXMJSHTNJobService",
          true},
         &makeView<IAXMJSHTNJobService, INRTJobUIService, IAXMJobCompareUIService>},
        {{A::CompareInside,
          V::ConstructionSummary,
          "compare-inside",
          "bid-sum",
          {"INRTBidSumUIService", "IAXMJSBidSumCompareUIService"},
          "IAXMJSBidService",
          true},
         &makeView<IAXMJSBidService, INRTBidSumUIService, IAXMJSBidSumCompareUIService>},
        {{A::CompareInside,
          V::SingleSummary,
          "compare-inside",
          "building-sum",
          {"INRTBuildingSumUIService", "IAXMJSHTNBuildingSumCompareUIService"},
          "IAXMJSBidService",
          true},
         &makeView<IAXMJSBidService, INRTBuildingSumUIService,
                   IAXMJSHTNBuildingSumCompareUIService>},
        {{A::CompareOutside,
          V::UnitProject,
          "compare-outside",
          "job",
          {"INRTJobUIService", "IAXMJobCompareUIService"},
          "IAXMJSHTWJobService",
          true},
         &makeView<IAXMJSHTWJobService, INRTJobUIService, IAXMJobCompareUIService>},
        {{A::CompareOutside,
          V::ConstructionSummary,
          "compare-outside",
          "bid-sum",
          {"INRTBidSumUIService", "IAXMJSBidSumCompareUIService"},
          "IAXMJSBidService",
          true},
         &makeView<IAXMJSBidService, INRTBidSumUIService, IAXMJSBidSumCompareUIService>},
    };
    return rows;
}

// One alternative spelling and the catalog name it stands for. The alias must be written in lower
// case, because normalized compares it with text it has already lowered.
struct Alias {
    const char *alias;
    const char *name;
};

// The catalog name of a name given on the command line: lower case, aliases resolved.
QString normalized(const QString &name, std::initializer_list<Alias> aliases)
{
    // Surrounding blanks and case are dropped before the comparison, so " JSHTN " matches the
    // alias "jshtn" and becomes "inside".
    const QString n = name.trimmed().toLower();
    for (const Alias &a : aliases) {
        if (n == QLatin1String(a.alias))
            return QString::fromLatin1(a.name);
    }
    // A name that is no alias passes through, so catalog names work as they are and an unknown
    // name simply finds no row later.
    return n;
}

// The field a column of the grid shows for the rows' table: the column's edit field in that
// table's setting, else the field its display entry names, else a field named like the column.
} // namespace

// Copies the specs alone; to create a view from one of them, pass it to createView, which finds
// the row's factory again.
QList<ViewSpec> viewCatalog()
{
    QList<ViewSpec> specs;
    for (const CatalogRow &row : catalogRows())
        specs.append(row.spec);
    return specs;
}

// The result points into the static catalog, so the caller neither owns nor frees it. For example
// "YS" and "unit" become "budget" and "job", which select the first row.
const ViewSpec *findView(const QString &audit, const QString &view)
{
    // A bare "compare" means the comparison of a budget audit; the other comparisons have to be
    // named in full.
    const QString a = normalized(audit, {{"ys", "budget"},
                                         {"jshtn", "inside"},
                                         {"jshtw", "outside"},
                                         {"compare-ys", "compare-budget"},
                                         {"compare", "compare-budget"},
                                         {"compare-jshtn", "compare-inside"},
                                         {"compare-jshtw", "compare-outside"}});
    const QString v = normalized(view, {{"unit", "job"},
                                        {"unit-project", "job"},
                                        {"construction", "bid"},
                                        {"construction-project", "bid"},
                                        {"construction-summary", "bid-sum"},
                                        {"single-summary", "building-sum"}});
    for (const CatalogRow &row : catalogRows()) {
        // Both names must fit the same row: "compare-budget" and "bid" exist separately, but no
        // row joins them, so that pair gives null.
        if (row.spec.auditName == a && row.spec.viewName == v)
            return &row.spec;
    }
    return nullptr;
}

QString viewCaption(const ViewSpec &spec)
{
    return auditTitle(spec.audit) + QStringLiteral(", ") + viewTitle(spec.view);
}

// An invalid answer means the option is left to the host, so it is tested first; otherwise it
// would end as an empty text.
QString answerText(const QVariant &answer, const QString &hostDefault)
{
    if (!answer.isValid())
        return hostDefault;
    // Only a variant that really holds a bool becomes a tick box. An integer 1 is shown as "1",
    // although it would convert to true.
    if (answer.userType() == QMetaType::Bool)
        return answer.toBool() ? QString(QChar(0x2611)) : QString(QChar(0x2610));
    return answer.toString();
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when an audit kind is added. The empty string after it covers values outside the enumeration.
QString auditTitle(AuditKind audit)
{
    switch (audit) {
    case AuditKind::Budget:
        return TableWords::tr("budget audit (YS)");
    case AuditKind::SettlementInside:
        return TableWords::tr("settlement inside the contract (JSHTN)");
    case AuditKind::SettlementOutside:
        return TableWords::tr("settlement outside the contract (JSHTW)");
    case AuditKind::CompareBudget:
        return TableWords::tr("comparison of a budget audit");
    case AuditKind::CompareInside:
        return TableWords::tr("comparison of a settlement inside the contract");
    case AuditKind::CompareOutside:
        return TableWords::tr("comparison of a settlement outside the contract");
    }
    return QString();
}

// Built like auditTitle: a new view kind needs its own case here, or its title is empty.
QString viewTitle(ViewKind view)
{
    switch (view) {
    case ViewKind::UnitProject:
        return TableWords::tr("unit project");
    case ViewKind::ConstructionProject:
        return TableWords::tr("construction project");
    case ViewKind::ConstructionSummary:
        return TableWords::tr("construction-project summary");
    case ViewKind::SingleSummary:
        return TableWords::tr("single-project summary");
    }
    return QString();
}

namespace {

// An integer option of the business database, or the fallback when the field is missing or 0.
int optionOr(const TDXRecord &options, const QString &name, int fallback)
{
    const TDXField field = options.findField(name);
    // The null test comes first, so the value of a missing field is not asked for.
    return !field.isNull() && field.asInteger() != 0 ? field.asInteger() : fallback;
}

} // namespace

// Starts from a default ProjectConfig and replaces only what the project sets. The model is stored
// in it too, and runFrame later takes its rows from there.
ProjectConfig projectConfigOf(const TDXModel &model)
{
    ProjectConfig config;
    config.model = model;
    const TDXRecord options = model.findTable(pdnBusinessDB, ptnOption).records(0);
    // The default already in config is passed as the fallback, so a field that is missing or 0
    // assigns the same value back.
    config.billStyle = optionOr(options, pfnBQEstiStyle, config.billStyle);
    config.categoryCode = optionOr(options, c_sOptionCategoryCode, config.categoryCode);
    config.kindCode = optionOr(options, c_sOptionKindCode, config.kindCode);
    // The construction project's own record is its project node.
    const TDXTable nodes = model.findTable(pdnBusinessDB, ptnBidNode);
    // The loop condition ends the search once a record has been taken, so the first matching node
    // wins. Without a match the project record stays null.
    for (int i = 0; i < nodes.recordCount() && config.projectRecord.isNull(); ++i) {
        const TDXRecord node = nodes.records(i);
        // A node without a type is passed over explicitly, so that it cannot be mistaken for one
        // of type 0.
        if (!node.isNull(pfnNodeType) && node.asInteger(pfnNodeType) == 0)
            config.projectRecord = node;
    }
    return config;
}

// The recorded name goes through findView, so aliases are accepted and the catalog's spelling
// comes back: "jshtw" gives "outside".
QString projectAuditKind(const TDXModel &model)
{
    const QString recorded =
        model.findTable(pdnBusinessDB, ptnOption).records(0).asString(c_sOptionAuditKind);
    // The job view serves as a probe because every audit kind in the catalog has one. An audit
    // kind added without a job row would be reported as "budget" here.
    const ViewSpec *spec = findView(recorded, QStringLiteral("job"));
    return spec ? spec->auditName : QStringLiteral("budget");
}

// What decides is the presence of the table, not whether it holds any nodes.
bool isConstructionProject(const TDXModel &model)
{
    return !model.findTable(pdnBusinessDB, ptnBidNode).isNull();
}

QList<const ViewSpec *> projectViews(const TDXModel &model, const QString &audit,
                                     const QString &view)
{
    // Only the recorded audit kind falls back to "budget". A name passed in by the caller is used
    // as given, so an unknown one leads to an empty list.
    const QString a = audit.isEmpty() ? projectAuditKind(model) : audit;
    QList<const ViewSpec *> views;
    // A view that is asked for by name is not checked against the kind of project: "job" is
    // returned for a construction project as well.
    if (!view.isEmpty()) {
        if (const ViewSpec *spec = findView(a, view))
            views.append(spec);
        return views;
    }
    const QStringList names = isConstructionProject(model)
                                  ? QStringList{"bid", "bid-sum", "building-sum"}
                                  : QStringList{"job"};
    // Combinations the catalog lacks are skipped. A construction project under "compare-budget"
    // has no "bid" row, so it opens in "bid-sum" and "building-sum".
    for (const QString &name : names) {
        if (const ViewSpec *spec = findView(a, name))
            views.append(spec);
    }
    return views;
}

// Takes ownership of the services. config and currentRecords are borrowed and must point to data
// that lives as long as they do; makeView passes addresses inside the services themselves.
HostView::HostView(const ViewSpec &spec, std::unique_ptr<IKMVService> bizService,
                   std::unique_ptr<IKMVUIService> uiService, ProjectConfig *config,
                   QHash<QString, TDXRecord> *currentRecords)
    : m_spec(spec), m_bizService(std::move(bizService)), m_uiService(std::move(uiService)),
      m_config(config), m_currentRecords(currentRecords)
{
}

// After the plug-in is gone the members are destroyed in reverse order of declaration, so the UI
// service goes before the business service it points to.
HostView::~HostView()
{
    // The plug-in and its extensions keep pointers to the services.
    m_plugin.reset();
}

// Writes straight into the UI service's own table, replacing an earlier record for that URL.
void HostView::setCurrentRecord(const QString &frameURL, const TDXRecord &record)
{
    (*m_currentRecords)[frameURL] = record;
}

TDXRecord HostView::currentRecord(const QString &frameURL) const
{
    // A URL for which nothing was stored gives a default record, which runFrame treats as having
    // no master.
    return m_currentRecords->value(frameURL);
}

// Pointers from an earlier call, and the extensions obtained through them, must not be used after
// this one. The view keeps ownership of the plug-in it returns.
IKMVUIPlugin *HostView::createPlugin(IKMVUIPluginFacade *facade)
{
    // The old plug-in is destroyed before the new one is made, so the two never share the
    // services. With a null facade the view is left without a plug-in.
    m_plugin.reset();
    if (facade)
        m_plugin.reset(facade->createUIPlugin(m_uiService.get()));
    return m_plugin.get();
}

// Matches on the two enumerators and builds from the catalog's own spec, so changes a caller made
// to the names or the comparison flag of its copy have no effect. A pair without a row gives null.
std::unique_ptr<HostView> createView(const ViewSpec &spec, const ProjectConfig &config)
{
    for (const CatalogRow &row : catalogRows()) {
        if (row.spec.audit == spec.audit && row.spec.view == spec.view)
            return row.make(row.spec, config);
    }
    return nullptr;
}

QString demangledName(const std::type_info &type)
{
    int status = 0;
    // With no buffer passed in, the demangler allocates the result with malloc, so it has to be
    // released with free and not delete. On failure the raw type name is used instead.
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString result =
        status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    // The text has been copied into result by now, and free accepts the null pointer of a failed
    // call.
    std::free(name);
    return result;
}

// Grid is the answer for whatever is not listed above it, unknown URLs included. A new workspace
// or option page therefore has to be added here, or runFrame will ask for a grid layout.
FrameKind frameKindOf(const QString &frameURL)
{
    if (frameURL == NRTJobFrameURLUtils::jobWorkSpaceFrameURL() ||
        frameURL == NRTBidFrameURLUtils::unifiedNavWorkSpaceFrameURL())
        return FrameKind::WorkSpace;
    if (frameURL == NRTJobFrameURLUtils::optionHeiLongJiangURl() ||
        frameURL == NRTBidFrameURLUtils::optionHeiLongJiangURl())
        return FrameKind::Option;
    return FrameKind::Grid;
}

// Several detail frames may share a master, so the table runs from detail to master. A frame that
// is not a detail frame gives an empty string, which callers use as the test.
QString masterFrameOf(const QString &frameURL)
{
    static const QHash<QString, QString> masters = {
        {NRTJobFrameURLUtils::bqLMMDetailGridFrameURL(), NRTJobFrameURLUtils::bqGridFrameURL()},
        {NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL(),
         NRTJobFrameURLUtils::bqGridFrameURL()},
        {ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL(), NRTJobFrameURLUtils::bqGridFrameURL()},
        {NRTJobFrameURLUtils::measureLMMDetailGridFrameURL(),
         NRTJobFrameURLUtils::measureGridFrameURL()},
        {NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL(),
         NRTJobFrameURLUtils::measureGridFrameURL()},
        {ZUDJobFrameURLUtils::measureLMMDetailGridFrameURL(),
         ZUDJobFrameURLUtils::measureGridFrameURL()},
        {AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL(),
         NRTJobFrameURLUtils::overallServiceCostGridFrameURL()},
        {AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL(),
         NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()},
        {AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL(),
         NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()},
        {AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL(),
         NRTJobFrameURLUtils::resSumGridFrameURL()},
    };
    return masters.value(frameURL);
}

// Searches masterFrameOf backwards by trying all known frames, so the result follows the order of
// allFrameURLs. detailFrameShownWith depends on that order for its choice.
QStringList detailFramesOf(const QString &masterURL)
{
    QStringList details;
    for (const FrameURL &frame : allFrameURLs()) {
        // masterFrameOf also returns an empty string for frames that have no master, so without
        // the first test an empty masterURL would match all of those.
        if (!masterURL.isEmpty() && masterFrameOf(frame.url) == masterURL)
            details.append(frame.url);
    }
    return details;
}

QString detailFrameShownWith(const HostView &view, const QString &masterURL, const QString &dataDir)
{
    const QStringList details = detailFramesOf(masterURL);
    const IKMVUIPlugin *plugin = view.plugin();
    // This pass runs over the whole list before layouts are considered. If the first detail frame
    // has only a layout and the second has an extension, the second is chosen.
    for (const QString &url : details) {
        if (plugin && plugin->getFrameExtension(url))
            return url;
    }
    for (const QString &url : details) {
        if (QFileInfo::exists(defaultLayoutPath(dataDir, url, view.spec().comparison)))
            return url;
    }
    return QString();
}

QString frameURLFunctionOf(const QString &frameURL)
{
    const FrameURL *entry = frameURLEntry(frameURL);
    return entry ? entry->function : QString();
}

// The comparison file is checked for existence, but the ordinary path is returned unchecked, so a
// caller must expect that it may not exist.
QString defaultLayoutPath(const QString &dataDir, const QString &frameURL, bool comparison)
{
    const QString file = layoutFileName(frameURL);
    const QDir layouts(QDir(dataDir).filePath(QStringLiteral("layouts")));
    if (comparison) {
        const QString compare = layouts.filePath(QStringLiteral("compare/") + file);
        if (QFileInfo::exists(compare))
            return compare;
    }
    return layouts.filePath(file);
}

// The table settings form the outer loop, so their order outranks that of the databases. If the
// first setting's table is in the second database and the second setting's table is in the first,
// the first setting still wins.
TDXTable rowTableOf(const TDXModel &model, const KMVGridSetting &setting)
{
    for (int t = 0; t < setting.tableSettings()->count(); ++t) {
        const QString name = setting.tableSettings()->items(t)->refTableName();
        for (int d = 0; d < model.databaseCount(); ++d) {
            const TDXTable table = model.database(d).findTable(name);
            if (!table.isNull())
                return table;
        }
    }
    return TDXTable();
}

// Starts from the rows' table, so the first entry of a non-empty result is always that table;
// firstMasterWithDetails relies on this.
QVector<TDXTable> gridTablesOf(const TDXTable &rows, const KMVGridSetting &setting)
{
    QVector<TDXTable> tables;
    if (rows.isNull())
        return tables;
    tables.append(rows);
    const TDXModel model = rows.model();
    const TDXDatabase home = rows.database();
    for (int t = 0; t < setting.tableSettings()->count(); ++t) {
        const QString name = setting.tableSettings()->items(t)->refTableName();
        TDXTable table = home.findTable(name);
        // The condition tests the table before the index, so a hit in the rows' own database skips
        // the loop, and otherwise it stops at the first database that has the name.
        for (int d = 0; table.isNull() && d < model.databaseCount(); ++d)
            table = model.database(d).findTable(name);
        // The rows' table normally appears among the settings as well, and two settings may name
        // the same table; the test keeps it from being listed twice.
        if (!table.isNull() && !tables.contains(table))
            tables.append(table);
    }
    return tables;
}

namespace {

// Takes the values out of the body row by row, so that the state before the sort can be kept
// beside the one after it.
QList<QVariantList> cellValues(const GridBody &body)
{
    QList<QVariantList> out;
    const int columns = body.columns.size();
    for (int r = 0; r < body.rows.size(); ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(body.cell(r, c).value);
        out.append(row);
    }
    return out;
}

} // namespace

// Fills the run's grid fields and leaves the others alone. A null setting returns early with the
// run unchanged and without setting an error.
void runGridLife(IKMVGridFrameExtension *extension, TDXGridSetting *setting, const TDXTable &rows,
                 FrameRun &run, const GridFrameOptions &options)
{
    if (!setting)
        return;
    GridSession session(extension, setting, rows, options.master);
    // The session keeps the layout as it was before customisation; setting itself is changed in
    // place and no longer shows it.
    run.defaultColumns = session.defaultColumns();
    run.defaultTitleRows = session.defaultTitleRows();
    // Has to be read before sortView, because the session's body is read again afterwards for the
    // sorted state.
    run.cells = cellValues(session.body());
    // A negative column means no choice was made. The column actually used is stored, so the
    // result shows which one it was.
    run.sortColumn =
        options.sortColumn >= 0 ? options.sortColumn : defaultSortColumn(*setting, rows);
    // As a window sorts: the rows shown in order, the stored order left as it was unless the
    // region's after-sort step reorders a table itself.
    const ViewSortOutcome sorted = session.sortView(run.sortColumn, options.ascending);
    run.sortHandled = sorted.handled;
    run.reorderedTables = sorted.reorderedTables;
    run.body = session.body();
    run.sortedCells = cellValues(run.body);
    // Detaching comes last, after the sorted body and its cells have been read from the session.
    run.handlersAfterDetach = session.detach();
}

FrameRun runFrame(HostView &view, const QString &frameURL, std::unique_ptr<TDXGridSetting> layout,
                  const GridFrameOptions &options)
{
    FrameRun run;
    run.frameURL = frameURL;
    run.kind = frameKindOf(frameURL);
    IKMVUIPlugin *plugin = view.plugin();
    // Without a plug-in or a registered extension the frame still runs, as the host alone would
    // show it.
    run.extension = plugin ? plugin->getFrameExtension(frameURL) : nullptr;
    run.extensionClass = className(run.extension);

    switch (run.kind) {
    case FrameKind::WorkSpace: {
        // The toolbar starts with the host's entries and is read after the extension has had its
        // turn, so without an extension the entries are recorded as the host made them.
        ToolBar toolBar(workSpaceToolBarEntries());
        if (run.extension)
            run.extension->customizeToolBar(&toolBar);
        for (int i = 0; i < toolBar.count(); ++i)
            run.toolBar.append({toolBar.items(i)->name(), toolBar.items(i)->isEnabled()});
        return run;
    }
    case FrameKind::Option:
        // Without an extension each option gets an invalid variant, which answerText shows as the
        // host's default.
        for (const QString &name : queriedOptionNames())
            run.options.append(
                {name, run.extension ? run.extension->queryOption(name, QString()) : QVariant()});
        return run;
    case FrameKind::Grid:
        break;
    }

    // Only grid frames come this far; the other two kinds have returned and never look at the
    // layout.
    if (!layout) {
        run.error = QStringLiteral("no grid layout for %1").arg(frameURL);
        return run;
    }
    // The run takes over the layout, so the customised setting lives as long as the result. From
    // here on layout is empty and run.setting has to be used.
    run.setting = std::move(layout);
    run.rowTable = rowTableOf(view.config().model, *run.setting);
    // A copy, because the master record may still have to be filled in and options is const.
    GridFrameOptions life = options;
    run.masterFrame = masterFrameOf(frameURL);
    if (!run.masterFrame.isEmpty()) {
        // A master given by the caller takes precedence over the one left by an earlier run of the
        // master frame.
        if (life.master.isNull())
            life.master = view.currentRecord(run.masterFrame);
        // Stored back so that an extension asking for the master frame's current record gets the
        // same one the rows are chosen by.
        view.setCurrentRecord(run.masterFrame, life.master);
    }
    // The grid's first row is the frame's current record, so detail frames find their master.
    const QVector<RowRef> rows =
        rowsInHostOrder(gridTablesOf(run.rowTable, *run.setting), life.master);
    // This is the first row before any sort. An empty grid stores a null record, so that one from
    // an earlier run does not remain current.
    view.setCurrentRecord(frameURL, rows.isEmpty() ? TDXRecord() : rows.first().record);
    // An extension that is no grid extension becomes null in the cast and the host's own grid
    // runs, while run.extension and its class name still report what the plug-in returned.
    runGridLife(dynamic_cast<IKMVGridFrameExtension *>(run.extension), run.setting.get(),
                run.rowTable, run, life);
    return run;
}

// Finds a master row worth showing details for, without running the master frame or changing any
// current record.
TDXRecord firstMasterWithDetails(HostView &view, const QString &dataDir, const QString &masterURL,
                                 const KMVGridSetting &detailLayout)
{
    const std::unique_ptr<TDXGridSetting> masterLayout =
        loadGridLayout(defaultLayoutPath(dataDir, masterURL, view.spec().comparison));
    if (!masterLayout)
        return TDXRecord();
    const TDXModel model = view.config().model;
    const TDXTable masterRows = rowTableOf(model, *masterLayout);
    const QVector<TDXTable> detailTables =
        gridTablesOf(rowTableOf(model, detailLayout), detailLayout);
    // No master record is passed here, so the rows of the master grid are not narrowed down.
    const QVector<RowRef> masters = rowsInHostOrder(gridTablesOf(masterRows, *masterLayout));
    // Details that cannot reach the master's table show none under any row: the first row
    // stands, so the grid can say why it is empty.
    if (!detailTables.isEmpty() && !detailTables.first().isNull() &&
        !reachesTable(detailTables.first(), masterRows))
        return masters.isEmpty() ? TDXRecord() : masters.first().record;
    // A master row the details link to comes first; a row they do not link to shows them all.
    TDXRecord unlinked;
    // If row 1 has no details, row 2 has some without being linked and row 3 has linked ones, row
    // 3 is returned. Without row 3 it would be row 2.
    for (const RowRef &row : masters) {
        bool linked = false;
        if (rowsInHostOrder(detailTables, row.record, &linked).isEmpty())
            continue;
        if (linked)
            return row.record;
        // Keeps the first such row only; the search goes on because a linked row further down is
        // preferred.
        if (unlinked.isNull())
            unlinked = row.record;
    }
    return unlinked;
}

FrameRun runFrame(HostView &view, const QString &frameURL, const QString &dataDir,
                  const GridFrameOptions &options)
{
    return runOpenedFrame(view, openFrame(view, frameURL, dataDir), options);
}

// Only stores the paths; the facades stay null until load succeeds.
RegionViews::RegionViews(const QString &pluginPath, const QString &languageRoot)
    : m_loader(pluginPath), m_pluginPath(pluginPath), m_languageRoot(languageRoot)
{
}

// The facades' code lies in the library, so they go first. The loader is the first member declared
// and is therefore destroyed last.
RegionViews::~RegionViews()
{
    m_facade.reset();
    m_serviceFacade.reset();
}

bool RegionViews::load(QString *error)
{
    if (!m_loader.load(error))
        return false;
    const QString workingDir = QDir::currentPath();
    // The working directory belongs to the whole process, so it is changed only around the two
    // calls below. If the change fails, moved is false and the facades are made in the present
    // directory.
    const bool moved = !m_languageRoot.isEmpty() && QDir::setCurrent(m_languageRoot);
    m_facade.reset(m_loader.getAXMUIPluginFacade()(nullptr));
    m_serviceFacade.reset(m_loader.getAXMServicePluginFacade()(m_pluginPath));
    // Restored before the facade is tested, so the early return cannot leave the process in the
    // language folder.
    if (moved)
        QDir::setCurrent(workingDir);
    // Only a missing view facade makes the load fail; serviceFacade() may be null after a
    // successful load.
    if (!m_facade) {
        if (error)
            *error = QStringLiteral("the plug-in hands out no view facade");
        return false;
    }
    return true;
}

} // namespace host
