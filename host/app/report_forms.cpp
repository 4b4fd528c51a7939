/*
 * Writes finished report frames as JSON members and as wrapped plain text. Both forms take a
 * frame's changes from summarizeFrameChanges and hand its grid to a shared grid writer, with the
 * host's body as the comparison when host.setting is there. The JSON frames are produced by a
 * function that is stored with the members and called on writing. The text goes through a string
 * buffer that must be emptied before the grid writer uses the same ChunkWriter.
 */
#include "host/app/report_forms.h"

#include "host/app/change_summary.h"
#include "host/app/frame_text.h"
#include "host/app/grid_export.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_render.h"
#include "host/app/grid_text.h"
#include "host/app/text_wrap.h"
#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"
#include "host/grid/grid_layout.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

namespace host {

namespace {

// A limit of 0 means every row. The width is passed on as given, with 0 for no limit, which is
// what the JSON form uses.
GridRenderContext allRows(int maxWidth)
{
    GridRenderContext context;
    context.limit = 0;
    context.maxWidth = maxWidth;
    return context;
}

void writeFrameJson(JsonStream &out, const ReportFrame &frame, const GridRenderContext &context)
{
    const FrameRun &run = frame.run;
    // The members are collected first and written in one go at the end. The five common ones come
    // first, so a failed frame can still be identified by its view and URL.
    JsonMembers object;
    object.add(QStringLiteral("view"), frame.view);
    object.add(QStringLiteral("function"), frameURLFunctionOf(run.frameURL));
    object.add(QStringLiteral("caption"), frameCaption(run.frameURL));
    object.add(QStringLiteral("url"), run.frameURL);
    object.add(QStringLiteral("extension"), run.extensionClass);
    // The error test precedes the tests of kind, so a failed run gets an "error" member in place
    // of its contents.
    if (!run.ok()) {
        object.add(QStringLiteral("error"), run.error);
    } else if (run.kind == FrameKind::WorkSpace) {
        // A QJsonObject orders its members by key and keeps one value per key, so the entries do
        // not keep their toolbar order and a repeated identity leaves its last value. The same
        // holds for the options below.
        QJsonObject entries;
        for (const auto &entry : run.toolBar)
            entries.insert(entry.first, entry.second);
        object.add(QStringLiteral("toolBar"), entries);
    } else if (run.kind == FrameKind::Option) {
        QJsonObject options;
        for (const auto &option : run.options)
            options.insert(option.first, QJsonValue::fromVariant(option.second));
        object.add(QStringLiteral("options"), options);
    } else {
        QJsonArray changes;
        for (const auto &group : summarizeFrameChanges(run))
            changes.append(
                QJsonObject{{QStringLiteral("heading"), group.first},
                            {QStringLiteral("items"), QJsonArray::fromStringList(group.second)}});
        object.add(QStringLiteral("changes"), changes);
        // The context is shared by all frames, so the comparison is set on a copy; set on the
        // original, it would carry over to the next grid.
        GridRenderContext compared = context;
        if (frame.host.setting)
            compared.compareTo = &frame.host.body;
        addGridJson(&object, run, compared);
    }
    object.write(out);
}

// Under a grid beside the host's own: what the host's grid shows in each cell marked as
// differing (as the text table found them), one line a cell ("row 2, 审定/费率（%）: 1.00");
// nothing when no cell differs.
QString hostDifferencesText(const FrameRun &run, const QVector<TextDifference> &differences,
                            int width)
{
    if (differences.isEmpty())
        return QString();
    // "送审/金额": sides told apart
    const QStringList headings = columnHeadings(gridHeader(*run.setting, run.body), run.body);
    // Marking an empty text leaves just the mark's own sign, which the sentence then quotes;
    // trimmed() removes the space around it.
    QString text =
        indentedLines(QString(),
                      ReportWords::tr("Where a cell is marked %1, the host's own grid shows:")
                          .arg(markedText(QString(), Mark::Differs).trimmed()),
                      width);
    // Rows are counted from 0 in the list and from 1 in the text, so d.row 1 reads "row 2". The
    // number is filled in first and the two texts together afterwards, so a percent sign in a
    // heading cannot take the place of the host's value.
    for (const TextDifference &d : differences)
        text += indentedLines(QStringLiteral("  "),
                              ReportWords::tr("row %1, %2: %3")
                                  .arg(d.row + 1)
                                  .arg(escapeControls(headings[d.column]),
                                       d.hostText.isEmpty() ? ReportWords::tr("(empty)")
                                                            : escapeControls(d.hostText)),
                              width);
    return text;
}

} // namespace

void addReportJson(JsonMembers *members, const ReportRequest &request,
                   const QList<std::shared_ptr<ReportFrame>> &frames)
{
    QJsonArray views;
    for (const ViewSpec *spec : request.views)
        views.append(QJsonObject{{QStringLiteral("audit"), spec->auditName},
                                 {QStringLiteral("view"), spec->viewName}});
    QJsonArray rules;
    for (const auto &rule : request.rules)
        rules.append(QJsonObject{{QStringLiteral("rule"), rule.first},
                                 {QStringLiteral("answer"), rule.second}});
    members->add(QStringLiteral("project"), request.projectPath);
    members->add(QStringLiteral("audit"), request.audit);
    members->add(QStringLiteral("auditSource"), request.auditSource);
    members->add(QStringLiteral("views"), views);
    members->add(QStringLiteral("rules"), rules);
    // The frames are added as a function, not as a value, so no array of all of them is built
    // beside the stream. It captures by reference, and nothing in it runs until the members are
    // written.
    members->add(QStringLiteral("frames"), [&request, &frames](JsonStream &out) {
        GridRenderContext context = allRows(0);
        context.project = QFileInfo(request.projectPath).fileName();
        context.audit = request.audit;
        // The array is opened and closed even without frames, so the member is then an empty
        // array.
        out.beginArray();
        for (const auto &frame : frames)
            writeFrameJson(out, *frame, context);
        out.endArray();
    });
}

void writeReportText(ChunkWriter &writer, const ReportRequest &request,
                     const QList<std::shared_ptr<ReportFrame>> &frames, int maxWidth)
{
    QString text;
    QTextStream out(&text);
    // Each frame's text goes out once it is made.
    const auto handOver = [&] {
        // The stream is flushed before its string is read, so nothing written so far is missed;
        // clearing the string afterwards keeps it from being sent twice.
        out.flush();
        writer.appendUtf8(text);
        text.clear();
    };
    // Every line but the tables' fits the width as the tables do: wrapped, the lines after a
    // sentence's first indented under it.
    const auto lines = [maxWidth](const char *indent, const QString &text) {
        return indentedLines(QLatin1String(indent), text, maxWidth);
    };
    out << lines("", ReportWords::tr("What the region does to %1")
                         .arg(escapeControls(QFileInfo(request.projectPath).fileName())))
        << lines("", ReportWords::tr("audit %1 (%2)")
                         .arg(request.views.isEmpty() ? request.audit
                                                      : auditTitle(request.views.first()->audit),
                              request.auditSource))
        << "\n"
        << lines("", ReportWords::tr("The region's rules for this project"));
    for (const auto &rule : request.rules)
        out << lines("  ", rule.first + QStringLiteral(": ") + escapeControls(rule.second));
    const GridRenderContext context = allRows(maxWidth);
    for (const auto &frame : frames) {
        // Sends what the previous frame left in the buffer, or the report's opening lines on the
        // first round.
        handOver();
        const FrameRun &run = frame->run;
        out << "\n" << frameHeadText(run, frame->view, maxWidth);
        // For a failed run or a frame that is not a grid, the head is all that is written here;
        // the steps below need a grid's setting and body.
        if (!run.ok() || run.kind != FrameKind::Grid)
            continue;
        for (const auto &group : summarizeFrameChanges(run)) {
            out << lines("   ", group.first);
            for (const QString &item : group.second)
                out << lines("     ", escapeControls(item));
        }
        out << "\n";
        GridRenderContext compared = context;
        if (frame->host.setting)
            compared.compareTo = &frame->host.body;
        // The grid goes straight to writer, so the head and changes still in the buffer must be
        // sent first or they would appear under their own table.
        handOver();
        // A new list for each frame: the grid writer fills it and the lines under the table are
        // made from it, so those two calls must keep this order.
        QVector<TextDifference> differences;
        writeGridTextBlocks(writer, run, compared, &differences);
        out << hostDifferencesText(run, differences, maxWidth);
    }
    // The lines under the last grid are still in the buffer here, as are the title and rules when
    // there are no frames.
    handOver();
}

// Collects the chunked UTF-8 output and decodes it only once it is complete, so no character is
// split at a chunk's edge.
QString reportText(const ReportRequest &request, const QList<std::shared_ptr<ReportFrame>> &frames,
                   int maxWidth)
{
    return QString::fromUtf8(
        writtenBytes([&](ChunkWriter &out) { writeReportText(out, request, frames, maxWidth); }));
}

} // namespace host
