/*
 * Builds the block of text printed above a frame's table by appending already wrapped and indented
 * lines to one string. The title and integrators' line come first, then the class and view, and
 * after that either the error or the toolbar and option answers.
 */
#include "host/app/frame_text.h"

#include "host/app/frame_entries.h"
#include "host/app/grid_text.h"
#include "host/app/text_wrap.h"
#include "host/app/tool_language.h"
#include "host/grid/grid_layout.h"

namespace host {

QString frameHeadText(const FrameRun &run, const QString &view, int width)
{
    const auto lines = [width](const char *indent, const QString &text) {
        return indentedLines(QLatin1String(indent), text, width);
    };
    const auto fits = [width](const QString &line) {
        return width <= 0 || displayWidth(line) <= width;
    };
    QString text = lines("== ", shownFrameTitle(run.frameURL)) +
                   lines("   ", frameIntegratorText(run.frameURL));
    // A class name is kept whole, out of the indent when it must.
    const QString classAndView =
        view.isEmpty() ? run.extensionClass : run.extensionClass + QStringLiteral(" · ") + view;
    // The indent counts towards the width. At width 40, a class of 20 columns and a view of 14
    // just fit, as 3 + 20 + 3 + 14 = 40; a view of 15 goes on its own line. A class of 38 columns
    // loses its indent.
    if (fits(QStringLiteral("   ") + classAndView)) {
        text += lines("   ", classAndView);
    } else {
        text += lines(fits(QStringLiteral("   ") + run.extensionClass) ? "   " : "",
                      run.extensionClass);
        if (!view.isEmpty())
            text += lines("   ", view);
    }
    // A failed run ends here, so its toolbar entries and options are not printed.
    if (!run.ok())
        return text +
               lines("   ", QStringLiteral("(") + escapeControls(run.error) + QStringLiteral(")"));
    for (const auto &entry : run.toolBar)
        text += lines("   ", ReportWords::tr("toolbar %1: %2")
                                 .arg(entryLabel(entry.first), answerText(entry.second, {})));
    for (const auto &option : run.options)
        text += lines(
            "   ",
            ReportWords::tr("option %1: %2")
                .arg(entryLabel(option.first),
                     escapeControls(answerText(option.second, ReportWords::tr("(host default)")))));
    return text;
}

} // namespace host
