// The man pages and bash completion the build makes from the programs' help texts and option
// table: a page per command holding its options, and completions that offer what the command
// line accepts.

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Holds the man pages and completion scripts in the build folder against what the programs
// themselves say. Command and option names are taken from the output of hlj-host --help and of
// each command's --help, then looked for in the pages; the completion scripts are sourced in a
// real bash and asked for candidates. The man page tests are skipped without help2man, while the
// wrapping and completion tests need only the programs and bash. The helpers cut the help text by
// its layout, so a changed heading or indent there shows up here as a failure.
const QString kBin = QStringLiteral(HLJ_BIN_DIR);

// Takes the block from the "Commands:" heading to the next empty line and keeps the first word of
// each line. Without that heading the result is a single empty name, which the size check in the
// first test catches.
QStringList commands()
{
    const QString help = testsupport::runHljHost({"--help"}).out;
    QStringList names;
    const QString listing = help.section(QStringLiteral("\nCommands:\n"), 1).section("\n\n", 0, 0);
    for (const QString &line : listing.split('\n'))
        names << line.trimmed().section(' ', 0, 0);
    return names;
}

// Picks up an option only where it begins an indented line, not where running text mentions it.
// Both "  -o, --output FILE" and "      --format F" match, giving --output and --format.
QStringList longOptions(const QString &help)
{
    QStringList names;
    auto it = QRegularExpression(QStringLiteral("^  (?:-\\w, )?\\s*(--[\\w-]+)"),
                                 QRegularExpression::MultilineOption)
                  .globalMatch(help);
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

TEST(ShellFiles, EveryCommandHasAManPageWithItsOptions)
{
    if (QStandardPaths::findExecutable(QStringLiteral("help2man")).isEmpty())
        GTEST_SKIP() << "help2man is not installed";
    const QStringList names = commands();
    // A help text that could not be parsed would leave little to loop over, and the test would
    // pass on next to nothing.
    ASSERT_GE(names.size(), 10);
    // The empty name stands for the program itself: its page is hlj-host.1 and its help is asked
    // for without a command. For grid the page is hlj-host-grid.1.
    for (const QString &name : QStringList{QString()} + names) {
        const QString page = kBin + (name.isEmpty() ? QStringLiteral("/man/man1/hlj-host.1")
                                                    : "/man/man1/hlj-host-" + name + ".1");
        const QString roff = QString::fromUtf8(testsupport::readAll(page));
        ASSERT_FALSE(roff.isEmpty()) << qPrintable(page);
        const QStringList args =
            name.isEmpty() ? QStringList{"--help"} : QStringList{name, "--help"};
        const QStringList options = longOptions(testsupport::runHljHost(args).out);
        ASSERT_FALSE(options.isEmpty()) << qPrintable(name);
        // The option is a copy because replace() changes it in place. The page writes a hyphen as
        // \-, so --format is looked for as \-\-format.
        for (QString option : options)
            EXPECT_TRUE(roff.contains(option.replace('-', QStringLiteral("\\-"))))
                << qPrintable(page + ": " + option);
    }
    EXPECT_FALSE(testsupport::readAll(kBin + "/man/man1/hlj-view.1").isEmpty());
}

// A man page section's words without the roff markup.
QString sectionText(const QString &roff, const QString &section)
{
    // Runs from the line after the heading to the next .SH, or to the end for the last section. A
    // section that is not there gives an empty text.
    QString text = roff.section(".SH " + section + '\n', 1).section("\n.SH ", 0, 0);
    // Removes the request and keeps its words: ".B hlj-host" becomes "hlj-host".
    text.remove(
        QRegularExpression(QStringLiteral("^\\.(B|br)\\b ?"), QRegularExpression::MultilineOption));
    // Font changes such as \fB and the spacing marks \, and \/ stand inside words, so they go
    // without leaving a space.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIR]|\\\\[,/]")));
    return text.replace(QStringLiteral("\\-"), QStringLiteral("-")).simplified();
}

// The usages of a help text (the "Usage:" line and its "or:" lines) and its first paragraph.
void usageAndLead(const QString &help, QString *usage, QString *lead)
{
    // Paragraph 0 holds the usages and paragraph 1 the lead; value() gives an empty text where one
    // is missing.
    const QStringList paragraphs = help.split(QStringLiteral("\n\n"));
    QStringList usages;
    // Only the label at the start of a line is dropped. A wrapped line has none and is joined as
    // it is.
    for (QString line : paragraphs.value(0).split('\n'))
        usages << line.remove(QRegularExpression(QStringLiteral("^(Usage| *or):")));
    *usage = usages.join(' ').simplified();
    *lead = paragraphs.value(1).simplified();
}

TEST(ShellFiles, ManPagesHoldTheWholeSynopsisAndTheDescriptionBelowIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("help2man")).isEmpty())
        GTEST_SKIP() << "help2man is not installed";
    // Pairs each page with the help text it has to agree with. The offscreen platform lets
    // hlj-view run without a display.
    QList<QPair<QString, QString>> pages{
        {"hlj-view.1",
         testsupport::runBuiltProgram("hlj-view", {"--help"}, kBin, {"QT_QPA_PLATFORM=offscreen"})
             .out},
        {"hlj-host.1", testsupport::runHljHost({"--help"}).out}};
    for (const QString &name : commands())
        pages.append({"hlj-host-" + name + ".1", testsupport::runHljHost({name, "--help"}).out});
    for (const auto &page : pages) {
        SCOPED_TRACE(qPrintable(page.first));
        const QString roff =
            QString::fromUtf8(testsupport::readAll(kBin + "/man/man1/" + page.first));
        QString usage, lead;
        usageAndLead(page.second, &usage, &lead);
        // An empty usage would equal an empty SYNOPSIS, so it is ruled out before the comparison.
        ASSERT_FALSE(usage.isEmpty());
        EXPECT_EQ(sectionText(roff, "SYNOPSIS"), usage);
        // Its first words: help2man joins and marks up the rest.
        EXPECT_TRUE(sectionText(roff, "DESCRIPTION").startsWith(lead.left(20)))
            << qPrintable(sectionText(roff, "DESCRIPTION"));
    }
}

// grid's page says what the command does (it prints the whole grid, not just a header) and
// names every format --format accepts.
TEST(ShellFiles, GridsManPageNamesEveryFormatItWrites)
{
    if (QStandardPaths::findExecutable(QStringLiteral("help2man")).isEmpty())
        GTEST_SKIP() << "help2man is not installed";
    const QString roff =
        QString::fromUtf8(testsupport::readAll(kBin + "/man/man1/hlj-host-grid.1"));
    EXPECT_FALSE(sectionText(roff, "NAME").contains("header")) << qPrintable(roff.left(300));
    // Refusing an unknown format makes the command list those it accepts, so the test needs no
    // list of its own to keep up to date.
    const QString refused =
        testsupport::runHljHost({"grid", "--url", "bqGridFrameURL", "--format", "none"}).err;
    const QString formats = refused.section("needs one of ", 1).section(", not", 0, 0);
    // Stops here if the message is worded differently and the cut between its two phrases yields
    // no list.
    ASSERT_TRUE(formats.contains("xlsx")) << qPrintable(refused);
    const QString description = sectionText(roff, "DESCRIPTION");
    // The word boundaries keep a format from being found inside a longer word.
    for (const QString &format : formats.split(", "))
        EXPECT_TRUE(QRegularExpression("\\b" + format + "\\b").match(description).hasMatch())
            << qPrintable(format + " is not in: " + description);
}

TEST(ShellFiles, AUsageWrapsToTheTerminalAndStaysOneLineOffIt)
{
    const QString wide = testsupport::runHljHost({"grid", "--help"}).out.section('\n', 0, 0);
    EXPECT_TRUE(wide.endsWith("[--wide] [--width N] [--lang zh|en]")) << qPrintable(wide);
    const QStringList lines = testsupport::runHljHost({"grid", "--help"}, {}, {"COLUMNS=60"})
                                  .out.section(QStringLiteral("\n\n"), 0, 0)
                                  .split('\n');
    ASSERT_GT(lines.size(), 2);
    // The first line starts with "Usage: hlj-host grid ", which is 7 + 9 + 5 = 21 characters; the
    // lines after it are indented by as many, so the options line up.
    for (const QString &line : lines.mid(1)) {
        EXPECT_LE(line.size(), 60);
        EXPECT_TRUE(line.startsWith(QString(21, ' ') + '[') ||
                    line.startsWith(QString(21, ' ') + "--"))
            << qPrintable(line); // under the synopsis, cut between option groups
    }
    // With the white space folded, the wrapped usage must have the same words in the same order:
    // nothing lost or repeated at a break.
    EXPECT_EQ(lines.join(' ').simplified(), wide.simplified());
}

// What the completion offers for a command line typed so far (the last word being completed).
QStringList complete(const QString &program, const QStringList &words)
{
    // Sets the variables bash hands to a completion function, calls it and prints one candidate a
    // line. COMP_CWORD is the index of the last word: 2 for hlj-host grid --fo. The function is
    // named after the program with its hyphen as an underscore, _hlj_host.
    const QString script = QStringLiteral("source '%1/bash-completion/%2'\n"
                                          "COMP_WORDS=(%3)\nCOMP_CWORD=%4\n_%5\n"
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                               .arg(kBin, program)
                               .arg([&] {
                                   QStringList quoted;
                                   // The quotes keep an empty last word as a word of its own. The
                                   // words themselves must hold no single quote.
                                   for (const QString &w : words)
                                       quoted << "'" + w + "'";
                                   return quoted.join(' ');
                               }())
                               .arg(words.size() - 1)
                               .arg(QString(program).replace('-', '_'));
    QProcess bash;
    // Some cases complete relative paths such as data/samples/jo, which exist only from the source
    // folder.
    bash.setWorkingDirectory(QStringLiteral(HLJ_SOURCE_DIR));
    bash.start(QStringLiteral("bash"), {"-c", script});
    // The text returned matches no expected word, so a hanging script fails its case and says why.
    if (!bash.waitForFinished(20000))
        return {"(bash did not finish)"};
    // An empty COMPREPLY still prints one empty line, which must not count as a candidate.
    return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(ShellFiles, CompletionOffersWhatTheCommandLineTakes)
{
    struct Case {
        QString program;
        QStringList words;
        QStringList offered; // all of them among the answers
        QStringList not_offered;
    };
    // Answers depend on the words before: html is offered for grid but not report, and pdf the
    // other way round. In "--data data gr" the option's value must not be taken for the command.
    const QList<Case> cases{
        {"hlj-host", {"hlj-host", ""}, {"grid", "report", "upgrade", "--data"}, {}},
        {"hlj-host", {"hlj-host", "--data", "data", "gr"}, {"grid"}, {"report"}},
        {"hlj-host", {"hlj-host", "grid", "--fo"}, {"--format"}, {"--url"}},
        {"hlj-host",
         {"hlj-host", "grid", "--format", ""},
         {"text", "csv", "tsv", "json", "html"},
         {"pdf"}},
        {"hlj-host", {"hlj-host", "report", "--format", "p"}, {"pdf"}, {"html"}},
        {"hlj-host", {"hlj-host", "report", "data/samples/jo"}, {"data/samples/job.TDX"}, {}},
        {"hlj-host", {"hlj-host", "--data", "dat"}, {"data"}, {}},
        {"hlj-host", {"hlj-host", "upgrade", "-"}, {"-o", "--dry-run", "--help"}, {"--url"}},
        {"hlj-view",
         {"hlj-view", "--audit", "comp"},
         {"compare-budget", "compare-inside"},
         {"budget"}},
        {"hlj-view", {"hlj-view", "--"}, {"--frame", "--screenshot"}, {}},
    };
    for (const Case &c : cases) {
        const QStringList answers = complete(c.program, c.words);
        for (const QString &word : c.offered)
            EXPECT_TRUE(answers.contains(word))
                << qPrintable(c.words.join(' ') + " -> " + answers.join(' '));
        for (const QString &word : c.not_offered)
            EXPECT_FALSE(answers.contains(word))
                << qPrintable(c.words.join(' ') + " -> " + answers.join(' '));
    }
}

} // namespace
