/*
 * Runs a batch of sixteen copied project files through four workers and checks that outcomes
 * arrive in file order although the files finish in another. The facade creates a plugin for each
 * update service it is asked about, and each plugin registers its own step. The steps note their
 * thread in one shared, locked record, which then shows that no step object was used by two
 * threads.
 */
#include "host/app/upgrade_batch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <map>

namespace {

// The sleep time and the two-digit file names both depend on this count, so it must stay below
// 101.
constexpr int kFiles = 16;

// Which threads ran each step object.
struct Calls {
    // Steps on different workers write to the map at the same time, so each insert takes this
    // lock.
    QMutex mutex;
    std::map<const void *, QSet<QThread *>> threadsOf;
};

// A construction-project step that takes longer the earlier its file is in the batch, so later
// files finish first.
struct SlowStep : INRTAfterBidUpdatePlugin {
    Calls *calls;
    explicit SlowStep(Calls *c) : calls(c) {}
    void afterBidUpdate(INRTAppEnvironment *, TDXModel, const QVariant &fileName, TDXModel) override
    {
        // Characters 1 and 2 of the name are the file's number: f00.TDX sleeps 2 * (16 - 0) = 32
        // ms and f15.TDX 2 ms. This needs the bare file name, without its folder.
        QThread::msleep(ulong(2 * (kFiles - fileName.toString().mid(1, 2).toInt())));
        const QMutexLocker lock(&calls->mutex);
        calls->threadsOf[this].insert(QThread::currentThread());
    }
};

struct SlowPlugin : IKMVRegionServicePlugin {
    INRTUpdateService *service;
    SlowStep step;
    SlowPlugin(INRTUpdateService *s, Calls *calls) : service(s), step(calls) {}
    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override { service->afterBidUpdatePlugins().append(&step); }
    // The list holds the address of a member, so it has to be taken out before the plugin is
    // deleted.
    void unRegister() override { service->afterBidUpdatePlugins().removeAll(&step); }
};

struct SlowFacade : IKMVServicePluginFacade {
    Calls calls;
    IKMVRegionServicePlugin *createServicePlugin(IKMVService *service, IKMVServicePlugin *) override
    {
        auto *update = dynamic_cast<INRTUpdateService *>(service);
        return update ? new SlowPlugin(update, &calls) : nullptr;
    }
};

TEST(UpgradeBatch, OutcomesComeInTheFilesOrderFromWorkersWithStepsOfTheirOwn)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        // Width 2 filled with zeros turns 3 into f03.TDX, which the step's mid(1, 2) counts on.
        files << dir.filePath(QStringLiteral("f%1.TDX").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(
            QFile::copy(HLJ_SOURCE_DIR "/data/samples/upgrade/bid_project.TDX", files.last()));
    }
    SlowFacade facade;
    host::UpgradeBatch batch(&facade, 4);
    ASSERT_TRUE(batch.hasRegionPlugin());
    QList<int> order;
    batch.run(files, host::UpgradeSettings(), QString(), true,
              [&](const host::BatchUpgrade &outcome) {
                  EXPECT_TRUE(outcome.result.ok) << outcome.result.error.toStdString();
                  order << outcome.index;
              });
    QList<int> expected;
    for (int i = 0; i < kFiles; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    // Up to four workers, each with a step object of its own that no other thread calls.
    EXPECT_GT(facade.calls.threadsOf.size(), 1u);
    EXPECT_LE(facade.calls.threadsOf.size(), 4u);
    for (const auto &step : facade.calls.threadsOf)
        EXPECT_EQ(step.second.size(), 1);
}

} // namespace
