#include "tests/support/hlj_host_run.h"

#include <QProcess>

namespace ts {

HostRun runHljHost(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"), args);
    p.write(input);
    p.closeWriteChannel();
    HostRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace ts
