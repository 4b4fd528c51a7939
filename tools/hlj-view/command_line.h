#pragma once

// hlj-view's command line, read before any application object exists so that --help,
// --version and bad arguments need no display. Options and messages are hlj-host's: `--name
// VALUE` or `--name=VALUE`, faults as `hlj-view: PROBLEM` and a pointer to --help.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hlj {

struct ViewerOptions {
    QString project, frame, audit, view, screenshot, plugin, data;
    QString language; // --lang zh|en; empty: the locale's
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program's name); false with the problem for people.
bool parseViewerArguments(const QStringList &arguments, ViewerOptions *options, QString *problem);
QString viewerHelp();
// The versions of hlj-view, the plug-in file (and whether it is there) and Qt.
QString viewerVersion(const QString &pluginPath);
// The picture format --screenshot's file names by its suffix (png, jpg, bmp, … as Qt's image
// writers know them), in lower case; empty with the problem for people when it names none.
// Needs the application object (the writers are plug-ins).
QByteArray screenshotFormat(const QString &path, QString *problem);
// Why no window can be opened here (no display for the platform Qt would choose); empty when
// one can.
QString missingDisplay();

} // namespace hlj
