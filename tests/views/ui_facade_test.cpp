/*
 * Checks which UI plug-in the facade creates for a UI service, and how its translations come and
 * go with it. Small templates assemble a UI service from lists of interfaces, with a business
 * service behind it, and the dispatch table pairs each such factory with the class name the facade
 * must answer. Plain tests add the null service, registration and ownership. The translator tests
 * move the process into another directory, since the language files are found by relative path,
 * and look texts up through the application-wide translators, so each facade has to be gone before
 * the source text can be expected again.
 */
#include "plugin/ui_facade.h"

#include "host/app/grid_frame.h"
#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/message_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

// A UI service and the business service behind it.
struct Services {
    // The UI service holds a raw pointer to this one. Members are destroyed in reverse order, so
    // declaring it first keeps it alive until the UI service is gone.
    std::unique_ptr<IKMVService> biz;
    std::unique_ptr<IKMVUIService> ui;
    std::unique_ptr<IKMVService> jobService; // what getJobService answers, where it differs
};

// Takes a complete service type, not an interface, so that one service can implement two
// interfaces at once; the cases that test the order of the rows depend on this.
template <class BizService, class... UI> Services overService()
{
    Services s;
    s.biz = std::make_unique<BizService>();
    // The address stays valid when the struct is returned, because moving a unique_ptr hands over
    // the pointer and leaves the object where it is.
    s.ui = std::make_unique<host::UIService<UI...>>(s.biz.get());
    return s;
}

template <class Biz, class... UI> Services over()
{
    return overService<host::Service<Biz>, UI...>();
}

template <class... UI> Services withoutBusiness()
{
    Services s;
    // The UI service exists but answers no business service, which is a different input from a
    // null UI service.
    s.ui = std::make_unique<host::UIService<UI...>>(nullptr);
    return s;
}

// A unit-project UI service whose getJobService answers another service than its business
// service.
template <class Biz, class Job, class... UI> Services withJobService()
{
    // The two services may disagree on purpose. With INRTJobService as business service and
    // IAXMJSHTWJobService as job service, a comparison view gets the outside-contract plug-in,
    // while the same pair without the comparison interface gets none.
    Services s;
    s.biz = std::make_unique<host::Service<Biz>>();
    auto ui = std::make_unique<host::UIService<INRTJobUIService, UI...>>(s.biz.get());
    auto job = std::make_unique<host::Service<Job>>();
    // Has to be set while the pointer still has its concrete type; after the move into the struct
    // it is an IKMVUIService. The struct takes over the job service, as the UI service gets a bare
    // pointer.
    ui->jobService = job.get();
    s.jobService = std::move(job);
    s.ui = std::move(ui);
    return s;
}

struct DispatchCase {
    const char *name;
    // A factory instead of ready services: Services holds unique_ptrs and can't be copied into the
    // parameter list, and this way each test builds its own set.
    std::function<Services()> make;
    const char *plugin; // empty: no plug-in
};

class FacadeDispatch : public ::testing::TestWithParam<DispatchCase> {};

// Runs once per table row. Where two rows of the facade could match, as with a service that is
// both budget and settlement, the expected name shows which one has to win.
TEST_P(FacadeDispatch, CreatesThePluginOfTheFirstMatchingRow)
{
    const DispatchCase &c = GetParam();
    AXMHeiLongJiangPluginFacade facade;
    Services s = c.make();
    // The caller owns the returned plug-in. It is declared after the services, so it is destroyed
    // before the UI service it was made for.
    std::unique_ptr<IKMVUIPlugin> plugin(facade.createUIPlugin(s.ui.get()));
    // Covers both outcomes in one comparison: for a null plug-in the class name has to come out
    // empty, which equals the empty string in the table.
    EXPECT_EQ(host::className(plugin.get()), QString::fromLatin1(c.plugin));
}

// clang-format off
const DispatchCase kDispatch[] = {
    // Construction-project summary
    {"BidSumCompareOverBudget", over<IAXMYSBidService, INRTBidSumUIService, IAXMBidSumCompareUIService>, ""},
    {"BidSumJSCompareOverBudget", over<IAXMYSBidService, INRTBidSumUIService, IAXMJSBidSumCompareUIService>, ""},
    {"BidSumBudget", over<IAXMYSBidService, INRTBidSumUIService>, "AXMHeiLongJiangYSBidSumUIPlugin"},
    {"BidSumSettlement", over<IAXMJSBidService, INRTBidSumUIService>, "AXMHeiLongJiangJSBidSumUIPlugin"},
    {"BidSumBudgetBeforeSettlement", overService<host::Service<IAXMYSBidService, IAXMJSBidService>, INRTBidSumUIService>, "AXMHeiLongJiangYSBidSumUIPlugin"},
    {"BidSumAndBuildingSumOverBid", over<IAXMYSBidService, INRTBidSumUIService, INRTBuildingSumUIService>, "AXMHeiLongJiangYSBidSumUIPlugin"},
    {"BidSumAndBuildingSumOverSettlement", over<IAXMJSBidService, INRTBidSumUIService, INRTBuildingSumUIService>, "AXMHeiLongJiangJSBidSumUIPlugin"},
    {"BidSumOverJobService", over<IAXMYSJobService, INRTBidSumUIService>, ""},
    {"BidSumWithoutBusiness", withoutBusiness<INRTBidSumUIService>, ""},
    // Bid-summary rows decide alone, also when the UI service is a unit-project view too.
    {"BidSumAndJobOverJob", over<IAXMYSJobService, INRTBidSumUIService, INRTJobUIService>, ""},
    {"BidSumAndJobOverBid", over<IAXMYSBidService, INRTBidSumUIService, INRTJobUIService>, "AXMHeiLongJiangYSBidSumUIPlugin"},
    // Single-project summary
    {"BuildingSumCompare", over<IAXMYSBidService, INRTBuildingSumUIService, IAXMBuildingSumCompareUIService>, ""},
    {"BuildingSumHTNCompare", over<IAXMYSBidService, INRTBuildingSumUIService, IAXMJSHTNBuildingSumCompareUIService>, ""},
    {"BuildingSumBudget", over<IAXMYSBidService, INRTBuildingSumUIService>, "AXMHeiLongJiangYSBuildingSumUIPlugin"},
    {"BuildingSumSettlement", over<IAXMJSBidService, IZUDHTNBuildingSumUIService>, ""},
    {"BuildingSumAndJobOverJob", over<IAXMYSJobService, INRTBuildingSumUIService, INRTJobUIService>, ""},
    {"BuildingSumAndBidOverBid", over<IAXMYSBidService, INRTBuildingSumUIService, INRTBidUIService>, "AXMHeiLongJiangYSBuildingSumUIPlugin"},
    {"BuildingSumSettlementAndBid", over<IAXMJSBidService, INRTBuildingSumUIService, INRTBidUIService>, ""},
    // Comparison unit projects
    {"CompareBudget", over<IAXMYSJobService, INRTJobUIService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangYSJobUIPlugin"},
    {"CompareInside", over<IAXMJSHTNJobService, INRTJobUIService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangJSHTNJobUIPlugin"},
    {"CompareOutside", over<IAXMJSHTWJobService, INRTJobUIService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangJSHTWJobUIPlugin"},
    // The outside-contract row asks the job UI service, the others the business service.
    {"CompareOutsideByJobService", withJobService<INRTJobService, IAXMJSHTWJobService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangJSHTWJobUIPlugin"},
    {"CompareOutsideBusinessButOtherJobService", withJobService<IAXMJSHTWJobService, INRTJobService, IAXMJobCompareUIService>, ""},
    {"CompareBudgetByBusinessNotJobService", withJobService<IAXMYSJobService, IAXMJSHTWJobService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangYSJobUIPlugin"},
    {"CompareInsideByBusinessNotJobService", withJobService<IAXMJSHTNJobService, IAXMJSHTWJobService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangJSHTNJobUIPlugin"},
    {"CompareBudgetJobServiceOnly", withJobService<INRTJobService, IAXMYSJobService, IAXMJobCompareUIService>, ""},
    // Within a group the rows are tried in order.
    {"CompareBudgetBeforeInside", overService<host::Service<IAXMYSJobService, IAXMJSHTNJobService>, INRTJobUIService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangYSJobUIPlugin"},
    {"CompareInsideBeforeOutside", overService<host::Service<IAXMJSHTNJobService, IAXMJSHTWJobService>, INRTJobUIService, IAXMJobCompareUIService>, "AXMCompareHeiLongJiangJSHTNJobUIPlugin"},
    {"CompareOtherJobNeverFallsThrough", over<INRTJobService, INRTJobUIService, IAXMJobCompareUIService>, ""},
    {"CompareOverBidService", over<IAXMYSBidService, INRTJobUIService, IAXMJobCompareUIService>, ""},
    // Unit projects
    {"JobBudget", over<IAXMYSJobService, INRTJobUIService>, "AXMHeiLongJiangYSJobUIPlugin"},
    {"JobInside", over<IAXMJSHTNJobService, INRTJobUIService>, "AXMHeiLongJiangJSHTNJobUIPlugin"},
    {"JobOutside", over<IAXMJSHTWJobService, INRTJobUIService>, "AXMHeiLongJiangJSHTWJobUIPlugin"},
    {"JobOther", over<INRTJobService, INRTJobUIService>, ""},
    {"JobOutsideByBusinessNotJobService", withJobService<INRTJobService, IAXMJSHTWJobService>, ""},
    {"JobBudgetBeforeInside", overService<host::Service<IAXMYSJobService, IAXMJSHTNJobService>, INRTJobUIService>, "AXMHeiLongJiangYSJobUIPlugin"},
    {"JobInsideBeforeOutside", overService<host::Service<IAXMJSHTNJobService, IAXMJSHTWJobService>, INRTJobUIService>, "AXMHeiLongJiangJSHTNJobUIPlugin"},
    // A unit-project view that is also a construction-project view is decided by the job rows.
    {"JobAndBidOverBid", over<IAXMYSBidService, INRTJobUIService, INRTBidUIService>, ""},
    {"JobWithoutBusiness", withoutBusiness<INRTJobUIService>, ""},
    // Construction projects
    {"BidBudget", over<IAXMYSBidService, INRTBidUIService>, "AXMHeiLongJiangYSBidUIPlugin"},
    {"BidSettlement", over<IAXMJSBidService, INRTBidUIService>, ""},
    // None of the four
    {"OnlyCompareInterface", over<IAXMYSJobService, IAXMJobCompareUIService>, ""},
    {"PlainUIService", over<IAXMYSBidService, INRTUIService>, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, FacadeDispatch, ::testing::ValuesIn(kDispatch),
                         [](const ::testing::TestParamInfo<DispatchCase> &info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A plain TEST, so it runs once and takes no parameter, although it shares its suite name with the
// fixture.
TEST(FacadeDispatch, NullUIServiceGetsNoPlugin)
{
    AXMHeiLongJiangPluginFacade facade;
    EXPECT_EQ(facade.createUIPlugin(nullptr), nullptr);
}

TEST(FacadeDispatch, ReturnedPluginHasRegisteredItsExtensions)
{
    AXMHeiLongJiangPluginFacade facade;
    Services s = over<IAXMYSJobService, INRTJobUIService>();
    std::unique_ptr<IKMVUIPlugin> plugin(facade.createUIPlugin(s.ui.get()));
    // Stops here on null, because the next check dereferences the plug-in. The test never calls
    // registerExtensions() itself; the extension must be there as soon as the facade returns.
    ASSERT_TRUE(plugin);
    EXPECT_EQ(host::className(
                  plugin->getFrameExtension(NRTJobFrameURLUtils::overallServiceCostGridFrameURL())),
              QStringLiteral("AXMHeiLongJiangYSOverallServiceCostGridFrameExtension"));
}

TEST(FacadeDispatch, EachCallCreatesANewPlugin)
{
    AXMHeiLongJiangPluginFacade facade;
    Services s = over<IAXMYSBidService, INRTBidUIService>();
    std::unique_ptr<IKMVUIPlugin> first(facade.createUIPlugin(s.ui.get()));
    std::unique_ptr<IKMVUIPlugin> second(facade.createUIPlugin(s.ui.get()));
    ASSERT_TRUE(first && second);
    // Both plug-ins are alive at this point, so equal addresses could not come from reused memory.
    EXPECT_NE(first.get(), second.get());
    // Also fails if neither plug-in has registered the frame, since two null pointers are equal.
    EXPECT_NE(first->getFrameExtension(NRTBidFrameURLUtils::optionHeiLongJiangURl()),
              second->getFrameExtension(NRTBidFrameURLUtils::optionHeiLongJiangURl()));
}

// ---- Translators ---------------------------------------------------------------------------

QString tr(const char *source)
{
    // Returns the source text itself when no installed translator knows it. The tests use this as
    // the sign that the translators are gone.
    return QCoreApplication::translate("hlj-host", source);
}

// Runs in a directory for the life of the object.
class InDirectory {
public:
    // The current directory belongs to the whole process, so the old one is stored before the
    // change and restored even when an ASSERT leaves the test early.
    explicit InDirectory(const QString &dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InDirectory() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

TEST(FacadeTranslators, TheThreeFilesTranslateAndLeaveWithTheFacade)
{
    InDirectory bin(QStringLiteral(HLJ_BIN_DIR));
    // Checked first because the facade stays silent about missing files; without this, an unbuilt
    // target would show up as a row of wrong translations.
    ASSERT_TRUE(QFile::exists(QStringLiteral("Languages/Chinese/AXMlanguage.qm")))
        << "build the translations target";
    {
        AXMHeiLongJiangPluginFacade facade;
        EXPECT_EQ(tr("Frame"), QStringLiteral("框架"));      // AXM
        EXPECT_EQ(tr("Budget"), QStringLiteral("预算"));     // ZKE
        EXPECT_EQ(tr("Settlement"), QStringLiteral("结算")); // ZOF
        // The translator installed last is asked first: AXM, then ZKE, then ZOF.
        EXPECT_EQ(tr("Product"), QStringLiteral("模块"));
        // Comes after the closing checks for single files: this text, like the one before it,
        // tests which translator gets to answer.
        EXPECT_EQ(tr("Series"), QStringLiteral("计价系列"));
    }
    // The inner scope has destroyed the facade, so each of the three texts must fall back to its
    // source, one per language file.
    EXPECT_EQ(tr("Frame"), QStringLiteral("Frame"));
    EXPECT_EQ(tr("Budget"), QStringLiteral("Budget"));
    EXPECT_EQ(tr("Settlement"), QStringLiteral("Settlement"));
}

// Two facades install their own translators for the same files. Removing them by file or all at
// once would pass the check inside the scope and fail the one after it.
TEST(FacadeTranslators, DestroyingOneFacadeLeavesAnotherFacadesTranslators)
{
    InDirectory bin(QStringLiteral(HLJ_BIN_DIR));
    auto first = std::make_unique<AXMHeiLongJiangPluginFacade>();
    {
        AXMHeiLongJiangPluginFacade second;
        EXPECT_EQ(tr("Frame"), QStringLiteral("框架"));
    }
    EXPECT_EQ(tr("Frame"), QStringLiteral("框架"));
    // Destroys the remaining facade by hand, so that the fallback can be checked within the test.
    first.reset();
    EXPECT_EQ(tr("Frame"), QStringLiteral("Frame"));
}

TEST(FacadeTranslators, MissingFilesAreNotReportedAndTheFacadeWorks)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Declared after the temporary directory, so the process leaves that directory before it is
    // deleted.
    InDirectory dir(empty.path());
    QStringList messages;
    // In place before the facade is constructed, so a message from its constructor would land in
    // the list.
    host::ScopedMessageSink sink([&messages](const QString &text) { messages << text; });

    AXMHeiLongJiangPluginFacade facade;
    EXPECT_EQ(tr("Frame"), QStringLiteral("Frame"));
    EXPECT_TRUE(messages.isEmpty());
    // Missing translations must not stop the dispatch, so one ordinary budget unit project is
    // opened as well.
    Services s = over<IAXMYSJobService, INRTJobUIService>();
    std::unique_ptr<IKMVUIPlugin> plugin(facade.createUIPlugin(s.ui.get()));
    EXPECT_TRUE(plugin);
}

} // namespace
