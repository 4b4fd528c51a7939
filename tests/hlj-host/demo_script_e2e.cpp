// scripts/demo builds quietly: one progress line, then the demo; on a failed build the whole
// log and a non-zero status. Run in a copy of the script's tree with stand-ins for the build
// tools and the host, so the test needs no second build.

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool writeScript(const QString &path, const QByteArray &text)
{
    // The shebang is added here, so callers pass only the body. The file has to exist before its
    // mode can be changed, and && keeps that order: a failed write returns false and skips the
    // chmod.
    return testsupport::writeAll(path, "#!/usr/bin/env bash\n" + text) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

struct DemoRun {
    // Stays -1 when the tree cannot be set up or the script does not finish, which matches neither
    // the 0 nor the 1 the test expects.
    int status = -1;
    QString out;
    QString err;
};

DemoRun runDemo(bool buildFails)
{
    QTemporaryDir dir;
    DemoRun run;
    const QString root = dir.path();
    if (!QDir(root).mkpath("scripts") || !QDir(root).mkpath("build/default/bin") ||
        !QDir(root).mkpath("tools"))
        return run;
    // The script under test is the real one; only what it calls is replaced.
    const QByteArray demo = testsupport::readAll(HLJ_SOURCE_DIR "/scripts/demo");
    if (demo.isEmpty() || !testsupport::writeAll(root + "/scripts/demo", demo) ||
        !QFile::setPermissions(root + "/scripts/demo",
                               QFileDevice::ReadOwner | QFileDevice::ExeOwner) ||
        !writeScript(root + "/scripts/setup", "exit 0\n") ||
        !writeScript(root + "/build/default/bin/hlj-host", "echo \"the demo: $*\"\n") ||
        !writeScript(root + "/tools/cmake", QByteArray("for i in $(seq 40); do echo \"[$i%] "
                                                       "Building step $i\"; done\n") +
                                                (buildFails ? "echo 'error: it broke' >&2\n"
                                                              "exit 1\n"
                                                            : "exit 0\n")))
        return run;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", root + "/tools:" + env.value("PATH"));
    p.setProcessEnvironment(env);
    p.start(root + "/scripts/demo", {"--wide"});
    // False after 30 seconds or if the script could not start; the status then remains -1.
    if (!p.waitForFinished(30000))
        return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

TEST(DemoScript, BuildsQuietlyAndShowsTheLogOnlyWhenTheBuildFails)
{
    const DemoRun ok = runDemo(false);
    ASSERT_EQ(ok.status, 0) << qPrintable(ok.err);
    // Compared whole, so a single build line leaking through fails the test. The second line also
    // proves that --wide reached the host after the demo command.
    EXPECT_EQ(ok.out, "Building hlj-host and the plug-in (log: build/demo-build.log) ...\n"
                      "the demo: demo --wide\n");
    EXPECT_TRUE(ok.err.isEmpty()) << qPrintable(ok.err);

    const DemoRun failed = runDemo(true);
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(failed.out.contains("the demo"));
    // The last progress line, printed just before the error: the log must be shown to its end.
    EXPECT_TRUE(failed.err.contains("[40%] Building step 40")) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains("error: it broke"));
    EXPECT_TRUE(failed.err.contains("the build failed; the log above is kept in "
                                    "build/demo-build.log"));
}

} // namespace
