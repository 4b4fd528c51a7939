// The host's frame life, driven with a recording extension: which operations the host calls on
// each kind of frame, in which order, and what the grid shows after its sort.

#include "host/app/grid_frame.h"
#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The calls the host made, with consecutive repeats folded into one entry.
struct CallLog {
    // The fold makes the expected lists independent of how many cells a frame has: the cell
    // queries of three rows by two columns come down to one "cell". A later run of them, after
    // another call, gets an entry of its own.
    QStringList calls;
    std::function<void()> afterSort; // what the handler's after-sort step does besides logging
    void add(const QString &call)
    {
        // The empty check comes first because last() may not be called on an empty list.
        if (calls.isEmpty() || calls.last() != call)
            calls << call;
    }
};

// Holds a bare pointer to the log, so whoever owns the log must keep it alive as long as the
// handler.
class RecordingHandler : public KMVGridEventHandler {
public:
    explicit RecordingHandler(CallLog *log) : m_log(log) {}
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override
    {
        // The base class handles the query first, so logging leaves its answer for value and
        // handled as it was.
        KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
        m_log->add(QStringLiteral("cell"));
    }
    void onAfterSort(int column, bool ascending, bool &handled) override
    {
        m_log->add(QStringLiteral("onAfterSort %1 %2").arg(column).arg(ascending));
        // Calling an empty std::function throws, and most tests set no step.
        if (m_log->afterSort)
            m_log->afterSort();
        // Comes back to the test as sortHandled in the run's result.
        handled = true;
    }

private:
    CallLog *m_log;
};

// One class answers for grid, tool bar and option frames alike. The names in the log therefore
// show which of its methods the host picked for the frame's URL.
class RecordingExtension : public KMVGridFrameExtension {
public:
    // The handler gets the same log as the extension, so grid events and extension calls land in
    // one list and their relative order can be checked.
    RecordingExtension(IKMVUIService *uiService, CallLog *log)
        : KMVGridFrameExtension(uiService), m_log(log), m_handler(log)
    {
    }
    void customizeGridSetting(TDXGridSetting *setting) override
    {
        m_log->add(QStringLiteral("customizeGridSetting"));
        // Leaves a trace in the result: a layout of Code, Amount and Note must come back as Code
        // and Amount.
        NRTBaseGridSettingUtils::deleteColSetting(setting, QStringLiteral("Note"));
    }
    void attachGridEvent(KMVGridEventHandler *handler) override
    {
        m_log->add(QStringLiteral("attachGridEvent"));
        // The address of a member is handed over, so the extension has to live until
        // detachGridEvent has taken it out again.
        handler->addHandler(&m_handler);
    }
    void detachGridEvent(KMVGridEventHandler *handler) override
    {
        m_log->add(QStringLiteral("detachGridEvent"));
        // Must be the same pointer that was attached, or the handler count after the detach would
        // not go back to zero.
        handler->removeHandler(&m_handler);
    }
    void customizeToolBar(IKMVToolBar *toolBar) override
    {
        m_log->add(QStringLiteral("customizeToolBar"));
        // Relies on the host's tool bar having an item of this name. The workspace test then
        // expects this entry off and the others on.
        toolBar->findItem(QStringLiteral("PrintReport"))->setEnabled(false);
    }
    QVariant queryOption(const QString &name, const QString &) override
    {
        m_log->add(QStringLiteral("queryOption"));
        // An invalid QVariant stands for no answer, so one name out of the list is answered and
        // the test can tell the two outcomes apart.
        return name == QLatin1String("OverHighCalcRule") ? QVariant(true) : QVariant();
    }

private:
    CallLog *m_log;
    RecordingHandler m_handler;
};

class RecordingPlugin : public NRTUIPlugin {
public:
    RecordingPlugin(IKMVUIService *uiService, CallLog *log) : NRTUIPlugin(uiService), m_log(log) {}
    void registerExtensions() override
    {
        // One URL for each kind of frame, each with its own extension object but one shared log. A
        // URL left out here, such as resSumGridFrameURL, is what the test of a frame without
        // extension uses.
        for (const QString &url : {NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
                                   NRTJobFrameURLUtils::jobWorkSpaceFrameURL(),
                                   NRTJobFrameURLUtils::optionHeiLongJiangURl()})
            doRegisterExtension(url, new RecordingExtension(getUIService(), m_log));
    }

private:
    CallLog *m_log;
};

class RecordingFacade : public IKMVUIPluginFacade {
public:
    // The plugin, its extensions and their handlers all point at this log, so the facade must
    // outlive them.
    CallLog log;
    IKMVUIPlugin *createUIPlugin(IKMVUIService *uiService) override
    {
        // The unique_ptr frees the plugin if registering throws; release() then hands it to the
        // caller as a bare pointer.
        auto plugin = std::make_unique<RecordingPlugin>(uiService, &log);
        plugin->registerExtensions();
        return plugin.release();
    }
};

class GridFrameLife : public ::testing::Test {
protected:
    // The rows are stored as C, A, B, so neither an ascending nor a descending sort gives the
    // stored order. Amounts rise with the codes (A 10, B 20, C 30), so sorting by either column
    // gives the same row order.
    void SetUp() override
    {
        TDXModel model;
        TDXTable rows = testsupport::makeTable(model, pdnBusinessDB, QStringLiteral("Fee"),
                                               {"FeeID:int!0", "Code", "Amount:float", "Note"});
        testsupport::addRow(rows, {{"Code", "C"}, {"Amount", 30.0}, {"Note", "x"}});
        testsupport::addRow(rows, {{"Code", "A"}, {"Amount", 10.0}, {"Note", "y"}});
        testsupport::addRow(rows, {{"Code", "B"}, {"Amount", 20.0}, {"Note", "z"}});
        host::ProjectConfig config;
        config.model = model;
        view = host::createView(*host::findView(QStringLiteral("budget"), QStringLiteral("job")),
                                config);
        view->createPlugin(&facade);
    }

    // Builds a new setting for each run, because the run takes it over and the extension deletes a
    // column from it.
    static std::unique_ptr<TDXGridSetting> layout()
    {
        return testsupport::makeSetting(testsupport::ids("Code Amount Note"),
                                        {QStringLiteral("Fee")});
    }

    // Declared before the view so that it is destroyed after it: the view's plugin still points at
    // the log inside the facade.
    RecordingFacade facade;
    std::unique_ptr<host::HostView> view;
};

TEST_F(GridFrameLife, GridFrameRunsTheStepsInTheApplicationsOrder)
{
    const host::FrameRun run =
        host::runFrame(*view, NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), layout());
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    // The cells are asked for twice, once for the rows as stored and once after the sort. In
    // "onAfterSort 0 1" the 0 is the column and the 1 is ascending as a number. The detach comes
    // last, when both drawings are done.
    EXPECT_EQ(facade.log.calls, QStringList({"customizeGridSetting", "attachGridEvent", "cell",
                                             "onAfterSort 0 1", "cell", "detachGridEvent"}));
    // The customised setting is the one drawn: the deleted column has no cells.
    EXPECT_EQ(testsupport::columnIds(*run.setting), testsupport::ids("Code Amount"));
    // An ASSERT, since the next lines index into the list and must not run when it is short.
    ASSERT_EQ(run.cells.size(), 3);
    EXPECT_EQ(run.cells[0], QVariantList({"C", 30.0}));
    // Sorted by the first visible column bound to a field, ascending.
    EXPECT_EQ(run.sortColumn, 0);
    EXPECT_TRUE(run.sortHandled);
    ASSERT_EQ(run.sortedCells.size(), 3);
    EXPECT_EQ(run.sortedCells[0], QVariantList({"A", 10.0}));
    EXPECT_EQ(run.sortedCells[2], QVariantList({"C", 30.0}));
    EXPECT_EQ(run.handlersAfterDetach, 0);
}

TEST_F(GridFrameLife, SortColumnAndDirectionAreTheHosts)
{
    host::GridFrameOptions options;
    options.sortColumn = 1;
    options.ascending = false;
    const host::FrameRun run = host::runFrame(
        *view, NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), layout(), options);
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    // Column 1 is Amount and the 0 is ascending = false. The amounts then run 30, 20, 10, which
    // puts C first and A last.
    EXPECT_TRUE(facade.log.calls.contains(QStringLiteral("onAfterSort 1 0")));
    ASSERT_EQ(run.sortedCells.size(), 3);
    EXPECT_EQ(run.sortedCells[0], QVariantList({"C", 30.0}));
    EXPECT_EQ(run.sortedCells[2], QVariantList({"A", 10.0}));
}

// Reads the records by index, which shows the table's own order and not the order drawn.
QStringList storedCodes(const TDXTable &rows)
{
    QStringList codes;
    for (int i = 0; i < rows.recordCount(); ++i)
        codes << rows.records(i).asString(QStringLiteral("Code"));
    return codes;
}

// The life's sort orders the rows drawn and leaves the stored order as it was; only an
// after-sort step that reorders a table itself changes it, and the run names the table.
TEST_F(GridFrameLife, TheSortIsAViewUnlessTheAfterSortStepReorders)
{
    const QString url = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
    const TDXTable rows = view->config().model.findTable(pdnBusinessDB, QStringLiteral("Fee"));
    const host::FrameRun run = host::runFrame(*view, url, layout());
    // value() gives a default for an index out of range, so a run without rows fails this check
    // instead of stopping the program.
    EXPECT_EQ(run.sortedCells.value(0).value(0), QVariant("A"));
    EXPECT_EQ(storedCodes(rows), QStringList({"C", "A", "B"}));
    EXPECT_TRUE(run.reorderedTables.isEmpty());

    // A second handle on the same table, not a copy of its rows: the sort through fees is expected
    // to show in storedCodes(rows). The step captures it by reference, so it has to stay alive
    // during the run.
    TDXTable fees = rows;
    facade.log.afterSort = [&fees] { fees.sort(QStringLiteral("Amount Desc")); };
    const host::FrameRun reordered = host::runFrame(*view, url, layout());
    // Amount Desc turns C 30, A 10, B 20 into C, B, A.
    EXPECT_EQ(storedCodes(rows), QStringList({"C", "B", "A"}));
    EXPECT_EQ(reordered.reorderedTables, QStringList{"Fee"});
    ASSERT_EQ(reordered.sortedCells.size(), 3);
    // Sorted by column 0 ascending the first row would be A. It is C, because a reordered table
    // overrides the host's own sort.
    EXPECT_EQ(reordered.sortedCells[0].value(0), QVariant("C")); // the rows follow the table
}

TEST_F(GridFrameLife, WorkSpaceAndOptionFramesGetTheirOneCall)
{
    // A null layout is fine here; a grid frame given one reports an error, as the last test of
    // this fixture shows.
    const host::FrameRun workspace = host::runFrame(
        *view, NRTJobFrameURLUtils::jobWorkSpaceFrameURL(), std::unique_ptr<TDXGridSetting>());
    EXPECT_EQ(facade.log.calls, QStringList{"customizeToolBar"});
    ASSERT_EQ(workspace.toolBar.size(), host::workSpaceToolBarEntries().size());
    // An entry is a name and whether it is enabled, so this holds if PrintReport alone is off.
    for (const auto &entry : workspace.toolBar)
        EXPECT_EQ(entry.second, entry.first != QLatin1String("PrintReport"));

    // Both runs share the fixture's log, so the first one's entry has to go before the second is
    // checked.
    facade.log.calls.clear();
    const host::FrameRun option = host::runFrame(
        *view, NRTJobFrameURLUtils::optionHeiLongJiangURl(), std::unique_ptr<TDXGridSetting>());
    // The host asks for several names, and the repeated calls fold into this one entry.
    EXPECT_EQ(facade.log.calls, QStringList{"queryOption"});
    ASSERT_EQ(option.options.size(), host::queriedOptionNames().size());
    for (const auto &answer : option.options)
        EXPECT_EQ(answer.second.isValid(), answer.first == QLatin1String("OverHighCalcRule"));
}

TEST_F(GridFrameLife, FrameWithoutExtensionRunsTheHostsGrid)
{
    const host::FrameRun run =
        host::runFrame(*view, NRTJobFrameURLUtils::resSumGridFrameURL(), layout());
    ASSERT_TRUE(run.ok()) << qPrintable(run.error);
    EXPECT_EQ(run.extension, nullptr);
    EXPECT_TRUE(facade.log.calls.isEmpty());
    // Note is still there because no extension has deleted it, while the host sorts by itself all
    // the same.
    EXPECT_EQ(testsupport::columnIds(*run.setting), testsupport::ids("Code Amount Note"));
    ASSERT_EQ(run.sortedCells.size(), 3);
    EXPECT_EQ(run.sortedCells[0].value(0), QVariant("A"));
}

TEST_F(GridFrameLife, GridFrameWithoutLayoutIsAnError)
{
    const host::FrameRun run =
        host::runFrame(*view, NRTJobFrameURLUtils::overallServiceCostGridFrameURL(),
                       std::unique_ptr<TDXGridSetting>());
    EXPECT_FALSE(run.ok());
    // The missing layout is noticed before the extension is asked for anything, so not even
    // customizeGridSetting is logged.
    EXPECT_TRUE(facade.log.calls.isEmpty());
}

} // namespace

namespace {

TEST(ViewCatalog, AliasesNameTheSameViews)
{
    // Each line pairs an alias with the spelling it must resolve to. The mixed cases, such as
    // "JOB" beside "job", also hold the lookup to ignoring case.
    const std::pair<const char *, const char *> same[][2] = {
        {{"YS", "unit"}, {"budget", "job"}},
        {{"jshtn", "Construction-Project"}, {"inside", "bid"}},
        {{"JSHTW", "construction-summary"}, {"outside", "bid-sum"}},
        {{"compare", "single-summary"}, {"compare-budget", "building-sum"}},
        {{"compare-JSHTN", "unit-project"}, {"compare-inside", "job"}},
        {{"compare-jshtw", "JOB"}, {"compare-outside", "job"}},
    };
    for (const auto &pair : same) {
        const host::ViewSpec *alias =
            host::findView(QString::fromLatin1(pair[0].first), QString::fromLatin1(pair[0].second));
        // Without this check two failed lookups would both be null and pass as equal. The
        // comparison after it is of pointers, so both spellings must reach the same catalog entry.
        ASSERT_TRUE(alias) << pair[0].first << " " << pair[0].second;
        EXPECT_EQ(alias, host::findView(QString::fromLatin1(pair[1].first),
                                        QString::fromLatin1(pair[1].second)));
    }
    // Both words are known, "compare-budget" with building-sum and "bid" with inside, but not as a
    // pair. In the next line the first word is the unknown one.
    EXPECT_EQ(host::findView(QStringLiteral("compare-budget"), QStringLiteral("bid")), nullptr);
    EXPECT_EQ(host::findView(QStringLiteral("ZS"), QStringLiteral("job")), nullptr);
}

} // namespace
