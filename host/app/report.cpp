/*
 * Runs the frames that a project's views register and lays the results out as one HTML page.
 * runReportFrames makes a ReportFrame per registered URL; for a grid it also keeps an untouched
 * layout and, if the run went well, the host's own grid over the same rows. writeReportPage later
 * only reads those frames, writing head, facts, contents and rules before it hands each frame to
 * writeFrameSection. A null host.setting tells the writers that there is no host grid to compare
 * with. Everything reaches the ChunkWriter in page order, so markup still held in a string must go
 * out before a callee writes to the same writer.
 */
#include "host/app/report.h"

#include "host/app/frame_entries.h"
#include "host/app/grid_print.h"
#include "host/app/change_summary.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_render.h"
#include "host/app/grid_session.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"

#include "host/grid/grid_events.h"
#include "host/grid/grid_layout.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>

namespace host {

namespace {

// Plain text passes through here once on its way into markup; a second pass would escape the
// ampersands of the first and show the reader entities instead of characters.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// A toolbar entry or an option: its words, the identity beside them for integrators.
QString entryHtml(const QString &identity)
{
    const QString label = entryLabel(identity), caption = entryCaption(identity);
    // The caption and the identity stand side by side only when the label differs from both;
    // otherwise the label alone is enough. The two-argument arg() fills both places in one pass,
    // so a "%2" inside the caption stays as text.
    return label == caption || label == identity
               ? esc(label)
               : QStringLiteral("%1 <span class=\"integrator\">%2</span>")
                     .arg(esc(caption), esc(identity));
}

// The record a detail grid's rows belong to, named as people find it.
QString recordName(const TDXRecord &record)
{
    // Table name and id come first whatever the fields hold, so a record with all four fields
    // empty still gets a name. Table "Item", id 7, Code "A1" and nothing else gives "Item 7 · A1".
    QStringList parts{record.table().name() + QStringLiteral(" ") + QString::number(record.id())};
    for (const char *field : {"Code", "SequenceNo", "Description", "NodeName"}) {
        const QString text = record.asString(QString::fromLatin1(field));
        if (!text.isEmpty())
            parts << escapeControls(text);
    }
    return parts.join(QStringLiteral(" · "));
}

// Turns a zero-based position in the frames list into a section id: index 0 gives "frame-1". The
// contents list and the sections must both pass the same index, or the links lead nowhere.
QString anchorOf(int index)
{
    return QStringLiteral("frame-%1").arg(index + 1);
}

QString changesList(const FrameRun &run)
{
    // Each group becomes one term with its items as the descriptions under it. An empty summary
    // returns a sentence instead, so the heading above it is never left without content.
    const auto summary = summarizeFrameChanges(run);
    if (summary.isEmpty())
        return QStringLiteral("<p>%1</p>\n")
            .arg(esc(ReportWords::tr("The region leaves the host's layout as it is.")));
    QString html = QStringLiteral("<dl class=\"changes\">\n");
    for (const auto &group : summary) {
        html += QStringLiteral("<dt>") + esc(group.first) + QStringLiteral("</dt>");
        for (const QString &item : group.second)
            html += QStringLiteral("<dd>") + esc(item) + QStringLiteral("</dd>");
        html += QLatin1Char('\n');
    }
    return html + QStringLiteral("</dl>\n");
}

// The calls behind the summary, for integrators, folded away.
QString journalDetails(const GridJournal &journal)
{
    // Without recorded calls there is nothing to fold away, so the whole element is left out.
    if (journal.isEmpty())
        return QString();
    QString html =
        QStringLiteral("<details class=\"journal\"><summary>%1</summary>\n<ol>\n")
            .arg(esc(ReportWords::tr("The calls to the grid setting, for integrators (%1)")
                         .arg(journal.size())));
    for (const QJsonValue &entry : journalToJson(journal)) {
        // The arguments are stored as a JSON array. Compact output puts one bracket at each end,
        // and mid(1, size - 2) cuts both off, so ["Code",80] is shown between the call's
        // parentheses as "Code",80. An empty array leaves two characters and so an empty argument
        // list.
        const QJsonObject o = entry.toObject();
        const QString args =
            QString::fromUtf8(QJsonDocument(o.value(QStringLiteral("arguments")).toArray())
                                  .toJson(QJsonDocument::Compact));
        html += QStringLiteral("<li><code>%1(%2)</code></li>\n")
                    .arg(esc(o.value(QStringLiteral("operation")).toString()),
                         esc(args.mid(1, args.size() - 2)));
    }
    return html + QStringLiteral("</ol>\n</details>\n");
}

// Written in pieces: the host's grid and the region's each go out once made, never both at once.
void writeFrameSection(ChunkWriter &out, const ReportFrame &frame, int index)
{
    // The section is built in html and handed over at each point where another function writes to
    // out directly. Each early return closes the section itself, so a new branch that returns must
    // do the same.
    const FrameRun &run = frame.run;
    QString html = QStringLiteral("<section class=\"frame\" id=\"%1\">\n<h2>%2</h2>\n")
                       .arg(anchorOf(index), frameHeadingHtml(run.frameURL));
    // The row table is tested before its name is read; a frame without one passes an empty string.
    html += frameIntegratorHtml(run.frameURL, run.extensionClass,
                                run.rowTable.isNull() ? QString() : run.rowTable.name());
    html += QStringLiteral("<table class=\"facts\">\n<tr><th>%1</th><td>%2</td></tr>\n</table>\n")
                .arg(esc(ReportWords::tr("view")), esc(frame.view));
    // The error case has to come before the switch: the grid part below dereferences run.setting
    // without testing it and so counts on a run that is ok.
    if (!run.ok())
        return out.appendUtf8(html + QStringLiteral("<p class=\"error\">") + esc(run.error) +
                              QStringLiteral("</p>\n</section>\n"));
    // Toolbar and option frames finish their section inside the switch, while a grid breaks out of
    // it and goes on below.
    switch (run.kind) {
    case FrameKind::WorkSpace:
        html += QStringLiteral("<h3>%1</h3>\n<table class=\"facts\">\n")
                    .arg(esc(ReportWords::tr("Toolbar")));
        for (const auto &entry : run.toolBar)
            html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                        .arg(entryHtml(entry.first), answerText(entry.second, {}));
        return out.appendUtf8(html + QStringLiteral("</table>\n</section>\n"));
    case FrameKind::Option:
        html += QStringLiteral("<h3>%1</h3>\n<table class=\"facts\">\n")
                    .arg(esc(ReportWords::tr("Options")));
        for (const auto &option : run.options)
            html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                        .arg(entryHtml(option.first),
                             esc(answerText(option.second, ReportWords::tr("(host default)"))));
        return out.appendUtf8(html + QStringLiteral("</table>\n</section>\n"));
    case FrameKind::Grid:
        break;
    }
    html += QStringLiteral("<h3>%1</h3>\n").arg(esc(ReportWords::tr("What the region changed"))) +
            changesList(run) + journalDetails(run.setting->journal());
    // There are three outcomes: with a host grid its rows are shown in full, with only the loaded
    // layout its header is shown, and with neither the page goes straight on to the region's grid.
    if (frame.host.setting) {
        // The host's own grid with its rows, folded away; the region's grid below marks every
        // cell that differs from it.
        GridRenderContext hostContext;
        hostContext.limit = 0;
        hostContext.titled = false;
        html += QStringLiteral("<details class=\"host-grid\"><summary>%1</summary>\n")
                    .arg(esc(ReportWords::tr("The grid as the host lays it out, without the "
                                             "region (%1 rows)")
                                 .arg(frame.host.body.rows.size())));
        // The opening of the fold must be out before writeGridHtmlSection writes the host's grid,
        // or the grid would land above it. html then starts afresh with the closing tag, which
        // goes out with the next hand-over.
        out.appendUtf8(html);
        writeGridHtmlSection(out, frame.host, hostContext);
        html = QStringLiteral("</details>\n");
    } else if (frame.before) {
        html += QStringLiteral("<h3>%1</h3>\n")
                    .arg(esc(ReportWords::tr("Header as the host lays it out"))) +
                renderGridHtmlHeader(*frame.before);
    }
    html += QStringLiteral("<h3>%1</h3>\n")
                .arg(esc(ReportWords::tr("The grid after the region's customisation")));
    html += QStringLiteral("<p>%1.</p>\n").arg(esc(gridRowsLine(run)));
    // Every row; the page names the frame and its master and shows the legend once.
    GridRenderContext context;
    context.limit = 0;
    context.titled = false;
    // compareTo points into the frame, which has to stay alive until the grid is written. It is
    // set only when the host's grid was really built, since the body is otherwise just a default
    // one.
    if (frame.host.setting)
        context.compareTo = &frame.host.body;
    out.appendUtf8(html);
    writePrintableGridHtml(out, run, context);
    out.append(QLatin1String("</section>\n"));
}

// The page around the grids; the grids draw with gridHtmlStyle().
const char *kStyle = R"(
h2 { border-bottom: 1px solid #888; }
h3 { font-size: 1em; margin-bottom: .3em; }
table.facts { border-collapse: collapse; margin: .3em 0 1em; }
table.facts th { text-align: left; padding-right: 1em; font-weight: normal; color: #555; }
dl.changes dt { font-weight: bold; margin-top: .3em; } dl.changes dd { margin-left: 1.5em; }
.error { color: #b00; }
@media print { details::details-content { content-visibility: visible; display: block; } }
)";

// Folded sections print open: the stylesheet shows their content where the browser honours it,
// the script opens them for any print and folds them again afterwards.
const char *kPrintScript = R"(<script>
addEventListener('beforeprint', function () {
  document.querySelectorAll('details:not([open])').forEach(function (d) {
    d.open = true;
    d.setAttribute('data-print-opened', '');
  });
});
addEventListener('afterprint', function () {
  document.querySelectorAll('details[data-print-opened]').forEach(function (d) {
    d.open = false;
    d.removeAttribute('data-print-opened');
  });
});
</script>
)";
} // namespace

namespace {

// The host's own grid of a frame over the rows the region's grid showed: the default layout,
// no extension, no sort (rows are compared by record, not by place).
void runHostGrid(ReportFrame &frame, const QString &layoutPath)
{
    // The host's grid borrows the row table, master frame and master record of the region's run,
    // so that run must have succeeded and must come first.
    if (!frame.run.ok() || !frame.run.setting)
        return;
    FrameRun &host = frame.host;
    host.frameURL = frame.run.frameURL;
    // The layout is loaded afresh rather than taken from the region's run, whose setting the
    // extension may have changed. If loading fails, host.setting stays null and the writers treat
    // the frame as having no host grid.
    host.setting = loadGridLayout(layoutPath);
    if (!host.setting)
        return;
    host.rowTable = frame.run.rowTable;
    host.masterFrame = frame.run.masterFrame;
    // The session gets a bare pointer to the setting, which stays owned by host. The body is
    // assigned to host before the session ends with this function, and it is what the marks are
    // later computed from.
    GridSession session(nullptr, host.setting.get(), host.rowTable, frame.run.body.master);
    host.body = session.body();
}

} // namespace

// Frames come out in the order of request.views and, within a view, of its registered URLs. A
// frame that fails is still appended with its error, so the report shows it; a view that cannot be
// created adds no frames.
QList<std::shared_ptr<ReportFrame>> runReportFrames(IKMVUIPluginFacade *facade,
                                                    const ReportRequest &request)
{
    // The frames are held by shared_ptr because ReportFrame owns a unique_ptr and so cannot be
    // copied, which a QList needs of its elements.
    QList<std::shared_ptr<ReportFrame>> frames;
    for (const ViewSpec *spec : request.views) {
        auto view = createView(*spec, projectConfigOf(request.model));
        if (!view || !view->createPlugin(facade))
            continue;
        QStringList urls;
        // The cast gives null for a plug-in that is not a KMVUIPlugin; urls then stays empty and
        // the view adds nothing.
        if (const auto *kmv = dynamic_cast<const KMVUIPlugin *>(view->plugin()))
            urls = kmv->registeredURLs();
        for (const QString &url : urls) {
            auto frame = std::make_shared<ReportFrame>();
            frame->view = viewCaption(*spec);
            if (frameKindOf(url) == FrameKind::Grid) {
                const QString path = defaultLayoutPath(request.dataDir, url, spec->comparison);
                QString error;
                std::unique_ptr<TDXGridSetting> layout = loadGridLayout(path, &error);
                // A second load of the same path: the first layout is moved into the run and may
                // be changed there, while this one keeps the state before the region.
                frame->before = loadGridLayout(path);
                // The journal has to be on before runFrame, because the calls made during the run
                // are what journalDetails lists later.
                if (layout)
                    layout->enableJournal();
                // layout may be null here if loading failed; the run is still made, so that the
                // frame has its URL and whatever else the run fills in.
                frame->run = runFrame(*view, url, std::move(layout));
                frame->run.layoutPath = path;
                // A loading error replaces any error of the run, as it is the earlier cause. It
                // also makes run.ok() the wrong question here, so the host's grid is skipped
                // outright.
                if (!error.isEmpty())
                    frame->run.error = error;
                else
                    runHostGrid(*frame, path);
            } else {
                frame->run = runFrame(*view, url, request.dataDir);
            }
            // The extension dies with the view; the report keeps plain data only.
            frame->run.extension = nullptr;
            frames.append(frame);
        }
    }
    return frames;
}

// Builds the line from up to three parts: the row count, the master record if there is one, and
// the reason for missing rows after a semicolon. The result is plain text with control characters
// escaped, so an HTML caller still has to pass it through esc.
QString gridRowsLine(const FrameRun &run)
{
    QString rows = gridRowsText(run.body.rows.size(), !run.rowTable.isNull());
    // All three places are filled by one arg() call, so a percent sign in a record's text is not
    // taken for a place to fill.
    if (!run.body.master.isNull())
        rows = ReportWords::tr("%1: the details of %2 of %3")
                   .arg(rows, recordName(run.body.master), frameCaption(run.masterFrame));
    if (!run.body.noRowsReason.isEmpty())
        rows += QStringLiteral("; ") + escapeControls(run.body.noRowsReason);
    return rows;
}

void writeReportPage(ChunkWriter &out, const ReportRequest &request,
                     const QList<std::shared_ptr<ReportFrame>> &frames)
{
    // The file's name is the user's: shown escaped as every text is.
    const QString project = escapeControls(QFileInfo(request.projectPath).fileName());
    QStringList viewNames;
    for (const ViewSpec *spec : request.views)
        viewNames << viewTitle(spec->view);
    // The page declares the language its own words are in.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta "
                                  "charset=\"utf-8\">\n")
                       .arg(installedToolLanguage()) +
                   viewportMeta() +
                   QStringLiteral("<title>%1</title>\n<style>")
                       .arg(esc(ReportWords::tr("%1 · region report").arg(project))) +
                   gridHtmlStyle() + QString::fromLatin1(kStyle) + printMarginCss(project) +
                   QStringLiteral("</style>\n") + QString::fromLatin1(kPrintScript) +
                   QStringLiteral("</head>\n<body>\n");
    html += QStringLiteral("<h1>%1</h1>\n")
                .arg(esc(ReportWords::tr("What the region does to %1").arg(project)));
    // One arg() call fills all nine places, in pairs of label and value except for the audit row,
    // which takes %3 to %5: label, title and source. The audit title comes from the first view;
    // without views the name in the request is shown.
    html += QStringLiteral("<table class=\"facts\">\n"
                           "<tr><th>%1</th><td><code>%2</code></td></tr>\n"
                           "<tr><th>%3</th><td>%4 (%5)</td></tr>\n"
                           "<tr><th>%6</th><td>%7</td></tr>\n"
                           "<tr><th>%8</th><td>%9</td></tr>\n</table>\n")
                .arg(esc(ReportWords::tr("project")), esc(escapeControls(request.projectPath)),
                     esc(ReportWords::tr("audit")),
                     esc(request.views.isEmpty() ? request.audit
                                                 : auditTitle(request.views.first()->audit)),
                     esc(request.auditSource), esc(ReportWords::tr("views")),
                     esc(viewNames.join(QStringLiteral(", "))), esc(ReportWords::tr("made")),
                     esc(request.when.toString(Qt::ISODate)));
    // The report compares every grid with the host's own, so its legend has every mark.
    html += marksLegendHtml();
    html += QStringLiteral("<nav>\n<h2>%1</h2>\n<ol>\n<li><a href=\"#rules\">%2</a></li>\n")
                .arg(esc(ReportWords::tr("Contents")),
                     esc(ReportWords::tr("The region's rules for this project")));
    // This loop and the one that writes the sections run over the same list with the same index,
    // which keeps each entry's link tied to its section.
    for (int i = 0; i < frames.size(); ++i)
        html += QStringLiteral("<li><a href=\"#%1\">%2</a><br><span class=\"integrator\">"
                               "<code>%3</code> — <code>%4</code></span></li>\n")
                    .arg(anchorOf(i), frameHeadingHtml(frames[i]->run.frameURL),
                         esc(frameURLFunctionOf(frames[i]->run.frameURL)),
                         esc(frames[i]->run.extensionClass));
    html += QStringLiteral("</ol>\n</nav>\n");
    html += QStringLiteral("<section id=\"rules\">\n<h2>%1</h2>\n<table class=\"facts\">\n")
                .arg(esc(ReportWords::tr("The region's rules for this project")));
    for (const auto &rule : request.rules)
        html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                    .arg(esc(rule.first), esc(rule.second));
    html += QStringLiteral("</table>\n</section>\n");
    // Everything up to the rules goes out here, before the first section is written to the same
    // writer.
    out.appendUtf8(html);
    // One frame's section at a time: the page never stands whole in memory.
    for (int i = 0; i < frames.size(); ++i)
        writeFrameSection(out, *frames[i], i);
    out.append(QLatin1String("</body>\n</html>\n"));
}

// Runs the same writer into a byte array, so both forms of the page stay identical; unlike the
// chunked form, this one holds the whole page in memory.
QByteArray reportPageBytes(const ReportRequest &request,
                           const QList<std::shared_ptr<ReportFrame>> &frames)
{
    return writtenBytes([&](ChunkWriter &out) { writeReportPage(out, request, frames); });
}

} // namespace host
