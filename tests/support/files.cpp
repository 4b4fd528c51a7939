/*
 * Reads or writes a whole file per call and reports failure through the return value.
 */
#include "tests/support/files.h"

#include <QFile>

namespace testsupport {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // A short write also gives false, because the byte count must match.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray truncatedProjectFile()
{
    return QByteArrayLiteral("{\"format\": \"TDX\", \"version\": 1, \"databases\": [");
}

} // namespace testsupport
