// Which region plug-in each kind of host service or host service plug-in gets.

#include "plugin/biz_service_facades.h"
#include "plugin/engine_loader.h"
#include "plugin/service_facade.h"
#include "plugin/service_plugins.h"
#include "services/bid_project_plugin.h"
#include "services/job_project_plugin.h"
#include "services/new_job_plugin.h"
#include "services/resource_plugin.h"
#include "upgrade/update_plugin.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/host_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

using Plugin = std::unique_ptr<IKMVRegionServicePlugin>;

// The dynamic type's name of what a factory returned, "null" for nothing.
std::string kindOf(const IKMVRegionServicePlugin *plugin)
{
    // The null test has to come first: typeid on a dereferenced null pointer throws
    // std::bad_typeid. On a live object it gives the class that was really created, not the
    // interface the pointer is declared with.
    return plugin ? typeid(*plugin).name() : "null";
}

// Spells a class the way kindOf does, so a comparison demands that exact class. An object of a
// class derived from T gives another name and fails the test.
template <class T> std::string kind()
{
    return typeid(T).name();
}

// One row of the dispatch table. It holds a factory and not an object because gtest copies its
// parameters and a unique_ptr cannot be copied; each test run therefore builds its own service.
struct ServiceCase {
    const char *name;
    std::function<std::unique_ptr<IKMVService>()> make;
    std::string expected;
};

// Returns a factory for one host object that implements all the listed interfaces at once. Rows
// with two interfaces use this to show which one the facade looks at first.
template <class... I> std::function<std::unique_ptr<IKMVService>()> service()
{
    return [] { return std::unique_ptr<IKMVService>(new host::Service<I...>); };
}

class ServiceFacadeDispatch : public ::testing::TestWithParam<ServiceCase> {};

// The host plug-in and the service are declared before the region plug-ins, so they are destroyed
// after them and the pointers kept inside stay valid for the whole test.
TEST_P(ServiceFacadeDispatch, FirstMatchingRowWins)
{
    AXMHeiLongJiangServicePluginFacade facade(QStringLiteral("host"));
    host::ServicePlugin<IKMVServicePlugin> hostPlugin;
    const std::unique_ptr<IKMVService> s = GetParam().make();
    Plugin first(facade.createServicePlugin(s.get(), &hostPlugin));
    EXPECT_EQ(kindOf(first.get()), GetParam().expected);
    // Rows that expect "null" end here. If nothing came back where a class was expected, the
    // comparison above has already recorded the failure.
    if (!first)
        return;
    // Every call yields a new object, and the plug-in keeps both host objects.
    Plugin second(facade.createServicePlugin(s.get(), &hostPlugin));
    // Both objects are still alive at this point, so different addresses do mean different
    // objects; after a delete the allocator could hand out the same address again.
    EXPECT_NE(first, second);
    // The getters are reached through the common region base class, so a created plug-in that does
    // not derive from it fails here and does not go on to a null dereference.
    auto *region = dynamic_cast<NRTRegionServicePlugin *>(first.get());
    ASSERT_TRUE(region);
    EXPECT_EQ(region->getServicePlugin(), &hostPlugin);
    EXPECT_EQ(region->getService(), s.get());
}

// In the rows with two interfaces the one that must lose is listed first in the template
// arguments. The expected class can therefore come only from the order of the facade's own tests,
// not from the order of the bases.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServiceFacadeDispatch,
    ::testing::Values(
        ServiceCase{"YSJob", service<IAXMYSJobService>(), kind<AXMHeiLongJiangJobServicePlugin>()},
        ServiceCase{"YSBid", service<IAXMYSBidService>(), kind<AXMHeiLongJiangBidServicePlugin>()},
        ServiceCase{"JSHTWJob", service<IAXMJSHTWJobService>(),
                    kind<AXMHeiLongJiangJobServicePlugin>()},
        ServiceCase{"JSHTNJob", service<IAXMJSHTNJobService>(),
                    kind<AXMHeiLongJiangJobServicePlugin>()},
        ServiceCase{"JSBid", service<IAXMJSBidService>(), kind<AXMHeiLongJiangBidServicePlugin>()},
        ServiceCase{"Update", service<INRTUpdateService>(), kind<AXMHeiLongJiangUpdatePlugin>()},
        ServiceCase{"NewJob", service<IAXMNewJobService>(),
                    kind<AXMHeiLongJiangNewJobServicePlugin>()},
        // First match: row 1 before the bid rows, row 6 before row 7.
        ServiceCase{"YSJobAndJSBid", service<IAXMJSBidService, IAXMYSJobService>(),
                    kind<AXMHeiLongJiangJobServicePlugin>()},
        ServiceCase{"UpdateAndNewJob", service<IAXMNewJobService, INRTUpdateService>(),
                    kind<AXMHeiLongJiangUpdatePlugin>()},
        ServiceCase{"NewJobAndJSHTNJob", service<IAXMNewJobService, IAXMJSHTNJobService>(),
                    kind<AXMHeiLongJiangJobServicePlugin>()},
        // Not served: other kinds, and plain job or bid services outside the audit product.
        ServiceCase{"Resource", service<IAXMResourceService>(), "null"},
        ServiceCase{"PlainJob", service<INRTJobService>(), "null"},
        ServiceCase{"PlainAuditBid", service<IAXMBidService>(), "null"}),
    [](const auto &info) { return std::string(info.param.name); });

// One host plug-in is offered to both facades, and each has its own expected class. No row expects
// an object from both: what the job side serves, the bid side must refuse, and the other way
// round.
struct BizCase {
    const char *name;
    std::function<std::unique_ptr<IKMVServicePlugin>()> make;
    std::string job; // what the unit-project facade creates
    std::string bid; // what the construction-project facade creates
};

// The counterpart of service() for host plug-ins: a factory for one object with all the listed
// plug-in interfaces.
template <class... I> std::function<std::unique_ptr<IKMVServicePlugin>()> hostPlugin()
{
    return [] { return std::unique_ptr<IKMVServicePlugin>(new host::ServicePlugin<I...>); };
}

class BizFacadeDispatch : public ::testing::TestWithParam<BizCase> {};

TEST_P(BizFacadeDispatch, Rows)
{
    // One object that is both a job and a bid service, so both facades can be built over it and
    // the service check below is the same for either result.
    host::Service<IAXMYSJobService, IAXMYSBidService> s;
    AXMHeiLongJiangJobServiceFacade jobFacade(&s);
    AXMHeiLongJiangBidServiceFacade bidFacade(&s);
    const std::unique_ptr<IKMVServicePlugin> p = GetParam().make();
    Plugin fromJob(jobFacade.createBizServicePlugin(p.get()));
    Plugin fromBid(bidFacade.createBizServicePlugin(p.get()));
    EXPECT_EQ(kindOf(fromJob.get()), GetParam().job);
    EXPECT_EQ(kindOf(fromBid.get()), GetParam().bid);
    // A refused plug-in is null, dynamic_cast of null gives null again, and the loop passes over
    // it. Only created plug-ins are asked for their two host objects.
    for (IKMVRegionServicePlugin *made : {fromJob.get(), fromBid.get()}) {
        auto *region = dynamic_cast<NRTRegionServicePlugin *>(made);
        if (!region)
            continue;
        EXPECT_EQ(region->getServicePlugin(), p.get());
        // The cast turns the concrete host object into the interface pointer that getService()
        // returns, so both sides of the comparison have one type and point to the same subobject.
        EXPECT_EQ(region->getService(), static_cast<IKMVService *>(&s));
    }
    if (fromJob) {
        // Made while the first one still exists, for the same reason as in the service test: a
        // reused address would hide a shared object.
        Plugin again(jobFacade.createBizServicePlugin(p.get()));
        EXPECT_NE(again, fromJob);
    }
}

// ResourceAndJobProject names the job project interface first and still expects the resource
// plug-in, so the resource test has to come before the job project test. The two plain rows show
// that the general project interfaces are not enough.
INSTANTIATE_TEST_SUITE_P(
    Rows, BizFacadeDispatch,
    ::testing::Values(
        BizCase{"Resource", hostPlugin<INRTResourceServicePlugin>(),
                kind<AXMHeiLongJiangResourceServicePlugin>(), "null"},
        BizCase{"AuditJobProject", hostPlugin<IAXMJobProjectServicePlugin>(),
                kind<AXMHeiLongJiangJobProjectServicePlugin>(), "null"},
        BizCase{"ResourceAndJobProject",
                hostPlugin<IAXMJobProjectServicePlugin, INRTResourceServicePlugin>(),
                kind<AXMHeiLongJiangResourceServicePlugin>(), "null"},
        BizCase{"AuditBidProject", hostPlugin<IAXMBidProjectServicePlugin>(), "null",
                kind<AXMHeiLongJiangBidProjectServicePlugin>()},
        BizCase{"PlainJobProject", hostPlugin<INRTJobProjectServicePlugin>(), "null", "null"},
        BizCase{"PlainBidProject", hostPlugin<INRTBidProjectServicePlugin>(), "null", "null"},
        BizCase{"Other", hostPlugin<IKMVServicePlugin>(), "null", "null"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JobAndBidServicePlugins, OneFacadePerPluginOverTheService)
{
    host::Service<IAXMYSJobService, IAXMJSBidService> s;
    host::ServicePlugin<IKMVServicePlugin> hostPlugin;
    {
        // The inner block destroys the plug-in before the test ends, so its destructor runs after
        // the facade has been handed out. The facade pointer must not be used beyond this block.
        AXMHeiLongJiangJobServicePlugin job(&hostPlugin, &s);
        IKMVBizServicePluginFacade *facade = job.getBizServicePluginFacade();
        ASSERT_TRUE(dynamic_cast<AXMHeiLongJiangJobServiceFacade *>(facade));
        // A second request returns the same pointer: the facade is created once and then kept by
        // the plug-in.
        EXPECT_EQ(job.getBizServicePluginFacade(), facade);
        job.doRegister();
        job.unRegister();
        // The facade hands the plug-ins the job service.
        host::ServicePlugin<IAXMJobProjectServicePlugin> jobProject;
        // Declared after jobProject and so destroyed before it; the host plug-in that receives the
        // registration outlives the object that registers.
        Plugin made(facade->createBizServicePlugin(&jobProject));
        made->doRegister();
        // ASSERT and not EXPECT, because first() on an empty list is not allowed. Registration
        // must have added exactly one entry.
        ASSERT_EQ(jobProject.matchSSRXLList.size(), 1);
        EXPECT_FALSE(jobProject.matchSSRXLList.first()->getMatchWindowFile(10).isEmpty());
        made->unRegister();
    }
    {
        AXMHeiLongJiangBidServicePlugin bid(&hostPlugin, &s);
        IKMVBizServicePluginFacade *facade = bid.getBizServicePluginFacade();
        ASSERT_TRUE(dynamic_cast<AXMHeiLongJiangBidServiceFacade *>(facade));
        EXPECT_EQ(bid.getBizServicePluginFacade(), facade);
    }
    // Never asked: destroying deletes nothing (the sanitizer build checks both paths).
    AXMHeiLongJiangJobServicePlugin unused(&hostPlugin, &s);
    AXMHeiLongJiangBidServicePlugin unusedBid(&hostPlugin, &s);
}

TEST(EngineLoader, OwnInitEngineRunsTheSiblingThenTheEngineWithTheSameText)
{
    // The call log is shared by the whole process, so entries left by earlier tests have to go
    // before the exact list is compared.
    host::callLog().clear();
    std::unique_ptr<NRTHeiLongJiangPluginTDXEngineLoader> loader =
        std::make_unique<AXMHeiLongJiangPluginTDXEngineLoader>();
    // Called through the base class pointer, so the override in the derived loader must be the one
    // that runs. The space in the path shows that the text reaches both engines unchanged.
    loader->initEngine(QStringLiteral("D:/x y"));
    EXPECT_EQ(host::callLog(), (QStringList{"sibling.initEngine:D:/x y", "tdx.initEngine:D:/x y"}));
}

} // namespace
