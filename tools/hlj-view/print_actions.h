#pragma once

// Paper and PDF of what the window shows: the grid shown, or every frame of the view as the
// report runs them. Both are drawn by the report's own page code (host/app/report_pdf), so a
// print, its preview, a PDF export and `hlj-host report --format pdf` are the same pages, and
// none of them needs a browser.

#include "host/app/grid_export.h"
#include "host/app/report.h"
#include "host/app/report_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace hlj {

// What a print or a PDF covers.
enum class PrintScope { Grid, View };

// The frames of a print, run and kept while it is drawn (a preview draws them again and again).
class PrintDocument {
public:
    // One grid as it is shown (its rows in the order on screen), on pages of its own.
    PrintDocument(host::FrameRun run, const QString &project, const QString &view);
    // Every frame of the request's views, run as the report runs them, after a contents page.
    PrintDocument(IKMVUIPluginFacade *facade, const host::ReportRequest &request);
    PrintDocument(const PrintDocument &) = delete;
    PrintDocument &operator=(const PrintDocument &) = delete;

    bool pdf(QByteArray *bytes, QString *error) const;
    bool paint(QPagedPaintDevice *device, QString *error) const;

private:
    host::FrameRun m_run; // a grid printed alone
    QList<std::shared_ptr<host::ReportFrame>> m_frames;
    host::XlsxWorkbook m_book; // points into m_run or m_frames
    host::ReportCover m_cover;
};

// A printer laid out as the pages are drawn: A4 landscape over the whole sheet.
void preparePrinter(QPrinter *printer);

// The document on the printer. A printer set to a PDF file gets the document's PDF through the
// one save routine, never over the project (input); any other printer, or a preview, is drawn
// on. False and why when nothing was printed.
bool printPages(const PrintDocument &document, QPrinter *printer, const QString &input,
                QString *error);

} // namespace hlj
