// The report of a large project in every format against the grid JSON of its frames. The
// project is the job sample with its service-fee table grown to N rows (the region's most
// customised grid: title groups, moved and added columns, handler-supplied values). The frames
// run once per size outside the timed loops; each case times turning the runs into the output's
// bytes. Target: every format at most 3x the grid JSON of the same frames, and the live memory
// of the output linear in the rows (counter heapMB, the heap held right after the output is
// made, beside the output's own size outMB).
//
// PDF is drawn page by page with Qt's own writer (the report's frames, as hlj-host draws them),
// at every size like the others.

#include "bench/bench_support.h"
#include "bench/drawing_main.h"

#include "host/app/grid_export.h"
#include "host/app/report.h"
#include "host/app/report_export.h"
#include "host/app/report_forms.h"
#include "host/app/report_pdf.h"
#include "host/engine/project_file.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>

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
    host::RegionViews region{kPlugin};
    host::ReportRequest request;
    QList<std::shared_ptr<host::ReportFrame>> frames;

    explicit Project(int rows)
    {
        region.load();
        request.projectPath = kData + QStringLiteral("/samples/job.TDX");
        request.model = host::ProjectFiles::load(request.projectPath);
        request.views = host::projectViews(request.model);
        request.dataDir = kData;
        bench::growTable(request.model, QStringLiteral("OverallServiceCost"), rows);
        frames = host::runReportFrames(region.facade(), request);
    }
};

Project &project(int rows)
{
    static std::map<int, std::unique_ptr<Project>> built;
    std::unique_ptr<Project> &slot = built[rows];
    if (!slot)
        slot = std::make_unique<Project>(rows);
    return *slot;
}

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

enum Format { GridJson, Html, Text, Json, Xlsx, Pdf };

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
    }
    return QByteArray();
}

void BM_Report(benchmark::State &state)
{
    const Project &p = project(int(state.range(1)));
    const auto format = Format(state.range(0));
    // The fee grid holds every row, and the format gives bytes, before anything is timed.
    int feeRows = 0;
    for (const auto &frame : p.frames) {
        if (frame->run.frameURL.endsWith(QLatin1String("job/overall-service-cost")))
            feeRows = frame->run.body.rows.size();
    }
    if (feeRows != state.range(1) || render(p, format).isEmpty()) {
        state.SkipWithError("the grown project or its output is not what it should be");
        return;
    }
    double held = 0;
    double size = 0;
    for (auto _ : state) {
        const double before = heapMB();
        const QByteArray bytes = render(p, format);
        held = heapMB() - before;
        size = double(bytes.size()) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["heapMB"] = held;
    state.counters["outMB"] = size;
    state.counters["rows"] = double(state.range(1));
}

void formats(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"format", "rows"});
    for (int rows : {25000, 50000, 100000}) {
        for (int format : {GridJson, Html, Text, Json, Xlsx, Pdf})
            b->Args({format, rows});
    }
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Report)->Apply(formats);

// The PDF draws with fonts, which need the GUI application; no display is needed.
int main(int argc, char **argv)
{
    return bench::runDrawingBenchmarks<QGuiApplication>(argc, argv);
}
