// Grid frames in hlj-view, driven as people use them: header clicks, row selection, flag ticks,
// the keyboard and the clipboard, over the samples and the built plug-in. Each test keeps a
// screenshot of its frame under the build folder.

#include "tests/hlj-view/view_fixture.h"

#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "host/framework/frame_urls.h"
#include "host/framework/names.h"
#include "host/grid/grid_layout.h"
#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_header.h"
#include "tools/hlj-view/grid_model.h"

#include "tests/support/files.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using hlj::GridFrameWidget;
using hlj::GridModel;

// Compares identities without regard to case and returns the first match. The result is -1 when no
// column matches, which must not be passed on as a column number.
int columnOf(const GridModel &model, const QString &identity)
{
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.column(c)->identity.compare(identity, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// The table name is compared along with the id because one grid can mix tables, as the bill grid
// does with BQItem and NormItem. The result is a position in the current order, so it has to be
// looked up again after a sort; -1 means that the record is not shown.
int rowOf(const GridModel &model, const QString &table, int id)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        const TDXRecord record = model.session()->row(r).record;
        if (record.id() == id && record.table().name() == table)
            return r;
    }
    return -1;
}

// The ids come in the order shown, so comparing two lists checks order as well as content. They do
// not carry their table names.
QList<int> rowIds(const GridModel &model)
{
    QList<int> ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids.append(model.session()->row(r).record.id());
    return ids;
}

// A test calls open() for the project and view, then frame() for the widget, and drives it through
// clickHeader() and clickCell(), which send real mouse events. The widget works on the view and
// the view on the model, so they must go in that order, widget first.
class GridFrameWidgetTest : public ::testing::Test {
protected:
    // Only the region is prepared here, since each test picks its own sample and view. A failed
    // assertion in SetUp keeps the test body from running.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(viewtest::region(&error)) << qPrintable(error);
    }

    void TearDown() override
    {
        // The widget is null when a test never called frame() or built a widget of its own. Such a
        // test leaves no screenshot.
        if (m_widget) {
            const QString name = QString::fromLatin1(
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
            EXPECT_FALSE(
                viewtest::keepScreenshot(*m_widget, QStringLiteral("grid_") + name).isEmpty());
        }
        m_widget.reset(); // before the view and its plug-in
        m_view.reset();
    }

    // Has to run before frame(), which dereferences m_view. The model stays in m_model so that a
    // test can change a record before the frame opens, or save the project afterwards.
    void open(const QString &sample, const QString &audit, const QString &view)
    {
        m_model = host::ProjectFiles::load(viewtest::samplePath(sample));
        ASSERT_FALSE(m_model.isNull()) << qPrintable(sample);
        m_view = viewtest::openView(m_model, audit, view);
        ASSERT_TRUE(m_view && m_view->plugin());
    }

    // The given data folder serves the frame's own layout only; the detail frames are loaded from
    // the usual one. The checks are EXPECT because gtest's ASSERT macros need a function that
    // returns void. The reference is good until TearDown or the next call of frame(), which
    // replaces the widget.
    GridFrameWidget &frame(const QString &url, const QString &dataDir = viewtest::dataDir())
    {
        host::OpenedFrame opened = host::openFrame(*m_view, url, dataDir);
        EXPECT_TRUE(opened.layout) << qPrintable(url);
        m_widget = std::make_unique<GridFrameWidget>(*m_view, std::move(opened));
        m_widget->setServiceFacade(viewtest::region()->serviceFacade());
        m_widget->loadDetailFrames(viewtest::dataDir());
        m_widget->resize(1400, 800);
        m_widget->show();
        // Mouse events and cell rectangles depend on a laid-out window, so the helper waits until
        // it is on the display.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
        EXPECT_TRUE(m_widget->error().isEmpty()) << qPrintable(m_widget->error());
        return *m_widget;
    }

    // Clicks the middle of the section, away from the edges where a drag would resize it, and 4
    // pixels above the bottom, which is the lowest level where header cells are stacked. It does
    // not scroll, so the column must already be in view.
    void clickHeader(GridFrameWidget &w, int column)
    {
        hlj::GridHeader *header = w.header();
        QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() - 4);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void clickCell(GridFrameWidget &w, int row, int column)
    {
        QTableView *table = w.tableView();
        const QModelIndex index = table->model()->index(row, column);
        // visualRect() is in viewport coordinates, so the cell is scrolled into view before its
        // centre is taken. A click on a cell outside the viewport would hit nothing.
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(index).center());
    }

    // Members are destroyed in reverse order, so this order of declaration also keeps the model
    // alive longer than the view, and the view longer than the widget.
    TDXModel m_model;
    std::unique_ptr<host::HostView> m_view;
    std::unique_ptr<GridFrameWidget> m_widget;
};

// The budget rate of the resource each row shows, top to bottom.
QList<double> budgetRates(const GridModel &model, int column)
{
    QList<double> rates;
    // A row's cells are indexed by the column's place in the settings, not by its place on screen.
    // settingColumn() translates between them; using the shown column directly could read another
    // column's value.
    for (int r = 0; r < model.rowCount(); ++r)
        rates.append(model.session()->cells(r).at(model.settingColumn(column)).value.toDouble());
    return rates;
}

// The first click on the rate column must sort upwards and the second downwards, with the
// selection staying on its record rather than on its row number.
TEST_F(GridFrameWidgetTest, HeaderClickSortsTheBidResourceSummaryByTheRegionsBudgetRate)
{
    open(QStringLiteral("bid.TDX"), QStringLiteral("budget"), QStringLiteral("bid-sum"));
    GridFrameWidget &w = frame(NRTBidFrameURLUtils::bidResSumGridFrameURL());
    GridModel &model = *w.model();
    const int rate = columnOf(model, c_sIdentity_SS_BudgetRate);
    ASSERT_GE(rate, 0);
    clickHeader(w, columnOf(model, QStringLiteral("ResCode"))); // the host's own sort first
    const QList<double> before = budgetRates(model, rate);
    ASSERT_GE(before.size(), 3);
    QList<double> ascending = before;
    std::sort(ascending.begin(), ascending.end());
    // Without this guard a sort that did nothing would pass the ascending check.
    ASSERT_NE(before, ascending) << "the sample must start out of budget-rate order";
    QList<int> ids = rowIds(model);

    clickCell(w, 1, 0);
    // The record is remembered, not the row, because the sort may move it. Afterwards both the
    // table's current row and the view's current record must still lead to it.
    const TDXRecord selected = model.session()->row(1).record;
    // The spy is made after the ResCode click, so the count of 1 covers the click on the rate
    // column alone.
    QSignalSpy sorted(&w, &GridFrameWidget::sortedBy);
    clickHeader(w, rate);
    ASSERT_EQ(sorted.count(), 1);
    EXPECT_EQ(sorted.first().at(0).toInt(), rate);
    EXPECT_EQ(budgetRates(model, rate), ascending);
    QList<int> after = rowIds(model);
    // Both id lists are sorted to compare content without order. A row that was dropped or shown
    // twice would make them differ.
    std::sort(ids.begin(), ids.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, ids) << "a sort keeps every row";
    EXPECT_EQ(model.session()->row(w.tableView()->currentIndex().row()).record, selected);
    EXPECT_EQ(m_view->currentRecord(w.frameURL()), selected);

    clickHeader(w, rate); // again: descending
    QList<double> descending = ascending;
    // The exact reverse can be expected even when rates are equal, because the lists hold only the
    // rates and not the records they belong to.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(budgetRates(model, rate), descending);
    EXPECT_EQ(w.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A click on the master has to reach three places: the view's current record, the rows of the
// detail grid and the master that the detail's session keeps.
TEST_F(GridFrameWidgetTest, SelectingAMasterRowShowsItsDetails)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::bqGridFrameURL());
    GridFrameWidget *detail = w.detailFrame();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(host::detailFramesOf(w.frameURL()).contains(detail->frameURL()));

    // Norm item 100's lines, line 402's mixed resources under it; norm item 101 has none; a
    // bill item shows the lines of all its norm items.
    const QList<int> lines100{400, 401, 402, 420, 421, 422, 403};
    // The empty case stands between two filled ones, so a detail grid that failed to refresh would
    // be caught in both directions. Bill item 10 expects the same 7 lines as norm item 100,
    // because norm item 101 adds 0 to them.
    const struct {
        const char *table;
        int id;
        QList<int> details;
    } cases[] = {{"NormItem", 100, lines100}, {"NormItem", 101, {}}, {"BQItem", 10, lines100}};
    for (const auto &c : cases) {
        const int row = rowOf(*w.model(), QString::fromLatin1(c.table), c.id);
        ASSERT_GE(row, 0) << c.table << " " << c.id;
        clickCell(w, row, 1);
        EXPECT_EQ(m_view->currentRecord(w.frameURL()).id(), c.id);
        EXPECT_EQ(rowIds(*detail->model()), c.details) << c.table << " " << c.id;
        // The session must name the clicked record even when it has no details, as with norm item
        // 101.
        EXPECT_EQ(detail->session()->master().id(), c.id);
    }
}

// One tick is followed all the way: from the key press through the changed signal and the list of
// flag changes to the cells on screen, and then into a file that is saved and read back.
TEST_F(GridFrameWidgetTest, TickingAFlagUpdatesEveryChangedRowAndTheSavedFile)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::bqGridFrameURL());
    GridModel &model = *w.model();
    const int flag = columnOf(model, QStringLiteral("冬季施工"));
    ASSERT_GE(flag, 0);
    const int norm = rowOf(model, QStringLiteral("NormItem"), 101);
    const int bill = rowOf(model, QStringLiteral("BQItem"), 10);
    ASSERT_GE(norm, 0);
    ASSERT_GE(bill, 0);
    // The bill has to start unticked, otherwise its later state would not show that ticking a norm
    // item under it had changed it.
    ASSERT_EQ(model.index(bill, flag).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The tick arrives done, as one change of every field it set, for the undo stack.
    QList<host::CellChanges> changes;
    QObject::connect(
        &w, &GridFrameWidget::changed,
        [&changes](const host::CellChanges &c, const QString &) { changes.append(c); });
    // The click makes the cell current and gives the key its target; Space does the ticking.
    clickCell(w, norm, flag);
    QTest::keyClick(w.tableView(), Qt::Key_Space);
    ASSERT_TRUE(w.lastTickError().isEmpty()) << qPrintable(w.lastTickError());
    // One entry also shows that the click did not toggle the flag by itself, which would have
    // reported a second change.
    ASSERT_EQ(changes.size(), 1);
    QStringList recorded;
    for (const host::CellChange &c : changes.first())
        recorded << QStringLiteral("%1 %2 %3")
                        .arg(c.record.table().name())
                        .arg(c.record.id())
                        .arg(c.record.field(c.field).fieldName());
    // This checks one direction only: every flag change must be among the recorded ones, for
    // example as "NormItem 101 IsDJSG", while the signal may carry further fields.
    for (const host::FlagChange &c : w.lastFlagChanges())
        EXPECT_TRUE(
            recorded.contains(QStringLiteral("%1 %2 %3").arg(c.table).arg(c.id).arg(c.field)))
            << qPrintable(c.table) << " " << c.id;
    // The same list is now written with the value in place of the field, so "BQItem 10 1" means
    // that the bill was ticked along with its norm item.
    QStringList changed;
    for (const host::FlagChange &c : w.lastFlagChanges())
        changed << QStringLiteral("%1 %2 %3").arg(c.table).arg(c.id).arg(c.value);
    EXPECT_TRUE(changed.contains(QStringLiteral("NormItem 101 1")))
        << qPrintable(changed.join(','));
    EXPECT_TRUE(changed.contains(QStringLiteral("BQItem 10 1"))) << qPrintable(changed.join(','));
    for (const host::FlagChange &c : w.lastFlagChanges()) {
        const int row = rowOf(model, c.table, c.id);
        // A changed record may have no row in this grid, and a changed field may not be the one
        // this column shows. Neither can be checked against a cell of the flag column.
        if (row < 0 || c.field != QLatin1String("IsDJSG"))
            continue;
        EXPECT_EQ(model.index(row, flag).data(Qt::CheckStateRole).toInt(),
                  c.value ? Qt::Checked : Qt::Unchecked)
            << qPrintable(c.table) << " " << c.id;
    }

    // Reading the saved file into a new model shows that the flag reached the stored project, not
    // only the widget.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.TDX"));
    ASSERT_TRUE(host::saveFile(path, host::ProjectFiles::serialize(m_model)).ok());
    const TDXModel saved = host::ProjectFiles::load(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_TRUE(
        saved.findTable(pdnBusinessDB, ptnBQItem).findByID(10).asBoolean(QStringLiteral("IsDJSG")));
}

// The selection is a block of 2 rows by 2 columns, made as a person would: a click on one corner
// and a Shift-click on the opposite one.
TEST_F(GridFrameWidgetTest, CtrlCCopiesTheSelectedCellsUnderTheirCaptions)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::bqGridFrameURL());
    GridModel &model = *w.model();
    const int code = columnOf(model, QStringLiteral("Code"));
    const int name = columnOf(model, QStringLiteral("Name"));
    // The two columns must be neighbours, or the Shift-click would also select those between them
    // and the expected text would not fit.
    ASSERT_EQ(name, code + 1);
    clickCell(w, 0, code);
    QTest::mouseClick(w.tableView()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w.tableView()->visualRect(model.index(1, name)).center());
    // Text left on the clipboard from earlier must not be able to satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(w.tableView(), Qt::Key_C, Qt::ControlModifier);

    // Captions come first, then one line per row, with tabs between cells. The last line ends with
    // a line break as well.
    const QString expected = QStringLiteral("项目编码\t项目名称\n"
                                            "010101001\t挖一般土方\n"
                                            "1-1\t人工挖一般土方\n");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(GridFrameWidgetTest, ArrowAndPageKeysMoveTheCurrentCell)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::bqGridFrameURL());
    QTableView *table = w.tableView();
    table->setFocus();
    // Starting at row 0, column 1, Down leads to row 1 and Right to column 2. The click also gives
    // the page keys a known starting point.
    clickCell(w, 0, 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentIndex().column(), 2);
    // How far a page goes depends on the window's height, so only the direction is checked: beyond
    // row 1 here, and back above the reached row after Page Up.
    QTest::keyClick(table, Qt::Key_PageDown);
    EXPECT_GT(table->currentIndex().row(), 1);
    const int down = table->currentIndex().row();
    QTest::keyClick(table, Qt::Key_PageUp);
    EXPECT_LT(table->currentIndex().row(), down);
    // Moving by keyboard must update the view's current record just as a click does, since detail
    // frames are chosen by it.
    EXPECT_EQ(m_view->currentRecord(w.frameURL()),
              w.session()->row(table->currentIndex().row()).record);
}

// Checks that the region's work can be recognised in cells, headers and the change panel, then
// that switching to the host's layout removes the marks and switching back restores them.
TEST_F(GridFrameWidgetTest, MarksTooltipsJournalAndTheHostLayout)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::overallServiceCostGridFrameURL());
    GridModel &model = *w.model();

    // The region's handler supplies cells of the detail lines under the service fees.
    GridFrameWidget *detail = w.detailFrame();
    ASSERT_TRUE(detail);
    int regionCells = 0;
    // Each fee has its own detail lines, so every master row is selected in turn and the detail
    // model is asked for again after each click.
    for (int master = 0; master < model.rowCount(); ++master) {
        clickCell(w, master, 0);
        const GridModel &lines = *detail->model();
        for (int r = 0; r < lines.rowCount(); ++r) {
            for (int c = 0; c < lines.columnCount(); ++c) {
                const QModelIndex index = lines.index(r, c);
                const auto source =
                    static_cast<host::CellSource>(index.data(GridModel::SourceRole).toInt());
                const QString tip = index.data(Qt::ToolTipRole).toString();
                // The region's cells say which handler step made them, the others their source.
                const char *prefix =
                    source == host::CellSource::Region
                        ? "the region's grid handler "
                          "(AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler): "
                    : source == host::CellSource::Field ? "field "
                                                        : "display expression ";
                // The whole text of a text cell comes first, where the value came from last.
                EXPECT_TRUE(tip.section(QLatin1Char('\n'), -1).startsWith(QLatin1String(prefix)))
                    << qPrintable(tip);
                // The equality works both ways: a region cell must have a background, and any
                // other cell must have none.
                EXPECT_EQ(index.data(Qt::BackgroundRole).isValid(),
                          source == host::CellSource::Region);
                // The comparison adds 1 for a region cell and 0 otherwise. The count is checked
                // after the loops, because without a region cell the checks on its tooltip and
                // background would have tested nothing.
                regionCells += source == host::CellSource::Region;
            }
        }
    }
    EXPECT_GT(regionCells, 0);

    QStringList changedHeaders;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.column(c)->change != host::ColumnChange::None)
            changedHeaders << model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    }
    ASSERT_FALSE(changedHeaders.isEmpty());
    EXPECT_TRUE(changedHeaders.first().contains(QStringLiteral("by the region")));

    QStringList panel;
    for (int i = 0; i < w.journalPanel()->count(); ++i)
        panel << w.journalPanel()->item(i)->text();
    EXPECT_TRUE(panel.contains(QStringLiteral("Region extension"))) << qPrintable(panel.join('|'));
    EXPECT_GT(panel.size(), 3) << qPrintable(panel.join('|'));
    // The change summary of the report: the added column where it ends up, not behind the
    // column the panel lists as removed; under it, a field edited and shown said once.
    EXPECT_TRUE(
        panel.contains(QStringLiteral("送审 计算基础 after 项目名称 in the region's grid, "
                                      "showing the 送审 计算基础 field (SS_BaseAmount_2Expr)")))
        << qPrintable(panel.join('|'));
    QStringList detailPanel;
    for (int i = 0; i < detail->journalPanel()->count(); ++i)
        detailPanel << detail->journalPanel()->item(i)->text();
    EXPECT_EQ(detailPanel.filter(QStringLiteral("项目价值 in ")),
              QStringList{
                  QStringLiteral("项目价值 in general-contractor service fee auditing detail "
                                 "(总承包服务费审核明细) edits and shows the 审定 项目价值 field")})
        << qPrintable(detailPanel.join('|'));

    // Without the region: the host's own columns, no region cells, no marks.
    w.setHostLayout(true);
    // The host layout has a model of its own, so it must be fetched again after the switch. The
    // earlier reference still names the region's model.
    GridModel &host = *w.model();
    EXPECT_NE(&host, &model);
    // The layout is read separately from the widget, so the expected column order does not come
    // from the model being tested.
    const auto layout =
        testsupport::loadLayout(NRTJobFrameURLUtils::overallServiceCostGridFrameURL());
    QStringList shown;
    for (int c = 0; c < host.columnCount(); ++c) {
        shown << host.column(c)->identity;
        EXPECT_EQ(host.column(c)->change, host::ColumnChange::None);
        for (int r = 0; r < host.rowCount(); ++r)
            EXPECT_NE(host.index(r, c).data(GridModel::SourceRole).toInt(),
                      static_cast<int>(host::CellSource::Region));
    }
    EXPECT_EQ(shown, host::visibleColumnOrder(*layout));
    w.setHostLayout(false);
    // The same object is expected back: the region's model is kept during the switch, not built
    // anew.
    EXPECT_EQ(w.model(), &model);
}

// A record's text and a caption holding control characters and a direction override: the
// cells, their tooltips, the header and the change panel show them escaped, as text and CSV do;
// only an editor gets the stored text.
TEST_F(GridFrameWidgetTest, ControlsAndDirectionMarksShowEscaped)
{
    // One caption has to be altered, so the layouts are copied to a temporary folder with their
    // subfolders and the source tree is left alone.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString layouts = QStringLiteral(HLJ_SOURCE_DIR "/data/layouts");
    QDirIterator files(layouts, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = data.filePath("layouts/" + QDir(layouts).relativeFilePath(from));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to));
    }
    const QString layout = data.filePath("layouts/nrt.job.overall-service-cost.json");
    QByteArray text = testsupport::readAll(layout);
    // If the caption were not there, the replacement below would silently change nothing.
    ASSERT_TRUE(text.contains("\"caption\": \"项目名称\""));
    text.replace("\"caption\": \"项目名称\"", "\"caption\": \"项目\\u202e名称\"");
    ASSERT_TRUE(testsupport::writeAll(layout, text));

    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    TDXRecord fee =
        m_model.findTable(QStringLiteral("BusinessDB"), QStringLiteral("OverallServiceCost"))
            .findByID(500);
    ASSERT_FALSE(fee.isNull());
    // Holds an escape character that starts a terminal colour sequence, a tab, and U+202E, which
    // reverses the direction of the text after it.
    const QString hostile =
        QStringLiteral("\x1b[31mred\t") + QChar(0x202E) + QStringLiteral("evil");
    // The value is set before frame() so that the widget finds it when it first reads the record.
    fee.setValue(QStringLiteral("Description"), hostile);
    GridFrameWidget &w = frame(NRTJobFrameURLUtils::overallServiceCostGridFrameURL(), data.path());
    GridModel &model = *w.model();
    // True when a shown text still holds one of the three characters themselves; their escaped
    // spellings do not count.
    const auto raw = [](const QString &shown) {
        return std::any_of(shown.begin(), shown.end(), [](QChar c) {
            return c.unicode() == 0x1b || c == QLatin1Char('\t') || c.unicode() == 0x202E;
        });
    };
    const QString escaped = QStringLiteral("\\x1B[31mred\\t\\u202Eevil");
    const int row = rowOf(model, QStringLiteral("OverallServiceCost"), 500);
    const int column = columnOf(model, QStringLiteral("SD_ProjDescription"));
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    const QModelIndex cell = model.index(row, column);
    EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().contains(escaped))
        << qPrintable(cell.data(Qt::DisplayRole).toString());
    EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().startsWith(escaped));
    // The stored text is expected from the edit role only where the cell can be edited. There it
    // must be unescaped, or an edit would write the escapes back into the record.
    if (model.flags(cell) & Qt::ItemIsEditable) {
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), hostile);
    }
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("项目\\u202E名称"));
    // Every cell and header is searched, not just the altered ones, because tooltips can repeat a
    // caption or a value in another place.
    for (int c = 0; c < model.columnCount(); ++c) {
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            EXPECT_FALSE(raw(model.headerData(c, Qt::Horizontal, role).toString()));
            for (int r = 0; r < model.rowCount(); ++r)
                EXPECT_FALSE(raw(model.index(r, c).data(role).toString())) << r << "," << c;
        }
    }
    // The header has its own list of cells, apart from the model's headerData(), so the text it
    // shows is checked separately.
    for (const host::GridHeaderCell &header : w.header()->cells().cells)
        EXPECT_FALSE(raw(w.header()->shownText(header))) << qPrintable(header.text);
    QStringList panel;
    for (int i = 0; i < w.journalPanel()->count(); ++i) {
        const QListWidgetItem *item = w.journalPanel()->item(i);
        panel << item->text();
        EXPECT_FALSE(raw(item->text()) || raw(item->toolTip())) << qPrintable(item->text());
    }
    // The loop above would also pass if the panel never mentioned the altered caption. This makes
    // sure that it does, in escaped form.
    EXPECT_FALSE(panel.filter(QStringLiteral("项目\\u202E名称")).isEmpty())
        << qPrintable(panel.join('|'));
}

// The opened frame carries a URL but no layout, so the widget has a table view and no model. The
// calls that follow must all cope with the missing model. The widget is local and never shown.
TEST_F(GridFrameWidgetTest, AFrameWithoutLayoutSaysWhy)
{
    open(QStringLiteral("job.TDX"), QStringLiteral("budget"), QStringLiteral("job"));
    host::OpenedFrame opened;
    opened.url = NRTJobFrameURLUtils::bqGridFrameURL();
    GridFrameWidget w(*m_view, std::move(opened));
    EXPECT_FALSE(w.error().isEmpty());
    ASSERT_TRUE(w.tableView());
    EXPECT_FALSE(w.model());
    w.setHostLayout(true);
    w.sortByColumn(0, Qt::AscendingOrder);
    w.loadDetailFrames(viewtest::dataDir());
    EXPECT_TRUE(w.selectionText().isEmpty());
}

} // namespace

namespace {

// Every grid frame the region customises in the views of every sample: the widget opens without
// a fault and shows, row by row, the cells of the frame's one-shot life before its sort (computed
// whole and eagerly there, row by row as shown here). The one-shot sort is a view, so the widget
// opened after it finds the project in its stored order.
TEST(GridFramesOfTheSamples, ShowTheCellsOfTheFramesLife)
{
    QString error;
    ASSERT_TRUE(viewtest::region(&error)) << qPrintable(error);
    const QStringList samples{"job.TDX",       "job_2010.TDX",   "job_complete_rate.TDX",
                              "job_jshtn.TDX", "job_jshtw.TDX",  "bid.TDX",
                              "bid_js.TDX",    "compare_ss.TDX", "compare_sd.TDX"};
    // Counts the frames really compared. The views and frames are found at run time, so a lookup
    // that returned nothing would otherwise let the test pass without comparing a cell.
    int frames = 0;
    for (const QString &sample : samples) {
        const TDXModel model = host::ProjectFiles::load(viewtest::samplePath(sample));
        ASSERT_FALSE(model.isNull()) << qPrintable(sample);
        for (const host::ViewSpec *spec : host::projectViews(model)) {
            auto view = viewtest::openView(model, spec->auditName, spec->viewName);
            ASSERT_TRUE(view);
            // The cast gives null both for a view without a plug-in and for a plug-in of another
            // type, and either one is skipped.
            const auto *plugin = dynamic_cast<const KMVUIPlugin *>(view->plugin());
            if (!plugin)
                continue; // a view the region leaves to the host
            for (const QString &url : plugin->registeredURLs()) {
                if (host::frameKindOf(url) != host::FrameKind::Grid)
                    continue;
                SCOPED_TRACE(qPrintable(sample + QLatin1Char(' ') + url));
                // All views of a sample share one model, so a run that changed it would spoil the
                // next comparison. The bytes taken before the run also reveal a mere change of
                // record order.
                const QByteArray stored = host::ProjectFiles::serialize(model);
                const host::FrameRun run = host::runFrame(*view, url, viewtest::dataDir());
                ASSERT_TRUE(run.ok()) << qPrintable(run.error);
                // The life's sort is a view: the project is as it was, order and all.
                EXPECT_TRUE(run.reorderedTables.isEmpty());
                EXPECT_EQ(host::ProjectFiles::serialize(model), stored);
                GridFrameWidget widget(*view, host::openFrame(*view, url, viewtest::dataDir()));
                ASSERT_TRUE(widget.error().isEmpty()) << qPrintable(widget.error());
                GridModel &grid = *widget.model();
                // This must stop the frame's comparison on failure, because the loops below use
                // the widget's row numbers to index the run's cells.
                ASSERT_EQ(grid.totalRows(), run.cells.size());
                for (int r = 0; r < grid.totalRows(); ++r) {
                    // Both sides are read through settingColumn(), so the comparison covers the
                    // columns the grid shows, whatever their order on screen.
                    for (int c = 0; c < grid.columnCount(); ++c)
                        EXPECT_EQ(grid.session()->cells(r).at(grid.settingColumn(c)).value,
                                  run.cells[r].at(grid.settingColumn(c)))
                            << "row " << r << " column " << qPrintable(grid.column(c)->identity);
                }
                ++frames;
            }
        }
    }
    EXPECT_GT(frames, 20) << frames;
}

} // namespace
