// demo: the typical road. A budget-audit unit project is opened; the view facade gives its
// view plug-in; the general-contractor service fee grid is built from the host's layout and
// customised by the region; then every other frame the view customises.

#include "tools/hlj-host/commands.h"
#include "tools/hlj-host/project_io.h"

#include "host/app/frame_lookup.h"
#include "host/app/frame_text.h"
#include "host/app/grid_frame.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_render.h"
#include "host/app/text_wrap.h"
#include "host/app/tool_language.h"
#include "host/app/upgrade_service.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"
#include "host/grid/grid_layout.h"

// The rule report reads the region's shared rules directly (hlj-host links the small rules
// library for this report only; everything else goes through the loaded plug-in).
#include "region/region_rules.h"

#include <QDir>
#include <QFileInfo>

namespace hlj {

namespace {

QString yesNo(bool value)
{
    return value ? host::DemoWords::tr("yes") : host::DemoWords::tr("no");
}

// The demo's lines fit the terminal and 120 columns at most (none with --wide): wider tables
// are split into column blocks.
constexpr int kDemoMaxWidth = 120;
constexpr int kDemoRows = 5;

int demoWidth(const Context &ctx)
{
    return ctx.tableWidth;
}

host::GridRenderContext firstRows(const Context &ctx)
{
    host::GridRenderContext context;
    context.project = ctx.command ? ctx.command->name : QString();
    context.limit = kDemoRows;
    context.maxWidth = demoWidth(ctx);
    return context;
}

// A sentence of the demo: at most the demo's width, the lines after its first indented under it.
QString line(const Context &ctx, const QString &text, const char *indent = "")
{
    return host::indentedLines(QLatin1String(indent), text, demoWidth(ctx));
}

// "  label:   answer", the answers in one column whatever the labels' language.
QString ruleLine(const Context &ctx, const QString &label, const QString &answer)
{
    const int pad = qMax(1, 29 - host::displayWidth(label));
    return line(ctx, label + QString(pad, QLatin1Char(' ')) + answer, "  ");
}

void printFrame(Context &ctx, const host::FrameRun &run)
{
    ctx.out << "\n" << host::frameHeadText(run, QString(), demoWidth(ctx));
    if (run.ok() && run.kind == host::FrameKind::Grid)
        ctx.out << host::renderGridText(run, firstRows(ctx));
}

// The frames of the view but one, in the order the plug-in registered them.
void showOtherFrames(Context &ctx, host::HostView &view, const QString &shown)
{
    QStringList urls;
    if (const auto *kmv = dynamic_cast<const KMVUIPlugin *>(view.plugin()))
        urls = kmv->registeredURLs();
    ctx.out << "\n"
            << line(ctx, shown.isEmpty()
                             ? host::DemoWords::tr("The view's customised frames")
                             : host::DemoWords::tr("The view's other customised frames"));
    for (const QString &url : urls) {
        if (url != shown)
            printFrame(ctx, host::runFrame(view, url, ctx.dataDir));
    }
}

// The general-contractor service fee grid, as the host lays it out and as the region has it.
bool showFeeGrid(Context &ctx, host::HostView &view, const QString &feeURL, int *status)
{
    QString error;
    const QString layoutPath = host::defaultLayoutPath(ctx.dataDir, feeURL, false);
    std::unique_ptr<TDXGridSetting> hostLayout = host::loadGridLayout(layoutPath, &error);
    if (!hostLayout) {
        ctx.fail(error);
        *status = ExitUsage;
        return false;
    }
    ctx.out << "\n"
            << line(ctx,
                    host::DemoWords::tr("General-contractor service fee grid (%1)").arg(feeURL))
            << line(ctx, host::DemoWords::tr("as the host lays it out"), "-- ");
    host::FrameRun hostGrid;
    hostGrid.frameURL = feeURL;
    const TDXTable rows = host::rowTableOf(view.config().model, *hostLayout);
    hostGrid.setting = std::move(hostLayout);
    hostGrid.rowTable = rows;
    // The host's own grid: the same life without the region's extension.
    host::runGridLife(nullptr, hostGrid.setting.get(), rows, hostGrid);
    ctx.out << host::renderGridText(hostGrid, firstRows(ctx));
    const host::FrameRun fee = host::runFrame(view, feeURL, ctx.dataDir);
    if (!fee.ok()) {
        ctx.fail(fee.error);
        *status = ExitFailed;
        return false;
    }
    ctx.out << line(ctx,
                    host::DemoWords::tr("after %1 (%2)")
                        .arg(fee.extensionClass, host::marksLegendText({host::Mark::RegionValue})),
                    "-- ")
            << host::renderGridText(fee, firstRows(ctx));
    return true;
}

int runDemo(Context &ctx, const Args &args)
{
    ctx.tableWidth = args.wide()          ? 0
                     : ctx.tableWidth > 0 ? qMin(ctx.tableWidth, kDemoMaxWidth)
                                          : kDemoMaxWidth;
    const bool projectGiven = args.has(QStringLiteral("project"));
    const QString projectPath = projectGiven
                                    ? args.value(QStringLiteral("project"))
                                    : QDir(ctx.dataDir).filePath(QStringLiteral("samples/job.TDX"));

    // Only the default sample may be missing: a project the user names must be there.
    TDXModel model;
    if (projectGiven && !readProject(ctx, projectPath, &model))
        return ExitUsage;

    // The plug-in outlives every view made with it.
    host::RegionViews region(ctx.pluginPath, ctx.languageRoot);
    QString error;
    if (!region.load(&error)) {
        ctx.fail(error);
        return ExitFailed;
    }

    // The project: without the sample the road still runs, on an empty project.
    if (projectGiven) {
        ctx.out << line(ctx,
                        host::DemoWords::tr("Project %1")
                            .arg(isStdio(projectPath) ? host::DemoWords::tr("from standard input")
                                                      : QFileInfo(projectPath).absoluteFilePath()));
    } else if (QFileInfo::exists(projectPath)) {
        QString reason;
        model = host::ProjectFiles::load(projectPath, &reason);
        if (model.isNull()) {
            ctx.fail(QStringLiteral("cannot read %1: %2").arg(projectPath, reason));
            return ExitUsage;
        }
        ctx.out << line(
            ctx, host::DemoWords::tr("Project %1").arg(QFileInfo(projectPath).absoluteFilePath()));
    } else {
        ctx.out << line(
            ctx, host::DemoWords::tr("Project %1 is missing; the road runs on an empty project")
                     .arg(projectPath));
    }

    // The road is the budget unit-project view's; a project it does not show runs in the view
    // that shows it, and the user is told.
    const host::ViewSpec *spec = host::findView(QStringLiteral("budget"), QStringLiteral("job"));
    if (!model.isNull() && !host::viewShows(spec->view, model)) {
        const QList<const host::ViewSpec *> fitting = host::projectViews(model);
        if (fitting.isEmpty()) {
            ctx.fail(QStringLiteral("%1 is a %2, and no view shows it")
                         .arg(projectPath, host::projectKindText(model)));
            return ExitUsage;
        }
        spec = fitting.first();
        ctx.out << line(
            ctx,
            host::DemoWords::tr("It is a %1, which the budget-audit unit-project view "
                                "does not show: the road runs in the view %2")
                .arg(host::projectKindText(host::projectKindOf(model)), host::viewCaption(*spec)));
    }
    auto view = host::createView(*spec, host::projectConfigOf(model));

    ctx.out << "\n"
            << line(ctx, host::DemoWords::tr("What the region's rules say of it"))
            << ruleLine(ctx, host::DemoWords::tr("complete-rate form:"),
                        yesNo(isCompleteRateForm(model)))
            << ruleLine(ctx, host::DemoWords::tr("2019 norm series:"),
                        yesNo(isNormSeries2019(model)))
            << ruleLine(ctx, host::DemoWords::tr("bill style 4:"), yesNo(isBillStyle4(model)))
            << ruleLine(ctx, host::DemoWords::tr("rainy and night-work rules:"),
                        host::DemoWords::tr("%1 (category %2)")
                            .arg(yesNo(usesRainyAndNightRules(
                                dynamic_cast<INRTJobService *>(view->bizService()))))
                            .arg(view->config().categoryCode));

    IKMVUIPlugin *plugin = view->createPlugin(region.facade());
    ctx.out << "\n"
            << line(ctx,
                    host::DemoWords::tr("The %1 %2 view (%3 over %4) gets %5")
                        .arg(host::auditTitle(spec->audit), host::viewTitle(spec->view),
                             spec->uiInterfaces.join(QStringLiteral(" + ")), spec->bizInterface,
                             plugin ? host::className(plugin) : host::DemoWords::tr("no plug-in")));
    if (!plugin)
        return ExitFailed;

    const QString feeURL = NRTJobFrameURLUtils::overallServiceCostGridFrameURL();
    int status = ExitOk;
    const bool feeGrid = plugin->getFrameExtension(feeURL) != nullptr;
    if (feeGrid && !showFeeGrid(ctx, *view, feeURL, &status))
        return status;
    showOtherFrames(ctx, *view, feeGrid ? feeURL : QString());
    ctx.out << "\n"
            << line(ctx, host::DemoWords::tr("Every frame with all its rows, the region's changes "
                                             "and marks, on one page:"))
            << line(ctx,
                    QStringLiteral("hlj-host report %1 -o report.html")
                        .arg(QDir::current().relativeFilePath(
                            QFileInfo(projectPath).absoluteFilePath())),
                    "  ");
    return ExitOk;
}

} // namespace

QList<CommandSpec> demoCommands()
{
    return {CommandSpec{
        QStringLiteral("demo"),
        QStringLiteral("the typical road: open a sample project and show what the region does"),
        QStringLiteral("[--project FILE] [--wide] [--width N]"),
        QStringLiteral(
            "Opens a budget-audit unit project (default: samples/job.TDX of the data folder;\n"
            "without that sample the road runs on an empty project), prints what the region's\n"
            "rules say of it, then runs the typical road: the general-contractor service fee\n"
            "grid before and after the region's customisation, and every other frame the\n"
            "budget unit-project view customises."),
        {OptionSpec::value("project", "FILE", "the unit project to open"), wideOption(),
         widthOption()},
        {},
        {QStringLiteral("demo"), QStringLiteral("demo --project data/samples/job_2010.TDX")},
        runDemo}};
}

} // namespace hlj
