#pragma once

// Many files upgraded at once: each file's whole upgrade (lock, read, check, the region's steps,
// save) runs on one of up to `jobs` worker threads, and the outcomes are handed back on the
// calling thread in the files' order, so whatever reports them prints the same for any jobs.
//
// What the threads share, and why it is safe:
//   - each worker has an UpgradeService of its own, so its own update service, update context
//     and region plug-in with its own step objects (the steps keep the models of the call they
//     run in); they are made and destroyed on the calling thread, used by one worker only;
//   - the models are the workers' own (one file, its templates);
//   - the host's diagnostics are caught per file on the worker and reported on the calling
//     thread with the file's outcome, so they keep the files' order too.

#include "host/app/upgrade_service.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace host {

struct BatchUpgrade {
    int index = 0; // in the batch's file list
    FileUpgrade result;
    QStringList diagnostics; // what the host reported while upgrading this file
    // The index of an earlier name of the same file: this name is skipped, the file having been
    // upgraded by that one (result stays as made, not ok); -1 for a file of its own.
    int sameAs = -1;
};

class UpgradeBatch {
public:
    // The facade must outlive the batch. jobs is at least 1.
    UpgradeBatch(IKMVServicePluginFacade *facade, int jobs);
    ~UpgradeBatch();
    UpgradeBatch(const UpgradeBatch &) = delete;
    UpgradeBatch &operator=(const UpgradeBatch &) = delete;

    bool hasRegionPlugin() const;

    using Report = std::function<void(const BatchUpgrade &outcome)>;
    // Upgrades every file (into outPath when given: one file only), calling report once per
    // file, in the files' order, on this thread. One file named twice is upgraded once: the
    // later names are skipped (sameAs) without touching it.
    void run(const QStringList &files, const UpgradeSettings &settings, const QString &outPath,
             bool dryRun, const Report &report);

private:
    IKMVServicePluginFacade *m_facade;
    int m_jobs;
    // Made as the workers need them; the first tells whether the facade gives region steps.
    std::vector<std::unique_ptr<UpgradeService>> m_services;
};

} // namespace host
