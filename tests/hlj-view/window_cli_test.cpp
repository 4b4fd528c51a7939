// The hlj-view program itself: --screenshot draws the window of a frame off screen, and bad
// arguments or input end it with the reason and hlj-host's exit statuses.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace windowtest {
namespace {

// status stays -1 when the program ran out of time or crashed, so a comparison with the expected
// 0, 1 or 2 fails in either case.
struct ViewRun {
    int status = -1;
    QString out;
    QString err;
};

enum class Display {
    Offscreen, // the offscreen platform
    Chosen,    // left to the program (a screenshot chooses offscreen itself)
    None,      // no platform named and no display to open a window on
};

// Runs the built program to its end and collects its exit status and both output streams. The
// working directory is the build folder, which is what relative arguments such as
// data/samples/job.TDX are resolved against. configHome takes the place of the user's
// configuration folder, so settings of the person running the tests do not affect the result.
ViewRun runHljView(const QStringList &args, const QString &configHome,
                   Display display = Display::Offscreen)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform inherited from the test run's own environment is dropped first; otherwise Chosen
    // and None would silently run with it.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display == Display::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (display == Display::None) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(HLJ_BIN_DIR "/hlj-view"), args);
    ViewRun run;
    // After two minutes the program is killed and waited for, so that the QProcess is not
    // destroyed while its child still runs. The caller then gets status -1 and empty texts.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() is valid only after a normal exit, so a crash is mapped to -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Distinct colours of a picture, sampled on a grid: a drawn window has many, a blank one one.
int colourCount(const QImage &image)
{
    // Every fourth pixel in both directions is read: an 800 by 600 picture gives 200 x 150 = 30000
    // samples.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

TEST(WindowProgram, ScreenshotOfAFrameIsADrawnPicture)
{
    QTemporaryDir dir;
    const QString folder = QStringLiteral(HLJ_BIN_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString png = folder + QStringLiteral("/window_program_resource_summary.png");
    // A picture left by an earlier run would satisfy the checks below even if this run wrote
    // nothing.
    QFile::remove(png);
    // Chosen leaves the platform unnamed, so the run also shows that --screenshot works without
    // the caller setting QT_QPA_PLATFORM.
    const ViewRun run =
        runHljView({QStringLiteral("data/samples/bid.TDX"), QStringLiteral("--frame"),
                    QStringLiteral("bidResSumGridFrameURL"), QStringLiteral("--screenshot"), png},
                   dir.path(), Display::Chosen);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("wrote %1\n").arg(png));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    // A blank picture counts one colour; more than eight means that something was drawn on the
    // background.
    EXPECT_GT(colourCount(image), 8);
    // Nothing remembered from a picture.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The suffix names the picture's format; a suffix no image writer knows is refused.
TEST(WindowProgram, AScreenshotIsInTheFormatItsSuffixNames)
{
    QTemporaryDir dir;
    const QString job = QStringLiteral("data/samples/job.TDX");
    // Each name is paired with the bytes its format's files begin with, so the check looks at the
    // content and not at the suffix. The upper-case BMP shows that the suffix is matched without
    // regard to case.
    const QList<QPair<QString, QByteArray>> formats{
        {QStringLiteral("shot.jpg"), QByteArray("\xFF\xD8\xFF")},
        {QStringLiteral("shot.BMP"), QByteArray("BM")},
        {QStringLiteral("shot.png"), QByteArray("\x89PNG")}};
    for (const auto &format : formats) {
        const QString file = dir.filePath(format.first);
        const ViewRun run = runHljView({job, QStringLiteral("--screenshot"), file}, dir.path());
        ASSERT_EQ(run.status, 0) << qPrintable(format.first) << run.err.toStdString();
        QFile picture(file);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << qPrintable(file);
        EXPECT_TRUE(picture.read(8).startsWith(format.second)) << qPrintable(format.first);
    }
    // An unknown suffix and a missing one are refused alike. Neither file name contains png, so
    // finding that word in the error shows that the message mentions a usable format.
    for (const QString &name : {QStringLiteral("shot.xyz"), QStringLiteral("shot")}) {
        const QString file = dir.filePath(name);
        const ViewRun run = runHljView({job, QStringLiteral("--screenshot"), file}, dir.path());
        EXPECT_EQ(run.status, 2) << qPrintable(name);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("hlj-view: --screenshot %1: ").arg(file)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("png"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << qPrintable(name);
    }
}

TEST(WindowProgram, FaultsEndTheProgramWithTheReason)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    const QString job = QStringLiteral("data/samples/job.TDX");
    // reason is a part of the expected error text, not the whole of it.
    struct Case {
        const char *name;
        QStringList args;
        int status;
        QString reason;
    };
    // Status 2 stands for arguments or input the program cannot use, status 1 for a valid request
    // that fails while it is carried out, here writing into a folder that does not exist.
    const QList<Case> cases = {
        {"unreadable project",
         {dir.filePath(QStringLiteral("missing.TDX")), QStringLiteral("--screenshot"), png},
         2,
         QStringLiteral("hlj-view: cannot read %1: ").arg(dir.filePath("missing.TDX"))},
        {"unknown frame",
         {job, QStringLiteral("--frame"), QStringLiteral("noSuchFrameURL"),
          QStringLiteral("--screenshot"), png},
         2,
         QStringLiteral("noSuchFrameURL")},
        {"frame without project",
         {QStringLiteral("--frame"), QStringLiteral("bqGridFrameURL")},
         2,
         QStringLiteral("need a project")},
        {"unknown option", {QStringLiteral("--frobnicate")}, 2, QStringLiteral("frobnicate")},
        {"picture in a missing folder",
         {job, QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("no/shot.png"))},
         1,
         QStringLiteral("cannot write %1").arg(dir.filePath(QStringLiteral("no/shot.png")))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ViewRun run = runHljView(c.args, dir.path());
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // The first two cases name this file as their picture, so a fault there must be found
        // before anything is written.
        EXPECT_FALSE(QFile::exists(png));
    }
}

// Help and version need no display; a window without one is refused in one line that names
// the way to draw it off screen.
TEST(WindowProgram, HelpVersionAndNoDisplay)
{
    QTemporaryDir dir;
    // Without a display, help and version must answer before a window system is needed; the
    // offscreen pass expects the same answers.
    for (const Display display : {Display::None, Display::Offscreen}) {
        SCOPED_TRACE(display == Display::None ? "no display" : "offscreen");
        const ViewRun help = runHljView({QStringLiteral("--help")}, dir.path(), display);
        EXPECT_EQ(help.status, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: hlj-view [PROJECT]")));
        for (const char *option : {"--frame", "--screenshot", "--version", "--plugin"})
            EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;

        const ViewRun version = runHljView({QStringLiteral("--version")}, dir.path(), display);
        EXPECT_EQ(version.status, 0) << version.err.toStdString();
        // Skipping empty parts drops the piece after the last newline, so the size is the number
        // of printed lines.
        const QStringList lines = version.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << version.out.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("hlj-view " HLJ_VERSION));
        EXPECT_EQ(lines[1], QStringLiteral("plug-in " HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Qt ")));
    }
    const ViewRun window =
        runHljView({QStringLiteral("data/samples/job.TDX")}, dir.path(), Display::None);
    EXPECT_EQ(window.status, 1);
    // One newline means one line: a further message on the error stream, from Qt for instance,
    // would fail the count.
    EXPECT_EQ(window.err.count(QLatin1Char('\n')), 1) << window.err.toStdString();
    EXPECT_TRUE(window.err.startsWith(QStringLiteral("hlj-view: no display")));
    EXPECT_TRUE(window.err.contains(QStringLiteral("--screenshot")));
}

} // namespace
} // namespace windowtest
