// The report of every sample as a browser renders it: headless Chromium opens each page with a
// small checking script appended and dumps the DOM, whose verdict the test reads back. A PNG of
// every page is left under the build folder (bin/../browser/) for people to look at.

#include "host/app/grid_print.h"
#include "host/app/report.h"
#include "host/app/tool_language.h"
#include "host/engine/project_file.h"
#include "host/framework/frame_urls.h"

#include "tests/browser/chromium_run.h"
#include "tests/browser/marks_check.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// HLJ_SOURCE_DIR and HLJ_BIN_DIR must be defined by the build as string literals, since they are
// joined to the text beside them at compile time.
const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");
const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");
const QString kOut = QStringLiteral(HLJ_BIN_DIR "/../browser");

using testsupport::chromium;
using testsupport::runChromium;

// Appended to a copy of the page: for every grid, whether each merged title cell covers
// exactly the caption cells beneath it (by the rendered boxes), the body's row count and the
// number of cells marked as the region's, and the cells both the region's and unlike the
// host's (hljBothMarks, marks_check.h).
const char *kCheckScript = R"(<script>
(function () {
  var result = [];
  var contents = [];
  document.querySelectorAll('nav li a').forEach(function (a) { contents.push(a.textContent); });
  document.querySelectorAll('section.frame').forEach(function (section) {
    var frame = section.querySelector('h2').textContent;
    var faults = [];
    var body = null;
    // The host's own grid is folded away; opened, its merges are checked like the region's.
    var hostGrid = section.querySelector('details.host-grid table.grid');
    if (hostGrid) hostGrid.closest('details').open = true;
    section.querySelectorAll('table.grid').forEach(function (table) {
      if (table.closest('.print-only')) return; // the column blocks for paper, not drawn here
      if (!table.classList.contains('header-only') && !table.closest('details')) body = table;
      var captions = {};
      table.querySelectorAll('th[data-column]').forEach(function (th) {
        captions[th.getAttribute('data-column').toLowerCase()] = th.getBoundingClientRect();
      });
      table.querySelectorAll('th.group').forEach(function (th) {
        var box = th.getBoundingClientRect();
        var members = th.getAttribute('data-columns').toLowerCase().split(' ');
        var left = Infinity, right = -Infinity;
        members.forEach(function (id) {
          var c = captions[id];
          if (!c) { faults.push(th.textContent + ': no caption cell for ' + id); return; }
          left = Math.min(left, c.left); right = Math.max(right, c.right);
        });
        if (Math.abs(left - box.left) > 1 || Math.abs(right - box.right) > 1)
          faults.push(th.textContent + ' spans ' + box.left + '..' + box.right +
                      ', its columns ' + left + '..' + right);
        var beneath = 0;
        Object.keys(captions).forEach(function (id) {
          var c = captions[id], mid = (c.left + c.right) / 2;
          if (mid > box.left && mid < box.right && c.top > box.top) ++beneath;
        });
        if (beneath !== members.length)
          faults.push(th.textContent + ' is over ' + beneath + ' columns, not ' + members.length);
      });
    });
    if (!body) return;
    result.push({frame: frame, faults: faults, contents: contents,
                 header: body.querySelectorAll('thead tr').length,
                 rows: body.querySelectorAll('tbody tr:not(.empty)').length,
                 marks: body.querySelectorAll('td.region').length,
                 hostRows: hostGrid ? hostGrid.querySelectorAll('tbody tr').length : -1,
                 unexplained: Array.prototype.filter.call(body.querySelectorAll('td.region'),
                     function (td) { return !td.title; }).length,
                 notes: body.querySelectorAll('td[data-note]').length > 0 &&
                        !section.querySelector('ol.why-notes') ? 'no footnotes' : '',
                 both: hljBothMarks(body)});
  });
  var pre = document.createElement('pre');
  pre.id = 'hlj-check';
  pre.textContent = JSON.stringify(result);
  document.body.appendChild(pre);
})();
</script>
)";

struct Grid {
    QString frame;        // the section's heading
    QString function;     // the URL function (expected grids only)
    QStringList contents; // the page's contents entries
    int header = 0;
    int rows = 0;
    int marks = 0;
    int hostRows = -1;   // rows of the host's own grid beside the region's
    int unexplained = 0; // cells the region supplied without their explanation
    QString notes;       // what is wrong with the footnotes, or empty
    QStringList faults;
    int both = 0;           // cells both the region's and unlike the host's
    QStringList bothFaults; // what such a cell is missing of either mark
};

QList<Grid> checkPage(const QString &browser, const QString &page)
{
    QByteArray html = testsupport::readAll(page);
    html.replace("</body>", "<script>" + testsupport::bothMarksScript() + "</script>\n" +
                                QByteArray(kCheckScript) + "</body>");
    const QString checked = page + QStringLiteral(".check.html");
    EXPECT_TRUE(testsupport::writeAll(checked, html));
    const QString dom = runChromium(browser, {QStringLiteral("--dump-dom")}, checked);
    static const QRegularExpression pre(QStringLiteral("<pre id=\"hlj-check\">(.*)</pre>"));
    const QRegularExpressionMatch m = pre.match(dom);
    EXPECT_TRUE(m.hasMatch()) << "no verdict in the DOM of " << qPrintable(checked);
    QString json = m.captured(1);
    json.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QList<Grid> grids;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        Grid g;
        g.frame = o.value("frame").toString();
        g.header = o.value("header").toInt();
        g.rows = o.value("rows").toInt();
        g.marks = o.value("marks").toInt();
        g.unexplained = o.value("unexplained").toInt();
        g.hostRows = o.value("hostRows").toInt();
        g.notes = o.value("notes").toString();
        for (const QJsonValue &c : o.value("contents").toArray())
            g.contents << c.toString();
        for (const QJsonValue &f : o.value("faults").toArray())
            g.faults << f.toString();
        const QJsonObject both = o.value("both").toObject();
        g.both = both.value("cells").toInt();
        for (const QJsonValue &f : both.value("faults").toArray())
            g.bothFaults << f.toString();
        grids << g;
    }
    return grids;
}

// The grids of a sample's report as the host runs them: frame, header rows, body rows.
QList<Grid> expectedGrids(IKMVUIPluginFacade *facade, const QString &sample)
{
    host::ReportRequest request;
    request.model = host::ProjectFiles::load(kData + QStringLiteral("/samples/") + sample);
    request.views = host::projectViews(request.model);
    request.dataDir = kData;
    QList<Grid> grids;
    for (const auto &frame : host::runReportFrames(facade, request)) {
        if (frame->run.kind != host::FrameKind::Grid || !frame->run.ok())
            continue;
        Grid g;
        g.frame = host::shownFrameTitle(frame->run.frameURL);
        g.function = host::frameURLFunctionOf(frame->run.frameURL);
        g.header = frame->run.setting->titleRows().size() + 1;
        g.rows = frame->run.body.rows.size();
        g.hostRows = frame->host.setting ? frame->host.body.rows.size() : -1;
        grids << g;
    }
    return grids;
}

// Frames whose grid shows cells the region supplied in that sample.
const QList<QPair<QString, QString>> kMarked{
    {"bid.TDX", "NRTBidFrameURLUtils::bidCostAnalysisGridFrameURL"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidCostAnalysisGridFrameURL"},
    {"bid_js.TDX", "ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL"},
    {"job.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL"},
    {"job.TDX", "AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL"},
    {"job_jshtw.TDX", "AXMJobFrameURLUtils::AXMOverallServiceCostDetailGridFrameURL"},
};

// Samples with cells that the region supplied and that differ from the host's own grid.
const QStringList kBothMarked{"job.TDX", "bid.TDX", "bid_js.TDX", "job_jshtw.TDX"};

TEST(ReportInTheBrowser, EverySamplesGridsRenderWithTheirMergesRowsAndMarks)
{
    const QString browser = chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium not found (set HLJ_CHROMIUM or put chromium on the PATH)";
    ASSERT_TRUE(QDir().mkpath(kOut));
    host::RegionViews region(kPlugin);
    QString error;
    ASSERT_TRUE(region.load(&error)) << qPrintable(error);

    const QStringList samples{
        "job.TDX",       "job_complete_rate.TDX", "job_2010.TDX",   "bid.TDX",       "bid_js.TDX",
        "job_jshtn.TDX", "job_jshtw.TDX",         "compare_ss.TDX", "compare_sd.TDX"};
    for (const QString &sample : samples) {
        SCOPED_TRACE(qPrintable(sample));
        const QString page = QDir(kOut).filePath(QFileInfo(sample).completeBaseName() + ".html");
        const testsupport::HostRun r = testsupport::runHljHost(
            {QStringLiteral("report"), kData + "/samples/" + sample, "-o", page});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);

        const QList<Grid> shown = checkPage(browser, page);
        const QList<Grid> expected = expectedGrids(region.facade(), sample);
        ASSERT_EQ(shown.size(), expected.size());
        int both = 0;
        for (int i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(qPrintable(expected[i].function));
            // Headings and contents name the frame by its caption, as the application does.
            EXPECT_EQ(shown[i].frame, expected[i].frame);
            EXPECT_TRUE(shown[i].contents.contains(expected[i].frame));
            EXPECT_TRUE(shown[i].faults.isEmpty()) << qPrintable(shown[i].faults.join("; "));
            EXPECT_EQ(shown[i].header, expected[i].header);
            EXPECT_EQ(shown[i].rows, expected[i].rows);
            // Before and after: the host's own grid with its rows is there too.
            EXPECT_EQ(shown[i].hostRows, expected[i].hostRows);
            // Every value the region supplied says why, on hover and in the footnotes.
            EXPECT_EQ(shown[i].unexplained, 0);
            EXPECT_TRUE(shown[i].notes.isEmpty()) << qPrintable(shown[i].notes);
            if (kMarked.contains({sample, expected[i].function})) {
                EXPECT_GT(shown[i].marks, 0);
            }
            // A value both the region's and unlike the host's shows both marks, neither
            // covering the other.
            both += shown[i].both;
            EXPECT_TRUE(shown[i].bothFaults.isEmpty())
                << qPrintable(shown[i].bothFaults.join("; "));
        }
        if (kBothMarked.contains(sample)) {
            EXPECT_GT(both, 0);
        }

        const QString png = QDir(kOut).filePath(QFileInfo(sample).completeBaseName() + ".png");
        QFile::remove(png);
        runChromium(
            browser,
            {QStringLiteral("--screenshot=") + png, QStringLiteral("--window-size=1400,4000")},
            page);
        EXPECT_TRUE(QFileInfo(png).size() > 0) << "no screenshot " << qPrintable(png);
    }
}

// The report in each language, kept as a picture under bin/screenshots/ for people to compare.
TEST(ReportInTheBrowser, TheReportSpeaksEitherLanguage)
{
    const QString browser = chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium not found (set HLJ_CHROMIUM or put chromium on the PATH)";
    const QString dir = QStringLiteral(HLJ_BIN_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    const struct {
        const char *lang;
        const char *heading; // the rules section's
    } languages[] = {{"zh", "本项目适用的地区规则"}, {"en", "The region's rules for this project"}};
    for (const auto &l : languages) {
        const QString page = dir + QStringLiteral("/report-%1.html").arg(QLatin1String(l.lang));
        const testsupport::HostRun r = testsupport::runHljHost(
            {"report", kData + "/samples/job.TDX", "--lang", l.lang, "-o", page});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_TRUE(
            QString::fromUtf8(testsupport::readAll(page)).contains(QString::fromUtf8(l.heading)))
            << l.lang;
        const QString png = dir + QStringLiteral("/report-%1.png").arg(QLatin1String(l.lang));
        QFile::remove(png);
        runChromium(
            browser,
            {QStringLiteral("--screenshot=") + png, QStringLiteral("--window-size=1400,2400")},
            page);
        EXPECT_GT(QFileInfo(png).size(), 1000) << qPrintable(png);
    }
}

// The page in a frame of a given width: whether the page itself stays within it (only the
// grids' wrappers scroll sideways) and whether each wrapper keeps its header in view.
const char kWidthPage[] = R"(<!DOCTYPE html>
<html><body style="margin:0">
<iframe id="page" src="%1" style="width:%2px;height:900px;border:0"></iframe>
<script>
document.getElementById('page').onload = function () {
  var doc = this.contentDocument, win = this.contentWindow;
  var inside = 0, sticky = 0, visible = 0;
  doc.querySelectorAll('.grid-scroll').forEach(function (w) {
    if (!w.offsetParent) return; // the print-only blocks
    ++visible;
    if (w.getBoundingClientRect().right <= win.innerWidth + 1) ++inside;
    var head = w.querySelector('thead');
    if (head && win.getComputedStyle(head).position === 'sticky') ++sticky;
  });
  var pre = document.createElement('pre');
  pre.id = 'hlj-width';
  pre.textContent = JSON.stringify({page: doc.documentElement.scrollWidth, window: win.innerWidth,
                                    grids: visible, inside: inside, sticky: sticky});
  document.body.appendChild(pre);
};
</script>
</body></html>
)";

TEST(ReportInTheBrowser, ThePageFitsScreensFrom400To2560Pixels)
{
    const QString browser = chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium not found (set HLJ_CHROMIUM or put chromium on the PATH)";
    ASSERT_TRUE(QDir().mkpath(kOut));
    const QString page = QDir(kOut).filePath(QStringLiteral("job-widths.html"));
    ASSERT_EQ(
        testsupport::runHljHost({QStringLiteral("report"), kData + "/samples/job.TDX", "-o", page})
            .status,
        0);
    for (int width : {400, 1280, 2560}) {
        SCOPED_TRACE(width);
        const QString checked = page + QStringLiteral(".%1.html").arg(width);
        ASSERT_TRUE(testsupport::writeAll(checked, QString::fromLatin1(kWidthPage)
                                                       .arg(QUrl::fromLocalFile(page).toString())
                                                       .arg(width)
                                                       .toUtf8()));
        const QString dom = runChromium(
            browser,
            {QStringLiteral("--dump-dom"), QStringLiteral("--allow-file-access-from-files")},
            checked);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<pre id=\"hlj-width\">(.*)</pre>")).match(dom);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(dom.left(500));
        const QJsonObject o = QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
        EXPECT_EQ(o.value("window").toInt(), width);
        EXPECT_LE(o.value("page").toInt(), width);
        EXPECT_GT(o.value("grids").toInt(), 0);
        EXPECT_EQ(o.value("inside").toInt(), o.value("grids").toInt());
        EXPECT_EQ(o.value("sticky").toInt(), o.value("grids").toInt());
        const QString png = QDir(kOut).filePath(QStringLiteral("job-%1px.png").arg(width));
        QFile::remove(png);
        runChromium(browser,
                    {QStringLiteral("--screenshot=") + png,
                     QStringLiteral("--allow-file-access-from-files"),
                     QStringLiteral("--window-size=%1,900").arg(std::max(width, 500))},
                    checked);
        EXPECT_GT(QFileInfo(png).size(), 0);
    }
}

} // namespace
