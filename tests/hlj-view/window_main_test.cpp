// The main window over the built plug-in: opening projects, their views and frames, saving,
// closing with changes, bad input, the region's messages.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include "host/app/project_job.h"
#include "host/engine/project_file.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

namespace windowtest {
namespace {

using Answer = hlj::Dialogs::Answer;

// A change to the shown project, as an edit in a frame makes one: the recorded audit kind.
void changeProject(hlj::MainWindow &window, const QString &auditKind)
{
    // The value goes straight into the first option record, past the window, so markModified has
    // to follow or the window would not count the project as changed.
    window.project()
        .findTable(pdnBusinessDB, ptnOption)
        .records(0)
        .setAsString(host::c_sOptionAuditKind, auditKind);
    window.markModified();
}

// Every frame of every view a sample opens in gets a page, without a fault.
TEST(WindowSamples, EveryFrameOfEveryViewOfEverySampleShows)
{
    const QStringList samples = sampleNames();
    ASSERT_FALSE(samples.isEmpty());
    for (const QString &sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        WindowFixture f;
        ASSERT_TRUE(f.window().openProject(samplePath(sample)));
        // The view opened first is one the region customises.
        EXPECT_FALSE(f.window().frameURLs().isEmpty());
        const QList<const host::ViewSpec *> views = host::projectViews(f.window().project());
        ASSERT_FALSE(views.isEmpty());
        for (const host::ViewSpec *spec : views) {
            SCOPED_TRACE(spec->viewName.toStdString());
            ASSERT_TRUE(f.window().showView(*spec));
            const QStringList urls = f.window().frameURLs();
            // Relies on frameURLs, currentFrame and framePage sharing one index: the frame shown
            // by its URL must become current at the same position i.
            for (int i = 0; i < urls.size(); ++i) {
                ASSERT_TRUE(f.window().showFrame(urls[i]));
                EXPECT_EQ(f.window().currentFrame(), i);
                QWidget *page = f.window().framePage(i);
                ASSERT_NE(page, nullptr) << urls[i].toStdString();
                if (auto *grid = qobject_cast<hlj::GridFrameWidget *>(page)) {
                    EXPECT_EQ(grid->error(), QString()) << urls[i].toStdString();
                }
            }
        }
        // Messages still waiting are delivered first, so that the check of the failures comes
        // after them.
        f.window().flushMessages();
        EXPECT_EQ(f.dialogs().failures, QStringList());
        f.keepScreenshot(QStringLiteral("window_") + QFileInfo(sample).completeBaseName());
    }
}

// Pages are made on demand: after opening, framePage is null for each frame but the one shown.
TEST(WindowSamples, OpeningRunsNoFrameUntilItIsShown)
{
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX"))));
    const QStringList urls = f.window().frameURLs();
    ASSERT_GT(urls.size(), 2);
    // The first grid is shown, and only it.
    int grid = 0;
    // Finds the first grid by its kind, which need not be frame 0. If there were none, the index
    // would end at urls.size() and the next assertion would stop the test.
    while (grid < urls.size() && host::frameKindOf(urls[grid]) != host::FrameKind::Grid)
        ++grid;
    ASSERT_LT(grid, urls.size());
    EXPECT_EQ(f.window().currentFrame(), grid);
    // Compares two booleans, so it fails both when the shown grid has no page and when another
    // frame already has one.
    for (int i = 0; i < urls.size(); ++i)
        EXPECT_EQ(f.window().framePage(i) != nullptr, i == grid) << urls[i].toStdString();
}

// Views and frames as the project and the names lead to them.
TEST(WindowViews, ProjectKindChoosesTheViewAndViewsThatDoNotShowItAreRefused)
{
    // Covers the default view, a switch within the same audit and a refused switch, in that order;
    // the last check depends on the view the second step left.
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("bid.TDX"))));
    ASSERT_NE(f.window().currentView(), nullptr);
    // A construction project opens in the first of its views with a grid (the construction-
    // project view has a toolbar and an option page only), on that grid.
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("bid-sum"));
    EXPECT_EQ(f.window().currentView()->auditName, QStringLiteral("budget"));
    EXPECT_EQ(host::frameKindOf(f.window().frameURLs().value(f.window().currentFrame())),
              host::FrameKind::Grid);

    // Kept to show that switching the view really replaces the list of frames and not just the
    // current view's name.
    const QStringList sumFrames = f.window().frameURLs();
    ASSERT_TRUE(
        f.window().showView(*host::findView(QStringLiteral("budget"), QStringLiteral("bid"))));
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("bid"));
    EXPECT_NE(f.window().frameURLs(), sumFrames);

    // The job view does not fit a construction project, so showView returns false, reports one
    // failure naming the project's kind and leaves the bid view in place.
    EXPECT_FALSE(
        f.window().showView(*host::findView(QStringLiteral("budget"), QStringLiteral("job"))));
    ASSERT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.dialogs().failures[0].contains(QStringLiteral("construction project")));
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("bid"));
}

// Named views have two outcomes when they cannot be used as asked: a known view that does not fit
// the project is replaced quietly, while an unknown name makes the open fail.
TEST(WindowViews, AuditAndViewNamedAtOpen)
{
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("bid.TDX")),
                                       QStringLiteral("inside"), QStringLiteral("bid-sum")));
    EXPECT_EQ(f.window().currentView()->auditName, QStringLiteral("inside"));
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("bid-sum"));

    // A view that does not show the project gives way to one of its audit that does.
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX")),
                                       QStringLiteral("budget"), QStringLiteral("bid")));
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("job"));

    // The file itself is readable, but the view name is unknown. The open fails with one message,
    // and the job project from the step before stays open.
    EXPECT_FALSE(f.window().openProject(samplePath(QStringLiteral("bid.TDX")),
                                        QStringLiteral("budget"), QStringLiteral("nowhere")));
    EXPECT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.window().projectPath().endsWith(QStringLiteral("job.TDX")));
}

TEST(WindowViews, FrameNamedByFunctionMovesToTheViewThatHasIt)
{
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("bid.TDX"))));
    // Starts from a view without the wanted frame, so that showFrame has to change the view to
    // reach it.
    ASSERT_TRUE(
        f.window().showView(*host::findView(QStringLiteral("budget"), QStringLiteral("bid"))));
    // The construction-project view has no resource summary; the summary view has.
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("NRTBidFrameURLUtils::bidResSumGridFrameURL")));
    const int index = f.window().currentFrame();
    // The index is checked before it is used on the list, as a negative one would be out of range.
    ASSERT_GE(index, 0);
    EXPECT_EQ(host::frameURLFunctionOf(f.window().frameURLs()[index]),
              QStringLiteral("NRTBidFrameURLUtils::bidResSumGridFrameURL"));
    EXPECT_NE(f.window().framePage(index), nullptr);

    // A name found nowhere returns false and adds one failure that repeats the name.
    EXPECT_FALSE(f.window().showFrame(QStringLiteral("noSuchFrameURL")));
    ASSERT_EQ(f.dialogs().failures.size(), 1);
    EXPECT_TRUE(f.dialogs().failures[0].contains(QStringLiteral("noSuchFrameURL")));
}

// The menu of that title in the menu bar, and an entry of a menu by its text.
QMenu *menuOf(hlj::MainWindow &window, const QString &title)
{
    // Titles are compared with the mnemonic mark taken out, so "&File" matches "File". The titles
    // are the English ones, so the callers need the window in English.
    for (QAction *action : window.menuBar()->actions()) {
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
            return action->menu();
    }
    return nullptr;
}

// Searches depth first and returns the first match, an entry being compared before its own submenu
// is entered. A null menu gives null, so the result of menuOf can be passed in unchecked.
QAction *entryOf(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
        if (QAction *inner = action->menu() ? entryOf(action->menu(), text) : nullptr)
            return inner;
    }
    return nullptr;
}

TEST(WindowMenus, AuditAndViewMenusOfferWhatShowsTheProject)
{
    WindowFixture f;
    ASSERT_TRUE(f.window().openProject(samplePath(QStringLiteral("bid.TDX"))));
    QMenu *views = menuOf(f.window(), QStringLiteral("View"));
    QMenu *audits = menuOf(f.window(), QStringLiteral("Audit"));
    ASSERT_TRUE(views && audits);

    QAction *unit = entryOf(views, QStringLiteral("unit project"));
    QAction *summary = entryOf(views, QStringLiteral("construction-project summary"));
    ASSERT_TRUE(unit && summary);
    // The unit-project view stays in the menu for a construction project but is disabled, so the
    // entry is found and its state tested.
    EXPECT_FALSE(unit->isEnabled());
    EXPECT_TRUE(summary->isEnabled());
    summary->trigger();
    EXPECT_EQ(f.window().currentView()->viewName, QStringLiteral("bid-sum"));

    QAction *inside = entryOf(audits, QStringLiteral("settlement inside the contract (JSHTN)"));
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->isEnabled());
    inside->trigger();
    EXPECT_EQ(f.window().currentView()->auditName, QStringLiteral("inside"));
    EXPECT_TRUE(
        entryOf(audits, QStringLiteral("settlement inside the contract (JSHTN)"))->isChecked());
}

TEST(WindowMenus, OpenAndRecentEntriesOpenProjects)
{
    WindowFixture f;
    QMenu *file = menuOf(f.window(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    // The open dialog answers with this path, so it has to be set before the entry is triggered.
    f.dialogs().fileToOpen = f.copyOfSample(QStringLiteral("job.TDX"));
    entryOf(file, QStringLiteral("Open…"))->trigger();
    EXPECT_EQ(f.window().projectPath(), f.dialogs().fileToOpen);

    const QString bid = f.copyOfSample(QStringLiteral("bid.TDX"));
    ASSERT_TRUE(f.window().openProject(bid));
    // A recent entry's text is the file's full path. The second project is opened first, so that
    // triggering the entry has to change what is shown.
    QAction *recent = entryOf(file, f.dialogs().fileToOpen);
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    EXPECT_EQ(f.window().projectPath(), f.dialogs().fileToOpen);
}

// Bad input opens nothing, keeps the project that is shown and says why.
TEST(WindowInput, UnreadableFilesOpenNothing)
{
    WindowFixture f;
    const QString folder = f.tempPath(QStringLiteral("folder.TDX"));
    // A folder with a project's name tests a path that exists but cannot be read as a file.
    QDir().mkpath(folder);
    const QString empty = f.tempPath(QStringLiteral("empty.TDX"));
    const QString cut = f.tempPath(QStringLiteral("cut.TDX"));
    const QString notJson = f.tempPath(QStringLiteral("text.TDX"));
    ASSERT_TRUE(testsupport::writeAll(empty, QByteArray()));
    ASSERT_TRUE(testsupport::writeAll(cut, testsupport::truncatedProjectFile()));
    ASSERT_TRUE(testsupport::writeAll(notJson, "not a project\n"));
    const QString missing = f.tempPath(QStringLiteral("missing.TDX"));

    const QString shown = samplePath(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(shown));
    // The project shown before the bad opens; after each of them the window must still hold an
    // equal one, not a half-loaded replacement.
    const TDXModel before = f.window().project();
    for (const QString &path : {missing, folder, empty, cut, notJson}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared each time so that the count of 1 below belongs to this path alone.
        f.dialogs().failures.clear();
        EXPECT_FALSE(f.window().openProject(path));
        ASSERT_EQ(f.dialogs().failures.size(), 1);
        EXPECT_TRUE(f.dialogs().failures[0].startsWith(QStringLiteral("cannot read ") + path +
                                                       QStringLiteral(": ")))
            << f.dialogs().failures[0].toStdString();
        EXPECT_EQ(f.window().projectPath(), shown);
        EXPECT_EQ(f.window().project(), before);
        EXPECT_FALSE(f.window().frameURLs().isEmpty());
    }
    // Trying to open a missing file must not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(WindowInput, MissingPlugInIsSaidAndNothingOpens)
{
    // The window is built by hand, because WindowFixture fixes the plug-in path to the built one.
    // The temporary folder is declared before the window and so outlives it.
    hlj::ViewerSetup setup;
    setup.pluginFile = QStringLiteral("/nonexistent/plugin.so");
    setup.dataDir = QStringLiteral(HLJ_BIN_DIR "/data");
    QTemporaryDir dir;
    setup.settingsFile = dir.filePath(QStringLiteral("s.ini"));
    auto dialogs = std::make_unique<RecordedDialogs>();
    // Taken before the move, as the window owns the dialogs from then on.
    RecordedDialogs *recorded = dialogs.get();
    hlj::MainWindow window(setup, std::move(dialogs));
    EXPECT_FALSE(window.openProject(samplePath(QStringLiteral("job.TDX"))));
    EXPECT_FALSE(window.hasProject());
    EXPECT_EQ(recorded->failures.size(), 1);
}

// Saves go through the save routine: the file gets the project's bytes, or stays as it was.
TEST(WindowSave, SaveWritesTheProjectAndClearsTheChanges)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    // Fetched before the change but serialized after the save. The comparison with the file
    // therefore holds only if this handle sees the change made through the window.
    const TDXModel model = f.window().project();
    changeProject(f.window(), QStringLiteral("JSHTN"));
    EXPECT_TRUE(f.window().isWindowModified());

    ASSERT_TRUE(f.window().save());
    EXPECT_FALSE(f.window().isWindowModified());
    EXPECT_EQ(testsupport::readAll(path), host::ProjectFiles::serialize(model));
    // Reads the file afresh, which shows that the change reached the disk: the code JSHTN written
    // above comes back as the audit kind "inside".
    EXPECT_EQ(host::projectAuditKind(host::ProjectFiles::load(path)), QStringLiteral("inside"));
    EXPECT_EQ(f.dialogs().failures, QStringList());
    // The save must leave no lock file beside the project.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));
}

TEST(WindowSave, FailedSaveKeepsTheFileAndTheChanges)
{
    // The two cases run one after the other on the same window and file. The unsaved change from
    // the start has to survive both failures.
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    const QByteArray original = testsupport::readAll(path);
    ASSERT_TRUE(f.window().openProject(path));
    changeProject(f.window(), QStringLiteral("JSHTW"));

    struct Case {
        const char *name;
        std::function<void()> spoil;
        QString reason;
    };
    // One added newline is enough to make the file differ from what the window loaded.
    const QByteArray other = original + "\n";
    const QList<Case> cases = {
        {"read-only file",
         [&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup); },
         QStringLiteral("cannot write ")},
        {"changed on disk",
         [&] {
             // The case before left the file read-only; without this the write below would fail
             // and the disk change would not be tested.
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
             ASSERT_TRUE(testsupport::writeAll(path, other));
         },
         QStringLiteral("changed on disk")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Read after the file was spoiled, so the check is that the failed save changed nothing,
        // not that the file equals the sample.
        const QByteArray before = testsupport::readAll(path);
        f.dialogs().failures.clear();
        EXPECT_FALSE(f.window().save());
        ASSERT_EQ(f.dialogs().failures.size(), 1);
        EXPECT_TRUE(f.dialogs().failures[0].contains(c.reason))
            << f.dialogs().failures[0].toStdString();
        EXPECT_EQ(testsupport::readAll(path), before);
        EXPECT_TRUE(f.window().isWindowModified());
    }
    // The pattern also matches names that merely start with job.TDX, so a temporary or lock file
    // left behind by a failed save would show up in the list.
    EXPECT_EQ(QDir(f.tempPath(QString())).entryList({QStringLiteral("job.TDX*")}, QDir::Files),
              QStringList{QStringLiteral("job.TDX")});
}

// A flag ticked in a grid is a change of the project: the title says so, and Save writes it.
TEST(WindowSave, FlagTickedInAGridIsSaved)
{
    // Follows one tick from the key press to the saved file, then makes the same change with the
    // command-line tool and compares the two files byte for byte.
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("NRTJobFrameURLUtils::bqGridFrameURL")));
    auto *grid =
        qobject_cast<hlj::GridFrameWidget *>(f.window().framePage(f.window().currentFrame()));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel *model = grid->tableView()->model();
    // The column is found by its caption and not by position; -1 means not found, and the loop
    // stops at the first match.
    int flag = -1;
    for (int c = 0; c < model->columnCount() && flag < 0; ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("冬季施工"))
            flag = c;
    }
    ASSERT_GE(flag, 0);
    int row = -1;
    for (int r = 0; r < model->rowCount() && row < 0; ++r) {
        // Not each row need offer a tick in this column, so the first cell whose flags allow it is
        // taken.
        if (model->index(r, flag).flags() & Qt::ItemIsUserCheckable)
            row = r;
    }
    ASSERT_GE(row, 0);
    // Showing the frame must not count as a change; otherwise the check after the tick would prove
    // nothing.
    EXPECT_FALSE(f.window().isWindowModified());

    grid->tableView()->setFocus();
    // The space key acts on the current cell, so the focus and the current index have to be set
    // before it is sent.
    grid->tableView()->setCurrentIndex(model->index(row, flag));
    QTest::keyClick(grid->tableView(), Qt::Key_Space);
    ASSERT_EQ(grid->lastTickError(), QString());
    ASSERT_FALSE(grid->lastFlagChanges().isEmpty());
    EXPECT_TRUE(f.window().isWindowModified());

    ASSERT_TRUE(f.window().save());
    const TDXModel saved = host::ProjectFiles::load(path);
    // One tick can change several records. Each recorded change is looked up by table and id in
    // the reloaded file, so the check does not rest on what the window holds in memory.
    for (const host::FlagChange &change : grid->lastFlagChanges())
        EXPECT_EQ(saved.findTable(pdnBusinessDB, change.table)
                      .findByID(change.id)
                      .asBoolean(change.field),
                  change.value)
            << change.table.toStdString() << " " << change.id;

    // The same tick from the command line reads the project's options the same way and writes
    // the same file.
    const TDXRecord ticked = grid->session()->row(row).record;
    const QString cli = f.tempPath(QStringLiteral("cli.TDX"));
    // The tool starts from the untouched sample, the same content the copy had before the tick.
    // The direction follows the record's state after the tick: set if it is now on, clear if it is
    // now off.
    const testsupport::HostRun r = testsupport::runHljHost(
        {"flag", samplePath(QStringLiteral("job.TDX")), "--table", ticked.table().name(), "--id",
         QString::number(ticked.id()), "--field", "IsDJSG",
         ticked.asBoolean(QStringLiteral("IsDJSG")) ? "--set" : "--clear", "-o", cli});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n%1 row(s) changed\n")
                                   .arg(host::changedRowCount(grid->lastFlagChanges()))))
        << r.out.toStdString();
    EXPECT_EQ(testsupport::readAll(cli), testsupport::readAll(path));
    // The save left nothing to ask about. The dialogs answer Cancel by default, so a needless
    // question would also make closeProject return false.
    EXPECT_TRUE(f.window().closeProject());
    EXPECT_EQ(f.dialogs().asked, 0);
}

// Closing with changes asks; the answer decides.
TEST(WindowClose, ClosingWithChangesAsks)
{
    // Each case gives the answer, whether the project closes and whether the file is written.
    // Cancel does neither, Discard closes only, and Save does both.
    struct Case {
        const char *name;
        Answer answer;
        bool closes;
        bool saved;
    };
    for (const Case &c :
         {Case{"cancel", Answer::Cancel, false, false},
          Case{"discard", Answer::Discard, true, false}, Case{"save", Answer::Save, true, true}}) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
        const QByteArray original = testsupport::readAll(path);
        ASSERT_TRUE(f.window().openProject(path));
        // The project is closed unchanged first, so that the single question counted later comes
        // from the change.
        EXPECT_TRUE(f.window().closeProject()); // nothing changed: no question
        EXPECT_EQ(f.dialogs().asked, 0);

        ASSERT_TRUE(f.window().openProject(path));
        changeProject(f.window(), QStringLiteral("JSHTW"));
        f.dialogs().answer = c.answer;
        EXPECT_EQ(f.window().closeProject(), c.closes);
        EXPECT_EQ(f.dialogs().asked, 1);
        EXPECT_EQ(f.window().hasProject(), !c.closes);
        // Compares whether the bytes differ with whether they should: after Discard the file must
        // still be the original.
        EXPECT_EQ(testsupport::readAll(path) != original, c.saved);

        // The window's own close asks the same question.
        if (!c.closes) {
            // Tried only where the project is still open with its changes. The answer is still
            // Cancel, so the event must come back not accepted and the count of questions goes
            // from 1 to 2.
            QCloseEvent event;
            QApplication::sendEvent(&f.window(), &event);
            EXPECT_FALSE(event.isAccepted());
            EXPECT_EQ(f.dialogs().asked, 2);
        }
    }
}

// Opening job, bid and job again gives job, bid: a repeated file moves to the front instead of
// being listed twice. A failed open leaves the list as it was.
TEST(WindowRecent, RecentFilesNewestFirstOnceEach)
{
    WindowFixture f;
    const QString job = f.copyOfSample(QStringLiteral("job.TDX"));
    const QString bid = f.copyOfSample(QStringLiteral("bid.TDX"));
    ASSERT_TRUE(f.window().openProject(job));
    ASSERT_TRUE(f.window().openProject(bid));
    ASSERT_TRUE(f.window().openProject(job));
    EXPECT_EQ(f.window().recentFiles(), (QStringList{job, bid}));
    EXPECT_FALSE(f.window().openProject(f.tempPath(QStringLiteral("missing.TDX"))));
    EXPECT_EQ(f.window().recentFiles(), (QStringList{job, bid}));
}

// The region's tips reach the message box once the step that showed them is over.
TEST(WindowMessages, RegionTipsGoToTheMessageBox)
{
    // A sink that drops tips is put in place before the window exists, so the window's own sink is
    // installed over another one.
    WYNMessageBox::Sink outer = [](const host::Tip &) {};
    host::ScopedMessageSink before(outer);
    {
        WindowFixture f;
        WYNMessageBox::tip(QStringLiteral("定额序列不同，不支持新建"), nullptr, false);
        WYNMessageBox::tip(QStringLiteral("second"), nullptr, false);
        // Nothing may reach the dialogs while the caller is still running; the tips arrive when
        // events are processed, in the order they were given.
        EXPECT_EQ(f.dialogs().messages, QStringList());
        QApplication::processEvents();
        EXPECT_EQ(f.dialogs().messages, (QStringList{QStringLiteral("定额序列不同，不支持新建"),
                                                     QStringLiteral("second")}));
    }
    // The window's sink is gone with it.
    QStringList after;
    // Installed once the window is destroyed, so this tip goes to the new recorder and no longer
    // touches the fixture's dialogs.
    host::ScopedMessageSink record([&after](const QString &text) { after.append(text); });
    WYNMessageBox::tip(QStringLiteral("later"), nullptr, false);
    EXPECT_EQ(after, QStringList{QStringLiteral("later")});
}

} // namespace
} // namespace windowtest
