// The Edit and Help menus: Copy keeps the title rows over each column, Select All, Find with
// next and previous, About.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace windowtest {
namespace {

// The resource summary has a submitted and an approved quantity: pasted, each column still
// says which side it is.
TEST(WindowEditMenu, CopyKeepsTheTitleRows)
{
    WindowFixture f;
    hlj::GridFrameWidget *grid =
        f.openGrid(samplePath(QStringLiteral("bid.TDX")), QStringLiteral("bidResSumGridFrameURL"));
    ASSERT_TRUE(grid);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    grid->tableView()->setFocus();
    QTest::keySequence(&f.window(), QKeySequence::SelectAll);
    QTest::keySequence(&f.window(), QKeySequence::Copy);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    const QStringList titles = lines[0].split(QLatin1Char('\t'));
    const QStringList captions = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(titles.size(), captions.size());
    ASSERT_EQ(captions.size(), grid->model()->columnCount());
    // Two columns share the caption for quantity, so the title copied above each is what tells
    // them apart. The list must hold the submitted side and then the approved one, with no third
    // quantity column.
    QStringList sides;
    for (int c = 0; c < captions.size(); ++c) {
        if (captions[c] == QStringLiteral("数量"))
            sides << titles[c];
    }
    EXPECT_EQ(sides, (QStringList{QStringLiteral("送审"), QStringLiteral("审定")}));
    // Every row of the grid follows, tab-separated under the columns.
    EXPECT_EQ(lines.size(), 2 + grid->model()->rowCount() + 1); // and the last line's end
    EXPECT_EQ(lines[2].split(QLatin1Char('\t')).size(), captions.size());
}

TEST(WindowEditMenu, FindNextAndPrevious)
{
    WindowFixture f;
    hlj::GridFrameWidget *grid =
        f.openGrid(samplePath(QStringLiteral("job.TDX")), QStringLiteral("bqGridFrameURL"));
    ASSERT_TRUE(grid);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const hlj::GridModel &model = *grid->model();
    // A text every bill row's unit column shares, and one that no cell shows.
    QVector<int> rows;
    // Stays -1 when no header matches, which the assertion after the loop catches before the
    // column is used.
    int column = -1;
    QString text;
    for (int c = 0; c < model.columnCount() && column < 0; ++c) {
        if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("单位"))
            column = c;
    }
    ASSERT_GE(column, 0);
    text = model.cellText(0, column);
    ASSERT_FALSE(text.isEmpty());
    // Collects the rows the search should visit, each once however many of its cells match: hits
    // in row 0 twice and in row 3 once give 0, 3. Comparing with the last entry is enough because
    // rows are scanned in ascending order.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.cellText(r, c).contains(text, Qt::CaseInsensitive) &&
                (rows.isEmpty() || rows.last() != r))
                rows.append(r);
        }
    }
    ASSERT_GE(rows.size(), 2);

    // The search starts from the current cell, so it is put at the top left to make the first hit
    // predictable.
    grid->tableView()->setCurrentIndex(model.index(0, 0));
    grid->tableView()->setFocus();
    QTest::keySequence(&f.window(), QKeySequence::Find);
    ASSERT_TRUE(f.window().findEdit()->isVisible());
    QTest::keyClicks(f.window().findEdit(), text);
    QTest::keyClick(f.window().findEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->tableView()->currentIndex().row(), rows[0]);
    EXPECT_TRUE(f.window().findText(true));
    const int second = grid->tableView()->currentIndex().row();
    // The next hit may be another cell of the same row, so the row either stays or moves to the
    // second match.
    EXPECT_TRUE(second == rows[0] || second == rows[1]);
    EXPECT_TRUE(f.window().findText(false));
    EXPECT_EQ(grid->tableView()->currentIndex().row(), rows[0]);

    // A search without a hit returns false and must leave the current cell where it was.
    f.window().findEdit()->setText(QStringLiteral("no cell shows this"));
    EXPECT_FALSE(f.window().findText(true));
    EXPECT_EQ(grid->tableView()->currentIndex().row(), rows[0]);
}

TEST(WindowEditMenu, AboutNamesTheVersionsAndThePlugIn)
{
    WindowFixture f;
    const QString about = f.window().aboutText();
    EXPECT_TRUE(about.contains(QStringLiteral("hlj-view ")));
    EXPECT_TRUE(about.contains(QStringLiteral("plug-in " HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME)));
    EXPECT_TRUE(about.contains(QStringLiteral("Qt ")));
    // The documentation path must lead to an existing file, not merely be filled in.
    EXPECT_TRUE(QFileInfo::exists(f.window().documentationFile()));
}

} // namespace
} // namespace windowtest
