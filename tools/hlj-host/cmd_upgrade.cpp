#include "tools/hlj-host/commands.h"

namespace hlj {

int cmdUpgrade(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

} // namespace hlj
