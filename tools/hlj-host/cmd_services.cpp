// Commands for the business steps that the region's service plug-ins join.

#include "tools/hlj-host/commands.h"

#include "host/app/plugin_loader.h"
#include "host/app/service_steps.h"
#include "host/engine/project_file.h"
#include "host/framework/names.h"

#include <QHash>

#include <functional>
#include <memory>

namespace hlj {

namespace {

// Options of one command: flags with a value, switches, and positional arguments.
class Options {
public:
    Options(const QStringList &args, const QStringList &valued, const QStringList &switches)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString &arg = args.at(i);
            if (valued.contains(arg)) {
                if (i + 1 >= args.size()) {
                    m_error = QStringLiteral("%1 needs a value").arg(arg);
                    return;
                }
                m_values.insert(arg, args.at(++i));
            } else if (switches.contains(arg)) {
                m_switches << arg;
            } else if (arg.startsWith(QLatin1String("-")) && arg.size() > 1) {
                m_error = QStringLiteral("unknown option %1").arg(arg);
                return;
            } else {
                m_positional << arg;
            }
        }
    }
    QString error() const { return m_error; }
    QStringList positional() const { return m_positional; }
    bool has(const QString &name) const
    {
        return m_values.contains(name) || m_switches.contains(name);
    }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return m_values.value(name, fallback);
    }
    // An integer option; false (and an error) when it is present but not a number.
    bool integer(const QString &name, int *result)
    {
        if (!m_values.contains(name))
            return true;
        bool ok = false;
        const int number = m_values.value(name).toInt(&ok);
        if (!ok) {
            m_error =
                QStringLiteral("%1 needs an integer, not '%2'").arg(name, m_values.value(name));
            return false;
        }
        *result = number;
        return true;
    }

private:
    QHash<QString, QString> m_values;
    QStringList m_switches;
    QStringList m_positional;
    QString m_error;
};

int usage(Context &ctx, const QString &command, const QString &problem, const char *synopsis)
{
    ctx.err << "hlj-host " << command << ": " << problem << "\n"
            << "usage: hlj-host " << command << " " << synopsis << "\n"
            << "See docs/commands-services.md.\n";
    return ExitUsage;
}

// --help: the synopsis and what the command does, on standard output.
int help(Context &ctx, const QString &command, const char *synopsis, const char *description)
{
    ctx.out << "Usage: hlj-host " << command << " " << synopsis << "\n\n"
            << description << "\nSee docs/commands-services.md.\n";
    return ExitOk;
}

bool wantsHelp(const QStringList &args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

// The plug-in, loaded by file name, and the service facade it hands out. The library stays in
// the address space for the process (host::PluginLoader), so host data the region wrote may
// outlive this object.
class LoadedPlugin {
public:
    explicit LoadedPlugin(const QString &path) : m_loader(path) {}
    LoadedPlugin(const LoadedPlugin &) = delete;
    LoadedPlugin &operator=(const LoadedPlugin &) = delete;

    bool open(Context &ctx)
    {
        QString error;
        if (!m_loader.load(&error)) {
            ctx.err << "hlj-host: cannot load the plug-in " << ctx.pluginPath << ": " << error
                    << "\n";
            return false;
        }
        m_facade.reset(m_loader.getAXMServicePluginFacade()(ctx.pluginPath));
        if (!m_facade) {
            ctx.err << "hlj-host: the plug-in gave no service facade\n";
            return false;
        }
        return true;
    }
    IKMVServicePluginFacade *facade() const { return m_facade.get(); }

private:
    host::PluginLoader m_loader;
    std::unique_ptr<IAXMServicePluginFacade> m_facade;
};

bool loadProject(Context &ctx, const QString &path, TDXModel *model)
{
    QString error;
    *model = host::ProjectFiles::load(path, &error);
    if (model->isNull()) {
        ctx.err << "hlj-host: cannot read " << path << ": " << error << "\n";
        return false;
    }
    return true;
}

bool saveProject(Context &ctx, const TDXModel &model, const QString &path)
{
    QString error;
    if (!host::ProjectFiles::save(model, path, &error)) {
        ctx.err << "hlj-host: " << error << "; nothing written\n";
        return false;
    }
    ctx.out << "saved " << path << "\n";
    return true;
}

QString text(const TDXRecord &record, const QString &field)
{
    if (record.findField(field).isNull())
        return QStringLiteral("-");
    if (record.isNull(field))
        return QStringLiteral("null");
    return record.asString(field);
}

// Every record of every table that has the field, in database, table and record order.
void forEachRowWith(const TDXModel &model, const QString &field,
                    const std::function<void(const TDXTable &, const TDXRecord &)> &visit)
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

// The flag of every record that has it, to report what a step changed.
QHash<int, bool> flagSnapshot(const TDXModel &model, const QString &field)
{
    QHash<int, bool> flags;
    forEachRowWith(model, field, [&](const TDXTable &, const TDXRecord &row) {
        flags.insert(row.id(), row.asBoolean(field));
    });
    return flags;
}

// The record with the id in a table of that name, in whichever database holds it.
TDXRecord findRow(const TDXModel &model, const QString &tableName, int id)
{
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXRecord row = model.database(d).findTable(tableName).findByID(id);
        if (!row.isNull())
            return row;
    }
    return TDXRecord();
}

void printChangedFlags(Context &ctx, const TDXModel &model, const QString &field,
                       const QHash<int, bool> &before)
{
    int changed = 0;
    forEachRowWith(model, field, [&](const TDXTable &table, const TDXRecord &row) {
        const bool now = row.asBoolean(field);
        if (before.value(row.id()) == now)
            return;
        ++changed;
        ctx.out << "  " << table.name() << " " << row.id() << " " << field << " "
                << (now ? "true" : "false") << "\n";
    });
    ctx.out << changed << " row(s) changed\n";
}

// A check of two project files that takes no options: parses, loads both, opens the plug-in
// and runs the check. Exit 0 allowed, 1 refused, 2 bad arguments or an unreadable file.
struct PairCheck {
    const char *command;
    const char *synopsis;
    const char *expected;    // what the two arguments are, for the usage message
    const char *description; // for --help
    std::function<bool(IKMVServicePluginFacade *, const TDXModel &, const TDXModel &)> check;
    std::function<QString(const QString &, const QString &)> subject;
};

int runPairCheck(Context &ctx, const QStringList &args, const PairCheck &pair)
{
    const QString command = QString::fromLatin1(pair.command);
    if (wantsHelp(args))
        return help(ctx, command, pair.synopsis, pair.description);
    Options options(args, {}, {});
    if (!options.error().isEmpty() || options.positional().size() != 2)
        return usage(ctx, command,
                     options.error().isEmpty() ? QString::fromLatin1(pair.expected)
                                               : options.error(),
                     pair.synopsis);
    const QString firstFile = options.positional().at(0);
    const QString secondFile = options.positional().at(1);
    TDXModel first;
    TDXModel second;
    if (!loadProject(ctx, firstFile, &first) || !loadProject(ctx, secondFile, &second))
        return ExitUsage;
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    const bool allowed = pair.check(plugin.facade(), first, second);
    ctx.out << (allowed ? "allowed" : "refused") << ": " << pair.subject(firstFile, secondFile)
            << "\n";
    return allowed ? ExitOk : ExitFailed;
}

} // namespace

int cmdCompare(Context &ctx, const QStringList &args)
{
    return runPairCheck(
        ctx, args,
        {"compare", "FIRST.TDX SECOND.TDX", "two project files expected",
         "Checks whether a comparison audit of the two projects may be created: allowed\n"
         "(status 0) when every check the region registers allows, refused (status 1)\n"
         "otherwise.\n",
         [](IKMVServicePluginFacade *facade, const TDXModel &first, const TDXModel &second) {
             return host::checkNewCompare(facade, first, second);
         },
         [](const QString &first, const QString &second) {
             return QStringLiteral("new comparison of %1 and %2").arg(first, second);
         }});
}

int cmdAnalysis(Context &ctx, const QStringList &args)
{
    const char *synopsis = "BID.TDX [--valuation-kind N] [--bill-style N] [--classification TEXT] "
                           "[--rule-set TEXT] [--settlement]";
    if (wantsHelp(args))
        return help(ctx, QStringLiteral("analysis"), synopsis,
                    "Collects the construction project's cost analysis through the region's\n"
                    "collectors and prints every row of the analysis table, tab-separated.\n"
                    "The options set what the construction-project service reports (defaults:\n"
                    "valuation kind 1, bill style 3); --settlement opens a settlement project.\n"
                    "Nothing is saved.\n");
    Options options(args,
                    {QStringLiteral("--valuation-kind"), QStringLiteral("--bill-style"),
                     QStringLiteral("--classification"), QStringLiteral("--rule-set")},
                    {QStringLiteral("--settlement")});
    host::ProjectConfig config;
    if (!options.integer(QStringLiteral("--valuation-kind"), &config.valuationKind) ||
        !options.integer(QStringLiteral("--bill-style"), &config.billStyle) ||
        !options.error().isEmpty() || options.positional().size() != 1)
        return usage(ctx, QStringLiteral("analysis"),
                     options.error().isEmpty() ? QStringLiteral("one construction project expected")
                                               : options.error(),
                     synopsis);
    config.classificationName = options.value(QStringLiteral("--classification"));
    config.ruleSetName = options.value(QStringLiteral("--rule-set"));
    if (!loadProject(ctx, options.positional().at(0), &config.model))
        return ExitUsage;
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    host::BidSession bid(plugin.facade(), config,
                         options.has(QStringLiteral("--settlement")) ? host::BidKind::Settlement
                                                                     : host::BidKind::Budget);
    QString error;
    // The only failure is a project without the tables the step reads: unusable input.
    if (!host::collectCostAnalysis(bid, &error)) {
        ctx.err << "hlj-host analysis: " << options.positional().at(0) << ": " << error << "\n";
        return ExitUsage;
    }
    const TDXTable analysis = host::costAnalysisTable(config.model);
    ctx.out << "id\tparent\tnode\tname\ttype\tkey\tsubmitted\tapproved\tdelta\n";
    for (int i = 0; i < analysis.recordCount(); ++i) {
        const TDXRecord row = analysis.records(i);
        const QString name =
            row.isNull(pfnNodeName) ? text(row, pfnDescription) : text(row, pfnNodeName);
        ctx.out << row.id() << "\t" << text(row, pfnPID) << "\t"
                << text(row, host::c_sCostAnalysisNodeLink) << "\t" << name << "\t"
                << text(row, pfnType) << "\t" << text(row, pfnIdentifyKey) << "\t"
                << text(row, pfn_SS_Amount) << "\t" << text(row, pfnAmount) << "\t"
                << text(row, pfnAuditingDeltaAmount) << "\n";
    }
    return ExitOk;
}

int cmdAddJob(Context &ctx, const QStringList &args)
{
    return runPairCheck(
        ctx, args,
        {"add-job", "BID.TDX JOB.TDX", "a construction project and a unit project expected",
         "Checks whether the unit project may be added to the construction project:\n"
         "allowed (status 0) or refused (status 1) by the checks the region registers.\n",
         [](IKMVServicePluginFacade *facade, const TDXModel &bidModel, const TDXModel &job) {
             host::ProjectConfig config;
             config.model = bidModel;
             host::BidSession bid(facade, config);
             return host::checkAddJob(bid, job);
         },
         [](const QString &bid, const QString &job) {
             return QStringLiteral("adding %1 to %2").arg(job, bid);
         }});
}

int cmdFlag(Context &ctx, const QStringList &args)
{
    const char *synopsis =
        "JOB.TDX --table T --id N --field IsDJSG|IsYJSG --set|--clear [--category N] [-o OUT]";
    if (wantsHelp(args))
        return help(
            ctx, QStringLiteral("flag"), synopsis,
            "Ticks (--set) or unticks (--clear) a seasonal-work flag on the record with id\n"
            "N of table T, hands it to the region's data-transfer plug-ins, prints every\n"
            "row whose flag changed and saves (in place, or to OUT). --category is the\n"
            "unit project's category code (3100: the rainy-season flag is synchronised).\n");
    Options options(args,
                    {QStringLiteral("--table"), QStringLiteral("--id"), QStringLiteral("--field"),
                     QStringLiteral("--category"), QStringLiteral("-o")},
                    {QStringLiteral("--set"), QStringLiteral("--clear")});
    host::ProjectConfig config;
    int id = 0;
    const QString field = options.value(QStringLiteral("--field"));
    QString problem = options.error();
    if (problem.isEmpty() && (!options.integer(QStringLiteral("--id"), &id) ||
                              !options.integer(QStringLiteral("--category"), &config.categoryCode)))
        problem = options.error();
    if (problem.isEmpty() && options.positional().size() != 1)
        problem = QStringLiteral("one unit project expected");
    if (problem.isEmpty() &&
        (!options.has(QStringLiteral("--table")) || !options.has(QStringLiteral("--id"))))
        problem = QStringLiteral("--table and --id are required");
    if (problem.isEmpty() && field != QLatin1String("IsDJSG") && field != QLatin1String("IsYJSG"))
        problem = QStringLiteral("--field must be IsDJSG or IsYJSG");
    if (problem.isEmpty() &&
        options.has(QStringLiteral("--set")) == options.has(QStringLiteral("--clear")))
        problem = QStringLiteral("exactly one of --set and --clear");
    if (!problem.isEmpty())
        return usage(ctx, QStringLiteral("flag"), problem, synopsis);

    const QString input = options.positional().at(0);
    const QString output = options.value(QStringLiteral("-o"), input);
    if (!loadProject(ctx, input, &config.model))
        return ExitUsage;
    const QString tableName = options.value(QStringLiteral("--table"));
    const TDXRecord row = findRow(config.model, tableName, id);
    if (row.isNull()) {
        ctx.err << "hlj-host flag: no record " << id << " in a table " << tableName << "\n";
        return ExitUsage;
    }
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    const QHash<int, bool> before = flagSnapshot(config.model, field);
    {
        host::JobSession job(plugin.facade(), config);
        if (!host::setRowFlag(job, row, field, options.has(QStringLiteral("--set")))) {
            ctx.err << "hlj-host flag: " << tableName << " has no boolean field " << field << "\n";
            return ExitUsage;
        }
    }
    printChangedFlags(ctx, config.model, field, before);
    return saveProject(ctx, config.model, output) ? ExitOk : ExitFailed;
}

int cmdMatchFile(Context &ctx, const QStringList &args)
{
    const char *synopsis = "--kind N [--region-key K] [--region-sub-key S]";
    if (wantsHelp(args))
        return help(ctx, QStringLiteral("match-file"), synopsis,
                    "Prints the matching-window file the region answers for a kind (region keys\n"
                    "default to HeiLongJiang and 2019); status 1 when none answers.\n");
    Options options(args,
                    {QStringLiteral("--kind"), QStringLiteral("--region-key"),
                     QStringLiteral("--region-sub-key")},
                    {});
    int kind = 0;
    QString problem = options.error();
    if (problem.isEmpty() && !options.integer(QStringLiteral("--kind"), &kind))
        problem = options.error();
    if (problem.isEmpty() && !options.has(QStringLiteral("--kind")))
        problem = QStringLiteral("--kind is required");
    if (problem.isEmpty() && !options.positional().isEmpty())
        problem = QStringLiteral("unexpected argument %1").arg(options.positional().first());
    if (!problem.isEmpty())
        return usage(ctx, QStringLiteral("match-file"), problem, synopsis);
    host::ProjectConfig config;
    config.regionKey = options.value(QStringLiteral("--region-key"), config.regionKey);
    config.regionSubKey = options.value(QStringLiteral("--region-sub-key"), config.regionSubKey);
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    host::JobSession job(plugin.facade(), config);
    const QString file = host::matchWindowFile(job, kind);
    if (file.isEmpty()) {
        ctx.out << "no matching-window file for kind " << kind << "\n";
        return ExitFailed;
    }
    ctx.out << file << "\n";
    return ExitOk;
}

int cmdAdjustRes(Context &ctx, const QStringList &args)
{
    const char *synopsis = "JOB.TDX --code C [--table T] [-o OUT]";
    if (wantsHelp(args))
        return help(
            ctx, QStringLiteral("adjust-res"), synopsis,
            "Asks the region for the adjustment resource of the Resource record with code\n"
            "C, booked in table T (default AdjustResource), prints it and saves (in place,\n"
            "or to OUT). The first call creates it; later calls find it.\n");
    Options options(
        args, {QStringLiteral("--code"), QStringLiteral("--table"), QStringLiteral("-o")}, {});
    QString problem = options.error();
    if (problem.isEmpty() && options.positional().size() != 1)
        problem = QStringLiteral("one unit project expected");
    if (problem.isEmpty() && !options.has(QStringLiteral("--code")))
        problem = QStringLiteral("--code is required");
    if (!problem.isEmpty())
        return usage(ctx, QStringLiteral("adjust-res"), problem, synopsis);

    const QString input = options.positional().at(0);
    const QString output = options.value(QStringLiteral("-o"), input);
    const QString code = options.value(QStringLiteral("--code"));
    const QString tableName =
        options.value(QStringLiteral("--table"), host::c_sAdjustResourceTable);
    host::ProjectConfig config;
    if (!loadProject(ctx, input, &config.model))
        return ExitUsage;
    const TDXRecord resource =
        config.model.findTable(pdnBusinessDB, ptnResource).locate(pfnCode, code);
    if (resource.isNull()) {
        ctx.err << "hlj-host adjust-res: no resource with code " << code << " in " << ptnResource
                << "\n";
        return ExitUsage;
    }
    const TDXTable table = config.model.findTable(pdnBusinessDB, tableName);
    if (table.isNull()) {
        ctx.err << "hlj-host adjust-res: the unit project has no table " << tableName << "\n";
        return ExitUsage;
    }
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    const int before = table.recordCount();
    TDXRecord answer;
    {
        host::JobSession job(plugin.facade(), config);
        answer = host::queryAdjustResource(job, resource, table);
    }
    if (answer.isNull()) {
        ctx.out << "no adjustment resource for code " << code << "\n";
        return ExitFailed;
    }
    ctx.out << (table.recordCount() > before ? "created" : "found") << " " << tableName << " "
            << answer.id() << ": code " << text(answer, pfnCode) << ", unit "
            << text(answer, pfnUnit) << ", budget rate " << text(answer, pfn_BudgetRate)
            << ", market rate " << text(answer, pfn_MarketRate) << ", GUID "
            << text(answer, pfnGUID) << "\n";
    return saveProject(ctx, config.model, output) ? ExitOk : ExitFailed;
}

} // namespace hlj
