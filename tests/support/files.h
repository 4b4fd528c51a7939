#pragma once

// Whole-file reads and writes for tests that work on files in a temporary directory.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);
// Writes the bytes, replacing the file; false when that fails.
bool writeAll(const QString &path, const QByteArray &content);
// A project file cut off in the middle of its JSON.
QByteArray truncatedProjectFile();

} // namespace testsupport
