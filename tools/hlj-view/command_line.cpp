/*
 * Turns hlj-view's argument list into ViewerOptions and makes the texts it prints about itself.
 * parseViewerArguments walks the list once, storing values through a table of option names and
 * fields, and checks how the options fit together only after the walk. screenshotFormat and
 * missingDisplay answer later questions: whether Qt can write the picture asked for, and whether a
 * window can be opened at all. Problems come back as text for the caller to print.
 */
#include "tools/hlj-view/command_line.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QtGlobal>

#include <algorithm>

namespace hlj {

namespace {

// Pairs an option's name with the ViewerOptions field it fills. The pointer to member lets one
// piece of code store every option that takes a value.
struct ValueOption {
    const char *name;
    QString ViewerOptions::*field;
};

// A new option with a value needs a row here, a QString field in ViewerOptions and its lines in
// viewerHelp(). Name and field may differ, as lang and language do.
const ValueOption c_valueOptions[] = {
    {"frame", &ViewerOptions::frame},   {"audit", &ViewerOptions::audit},
    {"view", &ViewerOptions::view},     {"screenshot", &ViewerOptions::screenshot},
    {"plugin", &ViewerOptions::plugin}, {"data", &ViewerOptions::data},
    {"lang", &ViewerOptions::language},
};

} // namespace

bool parseViewerArguments(const QStringList &arguments, ViewerOptions *options, QString *problem)
{
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            options->version = true;
            continue;
        }
        // A lone "-" is taken as a project name, not as an option.
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional.append(arg);
            continue;
        }
        const int equals = arg.indexOf(QLatin1Char('='));
        // For "--view=job" the sign is at 6, so four characters from 2 give "view"; without a
        // sign, -1 takes the rest.
        const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
        const ValueOption *option = nullptr;
        for (const ValueOption &o : c_valueOptions) {
            // The name was cut without looking at the first two characters, so the dashes are
            // checked here; otherwise "-xview" would pass as --view.
            if (arg.startsWith(QLatin1String("--")) && name == QLatin1String(o.name))
                option = &o;
        }
        if (!option) {
            *problem = QStringLiteral("unknown option %1").arg(equals < 0 ? arg : arg.left(equals));
            return false;
        }
        QString value;
        if (equals >= 0) {
            // Only the first equals sign splits, so a value may hold more of them. Without one,
            // the next argument is the value even if it starts with a dash, and ++i keeps the loop
            // from reading it again.
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        // Both "--view=" and a "--view" at the end of the line stop here, so an empty field later
        // means that the option was not given.
        if (value.isEmpty()) {
            *problem = QStringLiteral("option --%1 needs a value").arg(name);
            return false;
        }
        // An option given twice keeps its last value.
        options->*(option->field) = value;
    }
    // Help and version skip the checks below, so "--help a b" is accepted. An unknown option is
    // still refused, as the loop has read the whole line by now.
    if (options->help || options->version)
        return true;
    if (positional.size() > 1) {
        *problem = QStringLiteral("one project at a time");
        return false;
    }
    if (!options->language.isEmpty() && options->language != QLatin1String("zh") &&
        options->language != QLatin1String("en")) {
        *problem =
            QStringLiteral("option --lang needs one of zh, en, not '%1'").arg(options->language);
        return false;
    }
    // Empty when no project was named. That is fine on its own or with --screenshot, but not with
    // the three options that pick something inside a project.
    options->project = positional.value(0);
    if (options->project.isEmpty() &&
        !(options->frame.isEmpty() && options->audit.isEmpty() && options->view.isEmpty())) {
        *problem = QStringLiteral("--frame, --audit and --view need a project");
        return false;
    }
    return true;
}

QString viewerHelp()
{
    return QStringLiteral(
        // One line per usage, the second behind "or:", as man-page generators read them.
        "Usage: hlj-view [PROJECT] [options]\n"
        "   or: hlj-view --help | --version\n"
        "\n"
        "Opens a project in the views of its audit kind and shows their frames as the\n"
        "application does, with the region's plug-in loaded. Without a display, draw the\n"
        "window off screen with --screenshot.\n"
        "\n"
        "Options:\n"
        "      --audit KIND            budget, inside, outside, compare-budget,\n"
        "                              compare-inside, compare-outside (default: the\n"
        "                              project's)\n"
        "      --view KIND             job, bid, bid-sum, building-sum\n"
        "      --frame URLFUNCTION     show this frame at start: its URL or URL function,\n"
        "                              full or short\n"
        "      --screenshot FILE.png   draw the window off screen, save it in the format\n"
        "                              FILE's suffix names (png, jpg, bmp, ...) and exit\n"
        "      --lang LANG             zh or en: the language of the menus and panels\n"
        "                              (default: the locale's); messages on standard\n"
        "                              error stay English\n"
        "      --plugin FILE           the region plug-in (default: the one shipped)\n"
        "      --data DIR              the data folder (default: the one shipped)\n"
        "  -h, --help                  print this help\n"
        "      --version               print the versions of hlj-view, the plug-in and Qt\n"
        "\n"
        "Exit status: 0 done, 1 the picture could not be written or no display, 2 a bad\n"
        "argument, an unreadable project or a frame not found.\n");
}

QString viewerVersion(const QString &pluginPath)
{
    // qVersion() is the Qt running now and QT_VERSION_STR the one compiled against; the two can
    // differ. The texts go in through one arg() call, so a "%2" inside the path is left as it is.
    return QStringLiteral("hlj-view " HLJ_VERSION "\nplug-in %1%2\nQt %3 (built with %4)\n")
        .arg(pluginPath, QFileInfo::exists(pluginPath) ? QString() : QStringLiteral(" (missing)"),
             QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
}

QByteArray screenshotFormat(const QString &path, QString *problem)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    QList<QByteArray> known = QImageWriter::supportedImageFormats();
    // The suffix is in lower case by now, so shot.PNG gives "png".
    if (!suffix.isEmpty() && known.contains(suffix))
        return suffix;
    std::sort(known.begin(), known.end());
    *problem =
        QStringLiteral("--screenshot %1: %2; the suffix names the picture's format, one of %3")
            .arg(path,
                 suffix.isEmpty()
                     ? QStringLiteral("no suffix")
                     : QStringLiteral("no picture format .%1").arg(QString::fromLatin1(suffix)),
                 QString::fromLatin1(known.join(", ")));
    return QByteArray();
}

QString missingDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform set by hand wins. Otherwise a set WAYLAND_DISPLAY means wayland and anything else
    // xcb, so with neither display variable set the message names DISPLAY.
    if (platform.isEmpty())
        platform = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("xcb")
                                                                  : QStringLiteral("wayland");
    // Compared by prefix because the setting can carry more than the bare name, as "wayland-egl"
    // does. A platform such as offscreen matches neither and needs no display.
    const bool x11 = platform.startsWith(QLatin1String("xcb"));
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    if ((x11 && qEnvironmentVariableIsEmpty("DISPLAY")) ||
        (wayland && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return QStringLiteral("no display to open a window on (%1 is not set); "
                              "--screenshot FILE.png draws the window off screen")
            .arg(x11 ? QStringLiteral("DISPLAY") : QStringLiteral("WAYLAND_DISPLAY"));
#endif
    return QString();
}

} // namespace hlj
