// views: the registration matrix. grid: one frame's grid, customised by the extension the
// application finds for it.

#include "tools/hlj-host/commands.h"

#include "host/app/frame_entries.h"
#include "host/app/frame_lookup.h"
#include "host/app/frame_open.h"
#include "host/app/grid_export.h"
#include "host/app/grid_frame.h"
#include "host/app/grid_render.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"
#include "tools/hlj-host/output_target.h"
#include "tools/hlj-host/project_io.h"
#include "tools/common/project_rules.h"

#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/grid/grid_layout.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>
#include <QVector>

namespace hlj {

namespace {

// The configuration of the views: the project's, with the code options on top.
void applyConfig(const Args &args, const TDXModel &model, host::ProjectConfig *config)
{
    // Replaces the whole configuration, so it has to come before the options: with a project of
    // bill style 3 and --bill-style 5 the result is 5. A null model leaves the caller's defaults
    // standing.
    if (!model.isNull())
        *config = host::projectConfigOf(model);
    // Only a typed option overrides. Reading the value without has() would wipe out what the
    // project file said.
    if (args.has(QStringLiteral("kind-code")))
        config->kindCode = args.integer(QStringLiteral("kind-code"));
    if (args.has(QStringLiteral("bill-style")))
        config->billStyle = args.integer(QStringLiteral("bill-style"));
    if (args.has(QStringLiteral("category")))
        config->categoryCode = args.integer(QStringLiteral("category"));
}

// The configuration of the views, from the project file when one is named.
bool readConfig(Context &ctx, const Args &args, host::ProjectConfig *config)
{
    // Stays null when no project is named, which is no error. False means the named project could
    // not be read; the caller then just returns its exit code.
    TDXModel model;
    if (args.has(QStringLiteral("project")) &&
        !readProject(ctx, args.value(QStringLiteral("project")), &model))
        return false;
    applyConfig(args, model, config);
    return true;
}

// The frames of a plug-in in registration order.
QStringList registeredFrames(const IKMVUIPlugin *plugin)
{
    // A view without a plug-in has no frames. Callers rely on the empty list: their loops over it
    // use the plug-in without a null check.
    if (!plugin)
        return {};
    // This class keeps its own list of registered URLs, so the order can be asked for directly.
    if (const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin))
        return kmv->registeredURLs();
    // Other plug-ins can only be probed, one known URL after another. The order is then that of
    // allFrameURLs(), and a URL missing from that table is not found.
    QStringList urls;
    for (const host::FrameURL &entry : host::allFrameURLs()) {
        if (plugin->getFrameExtension(entry.url))
            urls.append(entry.url);
    }
    return urls;
}

// Pads by display width, not by character count, because a Chinese character takes two terminal
// columns. A text shown 4 columns wide gets two spaces for a width of 6; one that is already too
// wide comes back whole.
QString padded(const QString &text, int width)
{
    const int pad = width - host::displayWidth(text);
    return pad > 0 ? text + QString(pad, QLatin1Char(' ')) : text;
}

// Names the sort column for the text output, such as "column 3" followed by its identity in
// brackets.
QString sortColumnText(const KMVGridSetting &setting, int column)
{
    // A negative index means unsorted and is not looked up; a column the setting does not hold
    // reads as "no column" too.
    const KMVColSetting *col = column >= 0 ? setting.colSettings()->items(column) : nullptr;
    if (!col)
        return host::TableWords::tr("no column");
    return host::TableWords::tr("column %1 (%2)").arg(column).arg(col->identity());
}

// Shared by the --format option and resolveOutput(), so both accept the same names. A new format
// also needs its own branch in runGrid(): what no branch takes is written as text.
const QStringList kGridFormats{QStringLiteral("text"), QStringLiteral("csv"),
                               QStringLiteral("tsv"),  QStringLiteral("json"),
                               QStringLiteral("html"), QStringLiteral("xlsx")};

// The text form: what was drawn, the table and the faults, the toolbar or the options, written
// as it goes.
void writeGridText(host::ChunkWriter &writer, const host::FrameRun &run, const host::HostView &view,
                   const QString &url, const QString &layoutPath,
                   const host::GridRenderContext &context)
{
    QString text;
    QTextStream out(&text);
    // Moves the buffered words to the writer and empties the buffer for the next part. The flush
    // comes first so that the string holds everything streamed so far.
    const auto handOver = [&] {
        out.flush();
        writer.appendUtf8(text);
        text.clear();
    };
    out << host::shownFrameTitle(url) << "\n"
        << run.extensionClass << QStringLiteral(" · ") << host::auditTitle(view.spec().audit)
        << QStringLiteral(" · ") << host::viewTitle(view.spec().view) << "\n"
        << host::frameURLFunctionOf(url) << " (" << url << ")\n";
    // Frames that are no grid have no setting; for them the title lines are followed directly by
    // the toolbar and the options.
    if (run.setting) {
        out << host::TableWords::tr("layout %1").arg(QFileInfo(layoutPath).absoluteFilePath())
            << "\n";
        // Rows that come from no single table are only counted; otherwise the table is named as
        // well.
        out << (run.rowTable.isNull() ? host::TableWords::tr("%1 rows").arg(run.body.rows.size())
                                      : host::TableWords::tr("%1 rows of %2")
                                            .arg(run.body.rows.size())
                                            .arg(run.rowTable.name()));
        // Set when the rows are the details of one master row; its table and id tell which.
        if (!run.body.master.isNull())
            out << host::TableWords::tr(", the details of %1 %2")
                       .arg(run.body.master.table().name())
                       .arg(run.body.master.id());
        out << host::TableWords::tr(", sorted by %1")
                   .arg(sortColumnText(*run.setting, run.sortColumn));
        // The sort is a view; only the region's own step changes the project's order.
        if (!run.reorderedTables.isEmpty())
            out << host::TableWords::tr(", the region's after-sort step reordered %1")
                       .arg(run.reorderedTables.join(QStringLiteral(", ")));
        out << "\n\n";
        // The table goes straight to the writer, past the buffer. Without this hand-over the
        // heading would come out after the rows.
        handOver();
        host::writeGridTextBlocks(writer, run, context);
        // Repeated here although runGrid() also reports them, so that a saved text file shows its
        // faults.
        for (const host::GridFault &fault : run.body.errors)
            out << host::TableWords::tr("fault: %1").arg(fault.describe()) << "\n";
    }
    for (const auto &entry : run.toolBar)
        out << "  "
            << host::TableWords::tr("toolbar %1: %2")
                   .arg(host::entryLabel(entry.first), host::answerText(entry.second, {}))
            << "\n";
    // An option without an answer is shown as the host's default; a toolbar entry gets no such
    // wording.
    for (const auto &option : run.options)
        out << "  "
            << host::TableWords::tr("option %1: %2")
                   .arg(host::entryLabel(option.first),
                        host::answerText(option.second, host::TableWords::tr("(host default)")))
            << "\n";
    // Hands over what was buffered since the table or, for a frame without a grid, the entire
    // text. Leaving it out would lose the end of the output.
    handOver();
}

// Prints the matrix for every view of the catalogue. Text is written as the loop goes, while JSON
// is gathered and printed once at the end, since it must be a single document.
int runViews(Context &ctx, const Args &args)
{
    host::ProjectConfig config;
    if (!readConfig(ctx, args, &config))
        return ExitUsage;

    QString error;
    // Declared outside the loop so that the plug-in stays loaded longer than every view created
    // from its facade.
    host::RegionViews region(ctx.pluginPath, ctx.languageRoot);
    if (!region.load(&error)) {
        ctx.fail(error);
        return ExitFailed;
    }

    const bool json = args.json();
    QJsonArray jsonViews;
    if (!json)
        ctx.out << host::TableWords::tr("Registration matrix (kind code %1, bill style %2)")
                       .arg(config.kindCode)
                       .arg(config.billStyle)
                << "\n";

    // Each view is created afresh with the same configuration and lives for one turn of the loop.
    // Its plug-in may be null and is not used beyond that turn.
    for (const host::ViewSpec &spec : host::viewCatalog()) {
        auto view = host::createView(spec, config);
        IKMVUIPlugin *plugin = view->createPlugin(region.facade());
        const QStringList urls = registeredFrames(plugin);
        const QString pluginClass = host::className(plugin);

        if (json) {
            QJsonArray frames;
            for (const QString &url : urls) {
                frames.append(
                    QJsonObject{{QStringLiteral("function"), host::frameURLFunctionOf(url)},
                                {QStringLiteral("caption"), host::frameCaption(url)},
                                {QStringLiteral("url"), url},
                                {QStringLiteral("extension"),
                                 host::className(plugin->getFrameExtension(url))}});
            }
            // A view without a plug-in gets null here and an empty frames array, which sets it
            // apart from a view whose plug-in has no frames.
            jsonViews.append(QJsonObject{
                {QStringLiteral("audit"), spec.auditName},
                {QStringLiteral("view"), spec.viewName},
                {QStringLiteral("uiService"), QJsonArray::fromStringList(spec.uiInterfaces)},
                {QStringLiteral("bizService"), spec.bizInterface},
                {QStringLiteral("plugin"),
                 plugin ? QJsonValue(pluginClass) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("frames"), frames}});
            continue;
        }

        ctx.out << "\n"
                << host::auditTitle(spec.audit) << QStringLiteral(" · ")
                << host::viewTitle(spec.view) << "  [" << spec.auditName << " " << spec.viewName
                << "]\n";
        ctx.out << "  "
                << host::TableWords::tr("%1 over %2 -> %3")
                       .arg(spec.uiInterfaces.join(QStringLiteral(" + ")), spec.bizInterface,
                            plugin ? pluginClass : host::TableWords::tr("no plug-in"))
                << "\n";
        // Numbers restart with each view and are padded to two places, so rows 9 and 10 line up.
        int row = 0;
        for (const QString &url : urls) {
            const QString number = QString::number(++row).rightJustified(2);
            const QString function = host::frameURLFunctionOf(url);
            const QString extension = host::className(plugin->getFrameExtension(url));
            // The frame's title, then for integrators its function, extension and URL.
            const QString shown = host::shownFrameTitle(url);
            const QString title = QStringLiteral("  %1  %2").arg(number, shown);
            // Null for a URL that is not in the table of known frames. The split below needs the
            // entry's caption and gloss, so such a title stays on one line. It also requires a
            // title that differs from the caption, as otherwise there is no gloss to move.
            const host::FrameURL *entry = host::frameURLEntry(url);
            // Too wide with its gloss: the gloss goes on a line of its own.
            if (ctx.tableWidth > 0 && host::displayWidth(title) > ctx.tableWidth && entry &&
                shown != entry->caption) {
                ctx.out << "  " << number << "  " << entry->caption << "\n      (" << entry->gloss
                        << ")\n";
            } else {
                ctx.out << title << "\n";
            }
            // Functions up to 58 columns wide put the class after 6 + 58 + 1 = 65 columns. At a
            // table width of 80, a class name longer than 15 therefore moves to its own line. A
            // width of 0 turns this split and the one above off.
            const QString line = QStringLiteral("      %1 %2").arg(padded(function, 58), extension);
            // Too wide for the terminal: the class goes on a line of its own.
            if (ctx.tableWidth > 0 && host::displayWidth(line) > ctx.tableWidth)
                ctx.out << "      " << function << "\n      " << extension << "\n";
            else
                ctx.out << line << "\n";
            ctx.out << "      " << url << "\n";
        }
        // Only for a plug-in without frames; a missing plug-in was already named in the line under
        // the heading.
        if (plugin && urls.isEmpty())
            ctx.out << "      " << host::TableWords::tr("(no extension)") << "\n";
    }

    if (json) {
        // The configuration in effect, after project and options, so the document shows what the
        // conditional rows were decided on.
        const QJsonObject root{{QStringLiteral("kindCode"), config.kindCode},
                               {QStringLiteral("billStyle"), config.billStyle},
                               {QStringLiteral("categoryCode"), config.categoryCode},
                               {QStringLiteral("views"), jsonViews}};
        ctx.printJson(root);
    }
    // A view without a plug-in or without frames is a finding, not a failure, and leaves the
    // status alone.
    return ExitOk;
}

// Works in a fixed order: configuration, search for the frame, choice of output, opening the
// frame, writing. The checks that need only the options and the frame's URL come before the frame
// is opened, so a refused command line writes nothing.
int runGrid(Context &ctx, const Args &args)
{
    // The two differ exactly when one is given alone; both together or neither pass.
    if (args.has(QStringLiteral("audit")) != args.has(QStringLiteral("view")))
        return ctx.refuse(QStringLiteral("options --audit and --view go together"));
    // Does not use readConfig(), because the model itself is needed later, for the frame search
    // and for the workbook's rules sheet.
    host::ProjectConfig config;
    TDXModel model;
    if (args.has(QStringLiteral("project")) &&
        !readProject(ctx, args.value(QStringLiteral("project")), &model))
        return ExitUsage;
    applyConfig(args, model, &config);

    // Comes before the opened frame in this function and so is destroyed after it: view and run
    // are gone before the plug-in is.
    host::RegionViews region(ctx.pluginPath, ctx.languageRoot);
    QString error;
    if (!region.load(&error)) {
        ctx.fail(error);
        return ExitFailed;
    }
    // Options that were not given stay empty here, and without a project the model is null. The
    // search then widens as the help text describes, from one named view to all views.
    host::FrameQuery query;
    query.url = args.value(QStringLiteral("url"));
    query.extension = args.value(QStringLiteral("extension"));
    query.audit = args.value(QStringLiteral("audit"));
    query.view = args.value(QStringLiteral("view"));
    query.project = model;
    const host::FrameMatch match = host::findFrame(region.facade(), config, query);
    // A query that makes no sense is refused like a wrong option; a sensible query without a
    // usable frame is a failure with its own exit code.
    if (match.fault == host::FrameMatch::Fault::BadQuery)
        return ctx.refuse(match.error);
    if (!match.ok()) {
        ctx.fail(match.error);
        return ExitFailed;
    }
    // A frame can be found and still come with a remark, for example about the view it was opened
    // in. It is reported and the run goes on.
    if (!match.note.isEmpty())
        ctx.fail(match.note);
    const QString url = match.url;
    // The format comes from --format, else from the suffix of -o, else it is text: "-o fee.csv"
    // alone gives CSV. Use target.format from here on, not the option.
    OutputTarget target;
    QString problem;
    if (!resolveOutput(args, kGridFormats, QStringLiteral("text"), &target, &problem))
        return ctx.refuse(problem);
    const QString format = target.format;
    // Formats made of nothing but the grid. Text and JSON are left out because they can also
    // describe a frame that has only a toolbar or options.
    const bool bodyFormat = format == QLatin1String("csv") || format == QLatin1String("tsv") ||
                            format == QLatin1String("html") || format == QLatin1String("xlsx");
    // A workbook is binary, so it is not sent to standard output by default; "-o -" asks for it
    // expressly. An empty path means that -o was not given.
    if (format == QLatin1String("xlsx") && target.path.isEmpty())
        return ctx.refuse(QStringLiteral("--format xlsx needs -o FILE (- for standard output)"));
    // Decided from the URL alone, before the frame is opened, so the user learns the reason
    // instead of getting output without a grid.
    if (host::frameKindOf(url) != host::FrameKind::Grid &&
        (args.has(QStringLiteral("html")) || args.has(QStringLiteral("rows")) ||
         args.has(QStringLiteral("layout")) || bodyFormat))
        return ctx.refuse(QStringLiteral("--html, --rows, --layout and --format csv, tsv, html or "
                                         "xlsx need a grid frame, and %1 is none")
                              .arg(host::frameURLFunctionOf(url)));
    // The plug-in's messages belong in the document, wherever it goes.
    ctx.setJson(format == QLatin1String("json"));
    // Text is let through because the page takes its place: the run ends once the page is on
    // standard output.
    if (isStdio(args.value(QStringLiteral("html"))) && target.toStdout() &&
        format != QLatin1String("text"))
        return ctx.refuse(
            QStringLiteral("--format %1 and the page on standard output (--html -) cannot share it")
                .arg(format));
    // Set before the frame is opened, because from then on standard output belongs to the page or
    // the grid alone.
    ctx.stdoutTaken =
        isStdio(args.value(QStringLiteral("html"))) || (bodyFormat && target.toStdout());
    // Opens the view, builds the setting and runs the frame. An empty layout argument stands for
    // the frame's default layout.
    const host::FoundFrame found = host::openFoundFrame(
        region.facade(), config, match, ctx.dataDir,
        args.has(QStringLiteral("layout")) ? args.value(QStringLiteral("layout")) : QString());
    // The layout is a file this run reads, so it joins the inputs before anything is written, even
    // if opening failed in a later step.
    if (!found.layoutPath.isEmpty())
        ctx.inputs.append(found.layoutPath);
    // A missing layout counts as wrong input and gets the usage code; other faults of opening the
    // frame are failures.
    if (found.fault == host::FoundFrame::Fault::NoLayout) {
        ctx.fail(found.error);
        return ExitUsage;
    }
    if (!found.ok()) {
        ctx.fail(found.error);
        return ExitFailed;
    }
    // These three point into found, and the writers below capture them, so found must live until
    // the function returns.
    const host::HostView *view = found.view.get();
    const host::FrameRun &run = found.run;
    const QString &layoutPath = found.layoutPath;
    // Each fault of the grid's texts once, whatever the output.
    for (const host::GridFault &fault : run.body.errors)
        ctx.fail(fault.describe());

    // What the writers show around the grid. The project appears by file name only:
    // "data/samples/job.TDX" becomes "job.TDX".
    host::GridRenderContext context;
    if (args.has(QStringLiteral("project")))
        context.project = QFileInfo(args.value(QStringLiteral("project"))).fileName();
    context.audit = view->spec().auditName;
    context.view = view->spec().viewName;
    context.date = QDate::currentDate().toString(Qt::ISODate);
    // 50 unless given, and 0 for all rows. The CSV, TSV and workbook writers below do not get this
    // context, so the limit does not shorten them.
    context.limit = args.integer(QStringLiteral("limit"));
    // A file is never cut to the terminal.
    context.maxWidth = target.toStdout() ? ctx.tableWidth : 0;

    // The page is written before the main output, and a failure here ends the run without that
    // output.
    if (args.has(QStringLiteral("html")) && run.setting) {
        const QString htmlPath = args.value(QStringLiteral("html"));
        if (!writeStreamed(ctx, htmlPath, [&](host::ChunkWriter &out) {
                host::writeGridHtmlPage(out, run, context);
            }))
            return ExitFailed;
        // The page is the whole of standard output.
        if (isStdio(htmlPath))
            return ExitOk;
    }

    // The writers take "-" for standard output, while the target's path may also be empty, so both
    // cases become one.
    const QString outPath = target.toStdout() ? QStringLiteral("-") : target.path;
    // Turns the result of a write into the exit code. Each branch below passes its write as the
    // argument, so the output is complete before this body runs and "wrote" is not announced for a
    // failed file.
    const auto written = [&](bool ok) {
        if (!ok)
            return int(ExitFailed);
        if (!target.toStdout()) {
            // The document is already written at this point, so JSON mode's handling of words is
            // ended before the line that follows it.
            ctx.endJsonWords();
            ctx.out << host::TableWords::tr("wrote %1").arg(target.path) << "\n";
        }
        return int(ExitOk);
    };
    // The branches build on each other: a later condition leaves out what the earlier ones have
    // taken, so their order matters.
    if (format == QLatin1String("xlsx") && run.setting) {
        host::XlsxWorkbook book;
        book.project = context.project;
        book.title = host::frameURLFunctionOf(url);
        // The rules sheet as the report's workbook has it, for the configuration in effect.
        book.rules = rulesReport(model, view->bizService(), config);
        // The workbook keeps the address of the run, not a copy, so the run must outlive the
        // writing below.
        book.frames.append({&run, host::frameCaption(url), host::viewCaption(view->spec())});
        // Unlike the plain streamed write, this one lets the callback fail: it returns false and
        // leaves the cause in reason.
        return written(
            writeStreamedOrFail(ctx, outPath, [&book](host::ChunkWriter &out, QString *reason) {
                if (host::writeXlsx(book, out, reason))
                    return true;
                *reason = QStringLiteral("the workbook cannot be made: %1").arg(*reason);
                return false;
            }));
    } else if (format == QLatin1String("csv") && run.setting) {
        host::CsvOptions csv;
        csv.identities = args.value(QStringLiteral("header")) == QLatin1String("identity");
        const bool bom = !args.has(QStringLiteral("no-bom"));
        return written(writeStreamed(ctx, outPath, [&](host::ChunkWriter &out) {
            // The mark has to be the first bytes of the file. Spreadsheet programs use it to
            // recognise UTF-8; without it Chinese captions may be read in a local code page.
            if (bom)
                out.append(host::kUtf8Bom);
            host::writeGridCsv(out, run, csv);
        }));
    } else if (bodyFormat && run.setting && format != QLatin1String("html")) {
        // CSV and workbook are handled above and HTML is excluded by the condition, which leaves
        // TSV.
        return written(writeStreamed(
            ctx, outPath, [&run](host::ChunkWriter &out) { host::writeGridTsv(out, run); }));
    } else if (bodyFormat && run.setting) {
        // Only HTML is left here. It is the same page that --html writes, sent to the main output
        // instead.
        return written(writeStreamed(ctx, outPath, [&](host::ChunkWriter &out) {
            host::writeGridHtmlPage(out, run, context);
        }));
    } else if (format == QLatin1String("json")) {
        host::JsonMembers root;
        root.add(QStringLiteral("extension"), run.extensionClass);
        // Lists the page written further up, by the path as it was typed; the array is empty when
        // --html was not given.
        root.add(QStringLiteral("written"), args.has(QStringLiteral("html"))
                                                ? QJsonArray{args.value(QStringLiteral("html"))}
                                                : QJsonArray());
        root.add(QStringLiteral("audit"), view->spec().auditName);
        root.add(QStringLiteral("view"), view->spec().viewName);
        root.add(QStringLiteral("function"), host::frameURLFunctionOf(url));
        root.add(QStringLiteral("caption"), host::frameCaption(url));
        root.add(QStringLiteral("url"), url);
        // A frame without a grid has no layout, setting or rows, and the document then goes
        // without these members.
        if (run.setting) {
            root.add(QStringLiteral("layout"), QFileInfo(layoutPath).absoluteFilePath());
            root.add(QStringLiteral("setting"), host::gridSettingToJson(*run.setting));
            host::addGridJson(&root, run, context);
        }
        // Left out when empty, as are the options below, so a reader has to take a missing member
        // as "none".
        if (!run.toolBar.isEmpty()) {
            QJsonObject entries;
            for (const auto &entry : run.toolBar)
                entries.insert(entry.first, entry.second);
            root.add(QStringLiteral("toolBar"), entries);
        }
        if (!run.options.isEmpty()) {
            // A JSON object holds each name once and sorts by name. Options that share a name keep
            // the last value here, while the text form lists them one by one in their own order.
            QJsonObject options;
            for (const auto &option : run.options)
                options.insert(option.first, QJsonValue::fromVariant(option.second));
            root.add(QStringLiteral("options"), options);
        }
        return written(writeJson(ctx, outPath, &root));
    } else {
        // Text is what remains. The run and the view are captured by reference, which is fine
        // because the writing ends within this call.
        return written(writeStreamed(ctx, outPath, [&](host::ChunkWriter &out) {
            writeGridText(out, run, *view, url, layoutPath, context);
        }));
    }
}

} // namespace

// Describes both commands to the argument parser. The options they share are built once, so name,
// type and help text stay the same in both.
QList<CommandSpec> viewCommands()
{
    // The default stands in the help text only. Giving the option one with byDefault() would blur
    // the difference between typed and not typed, on which applyConfig() depends when a project
    // sets the value.
    const OptionSpec kindCode =
        OptionSpec::value("kind-code", "N", "the audit's kind code (default 1)").asInteger();
    const OptionSpec billStyle =
        OptionSpec::value("bill-style", "N", "the bill style (default 3)").asInteger();
    const OptionSpec category =
        OptionSpec::value("category", "N", "the unit project's category code").asInteger();
    const OptionSpec project =
        OptionSpec::value("project", "FILE", "take the configuration from a project file");

    CommandSpec views{
        QStringLiteral("views"),
        QStringLiteral("print which frame URL gets which extension, per audit kind and view"),
        QStringLiteral("[--kind-code N] [--bill-style N] [--category N] [--project FILE]\n"
                       "                      [--format json] [--wide] [--width N]"),
        QStringLiteral(
            "For every audit kind and view kind: the services the application creates, the view\n"
            "plug-in the region's facade answers and, per frame URL, the extension class\n"
            "registered under it (in registration order). The kind code and the bill style\n"
            "decide the conditional rows; --project takes the bill style from a project file."),
        {kindCode, billStyle, category, project, formatOption(), wideOption(), widthOption()},
        {},
        {QStringLiteral("views"), QStringLiteral("views --kind-code 2 --format json")},
        runViews};

    // The "header" and "limit" options have defaults, so runGrid() reads them without asking
    // has(). The "rows" flag changes no output; its one effect is that a frame without a grid is
    // refused when it is given. The frame's URL is mandatory, so the search starts with a value.
    CommandSpec grid{
        QStringLiteral("grid"),
        QStringLiteral(
            "build a frame's customised grid and print it or write it for a spreadsheet"),
        QStringLiteral("--url URL [--audit KIND --view KIND] [--extension CLASS]\n"
                       "                     [--project FILE] [--layout FILE] [--kind-code N]\n"
                       "                     [--bill-style N] [--category N]\n"
                       "                     [--format text|csv|tsv|json|html|xlsx] [-o FILE]\n"
                       "                     [--header caption|identity] [--no-bom]\n"
                       "                     [--limit N] [--html FILE] [--wide] [--width N]"),
        QStringLiteral(
            "Finds the frame's extension through the view facade and the view plug-in, as the\n"
            "application does: in the view of --audit/--view, else in the views that show the\n"
            "project's kind (unit or construction project), else in every view; the frame must\n"
            "be one frame of one extension class there (--extension names the class it must be).\n"
            "A project that the view named does not show is opened in the audit's view for it.\n"
            "Builds the frame's grid setting from its default layout (or --layout), runs the\n"
            "frame's life and prints the grid as the application draws it: the customised header\n"
            "and every row after the sort, each cell from its display entry and the region's\n"
            "handler. --format picks text, csv, tsv, json (with the setting and the call\n"
            "journal), a standalone html page or an xlsx workbook; -o FILE writes it to FILE\n"
            "instead of standard output, in the format its suffix names unless --format says;\n"
            "--html also writes the page to a file."),
        {OptionSpec::value("extension", "CLASS",
                           "the extension class expected under the frame (checked)"),
         OptionSpec::value("url", "URL",
                           "the frame: its URL, its URL function (e.g.\n"
                           "NRTJobFrameURLUtils::overallServiceCostGridFrameURL) or the\n"
                           "function's short name (overallServiceCostGridFrameURL)")
             .mandatory(),
         OptionSpec::value("audit", "KIND",
                           "budget, inside, outside, compare-budget, compare-inside,\n"
                           "compare-outside"),
         OptionSpec::value("view", "KIND", "job, bid, bid-sum, building-sum"), project,
         OptionSpec::value("layout", "FILE", "the grid layout to start from"), kindCode, billStyle,
         category,
         OptionSpec::value("format", "FORMAT",
                           "text (a bordered table), csv (for spreadsheets), tsv, json\n"
                           "(one document), html (a standalone page) or xlsx (a workbook,\n"
                           "with -o); default: the suffix of -o, else text")
             .oneOf(kGridFormats),
         OptionSpec::value("o,output", "FILE", "write the grid to FILE (- for standard output)"),
         OptionSpec::value("header", "KIND",
                           "csv: the first line holds the column captions (caption, the\n"
                           "default; title rows joined as 送审/金额) or identities (identity)")
             .oneOf({QStringLiteral("caption"), QStringLiteral("identity")})
             .byDefault(QStringLiteral("caption")),
         OptionSpec::flag("no-bom", "csv: no UTF-8 byte order mark in front (for pipelines)"),
         OptionSpec::value("limit", "N", "rows the text and HTML outputs show; 0 for all")
             .asInteger()
             .byDefault(QStringLiteral("50")),
         OptionSpec::value("html", "FILE",
                           "also write the grid as an HTML page (- for standard output)"),
         OptionSpec::flag("rows", "accepted for older scripts: the rows are always shown"),
         wideOption(), widthOption()},
        {},
        {QStringLiteral("grid --url overallServiceCostGridFrameURL --audit budget --view job"),
         QStringLiteral("grid --url overallServiceCostGridFrameURL --project data/samples/job.TDX "
                        "-o /tmp/fee.csv"),
         QStringLiteral("grid --url bidCostAnalysisGridFrameURL --project data/samples/bid.TDX "
                        "--bill-style 3 --format csv")},
        runGrid};
    return {views, grid};
}

} // namespace hlj
