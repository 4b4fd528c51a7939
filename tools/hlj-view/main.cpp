// hlj-view: the stand-in host as a desktop window. It loads the region plug-in by file name and
// drives it through the host application's own steps as people click.

#include "tools/hlj-view/main_window.h"

#include "host/app/shipped_files.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

// Exit statuses as hlj-host's: 0 done, 1 the step failed, 2 bad arguments or unreadable input.
enum Exit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Off screen, nobody answers a box: what the window would show goes to standard error.
class StreamDialogs : public hlj::Dialogs {
public:
    explicit StreamDialogs(QTextStream &err) : m_err(err) {}
    void regionMessage(QWidget *, const QString &text) override
    {
        m_err << "[message] " << text << "\n";
        m_err.flush();
    }
    void failure(QWidget *, const QString &, const QString &text) override
    {
        m_err << "hlj-view: " << text << "\n";
        m_err.flush();
    }
    Answer askSaveChanges(QWidget *, const QString &) override { return Answer::Discard; }
    QString projectToOpen(QWidget *, const QString &) override { return QString(); }

private:
    QTextStream &m_err;
};

struct Options {
    QString project, frame, audit, view, screenshot, plugin, data;
};

// The one option table.
struct OptionTable {
    QCommandLineOption frame{QStringLiteral("frame"),
                             QStringLiteral("show this frame (a URL or URL function, full or "
                                            "short) at start"),
                             QStringLiteral("URLFUNCTION")};
    QCommandLineOption audit{QStringLiteral("audit"),
                             QStringLiteral("the audit kind (budget, inside, outside, "
                                            "compare-...); default: the project's"),
                             QStringLiteral("KIND")};
    QCommandLineOption view{QStringLiteral("view"),
                            QStringLiteral("the view (job, bid, bid-sum, building-sum)"),
                            QStringLiteral("KIND")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("draw the window off screen, save it as PNG "
                                                 "and exit"),
                                  QStringLiteral("FILE.png")};
    QCommandLineOption plugin{QStringLiteral("plugin"),
                              QStringLiteral("the region plug-in (default: the one shipped)"),
                              QStringLiteral("FILE")};
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("the data folder (default: the one shipped)"),
                            QStringLiteral("DIR")};
};

bool parse(const QStringList &arguments, Options *options, QTextStream &out, QTextStream &err,
           int *status)
{
    OptionTable table;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a project in the views of its audit kind and shows their frames "
                       "as the application does, with the region's plug-in loaded."));
    parser.addHelpOption();
    parser.addOptions(
        {table.frame, table.audit, table.view, table.screenshot, table.plugin, table.data});
    parser.addPositionalArgument(QStringLiteral("PROJECT"), QStringLiteral("a project file"),
                                 QStringLiteral("[PROJECT]"));
    const auto refuse = [&](const QString &problem) {
        err << "hlj-view: " << problem << "\nTry 'hlj-view --help'.\n";
        *status = ExitUsage;
        return false;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        *status = ExitOk;
        return false;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return refuse(QStringLiteral("one project at a time"));
    options->project = positional.value(0);
    options->frame = parser.value(table.frame);
    options->audit = parser.value(table.audit);
    options->view = parser.value(table.view);
    options->screenshot = parser.value(table.screenshot);
    options->plugin = parser.value(table.plugin);
    options->data = parser.value(table.data);
    if (options->project.isEmpty() &&
        (parser.isSet(table.frame) || parser.isSet(table.audit) || parser.isSet(table.view)))
        return refuse(QStringLiteral("--frame, --audit and --view need a project"));
    if (parser.isSet(table.screenshot) && options->screenshot.isEmpty())
        return refuse(QStringLiteral("option --screenshot: no file named"));
    return true;
}

QtMessageHandler g_qtMessages = nullptr;

// Two notes of the platform layer that say nothing to people (an unset runtime folder, the
// offscreen platform's missing size hints) would open every picture's output; everything else
// Qt says passes on.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
         text.contains(QLatin1String("propagateSizeHints"))))
        return;
    g_qtMessages(type, context, text);
}

int takeScreenshot(hlj::MainWindow &window, const Options &options, QTextStream &out,
                   QTextStream &err)
{
    window.show();
    QApplication::processEvents();
    window.flushMessages();
    const host::FileResult saved = window.saveScreenshot(options.screenshot);
    if (!saved.ok()) {
        err << "hlj-view: " << host::saveFailureMessage(options.screenshot, saved) << "\n";
        return ExitFailed;
    }
    out << "wrote " << options.screenshot << "\n";
    return ExitOk;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_UNIX
    // Past a file-size limit a write fails with an error the save reports.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    // Read before the application exists, so help and faults need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Options options;
    int status = ExitOk;
    if (!parse(arguments, &options, out, err, &status))
        return status;
    // A picture needs no screen.
    if (!options.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtMessages = qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hlj-view"));

    const host::ShippedFiles shipped =
        host::findShippedFiles(QCoreApplication::applicationDirPath());
    hlj::ViewerSetup setup;
    setup.pluginFile = QFileInfo(options.plugin.isEmpty() ? shipped.pluginFile : options.plugin)
                           .absoluteFilePath();
    setup.dataDir = QDir(options.data.isEmpty() ? shipped.dataDir : options.data).absolutePath();
    setup.languageRoot = shipped.languageRoot;
    const bool offScreen = !options.screenshot.isEmpty();
    setup.rememberRecent = !offScreen;

    std::unique_ptr<hlj::Dialogs> dialogs;
    if (offScreen)
        dialogs = std::make_unique<StreamDialogs>(err);
    hlj::MainWindow window(setup, std::move(dialogs));
    if (!offScreen)
        window.show();
    if (!options.project.isEmpty()) {
        const bool shown = window.openProject(options.project, options.audit, options.view) &&
                           (options.frame.isEmpty() ||
                            window.showFrame(options.frame, options.audit, options.view));
        if (!shown && offScreen)
            return ExitUsage;
    }
    if (offScreen)
        return takeScreenshot(window, options, out, err);
    return app.exec();
}
