#pragma once

// Commands of the reference host, declared as entries of the option table (cli.h). A new
// command is one CommandSpec in one of these lists.

#include "tools/hlj-host/cli.h"

namespace hlj {

QList<CommandSpec> demoCommands();
// compare, analysis, add-job, flag, match-file, adjust-res
QList<CommandSpec> serviceCommands();
QList<CommandSpec> upgradeCommands();
// views, grid
QList<CommandSpec> viewCommands();
QList<CommandSpec> reportCommands();

} // namespace hlj
