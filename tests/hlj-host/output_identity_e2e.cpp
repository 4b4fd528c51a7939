// No output lands on an input: every command that writes a file refuses one that is, by the
// file's identity, a file it reads (the same name, a symbolic link, a hard link, a default
// name derived from the input), and an input on standard input sends the output to standard
// output.

#include "host/engine/save_file.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kJob = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/job.TDX");
const QString kLayout =
    QStringLiteral(HLJ_SOURCE_DIR "/data/layouts/nrt.job.overall-service-cost.json");

QStringList gridArgs()
{
    return {"grid", "--extension", "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension", "--url",
            "NRTJobFrameURLUtils::overallServiceCostGridFrameURL"};
}

// One of the two programs, run in the folder given, off screen.
testsupport::HostRun runIn(const QString &folder, const QString &program, const QStringList &args)
{
    return testsupport::runBuiltProgram(program, args, folder,
                                        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + folder});
}

struct Reproducer {
    const char *name;
    // The input file's name in the scratch folder, and the output's name there (made as a link
    // to the input when `link` says so).
    const char *input;
    const char *output;
    enum Link { None, Symbolic, Hard } link;
    // The command line, given the input's and the output's full paths.
    std::function<QStringList(const QString &, const QString &)> args;
    bool window = false; // hlj-view rather than hlj-host
};

const Reproducer kReproducers[] = {
    {"report over its own project", "copy.TDX", "copy.TDX", Reproducer::None,
     [](const QString &in, const QString &out) {
         return QStringList{"report", in, "-o", out};
     }},
    {"report through a symbolic link to the project", "copy.TDX", "alias.html",
     Reproducer::Symbolic,
     [](const QString &in, const QString &out) {
         return QStringList{"report", in, "-o", out};
     }},
    {"report through a hard link to the project", "copy.TDX", "hard.html", Reproducer::Hard,
     [](const QString &in, const QString &out) {
         return QStringList{"report", in, "-o", out};
     }},
    {"report's default name is the project", "proj.html", "proj.html", Reproducer::None,
     [](const QString &in, const QString &) {
         return QStringList{"report", in};
     }},
    {"grid page over the project", "copy.TDX", "copy.TDX", Reproducer::None,
     [](const QString &in, const QString &out) {
         return gridArgs() << "--project" << in << "--html" << out;
     }},
    {"grid page over its layout", "layout.json", "page.html", Reproducer::Symbolic,
     [](const QString &in, const QString &out) {
         return gridArgs() << "--layout" << in << "--html" << out;
     }},
    {"window picture over the project", "copy.TDX", "copy.TDX", Reproducer::None,
     [](const QString &in, const QString &out) {
         return QStringList{in, "--frame", "bqGridFrameURL", "--screenshot", out};
     },
     true},
};

void PrintTo(const Reproducer &c, std::ostream *os)
{
    *os << c.name;
}

class OutputOverInput : public ::testing::TestWithParam<Reproducer> {};

TEST_P(OutputOverInput, IsRefusedAndTheInputStaysWhole)
{
    const Reproducer &c = GetParam();
    QTemporaryDir dir;
    const QString in = dir.filePath(c.input);
    const QString out = dir.filePath(c.output);
    const bool layout = QString(c.input).endsWith(".json");
    ASSERT_TRUE(QFile::copy(layout ? kLayout : kJob, in));
    if (c.link == Reproducer::Symbolic) {
        ASSERT_TRUE(QFile::link(in, out));
    } else if (c.link == Reproducer::Hard) {
        ASSERT_EQ(QProcess::execute("ln", {in, out}), 0);
    }
    const QByteArray before = testsupport::readAll(in);
    const QStringList args = c.args(in, out);
    const testsupport::HostRun r =
        runIn(dir.path(), c.window ? QStringLiteral("hlj-view") : QStringLiteral("hlj-host"), args);

    EXPECT_EQ(testsupport::readAll(in), before);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Nothing else written there (the settings folder of the window aside).
    EXPECT_EQ(left.size(), c.link == Reproducer::None ? 1 : 2) << left.join(' ').toStdString();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QFileInfo(out).fileName() + ": it is the input ") &&
                r.err.contains(QFileInfo(in).fileName() + "; nothing written"))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("wrote")) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reproducers, OutputOverInput, ::testing::ValuesIn(kReproducers),
                         [](const auto &info) {
                             QString name = info.param.name;
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

TEST(OutputIdentity, ReportOfStandardInputGoesToStandardOutput)
{
    QTemporaryDir dir;
    const testsupport::HostRun r =
        testsupport::runHljHost({"report", "-"}, testsupport::readAll(kJob));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("<!DOCTYPE html>")) << r.out.left(200).toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral(HLJ_BIN_DIR "/-.html")));
}

TEST(OutputIdentity, InPlaceChangeThroughAHardLinkTakesTheLock)
{
    // The edit of the file itself, named twice: allowed, as an in-place change.
    QTemporaryDir dir;
    const QString in = dir.filePath("copy.TDX"), out = dir.filePath("hard.TDX");
    ASSERT_TRUE(QFile::copy(kJob, in));
    ASSERT_EQ(QProcess::execute("ln", {in, out}), 0);
    EXPECT_TRUE(host::isSameFile(in, out));
    const testsupport::HostRun r =
        testsupport::runHljHost({"flag", in, "--table", "BQItemTitle", "--id", "1", "--field",
                                 "IsDJSG", "--set", "-o", out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_NE(testsupport::readAll(in), testsupport::readAll(kJob));
    EXPECT_FALSE(QFile::exists(in + ".lock"));
}

TEST(OutputIdentity, SameFileIsDecidedByIdentity)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    ASSERT_TRUE(testsupport::writeAll(a, "x"));
    ASSERT_TRUE(testsupport::writeAll(b, "x"));
    EXPECT_FALSE(host::isSameFile(a, b));
    EXPECT_TRUE(host::isSameFile(a, dir.filePath("./a")));
    EXPECT_TRUE(host::checkOutputNotInput("-", {"-", a}).ok());
    EXPECT_TRUE(host::checkOutputNotInput(dir.filePath("new"), {a, b}).ok());
    EXPECT_EQ(host::checkOutputNotInput(b, {a, b}).fault, host::FileFault::OutputIsInput);
}

// Files a command reads without naming them on its command line: the plug-in it loads, the
// shipped layouts of the frames it runs, the templates an upgrade reads.
TEST(OutputIdentity, FilesReadBesidesTheNamedOnesAreInputsToo)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    ASSERT_EQ(QProcess::execute("cp", {"-r", HLJ_BIN_DIR "/data", data}), 0);
    for (const QString &library : QDir(HLJ_BIN_DIR).entryList({"*.Custom.HeiLongJiang64.*"}))
        ASSERT_TRUE(QFile::copy(HLJ_BIN_DIR "/" + library, dir.filePath(library)));
    const QString plugin =
        dir.filePath(QDir(dir.path()).entryList({"AXM.Custom.HeiLongJiang64.*"}).value(0));
    const QString project = dir.filePath("job.TDX");
    ASSERT_TRUE(QFile::copy(kJob, project));
    const QString layout = data + "/layouts/nrt.job.overall-service-cost.json";
    const QString bidTemplate = data + "/install/axm/EditorSHFile/TDXFiles/Bid.TDX";
    const struct {
        const char *what;
        QString target;
        QStringList args;
    } cases[] = {
        {"a layout the report reads",
         layout,
         {"report", project, "--format", "html", "-o", layout}},
        {"the plug-in", plugin, {"report", project, "-o", plugin}},
        {"a template of the upgrade", bidTemplate, {"upgrade", project, "-o", bidTemplate}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = testsupport::readAll(c.target);
        ASSERT_FALSE(before.isEmpty());
        const testsupport::HostRun r =
            runIn(dir.path(), "hlj-host", QStringList{"--plugin", plugin, "--data", data} + c.args);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(": it is the input ")) << r.err.toStdString();
        EXPECT_EQ(testsupport::readAll(c.target), before);
    }
}

} // namespace
