/*
 * Starts a program of the build tree, hands it the whole input at once and waits for its end, then
 * decodes both outputs as UTF-8. A run that fails, crashes or times out comes back as the
 * untouched default result.
 */
#include "tests/support/hlj_host_run.h"

#include <QProcess>

namespace testsupport {

HostRun runHljHost(const QStringList &args, const QByteArray &input, const QStringList &environment)
{
    return runBuiltProgram(QStringLiteral("hlj-host"), args, QStringLiteral(HLJ_BIN_DIR),
                           environment, input);
}

HostRun runBuiltProgram(const QString &program, const QStringList &args, const QString &folder,
                        const QStringList &environment, const QByteArray &input)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // Text tables follow COLUMNS: a test's output must not depend on the caller's terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("COLUMNS"));
    // Splits at the first equals sign only: A=b=c sets A to b=c. Coming after the removal, an
    // entry can still set COLUMNS on purpose.
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HLJ_BIN_DIR "/") + program, args);
    p.write(input);
    // Ends the program's standard input; one that reads to the end would otherwise wait until the
    // timeout.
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
