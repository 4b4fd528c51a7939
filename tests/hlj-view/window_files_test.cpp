// Files: Save As, a file changed on disk (Save As or reload, nothing typed lost), Revert, drag
// and drop, and what the window keeps between runs.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"

#include "tests/support/files.h"

#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

namespace windowtest {
namespace {

using DiskAnswer = hlj::Dialogs::DiskAnswer;

// An edit of the shown project as a grid hands it to the window: the first bill item's
// quantity, typed in the bill grid.
void editQuantity(hlj::MainWindow &window, double value)
{
    ASSERT_TRUE(window.showFrame(QStringLiteral("bqGridFrameURL")));
    auto *grid = qobject_cast<hlj::GridFrameWidget *>(window.framePage(window.currentFrame()));
    ASSERT_TRUE(grid);
    host::CellEditTarget target;
    target.field = window.project()
                       .findTable(pdnBusinessDB, ptnBQItem)
                       .records(0)
                       .findField(QStringLiteral("Quantity"));
    ASSERT_FALSE(target.field.isNull());
    host::CellChanges changes;
    QString problem;
    ASSERT_TRUE(host::editCell(target, QString::number(value), &changes, &problem));
    emit grid->changed(changes, QStringLiteral("Edit quantity"));
}

// Another program changes another field of the file.
void changeOnDisk(const QString &path)
{
    TDXModel other = host::ProjectFiles::load(path);
    ASSERT_FALSE(other.isNull());
    ASSERT_GT(other.findTable(pdnBusinessDB, ptnBQItem).recordCount(), 1);
    other.findTable(pdnBusinessDB, ptnBQItem)
        .records(1)
        .setAsFloat(QStringLiteral("Quantity"), 7.25);
    ASSERT_TRUE(testsupport::writeAll(path, host::ProjectFiles::serialize(other)));
}

TEST(WindowFiles, SaveAsWritesAnotherFileAndShowsIt)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    const QByteArray original = testsupport::readAll(path);
    ASSERT_TRUE(f.window().openProject(path));
    editQuantity(f.window(), 42);
    const QString other = f.tempPath(QStringLiteral("other.TDX"));
    f.dialogs().fileToSaveAs = other;
    ASSERT_TRUE(f.window().saveAs());
    EXPECT_EQ(f.window().projectPath(), other);
    EXPECT_FALSE(f.window().isWindowModified());
    EXPECT_EQ(testsupport::readAll(path), original);
    EXPECT_DOUBLE_EQ(host::ProjectFiles::load(other)
                         .findTable(pdnBusinessDB, ptnBQItem)
                         .records(0)
                         .asFloat(QStringLiteral("Quantity")),
                     42);
    EXPECT_EQ(f.window().recentFiles().value(0), QFileInfo(other).absoluteFilePath());
    // A folder that cannot take it: a clear message, the project and its path kept.
    editQuantity(f.window(), 43);
    EXPECT_FALSE(f.window().saveAs(f.tempPath(QStringLiteral("no/such/folder.TDX"))));
    ASSERT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.dialogs().failures.first().startsWith(QStringLiteral("cannot write ")));
    EXPECT_EQ(f.window().projectPath(), other);
    EXPECT_TRUE(f.window().isWindowModified());
}

// Refused because the file changed on disk: Save As keeps the work, and the file the other
// program wrote stays as it wrote it.
TEST(WindowFiles, ChangedOnDiskThenSaveAs)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    editQuantity(f.window(), 42);
    const QByteArray ours = testsupport::readAll(path);
    changeOnDisk(path);
    const QByteArray theirs = testsupport::readAll(path);
    ASSERT_NE(ours, theirs);
    const QString mine = f.tempPath(QStringLiteral("mine.TDX"));
    f.dialogs().onDisk = DiskAnswer::SaveAs;
    f.dialogs().fileToSaveAs = mine;
    EXPECT_TRUE(f.window().save());
    EXPECT_EQ(f.dialogs().askedOnDisk, 1);
    EXPECT_EQ(testsupport::readAll(path), theirs);
    EXPECT_DOUBLE_EQ(host::ProjectFiles::load(mine)
                         .findTable(pdnBusinessDB, ptnBQItem)
                         .records(0)
                         .asFloat(QStringLiteral("Quantity")),
                     42);
    EXPECT_FALSE(f.window().isWindowModified());
}

// Reload after the refusal: the file as the other program left it, with the edits made here
// applied over it; saving then writes both.
TEST(WindowFiles, ChangedOnDiskThenReloadKeepsWhatWasTyped)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    editQuantity(f.window(), 42);
    ASSERT_EQ(f.window().undoStack()->count(), 1);
    changeOnDisk(path);
    f.dialogs().onDisk = DiskAnswer::Reload;
    EXPECT_FALSE(f.window().save());
    const TDXTable bills = f.window().project().findTable(pdnBusinessDB, ptnBQItem);
    EXPECT_DOUBLE_EQ(bills.records(0).asFloat(QStringLiteral("Quantity")), 42);
    EXPECT_DOUBLE_EQ(bills.records(1).asFloat(QStringLiteral("Quantity")), 7.25);
    EXPECT_TRUE(f.window().isWindowModified());
    EXPECT_EQ(f.window().frameURLs().value(f.window().currentFrame()),
              NRTJobFrameURLUtils::bqGridFrameURL());
    ASSERT_TRUE(f.window().save());
    const TDXTable saved = host::ProjectFiles::load(path).findTable(pdnBusinessDB, ptnBQItem);
    EXPECT_DOUBLE_EQ(saved.records(0).asFloat(QStringLiteral("Quantity")), 42);
    EXPECT_DOUBLE_EQ(saved.records(1).asFloat(QStringLiteral("Quantity")), 7.25);
}

// The cost analysis rows of bid_js each hold a sub-table whose one row is numbered 2000001.
TDXRecord costDetail(const TDXModel &model, int node)
{
    return model.findTable(dbnBusinessDB, QStringLiteral("CostAnalysis"))
        .findByID(node)
        .asTable(pfnCostDetail)
        .findByID(2000001);
}

// A sub-table row's edit survives the reload onto its own row, not onto the row of another
// sub-table with the same id; a change whose row is gone from the file keeps the project unread.
TEST(WindowFiles, ChangedOnDiskThenReloadKeepsSubTableEdits)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("bid_js.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    auto *grid =
        qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_TRUE(grid);
    host::CellEditTarget target;
    target.field = costDetail(f.window().project(), 62).findField(QStringLiteral("Value"));
    ASSERT_FALSE(target.field.isNull());
    host::CellChanges changes;
    QString problem;
    ASSERT_TRUE(host::editCell(target, QStringLiteral("-750"), &changes, &problem));
    emit grid->changed(changes, QStringLiteral("Edit value"));
    {
        TDXModel other = host::ProjectFiles::load(path);
        costDetail(other, 61).setAsFloat(QStringLiteral("Value"), 1111);
        ASSERT_TRUE(testsupport::writeAll(path, host::ProjectFiles::serialize(other)));
    }
    f.dialogs().onDisk = DiskAnswer::Reload;
    EXPECT_FALSE(f.window().save());
    EXPECT_TRUE(f.dialogs().failures.isEmpty()) << qPrintable(f.dialogs().failures.join('\n'));
    EXPECT_DOUBLE_EQ(costDetail(f.window().project(), 62).asFloat(QStringLiteral("Value")), -750);
    EXPECT_DOUBLE_EQ(costDetail(f.window().project(), 61).asFloat(QStringLiteral("Value")), 1111);
    EXPECT_TRUE(f.window().isWindowModified());
    ASSERT_TRUE(f.window().save());
    EXPECT_DOUBLE_EQ(
        costDetail(host::ProjectFiles::load(path), 62).asFloat(QStringLiteral("Value")), -750);

    // Another program writes the file without that row: reading it would drop the edit.
    grid = qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_TRUE(grid); // the page the reload made
    target.field = costDetail(f.window().project(), 62).findField(QStringLiteral("Value"));
    changes.clear();
    ASSERT_TRUE(host::editCell(target, QStringLiteral("-800"), &changes, &problem));
    emit grid->changed(changes, QStringLiteral("Edit value"));
    QByteArray bytes = testsupport::readAll(path);
    bytes.replace("\"id\": 62,", "\"id\": 162,");
    ASSERT_TRUE(testsupport::writeAll(path, bytes));
    ASSERT_FALSE(host::ProjectFiles::load(path).isNull());
    EXPECT_FALSE(f.window().save());
    ASSERT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.dialogs().failures.first().contains(QStringLiteral("Save As")));
    EXPECT_DOUBLE_EQ(costDetail(f.window().project(), 62).asFloat(QStringLiteral("Value")), -800);
    EXPECT_TRUE(f.window().isWindowModified());
}

double firstQuantity(const TDXModel &model)
{
    return model.findTable(pdnBusinessDB, ptnBQItem).records(0).asFloat(QStringLiteral("Quantity"));
}

// A file made read-only, turned into something that is no project, or gone while the project is
// open: each says so in one message, and what was typed stays in the window, to be saved.
TEST(WindowFiles, BadFilesKeepWhatWasTyped)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> spoil;
        const char *message; // empty: the save goes through
    };
    const Case cases[] = {
        {"read-only",
         [](const QString &path) {
             ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
         },
         "cannot write "},
        {"unreadable, then reloaded",
         [](const QString &path) { ASSERT_TRUE(testsupport::writeAll(path, "{\"cut\": ")); },
         "cannot read "},
        {"gone", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
        ASSERT_TRUE(f.window().openProject(path));
        editQuantity(f.window(), 42);
        c.spoil(path);
        f.dialogs().onDisk = DiskAnswer::Reload;
        const bool saved = f.window().save();
        if (!*c.message) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(f.dialogs().failures.isEmpty());
            EXPECT_DOUBLE_EQ(firstQuantity(host::ProjectFiles::load(path)), 42);
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(f.dialogs().failures.size(), 1);
        EXPECT_TRUE(f.dialogs().failures.first().startsWith(c.message + path))
            << qPrintable(f.dialogs().failures.first());
        EXPECT_DOUBLE_EQ(firstQuantity(f.window().project()), 42);
        EXPECT_TRUE(f.window().isWindowModified());
        EXPECT_EQ(f.window().undoStack()->count(), 1);
        const QString other = f.tempPath(QStringLiteral("kept.TDX"));
        ASSERT_TRUE(f.window().saveAs(other));
        EXPECT_DOUBLE_EQ(firstQuantity(host::ProjectFiles::load(other)), 42);
    }
}

TEST(WindowFiles, RevertReadsTheFileAgain)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    const double quantity = f.window()
                                .project()
                                .findTable(pdnBusinessDB, ptnBQItem)
                                .records(0)
                                .asFloat(QStringLiteral("Quantity"));
    editQuantity(f.window(), 42);
    f.dialogs().revert = false;
    EXPECT_FALSE(f.window().revert());
    EXPECT_TRUE(f.window().isWindowModified());
    f.dialogs().revert = true;
    ASSERT_TRUE(f.window().revert());
    EXPECT_FALSE(f.window().isWindowModified());
    EXPECT_DOUBLE_EQ(f.window()
                         .project()
                         .findTable(pdnBusinessDB, ptnBQItem)
                         .records(0)
                         .asFloat(QStringLiteral("Quantity")),
                     quantity);
    // A file gone meanwhile: the project stays as it is, with a message.
    editQuantity(f.window(), 42);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(f.window().revert());
    EXPECT_TRUE(f.window().isWindowModified());
    EXPECT_TRUE(f.dialogs().failures.value(0).contains(QStringLiteral("cannot read")));
    // Saved anew through the save routine.
    ASSERT_TRUE(f.window().save());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(WindowFiles, ADroppedProjectOpens)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("bid.TDX"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.window(), &drop);
    QApplication::processEvents();
    EXPECT_EQ(f.window().projectPath(), path);
}

// Geometry, the frame splitter and the last folder come back in the next window.
TEST(WindowFiles, GeometrySplitterAndFolderAreKept)
{
    WindowFixture first;
    const QString path = first.copyOfSample(QStringLiteral("job.TDX"));
    first.dialogs().fileToOpen = path;
    first.window().show();
    first.window().resize(1000, 700);
    QAction *open = nullptr;
    for (QAction *action : first.window().findChildren<QAction *>()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Open))
            open = action;
    }
    ASSERT_TRUE(open);
    open->trigger();
    ASSERT_EQ(first.window().projectPath(), path);
    auto *splitter = first.window().findChild<QSplitter *>();
    ASSERT_TRUE(splitter);
    // Wider than the frame list's least width, which the splitter keeps to.
    const int listWidth = splitter->widget(0)->minimumWidth() + 40;
    splitter->setSizes({listWidth, 1000 - listWidth});
    first.window().close();

    WindowFixture second(first.settingsFile());
    EXPECT_EQ(second.window().size(), QSize(1000, 700));
    second.window().show();
    QApplication::processEvents();
    EXPECT_EQ(second.window().findChild<QSplitter *>()->sizes().value(0), listWidth);
    QSettings settings(first.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("lastFolder")).toString(),
              QFileInfo(path).absolutePath());
}

} // namespace
} // namespace windowtest
