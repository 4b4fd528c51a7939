#pragma once

// The host's project-upgrade service: after a project file has been converted it runs the
// after-upgrade steps the region registered, in list order. The region's steps come from the
// service facade, as the application gets them: createServicePlugin(update service, host
// service plug-in), doRegister, and unRegister before the plug-in is deleted.
//
// Models handed to the steps (the converted file is one model holding every table):
//   unit project:          afterUpdate(model, model, &kind)
//   construction project:  afterBidUpdate(environment, model, file name, model)
// so the independent-fee table and the construction-project tree come from the same file.

#include "host/app/service_steps.h"
#include "host/engine/change_log.h"
#include "host/engine/save_file.h"
#include "host/framework/host_services.h"

#include <QStringList>

#include <memory>

namespace host {

enum class ProjectKind { Unknown, UnitProject, ConstructionProject };

// Construction project: the business database holds the independent-fee table or the
// construction-project tree. Unit project: otherwise, when it holds the fee summary or the
// option table. Anything else is no project file the upgrade knows.
ProjectKind projectKindOf(const TDXModel &model);
QString projectKindName(ProjectKind kind);
// The same in the tools' language, for people; JSON keeps projectKindName.
QString projectKindText(ProjectKind kind);

// The installation the upgrade runs in.
class AppEnvironment : public INRTAppEnvironment {
public:
    // The directory is made absolute and given a trailing separator.
    explicit AppEnvironment(const QString &installDir);
    QString getBasePath() const override { return m_basePath; }

private:
    QString m_basePath;
};

struct UpgradeSettings {
    QString installDir; // directory D of the installation (templates relative to it)
    int updateKind = 1; // the update context's kind
    int kind = 2;       // the kind integer handed to the unit-project steps
    qint64 maxInput = kMaxProjectFileSize; // the largest project file read
};

// One file's upgrade.
struct FileUpgrade {
    bool ok = false;         // read, upgraded and (unless a dry run) saved where needed
    bool saved = false;      // a file was written
    bool unreadable = false; // the input could not be read, or is no project file
    ProjectKind kind = ProjectKind::Unknown;
    QStringList changes; // row by row, what the steps changed
    QString error;       // why it failed; the file is left untouched
};

class UpgradeService {
public:
    // The facade must outlive the service; null gives a service without region steps.
    explicit UpgradeService(IKMVServicePluginFacade *facade);
    ~UpgradeService();
    UpgradeService(const UpgradeService &) = delete;
    UpgradeService &operator=(const UpgradeService &) = delete;

    // Whether the facade answered a region plug-in for the update service.
    bool hasRegionPlugin() const { return m_region.servicePlugin() != nullptr; }
    Service<INRTUpdateService> &service() { return m_service; }

    // The steps for the model's kind, in list order; false for an unknown kind.
    bool runSteps(TDXModel model, const UpgradeSettings &settings,
                  const QVariant &fileName = QVariant());
    void runUnitProjectSteps(TDXModel model, int kind);
    void runConstructionProjectSteps(TDXModel model, const QString &installDir,
                                     const QVariant &fileName = QVariant());

    // Loads (converts) the file, runs the steps and, unless dryRun, saves the result: into
    // outPath when given (always), else in place when something changed. Services on other
    // threads may upgrade other files meanwhile (see upgrade_batch.h).
    FileUpgrade upgradeFile(const QString &path, const UpgradeSettings &settings,
                            const QString &outPath = QString(), bool dryRun = false);

private:
    Service<INRTUpdateService> m_service;
    ServicePlugin<IKMVServicePlugin> m_hostPlugin;
    RegionServices m_region; // after the two it is created for, so destroyed before them
};

// Row-by-row differences of two models (the second compared with the first), matching
// records by id: inserted and removed rows, changed values and expressions.
QStringList diffModels(const TDXModel &before, const TDXModel &after);
// The same lines for the changes a recorder saw, without a copy of the model as it was.
QStringList recordedChanges(const TDXChangeRecorder &recorder, const TDXModel &model);

} // namespace host
