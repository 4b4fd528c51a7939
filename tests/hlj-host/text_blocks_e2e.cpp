// Every grid of every sample as a text table at ordinary terminal widths: lines fit, and every
// number is there whole in some column block.

#include "host/app/grid_marks.h"
#include "host/app/grid_text.h"
#include "host/app/report.h"
#include "host/app/report_forms.h"
#include "host/app/text_wrap.h"
#include "host/app/tool_language.h"
#include "host/engine/project_file.h"
#include "host/grid/grid_layout.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Renders grids, reports and the demo from sample projects at fixed widths and reads the printed
// text back to check it. Some tests call the renderer in this process, on frames run through a
// RegionViews that must load before its facade is used; others start the host as a program and
// examine its output. Widths are display columns, not characters: a Chinese character takes two.
// Width 0, or --wide on the command line, turns fitting off and gives the text that narrow output
// is compared with. Tests that loop over samples also count splits or wraps, so they cannot pass
// when nothing was narrowed.
const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

using testsupport::sampleNames;
using testsupport::sampleReportFrames;

// The body cells of a text table, trimmed, without the region's mark.
QSet<QString> bodyCells(const QString &text)
{
    // Takes the printed rows apart again: "| 1 | 2.50 |" loses its first bar, splits at " |" and
    // gives "1", "2.50" and an empty string. Header lines begin with "| " too, so captions are in
    // the set as well. A number broken over two lines or shortened would be there only in pieces,
    // and a lookup of the whole number would miss it.
    QSet<QString> cells;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("| ")))
            continue;
        for (QString cell : line.mid(1).split(QStringLiteral(" |"))) {
            cell = cell.trimmed();
            // Marking an empty text yields the bare mark, so the helper follows the renderer's own
            // spelling of it. The mark has to come off because the caller looks cells up by their
            // plain text.
            const QString mark = host::markedText(QString(), host::Mark::RegionValue);
            if (cell.endsWith(mark))
                cell.chop(mark.size());
            cells.insert(cell);
        }
    }
    return cells;
}

// The first cell of each body line of a text table, block by block (split at "(continued").
QList<QStringList> firstCellsByBlock(const QString &text)
{
    // Splitting at the marker gives one piece more than there are markers: two continuations make
    // three blocks, the first being the text before any marker. The rest of a marker's line falls
    // into the next piece, but does not begin with "| " and is passed over.
    QList<QStringList> blocks;
    for (const QString &block : text.split(QStringLiteral("(continued"))) {
        QStringList cells;
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            // Header lines count as well as data rows, so captions over the first column are
            // compared between blocks too. Lines whose first cell begins with "=" are left out, in
            // all blocks alike.
            if (line.startsWith(QLatin1String("| ")) && !line.startsWith(QLatin1String("| =")))
                cells << line.mid(1).section(QStringLiteral(" |"), 0, 0).trimmed();
        }
        blocks << cells;
    }
    return blocks;
}

// Whether the grid's first visible column is a text on every row, so that it names the rows.
bool firstColumnNamesRows(const host::GridBody &body)
{
    // Guards the comparison of blocks in the test below. A single number in the first visible
    // column is enough to say no, while an error cell counts as text. A grid with one visible
    // column or no rows has nothing to compare and also gives false.
    const QVector<int> visible = body.visibleColumns();
    if (visible.size() < 2 || body.rows.isEmpty())
        return false;
    for (int r = 0; r < body.rows.size(); ++r) {
        const host::GridCell &cell = body.cell(r, visible.first());
        if (!cell.error && host::isNumberValue(cell.value))
            return false;
    }
    return true;
}

TEST(TextBlocks, NoNumberIsCutAndEveryLineFitsAt60To120Columns)
{
    host::RegionViews region(kPlugin);
    QString error;
    ASSERT_TRUE(region.load(&error)) << qPrintable(error);
    int split = 0;
    for (const QString &sample : sampleNames()) {
        for (const auto &frame : sampleReportFrames(region.facade(), sample)) {
            const host::FrameRun &run = frame->run;
            // Only grids that ran without failure have a body to check; other kinds of frame and
            // failed runs are passed over.
            if (run.kind != host::FrameKind::Grid || !run.ok())
                continue;
            for (int width : {60, 80, 120}) {
                SCOPED_TRACE(
                    qPrintable(QStringLiteral("%1 %2 at %3").arg(sample, run.frameURL).arg(width)));
                host::GridRenderContext context;
                // The lookup below goes through every row of the body, so the table must not leave
                // rows out.
                context.limit = 0;
                context.maxWidth = width;
                const QString text = host::renderGridText(run, context);
                for (const QString &line : text.split(QLatin1Char('\n')))
                    EXPECT_LE(host::displayWidth(line), width) << qPrintable(line);
                split += text.count(QStringLiteral("(continued"));
                // Every continued block starts with the key columns: its rows read as the
                // first block's, whatever title group stands over the keys.
                if (firstColumnNamesRows(run.body)) {
                    const QList<QStringList> blocks = firstCellsByBlock(text);
                    // The first block is the reference, so the loop starts at 1, and a grid that
                    // fits in one block makes no comparison. The lists must agree in length and
                    // order, which means that a row missing from a later block fails as well.
                    for (int b = 1; b < blocks.size(); ++b)
                        EXPECT_EQ(blocks[b], blocks.first()) << "block " << b + 1;
                }
                const QSet<QString> cells = bodyCells(text);
                const host::GridBody &body = run.body;
                for (int r = 0; r < body.rows.size(); ++r) {
                    for (int c : body.visibleColumns()) {
                        const host::GridCell &cell = body.cell(r, c);
                        // Only numbers must survive whole. Texts may be shortened with "…" in a
                        // fitted table, so looking them up would fail on correct output.
                        if (cell.error || !host::isNumberValue(cell.value))
                            continue;
                        // The lookup uses the text the column shows for the value, not the raw
                        // value, because the table holds formatted numbers.
                        const QString shown = host::cellText(body.columns[c], cell);
                        EXPECT_TRUE(cells.contains(shown))
                            << qPrintable(body.columns[c].identity + ": " + shown);
                    }
                }
            }
        }
    }
    EXPECT_GT(split, 0); // the samples hold grids wider than a terminal
}

// Every line of a sample's report, tables, headings, the integrators' lines and what the region
// changed alike, in either language.
TEST(TextBlocks, EveryLineOfEverySamplesReportFitsAt60To120Columns)
{
    // Puts the tool language back to English when the test ends. A destructor does it because a
    // failed ASSERT returns from the middle of the loop, and tests run later in the same process
    // would otherwise find Chinese texts.
    struct English {
        ~English() { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("en")); }
    } restore;
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    int wrapped = 0;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        ASSERT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), language));
        for (const QString &sample : sampleNames()) {
            host::ReportRequest request;
            const auto frames = sampleReportFrames(region.facade(), sample, &request);
            // Width 0 leaves the report unfitted, and its line count is the baseline for telling
            // whether a width wrapped anything. The same frames serve all three widths, so a
            // difference can come only from the layout.
            const QString wide = host::reportText(request, frames, 0);
            for (int width : {60, 80, 120}) {
                SCOPED_TRACE(
                    qPrintable(QStringLiteral("%1 %2 at %3").arg(language, sample).arg(width)));
                const QString text = host::reportText(request, frames, width);
                for (const QString &line : text.split(QLatin1Char('\n')))
                    EXPECT_LE(host::displayWidth(line), width) << qPrintable(line);
                // A class name is whole, or cut only when it is wider than the width.
                const QString joined =
                    QString(text).remove(QRegularExpression(QStringLiteral("\n *")));
                for (const auto &frame : frames) {
                    const QString &name = frame->run.extensionClass;
                    // A name that fits the width must stand unbroken in the printed text. A wider
                    // one has to be cut, so it is sought in the joined text, where removing each
                    // line break with the spaces after it puts the pieces together again. An empty
                    // name passes either way.
                    EXPECT_TRUE(host::displayWidth(name) > width ? joined.contains(name)
                                                                 : text.contains(name))
                        << qPrintable(name);
                }
                // The comparison adds 0 or 1, so this counts the texts that got longer by
                // wrapping, not the lines added.
                wrapped += text.count(QLatin1Char('\n')) > wide.count(QLatin1Char('\n'));
            }
        }
    }
    EXPECT_GT(wrapped, 0);
}

// Every line of the demo, its sentences, frame headings, options and toolbar entries as well as
// its tables, in either language, also where the road moves to another view (bid.TDX); a class
// name stays whole unless it is wider than the width.
TEST(TextBlocks, EveryLineOfTheDemoFitsAt60To120Columns)
{
    int wrapped = 0;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        for (const QString &project : {QStringLiteral("job.TDX"), QStringLiteral("bid.TDX")}) {
            const QStringList args{"demo", "--project", testsupport::samplePath(project), "--lang",
                                   language};
            // The unfitted run supplies both the baseline line count and the list of class names.
            // The language goes to the child process as an argument, so nothing has to be restored
            // in this one.
            const testsupport::HostRun wide = testsupport::runHljHost(args + QStringList{"--wide"});
            ASSERT_EQ(wide.status, 0) << qPrintable(wide.err);
            for (int width : {60, 80, 120}) {
                SCOPED_TRACE(
                    qPrintable(QStringLiteral("%1 %2 at %3").arg(language, project).arg(width)));
                const testsupport::HostRun r =
                    testsupport::runHljHost(args + QStringList{"--width", QString::number(width)});
                ASSERT_EQ(r.status, 0) << qPrintable(r.err);
                for (const QString &line : r.out.split(QLatin1Char('\n')))
                    EXPECT_LE(host::displayWidth(line), width) << qPrintable(line);
                const QString joined =
                    QString(r.out).remove(QRegularExpression(QStringLiteral("\n *")));
                const QRegularExpression className(QStringLiteral("\\bAXM\\w+Extension\\b"));
                // Names are collected from the wide output because a narrow one may break a name
                // in two, and the pattern would then miss the very name that needs checking.
                for (auto m = className.globalMatch(wide.out); m.hasNext();) {
                    const QString name = m.next().captured();
                    EXPECT_TRUE(host::displayWidth(name) > width ? joined.contains(name)
                                                                 : r.out.contains(name))
                        << qPrintable(name);
                }
                wrapped += r.out.count(QLatin1Char('\n')) > wide.out.count(QLatin1Char('\n'));
            }
        }
    }
    EXPECT_GT(wrapped, 0);
}

TEST(TextBlocks, SentencesWrapBetweenWordsUnderTheirIndent)
{
    // Continuation lines are indented by the width of the first indent plus two spaces. With "one
    // two three four" at 12, "   one two" takes 10 columns and " three" would make 16, so it moves
    // to a line of its own under five spaces. "title (标题)" at 11 just fits its second line: 5 for
    // the indent and 6 for the bracketed word. In the last case the indent alone fills the width
    // of 6, so each further line still carries one character and runs to 8 columns, which keeps
    // the text advancing.
    const struct {
        const char *indent;
        const char *text;
        int width;
        const char *lines;
    } cases[] = {
        {"   ", "fits as it is", 16, "   fits as it is\n"},
        {"   ", "no limit at all however long it is", 0, "   no limit at all however long it is\n"},
        {"   ", "one two three four", 12, "   one two\n     three\n     four\n"},
        {"== ", "title (标题)", 11, "== title\n     (标题)\n"},
        {"== ", "title (标题)", 9, "== title\n     (标\n     题)\n"},
        // A word wider than a line is cut where the line ends.
        {"", "A LongClassNameWithoutSpaces", 12, "A\n  LongClassN\n  ameWithout\n  Spaces\n"},
        // A closing mark never starts a line, an opening one never ends it.
        {"", "比例（%）字段", 8, "比例\n  （%）\n  字段\n"},
        {"    ", "深的缩进", 6, "    深\n      的\n      缩\n      进\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            host::indentedLines(QString::fromUtf8(c.indent), QString::fromUtf8(c.text), c.width),
            QString::fromUtf8(c.lines))
            << c.text;
}

TEST(TextBlocks, KeyColumnsRepeatInEveryBlockAndNothingIsElidedWithoutALimit)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    for (const auto &frame : sampleReportFrames(region.facade(), "job.TDX")) {
        const host::FrameRun &run = frame->run;
        if (!run.frameURL.endsWith(QLatin1String("job/overall-service-cost")))
            continue;
        host::GridRenderContext context;
        context.maxWidth = 80;
        const QString narrow = host::renderGridText(run, context);
        const QStringList blocks = narrow.split(QStringLiteral("(continued"));
        // More than two pieces means at least two continuations, so the key captions are checked
        // in blocks beyond the second.
        ASSERT_GT(blocks.size(), 2);
        for (const QString &block : blocks) {
            EXPECT_TRUE(block.contains(QStringLiteral("序号")));
            EXPECT_TRUE(block.contains(QStringLiteral("项目名称")));
        }
        // At 80 columns some long text is shortened, and the ellipsis shows it. With width 0 the
        // same grid must come out as one block with the long project name in full.
        EXPECT_TRUE(narrow.contains(QStringLiteral("…")));
        context.maxWidth = 0;
        const QString wide = host::renderGridText(run, context);
        EXPECT_FALSE(wide.contains(QStringLiteral("…")));
        EXPECT_FALSE(wide.contains(QStringLiteral("(continued")));
        EXPECT_TRUE(wide.contains(QStringLiteral("发包人发包专业工程管理服务")));
        return;
    }
    // Reached only if no frame matched, since the matching one returns above. Without it, a
    // renamed grid would let the test pass with nothing checked.
    FAIL() << "no service-fee grid in job.TDX";
}

// A caption is printed as it stands (escaped), also where it crosses a title row's border line
// (a caption over both header rows) or heads a title group.
TEST(TextBlocks, CaptionsArePrintedExactly)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    const struct {
        QString caption;
        QString shown;
    } cases[] = {
        {QStringLiteral("a=b=c"), QStringLiteral("a=b=c")},
        {QStringLiteral("=="), QStringLiteral("==")},
        {QStringLiteral("+=|-+"), QStringLiteral("+=|-+")},
        {QStringLiteral("x\ty="), QStringLiteral("x\\ty=")},
    };
    for (const auto &frame : sampleReportFrames(region.facade(), "job.TDX")) {
        host::FrameRun &run = frame->run;
        if (!run.frameURL.endsWith(QLatin1String("job/overall-service-cost")))
            continue;
        ASSERT_FALSE(run.setting->titleRows().isEmpty());
        // The reference reaches into the frame's own setting, so the captions written in the loop
        // below are the ones the renderer reads. The frames were run for this test alone.
        host::TitleGroup &group = run.setting->titleRows()[0].groups[0];
        int name = -1;
        for (int c = 0; c < run.body.columns.size(); ++c) {
            if (run.body.columns[c].caption == QStringLiteral("项目名称"))
                name = c;
        }
        // The index stays -1 if the caption is not found, and using it on the columns would go out
        // of range.
        ASSERT_GE(name, 0);
        for (const auto &c : cases) {
            run.body.columns[name].caption = c.caption;
            // The added "!" tells the group's caption from the column's, so each is proved to be
            // printed in its own right.
            group.caption = c.caption + QLatin1Char('!');
            for (int width : {0, 80}) {
                host::GridRenderContext context;
                context.maxWidth = width;
                const QString text = host::renderGridText(run, context);
                // The first line that starts with "+=" closes the header, and cutting there keeps
                // data rows from satisfying the search. The caption "+=|-+" cannot end it early,
                // because it stands inside a cell and not at the start of a line.
                const QString header = text.left(text.indexOf(QStringLiteral("\n+=")));
                SCOPED_TRACE(
                    qPrintable(QStringLiteral("%1 at %2\n%3").arg(c.shown).arg(width).arg(header)));
                // The spaces on both sides make the match exact: " == " is found neither in a run
                // of border signs nor in the group's "==!".
                EXPECT_TRUE(header.contains(QLatin1Char(' ') + c.shown + QLatin1Char(' ')));
                EXPECT_TRUE(header.contains(QLatin1Char(' ') + c.shown + QStringLiteral("! ")));
            }
        }
        return;
    }
    FAIL() << "no service-fee grid in job.TDX";
}

// The commands' tables are the same blocks: the report's text, grid and the demo at --width.
TEST(TextBlocks, TheCommandsFitTheWidthTheyAreGiven)
{
    const QList<QStringList> commands{
        {"report", testsupport::samplePath("job.TDX"), "--format", "text", "--width", "60"},
        {"grid", "--url", "overallServiceCostGridFrameURL", "--project",
         testsupport::samplePath("job.TDX"), "--width", "60", "--limit", "0"},
        {"demo", "--width", "60"}};
    for (const QStringList &args : commands) {
        const testsupport::HostRun r = testsupport::runHljHost(args);
        ASSERT_EQ(r.status, 0) << qPrintable(args.join(' ') + "\n" + r.err);
        int tables = 0;
        for (const QString &line : r.out.split(QLatin1Char('\n'))) {
            // Just the table lines are measured here. The counter below goes up by line, not by
            // table, and proves that the command printed a table at all.
            if (!line.startsWith(QLatin1Char('|')) && !line.startsWith(QLatin1Char('+')))
                continue;
            ++tables;
            EXPECT_LE(host::displayWidth(line), 60) << qPrintable(args.first() + ": " + line);
        }
        EXPECT_GT(tables, 0) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.out.contains(QStringLiteral("(continued"))) << qPrintable(args.join(' '));
    }
}

TEST(TextBlocks, ControlCharactersAndDirectionMarksShowEscaped)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("plain 文字"), QStringLiteral("plain 文字")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("a\\nb\\tc\\rd")},
        {QString::fromUtf8("x\x07y\x7f"), QStringLiteral("x\\x07y\\x7F")},
        {QStringLiteral("abc") + QChar(0x202E) + QStringLiteral("fed"),
         QStringLiteral("abc\\u202Efed")},
        {QChar(0x200F) + QStringLiteral("1") + QChar(0x2066), QStringLiteral("\\u200F1\\u2066")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(host::escapeControls(c.in), c.out) << qPrintable(c.out);
}

// The text tables are written as they are made, in chunks; what reaches standard output is what
// a file receives, also where a grid spans many chunks.
TEST(TextBlocks, StreamedTablesOfManyChunksReachStandardOutputAsAFileGetsThem)
{
    QTemporaryDir dir;
    TDXModel model =
        host::ProjectFiles::load(QStringLiteral(HLJ_SOURCE_DIR "/data/samples/job.TDX"));
    TDXTable fees =
        model.findTable(QStringLiteral("BusinessDB"), QStringLiteral("OverallServiceCost"));
    // Taken before the loop because the table grows as rows are appended. The copies go round the
    // original records: with 10 of them, row 10 copies record 0 and row 25 copies record 5.
    const int seed = fees.recordCount();
    ASSERT_GT(seed, 0);
    for (int i = seed; i < 3000; ++i) {
        const TDXRecord from = fees.records(i % seed);
        TDXRecord copy = fees.newRecord();
        for (int f = 0; f < fees.fieldCount(); ++f) {
            const QString field = fees.fieldDef(f).name;
            // The ID is not copied, so the new record keeps what newRecord gave it instead of
            // repeating the original's key. The name is compared without regard to case.
            if (field.compare(QLatin1String("OverallServiceCostID"), Qt::CaseInsensitive) != 0)
                copy.setValue(field, from.value(field));
        }
        fees.append(copy);
    }
    const QString project = dir.filePath(QStringLiteral("big.TDX"));
    QString error;
    ASSERT_TRUE(host::ProjectFiles::save(model, project, &error)) << qPrintable(error);
    const QList<QStringList> commands{
        {"grid", "--url", "overallServiceCostGridFrameURL", "--project", project, "--limit", "0"},
        {"report", project, "--format", "text"}};
    for (const QStringList &command : commands) {
        SCOPED_TRACE(qPrintable(command.first()));
        const QString file = dir.filePath(command.first() + QStringLiteral(".txt"));
        const testsupport::HostRun toFile =
            testsupport::runHljHost(command + QStringList{"-o", file});
        ASSERT_EQ(toFile.status, 0) << qPrintable(toFile.err);
        // A file is never fitted to a terminal: --wide gives standard output the same.
        const testsupport::HostRun toStdout =
            testsupport::runHljHost(command + QStringList{"--wide"});
        ASSERT_EQ(toStdout.status, 0) << qPrintable(toStdout.err);
        const QByteArray written = testsupport::readAll(file);
        // The bound is 262144 bytes. A short output could pass through too few chunks to show a
        // fault at their joins.
        EXPECT_GT(written.size(), 4 * (1 << 16));
        // Compared inside EXPECT_TRUE, so a mismatch does not print both of these large texts.
        EXPECT_TRUE(toStdout.out.toUtf8() == written);
        // Every row of a table as wide as its borders: both passes measured the same texts.
        int border = -1;
        // Each border line sets the width for the rows after it, so tables of different widths can
        // follow one another in a report. A row before any border fails, since it is compared with
        // -1.
        for (const QString &line : QString::fromUtf8(written).split('\n')) {
            if (line.startsWith('+')) {
                border = host::displayWidth(line);
            } else if (line.startsWith(QLatin1String("| "))) {
                ASSERT_EQ(host::displayWidth(line), border) << qPrintable(line);
            }
        }
    }
}

} // namespace
