// A batch upgrade of many small files by the hlj-host program, on one thread and on every core
// (--jobs), against its floor: writing and syncing the same upgraded bytes on as many threads
// (a temporary file renamed over each, as a save does), and against copying the files.
//   bench_batch_upgrade [--benchmark_filter=...]     (HLJ_BATCH_FILES: how many, default 400)

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Batch {
    QTemporaryDir dir;
    QStringList files;
    std::vector<QByteArray> originals;
    std::vector<QByteArray> upgraded;

    Batch()
    {
        const int count = qEnvironmentVariableIsSet("HLJ_BATCH_FILES")
                              ? qEnvironmentVariableIntValue("HLJ_BATCH_FILES")
                              : 400;
        for (int i = 0; i < count; ++i) {
            QFile sample(QStringLiteral(HLJ_SOURCE_DIR "/data/samples/upgrade/") +
                         (i % 2 ? "bid_project.TDX" : "job_project.TDX"));
            sample.open(QIODevice::ReadOnly);
            originals.push_back(sample.readAll());
            files << dir.filePath(QStringLiteral("f%1.TDX").arg(i));
        }
        restore();
        run(1);
        for (const QString &file : files) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            upgraded.push_back(f.readAll());
        }
    }

    void restore() const
    {
        for (size_t i = 0; i < originals.size(); ++i) {
            QFile f(files.at(int(i)));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(originals[i]);
        }
    }

    bool run(int jobs) const
    {
        QProcess p;
        p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"),
                QStringList{"--data", HLJ_SOURCE_DIR "/data", "upgrade", "--quiet", "--jobs",
                            QString::number(jobs)} +
                    files);
        return p.waitForFinished(600000) && p.exitCode() == 0;
    }
};

Batch &batch()
{
    static Batch b;
    return b;
}

int jobsOf(const benchmark::State &state)
{
    return state.range(0) ? int(state.range(0)) : QThread::idealThreadCount();
}

void BM_BatchUpgrade(benchmark::State &state)
{
    const Batch &b = batch();
    const int jobs = jobsOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        b.restore();
        state.ResumeTiming();
        if (!b.run(jobs))
            state.SkipWithError("hlj-host upgrade failed");
    }
    state.counters["jobs"] = jobs;
    state.counters["files"] = double(b.files.size());
}

// What a save of each upgraded file costs at least: its bytes into a new file beside it,
// synced, renamed over it; the files shared out over the threads.
void BM_WriteAndSyncFloor(benchmark::State &state)
{
    const Batch &b = batch();
    const int jobs = jobsOf(state);
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < jobs; ++t)
            threads.emplace_back([&] {
                for (int i = next++; i < b.files.size(); i = next++) {
                    const QByteArray path = QFile::encodeName(b.files.at(i));
                    const QByteArray temp = path + ".new";
                    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    const QByteArray &bytes = b.upgraded[size_t(i)];
                    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) < 0 ||
                        ::fsync(fd) != 0 || ::close(fd) != 0 ||
                        ::rename(temp.constData(), path.constData()) != 0)
                        std::abort();
                }
            });
        for (std::thread &thread : threads)
            thread.join();
    }
    state.counters["jobs"] = jobs;
}

void BM_CopyFiles(benchmark::State &state)
{
    const Batch &b = batch();
    const QString copies = b.dir.filePath("copies");
    QDir().mkpath(copies);
    for (auto _ : state) {
        for (const QString &file : b.files) {
            const QString copy = copies + "/" + QFileInfo(file).fileName();
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
    }
}

// 0: the default, the number of cores.
BENCHMARK(BM_BatchUpgrade)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteAndSyncFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
