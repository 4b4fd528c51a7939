// The report's page as Chromium prints it: every sample's page laid out under print media at the
// width of landscape A4 (driven over the browser's DevTools pipe by print_layout.py), and printed
// to PDF and read back with poppler. Every grid block fits the paper, the folded sections print
// open, and the PDF's text holds every column caption and every value of each grid, the host's
// own beside the region's. One printed page is kept as PNG under bin/screenshots/.

#include "host/app/grid_body.h"
#include "host/app/report.h"

#include "tests/browser/chromium_run.h"
#include "tests/browser/marks_check.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");
const QString kOut = QStringLiteral(HLJ_BIN_DIR "/../browser");
const QString kShots = QStringLiteral(HLJ_BIN_DIR "/screenshots");

// A4 landscape is 297 mm wide; the print style leaves 10 mm at either side: 277 mm in CSS px.
constexpr double kPrintedWidthPx = 277 / 25.4 * 96;

// Evaluated in the page laid out as for print: whether any printed grid is wider than the paper
// (the page itself grows wider when anything overflows), whether a folded section hides rows,
// whether the print handler opens every folded section and folds them again, and whether the
// cells both the region's and unlike the host's print both marks (hljBothMarks, marks_check.h).
const char *kPrintCheckScript = R"((function () {
  var limit = LIMIT, grids = 0, widest = 0, wide = [];
  document.querySelectorAll('table.grid').forEach(function (t) {
    if (!t.checkVisibility()) return; // the screen's section, not printed
    ++grids;
    var right = t.getBoundingClientRect().right;
    widest = Math.max(widest, right);
    if (right > limit + 0.5) {
      var frame = t.closest('section.frame');
      wide.push((frame ? frame.querySelector('h2').textContent : 'page') + ' ' + right);
    }
  });
  var hidden = 0;
  document.querySelectorAll('details tbody tr, details li').forEach(function (r) {
    if (!r.checkVisibility()) ++hidden;
  });
  var folded = document.querySelectorAll('details:not([open])').length;
  dispatchEvent(new Event('beforeprint'));
  var closedInPrint = document.querySelectorAll('details:not([open])').length;
  dispatchEvent(new Event('afterprint'));
  var both = hljBothMarks(document);
  return JSON.stringify({layout: document.documentElement.scrollWidth, grids: grids,
                         both: both.cells, bothFaults: both.faults,
                         widest: widest, wide: wide, hidden: hidden, folded: folded,
                         closedInPrint: closedInPrint,
                         refolded: document.querySelectorAll('details:not([open])').length});
})()
)";

const auto &run = testsupport::runProgram;
using testsupport::squeezed;

// Every caption and every shown value of a grid, as the PDF's squeezed text must hold them.
void expectGridInText(const host::FrameRun &grid, const QString &text, int *values)
{
    const host::GridBody &body = grid.body;
    for (int c : body.visibleColumns()) {
        EXPECT_TRUE(text.contains(squeezed(body.columns[c].caption)))
            << qPrintable(grid.frameURL + " " + body.columns[c].caption);
        for (int row = 0; row < body.rows.size(); ++row) {
            const QString shown = squeezed(host::cellText(body.columns[c], body.cell(row, c)));
            *values += !shown.isEmpty();
            EXPECT_TRUE(text.contains(shown))
                << qPrintable(grid.frameURL + " " + body.columns[c].identity + " " + shown);
        }
    }
}

TEST(ReportPrintedByTheBrowser, EveryGridFitsThePageAndKeepsEveryCaptionAndValue)
{
    const QString browser = testsupport::chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium not found (set HLJ_CHROMIUM or put chromium on the PATH)";
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftotext.isEmpty() || pdfinfo.isEmpty() || pdftoppm.isEmpty())
        << "poppler-utils is missing";
    ASSERT_TRUE(QDir().mkpath(kOut));
    ASSERT_TRUE(QDir().mkpath(kShots));
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    const QString check = QDir(kOut).filePath(QStringLiteral("print-check.js"));
    ASSERT_TRUE(testsupport::writeAll(
        check,
        testsupport::bothMarksScript() +
            QByteArray(kPrintCheckScript).replace("LIMIT", QByteArray::number(kPrintedWidthPx))));
    int both = 0;

    for (const QString &sample : testsupport::sampleNames()) {
        SCOPED_TRACE(qPrintable(sample));
        const QString base = QFileInfo(sample).completeBaseName();
        const QString page = QDir(kOut).filePath(base + QStringLiteral("-print.html"));
        const testsupport::HostRun r = testsupport::runHljHost(
            {QStringLiteral("report"), testsupport::samplePath(sample), "-o", page});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);

        // Laid out as for print, at the width of the paper.
        QProcess layout;
        layout.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(HLJ_SOURCE_DIR "/tests/browser/print_layout.py"), browser,
                      QUrl::fromLocalFile(page).toString(),
                      QString::number(static_cast<int>(kPrintedWidthPx)), check});
        ASSERT_TRUE(layout.waitForFinished(120000));
        const QJsonObject o = QJsonDocument::fromJson(layout.readAllStandardOutput()).object();
        ASSERT_FALSE(o.isEmpty()) << qPrintable(QString::fromUtf8(layout.readAllStandardError()));
        EXPECT_LE(o.value("layout").toDouble(), kPrintedWidthPx + 1);
        EXPECT_GT(o.value("grids").toInt(), 0);
        EXPECT_LE(o.value("widest").toDouble(), kPrintedWidthPx + 0.5);
        EXPECT_TRUE(o.value("wide").toArray().isEmpty())
            << QJsonDocument(o.value("wide").toArray()).toJson().constData();
        // Folded sections print open, by the print style and by the print handler.
        EXPECT_GT(o.value("folded").toInt(), 0);
        EXPECT_EQ(o.value("hidden").toInt(), 0);
        EXPECT_EQ(o.value("closedInPrint").toInt(), 0);
        EXPECT_EQ(o.value("refolded").toInt(), o.value("folded").toInt());
        // Printed, a value both the region's and unlike the host's keeps both marks.
        both += o.value("both").toInt();
        EXPECT_TRUE(o.value("bothFaults").toArray().isEmpty())
            << QJsonDocument(o.value("bothFaults").toArray()).toJson().constData();

        const QString pdf = QDir(kOut).filePath(base + QStringLiteral("-print.pdf"));
        QFile::remove(pdf);
        testsupport::runChromium(
            browser,
            {QStringLiteral("--no-pdf-header-footer"), QStringLiteral("--print-to-pdf=") + pdf},
            page);
        ASSERT_GT(QFileInfo(pdf).size(), 0) << "no PDF printed from " << qPrintable(page);

        // Every page A4 landscape.
        const QString info = run(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("9999"), pdf});
        auto sizes = QRegularExpression(QStringLiteral("size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                         .globalMatch(info);
        int pages = 0;
        while (sizes.hasNext()) {
            const QRegularExpressionMatch s = sizes.next();
            EXPECT_NEAR(s.captured(1).toDouble(), 841.9, 1);
            EXPECT_NEAR(s.captured(2).toDouble(), 595.3, 1);
            ++pages;
        }
        EXPECT_GT(pages, 1);

        const QStringList texts =
            run(pdftotext, {QStringLiteral("-raw"), pdf, "-"}).split(QLatin1Char('\f'));
        const QString text = squeezed(texts.join(QString()));

        // Every word drawn inside the page, clear of its right edge.
        const QString boxes = run(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        auto words = QRegularExpression(QStringLiteral("xMax=\"([\\d.]+)\"[^>]*>([^<]*)<"))
                         .globalMatch(boxes);
        while (words.hasNext()) {
            const QRegularExpressionMatch w = words.next();
            EXPECT_LT(w.captured(1).toDouble(), 841.9 - 20) << qPrintable(w.captured(2));
        }

        // Every caption and value of the region's grid and of the host's own beside it.
        int values = 0;
        for (const auto &frame : testsupport::sampleReportFrames(region.facade(), sample)) {
            if (frame->run.kind != host::FrameKind::Grid || !frame->run.ok())
                continue;
            expectGridInText(frame->run, text, &values);
            if (frame->host.setting)
                expectGridInText(frame->host, text, &values);
        }
        EXPECT_GT(values, 0);

        // The page of the service-fee grid in its column blocks, for people to look at.
        if (sample == QLatin1String("job.TDX")) {
            int kept = 0;
            while (kept < texts.size() && !(texts[kept].contains(QString::fromUtf8("增减说明")) &&
                                            texts[kept].contains(QStringLiteral("ZYGCZGJ*0.96"))))
                ++kept;
            ASSERT_LT(kept, texts.size());
            const QString png = QDir(kShots).filePath(QStringLiteral("job-printed"));
            QFile::remove(png + QStringLiteral(".png"));
            run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                           QStringLiteral("-singlefile"), QStringLiteral("-f"),
                           QString::number(kept + 1), pdf, png});
            EXPECT_GT(QFileInfo(png + QStringLiteral(".png")).size(), 0);
        }
    }
    EXPECT_GT(both, 0);
}

} // namespace
