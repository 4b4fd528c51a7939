// Sorting is a view: a header click orders the rows on screen (ascending, descending, then the
// bill's own order again) and the project's stored order stays, except where the region's
// after-sort step reorders a table, which is then a change to the project.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_header.h"
#include "tools/hlj-view/grid_model.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTableView>
#include <QTest>

namespace windowtest {
namespace {

int columnCaptioned(const hlj::GridModel &model, const QString &caption)
{
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

QVector<int> shownIds(const hlj::GridModel &model)
{
    QVector<int> ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids.append(model.index(r, 0).data(hlj::GridModel::RecordIdRole).toInt());
    return ids;
}

hlj::GridFrameWidget *showGrid(WindowFixture &f, const QString &sample, const QString &frame,
                               QString *path)
{
    *path = f.copyOfSample(sample);
    return f.openGrid(*path, frame);
}

// Ascending, descending, the bill's order; a save after sorting writes the file as it was, and
// a tick after a sort writes what the same tick from the command line writes.
TEST(WindowSort, SortingOrdersTheScreenAndSavingKeepsTheStoredOrder)
{
    WindowFixture f;
    QString path;
    hlj::GridFrameWidget *grid =
        showGrid(f, QStringLiteral("job.TDX"), QStringLiteral("bqGridFrameURL"), &path);
    ASSERT_TRUE(grid);
    hlj::GridModel &model = *grid->model();
    const int amount = columnCaptioned(model, QStringLiteral("合价"));
    ASSERT_GE(amount, 0);
    const QByteArray original = testsupport::readAll(path);
    const QVector<int> bill = shownIds(model);

    grid->header()->sectionClicked(amount);
    const QVector<int> ascending = shownIds(model);
    EXPECT_NE(ascending, bill);
    grid->header()->sectionClicked(amount);
    const QVector<int> descending = shownIds(model);
    EXPECT_NE(descending, ascending);
    EXPECT_EQ(grid->sortColumn(), amount);
    EXPECT_FALSE(f.window().isWindowModified());
    ASSERT_TRUE(f.window().save());
    EXPECT_EQ(testsupport::readAll(path), original);

    // Ticked while sorted: the order on screen survives the tick, the stored one the save.
    const int flag = columnCaptioned(model, QStringLiteral("冬季施工"));
    ASSERT_GE(flag, 0);
    int row = -1;
    for (int r = 0; r < model.rowCount() && row < 0; ++r) {
        if (model.index(r, flag).flags() & Qt::ItemIsUserCheckable)
            row = r;
    }
    ASSERT_GE(row, 0);
    const TDXRecord ticked = grid->session()->row(row).record;
    grid->tableView()->setFocus();
    grid->tableView()->setCurrentIndex(model.index(row, flag));
    QTest::keyClick(grid->tableView(), Qt::Key_Space);
    ASSERT_EQ(grid->lastTickError(), QString());
    EXPECT_EQ(shownIds(model), descending);
    ASSERT_TRUE(f.window().save());
    const QString cli = f.tempPath(QStringLiteral("cli.TDX"));
    const testsupport::HostRun r = testsupport::runHljHost(
        {"flag", samplePath(QStringLiteral("job.TDX")), "--table", ticked.table().name(), "--id",
         QString::number(ticked.id()), "--field", "IsDJSG",
         ticked.asBoolean(QStringLiteral("IsDJSG")) ? "--set" : "--clear", "-o", cli});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(testsupport::readAll(path), testsupport::readAll(cli));

    grid->header()->sectionClicked(amount);
    EXPECT_EQ(grid->sortColumn(), -1);
    EXPECT_EQ(shownIds(model), bill);
}

// The resource summary's budget-rate column: the region's after-sort step reorders the stored
// rows itself; that marks the project changed and is named in the change panel.
TEST(WindowSort, AnAfterSortStepThatReordersTheTableIsAChange)
{
    WindowFixture f;
    QString path;
    hlj::GridFrameWidget *grid =
        showGrid(f, QStringLiteral("bid.TDX"), QStringLiteral("bidResSumGridFrameURL"), &path);
    ASSERT_TRUE(grid);
    hlj::GridModel &model = *grid->model();
    int rate = -1;
    for (int c = 0; c < model.columnCount() && rate < 0; ++c) {
        if (model.column(c)->identity == QStringLiteral("SS_BudgetRate"))
            rate = c;
    }
    ASSERT_GE(rate, 0);
    const QByteArray original = testsupport::readAll(path);
    grid->sortByColumn(rate, Qt::DescendingOrder);
    EXPECT_FALSE(model.lastSort().reorderedTables.isEmpty());
    EXPECT_TRUE(f.window().isWindowModified());
    const QList<QListWidgetItem *> named =
        grid->journalPanel()->findItems(QStringLiteral("onAfterSort"), Qt::MatchContains);
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named.first()->text().contains(model.lastSort().reorderedTables.first()));
    ASSERT_TRUE(f.window().save());
    EXPECT_NE(testsupport::readAll(path), original);

    // Any other column orders the screen only.
    WindowFixture g;
    grid = showGrid(g, QStringLiteral("bid.TDX"), QStringLiteral("bidResSumGridFrameURL"), &path);
    ASSERT_TRUE(grid);
    grid->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_TRUE(grid->model()->lastSort().reorderedTables.isEmpty());
    EXPECT_FALSE(g.window().isWindowModified());
}

} // namespace
} // namespace windowtest
