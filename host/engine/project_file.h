#pragma once

// JSON project files (.TDX); the format is described in docs/project-files.md.

#include "host/engine/tdx.h"

#include <QByteArray>

namespace host {

class HOST_EXPORT ProjectFiles {
public:
    // A null model and the reason when the file is missing, unreadable, malformed or
    // inconsistent; never half a model.
    static TDXModel load(const QString &path, QString *error = nullptr);
    static TDXModel parse(const QByteArray &json, QString *error = nullptr);
    static QByteArray serialize(const TDXModel &model);
    // Writes a temporary file beside the target and renames it, so a failed save leaves the
    // old file whole.
    static bool save(const TDXModel &model, const QString &path, QString *error = nullptr);
};

} // namespace host
