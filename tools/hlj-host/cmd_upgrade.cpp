#include "tools/hlj-host/commands.h"

#include "host/app/plugin_loader.h"
#include "host/app/upgrade_service.h"

#include <QFileInfo>

#include <memory>

namespace hlj {

namespace {

void printUpgradeHelp(QTextStream &out)
{
    out << "Usage: hlj-host upgrade FILE... [--install DIR] [--update-kind N] [--kind N]\n"
        << "                        [-o OUT] [--dry-run]\n\n"
        << "Runs the region's after-upgrade steps on unit-project and construction-project\n"
        << "files, one after the other, and saves each changed file in place.\n\n"
        << "  --install DIR      installation directory holding the templates\n"
        << "                     (default: install/axm/ of the data directory)\n"
        << "  --update-kind N    the update context's kind (default 1)\n"
        << "  --kind N           the kind integer of the unit-project step (default 2)\n"
        << "  -o OUT             write the result to OUT instead (one FILE only)\n"
        << "  --dry-run          print what would change, row by row, and write nothing\n";
}

bool takeInt(const QString &text, int &value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok);
    if (ok)
        value = parsed;
    return ok;
}

} // namespace

int cmdUpgrade(Context &ctx, const QStringList &args)
{
    host::UpgradeSettings settings;
    settings.installDir = ctx.dataDir + QStringLiteral("/install/axm/");
    QStringList files;
    QString outPath;
    bool dryRun = false;

    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            printUpgradeHelp(ctx.out);
            return ExitOk;
        }
        if (arg == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (arg == QLatin1String("--install") && hasValue) {
            settings.installDir = args.at(++i);
        } else if (arg == QLatin1String("--update-kind") && hasValue) {
            if (!takeInt(args.at(++i), settings.updateKind)) {
                ctx.err << "hlj-host upgrade: --update-kind needs an integer\n";
                return ExitUsage;
            }
        } else if (arg == QLatin1String("--kind") && hasValue) {
            if (!takeInt(args.at(++i), settings.kind)) {
                ctx.err << "hlj-host upgrade: --kind needs an integer\n";
                return ExitUsage;
            }
        } else if (arg == QLatin1String("-o") && hasValue) {
            outPath = args.at(++i);
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            ctx.err << "hlj-host upgrade: unknown or incomplete option " << arg << "\n";
            return ExitUsage;
        } else {
            files << arg;
        }
    }
    if (files.isEmpty()) {
        printUpgradeHelp(ctx.err);
        return ExitUsage;
    }
    if (!outPath.isEmpty() && files.size() != 1) {
        ctx.err << "hlj-host upgrade: -o takes exactly one FILE\n";
        return ExitUsage;
    }
    // The steps skip templates they do not find, so a mistyped directory would pass as
    // "up to date".
    if (!QFileInfo(settings.installDir).isDir()) {
        ctx.err << "hlj-host upgrade: --install: no directory " << settings.installDir << "\n";
        return ExitUsage;
    }

    // Loader, facade, service: destroyed in reverse, so the region plug-in is unregistered and
    // deleted before its facade, and both before the library is unloaded.
    host::PluginLoader loader(ctx.pluginPath);
    QString error;
    if (!loader.load(&error)) {
        ctx.err << "hlj-host upgrade: cannot load the plug-in: " << error << "\n";
        return ExitFailed;
    }
    loader.initEngine()(ctx.dataDir);
    std::unique_ptr<IAXMServicePluginFacade> facade(
        loader.getAXMServicePluginFacade()(QStringLiteral("hlj-host")));
    host::UpgradeService service(facade.get());
    if (!service.hasRegionPlugin())
        ctx.err << "hlj-host upgrade: the plug-in adds no upgrade steps\n";

    int status = ExitOk;
    const int total = static_cast<int>(files.size());
    for (int n = 0; n < total; ++n) {
        const QString &file = files.at(n);
        const host::FileUpgrade result = service.upgradeFile(file, settings, outPath, dryRun);
        ctx.out << "[" << (n + 1) << "/" << total << "] " << file << ": ";
        if (!result.ok) {
            ctx.out << "failed, left untouched\n";
            ctx.out.flush();
            ctx.err << "hlj-host upgrade: " << file << ": " << result.error << "\n";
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

} // namespace hlj
