// hlj-host: the reference host. It loads the region plug-in by file name and drives it through
// the host application's own steps, as the application would.

#include "tools/hlj-host/commands.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

struct Command {
    const char *name;
    const char *summary;
    int (*run)(hlj::Context &, const QStringList &);
};

const Command kCommands[] = {
    {"demo", "the typical road: open a sample project and show what the region does", hlj::cmdDemo},
    {"compare", "check a new comparison of two project files", hlj::cmdCompare},
    {"analysis", "collect a construction project's cost analysis and print its rows",
     hlj::cmdAnalysis},
    {"add-job", "check adding a unit project to a construction project", hlj::cmdAddJob},
    {"flag", "tick or untick a seasonal-work flag on a row of a unit project and save",
     hlj::cmdFlag},
    {"match-file", "ask for the matching-window file of a kind", hlj::cmdMatchFile},
    {"adjust-res", "ask for the adjustment resource of a resource code and save",
     hlj::cmdAdjustRes},
    {"upgrade", "run the after-upgrade steps on unit-project and construction-project files",
     hlj::cmdUpgrade},
    {"views", "print which frame URL gets which extension, per audit kind and view", hlj::cmdViews},
    {"grid", "build a frame's grid setting, customise it and print the header", hlj::cmdGrid},
};

void printHelp(QTextStream &out)
{
    out << "Usage: hlj-host [--plugin FILE] [--data DIR] <command> [options]\n\n"
        << "Loads the region plug-in (default: AXM.Custom.HeiLongJiang64.so beside hlj-host)\n"
        << "and drives it as the host application would.\n\nCommands:\n";
    for (const Command &c : kCommands)
        out << "  " << QString::fromLatin1(c.name).leftJustified(12) << c.summary << "\n";
    out << "\n'hlj-host <command> --help' describes a command. See docs/hlj-host.md.\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");

    QStringList args = app.arguments().mid(1);
    const QString binDir = QCoreApplication::applicationDirPath();
    QString pluginPath = binDir + QStringLiteral("/AXM.Custom.HeiLongJiang64.so");
    QString dataDir = QStringLiteral(HLJ_DEFAULT_DATA_DIR);

    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            printHelp(out);
            return hlj::ExitOk;
        }
        if ((opt == QLatin1String("--plugin") || opt == QLatin1String("--data")) &&
            !args.isEmpty()) {
            (opt == QLatin1String("--plugin") ? pluginPath : dataDir) = args.takeFirst();
            continue;
        }
        err << "hlj-host: unknown or incomplete option " << opt << "\n";
        return hlj::ExitUsage;
    }
    if (!QFileInfo(dataDir).isDir()) {
        err << "hlj-host: --data: no directory " << dataDir << "\n";
        return hlj::ExitUsage;
    }
    if (args.isEmpty()) {
        err << "hlj-host: no command given\n\n";
        printHelp(err);
        return hlj::ExitUsage;
    }

    // The host prints every message the plug-in shows, and its own diagnostics.
    host::ScopedMessageSink messages([&out](const QString &text) {
        out << "[message] " << text << "\n";
        out.flush();
    });
    host::Diagnostics::setSink([&err](const QString &text) {
        err << "hlj-host: " << text << "\n";
        err.flush();
    });

    const QString name = args.takeFirst();
    hlj::Context ctx{QFileInfo(pluginPath).absoluteFilePath(), QDir(dataDir).absolutePath(), out,
                     err};
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name)) {
            const int status = c.run(ctx, args);
            out.flush();
            err.flush();
            host::Diagnostics::setSink(nullptr);
            return status;
        }
    }
    err << "hlj-host: unknown command " << name << " (see hlj-host --help)\n";
    host::Diagnostics::setSink(nullptr);
    return hlj::ExitUsage;
}
