/*
 * Chooses the tools' language, installs its Qt translator and words frame titles to match. The
 * translator and the language name are process-wide statics that installToolLanguage changes
 * together; the title and gloss functions read the name on each call, so text built before a
 * switch keeps its old language.
 */
#include "host/app/tool_language.h"

#include "host/app/grid_frame.h"

#include "host/framework/frame_urls.h"

#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace host {

namespace {

// Owns the translator, because QCoreApplication keeps only a pointer to it; null while the words
// are English.
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QString &installedName()
{
    static QString name = QStringLiteral("en");
    return name;
}

} // namespace

QString toolLanguage(const QString &requested, QString *problem)
{
    if (requested == QLatin1String("zh") || requested == QLatin1String("en"))
        return requested;
    if (!requested.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("--lang needs zh or en, not '%1'").arg(requested);
        return QString();
    }
    // Reached only for an empty request.
    return QLocale().language() == QLocale::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

QString toolTranslationFile(const QString &languageRoot, const QString &language)
{
    // Root "/opt/x" with "zh" gives "/opt/x/Languages/hlj-tools_zh.qm".
    return languageRoot + QStringLiteral("/Languages/hlj-tools_") + language +
           QStringLiteral(".qm");
}

bool installToolLanguage(const QString &languageRoot, const QString &language, QString *error)
{
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    // Reset before the load is tried, so a failure leaves "en" with no translator, even when
    // Chinese was installed before.
    installedName() = QStringLiteral("en");
    if (language == QLatin1String("en"))
        return true;
    const QString file = toolTranslationFile(languageRoot, language);
    auto translator = std::make_unique<QTranslator>();
    if (!QFileInfo(file).isFile() || !translator->load(file)) {
        if (error)
            *error = QStringLiteral("cannot load the translation file %1; the words stay English")
                         .arg(file);
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the unique_ptr leaves the translator at the same address, so the pointer just given
    // to the application stays valid.
    installed() = std::move(translator);
    installedName() = language;
    return true;
}

QString installedToolLanguage()
{
    return installedName();
}

QString shownFrameTitle(const QString &url)
{
    const FrameURL *entry = frameURLEntry(url);
    if (!entry)
        return url;
    if (installedName() == QLatin1String("zh"))
        return entry->caption;
    return QStringLiteral("%1 (%2)").arg(entry->gloss, entry->caption);
}

QString integratorGloss(const QString &url)
{
    const FrameURL *entry = frameURLEntry(url);
    // The && binds before the ?:, so an unknown URL yields the empty string without entry being
    // dereferenced.
    return entry && installedName() == QLatin1String("zh") ? entry->gloss : QString();
}

QString gridRowsText(int rows, bool hasTable)
{
    return hasTable ? ReportWords::tr("%1 rows").arg(rows)
                    : ReportWords::tr("%1 rows (the project has no table for it)").arg(rows);
}

QString frameIntegratorText(const QString &url)
{
    const QString gloss = integratorGloss(url);
    // An empty gloss, as in English, drops the separator too.
    return gloss.isEmpty() ? frameURLFunctionOf(url)
                           : gloss + QStringLiteral(" · ") + frameURLFunctionOf(url);
}

} // namespace host
