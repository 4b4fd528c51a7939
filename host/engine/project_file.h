#pragma once

// JSON project files (.TDX); the format is described in docs/project-files.md.

#include "host/engine/save_file.h"
#include "host/engine/tdx.h"

#include <QByteArray>

namespace host {

class FileEdit;

class HOST_EXPORT ProjectFiles {
public:
    // A null model and the reason when the file is missing, unreadable, larger than maxSize,
    // malformed or inconsistent; never half a model.
    static TDXModel load(const QString &path, QString *error = nullptr,
                         qint64 maxSize = kMaxProjectFileSize);
    static TDXModel parse(const QByteArray &json, QString *error = nullptr);
    static QByteArray serialize(const TDXModel &model);
    // Through saveFile: a failed save leaves the old file as it was and says why.
    static bool save(const TDXModel &model, const QString &path, QString *error = nullptr);

    // In place: the edit is locked first; the save refuses when the file changed since load.
    static TDXModel load(FileEdit &edit, QString *error = nullptr,
                         qint64 maxSize = kMaxProjectFileSize);
    static bool save(const TDXModel &model, FileEdit &edit, QString *error = nullptr);
};

} // namespace host
