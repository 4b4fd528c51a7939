// The command examples of README.md and docs/*.md, run as the docs show them. A fenced block
// marked `console` is a session: lines starting with "$ " are commands, the lines below one are
// (an excerpt of) its output. See docs/hlj-host.md, "Examples in the docs".

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Runs documentation as tests by comparing what docs and help texts say with what the built
// program and source tree show. readDoc turns a markdown file into sessions of commands with
// expected output; DocExamples passes each command to runCommand, carries its exit status to the
// next, and compares the result through outputMatches. Further tests run the help examples,
// compare documented synopses with printed usage lines, look for the checkout's path in tracked
// files, and hold the architecture tables against the headers. The two folder constants are the
// roots for reading files and running commands.
const QString kSource = QStringLiteral(HLJ_SOURCE_DIR);
const QString kBin = QStringLiteral(HLJ_BIN_DIR);

// The expected lines follow the command directly in the doc, so expected.at(k) stands at doc line
// line + 1 + k. The failure message relies on this to point at the right line.
struct Command {
    int line = 0; // in the doc, from 1
    QString text;
    QStringList expected;
};

// Commands of one console block, in doc order. They share the carried exit status and the files
// they leave behind, but not shell state such as variables or a changed folder, because each runs
// in its own bash.
struct Session {
    int line = 0;
    QList<Command> commands;
};

// Parsing does not stop at a fault: it is recorded here and the remaining blocks are still read,
// so one run reports them together.
struct Doc {
    QList<Session> sessions;
    QStringList faults; // "file:line: why" for blocks that break the convention
};

Doc readDoc(const QString &name)
{
    Doc doc;
    QFile file(kSource + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        doc.faults << name + QStringLiteral(": cannot read");
        return doc;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inBlock = false;
    bool console = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QLatin1String("```"))) {
            // A line starting with three backticks flips the state, whatever follows them. The
            // word after them counts only when the flip opens a block, so a closing fence leaves
            // console false.
            inBlock = !inBlock;
            console = inBlock && line.mid(3).trimmed() == QLatin1String("console");
            if (console)
                doc.sessions.append(Session{i + 1, {}});
            continue;
        }
        if (!inBlock)
            continue;
        const bool prompt = line.startsWith(QLatin1String("$ "));
        if (!console) {
            if (prompt)
                doc.faults << QStringLiteral("%1:%2: a command outside a console block; mark the "
                                             "block ```console or drop the \"$ \"")
                                  .arg(name)
                                  .arg(i + 1);
            continue;
        }
        // last() is valid here: console becomes true only in the step that also appends a session.
        Session &session = doc.sessions.last();
        if (prompt)
            session.commands.append(Command{i + 1, line.mid(2), {}});
        else if (!session.commands.isEmpty())
            session.commands.last().expected.append(line);
        else
            doc.faults
                << QStringLiteral("%1:%2: output before the first command").arg(name).arg(i + 1);
    }
    return doc;
}

// "..." or "…" alone skips any lines; within a line either matches any text.
bool lineMatches(const QString &expected, const QString &actual)
{
    QStringList parts;
    // The text between wildcards is escaped, so brackets, plus signs and the like match
    // themselves. "GUID {…}" splits into "GUID {" and "}", which are rejoined with ".*" and must
    // cover the whole line. A wildcard at either end leaves an empty part, which puts ".*" at that
    // end.
    for (const QString &part : expected.split(QRegularExpression(QStringLiteral("\\.\\.\\.|…"))))
        parts.append(QRegularExpression::escape(part));
    // The anchors make this a whole-line match; without them "id" would also accept "grid".
    return QRegularExpression(QStringLiteral("\\A") + parts.join(QStringLiteral(".*")) +
                              QStringLiteral("\\z"))
        .match(actual)
        .hasMatch();
}

bool isSkip(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed == QLatin1String("...") || trimmed == QStringLiteral("…");
}

// Whether the output starts with the expected lines (skips allowed); *where says which
// expected line failed.
bool outputMatches(const QStringList &expected, const QStringList &actual, int *where)
{
    // Positions reachable in the output after each expected line (skips branch).
    QList<int> positions{0};
    // Following all reachable positions at once avoids backtracking when a skip could end in
    // several places. With four output lines and expected "id\tname", "...", "saved …", the
    // positions go {0}, {1}, {1, 2, 3, 4}, {4}: after the skip all remaining places are open, and
    // only index 3 holds the "saved" line.
    for (int e = 0; e < expected.size(); ++e) {
        QList<int> next;
        for (int p : positions) {
            if (isSkip(expected.at(e))) {
                // The bound includes actual.size(), so a skip may swallow the rest of the output
                // or, at its end, nothing. Starts overlap when one skip follows another, hence the
                // check for duplicates.
                for (int q = p; q <= actual.size(); ++q)
                    if (!next.contains(q))
                        next.append(q);
            } else if (p < actual.size() && lineMatches(expected.at(e), actual.at(p))) {
                if (!next.contains(p + 1))
                    next.append(p + 1);
            }
        }
        // No position survived, so this expected line is the first that cannot be placed. *where
        // is written only here; on success it keeps the caller's value.
        if (next.isEmpty()) {
            *where = e;
            return false;
        }
        positions = next;
    }
    // Output left over after the last expected line is accepted, which is what lets a doc show
    // just the beginning. An empty expected list therefore matches any output.
    return true;
}

QStringList trimmedLines(const QString &text)
{
    // Splitting "a\n" gives "a" and an empty string, and splitting empty text gives one empty
    // string; dropping empty lines from the end turns these into one line and none. Leading and
    // inner blank lines stay, as do trailing tabs.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs a command as a person would in the build's bin folder, with hlj-host on the path;
// the previous command's status is $? for "echo $?".
QString runCommand(const QString &command, int previousStatus, const QString &scratch, int *status)
{
    QProcess p;
    p.setWorkingDirectory(kBin);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited terminal width could change how a program wraps its output, and with it the
    // comparison.
    env.remove(QStringLiteral("COLUMNS"));
    env.insert(QStringLiteral("PATH"), kBin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("TMPDIR"), scratch);
    p.setProcessEnvironment(env);
    // Error messages arrive in the same text as normal output, so a doc can show a failing
    // command's message as its output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The subshell sets $? before the command starts, so "echo $?" prints the status of the
    // previous process. The number is filled in before the command is appended, so percent signs
    // in the command are left alone.
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("(exit %1); ").arg(previousStatus) + command});
    // A command that reads standard input gets end of file at once instead of waiting for the time
    // limit.
    p.closeWriteChannel();
    // Also false when bash cannot be started. Both cases, like a crash below, give status -1,
    // which no normal exit code equals.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        *status = -1;
        return QStringLiteral("(did not finish)");
    }
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

std::vector<std::string> docFiles()
{
    std::vector<std::string> files{"README.md"};
    const QStringList docs = QDir(kSource + QStringLiteral("/docs"))
                                 .entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    for (const QString &doc : docs)
        files.push_back("docs/" + doc.toStdString());
    return files;
}

class DocExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(DocExamples, RunAsShown)
{
    const QString name = QString::fromStdString(GetParam());
    const Doc doc = readDoc(name);
    for (const QString &fault : doc.faults)
        ADD_FAILURE() << qPrintable(fault);
    // The docs write scratch files under /tmp/; each doc gets a folder of its own instead.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString tmp = scratch.path() + QLatin1Char('/');
    for (const Session &session : doc.sessions) {
        // Starts at 0 for each session, so a block's first command does not depend on how the
        // block before it ended.
        int status = 0;
        for (int c = 0; c < session.commands.size(); ++c) {
            const Command &command = session.commands.at(c);
            QString text = command.text;
            // The expected lines get the same replacement below, so a path the command prints
            // still agrees with the doc.
            text.replace(QStringLiteral("/tmp/"), tmp);
            const QString output = runCommand(text, status, scratch.path(), &status);
            QStringList expected = command.expected;
            for (QString &line : expected)
                line.replace(QStringLiteral("/tmp/"), tmp);
            const QStringList actual = trimmedLines(output);
            int where = 0;
            const QString at =
                QStringLiteral("%1:%2: $ %3").arg(name).arg(command.line).arg(command.text);
            // Trimming the expected lines drops blank lines before the next prompt or closing
            // fence. Only lines at the end are removed, so where still indexes command.expected.
            if (!outputMatches(trimmedLines(expected.join(QLatin1Char('\n'))), actual, &where)) {
                ADD_FAILURE() << qPrintable(at) << "\n  the output does not match line "
                              << command.line + 1 + where << ": "
                              << qPrintable(expected.value(where)) << "\n  output:\n"
                              << qPrintable(output);
                // status already holds this command's result, so a following "echo $?" is still
                // judged correctly after a mismatch.
                continue;
            }
            // A command shown without output must succeed (or its status be shown next).
            const bool statusShown =
                c + 1 < session.commands.size() &&
                session.commands.at(c + 1).text.startsWith(QLatin1String("echo $?"));
            // With expected output shown, the status is not checked: the matched text is the
            // claim, and it may be an error message.
            if (command.expected.isEmpty() && !statusShown && status != 0)
                ADD_FAILURE() << qPrintable(at) << "\n  exit status " << status << "\n  output:\n"
                              << qPrintable(output);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExamples, ::testing::ValuesIn(docFiles()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             QString name = QString::fromStdString(info.param);
                             // Test names may hold only letters, digits and underscores here, and
                             // must differ: "docs/hlj-host.md" becomes "docs_hlj_host_md".
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

// The examples of every command's --help, run where the docs run: they must at least parse
// and find their files (status 0, or 1 for a check that refuses).
TEST(HelpExamples, RunFromTheBinFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    int status = 0;
    const QStringList help =
        trimmedLines(runCommand(QStringLiteral("hlj-host --help"), 0, scratch.path(), &status));
    ASSERT_EQ(status, 0);
    QStringList commands;
    // indexOf gives -1 when the heading is absent, so i starts at 0 and the i > 0 condition keeps
    // the loop from running. The list ends at the first line without a two-space indent, a blank
    // one included.
    for (int i = help.indexOf(QStringLiteral("Commands:")) + 1; i > 0 && i < help.size(); ++i) {
        if (!help.at(i).startsWith(QLatin1String("  ")))
            break;
        commands.append(help.at(i).trimmed().section(QLatin1Char(' '), 0, 0));
    }
    // Guards against an empty pass: if the help layout changed and nothing were collected, the
    // loop below would check nothing.
    ASSERT_GE(commands.size(), 10);
    for (const QString &command : commands) {
        const QStringList lines = trimmedLines(runCommand(
            QStringLiteral("hlj-host %1 --help").arg(command), 0, scratch.path(), &status));
        const int first = lines.indexOf(QStringLiteral("Examples:")) + 1;
        EXPECT_GT(first, 0) << qPrintable(command) << " --help shows no example";
        // Everything after the heading up to the end of the help is run as a command, so the
        // examples have to be its last section.
        for (int i = first; first > 0 && i < lines.size(); ++i) {
            QString example = lines.at(i).trimmed();
            example.replace(QStringLiteral("/tmp/"), scratch.path() + QLatin1Char('/'));
            const QString output = runCommand(example, 0, scratch.path(), &status);
            EXPECT_TRUE(status == 0 || status == 1)
                << qPrintable(command) << " --help: " << qPrintable(lines.at(i).trimmed())
                << "\n  exit status " << status << "\n"
                << qPrintable(output);
        }
    }
}

// The commands hlj-host lists under "Commands:" in its help.
QStringList hostCommands(const QString &scratch)
{
    int status = 0;
    // The status is not passed on. A run without the heading yields an empty list, which the
    // caller's minimum count turns into a failure.
    const QStringList help =
        trimmedLines(runCommand(QStringLiteral("hlj-host --help"), 0, scratch, &status));
    QStringList commands;
    for (int i = help.indexOf(QStringLiteral("Commands:")) + 1; i > 0 && i < help.size(); ++i) {
        if (!help.at(i).startsWith(QLatin1String("  ")))
            break;
        commands.append(help.at(i).trimmed().section(QLatin1Char(' '), 0, 0));
    }
    return commands;
}

// A command's synopsis in the docs (a plain block opening with "hlj-host COMMAND") is its usage
// line as the program prints it, wrapped as the doc likes.
TEST(DocSynopses, AreTheUsageLines)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QStringList commands = hostCommands(scratch.path());
    ASSERT_GE(commands.size(), 10);
    int synopses = 0;
    for (const std::string &name : docFiles()) {
        QFile file(kSource + QLatin1Char('/') + QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QString command = lines.at(i + 1).section(QLatin1Char(' '), 1, 1);
            // The fence must be bare, so console sessions that begin with a prompt are not taken
            // for synopses. The second word must be a listed command, which leaves out other
            // blocks that open with the program's name.
            if (lines.at(i) != QLatin1String("```") ||
                !lines.at(i + 1).startsWith(QLatin1String("hlj-host ")) ||
                !commands.contains(command))
                continue;
            QStringList block;
            for (int j = i + 1; j < lines.size() && !lines.at(j).startsWith(QLatin1String("```"));
                 ++j)
                block << lines.at(j);
            int status = 0;
            const QString usage = runCommand(QStringLiteral("hlj-host %1 --help").arg(command), 0,
                                             scratch.path(), &status)
                                      .section(QLatin1Char('\n'), 0, 0);
            ++synopses;
            // simplified() folds line breaks and indentation into single spaces, so a synopsis
            // wrapped over several lines equals the one-line usage. The printed line is not folded
            // and must itself use single spaces.
            EXPECT_EQ(block.join(QLatin1Char(' ')).simplified().toStdString(),
                      usage.section(QStringLiteral("Usage: "), 1).toStdString())
                << name << ":" << i + 2;
        }
    }
    EXPECT_GE(synopses, 5);
}

// The matcher itself, on a small fixture, so a doc that passes means what it says.
TEST(DocMatcher, ExcerptsSkipsAndWildcards)
{
    const QStringList output{"id\tname", "60\t工程", "61\tx", "saved /t/job.TDX"};
    int where = -1;
    EXPECT_TRUE(outputMatches({"id\tname"}, output, &where));
    EXPECT_TRUE(outputMatches({"id\tname", "...", "saved …"}, output, &where));
    // Here the dots sit inside a line, so they match the rest of that line and skip no others.
    EXPECT_TRUE(outputMatches({"id...", "60\t工程", "61\tx", "saved /t/job.TDX"}, output, &where));
    EXPECT_FALSE(outputMatches({"60\t工程"}, output, &where));
    EXPECT_EQ(where, 0);
    // Expected lines must be adjacent in the output unless a skip stands between them; index 1 is
    // the line that found no place.
    EXPECT_FALSE(outputMatches({"id\tname", "61\tx"}, output, &where));
    EXPECT_EQ(where, 1);
    EXPECT_FALSE(outputMatches({"id\tname", "...", "missing"}, output, &where));
    EXPECT_FALSE(outputMatches({"a"}, {}, &where));
    EXPECT_TRUE(outputMatches({}, {}, &where));
    EXPECT_TRUE(lineMatches("GUID {…}", "GUID {1234-5678}"));
    EXPECT_FALSE(lineMatches("GUID {…}", "GUID 1234"));
    EXPECT_TRUE(lineMatches("a+b (c)", "a+b (c)")); // no pattern syntax but the dots
}

} // namespace

// No tracked file names the machine it was written on: documented commands use relative paths
// or placeholders, so the checkout's own absolute path appears nowhere.
TEST(TrackedFiles, NeverNameTheCheckoutsAbsolutePath)
{
    QProcess git;
    git.setWorkingDirectory(kSource);
    // With -z names are separated by NUL and not quoted, so names with spaces or non-ASCII letters
    // open as they are. The piece after the last NUL is empty and is passed over in the loop.
    git.start(QStringLiteral("git"), {QStringLiteral("ls-files"), QStringLiteral("-z")});
    if (!git.waitForFinished(30000) || git.exitCode() != 0)
        GTEST_SKIP() << "not a git checkout";
    const QByteArray root = QDir(kSource).canonicalPath().toUtf8();
    // canonicalPath() is empty for a folder that does not exist, and every file contains an empty
    // string.
    ASSERT_FALSE(root.isEmpty());
    QStringList naming;
    int files = 0;
    for (const QByteArray &name : git.readAllStandardOutput().split('\0')) {
        QFile file(kSource + QLatin1Char('/') + QString::fromUtf8(name));
        // A tracked file that is deleted in the working tree cannot be opened and is not counted.
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        ++files;
        if (file.readAll().contains(root))
            naming << QString::fromUtf8(name);
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(naming.isEmpty()) << qPrintable(naming.join(QLatin1Char('\n')));
}

// The class tables of docs/architecture.md stay true: every class they name is declared in the
// file named, and every class the region and host headers declare is named.
TEST(ArchitectureMap, ClassTablesNameEveryClassWhereItIs)
{
    QFile doc(kSource + QStringLiteral("/docs/architecture.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // Only rows with exactly two cells, both in backticks and the second ending in .h, are read.
    // Multiline mode lets the anchors match at each line instead of only at the ends of the text.
    static const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| `([\\w/.]+\\.h)` \\|$"),
                                        QRegularExpression::MultilineOption);
    // A class definition (not a forward declaration) at the start of a line.
    const auto declaration = [](const QString &name) {
        return QRegularExpression(
            QStringLiteral("^class\\s+(?:HOST_EXPORT\\s+|SIBLING_EXPORT\\s+)?") +
                QRegularExpression::escape(name) +
                QStringLiteral("(?:\\s+final)?\\s*(?::[^;{]*?)?\\s*\\{"),
            QRegularExpression::MultilineOption);
    };
    // An unreadable file gives empty text, so a row naming a missing header fails as a class not
    // declared there.
    const auto read = [](const QString &path) {
        QFile file(kSource + QLatin1Char('/') + path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QSet<QString> named;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Name and path form one key, so a class listed under the wrong header does not count as
        // named.
        named.insert(m.captured(1) + QLatin1Char(' ') + m.captured(2));
        EXPECT_TRUE(declaration(m.captured(1)).match(read(m.captured(2))).hasMatch())
            << qPrintable(m.captured(1)) << " is not declared in " << qPrintable(m.captured(2));
    }
    // The same shape as in declaration, with the name captured. The two must change together, for
    // example when another export macro comes into use, or the two directions of the check would
    // disagree.
    static const QRegularExpression any(
        QStringLiteral("^class\\s+(?:HOST_EXPORT\\s+|SIBLING_EXPORT\\s+)?([A-Za-z_]\\w*)"
                       "(?:\\s+final)?\\s*(?::[^;{]*?)?\\s*\\{"),
        QRegularExpression::MultilineOption);
    int declared = 0;
    // Folders are searched without their subfolders, so a new one must be added here before its
    // headers are checked.
    for (const char *folder :
         {"plugin", "region", "services", "upgrade", "views", "grids/common", "grids/budget",
          "grids/bid", "grids/settlement", "grids/compare", "host/util", "host/engine", "host/grid",
          "host/framework", "host/app", "host/sibling"}) {
        const QDir dir(kSource + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &header : dir.entryList({QStringLiteral("*.h")}, QDir::Files)) {
            const QString path = QLatin1String(folder) + QLatin1Char('/') + header;
            for (auto it = any.globalMatch(read(path)); it.hasNext();) {
                const QString name = it.next().captured(1);
                ++declared;
                EXPECT_TRUE(named.contains(name + QLatin1Char(' ') + path))
                    << qPrintable(name) << " (" << qPrintable(path) << ") is not in the map";
            }
        }
    }
    // A folder that is missing lists no headers and raises no error; this minimum notices when
    // many classes drop out of the search.
    EXPECT_GT(declared, 150);
}
