// A batch upgrade of many small files by the hlj-host program, on every core (the default jobs)
// and on one, against its floor: writing and syncing the same upgraded bytes on as many threads,
// a temporary file renamed over each, as a save does. The floor is taken two ways: a named
// temporary file (open, write, fsync, rename), and an unnamed one as the save makes it on Linux
// (O_TMPFILE, write, fsync, then linked under a name and renamed), whose sync need not commit a
// new name in its folder; the target is judged against each. Beside them, informative: the dry
// run (no lock, no save) and cp -r of the files. Every case runs in turns with the others, round
// by round, each from the same state (the files as before the upgrade, everything synced first).
//   bench_batch_upgrade [--files N] [--rounds R]        (default 2000 files, 5 rounds)
// Prints min and median per case, the ratios to the floors, the target (the default jobs within
// 1.5x the parallel floor), the load average before and after, and the peak memory of a batch
// of a tenth of the files beside the whole (the same: memory is that of the files at work).

#include "bench/bench_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr double kTarget = 1.5;

struct Batch {
    QTemporaryDir dir;
    QStringList files;
    std::vector<QByteArray> originals;
    std::vector<QByteArray> upgraded;
    double tenthPeakMB = 0;
    double peakMB = 0;

    // The largest peak resident memory of the processes run so far.
    static double childrenPeakMB()
    {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return double(usage.ru_maxrss) / 1024;
    }

    explicit Batch(int count)
    {
        const QString samples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/upgrade/");
        for (int i = 0; i < count; ++i) {
            QFile sample(samples + (i % 2 ? "bid_project.TDX" : "job_project.TDX"));
            if (!sample.open(QIODevice::ReadOnly))
                std::abort();
            originals.push_back(sample.readAll());
            files << dir.filePath(QStringLiteral("f%1.TDX").arg(i));
        }
        // The smaller batch first: the children's peak only grows.
        restore();
        if (!upgrade({}, files.mid(0, qMax(1, count / 10))))
            std::abort();
        tenthPeakMB = childrenPeakMB();
        restore();
        if (!upgrade({}))
            std::abort();
        peakMB = childrenPeakMB();
        for (const QString &file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            upgraded.push_back(f.readAll());
        }
    }

    // The files as before the upgrade, on the disk: no case pays for another's writing.
    void restore() const
    {
        for (size_t i = 0; i < originals.size(); ++i) {
            QFile f(files.at(int(i)));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(originals[i]) != originals[i].size())
                std::abort();
        }
        ::sync();
    }

    bool upgrade(const QStringList &options) const { return upgrade(options, files); }
    static bool upgrade(const QStringList &options, const QStringList &some)
    {
        QProcess p;
        p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"),
                QStringList{"--data", HLJ_SOURCE_DIR "/data", "upgrade", "--quiet"} + options +
                    some);
        return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // What a save of each upgraded file costs at least: its bytes into a new file beside it,
    // synced, renamed over it; the files shared out over the threads. Unnamed: the new file
    // gets its name only once it is synced.
    void writeAndSync(int threads, bool unnamed) const
    {
        const QByteArray folder = QFile::encodeName(dir.path());
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int i = next++; i < files.size(); i = next++) {
                    const QByteArray path = QFile::encodeName(files.at(i));
                    const QByteArray temp = path + ".new";
                    const int fd =
                        unnamed ? ::open(folder.constData(), O_TMPFILE | O_WRONLY, 0644)
                                : ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    const QByteArray &bytes = upgraded[size_t(i)];
                    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) < 0 ||
                        ::fsync(fd) != 0)
                        std::abort();
                    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
                    if ((unnamed && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(),
                                             AT_SYMLINK_FOLLOW) != 0) ||
                        ::close(fd) != 0 || ::rename(temp.constData(), path.constData()) != 0)
                        std::abort();
                }
            });
        for (std::thread &worker : workers)
            worker.join();
    }

    // cp -r of the files into a fresh folder.
    void copy() const
    {
        const QString copies = dir.filePath("copies");
        QDir(copies).removeRecursively();
        QDir().mkpath(copies);
        if (QProcess::execute(QStringLiteral("cp"),
                              QStringList{"-r"} + files + QStringList{copies}) != 0)
            std::abort();
    }
};

void printTimes(const char *name, const bench::Stats &s)
{
    std::printf("%-52s %9.0f ms %9.0f ms\n", name, s.min * 1000, s.median * 1000);
}

void printRatio(const char *name, const bench::Stats &ours, const bench::Stats &floor,
                double target)
{
    const double min = ours.min / floor.min;
    const double median = ours.median / floor.median;
    std::printf("%-52s %11.2fx %11.2fx", name, min, median);
    if (target > 0)
        std::printf("   target <= %.1fx: %s", target, median <= target ? "met" : "NOT MET");
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int count = 2000;
    int rounds = 5;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--files"))
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[++i].toInt();
    }
    if (count < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_batch_upgrade [--files N] [--rounds R]\n");
        return 2;
    }
    const int cores = QThread::idealThreadCount();
    std::printf("%d files, %d rounds, %d cores; load average %s\n", count, rounds, cores,
                qPrintable(bench::loadAverage()));
    const Batch batch(count);
    const auto upgrade = [&](const QStringList &options) {
        return [&batch, options] {
            if (!batch.upgrade(options))
                std::abort();
        };
    };
    const std::vector<bench::Stats> s = bench::interleaved(
        rounds,
        {upgrade({}), [&] { batch.writeAndSync(cores, false); },
         [&] { batch.writeAndSync(cores, true); }, upgrade({"--jobs", "1"}),
         [&] { batch.writeAndSync(1, false); }, [&] { batch.writeAndSync(1, true); },
         upgrade({"--dry-run"}), [&] { batch.copy(); }},
        [&](size_t) { batch.restore(); });
    std::printf("%-52s %12s %12s\n", "case", "min", "median");
    printTimes("hlj-host upgrade, default jobs", s[0]);
    printTimes("write + fsync + rename, one thread per core", s[1]);
    printTimes("  the same, unnamed until synced", s[2]);
    printTimes("hlj-host upgrade --jobs 1", s[3]);
    printTimes("write + fsync + rename, one thread", s[4]);
    printTimes("  the same, unnamed until synced", s[5]);
    printTimes("hlj-host upgrade --dry-run, default jobs", s[6]);
    printTimes("cp -r of the files", s[7]);
    printRatio("default jobs / parallel floor, named", s[0], s[1], kTarget);
    printRatio("default jobs / parallel floor, unnamed", s[0], s[2], kTarget);
    const char *const floors[] = {"write + fsync + rename per core",
                                  "unnamed write + fsync + rename per core"};
    for (int f = 0; f < 2; ++f)
        bench::tableRow(QStringLiteral("batch upgrade, default jobs"),
                        QStringLiteral("%1 files").arg(count),
                        QStringLiteral("%1 ms").arg(s[0].median * 1000, 0, 'f', 0),
                        QStringLiteral("%1 %2 ms")
                            .arg(QLatin1String(floors[f]))
                            .arg(s[1 + f].median * 1000, 0, 'f', 0),
                        s[0].min / s[1 + f].min, s[0].median / s[1 + f].median, kTarget);
    printRatio("--jobs 1 / one-thread floor, named", s[3], s[4], 0);
    printRatio("--jobs 1 / one-thread floor, unnamed", s[3], s[5], 0);
    printRatio("default jobs / cp -r", s[0], s[7], 0);
    std::printf("peak memory, default jobs: %.0f MB for %d files, %.0f MB for %d\n",
                batch.tenthPeakMB, qMax(1, count / 10), batch.peakMB, count);
    std::printf("load average now %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
