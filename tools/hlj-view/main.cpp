// hlj-view: the stand-in host as a desktop window. It loads the region plug-in by file name and
// drives it through the host application's own steps as people click.

#include "tools/hlj-view/command_line.h"
#include "tools/hlj-view/main_window.h"

#include "host/app/shipped_files.h"
#include "host/app/tool_language.h"

#include <QApplication>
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
        // Flushed at once, so the text is out in order with other output even if the run ends
        // early.
        m_err << "[message] " << text << "\n";
        m_err.flush();
    }
    void failure(QWidget *, const QString &, const QString &text) override
    {
        m_err << "hlj-view: " << text << "\n";
        m_err.flush();
    }
    // Discard lets the run go on without saving, and the empty path below means that no project
    // was chosen.
    Answer askSaveChanges(QWidget *, const QString &) override { return Answer::Discard; }
    QString projectToOpen(QWidget *, const QString &) override { return QString(); }

private:
    // The stream must outlive the dialogs. main declares err before the window that takes them, so
    // it is destroyed later.
    QTextStream &m_err;
};

// The handler that was in place before ours, kept so that the filter can pass messages on. main
// sets it when installing the filter.
QtMessageHandler g_qtMessages = nullptr;

// Two notes of the platform layer that say nothing to people (an unset runtime folder, the
// offscreen platform's missing size hints) would open every picture's output; everything else
// Qt says passes on.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only warnings are held back; the same text at another level still passes.
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
         text.contains(QLatin1String("propagateSizeHints"))))
        return;
    g_qtMessages(type, context, text);
}

int takeScreenshot(hlj::MainWindow &window, const hlj::ViewerOptions &options,
                   const QByteArray &format, QTextStream &out, QTextStream &err)
{
    window.show();
    QApplication::processEvents();
    window.flushMessages();
    const host::FileResult saved = window.saveScreenshot(options.screenshot, format);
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
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    hlj::ViewerOptions options;
    QString problem;
    if (!hlj::parseViewerArguments(arguments, &options, &problem)) {
        err << "hlj-view: " << problem << "\n'hlj-view --help' describes the options.\n";
        return ExitUsage;
    }
    if (options.help) {
        out << hlj::viewerHelp();
        return ExitOk;
    }
    if (options.version) {
        // The plug-in shipped is found from the program's own folder; no display is needed.
        const QCoreApplication core(argc, argv);
        const QString plugin = options.plugin.isEmpty()
                                   ? host::findShippedFiles(core.applicationDirPath()).pluginFile
                                   : options.plugin;
        out << hlj::viewerVersion(QFileInfo(plugin).absoluteFilePath());
        return ExitOk;
    }
    // A picture needs no screen; a window does, and Qt would abort without one.
    if (!options.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (options.screenshot.isEmpty()) {
        const QString noDisplay = hlj::missingDisplay();
        if (!noDisplay.isEmpty()) {
            err << "hlj-view: " << noDisplay << "\n";
            return ExitFailed;
        }
    }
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
    // The menus and panels speak the language asked for, else the locale's.
    QString languageError;
    if (!host::installToolLanguage(shipped.languageRoot, host::toolLanguage(options.language),
                                   &languageError))
        err << "hlj-view: " << languageError << "\n";
    const bool offScreen = !options.screenshot.isEmpty();
    setup.rememberRecent = !offScreen;
    // Refused before any work: a picture over the project (the save would refuse it too), then
    // a suffix that names no picture format, as a bad argument.
    QByteArray format;
    if (offScreen) {
        const host::FileResult free =
            host::checkOutputNotInput(options.screenshot, {options.project});
        if (!free.ok()) {
            err << "hlj-view: " << host::saveFailureMessage(options.screenshot, free) << "\n";
            return ExitFailed;
        }
        format = hlj::screenshotFormat(options.screenshot, &problem);
        if (format.isEmpty()) {
            err << "hlj-view: " << problem << "\n";
            return ExitUsage;
        }
    }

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
        return takeScreenshot(window, options, format, out, err);
    return app.exec();
}
