#include "tools/hlj-host/commands.h"

namespace hlj {

int cmdCompare(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdAnalysis(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdAddJob(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdFlag(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdMatchFile(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

int cmdAdjustRes(Context &ctx, const QStringList &)
{
    ctx.err << "hlj-host: this command is not available yet\n";
    return ExitFailed;
}

} // namespace hlj
