// The outputs of the hlj-host program on a large project, each a whole command run in its own
// process: `grid` of the service-fee frame as JSON against its CSV, and the report in every
// format, with each command's peak memory against the same command whose output is refused
// before a byte of it is made (-o /dev/full: the loaded model and the frames' runs alone).
//   bench_grid_output [ROWS...]       (default 100000 1000000; rounds: HLJ_ROUNDS, default 3)
// 1,000,000 fee rows make a 790 MB project, within the reader's default 1 GiB input limit.
// Prints one table: per case min and median time, peak resident memory, output size, and the
// targets (JSON <= 1.5x CSV; peak <= the model + 2x the output).

#include "bench/bench_support.h"

#include "host/engine/project_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");
const QString kFeeFrame = QStringLiteral("nrt://job/overall-service-cost");

struct Run {
    double ms = 0;
    double peakMB = 0;
    bool ok = false;
};

// One command in a process of its own; its peak resident memory from the kernel's accounting.
Run runHost(const QStringList &args)
{
    std::vector<QByteArray> bytes{QByteArray(HLJ_BIN_DIR "/hlj-host"), "--data", kData.toUtf8()};
    for (const QString &a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.ms = double(timer.nsecsElapsed()) / 1e6;
    r.peakMB = double(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

struct Case {
    QString name;
    QStringList args; // without -o
    QString suffix;   // of the output file; empty: refused (/dev/full)
    QString anchor;   // the case whose peak is the model's
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rows of bench_data_path's table: each output's peak against the model and twice the
// output, and the grid JSON's time against the CSV's. A failed command is never met.
void tableRows(int rows, const Case &c, const std::vector<double> &t,
               std::map<QString, std::vector<double>> &times, double peak, double modelPeak,
               double outMB, bool failed)
{
    const double allowed = modelPeak + 2 * outMB;
    const double memory = failed ? 1e9 : peak / allowed;
    const QString path = c.name.startsWith(QLatin1String("grid"))
                             ? QStringLiteral("`%1`, peak memory").arg(c.name)
                             : QStringLiteral("%1, peak memory").arg(c.name);
    bench::tableRow(path, QString::number(rows), QStringLiteral("%1 MB").arg(peak, 0, 'f', 0),
                    QStringLiteral("model + 2x output %1 MB").arg(allowed, 0, 'f', 0), memory,
                    memory, 1.0);
    if (c.name != QLatin1String("grid json"))
        return;
    const std::vector<double> &csv = times[QStringLiteral("grid csv")];
    const auto fastest = [](const std::vector<double> &v) {
        return *std::min_element(v.begin(), v.end());
    };
    // The speed target is the 10^5 rows'; beyond, the JSON has only to complete.
    const bool timed = rows <= 100000;
    bench::tableRow(timed ? QStringLiteral("`grid --format json`")
                          : QStringLiteral("`grid --format json` completes"),
                    QString::number(rows), QStringLiteral("%1 ms").arg(median(t), 0, 'f', 0),
                    QStringLiteral("--format csv %1 ms").arg(median(csv), 0, 'f', 0),
                    failed ? 1e9 : fastest(t) / fastest(csv),
                    failed ? 1e9 : median(t) / median(csv),
                    failed  ? 1.0
                    : timed ? 1.5
                            : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    const int rounds = qEnvironmentVariableIsSet("HLJ_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("HLJ_ROUNDS"))
                           : 3;
    QTemporaryDir temporary;
    // HLJ_BENCH_DIR keeps the projects and outputs there, for a profiler.
    const QDir dir(qEnvironmentVariableIsSet("HLJ_BENCH_DIR")
                       ? qEnvironmentVariable("HLJ_BENCH_DIR")
                       : temporary.path());
    std::printf(
        "| rows | case | min ms | median ms | peak MB | out MB | vs anchor | target | met |\n"
        "|---:|---|---:|---:|---:|---:|---:|---|---|\n");
    for (const int rows : sizes) {
        const QString project = dir.filePath(QStringLiteral("big%1.TDX").arg(rows));
        // Made in a child process: a child forked later would count this one's memory in its peak.
        std::fflush(stdout);
        const pid_t maker = fork();
        if (maker == 0) {
            TDXModel model = host::ProjectFiles::load(kData + QStringLiteral("/samples/job.TDX"));
            bench::growTable(model, QStringLiteral("OverallServiceCost"), rows);
            QString error;
            if (!host::ProjectFiles::save(model, project, &error)) {
                std::fprintf(stderr, "cannot write the project: %s\n", qPrintable(error));
                _exit(1);
            }
            _exit(0);
        }
        int made = 0;
        waitpid(maker, &made, 0);
        if (!WIFEXITED(made) || WEXITSTATUS(made) != 0)
            return 1;
        const QStringList grid{"grid", "--url", kFeeFrame, "--project", project, "--format"};
        const QStringList report{"report", project, "--format"};
        QList<Case> cases{
            {"grid: model (output refused)", grid + QStringList{"json"}, {}, {}},
            {"grid csv", grid + QStringList{"csv"}, "csv", "grid: model (output refused)"},
            {"grid json", grid + QStringList{"json"}, "json", "grid: model (output refused)"},
            {"grid html", grid + QStringList{"html", "--limit", "0"}, "html",
             "grid: model (output refused)"},
            {"grid text", grid + QStringList{"text", "--limit", "0"}, "txt",
             "grid: model (output refused)"},
        };
        // The report runs every frame (each grid twice, with the host's own beside it).
        if (rows <= 100000) {
            cases << Case{"report: model (output refused)", report + QStringList{"json"}, {}, {}};
            for (const char *format : {"html", "json", "text", "xlsx", "pdf"})
                cases << Case{QStringLiteral("report %1").arg(format), report + QStringList{format},
                              format, "report: model (output refused)"};
        }
        std::map<QString, std::vector<double>> times;
        std::map<QString, double> peaks, sizesMB;
        std::map<QString, bool> failed;
        for (int round = 0; round < rounds; ++round) {
            for (const Case &c : cases) {
                const QString out = c.suffix.isEmpty() ? QStringLiteral("/dev/full")
                                                       : dir.filePath("out." + c.suffix);
                const Run r = runHost(c.args + QStringList{"-o", out});
                if (r.ok == c.suffix.isEmpty())
                    failed[c.name] = true;
                times[c.name].push_back(r.ms);
                peaks[c.name] = std::max(peaks[c.name], r.peakMB);
                sizesMB[c.name] =
                    c.suffix.isEmpty() ? 0 : double(QFileInfo(out).size()) / (1024.0 * 1024.0);
            }
        }
        for (const Case &c : cases) {
            const std::vector<double> &t = times[c.name];
            QString versus = QStringLiteral("–"), target = QStringLiteral("–"),
                    met = QStringLiteral("–");
            if (!c.anchor.isEmpty()) {
                const double allowed = peaks[c.anchor] + 2 * sizesMB[c.name];
                versus = QString::number(peaks[c.name] - peaks[c.anchor], 'f', 0) + " MB over";
                target = QStringLiteral("peak ≤ %1 MB").arg(allowed, 0, 'f', 0);
                met = peaks[c.name] <= allowed ? "yes" : "no";
                if (c.name == QLatin1String("grid json")) {
                    const double ratio = median(t) / median(times["grid csv"]);
                    versus += QStringLiteral("; %1× csv").arg(ratio, 0, 'f', 2);
                    target += QStringLiteral("; ≤ 1.5× csv");
                    met = (peaks[c.name] <= allowed && ratio <= 1.5) ? "yes" : "no";
                }
            }
            if (failed[c.name])
                met = QStringLiteral("FAILED");
            if (!c.anchor.isEmpty())
                tableRows(rows, c, t, times, peaks[c.name], peaks[c.anchor], sizesMB[c.name],
                          failed[c.name]);
            std::printf("| %d | %s | %.0f | %.0f | %.0f | %.1f | %s | %s | %s |\n", rows,
                        qPrintable(c.name), *std::min_element(t.begin(), t.end()), median(t),
                        peaks[c.name], sizesMB[c.name], qPrintable(versus), qPrintable(target),
                        qPrintable(met));
            std::fflush(stdout);
        }
    }
    return 0;
}
