/*
 * Starts the host program as a child process, hands it its whole input, waits for its end and
 * collects the exit status and both outputs.
 */
#include "tests/support/hlj_host_run.h"

#include <QProcess>

namespace testsupport {

HostRun runHljHost(const QStringList &args, const QByteArray &input, const QStringList &environment)
{
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    // Text tables follow COLUMNS: a test's output must not depend on the caller's terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("COLUMNS"));
    // Splits at the first equals sign, so "A=B=C" sets A to "B=C".
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"), args);
    p.write(input);
    // Gives the child end of file; a program reading its input to the end would otherwise wait.
    p.closeWriteChannel();
    HostRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace testsupport
