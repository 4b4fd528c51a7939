#pragma once

// Shared by the fuzz targets: silence for the host's message channels, and a check that
// reports a broken property as a crash so libFuzzer keeps the input.

#include "host/engine/tdx_utils.h"
#include "host/framework/message_box.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Diagnostics and message boxes would flood the fuzzer's output.
inline void silenceHost()
{
    host::Diagnostics::setSink([](const QString &) {});
    WYNMessageBox::setSink([](const host::Tip &) {});
}

[[noreturn]] inline void fail(const char *what, const QByteArray &detail = QByteArray())
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

inline void check(bool ok, const char *what, const QByteArray &detail = QByteArray())
{
    if (!ok)
        fail(what, detail);
}

} // namespace fuzz
