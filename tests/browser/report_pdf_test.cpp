// The report of every sample drawn as PDF by hlj-host, read back with poppler: every word lies
// inside the page, the text holds every column caption and every value of each grid and what
// the region changed in it, every page's margin its number of the count, and the pages are kept
// as PNG under bin/screenshots/ for people to look at; under --lang zh the document's own words
// are Chinese.

#include "host/app/change_summary.h"
#include "host/app/grid_text.h"
#include "host/app/report.h"

#include "tests/browser/chromium_run.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");
const QString kShots = QStringLiteral(HLJ_BIN_DIR "/screenshots");

const auto &run = testsupport::runProgram;
using testsupport::squeezed;

TEST(ReportPdf, EverySamplesPdfHoldsEveryCaptionAndValueInsideThePage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftotext.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils is missing";
    ASSERT_TRUE(QDir().mkpath(kShots));
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());

    for (const QString &sample : testsupport::sampleNames()) {
        SCOPED_TRACE(qPrintable(sample));
        const QString base = QFileInfo(sample).completeBaseName();
        const QString pdf = QDir(kShots).filePath(base + QStringLiteral(".pdf"));
        QFile::remove(pdf);
        const testsupport::HostRun r = testsupport::runHljHost(
            {QStringLiteral("report"), testsupport::samplePath(sample), "-o", pdf});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);

        // Every word inside the page, clear of its right edge.
        const QString boxes = run(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch page =
            QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\"")).match(boxes);
        ASSERT_TRUE(page.hasMatch());
        const double width = page.captured(1).toDouble();
        auto words = QRegularExpression(QStringLiteral("xMax=\"([\\d.]+)\"[^>]*>([^<]*)<"))
                         .globalMatch(boxes);
        while (words.hasNext()) {
            const QRegularExpressionMatch w = words.next();
            EXPECT_LT(w.captured(1).toDouble(), width - 20) << qPrintable(w.captured(2));
        }

        // Every page's margin holds "N / M", M the count of pages.
        const QStringList pages =
            run(pdftotext, {QStringLiteral("-raw"), pdf, "-"}).split(QLatin1Char('\f'));
        const int count = pages.size() - 1; // the last page's form feed ends the text
        ASSERT_GT(count, 1);
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(squeezed(pages[i]).contains(QStringLiteral("%1/%2").arg(i + 1).arg(count)))
                << "page " << i + 1;
            // A heading is kept with what it heads: no page ends with one (the last line is
            // the margin).
            QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_GE(lines.size(), 2);
            const QString last = lines[lines.size() - 2];
            for (const char *heading : {"What the region changed", "The grid as the host lays",
                                        "The grid after the region", " rows"})
                EXPECT_FALSE(last.contains(QLatin1String(heading)))
                    << "page " << i + 1 << ": " << qPrintable(last);
        }

        // Every caption and value of each grid, wherever the blocks and wrapping put it.
        const QString text = squeezed(pages.join(QString()));
        int values = 0;
        int explained = 0;
        for (const auto &frame : testsupport::sampleReportFrames(region.facade(), sample)) {
            const host::FrameRun &grid = frame->run;
            if (grid.kind != host::FrameKind::Grid || !grid.ok())
                continue;
            // What the region changed, item by item, and the host's own grid before the region's.
            const auto summary = host::summarizeFrameChanges(grid);
            for (const auto &group : summary) {
                EXPECT_TRUE(text.contains(squeezed(group.first))) << qPrintable(group.first);
                for (const QString &item : group.second)
                    EXPECT_TRUE(text.contains(squeezed(item))) << qPrintable(item);
            }
            if (frame->host.setting) {
                EXPECT_TRUE(text.contains(
                    QStringLiteral("Thegridasthehostlaysitout,withouttheregion(%1rows)")
                        .arg(frame->host.body.rows.size())));
            }
            // Its rows, the master they are the details of, and why a detail grid has none.
            EXPECT_TRUE(text.contains(squeezed(host::gridRowsLine(grid))))
                << qPrintable(grid.frameURL + ": " + host::gridRowsLine(grid));
            const host::GridBody &body = grid.body;
            for (int c : body.visibleColumns()) {
                for (int row = 0; row < body.rows.size(); ++row)
                    explained += body.cell(row, c).source != host::CellSource::Field;
                EXPECT_TRUE(text.contains(squeezed(body.columns[c].caption)))
                    << qPrintable(grid.frameURL + " " + body.columns[c].caption);
                for (int row = 0; row < body.rows.size(); ++row) {
                    const QString shown = squeezed(
                        host::escapeControls(host::cellText(body.columns[c], body.cell(row, c))));
                    values += !shown.isEmpty();
                    EXPECT_TRUE(text.contains(shown))
                        << qPrintable(grid.frameURL + " " + body.columns[c].identity + " " + shown);
                }
            }
        }
        EXPECT_GT(values, 0);
        // A value both the region's and unlike the host's carries both marks.
        if (sample == QLatin1String("job.TDX")) {
            EXPECT_TRUE(text.contains(QString::fromUtf8("960000✦⚑")));
        }
        if (sample == QLatin1String("bid_js.TDX")) {
            EXPECT_TRUE(text.contains(QString::fromUtf8("15.00✦⚑")));
        }
        // The explanations of the cells not shown straight from their field, under their grid.
        if (explained > 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("Whythemarkedvaluesarewhattheyare")));
        }

        for (const QFileInfo &old :
             QDir(kShots).entryInfoList({base + QStringLiteral("-pdf-*.png")}, QDir::Files))
            QFile::remove(old.filePath());
        run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                       QDir(kShots).filePath(base + QStringLiteral("-pdf"))});
        EXPECT_FALSE(
            QDir(kShots).entryList({base + QStringLiteral("-pdf-*.png")}, QDir::Files).isEmpty());
    }
}

// Under --lang zh the document's own words are Chinese: the title, the block and footnote
// headings, the change summary's heading; none of them is left in English.
TEST(ReportPdf, LangZhDrawsTheDocumentsOwnWordsInChinese)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftotext.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils is missing";
    ASSERT_TRUE(QDir().mkpath(kShots));
    const QString pdf = QDir(kShots).filePath(QStringLiteral("job-zh.pdf"));
    QFile::remove(pdf);
    const testsupport::HostRun r = testsupport::runHljHost(
        {QStringLiteral("report"), testsupport::samplePath("job.TDX"), "--lang", "zh", "-o", pdf});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QString text = squeezed(run(pdftotext, {QStringLiteral("-raw"), pdf, "-"}));
    for (const char *words : {"地区对job.TDX所做的处理", "第1块，共2块", "标记值的由来",
                              "地区所做的改动", "目录", "既不直接也不经其他表链接到",
                              "保存工程（SaveProject）", "超高降效计算规则（OverHighCalcRule）"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
    for (const char *words : {"Whattheregiondoes", "block1of", "Whythemarkedvalues",
                              "Whattheregionchanged", "Asmallnumber"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(words))) << words;
    run(pdftoppm,
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-l"),
         QStringLiteral("3"), pdf, QDir(kShots).filePath(QStringLiteral("job-zh-pdf"))});
}

// A record's text holding markup, a control character and a direction override, in a grid's
// cells and as the master record named over its detail grids, and a file name holding an
// override: escaped in every form of the report, never written raw.
TEST(ReportPdf, AHostileRecordTextIsEscapedInEveryFormOfTheReport)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray project = testsupport::readAll(testsupport::samplePath("job.TDX"));
    const QByteArray plain =
        QByteArray("\"Description\": \"") + QString::fromUtf8("综合脚手架").toUtf8();
    ASSERT_TRUE(project.contains(plain));
    project.replace(plain, "\"Description\": \"\\u001b[31m<b>red</b>\\u202e");
    // Its file's name holds an override too.
    const QString path =
        dir.filePath(QStringLiteral("hostile") + QChar(0x202E) + QStringLiteral(".TDX"));
    ASSERT_TRUE(testsupport::writeAll(path, project));
    const QString escaped = QStringLiteral("\\x1B[31m<b>red</b>\\u202E");
    const struct {
        const char *file;
        QString shown; // the escaped text as the form writes it
        bool namesMaster;
    } forms[] = {
        {"h.html", escaped.toHtmlEscaped(), true},
        {"h.txt", escaped, false},
        {"h.pdf", escaped, true},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.file);
        const QString out = dir.filePath(QLatin1String(form.file));
        const testsupport::HostRun r =
            testsupport::runHljHost({"report", path, "--lang", "en", "-o", out});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        const QString text = out.endsWith(QLatin1String(".pdf"))
                                 ? run(pdftotext, {QStringLiteral("-raw"), out, "-"})
                                 : QString::fromUtf8(testsupport::readAll(out));
        // In the grid's cell, and in the line naming the master of the detail grids.
        EXPECT_GE(text.count(form.shown), form.namesMaster ? 2 : 1);
        if (form.namesMaster) {
            EXPECT_TRUE(text.contains(
                QStringLiteral("the details of MeasureItem 210 · 011701001 · 1 · ") + form.shown));
        }
        EXPECT_FALSE(text.contains(QChar(0x1b)));
        EXPECT_FALSE(text.contains(QChar(0x202e)));
    }
}

// The PDF goes into the save's temporary file page by page: when the disk takes only part of
// it (a file size limit), the command fails and the PDF that was there stays as it was.
TEST(ReportPdf, APdfCutShortByAFileSizeLimitLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    const QByteArray old("%PDF-1.4 the report as it was\n");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // 64 blocks of 512 bytes: far less than the report; the signal ignored, so writes fail.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\""),
             QStringLiteral(HLJ_BIN_DIR "/hlj-host"), QStringLiteral("report"),
             testsupport::samplePath("job.TDX"), QStringLiteral("-o"), pdf});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"job.pdf"});
}

// Asked for by --format alone, the PDF goes to standard output, drawn without a display and
// without a word on standard error.
TEST(ReportPdf, FormatPdfWritesThePdfToStandardOutput)
{
    for (const QStringList &format :
         {QStringList{"--format", "pdf", "-o", "-"}, QStringList{"--format=pdf", "-o", "-"}}) {
        SCOPED_TRACE(qPrintable(format.join(' ')));
        const testsupport::HostRun r = testsupport::runHljHost(
            QStringList{QStringLiteral("report"), testsupport::samplePath("bid_js.TDX")} + format);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("%PDF"))) << qPrintable(r.out.left(40));
        EXPECT_EQ(r.err, QString());
    }
}

} // namespace
