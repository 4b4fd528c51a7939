/*
 * Turns the grid shown, or the whole view, into pages or export bytes and sends them to a printer,
 * a preview or a file. printDocument() gathers the data first, and the PrintDocument it returns
 * owns the frame runs and the workbook drawn from them. Printing then goes through printOn() and
 * printPages(), exporting through writeExport(), and the bytes either path makes for a file end in
 * saveOutput(). Failures travel up as text in an error argument until a window method shows them
 * under a title.
 */
#include "tools/hlj-view/print_actions.h"

#include "tools/common/project_rules.h"
#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/main_window.h"

#include "host/app/report_export.h"
#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "host/framework/frame_urls.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrinter>
#include <QStatusBar>

namespace hlj {

namespace {

// An output is refused when it is the project's own file (through links too).
bool saveOutput(const QString &path, const QByteArray &bytes, const QString &project,
                QString *error)
{
    // Checked before anything is written, so a refusal leaves the project's file untouched.
    if (host::isSameFile(path, project)) {
        *error = MainWindow::tr("%1 is the project itself; nothing written").arg(path);
        return false;
    }
    const host::FileResult saved = host::saveFile(path, bytes);
    if (!saved.ok())
        *error = host::saveFailureMessage(path, saved);
    return saved.ok();
}

} // namespace

PrintDocument::PrintDocument(host::FrameRun run, const QString &project, const QString &view)
    : m_run(std::move(run)), m_cover(host::ReportCover::None)
{
    m_book.project = project;
    // Read from m_run, because run has already been moved from.
    m_book.title = host::frameCaption(m_run.frameURL);
    // The book holds a pointer to this object's own m_run, so the document must stay at the
    // address where it was built; printDocument() hands it out by unique_ptr for that.
    m_book.frames.append({&m_run, m_book.title, view});
}

// Members are initialised in the order the class declares them, not the order written here, so
// m_frames must be declared before m_book, which is made from it.
PrintDocument::PrintDocument(IKMVUIPluginFacade *facade, const host::ReportRequest &request)
    : m_frames(host::runReportFrames(facade, request)),
      m_book(host::reportWorkbook(request, m_frames)), m_cover(host::ReportCover::Contents)
{
}

bool PrintDocument::pdf(QByteArray *bytes, QString *error) const
{
    // The renderer's reason is wrapped into a longer sentence, so error must not be null.
    if (host::renderReportPdf(m_book, bytes, error, m_cover))
        return true;
    *error = MainWindow::tr("the PDF cannot be made: %1").arg(*error);
    return false;
}

bool PrintDocument::paint(QPagedPaintDevice *device, QString *error) const
{
    if (host::paintReportPages(m_book, device, m_cover, error))
        return true;
    *error = MainWindow::tr("the pages cannot be printed: %1").arg(*error);
    return false;
}

void preparePrinter(QPrinter *printer)
{
    // Full page with zero margins puts the origin at the corner of the paper, leaving any margin
    // to the page code.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

bool printPages(const PrintDocument &document, QPrinter *printer, const QString &input,
                QString *error)
{
    // A preview records the pages as pictures, whatever file the printer names.
    const QPaintEngine *engine = printer->paintEngine();
    const bool preview = engine && engine->type() == QPaintEngine::Picture;
    const QString path = printer->outputFileName();
    // Only a PDF printer with a file name takes the other route, where the bytes are made in
    // memory and the printer's own page setup is not consulted.
    if (preview || printer->outputFormat() != QPrinter::PdfFormat || path.isEmpty())
        return document.paint(printer, error);
    QByteArray bytes;
    // The file is touched only after the whole PDF has been made, so a failed rendering leaves an
    // earlier output as it was.
    return document.pdf(&bytes, error) && saveOutput(path, bytes, input, error);
}

// ---- The window's print and export entries ------------------------------------------------

GridFrameWidget *MainWindow::shownGrid(const QString &title)
{
    // The cast gives null both for a page not made yet and for a page of another kind, so the two
    // end in the same message.
    auto *grid = qobject_cast<GridFrameWidget *>(framePage(currentFrame()));
    if (!grid)
        fail(title, tr("the frame shown is no grid"));
    return grid;
}

QList<QPair<QString, QString>> MainWindow::projectRules()
{
    if (!m_view)
        return {};
    return rulesReport(m_model, m_view->bizService(), m_view->config());
}

std::unique_ptr<PrintDocument> MainWindow::printDocument(PrintScope scope, const QString &title)
{
    const host::ViewSpec *view = currentView();
    if (!hasProject() || !view) {
        fail(title, tr("no project is open"));
        return nullptr;
    }
    const QString project = QFileInfo(m_path).fileName();
    if (scope == PrintScope::Grid) {
        GridFrameWidget *grid = shownGrid(title);
        if (!grid)
            return nullptr;
        return std::make_unique<PrintDocument>(grid->currentRun(), project,
                                               host::viewCaption(*view));
    }
    // The report's frames run their whole life, sort included, on a copy: the project shown
    // keeps its stored order.
    host::ReportRequest request;
    request.projectPath = m_path;
    // Writing the project out and parsing it back gives a model that shares nothing with m_model.
    request.model = host::ProjectFiles::parse(host::ProjectFiles::serialize(m_model));
    request.audit = view->auditName;
    request.auditSource = QStringLiteral("shown in the window");
    request.views = {host::findView(view->auditName, view->viewName)};
    request.dataDir = m_setup.dataDir;
    request.when = QDateTime::currentDateTime();
    // The rules are worked out on the model and view shown, not on the copy.
    request.rules = projectRules();
    return std::make_unique<PrintDocument>(m_region->facade(), request);
}

bool MainWindow::printOn(const PrintDocument &document, QPrinter *printer)
{
    QString error;
    if (!printPages(document, printer, m_path, &error)) {
        fail(tr("Cannot print"), error);
        return false;
    }
    // The pages are drawn whole; a range chosen in a printer dialog the preview opens itself
    // is said to be ignored rather than passed over in silence.
    statusBar()->showMessage(printer->printRange() == QPrinter::AllPages
                                 ? tr("printed")
                                 : tr("printed every page: a page range cannot be chosen here"),
                             5000);
    return true;
}

bool MainWindow::print(PrintScope scope, bool preview)
{
    const auto document = printDocument(scope, tr("Cannot print"));
    if (!document)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(&printer);
    // The callback refers to the local document and printer, so previewPrint must be done with it
    // before it returns. True here means the preview was shown, not that anything was printed.
    if (preview) {
        // The preview's own Print button paints on the printer it chose.
        m_dialogs->previewPrint(
            this, &printer, [this, &document](QPrinter *target) { printOn(*document, target); });
        return true;
    }
    // A cancelled printer dialog returns false without a message.
    return m_dialogs->choosePrinter(this, &printer) && printOn(*document, &printer);
}

bool MainWindow::printTo(QPrinter *printer, PrintScope scope)
{
    const auto document = printDocument(scope, tr("Cannot print"));
    return document && printOn(*document, printer);
}

bool MainWindow::writeExport(const QString &format, const QString &chosen,
                             const std::function<bool(QByteArray *, QString *)> &make)
{
    const QFileInfo project(m_path);
    // Only the last suffix is replaced: plan.v2.xml exported as csv suggests plan.v2.csv, beside
    // the project.
    const QString suggested =
        project.absoluteDir().filePath(project.completeBaseName() + QLatin1Char('.') + format);
    const QString path = chosen.isEmpty() ? m_dialogs->exportPath(this, suggested, format) : chosen;
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString error;
    // make runs once the path is known, so bytes are not rendered for a cancelled dialog.
    if (!make(&bytes, &error) || !saveOutput(path, bytes, m_path, &error)) {
        fail(tr("Cannot export"), error);
        return false;
    }
    statusBar()->showMessage(tr("wrote %1").arg(path), 5000);
    return true;
}

bool MainWindow::exportGrid(const QString &format, const QString &chosen)
{
    const QString title = tr("Cannot export");
    if (format == QLatin1String("pdf")) {
        const auto document = printDocument(PrintScope::Grid, title);
        return document &&
               writeExport(format, chosen, [&document](QByteArray *bytes, QString *error) {
                   return document->pdf(bytes, error);
               });
    }
    const host::ViewSpec *view = currentView();
    if (!hasProject() || !view) {
        fail(title, tr("no project is open"));
        return false;
    }
    GridFrameWidget *grid = shownGrid(title);
    if (!grid)
        return false;
    return writeExport(
        format, chosen, [this, grid, view, &format](QByteArray *bytes, QString *error) {
            // The run is taken after the path dialog, and this local must outlive renderXlsx(),
            // since the book's frame entry points at it.
            const host::FrameRun run = grid->currentRun();
            // The leading byte order mark lets spreadsheet programs recognise the text as UTF-8.
            // Any format other than pdf or csv gets the workbook below.
            if (format == QLatin1String("csv")) {
                *bytes = host::kUtf8Bom + host::renderGridCsv(run, host::CsvOptions()).toUtf8();
                return true;
            }
            host::XlsxWorkbook book;
            book.project = QFileInfo(m_path).fileName();
            book.title = host::frameURLFunctionOf(run.frameURL);
            book.rules = projectRules();
            book.frames.append({&run, host::frameCaption(run.frameURL), host::viewCaption(*view)});
            if (host::renderXlsx(book, bytes, error))
                return true;
            *error = tr("the workbook cannot be made: %1").arg(*error);
            return false;
        });
}

bool MainWindow::exportView(const QString &chosen)
{
    // The report's frames are run here, before the path is asked for, so a view that cannot be
    // drawn up fails without a dialog.
    const auto document = printDocument(PrintScope::View, tr("Cannot export"));
    return document && writeExport(QStringLiteral("pdf"), chosen,
                                   [&document](QByteArray *bytes, QString *error) {
                                       return document->pdf(bytes, error);
                                   });
}

} // namespace hlj
