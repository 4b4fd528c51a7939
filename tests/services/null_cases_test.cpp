// Null services, host plug-ins, models, tables, records and fields: nothing crashes and each
// step skips its change.

#include "plugin/biz_service_facades.h"
#include "plugin/service_facade.h"
#include "plugin/service_plugins.h"
#include "services/bid_project_plugin.h"
#include "services/flag_sync.h"
#include "services/job_project_plugin.h"
#include "services/new_job_plugin.h"
#include "services/resource_plugin.h"

#include "region/region_constants.h"
#include "region/region_rules.h"

#include "tests/services/service_fixtures.h"
#include "tests/support/hollow_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A job service over a 2019-series model, and a bid service whose settings pass every test.
struct Hosts {
    Hosts()
    {
        host::ProjectConfig config;
        config.model = svc::projectModel(true, QStringLiteral("HLJ2019"));
        config.categoryCode = c_nJobCategoryRainyNight;
        // Both services get the same settings, so a case can use either one as the answering host
        // against which a null or hollow one is compared.
        job.info.config = config;
        bid.info.config = config;
    }
    host::Service<IAXMYSJobService> job;
    host::Service<IAXMYSBidService> bid;
};

// Registers, runs nothing, unregisters and deletes a plug-in.
void cycle(IKMVRegionServicePlugin *plugin)
{
    // Takes ownership at once, so the plug-in is deleted at the end of the call; a failed
    // assertion here leaves only this function, not the calling case.
    std::unique_ptr<IKMVRegionServicePlugin> owned(plugin);
    ASSERT_TRUE(owned);
    owned->doRegister();
    owned->unRegister();
}

// One table entry: run receives hosts and a message collector made for that case alone, and name
// becomes part of the test's name.
struct Case {
    const char *name;
    std::function<void(Hosts &, svc::Messages &)> run;
};

// The table goes into the business database of the caller's model. Entries in fields give a name
// and a type, or a name and the table it links to, as in "PID>BQItem".
TDXTable flagTable(TDXModel &model, const QString &name, const QStringList &fields)
{
    return testsupport::makeTable(model, dbnBusinessDB, name, fields, CFBFX);
}

// Most entries pair a null input with a check that a row, count or flag kept its value, so a step
// that wrongly went ahead shows up even when nothing crashes.
const Case kCases[] = {
    {"ServiceFacadeNullService",
     [](Hosts &, svc::Messages &) {
         // The braces matter: with QString() inside the parentheses this line would declare a
         // function instead of an object.
         AXMHeiLongJiangServicePluginFacade facade(QString{});
         EXPECT_EQ(facade.createServicePlugin(nullptr, nullptr), nullptr);
     }},
    {"BizFacadesNullPlugin",
     [](Hosts &h, svc::Messages &) {
         // The service is present here and the host plug-in is null, which alone is enough for
         // both facades to create nothing. The next case turns this round.
         EXPECT_EQ(AXMHeiLongJiangJobServiceFacade(&h.job).createBizServicePlugin(nullptr),
                   nullptr);
         EXPECT_EQ(AXMHeiLongJiangBidServiceFacade(&h.bid).createBizServicePlugin(nullptr),
                   nullptr);
     }},
    {"JobFacadeNullServiceStillCreates",
     [](Hosts &, svc::Messages &) {
         AXMHeiLongJiangJobServiceFacade facade(nullptr);
         host::ServicePlugin<IAXMJobProjectServicePlugin> hostPlugin;
         // A null service does not stop creation or registration. The hooks reach the host lists
         // and must cope by themselves when they are called. plugin is declared after hostPlugin,
         // so it is destroyed first, while the lists it registered with still exist.
         std::unique_ptr<IKMVRegionServicePlugin> plugin(
             facade.createBizServicePlugin(&hostPlugin));
         ASSERT_TRUE(plugin);
         plugin->doRegister();
         // Must stop the case on failure, because first() on an empty QList is undefined.
         ASSERT_EQ(hostPlugin.matchSSRXLList.size(), 1);
         EXPECT_TRUE(hostPlugin.matchSSRXLList.first()->getMatchWindowFile(10).isEmpty());
         hostPlugin.customDataTransList.first()->transRecord(TDXRecord(), TDXRecord());
         plugin->unRegister();
     }},
    {"JobAndBidServicePluginsNullService",
     [](Hosts &, svc::Messages &) {
         AXMHeiLongJiangJobServicePlugin job(nullptr, nullptr);
         // The facade exists even without a service; it is the null plug-in passed to it below
         // that makes the result null.
         ASSERT_TRUE(job.getBizServicePluginFacade());
         EXPECT_EQ(job.getBizServicePluginFacade()->createBizServicePlugin(nullptr), nullptr);
         AXMHeiLongJiangBidServicePlugin bid(nullptr, nullptr);
         ASSERT_TRUE(bid.getBizServicePluginFacade());
         job.doRegister();
         job.unRegister();
     }},
    {"RegionPluginsNullHostObjects",
     [](Hosts &h, svc::Messages &) {
         cycle(new AXMHeiLongJiangNewJobServicePlugin(nullptr, nullptr));
         cycle(new AXMHeiLongJiangBidProjectServicePlugin(nullptr, &h.bid));
         cycle(new AXMHeiLongJiangJobProjectServicePlugin(nullptr, &h.job));
         cycle(new AXMHeiLongJiangResourceServicePlugin(nullptr, &h.job));
         // A host plug-in of the wrong kind counts as none.
         host::ServicePlugin<INRTResourceServicePlugin> resource;
         // This host plug-in offers the resource interface and not the bid one, so the region
         // plug-in finds no list to hook into and the cycle must pass as it does with null.
         cycle(new AXMHeiLongJiangBidProjectServicePlugin(&resource, &h.bid));
         EXPECT_TRUE(resource.queryAdjustResourceList.isEmpty());
     }},
    {"NewCompareNullModels",
     [](Hosts &, svc::Messages &messages) {
         // Starts as false so that the true expected below must have been written by the check:
         // two null models count as the same form and raise no series message.
         bool allowed = false;
         AXMHeiLongJiangBuildNewCompareAXMPlugin().checkBuildNewCompare(TDXModel(), TDXModel(),
                                                                        allowed);
         EXPECT_TRUE(allowed);
         EXPECT_TRUE(messages.texts.isEmpty());
     }},
    {"CollectNullServiceNodeRowTable",
     [](Hosts &h, svc::Messages &) {
         TDXModel model;
         TDXTable nodes =
             testsupport::makeTable(model, dbnBusinessDB, ptnBidNode, {"NodeType:int"});
         TDXTable analysis =
             testsupport::makeTable(model, dbnBusinessDB, "CostAnalysis", {"PID:int"});
         const TDXRecord node = testsupport::addRow(nodes, {{pfnNodeType, 0}});
         const TDXRecord row = testsupport::addRow(analysis);
         // This call lacks the service; each of the next three node calls has it and lacks exactly
         // one argument. The analysis table holds one row throughout, so the count of 1 below
         // covers all of them together.
         AXMCollectAnalyseDataPlugin(nullptr).collectNodeData(node, row, analysis);
         AXMCollectAnalyseDataPlugin withService(&h.bid);
         withService.collectNodeData(TDXRecord(), row, analysis);
         withService.collectNodeData(node, TDXRecord(), analysis);
         withService.collectNodeData(node, row, TDXTable());
         withService.collectTableData(TDXTable(), TDXModel());
         EXPECT_EQ(analysis.recordCount(), 1);
         // Missing fields read as zero: the line still goes in, with what the table has.
         withService.collectNodeData(node, row, analysis);
         // The extra row shows that node, row and analysis were usable all along, and that the
         // earlier calls were skipped because of their null arguments.
         EXPECT_EQ(analysis.recordCount(), 2);
     }},
    {"AddJobNullServiceAndModel",
     [](Hosts &, svc::Messages &messages) {
         // Neither side has an option table: same form, nothing said, flag untouched.
         bool allowed = false;
         // Unlike the new-compare check, which turns false into true when it finds no objection,
         // this query leaves the caller's value alone, so the flag has to come back false.
         AXMHeiLongJiangCanAddJobToBidPlugin(nullptr).queryCanAddJobToBid(TDXModel(), allowed);
         EXPECT_FALSE(allowed);
         EXPECT_TRUE(messages.texts.isEmpty());
     }},
    {"TransRecordNullRecordServiceOrFields",
     [](Hosts &h, svc::Messages &) {
         AXMHeiLongJiangCustomDataTransPlugin(nullptr).transRecord(TDXRecord(), TDXRecord());
         AXMHeiLongJiangCustomDataTransPlugin trans(&h.job);
         trans.transRecord(TDXRecord(), TDXRecord());
         trans.transRecordData(QVariant(), TDXRecord(), TDXRecord());
         trans.transModelData(TDXModel());
         trans.transModel(TDXModel());
         // Rows without the flag fields, and links to records that do not exist.
         TDXModel &model = h.job.info.config.model;
         TDXTable titles =
             flagTable(model, ptnBQItemTitle, {"BQItemTitleID:int", "PID>BQItemTitle"});
         TDXTable items =
             flagTable(model, ptnBQItem,
                       {"BQItemID:int", "PID>BQItem", "BQItemTitleID>BQItemTitle", "IsDJSG:bool"});
         const TDXRecord title = testsupport::addRow(titles);
         // Ticked, so there is a value to pass up, but no row has the ID 999 for it to go to.
         const TDXRecord orphan = testsupport::addRow(items, {{pfnPID, 999}, {pfnIsDJSG, true}});
         // The link to the title is valid here; what is missing is an IsDJSG field in the title
         // table.
         const TDXRecord underTitle =
             testsupport::addRow(items, {{pfnBQItemTitleID, title.id()}, {pfnIsDJSG, true}});
         trans.transRecord(title, TDXRecord());
         trans.transRecord(orphan, TDXRecord());
         trans.transRecord(underTitle, TDXRecord());
         // The field is still absent: passing a flag up does not add it to a table that lacks it.
         EXPECT_TRUE(title.findField(pfnIsDJSG).isNull());
     }},
    {"NormPullUpWithoutOptionTableStops",
     [](Hosts &, svc::Messages &) {
         // This model gets an item and a norm table but no option table, which is what stops the
         // norm's flag on its way up.
         TDXModel model;
         TDXTable items = flagTable(model, ptnBQItem, {"BQItemID:int", "IsDJSG:bool"});
         TDXTable norms =
             flagTable(model, ptnNormItem, {"NormItemID:int", "BQItemID>BQItem", "IsDJSG:bool"});
         // The item's flag is never set, so it reads false; a flag pulled up from the ticked norm
         // below would make it true.
         const TDXRecord item = testsupport::addRow(items);
         const TDXRecord norm =
             testsupport::addRow(norms, {{pfnBQItemID, item.id()}, {pfnIsDJSG, true}});
         synchroniseFlag(norm, FlagTree::SubItemWorks, pfnIsDJSG);
         EXPECT_FALSE(item.asBoolean(pfnIsDJSG));
         // The last two calls have no expectation of their own: a null record and an empty field
         // name just have to return.
         synchroniseFlag(TDXRecord(), FlagTree::Measures, pfnIsDJSG);
         synchroniseFlag(norm, FlagTree::Measures, QString());
     }},
    {"MatchFileNullService",
     [](Hosts &, svc::Messages &) {
         // Kind 11 gives a file when a service supplies the region, so the empty result comes from
         // the null service and not from the kind.
         EXPECT_TRUE(AXMHeiLongJiangMatchSSRXLPlugin(nullptr).getMatchWindowFile(11).isEmpty());
     }},
    {"AdjustResourceNullRecordOrTable",
     [](Hosts &, svc::Messages &) {
         TDXModel model;
         TDXTable table =
             testsupport::makeTable(model, dbnBusinessDB, ptnResource, {"ResourceID:int", "Code"});
         // This row is also the one the count below refers to: a query that appended despite a
         // null argument would make it 2.
         const TDXRecord resource = testsupport::addRow(table, {{pfnCode, "A"}});
         AXMHeiLongJiangQueryAdjustResourcePlugin query;
         EXPECT_TRUE(query.queryAdjustResource(TDXRecord(), table).isNull());
         EXPECT_TRUE(query.queryAdjustResource(resource, TDXTable()).isNull());
         EXPECT_EQ(table.recordCount(), 1);
     }},
    {"HollowHostsAnswerNullEverywhere",
     [](Hosts &h, svc::Messages &messages) {
         // Hosts, tables and rows are built anew for each depth, so the parent ticked at the end
         // of one pass cannot affect the next. The trace adds the depth's name to a failure
         // message.
         for (hollow::Depth depth : hollow::kDepths) {
             SCOPED_TRACE(hollow::name(depth));
             hollow::Service<IAXMYSJobService> job(depth);
             hollow::Service<IAXMYSBidService> bid(depth);
             EXPECT_FALSE(usesRainyAndNightRules(&job));

             // A ticked sub-item would tick its parent in a 2019-series unit project.
             TDXModel model;
             TDXTable items =
                 flagTable(model, ptnBQItem, {"BQItemID:int", "PID>BQItem", "IsDJSG:bool"});
             const TDXRecord parent = testsupport::addRow(items, {{pfnIsDJSG, false}});
             const TDXRecord child =
                 testsupport::addRow(items, {{pfnPID, parent.id()}, {pfnIsDJSG, true}});

             TDXTable nodes =
                 testsupport::makeTable(model, dbnBusinessDB, ptnBidNode, {"NodeType:int"});
             TDXTable analysis =
                 testsupport::makeTable(model, dbnBusinessDB, "CostAnalysis", {"PID:int"});
             // The same node type and table layout gain a line in the collect case above when the
             // service answers, so an unchanged count later means the collector held back.
             const TDXRecord node = testsupport::addRow(nodes, {{pfnNodeType, 0}});
             const TDXRecord row = testsupport::addRow(analysis);

             // Each host plug-in reached through the facades, as the host creates them.
             AXMHeiLongJiangServicePluginFacade facade{QString()};
             // Both host plug-ins outlive the two passes of the loop below, which is why each pass
             // has to empty the lists it filled.
             host::ServicePlugin<IAXMJobProjectServicePlugin> jobHost;
             host::ServicePlugin<IAXMBidProjectServicePlugin> bidHost;
             // The pair type is spelled out so that both entries convert to the same base pointers
             // and the braced list has a single element type.
             for (std::pair<IKMVService *, IKMVServicePlugin *> pair :
                  {std::pair<IKMVService *, IKMVServicePlugin *>(&job, &jobHost),
                   std::pair<IKMVService *, IKMVServicePlugin *>(&bid, &bidHost)}) {
                 std::unique_ptr<IKMVRegionServicePlugin> region(
                     facade.createServicePlugin(pair.first, pair.second));
                 ASSERT_TRUE(region);
                 region->doRegister();
                 ASSERT_TRUE(region->getBizServicePluginFacade());
                 // Creation has two stages: the facade gives the region plug-in for a service, and
                 // that plug-in's own facade gives the companion that fills the host lists. Both
                 // get the same host plug-in.
                 std::unique_ptr<IKMVRegionServicePlugin> companion(
                     region->getBizServicePluginFacade()->createBizServicePlugin(pair.second));
                 ASSERT_TRUE(companion);
                 companion->doRegister();
                 // Exactly one side is registered at a time: 1 + 0 in the job pass, 0 + 1 in the
                 // bid pass. A sum of 2 would mean the job pass left its hook behind.
                 EXPECT_EQ(jobHost.matchSSRXLList.size() + bidHost.collectAnalyseDataList.size(),
                           1);
                 // The four loops need no test for the current pass, since the lists of the other
                 // host plug-in are empty and their loops do not run.
                 for (IAXMMatchSSRXLPlugin *match : jobHost.matchSSRXLList)
                     EXPECT_TRUE(match->getMatchWindowFile(10).isEmpty());
                 for (IAXMCustomDataTransPlugin *trans : jobHost.customDataTransList)
                     trans->transRecord(child, TDXRecord());
                 for (INRTCollectAnalyseDataPlugin *collect : bidHost.collectAnalyseDataList)
                     collect->collectNodeData(node, row, analysis);
                 for (INRTQueryCanAddJobToBidPlugin *query : bidHost.queryCanAddJobToBidList) {
                     // Starts as true, so a query that refused because the host gave no answer
                     // would be noticed.
                     bool allowed = true;
                     query->queryCanAddJobToBid(TDXModel(), allowed);
                     EXPECT_TRUE(allowed);
                 }
                 // Undone in reverse order of registration, the companion before the plug-in whose
                 // facade made it.
                 companion->unRegister();
                 region->unRegister();
             }
             EXPECT_EQ(jobHost.matchSSRXLList.size() + jobHost.customDataTransList.size() +
                           bidHost.collectAnalyseDataList.size() +
                           bidHost.queryCanAddJobToBidList.size(),
                       0);
             EXPECT_FALSE(parent.asBoolean(pfnIsDJSG));
             EXPECT_EQ(analysis.recordCount(), 1);
             // The same rows change under a host that answers.
             AXMHeiLongJiangCustomDataTransPlugin(&h.job).transRecord(child, TDXRecord());
             // The counter-check for the false above: the same child and parent do react once the
             // service answers, so it was the hollow host that held the change back.
             EXPECT_TRUE(parent.asBoolean(pfnIsDJSG));
         }
         EXPECT_TRUE(messages.texts.isEmpty());
     }},
};

// Carries no state; what a case needs is built in the test body.
class NullCases : public ::testing::TestWithParam<Case> {};

TEST_P(NullCases, SkipWithoutCrashing)
{
    Hosts hosts;
    // Must exist before run is called, since it collects only the messages shown during its
    // lifetime.
    svc::Messages messages;
    GetParam().run(hosts, messages);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a new entry in kCases must keep to that.
INSTANTIATE_TEST_SUITE_P(All, NullCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
