// Opening a frame, as both tools do it: the layout read, the master record a detail frame shows
// and the detail frame a master frame shows below it.

#include "tests/hlj-view/view_fixture.h"

#include "host/app/frame_open.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/grid/grid_layout.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a freshly loaded job.TDX and its own budget view, so a current record set in one
// test cannot leak into the next. The model is declared before the view and therefore outlives it.
class FrameOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(viewtest::region(&error)) << qPrintable(error);
        m_model = host::ProjectFiles::load(viewtest::samplePath(QStringLiteral("job.TDX")));
        ASSERT_FALSE(m_model.isNull());
        m_view = viewtest::openView(m_model, QStringLiteral("budget"), QStringLiteral("job"));
        ASSERT_TRUE(m_view && m_view->plugin());
    }

    TDXModel m_model;
    std::unique_ptr<host::HostView> m_view;
};

// The detail frame is opened twice on one view: first with no current bill, where the fallback
// must be chosen, then after one has been set.
TEST_F(FrameOpen, DetailFrameShowsTheMastersCurrentRecordElseTheFirstWithDetails)
{
    const QString master = NRTJobFrameURLUtils::bqGridFrameURL();
    const QString detail = NRTJobFrameURLUtils::bqLMMDetailGridFrameURL();
    const host::OpenedFrame fresh = host::openFrame(*m_view, detail, viewtest::dataDir());
    ASSERT_TRUE(fresh.ok()) << qPrintable(fresh.error);
    EXPECT_EQ(fresh.masterFrame, master);
    ASSERT_FALSE(fresh.master.isNull());
    EXPECT_EQ(fresh.master,
              host::firstMasterWithDetails(*m_view, viewtest::dataDir(), master, *fresh.layout));

    const TDXTable bills = fresh.master.table();
    const TDXRecord last = bills.records(bills.recordCount() - 1);
    // If the last bill were also the fallback, the final check would pass even when openFrame
    // ignored the current record.
    ASSERT_NE(last, fresh.master);
    m_view->setCurrentRecord(master, last);
    EXPECT_EQ(host::openFrame(*m_view, detail, viewtest::dataDir()).master, last);
}

TEST_F(FrameOpen, MasterFrameChoosesTheDetailFrameThePlugInExtends)
{
    const QString master = NRTJobFrameURLUtils::bqGridFrameURL();
    const host::OpenedFrame frame = host::openFrame(*m_view, master, viewtest::dataDir());
    ASSERT_FALSE(frame.detailFrame.isEmpty());
    EXPECT_TRUE(host::detailFramesOf(master).contains(frame.detailFrame));
    EXPECT_TRUE(m_view->plugin()->getFrameExtension(frame.detailFrame));
    EXPECT_TRUE(frame.masterFrame.isEmpty());

    // ok() reports the absence of an error, not the presence of a layout. The workspace frame
    // opens well with a null layout, so code that needs a grid must test layout separately.
    const host::OpenedFrame workspace =
        host::openFrame(*m_view, NRTJobFrameURLUtils::jobWorkSpaceFrameURL(), viewtest::dataDir());
    EXPECT_TRUE(workspace.ok());
    EXPECT_FALSE(workspace.layout);
    EXPECT_TRUE(workspace.detailFrame.isEmpty());
}

TEST_F(FrameOpen, NamedLayoutIsReadAndAnUnreadableOneSaysWhy)
{
    const QString url = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
    const QString layout = host::defaultLayoutPath(viewtest::dataDir(), url, false);
    // The data folder is left empty here, so the layout can only come from the path that is named.
    const host::OpenedFrame named = host::openFrame(*m_view, url, QString(), layout);
    ASSERT_TRUE(named.ok()) << qPrintable(named.error);
    EXPECT_EQ(named.layoutPath, layout);

    const QString missing = viewtest::dataDir() + QStringLiteral("/no-such-layout.json");
    host::OpenedFrame broken = host::openFrame(*m_view, url, viewtest::dataDir(), missing);
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.layout);
    EXPECT_TRUE(broken.error.contains(missing)) << qPrintable(broken.error);
    // The text is copied first because the next line moves the frame away. Running a frame that
    // failed to open must hand back the same error, unchanged.
    const QString error = broken.error;
    EXPECT_EQ(host::runOpenedFrame(*m_view, std::move(broken)).error, error);
}

} // namespace
