// A grid's fixed columns stay at the left while the others scroll sideways: as many as the
// layout's fixedEditCols where the region leaves it, none where the region sets 0.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/frozen_columns.h"
#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QUndoStack>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace windowtest {
namespace {

// The model columns the overlay shows.
QVector<int> shownColumns(const QTableView &view)
{
    QVector<int> out;
    for (int c = 0; view.model() && c < view.model()->columnCount(); ++c) {
        if (!view.isColumnHidden(c))
            out << c;
    }
    return out;
}

TEST(WindowFixedColumns, StayAtTheLeftWhileTheGridScrolls)
{
    WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    hlj::GridFrameWidget *grid = f.openGrid(samplePath(QStringLiteral("job.TDX")),
                                            QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    QApplication::processEvents();
    // The layout's two fixed columns; the region's service-fee grid leaves the count alone.
    ASSERT_EQ(grid->model()->fixedColumns(), 2);
    const hlj::FrozenColumns &frozen = *grid->frozenColumns();
    QTableView &table = *grid->tableView();
    QTableView &pane = *frozen.view();
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(shownColumns(pane), (QVector<int>{0, 1}));
    EXPECT_EQ(pane.width(), table.columnWidth(0) + table.columnWidth(1));
    EXPECT_EQ(pane.selectionModel(), table.selectionModel());

    QScrollBar *sideways = table.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the grid must be wider than its pane here";
    sideways->setValue(sideways->maximum());
    QApplication::processEvents();
    EXPECT_LT(table.columnViewportPosition(0), 0); // the grid's own first column scrolled away
    EXPECT_EQ(pane.columnViewportPosition(0), 0);  // the fixed one is still at the left
    EXPECT_EQ(pane.x(), table.frameWidth() + table.verticalHeader()->width());
    EXPECT_EQ(pane.horizontalHeader()->height(), table.horizontalHeader()->height());
    f.keepScreenshot(QStringLiteral("window_fixed_columns_scrolled"));
    // The first column after the fixed ones, gone to, is not left under them.
    table.setCurrentIndex(grid->model()->index(0, 2));
    QApplication::processEvents();
    EXPECT_GE(table.columnViewportPosition(2), pane.width());

    // Widened columns widen the pane; a row scrolled to is the pane's row too.
    table.setColumnWidth(1, table.columnWidth(1) + 40);
    EXPECT_EQ(pane.columnWidth(1), table.columnWidth(1));
    EXPECT_EQ(pane.width(), table.columnWidth(0) + table.columnWidth(1));
}

// A fixed column's cell typed into from the keyboard opens its editor in the pane, where it is
// seen, and the value goes to the cell's field; the grid has the focus again afterwards.
TEST(WindowFixedColumns, TypingIntoAFixedColumnEditsItInThePane)
{
    WindowFixture f;
    f.window().resize(900, 600);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    hlj::GridFrameWidget *grid = f.openGrid(f.copyOfSample(QStringLiteral("job.TDX")),
                                            QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    QTableView &table = *grid->tableView();
    const QModelIndex cell = grid->model()->index(0, 1);
    const host::CellEditTarget target = grid->model()->editTarget(cell);
    ASSERT_TRUE(target.ok());
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    table.setFocus();
    table.setCurrentIndex(cell);
    QApplication::processEvents();
    QTest::keyClick(&table, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(grid->frozenColumns()->view()->isAncestorOf(editor));
    EXPECT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("site services"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(target.field.value().toString(), QStringLiteral("site services"));
    EXPECT_EQ(QApplication::focusWidget(), &table);
    EXPECT_EQ(f.window().undoStack()->count(), 1);
}

TEST(WindowFixedColumns, NoneWhereTheRegionSetsNone)
{
    WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    hlj::GridFrameWidget *grid = f.openGrid(samplePath(QStringLiteral("job.TDX")),
                                            QStringLiteral("projectProvisionalResGridFrameURL"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->fixedColumns(), 0);
    EXPECT_FALSE(grid->frozenColumns()->view()->isVisible());
    // The host's layout keeps its own three.
    grid->setHostLayout(true);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->fixedColumns(), 3);
    EXPECT_TRUE(grid->frozenColumns()->view()->isVisible());
    EXPECT_EQ(shownColumns(*grid->frozenColumns()->view()), (QVector<int>{0, 1, 2}));
}

} // namespace
} // namespace windowtest
