// hlj-view's menus and panels in either language: the translator of the tools' words, as the
// program installs it for --lang, turns the same window Chinese, and English is the words as
// written.

#include "tests/hlj-view/window_fixture.h"

#include "host/app/tool_language.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

using windowtest::samplePath;
using windowtest::WindowFixture;

struct Shown {
    QStringList menus;
    QStringList actions; // every entry of every menu, submenus included, with a project open
    QStringList groups;  // the frame list's top level: the kinds of frames
    QString title;
    QString status; // the status bar's frame line
};

void collectActions(const QList<QAction *> &actions, QStringList *texts)
{
    QList<QAction *> pending = actions;
    while (!pending.isEmpty()) {
        const QAction *action = pending.takeFirst();
        if (action->isSeparator())
            continue;
        texts->append(action->text());
        if (action->menu())
            pending.append(action->menu()->actions());
    }
}

Shown shownIn(const QString &language)
{
    EXPECT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), language))
        << qPrintable(language);
    WindowFixture f;
    Shown shown;
    for (const QAction *menu : f.window().menuBar()->actions())
        shown.menus << menu->text();
    EXPECT_TRUE(f.window().openProject(samplePath(QStringLiteral("job.TDX"))));
    const QTreeWidget *tree = f.window().frameTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        shown.groups << tree->topLevelItem(i)->text(0);
    collectActions(f.window().menuBar()->actions(), &shown.actions);
    shown.title = f.window().windowTitle();
    for (const QLabel *label : f.window().statusBar()->findChildren<QLabel *>())
        shown.status += label->text();
    f.keepScreenshot(QStringLiteral("window_language_") + language);
    return shown;
}

TEST(WindowLanguage, MenusAndPanelsFollowTheLanguage)
{
    struct English {
        ~English() { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("en")); }
    } restore;
    const Shown zh = shownIn(QStringLiteral("zh"));
    EXPECT_EQ(zh.menus.mid(0, 4),
              (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                           QStringLiteral("审核(&A)"), QStringLiteral("视图(&V)")}));
    EXPECT_EQ(zh.groups, (QStringList{QStringLiteral("工作区"), QStringLiteral("表格"),
                                      QStringLiteral("选项页")}));
    const Shown en = shownIn(QStringLiteral("en"));
    EXPECT_EQ(en.menus.mid(0, 4), (QStringList{"&File", "&Edit", "&Audit", "&View"}));
    EXPECT_EQ(zh.menus.size(), en.menus.size());
    EXPECT_EQ(en.groups, (QStringList{"Workspaces", "Grids", "Option pages"}));

    // Every menu entry with English words in it reads otherwise in Chinese: a word left out of
    // tr() or of the translation file shows here by name.
    ASSERT_EQ(zh.actions.size(), en.actions.size());
    const QRegularExpression words(QStringLiteral("[A-Za-z]{2,}"));
    for (int i = 0; i < en.actions.size(); ++i) {
        QString english = en.actions[i];
        english.remove(QStringLiteral("hlj-view"));
        // Open Recent's entries are the files' own paths.
        if (english.contains(words) && !english.contains(QLatin1Char('/'))) {
            EXPECT_NE(zh.actions[i], en.actions[i]) << qPrintable(en.actions[i]);
        }
    }
    EXPECT_TRUE(en.title.contains(QStringLiteral("budget audit (YS), unit project")))
        << qPrintable(en.title);
    EXPECT_TRUE(zh.title.contains(QStringLiteral("预算审核（YS），单位工程")))
        << qPrintable(zh.title);
    EXPECT_TRUE(en.status.startsWith(
        QStringLiteral("sub-item works bill of quantities (分部分项工程量清单) · ")))
        << qPrintable(en.status);
    EXPECT_TRUE(zh.status.startsWith(QStringLiteral("分部分项工程量清单 · ")))
        << qPrintable(zh.status);
}

} // namespace
