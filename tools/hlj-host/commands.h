#pragma once

// Commands of the reference host. Each returns the process exit status.

#include <QStringList>
#include <QTextStream>

namespace hlj {

struct Context {
    QString pluginPath; // the plug-in file, loaded by name
    QString dataDir;    // data/ of the source tree (layouts, samples, installation tree)
    QTextStream &out;
    QTextStream &err;
};

// Exit statuses: 0 done, 1 the step failed or refused, 2 bad arguments or unreadable input.
enum Exit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

int cmdDemo(Context &ctx, const QStringList &args);
// Service steps
int cmdCompare(Context &ctx, const QStringList &args);
int cmdAnalysis(Context &ctx, const QStringList &args);
int cmdAddJob(Context &ctx, const QStringList &args);
int cmdFlag(Context &ctx, const QStringList &args);
int cmdMatchFile(Context &ctx, const QStringList &args);
int cmdAdjustRes(Context &ctx, const QStringList &args);
// Upgrade
int cmdUpgrade(Context &ctx, const QStringList &args);
// Views and grids
int cmdViews(Context &ctx, const QStringList &args);
int cmdGrid(Context &ctx, const QStringList &args);

} // namespace hlj
