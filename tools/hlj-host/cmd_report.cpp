// report: one standalone page of what the region does to a project, for every frame the
// project's views customise.

#include "tools/hlj-host/commands.h"
#include "tools/hlj-host/output_target.h"
#include "tools/hlj-host/project_io.h"
#include "tools/common/project_rules.h"

#include "host/app/frame_lookup.h"
#include "host/app/report.h"
#include "host/app/report_export.h"
#include "host/app/report_forms.h"
#include "host/app/report_pdf.h"
#include "host/app/tool_language.h"
#include "host/framework/names.h"

#include <QFileInfo>

namespace hlj {

namespace {

// Turns one project into one report document in any of five formats. The command first settles the
// output target, then reads the project, picks the views to cover, loads the region's plug-in and
// runs the frames; only after that does it open the output. Each format is made from the same
// request and frame list, so they differ only in the writer at the end, and the PDF is drawn from
// the same workbook that the xlsx format saves. Arguments and the project are checked before the
// plug-in is loaded, so bad input ends the command early.
const QStringList kReportFormats{QStringLiteral("html"), QStringLiteral("pdf"),
                                 QStringLiteral("xlsx"), QStringLiteral("json"),
                                 QStringLiteral("text")};
// Written without -o to the file named after the project; the others to standard output.
const QStringList kReportFileFormats{QStringLiteral("html"), QStringLiteral("pdf"),
                                     QStringLiteral("xlsx")};
// The formats this build writes; the rest are refused before any work.
const QStringList kReportWritten{QStringLiteral("html"), QStringLiteral("json"),
                                 QStringLiteral("text"), QStringLiteral("xlsx"),
                                 QStringLiteral("pdf")};

// Nothing is handed to a writer until the frames have run, so a bad option, an unreadable project
// or a plug-in that does not load ends the command before the output is opened. Keep new checks
// above the format branches for the same reason.
int runReport(Context &ctx, const Args &args)
{
    const QString path = args.positional().value(0);
    // A path still empty after resolveOutput gets a default name below for the file formats.
    // completeBaseName drops the folder and the last suffix only: in/job.v2.TDX as pdf becomes
    // job.v2.pdf in the working directory.
    OutputTarget target;
    QString problem;
    if (!resolveOutput(args, kReportFormats, QStringLiteral("html"), &target, &problem))
        return ctx.refuse(problem);
    if (!kReportWritten.contains(target.format)) {
        ctx.fail(
            QStringLiteral("the report as %1 is not available in this build").arg(target.format));
        return ExitFailed;
    }
    // Read from standard input, the report goes to standard output unless -o names a file.
    if (target.path.isEmpty() && kReportFileFormats.contains(target.format) && !isStdio(path))
        target.path = QFileInfo(path).completeBaseName() + QLatin1Char('.') + target.format;
    // Set before the project is read, so the JSON mode is already on when a later step reports a
    // failure.
    ctx.setJson(target.format == QLatin1String("json"));
    TDXModel model;
    if (!readProject(ctx, path, &model))
        return ExitUsage;

    host::ReportRequest request;
    request.projectPath = path;
    request.model = model;
    request.dataDir = ctx.dataDir;
    // Taken once, before the frames run, so the report carries the time it was started.
    request.when = QDateTime::currentDateTime();
    // An empty audit means the option was not given; both the refusal text and the audit source
    // below rely on that.
    const QString audit = args.value(QStringLiteral("audit"));
    request.views = host::projectViews(model, audit, args.value(QStringLiteral("view")));
    // The list must be known to hold a view before first() is called on it, here and further down.
    if (request.views.isEmpty())
        return ctx.refuse(QStringLiteral("no view %1 of the audit %2")
                              .arg(args.value(QStringLiteral("view")),
                                   audit.isEmpty() ? host::projectAuditKind(model) : audit));
    // A view named for a project it does not show: the views of the same audit that show it,
    // and the user is told.
    if (!host::viewShows(request.views.first()->view, model)) {
        // The name is kept because the next statement replaces the list it comes from.
        const QString named = request.views.first()->viewName;
        request.views = host::projectViews(model, request.views.first()->auditName);
        // The second search can also end empty, and the code below takes the first view again.
        if (request.views.isEmpty())
            return ctx.refuse(QStringLiteral("%1 is a %2, and no view of the audit shows it")
                                  .arg(path, host::projectKindText(model)));
        QStringList shown;
        for (const host::ViewSpec *spec : qAsConst(request.views))
            shown << spec->viewName;
        // The note goes to standard error, as the report itself may be going to standard output.
        ctx.err << "hlj-host report: " << path << " is a " << host::projectKindText(model)
                << ", which the " << named << " view does not show; the report covers the "
                << request.views.first()->auditName << " view" << (shown.size() > 1 ? "s " : " ")
                << shown.join(QStringLiteral(", ")) << "\n";
    }
    // Taken from the chosen view and not from the option, so it is filled in when --audit was left
    // out too.
    request.audit = request.views.first()->auditName;
    // Separates the last two answers below. It has no say when --audit is given: a project that
    // records a kind is still described as given with --audit.
    const bool recorded = !model.findTable(pdnBusinessDB, ptnOption)
                               .records(0)
                               .asString(host::c_sOptionAuditKind)
                               .isEmpty();
    request.auditSource = !audit.isEmpty() ? host::ReportWords::tr("given with --audit")
                          : recorded
                              ? host::ReportWords::tr("recorded in the project")
                              : host::ReportWords::tr("the default: the project records none");

    const host::ProjectConfig config = host::projectConfigOf(model);
    auto firstView = host::createView(*request.views.first(), config);
    // The rules are asked once, of the first view's service, even when the report covers several
    // views.
    request.rules = rulesReport(model, firstView->bizService(), config);

    // Declared before the frames, so it is destroyed after them and the plug-in's facade outlives
    // what was made through it.
    host::RegionViews region(ctx.pluginPath);
    QString error;
    if (!region.load(&error)) {
        ctx.fail(error);
        return ExitFailed;
    }
    const auto frames = host::runReportFrames(region.facade(), request);
    // Used only when the document went to a file; on standard output this sentence would land in
    // the document. One view with 12 frames gives "wrote job.html (12 frames of 1 view)".
    const auto wrote = [&] {
        ctx.endJsonWords();
        const int views = request.views.size();
        ctx.out << host::ReportWords::tr("wrote %1 (%2 frames of %3)")
                       .arg(target.path)
                       .arg(frames.size())
                       .arg(views == 1 ? host::ReportWords::tr("1 view")
                                       : host::ReportWords::tr("%1 views").arg(views))
                << "\n";
        return ExitOk;
    };
    const QString outPath = target.toStdout() ? QStringLiteral("-") : target.path;
    if (target.format == QLatin1String("json")) {
        host::JsonMembers document;
        host::addReportJson(&document, request, frames);
        if (!writeJson(ctx, outPath, &document))
            return ExitFailed;
        return target.toStdout() ? ExitOk : wrote();
    }
    if (target.format == QLatin1String("html") || target.format == QLatin1String("text")) {
        // The terminal's width shapes the text only when it is printed there; a file gets 0. The
        // HTML page takes no width at all.
        const int width = target.toStdout() ? ctx.tableWidth : 0;
        const bool html = target.format == QLatin1String("html");
        if (!writeStreamed(ctx, outPath, [&](host::ChunkWriter &out) {
                if (html)
                    host::writeReportPage(out, request, frames);
                else
                    host::writeReportText(out, request, frames, width);
            }))
            return ExitFailed;
        return target.toStdout() ? ExitOk : wrote();
    }
    if (target.format == QLatin1String("pdf")) {
        // Page by page into the save's temporary file (or standard output), never whole.
        QString error;
        // Asked before the workbook is built and the output opened, so a PDF that cannot be drawn
        // leaves no partial file.
        if (!host::canDrawPdf(&error)) {
            ctx.fail(QStringLiteral("the PDF cannot be made: %1").arg(error));
            return ExitFailed;
        }
        const host::XlsxWorkbook book = host::reportWorkbook(request, frames);
        if (!writeStreamed(ctx, outPath, [&book](host::ChunkWriter &out) {
                host::writeReportPdf(
                    [&out](const char *data, qint64 size) {
                        // The callback answers true for each block; this branch judges success by
                        // the result of writeStreamed alone.
                        out.append(data, size);
                        return true;
                    },
                    book);
            }))
            return ExitFailed;
        return target.toStdout() ? ExitOk : wrote();
    }
    // The workbook is made whole in a temporary file, then copied out byte for byte.
    const host::XlsxWorkbook book = host::reportWorkbook(request, frames);
    // Unlike the page and text writers, the workbook writer can fail by itself, so its callback
    // returns a result and an error text as well.
    if (!writeStreamedOrFail(ctx, outPath, [&book](host::ChunkWriter &out, QString *error) {
            if (host::writeXlsx(book, out, error))
                return true;
            *error = QStringLiteral("the workbook cannot be made: %1").arg(*error);
            return false;
        }))
        return ExitFailed;
    return target.toStdout() ? ExitOk : wrote();
}

} // namespace

// The format option and resolveOutput use the same kReportFormats list, so what the option accepts
// and what the command resolves stay in step. The option names here must match the strings
// runReport asks for.
QList<CommandSpec> reportCommands()
{
    return {CommandSpec{
        QStringLiteral("report"),
        QStringLiteral("one page (or document) of what the region does to a project"),
        QStringLiteral("PROJECT [--audit KIND] [--view KIND] [--format html|pdf|xlsx|json|text]\n"
                       "                       [-o FILE] [--width N] [--wide]"),
        QStringLiteral(
            "Opens the project in the views of its audit kind (the AuditKind it records, else\n"
            "budget; --audit names another) - the unit-project view of a unit project, the\n"
            "construction-project views of a construction project (--view names one) - runs\n"
            "every frame their plug-ins customise and writes one standalone page: contents,\n"
            "the region's rules for the project, and per frame the extension, what the region\n"
            "changed, the header before and after and the grid's rows with the region's marks,\n"
            "the toolbar of a workspace, the answers of an option page. --format json gives the\n"
            "same as one JSON document, --format text as text tables."),
        {OptionSpec::value("audit", "KIND",
                           "the audit kind (budget, inside, outside, compare-...)"),
         OptionSpec::value("view", "KIND", "one view (job, bid, bid-sum, building-sum)"),
         OptionSpec::value("format", "FORMAT",
                           "html, pdf, xlsx, json or text; default: the suffix of -o, else html")
             .oneOf(kReportFormats),
         OptionSpec::value("o,output", "FILE",
                           "where to write (default: html, pdf and xlsx to PROJECT's name with\n"
                           "the format's suffix, here; json and text to standard output);\n"
                           "- for standard output"),
         wideOption(), widthOption()},
        {QStringLiteral("PROJECT")},
        {QStringLiteral("report data/samples/job.TDX -o /tmp/job.html"),
         QStringLiteral("report data/samples/bid.TDX --view bid-sum -o /tmp/bid.html"),
         QStringLiteral("report data/samples/bid_js.TDX --format json")},
        runReport}};
}

} // namespace hlj
