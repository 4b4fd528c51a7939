// The registration protocol of every region plug-in that hands hooks to a host list.

#include "services/bid_project_plugin.h"
#include "region/hook_registration.h"
#include "services/job_project_plugin.h"
#include "services/new_job_plugin.h"
#include "services/resource_plugin.h"
#include "upgrade/update_plugin.h"

#include "host/framework/host_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Entries = QList<const void *>;

// Reduces hooks of different interfaces to plain addresses, so that one test body can compare
// lists of any hook type by identity.
template <class I> Entries entries(const QList<I *> &list)
{
    Entries result;
    for (I *p : list)
        result << static_cast<const void *>(p);
    return result;
}

// One host list as the test sees it: read its entries, push a foreign or repeated entry.
struct HostList {
    QString name;
    std::function<Entries()> read;
    std::function<void(const void *)> push;
};

template <class I> HostList hostList(const QString &name, QList<I *> &list)
{
    return {name, [&list] { return entries(list); },
            [&list](const void *p) { list.append(static_cast<I *>(const_cast<void *>(p))); }};
}

// One service and one plug-in object carry all the interfaces the cases below need, so each create
// function can work from the same kind of host.
struct Host {
    host::Service<IAXMYSJobService, IAXMYSBidService, IAXMNewJobService, INRTUpdateService> service;
    host::ServicePlugin<INRTResourceServicePlugin, IAXMJobProjectServicePlugin,
                        IAXMBidProjectServicePlugin>
        plugin;
};

// create hands over a new plug-in that the caller must delete; lists names each host list that
// this plug-in is expected to add a hook to.
struct Case {
    const char *name;
    std::function<IKMVRegionServicePlugin *(Host &)> create;
    std::function<QList<HostList>(Host &)> lists;
};

const Case kCases[] = {
    {"new job",
     [](Host &h) { return new AXMHeiLongJiangNewJobServicePlugin(&h.plugin, &h.service); },
     [](Host &h) {
         return QList<HostList>{hostList("buildNewComparePlugins", h.service.buildNewCompareList)};
     }},
    {"bid project",
     [](Host &h) { return new AXMHeiLongJiangBidProjectServicePlugin(&h.plugin, &h.service); },
     [](Host &h) {
         return QList<HostList>{
             hostList("collectAnalyseDataPlugins", h.plugin.collectAnalyseDataList),
             hostList("queryCanAddJobToBidPlugins", h.plugin.queryCanAddJobToBidList)};
     }},
    {"job project",
     [](Host &h) { return new AXMHeiLongJiangJobProjectServicePlugin(&h.plugin, &h.service); },
     [](Host &h) {
         return QList<HostList>{hostList("matchSSRXLPlugins", h.plugin.matchSSRXLList),
                                hostList("customDataTransPlugins", h.plugin.customDataTransList)};
     }},
    {"resource",
     [](Host &h) { return new AXMHeiLongJiangResourceServicePlugin(&h.plugin, &h.service); },
     [](Host &h) {
         return QList<HostList>{
             hostList("queryAdjustResourcePlugins", h.plugin.queryAdjustResourceList)};
     }},
    {"update", [](Host &h) { return new AXMHeiLongJiangUpdatePlugin(&h.plugin, &h.service); },
     [](Host &h) {
         return QList<HostList>{hostList("afterUpdatePlugins", h.service.afterUpdateList),
                                hostList("afterBidUpdatePlugins", h.service.afterBidUpdateList)};
     }},
};

class Registration : public ::testing::TestWithParam<Case> {};

TEST_P(Registration, AppendsOnceRemovesFirstOccurrenceDeletesAndClears)
{
    Host h;
    const QList<HostList> lists = GetParam().lists(h);
    // A foreign entry already in every list keeps its place throughout.
    int foreignValue = 0;
    // Just a unique address. It points to an int and not to a hook, so registration code that
    // called or deleted entries it does not own would break here.
    const void *foreign = &foreignValue;
    for (const HostList &list : lists)
        list.push(foreign);

    std::unique_ptr<IKMVRegionServicePlugin> plugin(GetParam().create(h));
    ASSERT_TRUE(plugin);
    // These plug-ins are the last stage: they offer no facade for creating others.
    EXPECT_EQ(plugin->getBizServicePluginFacade(), nullptr);
    plugin->doRegister();
    plugin->doRegister(); // the hook is already in the list: not appended again
    QList<const void *> hooks;
    for (const HostList &list : lists) {
        const Entries now = list.read();
        // One foreign entry plus one hook after two doRegister calls; 3 would mean the second call
        // appended again. The assertion also protects the last() below.
        ASSERT_EQ(now.size(), 2) << qPrintable(list.name);
        EXPECT_EQ(now.first(), foreign) << qPrintable(list.name);
        hooks << now.last();
    }

    // The hook twice in the list, behind another foreign entry: only the first goes.
    for (int i = 0; i < lists.size(); ++i) {
        // With F for foreign and H for the hook, the list goes from F H to F H F H. unRegister
        // takes the first H and leaves F F H, while removing every H would leave F F.
        lists[i].push(foreign);
        lists[i].push(hooks[i]);
    }
    // From here on the values in hooks are used only as addresses to compare, because unRegister
    // deletes the objects.
    plugin->unRegister();
    for (int i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].read(), (Entries{foreign, foreign, hooks[i]}))
            << qPrintable(lists[i].name);

    // The field was cleared: a second unRegister touches nothing (and deletes nothing twice).
    plugin->unRegister();
    // Still F F H: a plug-in that remembered its hook would find the remaining H and bring the
    // size down to 2.
    for (int i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].read().size(), 3) << qPrintable(lists[i].name);
}

TEST_P(Registration, PluginWithoutRegistrationDestroysCleanly)
{
    Host h;
    std::unique_ptr<IKMVRegionServicePlugin> plugin(GetParam().create(h));
    // No doRegister came before, so there is no hook to remove, and the lists, which get no
    // foreign entry in this test, must stay empty.
    plugin->unRegister();
    for (const HostList &list : GetParam().lists(h))
        EXPECT_TRUE(list.read().isEmpty());
}

// GoogleTest does not allow spaces in names, so "new job" becomes "newjob"; names in kCases must
// still differ once their spaces are gone.
INSTANTIATE_TEST_SUITE_P(Plugins, Registration, ::testing::ValuesIn(kCases), [](const auto &info) {
    QString name = QString::fromLatin1(info.param.name);
    return name.remove(QLatin1Char(' ')).toStdString();
});

struct Hook {
    virtual ~Hook() = default;
};

// Tests the two helpers directly, without a plug-in. other lives on the stack, so unregisterHook
// must delete only the hook it is given.
TEST(HookRegistration, RegisterIsIdempotentAndUnregisterTakesTheFirstOccurrence)
{
    QList<Hook *> list;
    Hook other;
    auto *hook = new Hook;
    registerHook(list, hook);
    registerHook(list, hook);
    EXPECT_EQ(list, (QList<Hook *>{hook}));
    list = {&other, hook, &other, hook};
    // The hook pointer is passed by reference and comes back null, which is what makes a repeated
    // unRegister harmless in the plug-ins. The list goes from other, hook, other, hook to other,
    // other, hook.
    unregisterHook(&list, hook);
    EXPECT_EQ(hook, nullptr);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0), &other);
    EXPECT_EQ(list.at(1), &other);
}

} // namespace
