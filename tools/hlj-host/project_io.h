#pragma once

// Reading and writing project files for the commands; "-" names standard input or output.

#include "tools/hlj-host/cli.h"

#include "host/engine/tdx.h"

namespace hlj {

inline bool isStdio(const QString &path)
{
    return path == QLatin1String("-");
}

// Says why on standard error when the file cannot be read.
bool readProject(Context &ctx, const QString &path, TDXModel *model);
// Says why on standard error when the file cannot be written; "-" writes standard output.
bool writeProject(Context &ctx, const TDXModel &model, const QString &path);

} // namespace hlj
