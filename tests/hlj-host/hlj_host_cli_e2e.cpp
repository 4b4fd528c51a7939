// The reference host's command line: the forms every command accepts, the faults it refuses
// with one wording each, help and version.

#include "host/grid/grid_layout.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testsupport::HostRun;

// Ends in a slash, so a sample's file name is appended as it is.
const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");
const QString kJob = kSamples + QStringLiteral("job.TDX");

// The help tests walk this list, so a new command is covered by them once it is added here. The
// report command is not in it; the usage-line test adds that name itself.
const char *const kCommands[] = {"demo",       "compare",    "analysis", "add-job", "flag",
                                 "match-file", "adjust-res", "upgrade",  "views",   "grid"};

// Text without a newline comes back whole, and empty text stays empty.
QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

TEST(HljHostCommandLine, RefusedFormsHaveOneWordingAndStatus)
{
    // In this table status 2 goes with a faulty command line and status 1 with a plug-in file that
    // does not exist. The message is compared for equality, so its wording and the prefix naming
    // the command are both fixed.
    struct Case {
        QStringList args;
        QString message; // the first line on standard error
        int status;
    };
    // The prefix shows who refuses: a bad --max-input is reported by hlj-host alone even with a
    // command after it, while a missing --data directory or --plugin file is reported under the
    // command. A short option is reported by its long name, so -j lots complains about --jobs. At
    // the upper limit, 2G is 2048 MiB, one more than allowed, and 99999999999G is about 1.07e20
    // bytes, beyond a 64-bit integer, so it must be refused and not wrap round to a small size.
    const QList<Case> cases{
        {{"--bogus"}, "hlj-host: unknown option --bogus", 2},
        {{"views", "-x"}, "hlj-host views: unknown option -x", 2},
        {{"nothing"}, "hlj-host: unknown command nothing", 2},
        {{"--data", "/no/such/dir", "views"},
         "hlj-host views: option --data: no directory /no/such/dir",
         2},
        {{"--plugin", "/no/such/dir/nothing.so", "views"},
         "hlj-host views: /no/such/dir/nothing.so: no such file",
         1},
        {{"match-file"}, "hlj-host match-file: option --kind is required", 2},
        {{"match-file", "--kind"}, "hlj-host match-file: option --kind needs a value", 2},
        {{"match-file", "--kind=ten"},
         "hlj-host match-file: option --kind needs an integer, not 'ten'",
         2},
        {{"match-file", "--kind", "11", "extra"},
         "hlj-host match-file: unexpected argument extra",
         2},
        {{"match-file", "--kind", "11", "--bogus"},
         "hlj-host match-file: unknown option --bogus",
         2},
        {{"compare", kJob}, "hlj-host compare: missing argument SECOND.TDX", 2},
        {{"compare", "-", "-"}, "hlj-host compare: standard input (-) can be read only once", 2},
        {{"flag", kJob, "--table", "NormItem", "--id", "101", "--field", "IsDJSG", "--set=yes"},
         "hlj-host flag: option --set takes no value",
         2},
        {{"flag", kJob, "--table", "NormItem", "--id", "101", "--field", "IsXX", "--set"},
         "hlj-host flag: option --field needs one of IsDJSG, IsYJSG, not 'IsXX'",
         2},
        {{"flag", kJob, "--table", "NormItem", "--id", "101", "--field", "IsDJSG"},
         "hlj-host flag: exactly one of --set and --clear",
         2},
        {{"flag", kJob, "--table", "NormItem", "--id", "101", "--field", "IsDJSG", "--set", "-o",
          "-", "--format", "json"},
         "hlj-host flag: --format json and the project on standard output (-) cannot share it",
         2},
        {{"views", "--format", "xml"},
         "hlj-host views: option --format needs one of text, json, not 'xml'",
         2},
        {{"upgrade"}, "hlj-host upgrade: missing argument FILE", 2},
        {{"upgrade", "--jobs", "0", kJob},
         "hlj-host upgrade: option --jobs needs an integer from 1 to 256, not '0'",
         2},
        {{"upgrade", "-j", "lots", kJob},
         "hlj-host upgrade: option --jobs needs an integer from 1 to 256, not 'lots'",
         2},
        {{"demo", "--project"}, "hlj-host demo: option --project needs a value", 2},
        {{"--max-input", "lots", "views"},
         "hlj-host: option --max-input needs a size such as 800M or 1G, not 'lots'",
         2},
        {{"--max-input", "0", "views"},
         "hlj-host: option --max-input needs a size from 1 byte to 2047 MiB, not '0'",
         2},
        {{"--max-input", "2G", "views"},
         "hlj-host: option --max-input needs a size from 1 byte to 2047 MiB, not '2G'",
         2},
        {{"--max-input", "99999999999G", "views"},
         "hlj-host: option --max-input needs a size from 1 byte to 2047 MiB, not '99999999999G'",
         2},
    };
    for (const Case &c : cases) {
        // One process per case, so no case depends on what an earlier one left behind.
        const HostRun r = testsupport::runHljHost(c.args);
        EXPECT_EQ(r.status, c.status) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_EQ(firstLine(r.err), c.message) << qPrintable(c.args.join(' '));
        // Under --format json the refusal is also a document on standard output.
        EXPECT_EQ(r.out.isEmpty(), !c.args.contains("json")) << qPrintable(c.args.join(' '));
    }
}

TEST(HljHostCommandLine, ValuesAttachedOrSeparateMeanTheSame)
{
    const HostRun separate = testsupport::runHljHost({"match-file", "--kind", "10"});
    const HostRun attached = testsupport::runHljHost({"match-file", "--kind=10"});
    // Stops here on failure, since two runs that fail alike would also have equal output.
    ASSERT_EQ(separate.status, 0) << qPrintable(separate.err);
    EXPECT_EQ(attached.status, 0);
    EXPECT_EQ(attached.out, separate.out);
    // The attached form has to work for an option that stands before the command too.
    const HostRun global = testsupport::runHljHost({"--data=" HLJ_SOURCE_DIR "/data", "views"});
    EXPECT_EQ(global.status, 0) << qPrintable(global.err);
}

TEST(HljHostCommandLine, AProjectOverTheInputLimitIsRefusedUnlessTheLimitIsRaised)
{
    // Taken from the file, so the sample may change without touching the messages. It has to stay
    // above 1 KiB and within 64 KiB for the limits below to make sense.
    const QString size = QString::number(QFileInfo(kJob).size());
    const QString over = "the file is too large: " + size + " bytes, the limit is 1 KiB";
    const HostRun low = testsupport::runHljHost({"--max-input", "1K", "views", "--project", kJob});
    EXPECT_EQ(low.status, 2);
    EXPECT_EQ(firstLine(low.err),
              "hlj-host views: cannot read " + kJob + ": " + over + "; --max-input raises it");
    // A pipe has no size to ask for in advance, so this message gives the limit but no byte count.
    // The limit is written 1k here and 1K above: the suffix works in either case.
    const HostRun piped = testsupport::runHljHost({"--max-input=1k", "views", "--project", "-"},
                                                  testsupport::readAll(kJob));
    EXPECT_EQ(firstLine(piped.err), "hlj-host views: cannot read standard input: the input is too "
                                    "large: the limit is 1 KiB; --max-input raises it");
    // Covers a K suffix, a MiB suffix and a plain number of bytes. The last limit is exactly the
    // file's size, so the limit is inclusive: a file of that many bytes still loads.
    for (const QString &limit : {QString("64K"), QString("1MiB"), size}) {
        const HostRun raised =
            testsupport::runHljHost({"--max-input", limit, "views", "--project", kJob});
        EXPECT_EQ(raised.status, 0) << qPrintable(limit) << qPrintable(raised.err);
    }

    // The default lets in more than a 10^6-row project (790 MB), and no limit lets in what one
    // buffer cannot hold. Sparse files: no disk space used, and refused before a byte is read.
    QTemporaryDir dir;
    // resize() sets the length without writing data, and the file closes when the lambda returns,
    // before the host opens it. EXPECT_TRUE is used because ASSERT_* needs a function returning
    // void. The temporary directory removes the files at the end of the test.
    const auto sparse = [&dir](const QString &name, qint64 bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
        return file.fileName();
    };
    // 2^30 + 1 = 1073741825 bytes, one more than the default limit of 1 GiB.
    const QString gib = sparse("over-default.TDX", (qint64(1) << 30) + 1);
    const HostRun byDefault = testsupport::runHljHost({"views", "--project", gib});
    EXPECT_EQ(firstLine(byDefault.err),
              "hlj-host views: cannot read " + gib +
                  ": the file is too large: 1073741825 bytes, the limit is 1 GiB; --max-input "
                  "raises it");
    // 2200 MiB is 2306867200 bytes, which does not fit a 32-bit int, so the shift is done in
    // qint64.
    const QString huge = sparse("over-cap.TDX", qint64(2200) << 20);
    const HostRun capped =
        testsupport::runHljHost({"--max-input", "2047M", "views", "--project", huge});
    // 2047M is the highest value --max-input takes, so the message ends without the hint to raise
    // it; the equality check would catch the hint coming back.
    EXPECT_EQ(firstLine(capped.err), "hlj-host views: cannot read " + huge +
                                         ": the file is too large: 2306867200 bytes, the limit "
                                         "is 2047 MiB");
}

TEST(HljHostCommandLine, HelpAndVersionGoToStandardOutput)
{
    for (const char *command : kCommands) {
        for (const char *flag : {"--help", "-h"}) {
            const HostRun r = testsupport::runHljHost({command, flag});
            EXPECT_EQ(r.status, 0) << command;
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: hlj-host ") + command)) << command;
            // The first example has to call the command it belongs to, directly under the Examples
            // heading.
            EXPECT_TRUE(r.out.contains("\nExamples:\n  hlj-host " + QString(command))) << command;
            EXPECT_TRUE(r.err.isEmpty()) << command;
        }
    }
    const HostRun help = testsupport::runHljHost({"--help"});
    EXPECT_EQ(help.status, 0);
    // The newline, two spaces and trailing space tie the match to a command's own row in the list,
    // so a mention of the name inside a sentence does not count.
    for (const char *command : kCommands)
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + command + " ")) << command;

    const HostRun version = testsupport::runHljHost({"--version"});
    EXPECT_EQ(version.status, 0);
    // The newline after the version is part of the match, so a longer version string that merely
    // begins the same way fails.
    EXPECT_TRUE(version.out.startsWith("hlj-host " HLJ_VERSION "\n")) << qPrintable(version.out);
    EXPECT_TRUE(version.out.contains("plug-in " HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so\n"));
    // qVersion() is the Qt library this test is running with, so the host has to report that same
    // run-time version.
    EXPECT_TRUE(version.out.contains(QStringLiteral("Qt ") + qVersion()));
}

// The usage line is the man page's synopsis: every option of the command's own list is in it
// (by its short or its long name), --lang too, save --help, which the second usage line names,
// and --rows, kept only for older scripts.
TEST(HljHostCommandLine, UsageLineNamesEveryOptionTheHelpLists)
{
    // Captures the short name, if there is one, and the long name: a row starting \"-j, --jobs\"
    // gives -j and --jobs, and a row with only a long name leaves the first capture empty.
    // MultilineOption lets ^ match at the start of each row, not just of the text.
    static const QRegularExpression listed(QStringLiteral("^\\s+(?:(-[a-z]), )?(--[a-z-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList commands{QStringLiteral("report")};
    for (const char *command : kCommands)
        commands << QString::fromLatin1(command);
    for (const QString &command : qAsConst(commands)) {
        const HostRun r = testsupport::runHljHost({command, QStringLiteral("--help")});
        const QString usage = firstLine(r.out);
        // What follows the Options heading; a help text without that heading gives an empty
        // string, which the assertion below rejects before the loop could pass on nothing.
        const QString options = r.out.section(QStringLiteral("\nOptions:\n"), 1);
        ASSERT_FALSE(options.isEmpty()) << qPrintable(command);
        // Reads up to the first blank line only, so blocks further down the help are not taken for
        // the command's own options.
        auto it = listed.globalMatch(options.section(QStringLiteral("\n\n"), 0, 0));
        // The name must follow a bracket, a space or a bar. That keeps a short option from being
        // found inside a long one: -w does not match in --wide, where a second dash comes before
        // it. The empty check matters because an option without a short name would otherwise
        // search for nothing and match almost anywhere.
        const auto named = [&](const QString &option) {
            return !option.isEmpty() &&
                   QRegularExpression(QStringLiteral("[\\[ |]%1\\b").arg(option))
                       .match(usage)
                       .hasMatch();
        };
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(2);
            if (name == QLatin1String("--help") || name == QLatin1String("--rows"))
                continue;
            // One of the two names is enough, as the usage line need not give both.
            EXPECT_TRUE(named(m.captured(1)) || named(name))
                << qPrintable(command) << " " << qPrintable(name) << ": " << qPrintable(usage);
        }
    }
}

TEST(HljHostCommandLine, DashReadsStandardInputAndWritesStandardOutput)
{
    const QByteArray job = testsupport::readAll(kJob);
    ASSERT_FALSE(job.isEmpty());
    // The first project comes from the pipe and the second from a file. The pair is refused with
    // status 1, and the refusal, printed on standard output, calls the piped project standard
    // input in place of a path.
    const HostRun compare =
        testsupport::runHljHost({"compare", "-", kSamples + "job_2010.TDX"}, job);
    EXPECT_EQ(compare.status, 1);
    EXPECT_TRUE(compare.out.contains("refused: new comparison of standard input and"));

    // The saved project is the whole of standard output; the report moves to standard error.
    const HostRun flag = testsupport::runHljHost(
        {"flag", "-", "--table", "NormItem", "--id", "101", "--field", "IsDJSG", "--set"}, job);
    // No -o is given: a project read from standard input is written to standard output by default.
    ASSERT_EQ(flag.status, 0) << qPrintable(flag.err);
    EXPECT_TRUE(flag.err.contains("3 row(s) changed")) << qPrintable(flag.err);
    EXPECT_TRUE(flag.out.trimmed().startsWith('{'));
    // Feeds the saved project back in with the same change. The first run changed 3 rows, this one
    // changes 0 and still succeeds, which shows both that the output is a readable project and
    // that the flag was stored in it. Here -o - spells out the destination.
    const HostRun again = testsupport::runHljHost({"flag", "-", "--table", "NormItem", "--id",
                                                   "101", "--field", "IsDJSG", "--set", "-o", "-"},
                                                  flag.out.toUtf8());
    EXPECT_EQ(again.status, 0) << qPrintable(again.err);
    EXPECT_TRUE(again.err.contains("0 row(s) changed"));
}

// grid finds the frame from its URL, URL function or short name and the view or project.
TEST(HljHostFrameLookup, EveryNameOfAFrameFindsTheSameExtension)
{
    // The title, the extension class with its view, and the URL with its function. The forms below
    // are compared with this beginning only, since the tables after it may differ with the
    // project.
    const QString header = QStringLiteral(
        "general-contractor service fee (总承包服务费)\n"
        "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension · budget audit (YS) · unit project\n"
        "NRTJobFrameURLUtils::overallServiceCostGridFrameURL (nrt://job/overall-service-cost)\n");
    // The first two forms state the audit and the view. The last two leave them to the project,
    // and the fourth also names the extension, which has to agree with what the lookup finds.
    const QList<QStringList> forms{
        {"--url", "nrt://job/overall-service-cost", "--audit", "budget", "--view", "job"},
        {"--url", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL", "--audit=YS",
         "--view=job"},
        {"--url", "overallServiceCostGridFrameURL", "--project", kJob},
        {"--url", "overallServiceCostGridFrameURL", "--project", kJob, "--extension",
         "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension"},
    };
    for (const QStringList &form : forms) {
        const HostRun r = testsupport::runHljHost(QStringList{"grid"} + form);
        EXPECT_EQ(r.status, 0) << qPrintable(form.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.out.startsWith(header)) << qPrintable(form.join(' '));
    }
}

TEST(HljHostFrameLookup, WrongOrTooVagueNamesAreRefused)
{
    // Unlike the table of refused forms above, only the start of the message is compared, so a
    // message may go on to list candidates or details.
    struct Case {
        QStringList args;
        QString message; // how the first line on standard error starts
        int status;
    };
    // Status 2 is for names that are unknown, ambiguous or incomplete; status 1 is for a view that
    // was found but has no such extension. The short name overallServiceCostGridFrameURL is
    // refused here although the previous test accepts it, because nothing given here, neither a
    // view nor a project, narrows it down.
    const QList<Case> cases{
        {{"--url", "noSuchFrameURL"},
         "hlj-host grid: unknown frame URL or URL function noSuchFrameURL",
         2},
        {{"--url", "overallServiceCostGridFrameURL"},
         "hlj-host grid: overallServiceCostGridFrameURL names more than one frame",
         2},
        {{"--url", "NRTJobFrameURLUtils::bqGridFrameURL"},
         "hlj-host grid: more than one view customises NRTJobFrameURLUtils::bqGridFrameURL",
         2},
        {{"--url", "bqGridFrameURL", "--audit", "budget", "--view", "job", "--extension",
          "AXMJSHLJFBFXGridFrameExtension"},
         "hlj-host grid: no view registers AXMJSHLJFBFXGridFrameExtension under "
         "NRTJobFrameURLUtils::bqGridFrameURL",
         1},
        {{"--url", "bqGridFrameURL", "--audit", "budget"},
         "hlj-host grid: options --audit and --view go together",
         2},
        {{"--url", "bqGridFrameURL", "--audit", "budget", "--view", "nowhere"},
         "hlj-host grid: no view budget nowhere",
         2},
        // A construction project in a unit-project view: the audit's views for it are searched
        // instead, and the refusal says so.
        {{"--url", "bqGridFrameURL", "--audit", "budget", "--view", "job", "--project",
          kSamples + "bid.TDX"},
         "hlj-host grid: the project is a construction project, which the budget job view does "
         "not show; in the budget audit's views for it, no view registers an extension under",
         1},
    };
    for (const Case &c : cases) {
        const HostRun r = testsupport::runHljHost(QStringList{"grid"} + c.args);
        EXPECT_EQ(r.status, c.status) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith(c.message)) << qPrintable(c.args.join(' ')) << "\n"
                                                 << qPrintable(r.err);
    }
}

TEST(HljHostFrameLookup, AProjectOfAnotherKindMovesToTheViewThatShowsIt)
{
    // The same project and view as in the last refused case, but this frame does have an extension
    // in a construction-project view, so the command switches to that view and succeeds.
    const HostRun grid = testsupport::runHljHost({"grid", "--url", "bidCostAnalysisGridFrameURL",
                                                  "--audit", "budget", "--view", "job", "--project",
                                                  kSamples + "bid.TDX", "--bill-style", "3"});
    EXPECT_EQ(grid.status, 0) << qPrintable(grid.err);
    // The notice goes to standard error, which leaves standard output starting with the frame's
    // title as if the right view had been asked for.
    EXPECT_TRUE(grid.err.startsWith("hlj-host grid: the project is a construction project, which "
                                    "the budget job view does not show; using the budget "
                                    "bid-sum view\n"))
        << qPrintable(grid.err);
    EXPECT_TRUE(grid.out.startsWith("cost analysis (造价分析)\n"
                                    "AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension"));

    // The demo makes the same move, but tells of it on standard output as part of its text.
    const HostRun demo =
        testsupport::runHljHost({"demo", "--project", kSamples + "bid.TDX", "--wide"});
    EXPECT_EQ(demo.status, 0) << qPrintable(demo.err);
    EXPECT_TRUE(demo.out.contains("It is a construction project, which the budget-audit "
                                  "unit-project view does not show: the road runs in the view "
                                  "budget audit (YS), construction project\n"))
        << qPrintable(demo.out);
    // Under zh the line names the project's kind and the view in Chinese too.
    const HostRun zh = testsupport::runHljHost(
        {"--lang", "zh", "demo", "--project", kSamples + "bid.TDX", "--wide"});
    EXPECT_TRUE(zh.out.contains(
        "这是一个建设项目，预算审核的单位工程视图不显示它：演示改在视图“预算审核（YS）, "
        "建设项目”中进行\n"))
        << qPrintable(zh.out);
    // Back to the English run: the plug-in it obtains must be the construction-project one, so the
    // view really changed and not just the sentence about it.
    EXPECT_TRUE(demo.out.contains("gets AXMHeiLongJiangYSBidUIPlugin"));
}

TEST(HljHostTerminalWidth, TablesFitColumnsUnlessWide)
{
    const QStringList grid{"grid",      "--url", "overallServiceCostGridFrameURL",
                           "--project", kJob,    "--rows"};
    // The width of the widest line as host::displayWidth measures it, not its length in
    // characters; empty text gives 0.
    auto widest = [](const QString &text) {
        int width = 0;
        for (const QString &line : text.split('\n'))
            width = qMax(width, host::displayWidth(line));
        return width;
    };
    // The second argument is what the host reads on standard input, empty here, and the third sets
    // its environment.
    const HostRun fitted = testsupport::runHljHost(grid, {}, {"COLUMNS=80"});
    ASSERT_EQ(fitted.status, 0) << qPrintable(fitted.err);
    // The title lines name the layout file, which is as long as the checkout's path.
    const QString tables = fitted.out.section("\n\n", 1);
    EXPECT_LE(widest(tables), 80) << qPrintable(fitted.out);
    // The ellipsis shows that something was cut to fit. Without this check a table that is narrow
    // anyway would satisfy the limit.
    EXPECT_TRUE(tables.contains(QStringLiteral("…")));

    // With the same COLUMNS=80, --wide has to win, and the result above 80 confirms that the uncut
    // table needs more room than the terminal has.
    const HostRun wide = testsupport::runHljHost(grid + QStringList{"--wide"}, {}, {"COLUMNS=80"});
    EXPECT_GT(widest(wide.out.section("\n\n", 1)), 80);
    // A pipe without COLUMNS is 80 columns wide; --width overrides COLUMNS.
    EXPECT_EQ(testsupport::runHljHost(grid).out, fitted.out);
    // Asks for 80 columns against COLUMNS=200; output equal to the fitted run means the option
    // decided.
    EXPECT_EQ(testsupport::runHljHost(grid + QStringList{"--width", "80"}, {}, {"COLUMNS=200"}).out,
              fitted.out);

    // The demo's boxed headers; its prose lines are not tables.
    const HostRun demo = testsupport::runHljHost({"demo"}, {}, {"COLUMNS=100"});
    EXPECT_EQ(demo.status, 0);
    // Collects only lines that begin with a box character, then requires at least one, because the
    // width of an empty list is 0 and would pass the limit of 100.
    QStringList boxes;
    for (const QString &line : demo.out.split('\n')) {
        if (line.startsWith('|') || line.startsWith('+'))
            boxes.append(line);
    }
    EXPECT_FALSE(boxes.isEmpty());
    EXPECT_LE(widest(boxes.join('\n')), 100) << qPrintable(demo.out);

    // The matrix's frame lines: the class moves to a line of its own rather than overflow.
    const HostRun views = testsupport::runHljHost({"views"}, {}, {"COLUMNS=80"});
    // A frame's row is indented and starts with its number and two spaces, as in \"  12  \";
    // headings and the class lines without a number are passed over.
    const QRegularExpression frameLine(QStringLiteral("^ +\\d+  "));
    int frames = 0;
    for (const QString &line : views.out.split('\n')) {
        if (!frameLine.match(line).hasMatch())
            continue;
        ++frames;
        EXPECT_LE(host::displayWidth(line), 80) << qPrintable(line);
    }
    // Guards the loop above: if the layout changed and the pattern matched nothing, no width would
    // have been checked.
    EXPECT_GT(frames, 10);
    // The matrix follows the same rule as the grid: without COLUMNS, piped output is laid out for
    // 80 columns.
    EXPECT_EQ(testsupport::runHljHost({"views"}, {}, {"COLUMNS=80"}).out,
              testsupport::runHljHost({"views"}).out);
}

} // namespace
