// hlj-host: the reference host. It loads the region plug-in by file name and drives it through
// the host application's own steps, as the application would.

#include "tools/hlj-host/commands.h"
#include "host/app/shipped_files.h"
#include "tools/hlj-host/completion.h"
#include "tools/hlj-host/output_target.h"
#include "tools/hlj-host/project_io.h"

#include "host/engine/save_file.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

QList<hlj::CommandSpec> allCommands()
{
    QList<hlj::CommandSpec> commands = hlj::demoCommands() + hlj::serviceCommands() +
                                       hlj::upgradeCommands() + hlj::viewCommands() +
                                       hlj::reportCommands();
    // Every command speaks the language asked for, after the command as before it; its usage
    // line, the man page's synopsis, says so.
    for (hlj::CommandSpec &command : commands) {
        command.options.append(hlj::langOption());
        command.synopsis += QStringLiteral(" [--lang zh|en]");
    }
    return commands;
}

void printVersion(QTextStream &out, const QString &pluginPath)
{
    out << "hlj-host " << HLJ_VERSION << "\n"
        << "plug-in " << pluginPath << (QFileInfo::exists(pluginPath) ? "" : " (missing)") << "\n"
        << "Qt " << qVersion() << " (built with " << QT_VERSION_STR << ")\n";
}

int runCommand(const hlj::CommandSpec &spec, hlj::Context &ctx, const QStringList &arguments)
{
    hlj::Args args;
    bool help = false;
    QString problem;
    if (!hlj::CommandLine::parseCommand(spec, arguments, &args, &help, &problem))
        return ctx.refuse(problem);
    if (help) {
        ctx.out << hlj::CommandLine::commandHelp(spec);
        return hlj::ExitOk;
    }
    // The host shows every message the plug-in shows; JSON output carries them instead.
    ctx.tableWidth = hlj::tableWidth(args);
    ctx.json = args.json();
    ctx.useLanguage(args.has(QStringLiteral("lang")) ? args.value(QStringLiteral("lang"))
                                                     : ctx.language);
    host::ScopedMessageSink messages([&ctx](const QString &text) {
        if (ctx.json) {
            ctx.messages.append(text);
            return;
        }
        QTextStream &stream = ctx.stdoutTaken ? ctx.err : ctx.out;
        stream << "[message] " << text << "\n";
        stream.flush();
    });
    return spec.run(ctx, args);
}

int runHost(QCoreApplication &app, hlj::Context &ctx, const QList<hlj::CommandSpec> &commands,
            hlj::CommandLine::Global &global)
{
    QTextStream &out = ctx.out;
    QTextStream &err = ctx.err;
    QString problem;
    if (!hlj::CommandLine::parseGlobal(app.arguments().mid(1), &global, &problem))
        return ctx.refuse(problem);
    const QString pluginPath = QFileInfo(global.pluginPath).absoluteFilePath();
    if (global.help) {
        out << hlj::CommandLine::globalHelp(commands);
        return hlj::ExitOk;
    }
    if (global.completion) {
        out << hlj::bashCompletion(commands);
        return hlj::ExitOk;
    }
    if (global.version) {
        printVersion(out, pluginPath);
        return hlj::ExitOk;
    }
    if (global.command.isEmpty()) {
        err << "hlj-host: no command given\n\n" << hlj::CommandLine::globalHelp(commands);
        return hlj::ExitUsage;
    }
    const hlj::CommandSpec *spec = nullptr;
    for (const hlj::CommandSpec &c : commands) {
        if (c.name == global.command)
            spec = &c;
    }
    if (!spec)
        return ctx.refuse(QStringLiteral("unknown command %1").arg(global.command));
    ctx.command = spec;
    if (!QFileInfo(global.dataDir).isDir())
        return ctx.refuse(QStringLiteral("option --data: no directory %1").arg(global.dataDir));
    ctx.pluginPath = pluginPath;
    ctx.language = global.language;
    ctx.maxInput = global.maxInput > 0 ? global.maxInput : host::kMaxProjectFileSize;
    ctx.dataDir = QDir(global.dataDir).absolutePath();
    ctx.inputs = hlj::shippedInputs(ctx.pluginPath, ctx.dataDir, ctx.languageRoot);

    host::Diagnostics::setSink([&ctx](const QString &text) {
        ctx.fail(text);
        ctx.err.flush();
    });
    const int status = runCommand(*spec, ctx, global.commandArgs);
    host::Diagnostics::setSink(nullptr);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_UNIX
    // Past a file-size limit a write then fails with an error that the save reports, instead of
    // the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Only a PDF draws (fonts need the GUI application); it needs no display, so unless told
    // otherwise it runs on the offscreen platform. The other commands start without the GUI.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> application;
    if (hlj::asksForPdf(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a desktop session Qt warns that it has no runtime folder, which a PDF never
        // uses; that warning is not the user's business.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
                    previous(type, context, message);
            });
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");

    const QList<hlj::CommandSpec> commands = allCommands();
    hlj::CommandLine::Global global;
    const host::ShippedFiles shipped =
        host::findShippedFiles(QCoreApplication::applicationDirPath());
    global.pluginPath = shipped.pluginFile;
    global.dataDir = shipped.dataDir;
    hlj::Context ctx(out, err);
    ctx.languageRoot = shipped.languageRoot;
    ctx.json = hlj::asksForJson(app.arguments().mid(1));
    const int status = runHost(app, ctx, commands, global);
    ctx.printJsonFailure(status, global.command);
    out.flush();
    err.flush();
    return status;
}
