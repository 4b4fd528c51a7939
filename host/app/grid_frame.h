#pragma once

// The host application's views and the life of their frames.
//
// A view: for an audit kind and a view kind, the application creates a business service and a
// UI service over it (the interface combinations of viewCatalog), then asks the view facade for
// the region's view plug-in. A frame of the view: the application asks the plug-in for the
// extension registered under the frame's URL and runs it —
//   grid frames:      default layout -> customizeGridSetting -> attachGridEvent -> the value of
//                     every cell of every row -> a sort -> onAfterSort -> the cells again ->
//                     detachGridEvent; the sort orders the rows shown and leaves the stored
//                     order alone, unless onAfterSort itself reorders a table (reported);
//   workspace frames: customizeToolBar on the frame's toolbar;
//   option pages:     queryOption for the region's options and one the region leaves alone.
// Objects the plug-in handed out must be destroyed before the plug-in library is unloaded.

#include "host/app/grid_body.h"
#include "host/app/frame_entries.h"
#include "host/app/plugin_loader.h"
#include "host/framework/host_services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <typeinfo>

namespace host {

enum class AuditKind {
    Budget,            // YS
    SettlementInside,  // JSHTN
    SettlementOutside, // JSHTW
    CompareBudget,
    CompareInside,
    CompareOutside,
};

enum class ViewKind {
    UnitProject,
    ConstructionProject,
    ConstructionSummary, // construction-project summary
    SingleSummary,       // single-project summary
};

// One view the application creates, and the interfaces of its two services.
struct ViewSpec {
    AuditKind audit;
    ViewKind view;
    QString auditName;        // "budget", "inside", "outside", "compare-budget", ...
    QString viewName;         // "job", "bid", "bid-sum", "building-sum"
    QStringList uiInterfaces; // the UI service's interfaces
    QString bizInterface;     // the business service's interface
    bool comparison = false;  // a comparison view (comparison layouts where present)
};

// Every view the application creates, by audit kind then view kind. Comparison audits have no
// construction-project view of their own.
QList<ViewSpec> viewCatalog();
// The view of the names (case-insensitive; "YS", "JSHTN", "JSHTW" and "compare-YS" ... also
// name the audit kinds); null when there is none.
const ViewSpec *findView(const QString &audit, const QString &view);
// In the tools' language: "budget audit (YS)", "unit project", ...
QString auditTitle(AuditKind audit);
QString viewTitle(ViewKind view);
// A view as the report names it: "budget audit (YS), unit project".
QString viewCaption(const ViewSpec &spec);
// An option frame's answer or a toolbar entry as every output shows it: a truth value as a tick
// box (☑ / ☐), any other answer as it stands, hostDefault for an option left to the host.
QString answerText(const QVariant &answer, const QString &hostDefault);

// The project configuration the application reads from a project's option table: the bill
// style (BQEstiStyle), the unit-project category (CategoryCode) and kind code (KindCode) where
// set and not 0, else the defaults; for a construction project its project node (the first
// BidNode of node type 0) as the project record.
ProjectConfig projectConfigOf(const TDXModel &model);

// Option fields a project file may carry for the stand-in host.
inline const QString c_sOptionAuditKind = QStringLiteral("AuditKind");
inline const QString c_sOptionCategoryCode = QStringLiteral("CategoryCode");
inline const QString c_sOptionKindCode = QStringLiteral("KindCode");

// The audit kind a project records (AuditKind of its option table, any name findView accepts),
// as the catalog names it; "budget" when it records none or one the catalog does not know.
QString projectAuditKind(const TDXModel &model);
// A construction project holds the bid-node tree (a BidNode table).
bool isConstructionProject(const TDXModel &model);
// The views a project opens in, in catalog order: of the audit kind `audit` (default: the
// project's) the view `view` if given, else the unit-project view of a unit project or the
// construction-project views of a construction project. Empty when the names match no view.
QList<const ViewSpec *> projectViews(const TDXModel &model, const QString &audit = QString(),
                                     const QString &view = QString());

// A view's two services and, once created, its region plug-in (destroyed first).
class HostView {
public:
    HostView(const ViewSpec &spec, std::unique_ptr<IKMVService> bizService,
             std::unique_ptr<IKMVUIService> uiService, ProjectConfig *config,
             QHash<QString, TDXRecord> *currentRecords);
    ~HostView();
    HostView(const HostView &) = delete;
    HostView &operator=(const HostView &) = delete;

    const ViewSpec &spec() const { return m_spec; }
    // The business service's configuration (model, kind codes, bill style); change it before
    // the plug-in is created, as the plug-ins read it when they register.
    ProjectConfig &config() { return *m_config; }
    IKMVService *bizService() const { return m_bizService.get(); }
    IKMVUIService *uiService() const { return m_uiService.get(); }
    // The record current in the frame of that URL, as the UI service answers it.
    void setCurrentRecord(const QString &frameURL, const TDXRecord &record);
    TDXRecord currentRecord(const QString &frameURL) const;

    // Asks the facade for the view's plug-in (destroying an earlier one); null when the view
    // gets none or the facade is null.
    IKMVUIPlugin *createPlugin(IKMVUIPluginFacade *facade);
    IKMVUIPlugin *plugin() const { return m_plugin.get(); }
    void releasePlugin() { m_plugin.reset(); }

private:
    ViewSpec m_spec;
    std::unique_ptr<IKMVService> m_bizService;
    std::unique_ptr<IKMVUIService> m_uiService;
    ProjectConfig *m_config;
    QHash<QString, TDXRecord> *m_currentRecords;
    std::unique_ptr<IKMVUIPlugin> m_plugin;
};

std::unique_ptr<HostView> createView(const ViewSpec &spec,
                                     const ProjectConfig &config = ProjectConfig());

// The class name of an object, across the library boundary (demangled type name).
QString demangledName(const std::type_info &type);
template <class T> QString className(const T *object)
{
    return object ? demangledName(typeid(*object)) : QString();
}

enum class FrameKind { Grid, WorkSpace, Option };
FrameKind frameKindOf(const QString &frameURL);
// The qualified URL function of a frame URL ("NRTJobFrameURLUtils::bqGridFrameURL"), or empty.
QString frameURLFunctionOf(const QString &frameURL);

// The default layout file of a frame: <dataDir>/layouts/<layoutFileName(url)>; for comparison
// views <dataDir>/layouts/compare/<same> when that file exists.
QString defaultLayoutPath(const QString &dataDir, const QString &frameURL, bool comparison);

struct GridFrameOptions {
    int sortColumn = -1; // -1: the first visible column bound to a field of the rows' table
    bool ascending = true;
    // A detail frame's master record; null: the record current in the master frame, else the
    // first record of the master frame's table that has details here.
    TDXRecord master;
};

// The frame whose current record a detail frame shows the details of, or empty.
QString masterFrameOf(const QString &frameURL);
// The detail frames that show the details of a master frame's current record.
QStringList detailFramesOf(const QString &masterURL);
// The one detail frame shown below a master frame in the view: the first of detailFramesOf that
// the view's plug-in extends, else the first whose default layout is in the data folder; empty
// when there is none.
QString detailFrameShownWith(const HostView &view, const QString &masterURL,
                             const QString &dataDir);

// What one frame's life showed.
struct FrameRun {
    QString frameURL;
    FrameKind kind = FrameKind::Grid;
    IKMVFrameExtension *extension = nullptr; // null: the frame has no region extension
    QString extensionClass;
    QString error;      // why the life could not run (for example no default layout)
    QString layoutPath; // grid frames: the layout file read, where one was

    // Grid frames
    std::unique_ptr<TDXGridSetting> setting; // the default layout, customised
    TDXTable rowTable;                       // the rows' table, null when the model has none
    QList<QVariantList> cells;               // per row in display order, per column
    QList<QVariantList> sortedCells;         // the same after the sort and onAfterSort
    GridBody body;                           // the rows after the sort, as the grid shows them
    QVector<ColumnSnapshot> defaultColumns;  // the default layout before customizeGridSetting
    int defaultTitleRows = 0;                // its title rows
    QString masterFrame;                     // detail frames: the master frame's URL
    int sortColumn = -1;
    bool sortHandled = false;
    QStringList reorderedTables; // tables whose stored order the region's after-sort step changed
    int handlersAfterDetach = 0; // sub-handlers the root still holds after detachGridEvent

    // Workspace frames: entry name and whether it is on, after customizeToolBar
    QList<QPair<QString, bool>> toolBar;
    // Option pages: option name and the answer
    QList<QPair<QString, QVariant>> options;

    bool ok() const { return error.isEmpty(); }
};

// The grid life of an extension on a setting (customised in place) over the rows of a table.
// A null extension runs the host's own grid.
void runGridLife(IKMVGridFrameExtension *extension, TDXGridSetting *setting, const TDXTable &rows,
                 FrameRun &run, const GridFrameOptions &options = {});

// The table a grid's rows come from: the first table setting's table found in the model.
TDXTable rowTableOf(const TDXModel &model, const KMVGridSetting &setting);
// The grid's tables: the rows' table first, then the other table settings' tables that the
// model holds (looked up in the rows' database first).
QVector<TDXTable> gridTablesOf(const TDXTable &rows, const KMVGridSetting &setting);

// The whole life of the frame of that URL in a view whose plug-in has been created. Grid
// frames need a layout (null gives an error); the rows come from the view's project model,
// and the first row becomes the frame's current record.
FrameRun runFrame(HostView &view, const QString &frameURL, std::unique_ptr<TDXGridSetting> layout,
                  const GridFrameOptions &options = {});
// The first row of a master frame (its default layout, in the host's order) whose own details
// the detail grid shows, else the first row under which the detail grid has rows at all; null
// when none has.
TDXRecord firstMasterWithDetails(HostView &view, const QString &dataDir, const QString &masterURL,
                                 const KMVGridSetting &detailLayout);
// The same with the frame's default layout from the data folder.
FrameRun runFrame(HostView &view, const QString &frameURL, const QString &dataDir,
                  const GridFrameOptions &options = {});

// The region plug-in loaded by file name and the view facade it hands out. The facade is
// destroyed before the library is unloaded; views made with it must be destroyed first.
// The facade loads its translation files by paths relative to the working directory, as in the
// application, whose working directory holds Languages/: with a language root, the facade is
// made there and the working directory is restored at once, so the host's own relative paths
// keep their meaning.
class RegionViews {
public:
    explicit RegionViews(const QString &pluginPath, const QString &languageRoot = QString());
    ~RegionViews();
    RegionViews(const RegionViews &) = delete;
    RegionViews &operator=(const RegionViews &) = delete;

    // Loads the library and asks it for its view facade; false and a reason when it cannot.
    bool load(QString *error = nullptr);
    IKMVUIPluginFacade *facade() const { return m_facade.get(); }
    // The plug-in's service facade, for the business steps a view's frames start (a flag tick).
    IKMVServicePluginFacade *serviceFacade() const { return m_serviceFacade.get(); }

private:
    PluginLoader m_loader;
    QString m_pluginPath;
    QString m_languageRoot;
    std::unique_ptr<IKMVUIPluginFacade> m_facade;
    std::unique_ptr<IAXMServicePluginFacade> m_serviceFacade;
};

} // namespace host
