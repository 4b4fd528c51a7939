/*
 * Checks how the region's update plug-in hooks its two steps into an update service and takes them
 * out again. doRegister creates the steps and appends one to each list of the service; unRegister
 * removes and releases them, after which the plug-in answers null for both. In between the host
 * calls the steps through the lists, and they consult the service's update context at that moment.
 * In each test the service is declared before the plug-in and so outlives it.
 */
#include "upgrade/update_plugin.h"

#include "upgrade/after_bid_update.h"
#include "upgrade/after_update.h"

#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "tests/support/hollow_host.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using UpdateService = host::Service<INRTUpdateService>;
using HostPlugin = host::ServicePlugin<IKMVServicePlugin>;

// Stands for a step that somebody else listed, to show that the plug-in leaves foreign entries and
// their order alone.
struct OtherStep : INRTAfterUpdatePlugin {
    void afterUpdate(TDXModel, TDXModel, int *) override {}
};

TEST(UpdatePlugin, RegistersOneStepInEachListAndNoFacade)
{
    UpdateService service;
    HostPlugin hostPlugin;
    AXMHeiLongJiangUpdatePlugin plugin(&hostPlugin, &service);
    EXPECT_EQ(plugin.getBizServicePluginFacade(), nullptr);
    // The steps do not exist until doRegister; building the plug-in creates none.
    EXPECT_EQ(plugin.afterUpdateStep(), nullptr);

    plugin.doRegister();
    ASSERT_EQ(service.afterBidUpdateList.size(), 1);
    ASSERT_EQ(service.afterUpdateList.size(), 1);
    EXPECT_EQ(service.afterBidUpdateList.first(), plugin.afterBidUpdateStep());
    EXPECT_EQ(service.afterUpdateList.first(), plugin.afterUpdateStep());
    // The list holds interface pointers, so the cast is what proves the concrete type of the step.
    EXPECT_NE(
        dynamic_cast<AXM4HeiLongJiangAfterBidUpdatePlugin *>(service.afterBidUpdateList.first()),
        nullptr);

    plugin.unRegister();
    EXPECT_TRUE(service.afterBidUpdateList.isEmpty());
    EXPECT_TRUE(service.afterUpdateList.isEmpty());
    EXPECT_EQ(plugin.afterBidUpdateStep(), nullptr);
    EXPECT_EQ(plugin.afterUpdateStep(), nullptr);
}

TEST(UpdatePlugin, ASecondRegisterAppendsNothingAndKeepsTheSteps)
{
    UpdateService service;
    OtherStep other;
    service.afterUpdateList << &other;
    AXMHeiLongJiangUpdatePlugin plugin(nullptr, &service);
    plugin.doRegister();
    INRTAfterUpdatePlugin *step = plugin.afterUpdateStep();
    // Must keep the first step: a new one would leave the pointer already in the list without its
    // owner.
    plugin.doRegister();
    EXPECT_EQ(plugin.afterUpdateStep(), step);
    EXPECT_EQ(service.afterUpdateList, (QList<INRTAfterUpdatePlugin *>{&other, step}));
    EXPECT_EQ(service.afterBidUpdateList.size(), 1);
    plugin.unRegister();
    EXPECT_EQ(service.afterUpdateList, QList<INRTAfterUpdatePlugin *>{&other});
}

TEST(UpdatePlugin, UnregisterRemovesOnlyTheFirstOccurrence)
{
    UpdateService service;
    OtherStep other;
    AXMHeiLongJiangUpdatePlugin plugin(nullptr, &service);
    plugin.doRegister();
    INRTAfterUpdatePlugin *step = plugin.afterUpdateStep();
    // The list is now step, other, step. Removing the first occurrence leaves other, step.
    service.afterUpdateList << &other << step; // the host listed it once more
    plugin.unRegister();
    ASSERT_EQ(service.afterUpdateList.size(), 2);
    EXPECT_EQ(service.afterUpdateList.at(0), &other);
    // The step is already released here, so its pointer is compared as an address and must not be
    // called.
    EXPECT_EQ(service.afterUpdateList.at(1), step); // a stale entry the host put there
    EXPECT_EQ(plugin.afterUpdateStep(), nullptr);
    plugin.unRegister(); // nothing left to release
    EXPECT_EQ(service.afterUpdateList.size(), 2);
}

// A project of bill style 3 with its options and an empty summary table, which it answers.
TDXTable billStyle3Project(TDXModel &model)
{
    testsupport::addRow(testsupport::makeTable(model, dbnBusinessDB, ptnOption,
                                               {pfnEstiType + ":int", pfnBQEstiStyle + ":int"}),
                        {{pfnEstiType, 1}, {pfnBQEstiStyle, 3}});
    // The row is added without a classification, which the step accepts like an empty one. With no
    // anchor in the summary table, a step that applies appends exactly one row.
    testsupport::addRow(
        testsupport::makeTable(model, dbnBusinessDB, ptnBidOption, {pfnBidClassificationID}));
    return testsupport::makeTable(model, dbnBusinessDB, ptnSummary,
                                  {pfnCostCode, pfnSummaryItemType + ":int"});
}

TEST(UpdatePlugin, StepsReadTheUpdateContextOfTheService)
{
    UpdateService service;
    AXMHeiLongJiangUpdatePlugin plugin(nullptr, &service);
    plugin.doRegister();
    TDXModel model = TDXModel::create();
    TDXTable summary = billStyle3Project(model);
    int kind = 2;
    // Step, model and kind stay the same for both calls; only the update kind goes from 3 to 1.
    // The row count going from 0 to 1 shows that the context is read on each call and not kept
    // from doRegister.
    service.updateContext.updateKind = 3;
    service.afterUpdateList.first()->afterUpdate(model, model, &kind);
    EXPECT_EQ(summary.recordCount(), 0);
    service.updateContext.updateKind = 1;
    service.afterUpdateList.first()->afterUpdate(model, model, &kind);
    EXPECT_EQ(summary.recordCount(), 1);
    plugin.unRegister();
}

// An update service that answers no update context: the steps are registered and change
// nothing, as without the upgrade kind that calls for them.
TEST(UpdatePlugin, WithoutAnUpdateContextTheStepsChangeNothing)
{
    hollow::Service<INRTUpdateService> service(hollow::Depth::Service);
    AXMHeiLongJiangUpdatePlugin plugin(nullptr, &service);
    plugin.doRegister();
    ASSERT_EQ(service.afterUpdateList.size(), 1);
    ASSERT_EQ(service.afterBidUpdateList.size(), 1);
    TDXModel model = TDXModel::create();
    TDXTable summary = billStyle3Project(model);
    int kind = 2;
    service.afterUpdateList.first()->afterUpdate(model, model, &kind);
    service.afterBidUpdateList.first()->afterBidUpdate(nullptr, model, QVariant(), model);
    // The same project gets a row when the update kind is 1, so the zero here comes from the
    // missing context.
    EXPECT_EQ(summary.recordCount(), 0);
    plugin.unRegister();
    EXPECT_TRUE(service.afterUpdateList.isEmpty());
    EXPECT_TRUE(service.afterBidUpdateList.isEmpty());
}

TEST(UpdatePlugin, WithoutAnUpdateServiceNothingIsCreated)
{
    host::Service<INRTJobService> jobService;
    // The first service is null, the second is a service of another type.
    for (IKMVService *service :
         {static_cast<IKMVService *>(nullptr), static_cast<IKMVService *>(&jobService)}) {
        AXMHeiLongJiangUpdatePlugin plugin(nullptr, service);
        plugin.doRegister();
        EXPECT_EQ(plugin.afterUpdateStep(), nullptr);
        EXPECT_EQ(plugin.afterBidUpdateStep(), nullptr);
        // Has to cope with a doRegister that created nothing.
        plugin.unRegister();
    }
    // The job service has a list of the same name, but the plug-in goes by the type of the service
    // and leaves it empty.
    EXPECT_TRUE(jobService.afterUpdateList.isEmpty());
}

} // namespace
