// A master grid with its detail open shows one legend and one row count per grid, each under
// its own grid; an empty grid says why it is empty.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace windowtest {
namespace {

TEST(WindowPanels, OneLegendAndOneRowCountPerGrid)
{
    WindowFixture f;
    f.window().show();
    // QWidget::isVisible() is true only once every ancestor up to the window is shown, so the
    // visibility checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX"))));
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("bqGridFrameURL")));
    auto *master =
        qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_TRUE(master);
    hlj::GridFrameWidget *detail = master->detailFrame();
    ASSERT_TRUE(detail);
    // Runs pending layout events, so that the geometry read below is settled.
    QApplication::processEvents();
    EXPECT_TRUE(master->legend()->isVisible());
    EXPECT_FALSE(detail->legend()->isVisible());
    for (hlj::GridFrameWidget *grid : {master, detail}) {
        QLabel *count = grid->statusLabel();
        EXPECT_TRUE(count->isVisible());
        EXPECT_EQ(count->text(), QStringLiteral("%1 rows").arg(grid->model()->totalRows()));
        // Right under its own grid.
        const QRect table = grid->tableView()->geometry();
        // geometry() is in the coordinates of the table's parent, so the label's top-left corner
        // is mapped there before the two are compared; mapTo() needs that parent to be an ancestor
        // of the label.
        const QPoint at = count->mapTo(grid->tableView()->parentWidget(), QPoint(0, 0));
        // QRect::bottom() is top + height - 1. A table at y 0 that is 300 high has bottom 299, so
        // a label 20 high may start anywhere from 299 to 339.
        EXPECT_GE(at.y(), table.bottom());
        EXPECT_LE(at.y(), table.bottom() + 2 * count->height());
    }
    // The host-layout toggle is the master's, for both.
    master->setHostLayout(true);
    EXPECT_TRUE(detail->hostLayout());
}

TEST(WindowPanels, AnEmptyGridSaysWhy)
{
    // Counts the empty grids met, so that the test fails rather than passes unproved if the
    // samples hold none.
    int empty = 0;
    for (const QString &sample : sampleNames()) {
        WindowFixture f;
        ASSERT_TRUE(f.window().openProject(samplePath(sample)));
        for (const host::ViewSpec *spec : host::projectViews(f.window().project())) {
            ASSERT_TRUE(f.window().showView(*spec));
            // Read again after each showView(), because the position in this list is also the
            // index given to framePage().
            const QStringList urls = f.window().frameURLs();
            for (int i = 0; i < urls.size(); ++i) {
                ASSERT_TRUE(f.window().showFrame(urls[i]));
                auto *grid = qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(i));
                // Goes from the page's grid down its chain of details. A page of another kind
                // casts to null and is passed over, and continue still moves on to the next
                // detail.
                for (; grid; grid = grid->detailFrame()) {
                    if (!grid->model() || grid->model()->totalRows() > 0)
                        continue;
                    SCOPED_TRACE((sample + QLatin1Char(' ') + grid->frameURL()).toStdString());
                    EXPECT_TRUE(
                        grid->statusLabel()->text().startsWith(QStringLiteral("no rows: ")));
                    // The prefix takes 9 characters, so more than 20 leaves at least 12 for the
                    // reason itself.
                    EXPECT_GT(grid->statusLabel()->text().size(), 20);
                    ++empty;
                }
            }
        }
    }
    EXPECT_GT(empty, 0);
}

TEST(WindowPanels, DetailsOutOfTheMastersReachShowNoneAndSayWhy)
{
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX"))));
    // The mixed materials hang under the bill's resource lines, never under a measure item.
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("measureMixResLMMDetailGridFrameURL")));
    auto *grid =
        qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->model());
    EXPECT_EQ(grid->model()->totalRows(), 0);
    // Compared whole, so any rewording of the message, or a change in the table names it carries,
    // has to be made here too.
    EXPECT_EQ(grid->statusLabel()->text(),
              QStringLiteral("no rows: MixResLMMDetail does not link to MeasureItem, directly or "
                             "through other tables, so none of its records is a detail of the "
                             "master row"));
}

} // namespace
} // namespace windowtest
