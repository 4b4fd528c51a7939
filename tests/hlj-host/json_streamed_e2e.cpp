// The grids' and the reports' JSON of every sample, streamed, are the very bytes of the same
// documents built as one QJsonObject tree and written by QJsonDocument.

#include "host/app/report_forms.h"
#include "tests/support/json_oracle.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Renders each sample's report frames through the loaded plug-in and writes them as JSON in two
// ways, first grid by grid and then as a whole report. The tree writers of the test support give
// the expected bytes.
const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

TEST(JsonStreamed, EverySampleGridAndReportMatchesTheTree)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    int grids = 0;
    for (const QString &name : testsupport::sampleNames()) {
        SCOPED_TRACE(name.toStdString());
        host::ReportRequest request;
        const auto frames = testsupport::sampleReportFrames(region.facade(), name, &request);
        host::GridRenderContext context;
        context.project = name;
        context.audit = request.audit;
        context.view = "job";
        for (const auto &frame : frames) {
            // Skipped frames get no grid comparison of their own but still go into the report
            // document below.
            if (frame->run.kind != host::FrameKind::Grid || !frame->run.ok())
                continue;
            SCOPED_TRACE(frame->run.frameURL.toStdString());
            ++grids;
            // Both runs the frame holds are compared, run and host.
            for (const host::FrameRun *run : {&frame->run, &frame->host})
                EXPECT_EQ(testsupport::streamedGridJson(*run, context),
                          QJsonDocument(testsupport::treeGridJson(*run, context)).toJson());
        }
        host::JsonMembers report;
        host::addReportJson(&report, request, frames);
        EXPECT_EQ(host::jsonDocumentBytes(&report),
                  QJsonDocument(testsupport::treeReportJson(request, frames)).toJson());
    }
    // Without a floor the test would pass if every frame had been skipped.
    EXPECT_GT(grids, 20);
}

} // namespace
