/*
 * Probes the disk relative to the executable's folder, trying the build-tree layout before the
 * installed one. Nothing is cached, and a path that comes back need not exist, so callers still
 * handle a missing file.
 */
#include "host/app/shipped_files.h"

#include <QDir>
#include <QFileInfo>

namespace host {

namespace {

// The first of the candidates that exists, else the last (so messages name the installed place).
QString firstExisting(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    // The list must not be empty, since last() needs an element.
    return QDir::cleanPath(candidates.last());
}

} // namespace

ShippedFiles findShippedFiles(const QString &executableDir)
{
    const QDir bin(executableDir);
    const QString libDir = bin.filePath(QStringLiteral(HLJ_LIB_FROM_BIN));
    const QString shareDir = bin.filePath(QStringLiteral(HLJ_SHARE_FROM_BIN));
    const QString plugin = QStringLiteral(HLJ_PLUGIN_FILE_NAME);
    ShippedFiles found;
    found.pluginFile = firstExisting({bin.filePath(plugin), QDir(libDir).filePath(plugin)});
    found.dataDir = firstExisting(
        {bin.filePath(QStringLiteral("data")), QDir(shareDir).filePath(QStringLiteral("data"))});
    // Answers the parent of Languages, because toolTranslationFile appends "/Languages/" itself.
    found.languageRoot =
        QFileInfo::exists(bin.filePath(QStringLiteral("Languages"))) ? bin.path() : shareDir;
    return found;
}

} // namespace host
