#include "tools/hlj-host/commands.h"

namespace hlj {

int cmdViews(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdGrid(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

} // namespace hlj
