// The report's pages drawn through a painter on a paged device (what printing and the print
// preview do), against the same report written as a PDF: the same pages, and every page's
// margin says "N / M" although the painter cannot go back to a page once it is drawn.

#include "host/app/report_export.h"
#include "host/app/report_pdf.h"

#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace reportpages {
namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

// The text of each page, without white space.
QStringList pageTexts(const QString &pdf)
{
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(read.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(read.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast(); // the last page's form feed ends the text
    for (QString &page : pages)
        page.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

// The job sample's report frames, and its PDF written into a temporary folder.
class ReportPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils missing";
        ASSERT_TRUE(region.load());
        frames = testsupport::sampleReportFrames(region.facade(), "job.TDX", &request);
        ASSERT_TRUE(dir.isValid());
    }

    // The report as renderReportPdf writes it, in a file of that name.
    QString writtenPdf(const host::XlsxWorkbook &book, const QString &name)
    {
        QByteArray bytes;
        QString error;
        EXPECT_TRUE(host::renderReportPdf(book, &bytes, &error)) << qPrintable(error);
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }

    host::RegionViews region{kPlugin};
    host::ReportRequest request;
    QList<std::shared_ptr<host::ReportFrame>> frames;
    QTemporaryDir dir;
};

TEST_F(ReportPages, PaintedOnAPrinterDeviceTheyAreThePdfsPagesNumberedNOfM)
{
    const host::XlsxWorkbook book = host::reportWorkbook(request, frames);
    const QString written = writtenPdf(book, QStringLiteral("written.pdf"));

    const QString painted = dir.filePath(QStringLiteral("painted.pdf"));
    {
        // A device of a printer's resolution, drawn on through the scaled painter, set up as
        // hlj-view sets up its printer.
        QPdfWriter writer(painted);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QString error;
        ASSERT_TRUE(host::paintReportPages(book, &writer, host::ReportCover::Contents, &error))
            << qPrintable(error);
    }

    const QStringList pages = pageTexts(painted);
    ASSERT_GT(pages.size(), 1);
    EXPECT_EQ(pages.size(), pageTexts(written).size());
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/%2").arg(i + 1).arg(pages.size())))
            << "page " << i + 1;
    }
}

// A control character in a text is drawn as its escape, as the page and text tables show it,
// never as a line break or raw.
TEST_F(ReportPages, ControlCharactersAreDrawnEscaped)
{
    host::FrameRun *grid = nullptr;
    for (const auto &frame : frames) {
        if (frame->run.kind == host::FrameKind::Grid && frame->run.ok() &&
            frame->run.body.rows.size() >= 2 && !grid)
            grid = &frame->run;
    }
    ASSERT_TRUE(grid);
    const int first = grid->body.visibleColumns().first();
    grid->body.cells[first].value = QStringLiteral("top\nbottom");
    grid->body.cells[grid->body.columns.size() + first].value = QStringLiteral("a\tb\x01"
                                                                               "c");
    // Wrapped in its narrow cell: the lines joined again.
    const QString text =
        pageTexts(writtenPdf(host::reportWorkbook(request, frames), QStringLiteral("escaped.pdf")))
            .join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("top\\nbottom")));
    EXPECT_TRUE(text.contains(QStringLiteral("a\\tb\\x01c")));
    EXPECT_FALSE(text.contains(QChar(0x01)));
}

} // namespace
} // namespace reportpages
