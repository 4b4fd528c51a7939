// Why each value of every sample's grids is what it is: every cell made by an expression or the
// region's handler carries its explanation, and the host's table of the region's cell steps
// knows every step the samples show.

#include "host/app/cell_why.h"
#include "host/app/grid_render.h"
#include "host/app/report.h"
#include "host/app/tool_language.h"
#include "host/engine/project_file.h"
#include "tests/support/json_oracle.h"

#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

const QStringList &kSamples = testsupport::sampleNames();

using testsupport::sampleReportFrames;

// Every explanation of a sample's grids, by column identity.
QMultiHash<QString, QString> explanations(IKMVUIPluginFacade *facade, const QString &sample)
{
    QMultiHash<QString, QString> out;
    for (const auto &frame : sampleReportFrames(facade, sample)) {
        const host::FrameRun &run = frame->run;
        if (run.kind != host::FrameKind::Grid || !run.ok())
            continue;
        const host::GridBody &body = run.body;
        for (int r = 0; r < body.rows.size(); ++r) {
            for (int c = 0; c < body.columns.size(); ++c) {
                const host::GridCell &cell = body.cell(r, c);
                const QString why = host::explainCell(*run.setting, body, r, c);
                SCOPED_TRACE(
                    qPrintable(sample + " " + run.frameURL + " " + body.columns[c].identity));
                EXPECT_EQ(why.isEmpty(), cell.source == host::CellSource::Field) << qPrintable(why);
                // A region step the host's table does not know reads "in place of"; people's
                // words lead, the handler's class follows for integrators.
                if (cell.source == host::CellSource::Region) {
                    EXPECT_FALSE(why.contains(QLatin1String("in place of"))) << qPrintable(why);
                    if (host::installedToolLanguage() == QLatin1String("en")) {
                        EXPECT_TRUE(why.startsWith(QLatin1String("the region's grid handler (AXM")))
                            << qPrintable(why);
                    }
                }
                if (!why.isEmpty())
                    out.insert(body.columns[c].identity, why);
            }
        }
    }
    return out;
}

TEST(CellWhy, EveryComputedCellOfEverySampleIsExplained)
{
    host::RegionViews region(kPlugin);
    QString error;
    ASSERT_TRUE(region.load(&error)) << qPrintable(error);
    for (const QString &sample : kSamples)
        explanations(region.facade(), sample);
}

TEST(CellWhy, ConversionsAndTextsTheRegionMadeAreNamed)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    struct Case {
        const char *sample;
        const char *column;
        const char *says; // a part of one of the column's explanations
    };
    const Case cases[] = {
        // The fee ratio is kept as a fraction and shown per mille.
        {"bid_js.TDX", "SD_CostRatio", "holds 0.015, shown × 1000 as 15 ‰"},
        // The auditing detail's project value is the record's value as a text.
        {"job.TDX", "projValue", "as a text (asString), shown exactly as the region made it"},
        // 综合工日数量 is FloatToStr of the quantity: a text, not the column's 1.50.
        {"job.TDX", "综合工日数量", "a text (1.5), shown exactly as the expression wrote it"},
        {"job.TDX", "SD_BaseAmount_2", "approved calculation base"},
        {"bid.TDX", "SS_Accounts", "the construction project's own independent-fee total"},
    };
    QHash<QString, QMultiHash<QString, QString>> bySample;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        if (!bySample.contains(c.sample))
            bySample.insert(c.sample, explanations(region.facade(), c.sample));
        const QStringList whys = bySample[c.sample].values(QString::fromUtf8(c.column));
        ASSERT_FALSE(whys.isEmpty());
        EXPECT_TRUE(std::any_of(whys.begin(), whys.end(), [&](const QString &why) {
            return why.contains(QString::fromUtf8(c.says));
        })) << qPrintable(whys.join('\n'));
    }
}

TEST(CellWhy, TheHandlerIsNamedInTheToolsLanguage)
{
    struct English {
        ~English() { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("en")); }
    } restore;
    ASSERT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("zh")));
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    const QStringList whys = explanations(region.facade(), "job.TDX").values("projValue");
    ASSERT_FALSE(whys.isEmpty());
    EXPECT_TRUE(whys.first().startsWith(QStringLiteral(
        "地区的表格处理程序（AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler）：")))
        << qPrintable(whys.first());
}

TEST(CellWhy, JsonCellsCarryTheirExplanation)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    int explained = 0;
    for (const auto &frame : sampleReportFrames(region.facade(), "job.TDX")) {
        if (frame->run.kind != host::FrameKind::Grid || !frame->run.ok())
            continue;
        const QJsonObject grid = testsupport::gridJsonOf(frame->run, {});
        for (const QJsonValue &row : grid.value("rows").toArray()) {
            const QJsonObject cells = row.toObject().value("cells").toObject();
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                const QJsonObject cell = it.value().toObject();
                EXPECT_EQ(cell.contains("why"), cell.value("source").toString() != "field")
                    << qPrintable(it.key());
                explained += cell.contains("why");
            }
        }
    }
    EXPECT_GT(explained, 0);
}

} // namespace
