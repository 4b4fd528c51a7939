/*
 * Loads the region plug-in at most once per test program, opens plug-in views for a project model
 * and saves widget pictures as PNG files. The outcome of that one load sits in a function-local
 * static: region() fills it, openView() reaches the plug-in through region(), and a global test
 * environment empties it after the last test.
 */
#include "tests/hlj-view/view_fixture.h"

#include "host/engine/save_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace viewtest {

namespace {

struct Loaded {
    std::unique_ptr<host::RegionViews> views;
    QString reason;
    bool tried = false;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

} // namespace

// tried is set before the load, so a failed attempt is not repeated: later calls return null again
// with the same reason. It also stays set after TearDown, so a late call gets null instead of a
// second load.
host::RegionViews *region(QString *error)
{
    Loaded &state = loaded();
    if (!state.tried) {
        state.tried = true;
        state.views = std::make_unique<host::RegionViews>(
            QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME));
        if (!state.views->load(&state.reason))
            state.views.reset();
    }
    if (error)
        *error = state.reason;
    return state.views.get();
}

// The plug-in's facades go while the application object still lives.
class ReleaseRegion : public ::testing::Environment {
public:
    void TearDown() override { loaded().views.reset(); }
};
// GoogleTest takes ownership of the environment. The pointer exists so that registration runs
// during static initialization, before the tests start.
const auto *const kReleaseRegion = ::testing::AddGlobalTestEnvironment(new ReleaseRegion);

QString samplePath(const QString &file)
{
    return QStringLiteral(HLJ_SOURCE_DIR "/data/samples/") + file;
}

QString dataDir()
{
    return QStringLiteral(HLJ_BIN_DIR "/data");
}

std::unique_ptr<host::HostView> openView(const TDXModel &model, const QString &audit,
                                         const QString &view)
{
    const host::ViewSpec *spec = host::findView(audit, view);
    host::RegionViews *views = region();
    if (!spec || !views)
        return nullptr;
    auto out = host::createView(*spec, host::projectConfigOf(model));
    out->createPlugin(views->facade());
    return out;
}

QString keepScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = QStringLiteral(HLJ_BIN_DIR "/screenshots");
    if (!QDir().mkpath(folder))
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!widget.grab().save(&buffer, "PNG"))
        return QString();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return host::saveFile(path, png).ok() ? path : QString();
}

} // namespace viewtest
