// At the window's default size no number on screen, no header text and no frame caption is cut
// short, in every grid frame of every view of every sample, detail grids included.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_header.h"
#include "tools/hlj-view/grid_model.h"

#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace windowtest {
namespace {

// The texts drawn shorter than they are, as the delegate and the header elide them.
QStringList cutTexts(hlj::GridFrameWidget &grid)
{
    // Collects instead of stopping at the first fault, so a failed comparison with an empty list
    // names each cut cell and header at once. A grid without a model gives an empty list and so
    // counts as having nothing cut.
    QStringList cut;
    QTableView *table = grid.tableView();
    const hlj::GridModel *model = grid.model();
    if (!model)
        return cut;
    // The style's margin plus one pixel is taken off both sides of a cell, and one more pixel
    // once. With a metric of 2 the margin is 3, so a column 80 pixels wide leaves 80 - 6 - 1 = 73
    // for its text.
    const int textMargin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // rowAt gives -1 when the rows end above the bottom of the viewport; the loop then runs to the
    // model's last row. With no rows at all that is -1 too, so the loop starting at 0 does not
    // run. Rows scrolled out of view are not measured.
    const int last = table->rowAt(table->viewport()->height() - 1);
    for (int r = qMax(0, table->rowAt(0)); r <= (last < 0 ? model->rowCount() - 1 : last); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            if (model->isFlagCell(index))
                continue;
            // A cell's own font may set just some attributes, such as bold; resolve fills the rest
            // from the table's font. Measuring with the table's font alone would misjudge the
            // width of such a cell.
            QFont font = table->font();
            if (index.data(Qt::FontRole).isValid())
                font = index.data(Qt::FontRole).value<QFont>().resolve(font);
            const QString text = index.data().toString();
            const int room = table->columnWidth(c) - 2 * textMargin - 1;
            // elidedText returns its input unchanged when it fits, so equality means the text is
            // drawn whole.
            if (QFontMetrics(font).elidedText(text, Qt::ElideRight, room) == text)
                continue;
            // Only a long free text may elide, in a column already wide, its tooltip whole.
            const bool longFreeText =
                !model->readsAsNumber(index) &&
                table->columnWidth(c) >= hlj::GridFrameWidget::longTextWidth(QFontMetricsF(font)) &&
                index.data(Qt::ToolTipRole).toString().contains(text.trimmed());
            // A cut number is reported however wide its column is; other text is excused only when
            // the column has reached the long-text width and the tooltip holds the text.
            if (!longFreeText)
                cut << QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(text);
        }
    }
    hlj::GridHeader *header = grid.header();
    // The header margin is asked for with the header's own state and style, as a style may answer
    // differently for another widget.
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    for (const host::GridHeaderCell &cell : header->cells().cells) {
        if (cell.col >= header->count())
            continue;
        // As drawn: a caption carries its column's mark.
        const QString text = header->shownText(cell);
        // A caption's room comes from its own cell rectangle rather than from a column width, less
        // the style's margin on both sides.
        const int room = header->cellRect(cell).width() - 2 * margin;
        if (header->fontMetrics().elidedText(text, Qt::ElideRight, room) != text)
            cut << QStringLiteral("header: %1").arg(text);
    }
    return cut;
}

class WindowFit : public ::testing::TestWithParam<const char *> {
protected:
    // The language goes in before the test body builds a window, so the captions measured are in
    // that language. A failed assertion here keeps the body from running.
    void SetUp() override
    {
        ASSERT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), GetParam()));
    }
    // The installed language outlives the test, so English is put back for whatever runs next in
    // the process.
    void TearDown() override { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), "en"); }
};

TEST_P(WindowFit, NoValueOrHeaderIsCutAtTheDefaultSize)
{
    // Counts the grids really measured, so that the test cannot pass by finding none.
    int grids = 0;
    for (const QString &sample : sampleNames()) {
        SCOPED_TRACE(sample.toStdString());
        WindowFixture f;
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        ASSERT_TRUE(f.window().openProject(samplePath(sample)));
        for (const host::ViewSpec *spec : host::projectViews(f.window().project())) {
            ASSERT_TRUE(f.window().showView(*spec));
            const QStringList urls = f.window().frameURLs();
            QApplication::processEvents();
            // The frame list shows every caption whole, and the window keeps its default width.
            EXPECT_EQ(f.window().width(), 1280);
            QTreeWidget *list = f.window().frameTree();
            const int textMargin =
                list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            QStringList captions;
            // NoChildren visits the leaves and passes over the headings that group them.
            for (QTreeWidgetItemIterator it(list, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
                // An English gloss stands over its caption, each line whole.
                const QString text = (*it)->text(0);
                const QRect rect = list->visualItemRect(*it);
                // An item's rectangle can reach past the viewport, so the nearer right edge
                // counts. With left 20, right 260, a viewport 240 wide and a margin of 3, the room
                // is 240 - 20 - 6 = 214.
                const int room =
                    qMin(rect.right(), list->viewport()->width()) - rect.left() - 2 * textMargin;
                const QStringList lines = text.split(QLatin1Char('\n'));
                EXPECT_GE(rect.height(), lines.size() * list->fontMetrics().height());
                for (const QString &line : lines)
                    EXPECT_EQ(list->fontMetrics().elidedText(line, Qt::ElideRight, room), line);
                captions << lines.join(QLatin1Char(' '));
            }
            QStringList expected;
            for (const QString &url : urls)
                expected << host::shownFrameTitle(url);
            // Both lists are sorted because the tree groups its frames and need not follow the
            // order of the URLs. Sorting keeps duplicates, so a missing or doubled caption still
            // shows.
            expected.sort();
            captions.sort();
            EXPECT_EQ(captions, expected);
            for (int i = 0; i < urls.size(); ++i) {
                ASSERT_TRUE(f.window().showFrame(urls[i]));
                QApplication::processEvents();
                // A page that is not a grid casts to null and skips the loop; a grid is followed
                // down its chain of detail frames until there is none.
                auto *grid = qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(i));
                for (; grid; grid = grid->detailFrame()) {
                    SCOPED_TRACE(grid->frameURL().toStdString());
                    EXPECT_EQ(cutTexts(*grid), QStringList());
                    ++grids;
                }
            }
        }
    }
    EXPECT_GT(grids, 40);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowFit, ::testing::Values("zh", "en"));

// Numbers that come into view as the grid scrolls widen their column too.
TEST(WindowFitScroll, NumbersScrolledIntoViewWidenTheirColumn)
{
    WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX"))));
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("bqGridFrameURL")));
    auto *grid =
        qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_TRUE(grid);
    // The table is made low but keeps its width, so rows are left below the fold for the scroll to
    // the maximum to bring in. Events run before and after the scroll, so that layout and widening
    // have happened by the time the texts are measured.
    grid->tableView()->resize(grid->tableView()->width(), 80);
    QApplication::processEvents();
    grid->tableView()->verticalScrollBar()->setValue(
        grid->tableView()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(cutTexts(*grid), QStringList());
}

} // namespace
} // namespace windowtest
