// The report of a large project in every format against the grid JSON of its frames. The
// project is the job sample with its service-fee table grown to N rows (the region's most
// customised grid: title groups, moved and added columns, handler-supplied values). The frames
// run once per size outside the timed rounds; each case times turning the runs into the output's
// bytes. Every format takes its turn in every round beside the grid JSON, so a burst of load on
// the shared machine lands on both sides of a ratio; the ratio is taken per round, and its min
// and median printed. Target: every format at most 3x the grid JSON of the same frames. heapMB is
// the heap held right after the output is made (malloc's in-use and mapped blocks), outMB the
// output's size.
//   bench_report_formats [ROWS...]    (default 25000 50000 100000; rounds: HLJ_ROUNDS, default 5;
//                                      formats: HLJ_FORMATS, e.g. "html,xlsx"; the grid JSON
//                                      always)
// PDF is drawn page by page on the PDF canvas (the report's frames, as hlj-host draws them);
// pdf-cairo the same pages on cairo's PDF surface, where libcairo2-dev is installed. HLJ_KEEP=DIR
// keeps each format's last output in DIR.

#include "bench/bench_support.h"
#ifdef HLJ_BENCH_CAIRO
#include "bench/cairo_pdf_surface.h"
#endif

#include "host/app/grid_export.h"
#include "host/app/report.h"
#include "host/app/report_export.h"
#include "host/app/report_forms.h"
#include "host/app/report_pdf.h"
#include "host/engine/project_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");
const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

double heapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0); // large blocks are mapped
}

struct Project {
    host::ReportRequest request;
    QList<std::shared_ptr<host::ReportFrame>> frames;

    Project(host::RegionViews &region, int rows)
    {
        request.projectPath = kData + QStringLiteral("/samples/job.TDX");
        request.model = host::ProjectFiles::load(request.projectPath);
        request.views = host::projectViews(request.model);
        request.dataDir = kData;
        bench::growTable(request.model, QStringLiteral("OverallServiceCost"), rows);
        frames = host::runReportFrames(region.facade(), request);
    }

    int feeRows() const
    {
        for (const auto &frame : frames) {
            if (frame->run.frameURL.endsWith(QLatin1String("job/overall-service-cost")))
                return frame->run.body.rows.size();
        }
        return 0;
    }
};

// The grid JSON of every grid frame, as `grid --format json` prints it: the baseline.
QByteArray gridsJson(const Project &p)
{
    QByteArray all;
    host::GridRenderContext context;
    context.limit = 0;
    for (const auto &frame : p.frames) {
        if (frame->run.kind == host::FrameKind::Grid && frame->run.ok()) {
            host::JsonMembers grid;
            host::addGridJson(&grid, frame->run, context);
            all += host::jsonDocumentBytes(&grid);
        }
    }
    return all;
}

enum Format { GridJson, Html, Text, Json, Xlsx, Pdf, PdfCairo };
const char *const kNames[] = {"grid JSON", "html", "text", "json", "xlsx", "pdf", "pdf-cairo"};

QByteArray render(const Project &p, Format format)
{
    switch (format) {
    case GridJson:
        return gridsJson(p);
    case Html:
        return host::reportPageBytes(p.request, p.frames);
    case Text:
        return host::reportText(p.request, p.frames, 120).toUtf8();
    case Json: {
        host::JsonMembers report;
        host::addReportJson(&report, p.request, p.frames);
        return host::jsonDocumentBytes(&report);
    }
    case Xlsx: {
        QByteArray bytes;
        host::renderXlsx(host::reportWorkbook(p.request, p.frames), &bytes, nullptr);
        return bytes;
    }
    case Pdf: {
        QByteArray bytes;
        host::renderReportPdf(host::reportWorkbook(p.request, p.frames), &bytes, nullptr);
        return bytes;
    }
    case PdfCairo:
#ifdef HLJ_BENCH_CAIRO
        return bench::cairoReportPdf(host::reportWorkbook(p.request, p.frames));
#else
        return QByteArray();
#endif
    }
    return QByteArray();
}

struct Timed {
    std::vector<double> ms;
    double held = 0;
    double size = 0;
};

void measure(const Project &p, Format format, Timed *t)
{
    const double before = heapMB();
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = render(p, format);
    t->ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    t->held = heapMB() - before;
    t->size = double(bytes.size()) / (1024.0 * 1024.0);
    // HLJ_KEEP=DIR keeps each format's output to look at.
    const QString keep = qEnvironmentVariable("HLJ_KEEP");
    if (!keep.isEmpty()) {
        QFile file(keep + QLatin1Char('/') + QString::fromLatin1(kNames[format]));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}

} // namespace

// The PDF draws with fonts, which need the GUI application; no display is needed.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {25000, 50000, 100000};
    const int rounds = qEnvironmentVariableIsSet("HLJ_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("HLJ_ROUNDS"))
                           : 5;
    QList<Format> formats;
    const QStringList asked =
        qEnvironmentVariable("HLJ_FORMATS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int f = Html; f <= PdfCairo; ++f) {
#ifndef HLJ_BENCH_CAIRO
        if (f == PdfCairo)
            continue;
#endif
        if (asked.isEmpty() || asked.contains(QLatin1String(kNames[f])))
            formats << Format(f);
    }
    host::RegionViews region(kPlugin);
    if (!region.load()) {
        std::fprintf(stderr, "the plug-in does not load: %s\n", qPrintable(kPlugin));
        return 1;
    }
    std::printf("| rows | format | min ms | median ms | x grid JSON (min) | x grid JSON (median) | "
                "heapMB | outMB | target 3x |\n|---:|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (const int rows : sizes) {
        const Project p(region, rows);
        // The fee grid holds every row before anything is timed.
        if (p.feeRows() != rows) {
            std::fprintf(stderr, "the grown project has %d fee rows, not %d\n", p.feeRows(), rows);
            return 1;
        }
        Timed anchor;
        std::vector<Timed> timed(size_t(PdfCairo) + 1);
        for (int round = 0; round < rounds; ++round) {
            for (Format f : formats) {
                measure(p, GridJson, &anchor);
                measure(p, f, &timed[size_t(f)]);
            }
        }
        const auto minOf = [](std::vector<double> v) {
            return *std::min_element(v.begin(), v.end());
        };
        const auto medianOf = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("| %d | %s | %.0f | %.0f | 1.00 | 1.00 | %.0f | %.1f | – |\n", rows,
                    kNames[GridJson], minOf(anchor.ms), medianOf(anchor.ms), anchor.held,
                    anchor.size);
        for (size_t k = 0; k < size_t(formats.size()); ++k) {
            const Format f = formats[int(k)];
            const Timed &t = timed[size_t(f)];
            // Each round's ratio against the grid JSON made just before it.
            std::vector<double> ratios;
            for (size_t r = 0; r < t.ms.size(); ++r)
                ratios.push_back(t.ms[r] / anchor.ms[r * size_t(formats.size()) + k]);
            const double median = medianOf(ratios);
            std::printf("| %d | %s | %.0f | %.0f | %.2f | %.2f | %.0f | %.1f | %s |\n", rows,
                        kNames[f], minOf(t.ms), medianOf(t.ms), minOf(ratios), median, t.held,
                        t.size, median <= 3.0 ? "met" : "not met");
        }
        std::fflush(stdout);
    }
    return 0;
}
