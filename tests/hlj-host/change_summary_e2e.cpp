// The change summary of a sample's grid as the report, the demo and hlj-view word it, in both
// languages.

#include "host/app/change_summary.h"
#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"

#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// job_jshtw.TDX's resource summary rebuilds its title rows twice: the first removal takes the
// host's row, the second the row the region itself added in between.
TEST(ChangeSummaryE2E, TheSecondRebuildOfTheTitleRowsRemovesTheRegionsOwnRow)
{
    host::RegionViews region(QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so"));
    ASSERT_TRUE(region.load());
    // The installed language is read by QCoreApplication::translate for the whole process, so the
    // destructor puts English back on each way out, including the early return of a failed
    // ASSERT_*. Without it a failure in the zh case would leave later tests reading Chinese.
    struct English {
        ~English() { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("en")); }
    } restore;
    const struct {
        const char *language;
        QList<const char *> titles;
    } cases[] = {
        {"en",
         {"the host's title row 1 removed", "a title row added above the captions",
          "送审 over 数量 … 合价", "审定 over 数量 … 合价",
          "the other title cells merged down to the captions",
          "title row 1, which the region added, removed", "a title row added above the captions",
          "送审 over 数量 … 含税合价", "审定 over 数量 … 含税合价",
          "the other title cells merged down to the captions"}},
        {"zh",
         {"删除了宿主的第 1 行标题行", "在列标题上方新增一行标题行", "“送审”横跨 数量 … 合价",
          "“审定”横跨 数量 … 合价", "其余标题单元格向下合并至列标题",
          "删除了地区先前添加的第 1 行标题行", "在列标题上方新增一行标题行",
          "“送审”横跨 数量 … 含税合价", "“审定”横跨 数量 … 含税合价",
          "其余标题单元格向下合并至列标题"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR),
                                              QString::fromLatin1(c.language)));
        // Looked up after the switch of language, since the groups carry translated headings;
        // fetched before the loop it would match in one language at most.
        const QString heading =
            QCoreApplication::translate("host::Changes", "Title rows and groups");
        QStringList expected, titles;
        for (const char *line : c.titles)
            expected << QString::fromUtf8(line);
        // Counts the frames with this URL. Exactly one must match: with none, titles would stay
        // empty, and a second could overwrite the first one's lines.
        int frames = 0;
        for (const auto &frame :
             testsupport::sampleReportFrames(region.facade(), QStringLiteral("job_jshtw.TDX"))) {
            if (frame->run.frameURL != NRTJobFrameURLUtils::resSumJSHTWFrameURL())
                continue;
            ++frames;
            for (const auto &group : host::summarizeFrameChanges(frame->run)) {
                if (group.first == heading)
                    titles = group.second;
            }
        }
        ASSERT_EQ(frames, 1);
        EXPECT_EQ(titles, expected);
    }
}

} // namespace
