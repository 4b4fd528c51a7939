/*
 * Exercises the layer that plugins are hosted in: the table of frame URLs, the UI and service
 * plugin bases, message sinks, installation paths and the tool bar. The plugin tests build a
 * business service on the stack, hand its address to a UI service or straight to a plugin, and
 * then compare the pointers that come back. Each object must therefore outlive those that point to
 * it, and inner scopes force a destructor to run before the last check. Message sinks and the
 * install path are reached through static calls, so a test puts them back before it ends.
 */
#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/install_paths.h"
#include "host/framework/message_box.h"
#include "host/framework/ui.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(FrameURLs, EveryFunctionNamesItsOwnFrame)
{
    const QList<host::FrameURL> urls = host::allFrameURLs();
    QSet<QString> seen;
    // The set holds the URLs met so far, so a duplicate fails at its second occurrence. EXPECT
    // instead of ASSERT lets one run report all the bad entries.
    for (const host::FrameURL &entry : urls) {
        EXPECT_FALSE(entry.url.isEmpty()) << entry.function.toStdString();
        EXPECT_FALSE(seen.contains(entry.url)) << entry.url.toStdString();
        seen.insert(entry.url);
    }
    // Functions of the same name on two classes are two frames.
    EXPECT_NE(NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
              ZUDJobFrameURLUtils::overallServiceCostGridFrameURL());
    EXPECT_NE(NRTJobFrameURLUtils::optionHeiLongJiangURl(),
              NRTBidFrameURLUtils::optionHeiLongJiangURl());
    EXPECT_EQ(host::frameURLOf(QStringLiteral("NRTJobFrameURLUtils::bqGridFrameURL")),
              NRTJobFrameURLUtils::bqGridFrameURL());
    // An unknown function name gives an empty string. That is unambiguous because the loop above
    // rejects an empty URL in the table.
    EXPECT_TRUE(host::frameURLOf(QStringLiteral("Nope::nope")).isEmpty());
}

TEST(FrameURLs, EveryFrameHasItsOwnCaptionAndGloss)
{
    QSet<QString> captions;
    for (const host::FrameURL &entry : host::allFrameURLs()) {
        EXPECT_FALSE(entry.gloss.isEmpty()) << entry.function.toStdString();
        // A caption is Chinese, as the application titles its screens.
        ASSERT_FALSE(entry.caption.isEmpty()) << entry.function.toStdString();
        // 0x4E00 is where the CJK Unified Ideographs block starts, so a caption that opens with a
        // Latin letter such as A (0x0041) fails. The ASSERT before it protects at(0), which must
        // not be called on an empty string.
        EXPECT_GE(entry.caption.at(0).unicode(), 0x4E00) << entry.function.toStdString();
        EXPECT_FALSE(captions.contains(entry.caption)) << entry.caption.toStdString();
        captions.insert(entry.caption);
    }
    const QString url = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
    EXPECT_EQ(host::frameCaption(url), QStringLiteral("总承包服务费"));
    EXPECT_EQ(host::frameTitle(url),
              QStringLiteral("总承包服务费 (general-contractor service fee)"));
    // A frame the host does not know keeps its URL.
    EXPECT_EQ(host::frameTitle(QStringLiteral("x://y")), QStringLiteral("x://y"));
    EXPECT_EQ(host::frameURLEntry(QStringLiteral("x://y")), nullptr);
}

// Counts destructions through a pointer, because the count has to be read after the extension is
// gone. The counter belongs to the test and must outlive the extension.
struct CountingExtension : KMVFrameExtension {
    explicit CountingExtension(int *destroyed) : KMVFrameExtension(nullptr), m_destroyed(destroyed)
    {
    }
    ~CountingExtension() override { ++*m_destroyed; }
    int *m_destroyed;
};

struct TestUIPlugin : NRTUIPlugin {
    using NRTUIPlugin::NRTUIPlugin;
    // Registers nothing, so the extensions in the plugin are just those a test adds by hand.
    void registerExtensions() override {}
};

TEST(UIPlugin, OwnsItsExtensionsAndReplacesOnTheSameURL)
{
    int destroyed = 0;
    {
        TestUIPlugin plugin(nullptr);
        IKMVFrameExtension *first = new CountingExtension(&destroyed);
        plugin.doRegisterExtension(QStringLiteral("a"), first);
        plugin.doRegisterExtension(QStringLiteral("b"), new CountingExtension(&destroyed));
        EXPECT_EQ(plugin.getFrameExtension(QStringLiteral("a")), first);
        EXPECT_EQ(plugin.getFrameExtension(QStringLiteral("c")), nullptr);
        // Replacing deletes the old extension, so first dangles from here on and may be compared
        // but not dereferenced. The new object is allocated before the old one is deleted, so the
        // two addresses cannot coincide.
        plugin.doRegisterExtension(QStringLiteral("a"), new CountingExtension(&destroyed));
        EXPECT_EQ(destroyed, 1);
        EXPECT_NE(plugin.getFrameExtension(QStringLiteral("a")), first);
        plugin.doRegisterExtension(QStringLiteral("d"), nullptr);
        // Registering an owned extension again, under its own or another URL, changes nothing.
        IKMVFrameExtension *second = plugin.getFrameExtension(QStringLiteral("a"));
        plugin.doRegisterExtension(QStringLiteral("a"), second);
        plugin.doRegisterExtension(QStringLiteral("e"), second);
        EXPECT_EQ(plugin.getFrameExtension(QStringLiteral("a")), second);
        EXPECT_EQ(plugin.getFrameExtension(QStringLiteral("e")), nullptr);
        EXPECT_EQ(destroyed, 1);
        // Two URLs remain: "c" was just looked up, "d" was given null, and "e" was refused because
        // its extension is already owned under "a".
        EXPECT_EQ(plugin.registeredURLs(), (QStringList{"a", "b"}));
        EXPECT_EQ(plugin.getService(), nullptr);
    }
    // Three extensions were created: one died when "a" was replaced and two died with the plugin.
    // A higher count would mean one was deleted twice.
    EXPECT_EQ(destroyed, 3);
}

TEST(UIPlugin, ServiceIsTheViewsBusinessService)
{
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService> ui(&job);
    TestUIPlugin plugin(&ui);
    // Both sides are compared as pointers to the same interface, so the check holds wherever that
    // base lies inside the service object.
    EXPECT_EQ(plugin.getService(), static_cast<IKMVService *>(&job));
    EXPECT_EQ(ui.getJobService(), static_cast<INRTJobService *>(&job));
}

struct Probe : NRTGridFrameExtension {
    using NRTGridFrameExtension::NRTGridFrameExtension;
    INRTJobService *job() const { return getJobService(); }
    INRTBidService *bid() const { return getBidService(); }
};

TEST(GridFrameExtension, ServicesAndMasterRecordsComeFromTheUIService)
{
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService> ui(&job);
    TDXModel model = TDXModel::create();
    TDXTable table = model.addDatabase(QStringLiteral("DB")).addTable(QStringLiteral("T"));
    TDXRecord record = table.newRecord();
    table.append(record);
    // Master records are found by frame URL in this map. "frame" is its one key, so "other" gives
    // a null record below, as does a null UI service.
    ui.currentRecords.insert(QStringLiteral("frame"), record);

    Probe probe(&ui);
    EXPECT_EQ(probe.job(), static_cast<INRTJobService *>(&job));
    // The UI service wraps a job service, so asking for the bid service must give null and not a
    // pointer cast to the wrong interface.
    EXPECT_EQ(probe.bid(), nullptr);
    EXPECT_EQ(probe.getMasterRecord(&ui, QStringLiteral("frame")), record);
    EXPECT_TRUE(probe.getMasterRecord(&ui, QStringLiteral("other")).isNull());
    EXPECT_TRUE(probe.getMasterRecord(nullptr, QStringLiteral("frame")).isNull());

    Probe orphan(nullptr);
    EXPECT_EQ(orphan.job(), nullptr);
    EXPECT_EQ(orphan.queryOption(QStringLiteral("x"), QString()), QVariant());
}

TEST(GridFrameExtension, DefaultHandlerIsAddedOnceAndLeavesOnDetach)
{
    TDXGridSetting setting;
    TDXGridDataSource source(&setting);
    KMVGridEventHandler root(&source);
    {
        AXMGridFrameExtension extension(nullptr);
        extension.attachGridEvent(&root);
        // The second attach must not add the handler again, or cell events would reach it twice.
        // The count runs 1, then 0 after both detaches, then 1 again, and attaching to null leaves
        // that link alone.
        extension.attachGridEvent(&root);
        EXPECT_EQ(root.handlerCount(), 1);
        extension.detachGridEvent(&root);
        EXPECT_EQ(root.handlerCount(), 0);
        extension.detachGridEvent(&root);
        extension.attachGridEvent(&root);
        extension.attachGridEvent(nullptr);
        EXPECT_EQ(root.handlerCount(), 1);
    }
    // Destroyed while attached: its handler has left the grid.
    EXPECT_EQ(root.handlerCount(), 0);
}

TEST(ServicePlugins, BasesCastTheService)
{
    host::Service<IAXMJSBidService> bid;
    NRTRegionServicePlugin plugin(nullptr, &bid);
    EXPECT_EQ(plugin.getService(), static_cast<IKMVService *>(&bid));
    EXPECT_EQ(plugin.getBizServicePluginFacade(), nullptr);

    host::Service<INRTUpdateService> update;
    update.updateContext.updateKind = 7;
    struct Update : NRTUpdateServicePlugin {
        using NRTUpdateServicePlugin::NRTUpdateServicePlugin;
        // Turns a missing context into -1, so it cannot be confused with the 7 set above.
        int kind() const { return getUpdateContext() ? getUpdateContext()->getUpdateKind() : -1; }
    };
    EXPECT_EQ(Update(nullptr, &update).kind(), 7);
    // A service without an update context, like no service at all, must end in the fallback and
    // not in a read through a badly cast pointer.
    EXPECT_EQ(Update(nullptr, &bid).kind(), -1);
    EXPECT_EQ(Update(nullptr, nullptr).kind(), -1);
}

TEST(MessageBox, TipsReachTheSinkAndSinksNest)
{
    QStringList outer;
    QStringList inner;
    // The newest sink takes the tips and hides the one beneath it until its scope ends. The lists
    // are declared before the sinks because the lambdas hold references to them.
    host::ScopedMessageSink first([&](const QString &text) { outer << text; });
    {
        host::ScopedMessageSink second([&](const QString &text) { inner << text; });
        WYNMessageBox::tip(QStringLiteral("一"), nullptr, false);
    }
    WYNMessageBox::tip(QStringLiteral("二"), nullptr, true);
    EXPECT_EQ(inner, QStringList{QStringLiteral("一")});
    EXPECT_EQ(outer, QStringList{QStringLiteral("二")});
}

TEST(MessageBox, TheSinkSeesEverythingATipWasGiven)
{
    QList<host::Tip> tips;
    // Naming the Sink type selects the form that receives the whole tip; the lambdas in the
    // previous test take the text alone.
    host::ScopedMessageSink sink(WYNMessageBox::Sink([&](const host::Tip &tip) { tips << tip; }));
    int window = 0; // stands for a parent widget; the stand-in never touches it
    QWidget *parent = reinterpret_cast<QWidget *>(&window);
    WYNMessageBox::tip(QStringLiteral("一"), parent, true);
    WYNMessageBox::tip(QStringLiteral("二"), nullptr, false);
    ASSERT_EQ(tips.size(), 2);
    EXPECT_EQ(tips[0].text, QStringLiteral("一"));
    EXPECT_EQ(tips[0].parent, parent);
    EXPECT_TRUE(tips[0].flag);
    EXPECT_EQ(tips[1].text, QStringLiteral("二"));
    EXPECT_EQ(tips[1].parent, nullptr);
    EXPECT_FALSE(tips[1].flag);
}

TEST(InstallPaths, RegionPathSitsUnderTheInstallation)
{
    NRTInstallPathUtils::setInstallPath(QStringLiteral("/opt/audit"));
    EXPECT_EQ(NRTInstallPathUtils::getAXMRegionPath(QStringLiteral("HLJ"), QStringLiteral("2019")),
              QStringLiteral("/opt/audit/AXMRegion/HLJ/2019/"));
    // Clears the static path so that later tests do not inherit /opt/audit. The path must still
    // end in a slash, since callers append to it directly.
    NRTInstallPathUtils::setInstallPath(QString());
    EXPECT_TRUE(NRTInstallPathUtils::getInstallPath().endsWith(QLatin1Char('/')));
}

TEST(ToolBar, EntriesAreFoundByName)
{
    host::ToolBar bar({QStringLiteral("Save"), QStringLiteral("SwitchNormPriceRegion")});
    ASSERT_NE(bar.findItem(QStringLiteral("SwitchNormPriceRegion")), nullptr);
    // Names are matched with case. Below, index 2 is one past the last of two entries and gives
    // null.
    EXPECT_EQ(bar.findItem(QStringLiteral("switchnormpriceregion")), nullptr);
    EXPECT_EQ(bar.items(2), nullptr);
    EXPECT_TRUE(bar.items(0)->isEnabled());
}

} // namespace
