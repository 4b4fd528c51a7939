/*
 * Runs external programs for the browser tests and returns what they print as text. A test first
 * asks for the browser's path, skips itself when that is empty, and otherwise passes the path on
 * with its own switches and a local page. No state is kept between runs.
 */
#include "tests/browser/chromium_run.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace testsupport {

QString chromium()
{
    const QString set =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("HLJ_CHROMIUM"));
    // A set variable is final: if it names no executable file the answer is empty, with no
    // fallback to the PATH.
    if (!set.isEmpty())
        return QFileInfo(set).isExecutable() ? set : QString();
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString runChromium(const QString &browser, const QStringList &what, const QString &page)
{
    // Must outlive the process, since the directory is deleted when this object goes out of scope.
    QTemporaryDir profile;
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--disable-quic"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + profile.path()};
#ifdef Q_OS_UNIX
    // The browser's sandbox refuses to start as root; nowhere else is it switched off.
    if (geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
#endif
    args << what << QUrl::fromLocalFile(page).toString();
    QProcess process;
    process.start(browser, args);
    // Two minutes at most; a browser that cannot be started also lands here. The wait after the
    // kill lets the process end before its profile is removed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A timeout fails the test without stopping it, and whatever was printed so far is still
    // returned.
    EXPECT_TRUE(p.waitForFinished(60000)) << qPrintable(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString squeezed(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // QString::remove edits in place, hence the copy: "12 \n 3" becomes "123".
    return QString(text).remove(space);
}

} // namespace testsupport
