#include "tools/hlj-host/commands.h"

#include "host/app/plugin_loader.h"
#include "host/app/upgrade_service.h"

#include <QFileInfo>

#include <memory>

namespace hlj {

namespace {

int runUpgrade(Context &ctx, const Args &args)
{
    host::UpgradeSettings settings;
    settings.installDir = args.has(QStringLiteral("install"))
                              ? args.value(QStringLiteral("install"))
                              : ctx.dataDir + QStringLiteral("/install/axm/");
    settings.updateKind = args.integer(QStringLiteral("update-kind"));
    settings.kind = args.integer(QStringLiteral("kind"));
    const QStringList files = args.positional();
    const QString outPath = args.value(QStringLiteral("output"));
    const bool dryRun = args.has(QStringLiteral("dry-run"));
    if (!outPath.isEmpty() && files.size() != 1)
        return ctx.refuse(QStringLiteral("option -o takes exactly one FILE"));
    // The steps skip templates they do not find, so a mistyped directory would pass as
    // "up to date".
    if (!QFileInfo(settings.installDir).isDir())
        return ctx.refuse(
            QStringLiteral("option --install: no directory %1").arg(settings.installDir));

    // Loader, facade, service: destroyed in reverse, so the region plug-in is unregistered and
    // deleted before its facade, and both before the library is unloaded.
    host::PluginLoader loader(ctx.pluginPath);
    QString error;
    if (!loader.load(&error)) {
        ctx.fail(QStringLiteral("cannot load the plug-in: %1").arg(error));
        return ExitFailed;
    }
    loader.initEngine()(ctx.dataDir);
    std::unique_ptr<IAXMServicePluginFacade> facade(
        loader.getAXMServicePluginFacade()(QStringLiteral("hlj-host")));
    host::UpgradeService service(facade.get());
    if (!service.hasRegionPlugin())
        ctx.fail(QStringLiteral("the plug-in adds no upgrade steps"));

    int status = ExitOk;
    const int total = static_cast<int>(files.size());
    for (int n = 0; n < total; ++n) {
        const QString &file = files.at(n);
        const host::FileUpgrade result = service.upgradeFile(file, settings, outPath, dryRun);
        ctx.out << "[" << (n + 1) << "/" << total << "] " << file << ": ";
        if (!result.ok) {
            ctx.out << "failed, left untouched\n";
            ctx.out.flush();
            ctx.fail(file + QStringLiteral(": ") + result.error);
            ctx.err.flush();
            // Unreadable input weighs more than a failed save.
            const bool unreadable = result.kind == host::ProjectKind::Unknown;
            status = qMax(status, unreadable ? int(ExitUsage) : int(ExitFailed));
            continue;
        }
        ctx.out << host::projectKindName(result.kind) << ", ";
        if (result.changes.isEmpty())
            ctx.out << "up to date";
        else
            ctx.out << result.changes.size()
                    << (result.changes.size() == 1 ? " change" : " changes");
        if (dryRun)
            ctx.out << " (dry run, nothing written)";
        else if (result.saved)
            ctx.out << ", saved to " << (outPath.isEmpty() ? file : outPath);
        ctx.out << "\n";
        for (const QString &change : result.changes)
            ctx.out << "    " << change << "\n";
        ctx.out.flush();
    }
    return status;
}

} // namespace

QList<CommandSpec> upgradeCommands()
{
    return {CommandSpec{
        QStringLiteral("upgrade"),
        QStringLiteral(
            "run the after-upgrade steps on unit-project and construction-project files"),
        QStringLiteral("FILE... [--install DIR] [--update-kind N] [--kind N] [-o OUT] [--dry-run]"),
        QStringLiteral(
            "Runs the region's after-upgrade steps on unit-project and construction-project\n"
            "files, one after the other, and saves each changed file in place."),
        {OptionSpec::value("install", "DIR",
                           "installation directory holding the templates\n"
                           "(default: install/axm/ of the data directory)"),
         OptionSpec::value("update-kind", "N", "the update context's kind")
             .asInteger()
             .byDefault(QStringLiteral("1")),
         OptionSpec::value("kind", "N", "the kind integer of the unit-project step")
             .asInteger()
             .byDefault(QStringLiteral("2")),
         OptionSpec::value("o,output", "OUT", "write the result to OUT instead (one FILE only)"),
         OptionSpec::flag("dry-run", "print what would change, row by row, and write nothing")},
        {QStringLiteral("FILE...")},
        {QStringLiteral("upgrade ../../data/samples/job.TDX --dry-run")},
        runUpgrade}};
}

} // namespace hlj
