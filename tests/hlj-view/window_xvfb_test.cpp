// The real hlj-view on a real X display (Xvfb): the window comes up and is drawn, in either
// language and with an unsaved edit, as a picture of the whole screen taken by another program
// shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

namespace windowtest {
namespace {

#ifdef Q_OS_UNIX

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;

// A display number that no server holds.
int freeDisplay()
{
    for (int n = 90; n < 200; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
    return -1;
}

bool waitFor(const std::function<bool()> &ready, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

struct Picture {
    int colours = 0;
    QRect drawn; // the box of every pixel that is not the screen's black
};

Picture look(const QImage &image)
{
    Picture picture;
    QSet<QRgb> colours;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            if (qGray(pixel) > 8) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    picture.colours = colours.size();
    if (right >= 0)
        picture.drawn = QRect(QPoint(left, top), QPoint(right, bottom));
    return picture;
}

class Running {
public:
    explicit Running(QProcess &process) : m_process(process) {}
    ~Running()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess &m_process;
};

TEST(WindowOnXvfb, TheWindowComesUpDrawn)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const int display = freeDisplay();
    ASSERT_GE(display, 0);
    const QString name = QStringLiteral(":%1").arg(display);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(xvfb, {name, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    Running serverRuns(server);
    ASSERT_TRUE(server.waitForStarted(10000));
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
    // waitForFinished keeps the process's state current while the socket is awaited.
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(socket) || server.waitForFinished(0); }, 20000));
    ASSERT_EQ(server.state(), QProcess::Running) << "Xvfb did not start";

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    // The X keyboard library hands strndup a buffer of exactly n bytes without a terminating
    // zero, which is legal but fails AddressSanitizer's strict string checks.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS"))
                       .replace(QStringLiteral("strict_string_checks=1"),
                                QStringLiteral("strict_string_checks=0")));
    // The resource summary, the service-fee grid, the bid cost analysis and a project edited and
    // not saved, in either language, one window at a time.
    struct Shot {
        QString program;
        QStringList arguments;
        QString picture;
    };
    const QString edited = home.filePath(QStringLiteral("job.TDX"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HLJ_BIN_DIR "/data/samples/job.TDX"), edited));
    QFile::setPermissions(edited, QFile::ReadOwner | QFile::WriteOwner);
    QVector<Shot> shots;
    for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        const auto view = [&](const char *sample, const char *frame, const char *picture) {
            shots.append({QStringLiteral(HLJ_BIN_DIR "/hlj-view"),
                          {QStringLiteral("data/samples/") + QLatin1String(sample),
                           QStringLiteral("--frame"), QLatin1String(frame),
                           QStringLiteral("--lang"), language},
                          QLatin1String(picture) + QLatin1Char('_') + language});
        };
        view("bid.TDX", "bidResSumGridFrameURL", "window_xvfb_screen");
        view("job.TDX", "overallServiceCostGridFrameURL", "window_xvfb_service_fee");
        view("bid.TDX", "bidCostAnalysisGridFrameURL", "window_xvfb_bid_cost_analysis");
        shots.append({QStringLiteral(HLJ_BIN_DIR "/edited_window"),
                      {edited, QStringLiteral("overallServiceCostGridFrameURL"), language,
                       home.filePath(QStringLiteral("edited.ini"))},
                      QStringLiteral("window_xvfb_edited_unsaved_") + language});
    }
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.picture.toStdString());
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        viewer.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
        viewer.start(shot.program, shot.arguments);
        Running viewerRuns(viewer);
        ASSERT_TRUE(viewer.waitForStarted(10000));

        // The picture is taken until the window is on it, or the time is up.
        const QString folder = QStringLiteral(HLJ_BIN_DIR "/screenshots");
        QDir().mkpath(folder);
        const QString png = folder + QLatin1Char('/') + shot.picture + QStringLiteral(".png");
        Picture picture;
        const bool drawn = waitFor(
            [&] {
                if (viewer.waitForFinished(0))
                    return true;
                QProcess grab;
                grab.setProcessEnvironment(env);
                grab.start(QStringLiteral(HLJ_BIN_DIR "/screen_grab"), {png});
                if (!grab.waitForFinished(20000) || grab.exitCode() != 0)
                    return false;
                picture = look(QImage(png));
                return picture.colours > 16 && picture.drawn.width() >= 800 &&
                       picture.drawn.height() >= 500;
            },
            60000);
        EXPECT_EQ(viewer.state(), QProcess::Running)
            << "hlj-view ended: " << viewer.readAllStandardError().toStdString();
        EXPECT_TRUE(drawn) << picture.colours << " colours, drawn over " << picture.drawn.width()
                           << "x" << picture.drawn.height();
        // Something of the screen is left as the server made it: the window is a window.
        EXPECT_LT(picture.drawn.width() * picture.drawn.height(), kScreenWidth * kScreenHeight);
    }
}

#endif

} // namespace
} // namespace windowtest
