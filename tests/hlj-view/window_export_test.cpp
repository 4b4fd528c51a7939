// Export and print through the host's code, and the region's toolbar entries acting.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include "tests/support/files.h"

#include "host/app/grid_frame.h"
#include "host/app/tool_language.h"
#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <QStatusBar>
#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolBar>

namespace windowtest {
namespace {

const QString kShots = QStringLiteral(HLJ_BIN_DIR "/screenshots");

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// A caption may wrap in its header cell and the PDF's text may use the plain forms of
// full-width signs: texts are compared without white space, in compatibility form.
QString plain(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

QString pdfText(const QString &pdf)
{
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(read.waitForFinished(60000));
    return plain(QString::fromUtf8(read.readAllStandardOutput()));
}

// The captions of the grid's columns missing from the PDF's text.
QStringList missingCaptions(const hlj::GridModel &model, const QString &pdf)
{
    const QString printed = pdfText(pdf);
    QStringList missing;
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString caption = plain(model.headerData(c, Qt::Horizontal).toString());
        if (!printed.contains(caption))
            missing << caption;
    }
    return missing;
}

// The PDF's pages as PNG under the build folder's screenshots, for people to look at.
void keepPages(const QString &pdf, const QString &name)
{
    ASSERT_TRUE(QDir().mkpath(kShots));
    for (const QString &old : QDir(kShots).entryList({name + QStringLiteral("-*.png")}))
        QFile::remove(QDir(kShots).filePath(old));
    QProcess pages;
    pages.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                 QDir(kShots).filePath(name)});
    ASSERT_TRUE(pages.waitForFinished(60000));
    EXPECT_FALSE(QDir(kShots).entryList({name + QStringLiteral("-*.png")}).isEmpty())
        << name.toStdString();
}

TEST(WindowExport, CsvWorkbookAndPdfOfTheGridShown)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    const hlj::GridModel &model = *grid->model();

    const QString csv = f.tempPath(QStringLiteral("fees.csv"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("csv"), csv));
    const QString text = QString::fromUtf8(testsupport::readAll(csv).mid(3));
    EXPECT_TRUE(testsupport::readAll(csv).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), model.totalRows() + 1);

    const QString xlsx = f.tempPath(QStringLiteral("fees.xlsx"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("xlsx"), xlsx));
    EXPECT_TRUE(testsupport::readAll(xlsx).startsWith("PK"));

    // Never over the project.
    EXPECT_FALSE(f.window().exportGrid(QStringLiteral("csv"), path));
    EXPECT_TRUE(f.dialogs().failures.value(0).contains(QStringLiteral("the project itself")));

    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    // Drawn by the report's own page code: no browser needed.
    const QString pdf = f.tempPath(QStringLiteral("fees.pdf"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("pdf"), pdf))
        << f.dialogs().failures.join('\n').toStdString();
    EXPECT_EQ(missingCaptions(model, pdf), QStringList());
    // The view named as the report names it, its audit kind too.
    EXPECT_TRUE(pdfText(pdf).contains(plain(host::viewCaption(*host::findView("budget", "job")))))
        << pdfText(pdf).left(400).toStdString();
}

// File › Print of the grid shown and of the whole view, on a printer set to a PDF file: the
// report's PDF, through the save routine, never over the project. The preview draws the same
// pages on the printer at its own resolution: as many of them.
TEST(WindowPrint, GridAndViewPrintedAndPreviewedHoldEveryCaptionOfTheGrid)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    const QByteArray project = testsupport::readAll(path);
    const struct {
        hlj::PrintScope scope;
        QString name;
    } cases[] = {{hlj::PrintScope::Grid, QStringLiteral("window_print_grid")},
                 {hlj::PrintScope::View, QStringLiteral("window_print_view")}};
    int gridPages = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QPrinter printer;
        hlj::preparePrinter(&printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = f.tempPath(c.name + QStringLiteral(".pdf"));
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(f.window().printTo(&printer, c.scope))
            << f.dialogs().failures.join('\n').toStdString();
        EXPECT_EQ(missingCaptions(*grid->model(), pdf), QStringList());
        keepPages(pdf, c.name);
        const int pages = QDir(kShots).entryList({c.name + QStringLiteral("-*.png")}).size();
        if (c.scope == hlj::PrintScope::Grid) {
            gridPages = pages;
        } else { // the view holds more frames than the one grid, after the project's rules
            EXPECT_GT(pages, gridPages);
            const QString text = pdfText(pdf);
            for (const char *rule : {"complete-rate form", "rainy and night-work rules"})
                EXPECT_TRUE(text.contains(plain(host::ReportWords::tr(rule)))) << rule;
        }

        f.dialogs().previewShot = c.name + QStringLiteral("_preview");
        EXPECT_TRUE(f.window().print(c.scope, true));
        EXPECT_EQ(f.dialogs().previewPages, pages);
    }
    EXPECT_TRUE(f.dialogs().failures.isEmpty()) << f.dialogs().failures.join('\n').toStdString();

    QPrinter over;
    over.setOutputFormat(QPrinter::PdfFormat);
    over.setOutputFileName(path);
    EXPECT_FALSE(f.window().printTo(&over, hlj::PrintScope::Grid));
    EXPECT_TRUE(f.dialogs().failures.value(0).contains(QStringLiteral("the project itself")));
    EXPECT_EQ(testsupport::readAll(path), project);
}

// A grid prints as it is shown: sorted on screen, its rows on paper in that order.
TEST(WindowPrint, AGridPrintsItsRowsInTheOrderShown)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils missing";
    WindowFixture f;
    hlj::GridFrameWidget *grid = f.openGrid(samplePath(QStringLiteral("job.TDX")),
                                            QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    const hlj::GridModel &model = *grid->model();
    int names = -1;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("项目名称"))
            names = c;
    }
    ASSERT_GE(names, 0);
    const auto firstRowPrinted = [&](const QString &name) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.tempPath(name));
        EXPECT_TRUE(f.window().printTo(&printer, hlj::PrintScope::Grid));
        const QString text = pdfText(printer.outputFileName());
        const QString a = plain(model.index(0, names).data().toString());
        const QString b = plain(model.index(1, names).data().toString());
        return text.indexOf(a) >= 0 && text.indexOf(a) < text.indexOf(b) ? a : b;
    };
    const QString billFirst = plain(model.index(0, names).data().toString());
    EXPECT_EQ(firstRowPrinted(QStringLiteral("bill.pdf")), billFirst);
    grid->sortByColumn(names, Qt::DescendingOrder);
    ASSERT_NE(plain(model.index(0, names).data().toString()), billFirst);
    EXPECT_NE(firstRowPrinted(QStringLiteral("sorted.pdf")), billFirst);
}

// A page range the print dialog let through is not honoured, and the window says so.
TEST(WindowPrint, APageRangeIsSaidToBeIgnored)
{
    WindowFixture f;
    ASSERT_TRUE(f.openGrid(samplePath(QStringLiteral("job.TDX")),
                           QStringLiteral("overallServiceCostGridFrameURL")));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.tempPath(QStringLiteral("range.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    ASSERT_TRUE(f.window().printTo(&printer, hlj::PrintScope::Grid));
    EXPECT_TRUE(f.window().statusBar()->currentMessage().contains(QStringLiteral("every page")));
    printer.setPrintRange(QPrinter::AllPages);
    ASSERT_TRUE(f.window().printTo(&printer, hlj::PrintScope::Grid));
    EXPECT_EQ(f.window().statusBar()->currentMessage(), QStringLiteral("printed"));
}

// A preview of a printer set to a file only draws: the file is written when the person
// prints. A frame that is no grid has no grid to print.
TEST(WindowPrint, PreviewWritesNoFileAndNeedsAGrid)
{
    WindowFixture f;
    ASSERT_TRUE(f.openGrid(samplePath(QStringLiteral("job.TDX")),
                           QStringLiteral("overallServiceCostGridFrameURL")));
    f.dialogs().previewPrinterFile = f.tempPath(QStringLiteral("printer.pdf"));
    EXPECT_TRUE(f.window().print(hlj::PrintScope::Grid, true));
    EXPECT_GT(f.dialogs().previewPages, 0);
    EXPECT_FALSE(QFile::exists(f.dialogs().previewPrinterFile));

    ASSERT_TRUE(f.window().showFrame(QStringLiteral("jobWorkSpaceFrameURL")));
    f.dialogs().previewPages = -1;
    EXPECT_FALSE(f.window().print(hlj::PrintScope::Grid, true));
    EXPECT_EQ(f.dialogs().previewPages, -1);
    EXPECT_TRUE(f.dialogs().failures.value(0).contains(QStringLiteral("no grid")));
}

// The workspace's toolbar as the region leaves it: SaveProject saves, Recalculate computes the
// grids again, PrintReport prints the view; an entry the region turned off cannot be clicked.
TEST(WindowExport, ToolBarEntriesAct)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("jobWorkSpaceFrameURL")));
    QWidget *page = f.window().framePage(f.window().currentFrame());
    ASSERT_TRUE(page);
    auto entry = [page](const char *name) {
        return page->findChild<QAction *>(QLatin1String(name));
    };
    ASSERT_TRUE(entry("SaveProject") && entry("Recalculate") && entry("PrintReport") &&
                entry("SwitchNormPriceRegion"));
    EXPECT_FALSE(entry("SwitchNormPriceRegion")->isEnabled());
    // The entries in words, the identity in the tooltip; the states as tick boxes.
    EXPECT_EQ(entry("SaveProject")->text(), QStringLiteral("Save the project"));
    EXPECT_EQ(entry("SaveProject")->toolTip(), QStringLiteral("Save the project (SaveProject)"));
    const auto *states = page->findChild<QTableWidget *>();
    ASSERT_TRUE(states && states->rowCount() == 4);
    EXPECT_EQ(states->item(1, 0)->text(),
              QStringLiteral("Switch the norm price region (SwitchNormPriceRegion)"));
    EXPECT_EQ(states->item(1, 1)->text(), QStringLiteral("☐"));
    EXPECT_EQ(states->item(0, 1)->text(), QStringLiteral("☑"));

    f.window().markModified();
    const QByteArray before = testsupport::readAll(path);
    entry("SaveProject")->trigger();
    EXPECT_FALSE(f.window().isWindowModified());
    EXPECT_EQ(testsupport::readAll(path), before); // nothing but the mark had changed

    entry("Recalculate")->trigger();
    EXPECT_TRUE(f.dialogs().failures.isEmpty());

    // PrintReport prints the view; the report's frames run on a copy, so the stored order of
    // the project shown is untouched.
    const QString pdf = f.tempPath(QStringLiteral("report.pdf"));
    f.dialogs().fileToPrint = pdf;
    const QByteArray stored = host::ProjectFiles::serialize(f.window().project());
    entry("PrintReport")->trigger();
    EXPECT_EQ(host::ProjectFiles::serialize(f.window().project()), stored);
    EXPECT_TRUE(testsupport::readAll(pdf).startsWith("%PDF"))
        << f.dialogs().failures.join('\n').toStdString();
    // Given up in the print dialog: nothing printed, nothing to complain about.
    f.dialogs().fileToPrint.clear();
    entry("PrintReport")->trigger();
    EXPECT_TRUE(f.dialogs().failures.isEmpty());
}

} // namespace
} // namespace windowtest
