// Editing in place and the undo stack: a value goes to the column's edit field, an "&" column
// edits the expression text, typed text that does not fit the field is refused and kept, and
// edits and flag ticks are undone and done again, saved and read back.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

namespace windowtest {
namespace {

// The first cell, in this grid or its detail, whose edit target is of that kind.
QModelIndex editableCell(hlj::GridFrameWidget *&grid, bool expressionText)
{
    // The pointer is the caller's own, so the walk moves it: on a match it is left at the frame
    // that holds the cell, perhaps a detail, and with no match it ends null. A caller checks the
    // returned index before using the grid again.
    for (; grid; grid = grid->detailFrame()) {
        const hlj::GridModel &model = *grid->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                const host::CellEditTarget target = model.editTarget(model.index(r, c));
                // Expression cells match whatever their field's type. Plain cells must be Float,
                // because the tests type numbers into them and expect "12abc" to be refused as not
                // a number.
                if (target.ok() && target.expressionText == expressionText &&
                    (expressionText || target.field.fieldType() == host::FieldType::Float))
                    return model.index(r, c);
            }
        }
    }
    return QModelIndex();
}

// Types into the cell's editor as a person does, and presses Enter.
void type(hlj::GridFrameWidget &grid, const QModelIndex &index, const QString &text)
{
    QTableView *table = grid.tableView();
    // The editor is found below through the application's focus widget, so the window must already
    // be shown and exposed when this is called.
    table->setFocus();
    table->setCurrentIndex(index);
    table->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // A failed assertion here leaves only this helper and the test runs on, so callers check the
    // outcome of the edit themselves.
    ASSERT_TRUE(editor);
    // With the old content selected, the typed keys replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's stock delegates commit on Return through a queued call, so the edit reaches the model
    // only once events are processed.
    QApplication::processEvents();
}

QAction *editAction(hlj::MainWindow &window, const QString &prefix)
{
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("&Edit"))
            continue;
        for (QAction *action : menu->menu()->actions()) {
            // Matched by prefix because the undo entry's text goes on with the name of the step it
            // would undo, as in "&Undo" followed by "Edit ...".
            if (action->text().startsWith(prefix))
                return action;
        }
    }
    return nullptr;
}

TEST(WindowEdit, EditUndoRedoSaveAndReadBack)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    // This may move grid on to a detail frame, so the model is taken from it only afterwards.
    const QModelIndex cell = editableCell(grid, false);
    ASSERT_TRUE(cell.isValid());
    const hlj::GridModel &model = *grid->model();
    const host::CellEditTarget target = model.editTarget(cell);
    // The record and field name are kept so that the same stored value can be read again after the
    // edit, the undo and the redo.
    const TDXRecord record = target.field.record();
    const QString field = target.field.fieldName();
    const QVariant before = record.value(field);

    // The grouping comma is part of the case: "1,234.5" has to be stored as the number 1234.5 and
    // shown with its comma again.
    type(*grid, cell, QStringLiteral("1,234.5"));
    ASSERT_EQ(grid->lastEditError(), QString());
    EXPECT_DOUBLE_EQ(record.asFloat(field), 1234.5);
    EXPECT_TRUE(model.index(cell.row(), cell.column())
                    .data()
                    .toString()
                    .contains(QStringLiteral("1,234.5")));
    EXPECT_TRUE(f.window().isWindowModified());
    EXPECT_TRUE(f.window().windowTitle().contains(QLatin1Char('*')));
    // The grid's row count stays in view after the edit.
    EXPECT_EQ(grid->statusLabel()->text(), QStringLiteral("%1 rows").arg(model.totalRows()));
    QAction *undo = editAction(f.window(), QStringLiteral("&Undo"));
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->text().contains(QStringLiteral("Edit "))) << undo->text().toStdString();
    f.keepScreenshot(QStringLiteral("window_edited_unsaved"));

    // Sent as keys to the window, so the shortcut is tested along with the undo stack.
    QTest::keySequence(&f.window(), QKeySequence::Undo);
    EXPECT_EQ(record.value(field), before);
    EXPECT_FALSE(f.window().isWindowModified());
    // Ctrl+Y is spelled out because Qt's standard Redo key differs between platforms.
    QTest::keySequence(&f.window(), QKeySequence(Qt::CTRL + Qt::Key_Y));
    EXPECT_DOUBLE_EQ(record.asFloat(field), 1234.5);
    EXPECT_TRUE(f.window().isWindowModified());

    ASSERT_TRUE(f.window().save());
    EXPECT_FALSE(f.window().isWindowModified());
    // Read into a model of its own: the record above belongs to the open project and would hold
    // 1234.5 even if nothing had been written.
    const TDXModel saved = host::ProjectFiles::load(path);
    EXPECT_DOUBLE_EQ(saved.findTable(record.table().database().name(), record.table().name())
                         .findByID(record.id())
                         .asFloat(field),
                     1234.5);
    // Undone after the save: changed again, and the file keeps what was saved.
    f.window().undoStack()->undo();
    EXPECT_TRUE(f.window().isWindowModified());
}

TEST(WindowEdit, FlagTickIsUndone)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("bqGridFrameURL"));
    ASSERT_TRUE(grid);
    // The whole project as bytes, so that the comparison after the undo also catches a change left
    // anywhere outside the ticked cell.
    const QByteArray original = host::ProjectFiles::serialize(f.window().project());
    hlj::GridModel &model = *grid->model();
    int flag = -1;
    for (int c = 0; c < model.columnCount() && flag < 0; ++c) {
        if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("冬季施工"))
            flag = c;
    }
    ASSERT_GE(flag, 0);
    int row = -1;
    for (int r = 0; r < model.rowCount() && row < 0; ++r) {
        // Being in the flag column is not enough, so the first row whose cell there really is a
        // flag cell is looked for.
        if (model.isFlagCell(model.index(r, flag)))
            row = r;
    }
    ASSERT_GE(row, 0);
    const QVariant unticked = model.index(row, flag).data(Qt::CheckStateRole);
    ASSERT_TRUE(model.setData(model.index(row, flag), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(grid->lastTickError(), QString());
    // One tick must make exactly one undo step, since the single undo below has to bring
    // everything back.
    ASSERT_EQ(f.window().undoStack()->count(), 1);
    EXPECT_TRUE(f.window().undoStack()->undoText().startsWith(QStringLiteral("Tick 冬季施工")));
    f.window().undoStack()->undo();
    EXPECT_EQ(model.index(row, flag).data(Qt::CheckStateRole), unticked);
    EXPECT_EQ(host::ProjectFiles::serialize(f.window().project()), original);
    f.window().undoStack()->redo();
    EXPECT_EQ(model.index(row, flag).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

// Text that is not a number is refused with a clear message, changes nothing and stays in the
// editor, which opens again with it.
TEST(WindowEdit, BadInputIsRefusedAndKept)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const QModelIndex cell = editableCell(grid, false);
    ASSERT_TRUE(cell.isValid());
    const host::CellEditTarget target = grid->model()->editTarget(cell);
    const QVariant before = target.field.value();

    // The text begins with digits on purpose: a parser that stopped at the first letter would
    // accept it as 12.
    type(*grid, cell, QStringLiteral("12abc"));
    EXPECT_TRUE(grid->lastEditError().contains(QStringLiteral("'12abc' is not a number")))
        << grid->lastEditError().toStdString();
    ASSERT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.dialogs().failures.first().contains(target.field.fieldName()));
    EXPECT_EQ(target.field.value(), before);
    EXPECT_FALSE(f.window().isWindowModified());
    // A refused edit must not leave a step on the stack, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(f.window().undoStack()->count(), 0);
    // One more round of events, so that an editor reopened by a posted event has the focus before
    // it is looked up.
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("12abc"));
}

// A column showing an "&" entry edits the record's expression text.
TEST(WindowEdit, AnAmpersandColumnEditsTheExpressionText)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job_jshtn.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const QModelIndex cell = editableCell(grid, true);
    ASSERT_TRUE(cell.isValid());
    const host::CellEditTarget target = grid->model()->editTarget(cell);
    type(*grid, cell, QStringLiteral("100*2"));
    ASSERT_EQ(grid->lastEditError(), QString());
    // The text is kept as typed and not worked out: both the field and the cell hold "100*2", not
    // 200.
    EXPECT_EQ(target.field.expression(), QStringLiteral("100*2"));
    EXPECT_EQ(grid->model()->index(cell.row(), cell.column()).data().toString(),
              QStringLiteral("100*2"));
    f.window().undoStack()->undo();
    // This relies on the sample's own expression in that cell being something other than "100*2".
    EXPECT_NE(target.field.expression(), QStringLiteral("100*2"));
}

} // namespace
} // namespace windowtest
