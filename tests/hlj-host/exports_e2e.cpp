// The built plug-in as the host finds it: loaded by file name, three entry points and nothing
// else exported, working facades, and the engine initialisation order.

#include "host/app/plugin_loader.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/host_services.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <memory>

namespace {

// Both names are macros joined to one literal when compiling, so the tests read the plug-in of
// their own build.
const QString kPluginFile = QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME);

TEST(Exports, LoadsByFileNameAndHandsOutWorkingFacades)
{
    host::PluginLoader loader(kPluginFile);
    QString error;
    ASSERT_TRUE(loader.load(&error)) << qPrintable(error);
    ASSERT_TRUE(loader.getAXMServicePluginFacade());
    ASSERT_TRUE(loader.getAXMUIPluginFacade());
    ASSERT_TRUE(loader.initEngine());

    {
        // The entry point returns a facade that the caller owns, hence the unique_ptr here and
        // around the plug-in.
        std::unique_ptr<IAXMServicePluginFacade> facade(
            loader.getAXMServicePluginFacade()(QStringLiteral("host text")));
        ASSERT_TRUE(facade);
        // Declared before the plug-in, which is created with pointers to both: locals are
        // destroyed in reverse order, so the service and the host plug-in outlive it.
        host::Service<IAXMYSJobService> job;
        host::ServicePlugin<IKMVServicePlugin> hostPlugin;
        std::unique_ptr<IKMVRegionServicePlugin> plugin(
            facade->createServicePlugin(&job, &hostPlugin));
        ASSERT_TRUE(plugin);
        plugin->doRegister();
        EXPECT_TRUE(plugin->getBizServicePluginFacade());
        plugin->unRegister();
        host::Service<IAXMResourceService> other;
        // A service that is not a job service gets a null pointer, not a plug-in that fails later.
        EXPECT_EQ(facade->createServicePlugin(&other, &hostPlugin), nullptr);
        // Each call hands out a new facade.
        std::unique_ptr<IAXMServicePluginFacade> second(
            loader.getAXMServicePluginFacade()(QString()));
        EXPECT_NE(second, facade);
    }
    std::unique_ptr<IAXMUIPluginFacade> ui(loader.getAXMUIPluginFacade()(nullptr));
    EXPECT_TRUE(ui);
}

TEST(Exports, OnlyTheThreeEntryPointsAreExported)
{
    QProcess nm;
    // -D lists the dynamic symbols and --defined-only drops the imports, so what remains is what
    // the library itself exports.
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), kPluginFile});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().constData();
    QStringList names;
    for (const QString &line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n')) {
        // A line reads address, type, name, as in \"0000 T initEngine\", so the last part is the
        // name. The output ends in a newline, which yields one empty line to skip.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            names << parts.last();
    }
    // Sorted so the order nm prints in does not matter; the expected list is alphabetical for the
    // same reason.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"getAXMServicePluginFacade", "getAXMUIPluginFacade", "initEngine"}));
}

TEST(Exports, InitEngineRunsTheSiblingLoaderThenTheEngine)
{
    host::PluginLoader loader(kPluginFile);
    ASSERT_TRUE(loader.load());
    // The log is shared by the process, so entries made before this point have to go first.
    host::callLog().clear();
    loader.initEngine()(QStringLiteral("C:/AXM/engine"));
    loader.initEngine()(QStringLiteral("again"));
    // The second call runs both initialisers again with its own argument: nothing limits them to
    // one run.
    EXPECT_EQ(host::callLog(),
              (QStringList{"sibling.initEngine:C:/AXM/engine", "tdx.initEngine:C:/AXM/engine",
                           "sibling.initEngine:again", "tdx.initEngine:again"}));
}

} // namespace
