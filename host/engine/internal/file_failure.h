#pragma once

// How the save routine and the lock name a failed system call.

#include "host/engine/save_file.h"

#include <QFileDevice>

namespace host::detail {

// The reason of a failed system call, read from errno right after it (Qt keeps only the text).
FileResult systemFailure(int error, QFileDevice::FileError qtError, const QString &text);
FileResult systemFailure(const QFileDevice &file, int error);

} // namespace host::detail
