/*
 * Builds the widgets that show one frame's result: its toolbar, its options, or the error that
 * took their place. The first two start from pageWithHeading, which makes the page and its layout,
 * and add a read-only table from twoColumnTable. Texts from the project pass through item() on
 * their way into a table. The pages are filled once from the FrameRun and do not follow later
 * changes to it.
 */
#include "tools/hlj-view/frame_pages.h"

#include "host/app/frame_entries.h"
#include "host/app/grid_render.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace hlj {

namespace {

// Hands the layout back through *layout so the caller can add its own widgets below the heading.
// The page is the Qt parent of both and deletes them with itself.
QWidget *pageWithHeading(const host::FrameRun &run, QWidget *parent, QVBoxLayout **layout)
{
    auto *page = new QWidget(parent);
    *layout = new QVBoxLayout(page);
    const QString extension = run.extensionClass.isEmpty()
                                  ? host::PanelWords::tr("no region extension")
                                  : run.extensionClass;
    // The label shows rich text, so the function name and the extension class are escaped;
    // otherwise a "<" in them would be read as markup. frameHeadingHtml already returns HTML and
    // goes in as it is.
    auto *heading = new QLabel(QStringLiteral("<b>%1</b><br><small>%2 · %3</small>")
                                   .arg(host::frameHeadingHtml(run.frameURL),
                                        host::frameURLFunctionOf(run.frameURL).toHtmlEscaped(),
                                        extension.toHtmlEscaped()),
                               page);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (*layout)->addWidget(heading);
    return page;
}

QTableWidget *twoColumnTable(const QStringList &captions, int rows, QWidget *parent)
{
    auto *table = new QTableWidget(rows, 2, parent);
    table->setHorizontalHeaderLabels(captions);
    // The first column is as wide as its longest text, and the second takes what is left.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// A row of the page: the project's texts shown escaped, as the grids' cells are.
QTableWidgetItem *item(const QString &text)
{
    // Cells show plain text, so no HTML escaping is needed here, unlike in the labels.
    return new QTableWidgetItem(host::escapeControls(text));
}

} // namespace

QWidget *makeWorkSpacePage(const host::FrameRun &run, QWidget *parent,
                           const std::function<void(const QString &)> &act)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWithHeading(run, parent, &layout);
    // The toolbar itself, as the frame would carry it, then what each entry is.
    auto *toolBar = new QToolBar(page);
    for (const auto &entry : run.toolBar) {
        const QString caption = host::entryCaption(entry.first);
        // An entry without a caption shows its raw name, so its button is not left blank. The
        // object name is the raw name in either case, which lets the action be found whatever its
        // caption says.
        QAction *action = toolBar->addAction(caption.isEmpty() ? entry.first : caption);
        action->setObjectName(entry.first);
        action->setToolTip(host::entryLabel(entry.first));
        action->setEnabled(entry.second);
        const QString name = entry.first;
        // act and name are captured by value because the connection outlives this call. With an
        // empty act the buttons are shown but do nothing.
        if (act)
            QObject::connect(action, &QAction::triggered, toolBar, [act, name] { act(name); });
    }
    layout->addWidget(toolBar);
    auto *table = twoColumnTable(host::entryColumnHeadings(true), run.toolBar.size(), page);
    for (int i = 0; i < run.toolBar.size(); ++i) {
        // Row i describes toolbar entry i, so the table keeps the order of the buttons above it.
        table->setItem(i, 0, item(host::entryLabel(run.toolBar[i].first)));
        table->setItem(i, 1, item(host::answerText(run.toolBar[i].second, {})));
    }
    // The stretch of 1 gives the table the spare height, leaving the heading and the toolbar at
    // their own size.
    layout->addWidget(table, 1);
    return page;
}

QWidget *makeOptionPage(const host::FrameRun &run, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = pageWithHeading(run, parent, &layout);
    auto *table = twoColumnTable(host::entryColumnHeadings(false), run.options.size(), page);
    for (int i = 0; i < run.options.size(); ++i) {
        const QVariant &answer = run.options[i].second;
        table->setItem(i, 0, item(host::entryLabel(run.options[i].first)));
        // An option's answer is a QVariant, so words for the host's own choice are passed along;
        // the toolbar table passes none.
        table->setItem(i, 1,
                       item(host::answerText(answer, host::PanelWords::tr("(left to the host)"))));
    }
    layout->addWidget(table, 1);
    return page;
}

// Works from a URL and a message alone, as there is no FrameRun to build a heading from. Control
// characters are escaped first and HTML second, so the error shows as text inside the rich label.
QWidget *makeErrorPage(const QString &frameURL, const QString &error, QWidget *parent)
{
    auto *label = new QLabel(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(host::frameHeadingHtml(frameURL), host::escapeControls(error).toHtmlEscaped()),
        parent);
    // A label centres its text vertically by default, which would leave a short error floating in
    // the middle of the page.
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace hlj
