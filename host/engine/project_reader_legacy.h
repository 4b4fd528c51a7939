#pragma once

// The previous project-file reader, for tests that compare it with the current one.

#include "host/engine/tdx.h"

#include <QByteArray>

namespace host {

HOST_EXPORT TDXModel parseProjectFileLegacy(const QByteArray &json, QString *error = nullptr);

} // namespace host
