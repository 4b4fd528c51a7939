/*
 * Checks which frame extensions each plug-in registers, in what order and under which project
 * settings. A table names a view, a kind code and a bill style with the expected rows; one test
 * opens the view through the facade and compares URLs and extension classes. Further tests build
 * plug-ins directly over null, hollow, probing or failing services, to see that missing
 * information counts as a failed condition, that a condition is read once at its place among the
 * rows, and that an exception keeps the earlier rows. The last tests run the workspace extension
 * on toolbars.
 */
#include "plugin/ui_facade.h"
#include "views/bid_views.h"
#include "views/compare_views.h"
#include "views/job_views.h"
#include "views/settlement_views.h"
#include "views/view_registration.h"

#include "host/app/grid_frame.h"
#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "tests/support/hollow_host.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <stdexcept>

namespace {

// One expected registration. Both members are names, not pointers, so a failed check can print the
// URL function and the class concerned.
struct Row {
    const char *function; // qualified URL function
    const char *extension;
};

// The audit and view names select the view, the two numbers go into its project configuration, and
// the rows are what the plug-in must then hold, no more and no less.
struct RegistrationCase {
    const char *name;
    const char *audit;
    const char *view;
    int kindCode;
    int billStyle;
    std::vector<Row> rows; // in registration order
};

// The rows registered before the kind code is looked at. The two mix-resource URLs share one
// extension class, yet each must get an object of its own.
const std::vector<Row> kBudgetJobAlways1to8 = {
    {"NRTJobFrameURLUtils::jobWorkSpaceFrameURL", "AXMHeiLongJiangYSJobWorkSpaceFrameExtension"},
    {"NRTJobFrameURLUtils::bqGridFrameURL", "AXMYSHLJFBFXGridFrameExtension"},
    {"NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", "AXMYSHLJFBFXLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL",
     "AXMYSHLJMixResLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureGridFrameURL", "AXMYSHLJCSXMGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureLMMDetailGridFrameURL",
     "AXMYSHLJMeasureLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL",
     "AXMYSHLJMixResLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::optionHeiLongJiangURl", "AXMHeiLongJiangRegionOptionFrameExtension"},
};
// Rows 9 and 10, expected for kind code 1 and left out for 0 and 2. They sit in the middle of the
// sequence, which is why the budget list is kept in three parts.
const std::vector<Row> kBudgetJobProvisional = {
    {"NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
     "AXMHeiLongJiangYSProjectProvisionalResFrameExtension"},
    {"AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL",
     "AXMHeiLongJiangYSProjProResSlaveGridFrameExtension"},
};
// Follow directly on row 8 when the provisional rows are left out. A budget unit project therefore
// ends with 8 + 2 + 4 = 14 rows for kind code 1 and 8 + 4 = 12 otherwise.
const std::vector<Row> kBudgetJobAlways11to14 = {
    {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
     "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL",
     "AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::resSumGridFrameURL", "AXMHeiLongJiangYSResSumGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL",
     "AXMHeiLongJiangYSResSumDetailFrameExtension"},
};

// Keeps the order of the parts and of the rows inside them, which matters because the result is
// compared with the registration order.
std::vector<Row> concat(std::initializer_list<std::vector<Row>> parts)
{
    std::vector<Row> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<Row> kBidSumAlways = {
    {"NRTBidFrameURLUtils::bidExtraGroupGridFrameURL", "AXMHeiLongJiangYSBidDLFGridFrameExtension"},
    {"NRTBidFrameURLUtils::bidResSumGridFrameURL", "AXMHeiLongJiangYSBidResSumGridFrameExtension"},
};
// Expected for bill styles 2, 3 and 4, but not for 1 or 5. It comes after the two unconditional
// rows.
const Row kBidSumCostAnalysis = {"NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL",
                                 "AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension"};
// Depends on the bill style in the same way, but has no unconditional rows beside it: with style 1
// the plug-in is still created and stays empty.
const Row kBuildingCostAnalysis = {"NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL",
                                   "AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension"};
// Settlement rows use the URL functions of ZUDBidFrameURLUtils, not those of the budget rows.
// Inside and outside settlement summaries share this row and the next.
const Row kJSBidSumDLF = {"ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL",
                          "AXMHeiLongJiangJSHTNBidDLFGridFrameExtension"};
const Row kJSBidSumCostAnalysis = {"ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL",
                                   "AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension"};

// The same five rows for kind codes 1 and 2. The two detail frames at the end share a class but
// not an object.
const std::vector<Row> kInsideJob = {
    {"ZUDJobFrameURLUtils::measureGridFrameURL", "AXMHeiLongJiangJSHTNMeasureGridFrameExtension"},
    {"ZUDJobFrameURLUtils::overallServiceCostGridFrameURL",
     "AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL",
     "AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension"},
    {"ZUDJobFrameURLUtils::bqLMMDetailGridFrameURL",
     "AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension"},
    {"ZUDJobFrameURLUtils::measureLMMDetailGridFrameURL",
     "AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension"},
};

// Fourteen rows that don't depend on the kind code: unlike in the budget list, the provisional
// rows are expected for code 2 as well. The region option comes first here, where the budget list
// has it in eighth place.
const std::vector<Row> kOutsideJob = {
    {"NRTJobFrameURLUtils::optionHeiLongJiangURl", "AXMHeiLongJiangRegionOptionFrameExtension"},
    {"NRTJobFrameURLUtils::bqGridFrameURL", "AXMJSHLJFBFXGridFrameExtension"},
    {"NRTJobFrameURLUtils::bqLMMDetailGridFrameURL", "AXMYSHLJFBFXLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL",
     "AXMYSHLJMixResLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureGridFrameURL", "AXMJSHLJCSXMGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureLMMDetailGridFrameURL",
     "AXMYSHLJMeasureLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL",
     "AXMYSHLJMixResLMMDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
     "AXMHLJJSHTWOverallServiceCostGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL",
     "AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::provisionalAmountGridFrameURL",
     "AXMHLJJSHTWProvisionalAmountGridFrameExtension"},
    {"NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
     "AXMHLJJSHTWProjectProvisionalResFrameExtension"},
    {"AXMJobFrameURLUtils::AXMJSProjProResDetailGridFrameURL",
     "AXMHLJJSHTWProjProResSlaveGridFrameExtension"},
    {"NRTJobFrameURLUtils::resSumJSHTWFrameURL", "AXMHeiLongJiangJSHTWResSumGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL",
     "AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension"},
};

// The unconditional row of the budget comparison; the provisional row below it joins for kind code
// 1.
const Row kCompareBudgetFee = {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
                               "AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension"};
const Row kCompareBudgetProvisional = {
    "NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
    "AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension"};
// All three are expected for kind codes 1 and 2, so the provisional row has no condition here, in
// contrast to the budget comparison.
const std::vector<Row> kCompareOutside = {
    {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
     "AXMCompareHLJJSHTWOverServiceGridFrameExtension"},
    {"NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
     "AXMCompareHLJJSHTWProjectProvisionalResFrameExtension"},
    {"NRTJobFrameURLUtils::resSumGridFrameURL",
     "AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension"},
};

// clang-format off
const RegistrationCase kRegistrations[] = {
    {"BudgetJobKind1", "budget", "job", 1, 3,
     concat({kBudgetJobAlways1to8, kBudgetJobProvisional, kBudgetJobAlways11to14})},
    {"BudgetJobKind2", "budget", "job", 2, 3, concat({kBudgetJobAlways1to8, kBudgetJobAlways11to14})},
    {"BudgetJobKind0", "budget", "job", 0, 3, concat({kBudgetJobAlways1to8, kBudgetJobAlways11to14})},
    {"BudgetBid", "budget", "bid", 1, 1,
     {{"NRTBidFrameURLUtils::unifiedNavWorkSpaceFrameURL", "AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension"},
      {"NRTBidFrameURLUtils::optionHeiLongJiangURl", "AXMHeiLongJiangRegionOptionFrameExtension"}}},
    {"BudgetBidSumStyle3", "budget", "bid-sum", 1, 3, concat({kBidSumAlways, {kBidSumCostAnalysis}})},
    {"BudgetBidSumStyle4", "budget", "bid-sum", 1, 4, concat({kBidSumAlways, {kBidSumCostAnalysis}})},
    {"BudgetBidSumStyle2", "budget", "bid-sum", 1, 2, concat({kBidSumAlways, {kBidSumCostAnalysis}})},
    {"BudgetBidSumStyle1", "budget", "bid-sum", 1, 1, kBidSumAlways},
    {"BudgetBidSumStyle5", "budget", "bid-sum", 1, 5, kBidSumAlways},
    {"BudgetBuildingSumStyle3", "budget", "building-sum", 1, 3, {kBuildingCostAnalysis}},
    {"BudgetBuildingSumStyle4", "budget", "building-sum", 1, 4, {kBuildingCostAnalysis}},
    {"BudgetBuildingSumStyle2", "budget", "building-sum", 1, 2, {kBuildingCostAnalysis}},
    {"BudgetBuildingSumStyle1", "budget", "building-sum", 1, 1, {}},
    {"InsideJobKind1", "inside", "job", 1, 3, kInsideJob},
    {"InsideJobKind2", "inside", "job", 2, 3, kInsideJob},
    {"InsideBidSumStyle4", "inside", "bid-sum", 1, 4, {kJSBidSumDLF, kJSBidSumCostAnalysis}},
    {"InsideBidSumStyle1", "inside", "bid-sum", 1, 1, {kJSBidSumDLF}},
    {"OutsideBidSumStyle2", "outside", "bid-sum", 1, 2, {kJSBidSumDLF, kJSBidSumCostAnalysis}},
    {"OutsideBidSumStyle0", "outside", "bid-sum", 1, 0, {kJSBidSumDLF}},
    {"OutsideJobKind1", "outside", "job", 1, 3, kOutsideJob},
    {"OutsideJobKind2", "outside", "job", 2, 3, kOutsideJob},
    {"CompareBudgetKind1", "compare-budget", "job", 1, 3, {kCompareBudgetFee, kCompareBudgetProvisional}},
    {"CompareBudgetKind2", "compare-budget", "job", 2, 3, {kCompareBudgetFee}},
    {"CompareInside", "compare-inside", "job", 1, 3,
     {{"ZUDJobFrameURLUtils::overallServiceCostGridFrameURL", "AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension"}}},
    {"CompareOutsideKind1", "compare-outside", "job", 1, 3, kCompareOutside},
    {"CompareOutsideKind2", "compare-outside", "job", 2, 3, kCompareOutside},
};
// clang-format on

class Registration : public ::testing::TestWithParam<RegistrationCase> {};

// Checks the table from both sides: each expected row is present with the right class, and each
// other URL the host knows has no extension.
TEST_P(Registration, RegistersExactlyItsRowsOneObjectEach)
{
    const RegistrationCase &c = GetParam();
    const host::ViewSpec *spec =
        host::findView(QString::fromLatin1(c.audit), QString::fromLatin1(c.view));
    // A misspelt audit or view name in the table stops the test here, before the pointer is used.
    ASSERT_TRUE(spec);
    // Filled in before the plug-in is created, because the conditions are evaluated while the
    // extensions are being registered.
    host::ProjectConfig config;
    config.kindCode = c.kindCode;
    config.billStyle = c.billStyle;
    auto view = host::createView(*spec, config);
    AXMHeiLongJiangPluginFacade facade;
    IKMVUIPlugin *plugin = view->createPlugin(&facade);
    ASSERT_TRUE(plugin);
    // The registration list is read through KMVUIPlugin, while the view hands out the interface.
    const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin);
    ASSERT_TRUE(kmv);

    QStringList expectedURLs;
    for (const Row &row : c.rows) {
        const QString url = host::frameURLOf(QString::fromLatin1(row.function));
        // An unknown function name would give an empty URL, and the checks below would then say
        // little about the plug-in.
        ASSERT_FALSE(url.isEmpty()) << row.function;
        expectedURLs << url;
        EXPECT_EQ(host::className(plugin->getFrameExtension(url)),
                  QString::fromLatin1(row.extension))
            << row.function;
    }
    // Compares the lists element by element, so a missing, additional or misplaced row fails even
    // if each single lookup above was right.
    EXPECT_EQ(kmv->registeredURLs(), expectedURLs);

    // Every other frame keeps the host's behaviour; every row has its own object.
    QSet<const IKMVFrameExtension *> objects;
    // Goes through all URLs of the host, not just the expected ones, so an extension on a frame
    // outside the table is noticed.
    for (const host::FrameURL &entry : host::allFrameURLs()) {
        const IKMVFrameExtension *ext = plugin->getFrameExtension(entry.url);
        if (!expectedURLs.contains(entry.url)) {
            EXPECT_EQ(ext, nullptr) << qPrintable(entry.function);
        } else {
            // Catches one object registered under two URLs, which the class comparison above can't
            // tell apart when both rows name the same class.
            EXPECT_FALSE(objects.contains(ext)) << qPrintable(entry.function);
            objects.insert(ext);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, Registration, ::testing::ValuesIn(kRegistrations),
                         [](const ::testing::TestParamInfo<RegistrationCase> &info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the case names carry the kind code or style.
                             return std::string(info.param.name);
                         });

// Views that get no plug-in at all.
TEST(Registration, ViewsWithoutPlugin)
{
    AXMHeiLongJiangPluginFacade facade;
    const std::pair<const char *, const char *> none[] = {
        {"inside", "bid"},
        {"inside", "building-sum"},
        {"outside", "bid"},
        {"outside", "building-sum"},
        {"compare-budget", "bid-sum"},
        {"compare-budget", "building-sum"},
        {"compare-inside", "bid-sum"},
        {"compare-inside", "building-sum"},
        {"compare-outside", "bid-sum"},
    };
    // The views are opened with their default configuration. The facade itself has to decline, so
    // the result is a null pointer and not a plug-in without rows.
    for (const auto &v : none) {
        auto view = host::createView(
            *host::findView(QString::fromLatin1(v.first), QString::fromLatin1(v.second)));
        EXPECT_EQ(view->createPlugin(&facade), nullptr) << v.first << " " << v.second;
    }
}

// A later change of the project's bill style must not alter a plug-in that exists already; it
// takes a new plug-in to see the new style.
TEST(Registration, BillStyleIsReadWhenTheExtensionsAreRegistered)
{
    AXMHeiLongJiangPluginFacade facade;
    host::ProjectConfig config;
    config.billStyle = 1;
    auto view = host::createView(
        *host::findView(QStringLiteral("budget"), QStringLiteral("bid-sum")), config);
    IKMVUIPlugin *plugin = view->createPlugin(&facade);
    ASSERT_TRUE(plugin);
    // Style 3 would have registered the cost analysis row. If the condition were evaluated at
    // lookup, the check below would find an extension.
    view->config().billStyle = 3;
    EXPECT_EQ(plugin->getFrameExtension(NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL()),
              nullptr);
}

// Turns a constructor into a plain function, so that different plug-in classes fit into one table
// of std::function. The plug-in comes back constructed but without its extensions.
template <class Plugin> std::unique_ptr<NRTUIPlugin> makePlugin(IKMVUIService *ui)
{
    return std::make_unique<Plugin>(ui);
}

// Plug-ins made over missing services, or over services that answer no information, register
// their unconditional rows and treat every condition as failed.
TEST(Registration, NullServicesLeaveOnlyTheUnconditionalRows)
{
    struct Case {
        std::function<std::unique_ptr<NRTUIPlugin>(IKMVUIService *)> make;
        // Number of rows left when each condition fails. For the budget unit project that is 12,
        // the 14 rows without the two provisional ones; the outside unit project keeps all 14.
        int count;
    };
    const Case cases[] = {
        {makePlugin<AXMHeiLongJiangYSJobUIPlugin>, 12},
        {makePlugin<AXMHeiLongJiangYSBidUIPlugin>, 2},
        {makePlugin<AXMHeiLongJiangYSBidSumUIPlugin>, 2},
        {makePlugin<AXMHeiLongJiangYSBuildingSumUIPlugin>, 0},
        {makePlugin<AXMHeiLongJiangJSBidSumUIPlugin>, 1},
        {makePlugin<AXMHeiLongJiangJSHTNJobUIPlugin>, 5},
        {makePlugin<AXMHeiLongJiangJSHTWJobUIPlugin>, 14},
        {makePlugin<AXMCompareHeiLongJiangYSJobUIPlugin>, 1},
        {makePlugin<AXMCompareHeiLongJiangJSHTNJobUIPlugin>, 1},
        {makePlugin<AXMCompareHeiLongJiangJSHTWJobUIPlugin>, 3},
    };
    using HollowBiz = hollow::Service<IAXMYSJobService, IAXMYSBidService>;
    // Both hollow services implement the job and the bid interface, so a plug-in gets past the
    // service lookup and finds the information missing further on. The two depths put that gap at
    // different places.
    HollowBiz noInfo(hollow::Depth::Service);
    HollowBiz noCategory(hollow::Depth::Info);
    hollow::UIService<INRTJobUIService> noInfoUI(&noInfo);
    hollow::UIService<INRTJobUIService> noCategoryUI(&noCategory);
    // The casts give the three pointers one common type, which the braced list needs for the loop
    // variable to be deduced.
    for (IKMVUIService *ui :
         {static_cast<IKMVUIService *>(nullptr), static_cast<IKMVUIService *>(&noInfoUI),
          static_cast<IKMVUIService *>(&noCategoryUI)}) {
        for (const Case &c : cases) {
            const std::unique_ptr<NRTUIPlugin> made = c.make(ui);
            // These plug-ins bypass the facade, so registration has to be started by hand.
            made->registerExtensions();
            EXPECT_EQ(made->registeredURLs().size(), c.count)
                << qPrintable(host::className(made.get())) << (ui ? " hollow" : " null");
        }
    }
}

// Both calls must return quietly. The first has nothing to register with, the second has a plug-in
// but no function to ask for a URL.
TEST(Registration, WithoutPluginOrURLFunctionNothingIsMade)
{
    hljviews::registerExtension<AXMHeiLongJiangYSJobWorkSpaceFrameExtension>(
        nullptr, &NRTJobFrameURLUtils::optionHeiLongJiangURl);
    // Its own registerExtensions() is never called, so the list starts empty and anything in it
    // would come from the call below.
    AXMHeiLongJiangYSBidUIPlugin plugin(nullptr);
    hljviews::registerExtension<AXMHeiLongJiangYSJobWorkSpaceFrameExtension>(&plugin, nullptr);
    EXPECT_TRUE(plugin.registeredURLs().isEmpty());
}

// A budget unit project over a service that is no job service (the facade never makes one).
TEST(Registration, BudgetPluginsWithoutJobServiceTakeTheKindCodeAsNot1)
{
    // The UI service claims to be a unit-project view, but the service behind it offers the bid
    // interface, so there is no job information to take a kind code from.
    host::Service<IAXMYSBidService> bid;
    host::UIService<INRTJobUIService> ui(&bid);
    AXMHeiLongJiangYSJobUIPlugin job(&ui);
    job.registerExtensions();
    EXPECT_EQ(job.getFrameExtension(NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()),
              nullptr);
    AXMCompareHeiLongJiangYSJobUIPlugin compare(&ui);
    compare.registerExtensions();
    // The one row left is the service cost frame; the provisional frame needs kind code 1.
    EXPECT_EQ(compare.registeredURLs().size(), 1);
}

// ---- When the conditions are read -------------------------------------------------------------

// Project information whose kind code and bill style change with every read, noting how many
// extensions the plug-in had registered at each read.
class ProbeInfo : public host::ProjectInfo {
public:
    // Null until the test sets it, which it does after construction. A read made by the
    // constructor is therefore noted as -1 and doesn't match any expected position.
    const KMVUIPlugin *plugin = nullptr;
    // Must hold at least one value once something reads, because the last element is fetched on
    // each read, even when it isn't needed.
    QList<int> answers; // one per read; the last repeats
    // Written from the const getters, hence mutable. Its length is also the number of reads so
    // far.
    mutable QList<int> registeredAtRead;

    // Shares one sequence of answers with the bill style, so a read of either counts as the next
    // one.
    int getKindCode() const override { return next(); }
    int getBillStyle() const override { return next(); }

private:
    int next() const
    {
        registeredAtRead << (plugin ? plugin->registeredURLs().size() : -1);
        // The read has already been noted, so the index is the length minus one. With answers {1,
        // 2} the first read gives element 0, which is 1, the second gives 2, and a third lies past
        // the end and gives 2 again.
        return answers.value(registeredAtRead.size() - 1, answers.last());
    }
};

// Answers the probe for both job and bid information, so one class serves unit projects and
// summaries alike.
template <class Biz> class ProbeService : public host::Service<Biz> {
public:
    ProbeInfo probe;
    // Inside a const method the member is const too, and the cast restores the pointer type the
    // interface returns. The service objects in the tests are not const.
    INRTJobInfo *getJobInfo() const { return const_cast<ProbeInfo *>(&probe); }
    INRTBidInfo *getBidInfo() const { return const_cast<ProbeInfo *>(&probe); }
};

// The expected positions and the final count belong together: {8} with 14 means one read after
// eight rows and six more rows after it. An empty position list means the plug-in must not read at
// all.
struct ReadCase {
    const char *name;
    std::function<std::unique_ptr<NRTUIPlugin>(IKMVUIService *)> make;
    QList<int> answers; // kind codes or bill styles, per read
    QList<int> readsAt; // extensions registered at each read
    int registered;     // extensions registered in the end
};

template <class Plugin> std::unique_ptr<NRTUIPlugin> make(IKMVUIService *ui)
{
    return std::make_unique<Plugin>(ui);
}

class ConditionRead : public ::testing::TestWithParam<ReadCase> {};

// Templated on the business interface because the service type is fixed at compile time, while the
// case is chosen at run time.
template <class Biz> void runReadCase(const ReadCase &c)
{
    ProbeService<Biz> service;
    service.probe.answers = c.answers;
    // Offers both UI interfaces, so the same UI service suits unit-project and summary plug-ins.
    // It is declared after the service and before the plug-in, so each is destroyed before what it
    // points to.
    host::UIService<INRTJobUIService, INRTBidSumUIService> ui(&service);
    std::unique_ptr<NRTUIPlugin> plugin = c.make(&ui);
    // Has to happen between construction and registration: earlier there is no plug-in to count,
    // later the reads would be noted as -1.
    service.probe.plugin = plugin.get();
    plugin->registerExtensions();
    // Compares number and position of the reads together. A second read adds an element, and a
    // read made too early or too late changes the value.
    EXPECT_EQ(service.probe.registeredAtRead, c.readsAt);
    EXPECT_EQ(plugin->registeredURLs().size(), c.registered);
}

TEST_P(ConditionRead, IsReadOnceAtItsPlaceInTheTable)
{
    const ReadCase &c = GetParam();
    // The case name selects the service, so a summary case must contain "Bid". That is why the
    // building summary case is called BudgetBuildingSumBidStyle2: "Building" alone would give it
    // the job service.
    if (QByteArray(c.name).contains("Bid"))
        runReadCase<IAXMYSBidService>(c);
    else
        runReadCase<IAXMYSJobService>(c);
}

// clang-format off
const ReadCase kReads[] = {
    // A second read would answer the other code and split rows 9 and 10.
    {"BudgetJobKind1Then2", make<AXMHeiLongJiangYSJobUIPlugin>, {1, 2}, {8}, 14},
    {"BudgetJobKind2Then1", make<AXMHeiLongJiangYSJobUIPlugin>, {2, 1}, {8}, 12},
    {"CompareBudgetJobKind1", make<AXMCompareHeiLongJiangYSJobUIPlugin>, {1, 2}, {1}, 2},
    {"CompareBudgetJobKind2", make<AXMCompareHeiLongJiangYSJobUIPlugin>, {2, 1}, {1}, 1},
    {"CompareOutsideJobNeverReads", make<AXMCompareHeiLongJiangJSHTWJobUIPlugin>, {2}, {}, 3},
    {"OutsideJobNeverReads", make<AXMHeiLongJiangJSHTWJobUIPlugin>, {2}, {}, 14},
    {"BudgetBidSumStyle4", make<AXMHeiLongJiangYSBidSumUIPlugin>, {4, 1}, {2}, 3},
    {"BudgetBidSumStyle1", make<AXMHeiLongJiangYSBidSumUIPlugin>, {1, 4}, {2}, 2},
    {"BudgetBuildingSumBidStyle2", make<AXMHeiLongJiangYSBuildingSumUIPlugin>, {2, 1}, {0}, 1},
    {"SettlementBidSumStyle3", make<AXMHeiLongJiangJSBidSumUIPlugin>, {3, 1}, {1}, 2},
    {"SettlementBidSumStyle5", make<AXMHeiLongJiangJSBidSumUIPlugin>, {5, 3}, {1}, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Plugins, ConditionRead, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadCase> &info) {
                             // The name is used twice, as the test's name and to choose the
                             // service in the test body.
                             return std::string(info.param.name);
                         });

// ---- Exceptions while registering ---------------------------------------------------------------

struct ConstructionFailure : std::runtime_error {
    // A type of its own, so that EXPECT_THROW and the catch below don't accept some other runtime
    // error by mistake.
    ConstructionFailure() : std::runtime_error("construction failed") {}
};

class ThrowingExtension : public AXMGridFrameExtension {
public:
    explicit ThrowingExtension(IKMVUIService *uiService) : AXMGridFrameExtension(uiService)
    {
        // By now the base class is fully constructed. The language destroys it and frees the
        // memory of a new expression; the caller never receives a pointer.
        throw ConstructionFailure();
    }
};

QString throwingURL()
{
    // Fails while the URL is being asked for. If the extension exists by then, it has no owner in
    // the plug-in yet and must be released by whoever made it.
    throw ConstructionFailure();
}

// Registers one good row and then one that throws, either in the URL function or in the
// extension's constructor, depending on the flag.
class FirstRowThenThrow : public NRTUIPlugin {
public:
    using NRTUIPlugin::NRTUIPlugin;
    bool urlThrows = false;
    void registerExtensions() override
    {
        // This row is complete before the failure, so it must still be registered afterwards.
        hljviews::registerExtension<AXMHeiLongJiangYSJobWorkSpaceFrameExtension>(
            this, &NRTJobFrameURLUtils::jobWorkSpaceFrameURL);
        if (urlThrows)
            hljviews::registerExtension<AXMHeiLongJiangYSJobWorkSpaceFrameExtension>(this,
                                                                                     &throwingURL);
        else
            hljviews::registerExtension<ThrowingExtension>(this,
                                                           &NRTJobFrameURLUtils::bqGridFrameURL);
    }
};

// Under the asan preset a leaked extension fails the run.
TEST(RegistrationFailure, AThrowingRowLeavesNothingAndKeepsTheEarlierRows)
{
    // Each round uses a new plug-in, so a row left over from the first failure can't hide in the
    // second.
    for (const bool urlThrows : {false, true}) {
        FirstRowThenThrow plugin(nullptr);
        plugin.urlThrows = urlThrows;
        EXPECT_THROW(plugin.registerExtensions(), ConstructionFailure);
        // Exactly one URL: the good row has survived and the failed one has left no entry.
        EXPECT_EQ(plugin.registeredURLs(),
                  QStringList{NRTJobFrameURLUtils::jobWorkSpaceFrameURL()});
    }
}

// How many more times a UI service answers its business service before it throws.
struct CallBudget {
    // Mutable because it is counted down in a const method and also set through a pointer to
    // const.
    mutable int callsLeft = 0;
};

template <class... UI> class FailingUIService : public host::UIService<UI...>, public CallBudget {
public:
    using host::UIService<UI...>::UIService;
    IKMVService *getBizService() const
    {
        // Compares first and decrements afterwards, so a value of n lets n calls through and call
        // n + 1 throws. With 1, the first call passes and leaves 0, and the second one throws.
        if (callsLeft-- <= 0)
            throw ConstructionFailure();
        return host::UIService<UI...>::getBizService();
    }
};

// The facade's plug-in fails at every point where it asks the host: while it is constructed
// or while it registers. The exception reaches the host and nothing is left behind (asan).
TEST(RegistrationFailure, APluginThatThrowsIsReleasedByTheFacade)
{
    AXMHeiLongJiangPluginFacade facade;
    host::Service<IAXMYSBidService> bid;
    host::Service<IAXMYSJobService> job;
    FailingUIService<INRTBidSumUIService> bidSum(&bid);
    FailingUIService<INRTBuildingSumUIService> buildingSum(&bid);
    FailingUIService<INRTJobUIService> unit(&job);
    FailingUIService<INRTJobUIService, IAXMJobCompareUIService> compare(&job);
    // Each view is stored twice, as the service for the facade and as the budget, because the
    // counter can't be reached through IKMVUIService.
    struct View {
        const char *name;
        IKMVUIService *ui;
        const CallBudget *budget;
    };
    const View views[] = {{"bid-sum", &bidSum, &bidSum},
                          {"building-sum", &buildingSum, &buildingSum},
                          {"job", &unit, &unit},
                          {"compare", &compare, &compare}};
    for (const View &v : views) {
        int throws = 0;
        // Allows one more call in each round, so the failure moves from the facade's first
        // question through the plug-in's own ones. The first round that succeeds ends the loop,
        // and by then throws equals calls.
        for (int calls = 0; calls < 10; ++calls) {
            v.budget->callsLeft = calls;
            try {
                std::unique_ptr<IKMVUIPlugin> plugin(facade.createUIPlugin(v.ui));
                // Running out of failures is not enough; the call that goes through has to deliver
                // a plug-in.
                EXPECT_TRUE(plugin) << v.name;
                break;
            } catch (const ConstructionFailure &) {
                ++throws;
            }
        }
        // The facade's own question, and at least one of the plug-in's.
        EXPECT_GE(throws, 2) << v.name;
        // If all ten rounds had thrown, no plug-in would ever have been created, and the test
        // would not have covered the last failing point.
        EXPECT_LT(throws, 10) << v.name;
    }
}

// ---- Workspace toolbar -----------------------------------------------------------------------

TEST(JobWorkSpaceToolBar, SwitchesOffOnlyTheNormPriceRegionEntry)
{
    // The extension gets no UI service, so switching the entry off must not depend on one.
    AXMHeiLongJiangYSJobWorkSpaceFrameExtension ext(nullptr);
    host::ToolBar toolBar({QStringLiteral("SaveProject"), QStringLiteral("SwitchNormPriceRegion"),
                           QStringLiteral("Recalculate")});
    ext.customizeToolBar(&toolBar);
    // The entries before and after the region entry must stay enabled, so both neighbours are
    // checked.
    EXPECT_TRUE(toolBar.findItem(QStringLiteral("SaveProject"))->isEnabled());
    EXPECT_FALSE(toolBar.findItem(QStringLiteral("SwitchNormPriceRegion"))->isEnabled());
    EXPECT_TRUE(toolBar.findItem(QStringLiteral("Recalculate"))->isEnabled());
    ext.customizeToolBar(&toolBar); // again: stays off
    EXPECT_FALSE(toolBar.findItem(QStringLiteral("SwitchNormPriceRegion"))->isEnabled());
}

TEST(JobWorkSpaceToolBar, ToolBarWithoutTheEntryOrNoToolBarIsLeftAlone)
{
    AXMHeiLongJiangYSJobWorkSpaceFrameExtension ext(nullptr);
    host::ToolBar toolBar({QStringLiteral("SaveProject"), QStringLiteral("PrintReport")});
    ext.customizeToolBar(&toolBar);
    // Looks the items up by position, as there is no region entry to find here.
    EXPECT_TRUE(toolBar.items(0)->isEnabled());
    EXPECT_TRUE(toolBar.items(1)->isEnabled());
    // There is nothing to compare after this call; it passes by returning.
    ext.customizeToolBar(nullptr);
}

} // namespace
