#include "plugin/ui_facade.h"
#include "views/bid_views.h"
#include "views/compare_views.h"
#include "views/job_views.h"
#include "views/settlement_views.h"

#include "host/app/grid_frame.h"
#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

struct Row {
    const char *function; // qualified URL function
    const char *extension;
};

struct RegistrationCase {
    const char *name;
    const char *audit;
    const char *view;
    int kindCode;
    int billStyle;
    std::vector<Row> rows; // in registration order
};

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
const std::vector<Row> kBudgetJobProvisional = {
    {"NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
     "AXMHeiLongJiangYSProjectProvisionalResFrameExtension"},
    {"AXMJobFrameURLUtils::AXMYSProjProResDetailGridFrameURL",
     "AXMHeiLongJiangYSProjProResSlaveGridFrameExtension"},
};
const std::vector<Row> kBudgetJobAlways11to14 = {
    {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
     "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL",
     "AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension"},
    {"NRTJobFrameURLUtils::resSumGridFrameURL", "AXMHeiLongJiangYSResSumGridFrameExtension"},
    {"AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL",
     "AXMHeiLongJiangYSResSumDetailFrameExtension"},
};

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
const Row kBidSumCostAnalysis = {"NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL",
                                 "AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension"};
const Row kBuildingCostAnalysis = {"NRTBidFrameURLUtils::buildingCostAnalysisGridFrameURL",
                                   "AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension"};
const Row kJSBidSumDLF = {"ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL",
                          "AXMHeiLongJiangJSHTNBidDLFGridFrameExtension"};
const Row kJSBidSumCostAnalysis = {"ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL",
                                   "AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension"};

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

const Row kCompareBudgetFee = {"NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
                               "AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension"};
const Row kCompareBudgetProvisional = {
    "NRTJobFrameURLUtils::projectProvisionalResGridFrameURL",
    "AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension"};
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

TEST_P(Registration, RegistersExactlyItsRowsOneObjectEach)
{
    const RegistrationCase &c = GetParam();
    const host::ViewSpec *spec =
        host::findView(QString::fromLatin1(c.audit), QString::fromLatin1(c.view));
    ASSERT_TRUE(spec);
    host::ProjectConfig config;
    config.kindCode = c.kindCode;
    config.billStyle = c.billStyle;
    auto view = host::createView(*spec, config);
    AXMHeiLongJiangPluginFacade facade;
    IKMVUIPlugin *plugin = view->createPlugin(&facade);
    ASSERT_TRUE(plugin);
    const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin);
    ASSERT_TRUE(kmv);

    QStringList expectedURLs;
    for (const Row &row : c.rows) {
        const QString url = host::frameURLOf(QString::fromLatin1(row.function));
        ASSERT_FALSE(url.isEmpty()) << row.function;
        expectedURLs << url;
        EXPECT_EQ(host::className(plugin->getFrameExtension(url)),
                  QString::fromLatin1(row.extension))
            << row.function;
    }
    EXPECT_EQ(kmv->registeredURLs(), expectedURLs);

    // Every other frame keeps the host's behaviour; every row has its own object.
    QSet<const IKMVFrameExtension *> objects;
    for (const host::FrameURL &entry : host::allFrameURLs()) {
        const IKMVFrameExtension *ext = plugin->getFrameExtension(entry.url);
        if (!expectedURLs.contains(entry.url)) {
            EXPECT_EQ(ext, nullptr) << qPrintable(entry.function);
        } else {
            EXPECT_FALSE(objects.contains(ext)) << qPrintable(entry.function);
            objects.insert(ext);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, Registration, ::testing::ValuesIn(kRegistrations),
                         [](const ::testing::TestParamInfo<RegistrationCase> &info) {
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
    for (const auto &v : none) {
        auto view = host::createView(
            *host::findView(QString::fromLatin1(v.first), QString::fromLatin1(v.second)));
        EXPECT_EQ(view->createPlugin(&facade), nullptr) << v.first << " " << v.second;
    }
}

TEST(Registration, BillStyleIsReadWhenTheExtensionsAreRegistered)
{
    AXMHeiLongJiangPluginFacade facade;
    host::ProjectConfig config;
    config.billStyle = 1;
    auto view = host::createView(
        *host::findView(QStringLiteral("budget"), QStringLiteral("bid-sum")), config);
    IKMVUIPlugin *plugin = view->createPlugin(&facade);
    ASSERT_TRUE(plugin);
    view->config().billStyle = 3;
    EXPECT_EQ(plugin->getFrameExtension(NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL()),
              nullptr);
}

// Plug-ins made over missing services register their unconditional rows and treat every
// condition as failed.
TEST(Registration, NullServicesLeaveOnlyTheUnconditionalRows)
{
    struct Case {
        std::unique_ptr<NRTUIPlugin> plugin;
        int count;
    };
    Case cases[] = {
        {std::make_unique<AXMHeiLongJiangYSJobUIPlugin>(nullptr), 12},
        {std::make_unique<AXMHeiLongJiangYSBidUIPlugin>(nullptr), 2},
        {std::make_unique<AXMHeiLongJiangYSBidSumUIPlugin>(nullptr), 2},
        {std::make_unique<AXMHeiLongJiangYSBuildingSumUIPlugin>(nullptr), 0},
        {std::make_unique<AXMHeiLongJiangJSBidSumUIPlugin>(nullptr), 1},
        {std::make_unique<AXMHeiLongJiangJSHTNJobUIPlugin>(nullptr), 5},
        {std::make_unique<AXMHeiLongJiangJSHTWJobUIPlugin>(nullptr), 14},
        {std::make_unique<AXMCompareHeiLongJiangYSJobUIPlugin>(nullptr), 1},
        {std::make_unique<AXMCompareHeiLongJiangJSHTNJobUIPlugin>(nullptr), 1},
        {std::make_unique<AXMCompareHeiLongJiangJSHTWJobUIPlugin>(nullptr), 3},
    };
    for (Case &c : cases) {
        c.plugin->registerExtensions();
        EXPECT_EQ(c.plugin->registeredURLs().size(), c.count)
            << qPrintable(host::className(c.plugin.get()));
    }
}

// A budget unit project over a service that is no job service (the facade never makes one).
TEST(Registration, BudgetPluginsWithoutJobServiceTakeTheKindCodeAsNot1)
{
    host::Service<IAXMYSBidService> bid;
    host::UIService<INRTJobUIService> ui(&bid);
    AXMHeiLongJiangYSJobUIPlugin job(&ui);
    job.registerExtensions();
    EXPECT_EQ(job.getFrameExtension(NRTJobFrameURLUtils::projectProvisionalResGridFrameURL()),
              nullptr);
    AXMCompareHeiLongJiangYSJobUIPlugin compare(&ui);
    compare.registerExtensions();
    EXPECT_EQ(compare.registeredURLs().size(), 1);
}

// ---- Workspace toolbar -----------------------------------------------------------------------

TEST(JobWorkSpaceToolBar, SwitchesOffOnlyTheNormPriceRegionEntry)
{
    AXMHeiLongJiangYSJobWorkSpaceFrameExtension ext(nullptr);
    host::ToolBar toolBar({QStringLiteral("SaveProject"), QStringLiteral("SwitchNormPriceRegion"),
                           QStringLiteral("Recalculate")});
    ext.customizeToolBar(&toolBar);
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
    EXPECT_TRUE(toolBar.items(0)->isEnabled());
    EXPECT_TRUE(toolBar.items(1)->isEnabled());
    ext.customizeToolBar(nullptr);
}

} // namespace
