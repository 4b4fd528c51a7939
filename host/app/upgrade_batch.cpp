#include "host/app/upgrade_batch.h"

#include "host/engine/save_file.h"
#include "host/engine/tdx_utils.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdio>

namespace host {

namespace {

// The diagnostics of the file this thread is upgrading; null on a thread that upgrades none.
thread_local QStringList *t_diagnostics = nullptr;

// For the span of a batch the host's diagnostics made on a worker go with its file; the others
// go where they went before.
class DiagnosticsRoute {
public:
    DiagnosticsRoute()
    {
        m_previous = Diagnostics::setSink([this](const QString &text) {
            if (t_diagnostics)
                t_diagnostics->append(text);
            else if (m_previous)
                m_previous(text);
            else
                std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        });
    }
    ~DiagnosticsRoute() { Diagnostics::setSink(std::move(m_previous)); }
    DiagnosticsRoute(const DiagnosticsRoute &) = delete;
    DiagnosticsRoute &operator=(const DiagnosticsRoute &) = delete;

private:
    Diagnostics::Sink m_previous;
};

// A thread that runs one function (QThread::create needs std::future, which not every
// toolchain the host builds with has).
class Worker : public QThread {
public:
    explicit Worker(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    void run() override { m_work(); }

private:
    std::function<void()> m_work;
};

// What is known of a file before any of the batch is upgraded.
struct Turn {
    int sameAs = -1;      // the index of the earlier name of the same file, if any
    bool existed = false; // there when the batch began
};

std::vector<Turn> turnsOf(const QStringList &files)
{
    std::vector<Turn> turns(size_t(files.size()));
    // Known by what they are before any is replaced, so a link or a second path to a file
    // counts as the file.
    QHash<QString, int> first;
    for (int i = 0; i < files.size(); ++i) {
        Turn &turn = turns[size_t(i)];
        turn.existed = QFileInfo::exists(files.at(i));
        const QString key = fileKey(files.at(i));
        const auto known = first.constFind(key);
        if (known != first.constEnd())
            turn.sameAs = *known;
        else
            first.insert(key, i);
    }
    return turns;
}

} // namespace

UpgradeBatch::UpgradeBatch(IKMVServicePluginFacade *facade, int jobs)
    : m_facade(facade), m_jobs(qMax(1, jobs))
{
    m_services.push_back(std::make_unique<UpgradeService>(m_facade));
}

UpgradeBatch::~UpgradeBatch() = default;

bool UpgradeBatch::hasRegionPlugin() const
{
    return m_services.front()->hasRegionPlugin();
}

void UpgradeBatch::run(const QStringList &files, const UpgradeSettings &settings,
                       const QString &outPath, bool dryRun, const Report &report)
{
    const int count = int(files.size());
    if (count == 0)
        return;
    const std::vector<Turn> turns = turnsOf(files);
    const int workers = qMin(m_jobs, count);
    while (int(m_services.size()) < workers)
        m_services.push_back(std::make_unique<UpgradeService>(m_facade));
    // A worker starts no file this far past the first one not yet reported: the outcomes
    // waiting for their turn stay few, and memory that of the files being worked on.
    const int window = 2 * workers;

    const DiagnosticsRoute route;
    QMutex mutex;
    QWaitCondition changed;
    std::vector<std::unique_ptr<BatchUpgrade>> done(static_cast<size_t>(count));
    int next = 0;
    int reported = 0;

    const auto upgradeOne = [&](UpgradeService &service, int index, BatchUpgrade &outcome) {
        const QString &file = files.at(index);
        const Turn &turn = turns[size_t(index)];
        outcome.index = index;
        if (turn.sameAs >= 0) {
            outcome.sameAs = turn.sameAs;
            return;
        }
        t_diagnostics = &outcome.diagnostics;
        outcome.result = service.upgradeFile(file, settings, outPath, dryRun);
        t_diagnostics = nullptr;
        // Whatever step found it gone, say so plainly: it was named, and it was there.
        if (!outcome.result.ok && turn.existed && !QFileInfo::exists(file))
            outcome.result.error =
                QStringLiteral("the file was removed after the batch started; nothing written");
    };
    const auto work = [&](UpgradeService *service) {
        for (;;) {
            int index = 0;
            {
                const QMutexLocker lock(&mutex);
                while (next < count && next >= reported + window)
                    changed.wait(&mutex);
                if (next >= count)
                    return;
                index = next++;
            }
            auto outcome = std::make_unique<BatchUpgrade>();
            upgradeOne(*service, index, *outcome);
            {
                const QMutexLocker lock(&mutex);
                done[size_t(index)] = std::move(outcome);
            }
            changed.wakeAll();
        }
    };

    std::vector<std::unique_ptr<Worker>> threads;
    for (int w = 0; w < workers; ++w) {
        UpgradeService *service = m_services[size_t(w)].get();
        threads.push_back(std::make_unique<Worker>([&work, service] { work(service); }));
        threads.back()->start();
    }
    while (reported < count) {
        std::unique_ptr<BatchUpgrade> outcome;
        {
            const QMutexLocker lock(&mutex);
            while (!done[size_t(reported)])
                changed.wait(&mutex);
            outcome = std::move(done[size_t(reported)]);
        }
        report(*outcome);
        {
            const QMutexLocker lock(&mutex);
            ++reported;
        }
        changed.wakeAll();
    }
    for (const std::unique_ptr<Worker> &thread : threads)
        thread->wait();
}

} // namespace host
