/*
 * Settles where a command writes and in which format. resolveOutput takes the path first, because
 * the format may come from its suffix, then checks the format it arrived at against the list the
 * command passes in. asksForPdf reads the raw argument strings instead of an Args, so it matches
 * the option spellings itself and has to be kept in step with them.
 */
#include "tools/hlj-host/output_target.h"

#include <QFileInfo>

namespace hlj {

QString formatOfSuffix(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm"))
        return QStringLiteral("html");
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("text");
    // htm and txt have returned by now. A suffix outside this list, or no suffix, gives an empty
    // string, which resolveOutput takes as "not known".
    static const QStringList known{QStringLiteral("html"), QStringLiteral("pdf"),
                                   QStringLiteral("xlsx"), QStringLiteral("json"),
                                   QStringLiteral("csv"),  QStringLiteral("tsv"),
                                   QStringLiteral("text")};
    return known.contains(suffix) ? suffix : QString();
}

bool resolveOutput(const Args &args, const QStringList &formats, const QString &fallback,
                   OutputTarget *target, QString *problem)
{
    target->path = args.value(QStringLiteral("output"));
    if (args.has(QStringLiteral("format"))) {
        target->format = args.value(QStringLiteral("format"));
    } else if (!target->toStdout()) {
        target->format = formatOfSuffix(target->path);
        // An unknown suffix is no refusal: out.dat gets the fallback. A known one the command
        // lacks is: out.csv is refused below when formats holds no csv.
        if (target->format.isEmpty())
            target->format = fallback;
    } else {
        target->format = fallback;
    }
    if (!formats.contains(target->format)) {
        *problem = QStringLiteral("cannot write %1 as %2; --format names one of %3")
                       .arg(target->path, target->format, formats.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool asksForPdf(const QStringList &arguments)
{
    const auto isPdf = [](const QString &path) {
        return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--")) // what follows are names, as asksForJson reads them
            return false;
        // Past the end this is an empty string, so a trailing -o matches nothing.
        const QString next = arguments.value(i + 1);
        if ((a == QLatin1String("--format") && next == QLatin1String("pdf")) ||
            a == QLatin1String("--format=pdf") ||
            ((a == QLatin1String("-o") || a == QLatin1String("--output")) && isPdf(next)) ||
            (a.startsWith(QLatin1String("--output=")) && isPdf(a)))
            return true;
    }
    return false;
}

} // namespace hlj
