#pragma once

// Runs of the reference host program of the build tree, for end-to-end tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a run left: the exit status (-1 when the program crashed or did not end in time) and
// both outputs.
struct HostRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs hlj-host with the arguments, from the folder it lives in, with the input on its
// standard input and the NAME=VALUE entries added to its environment (COLUMNS removed).
HostRun runHljHost(const QStringList &args, const QByteArray &input = QByteArray(),
                   const QStringList &environment = QStringList());
// The same for a program of the build tree's bin folder (hlj-host, hlj-view), run in folder.
HostRun runBuiltProgram(const QString &program, const QStringList &args, const QString &folder,
                        const QStringList &environment = QStringList(),
                        const QByteArray &input = QByteArray());

} // namespace testsupport
