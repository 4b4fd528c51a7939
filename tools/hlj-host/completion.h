#pragma once

// Bash completion of hlj-host, written from the option table so it never lags behind it:
// commands, each command's options, the values of options with a fixed set, file and folder
// names where an option or argument takes one.

#include "tools/hlj-host/cli.h"

namespace hlj {

QString bashCompletion(const QList<CommandSpec> &commands);

} // namespace hlj
