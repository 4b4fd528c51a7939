// The report's text and JSON mark the region's cells whose text differs from the host's own
// grid, as its page does: ⚑ in the text (beside ✦ where the region supplied the value, with the
// legend and a list of what the host shows) and "differs" with the host's text and value in the
// JSON.

#include "host/app/grid_marks.h"
#include "host/app/report_forms.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

TEST(ReportDiffers, TextAndJsonMarkTheSameCellsAndSayWhatTheHostShows)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    const QString flag = host::markedText(QString(), host::Mark::Differs).trimmed();
    const QString both =
        host::markedText(host::markedText(QString(), host::Mark::RegionValue), host::Mark::Differs);
    int all = 0;
    bool supplied = false;
    for (const QString &name : testsupport::sampleNames()) {
        SCOPED_TRACE(name.toStdString());
        host::ReportRequest request;
        const auto frames = testsupport::sampleReportFrames(region.facade(), name, &request);
        host::JsonMembers report;
        host::addReportJson(&report, request, frames);
        const QJsonObject json = QJsonDocument::fromJson(host::jsonDocumentBytes(&report)).object();
        int differing = 0;
        QStringList jsonHostTexts;
        for (const QJsonValue &frame : json.value("frames").toArray()) {
            for (const QJsonValue &row : frame.toObject().value("rows").toArray()) {
                const QJsonObject cells = row.toObject().value("cells").toObject();
                for (auto it = cells.begin(); it != cells.end(); ++it) {
                    const QJsonObject cell = it.value().toObject();
                    if (!cell.contains("differs")) {
                        EXPECT_FALSE(cell.contains("hostText"));
                        continue;
                    }
                    ++differing;
                    EXPECT_EQ(cell.value("differs"), QJsonValue(true));
                    EXPECT_NE(cell.value("hostText").toString(), cell.value("text").toString());
                    EXPECT_TRUE(cell.contains("hostValue"));
                    const QString hostText = cell.value("hostText").toString();
                    jsonHostTexts << (hostText.isEmpty() ? QStringLiteral("(empty)") : hostText);
                }
            }
        }
        // One table per grid (no width limit, so no column is repeated in another block): every
        // ⚑ in a table line is one differing cell; the legend explains it below.
        const QString text = host::reportText(request, frames, 0);
        int marked = 0;
        int listed = 0; // the lines under a grid saying what the host's grid shows
        QStringList hostTexts;
        static const QRegularExpression listLine(QStringLiteral("^  row \\d+, [^:]+: (.*)$"));
        for (const QString &line : text.split('\n')) {
            if (line.startsWith('|'))
                marked += line.count(flag);
            const QRegularExpressionMatch m = listLine.match(line);
            if (m.hasMatch()) {
                ++listed;
                hostTexts << m.captured(1);
            }
        }
        EXPECT_EQ(marked, differing);
        EXPECT_EQ(listed, differing);
        hostTexts.sort();
        jsonHostTexts.sort();
        EXPECT_EQ(hostTexts, jsonHostTexts);
        if (differing > 0) {
            EXPECT_TRUE(text.contains(host::marksLegendText({host::Mark::Differs})));
        }
        supplied = supplied || text.contains(both);
        all += differing;
    }
    EXPECT_GT(all, 0);
    EXPECT_TRUE(supplied) << "no cell both supplied by the region and differing";
}

} // namespace
