// The data path against the hardware: every hot path of loading, saving, upgrading, inserting and
// looking up, each timed in the same run as an anchor that does the same work with a plain
// library structure, printed as one table (hot path, size, ours, anchor, ratio, target, result).
//
//   bench_data_path [--sizes 10000,100000,1000000] [--data DIR]
//                   [--only load,upgrade,inserts,lookups,outputs,batch]   (any of them)
//
// outputs and batch run bench_grid_output (grid JSON against CSV at 10^5 and 10^6 rows, each
// output's peak memory against the model and twice the output) and bench_batch_upgrade (2,000
// small files on every core against the parallel write-and-fsync floor) and fold their target
// rows into the table.
//
// Each figure is the median of several runs. Peak memory is measured in a child process (the
// program runs itself with --peak), so one measurement does not inherit another's heap.

#include "plugin/service_facade.h"

#include "bench_support.h"
#include "json_anchors.h"

#include "host/app/upgrade_service.h"
#include "host/engine/project_file.h"
#include "host/engine/internal/tdx_data.h"
#include "host/engine/tdx.h"
#include "host/framework/names.h"

#include <absl/container/flat_hash_map.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Hands the value's address to an empty asm statement that claims to touch memory, so the
// optimiser has to produce the value and can't drop the call that made it. It emits no instruction
// of its own, so it adds next to nothing to a timed loop.
template <class T> void keep(const T &value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

using bench::interleaved;
using bench::Stats;
using bench::statsOf;

Stats scaled(Stats s, double factor)
{
    return {s.min * factor, s.median * factor};
}

// Seconds per call of each f(i) over `calls` calls, over 7 interleaved rounds.
std::vector<Stats> perCall(int calls, const std::vector<std::function<void(int)>> &fs)
{
    std::vector<std::function<void()>> rounds;
    for (const auto &f : fs) {
        rounds.push_back([&f, calls] {
            for (int i = 0; i < calls; ++i)
                f(i);
        });
    }
    std::vector<Stats> stats = interleaved(7, rounds);
    for (Stats &s : stats)
        s = scaled(s, 1.0 / calls);
    return stats;
}

// A target of kNoTarget marks a row that only informs (a second anchor beside the one that
// carries the target).
constexpr double kNoTarget = 0;

struct Row {
    QString path, size;
    Stats ratio;
    double target;
    bool met() const { return target == kNoTarget || ratio.median <= target; }
};
// Filled by report in the order of measuring and read once by main for the closing count. A child
// started with --peak returns before anything is added.
std::vector<Row> g_rows;

// Picks the largest unit in which the number is at least 1: 0.0123 becomes "12.30 ms" and 2.5e-7
// becomes "250.0 ns". Anything below a microsecond falls through to nanoseconds.
QString seconds(double s)
{
    if (s >= 1)
        return QString::number(s, 'f', 2) + " s";
    if (s >= 1e-3)
        return QString::number(s * 1e3, 'f', 2) + " ms";
    if (s >= 1e-6)
        return QString::number(s * 1e6, 'f', 2) + " µs";
    return QString::number(s * 1e9, 'f', 1) + " ns";
}

QString megabytes(double bytes)
{
    return QString::number(bytes / 1e6, 'f', 0) + " MB";
}

void printRow(const Row &row, const QString &ours, const QString &anchor)
{
    const QString target =
        row.target == kNoTarget ? QStringLiteral("-") : QStringLiteral("<= %1x").arg(row.target);
    const QString result = row.target == kNoTarget ? QString() : row.met() ? "met" : "NOT MET";
    std::printf("%-40s %8s %11s  %-36s %6.2fx %6.2fx  %-8s %s\n", qPrintable(row.path),
                qPrintable(row.size), qPrintable(ours), qPrintable(anchor), row.ratio.min,
                row.ratio.median, qPrintable(target), qPrintable(result));
    std::fflush(stdout);
}

// A timed row: the ratio of the fastest runs and of the medians; the target holds the median.
void report(const QString &path, int size, Stats ours, const QString &anchorName, Stats anchor,
            double target)
{
    const Row row{
        path, QString::number(size), {ours.min / anchor.min, ours.median / anchor.median}, target};
    g_rows.push_back(row);
    printRow(row, seconds(ours.median), anchorName + " " + seconds(anchor.median));
}

// A memory row: one measurement each.
void reportBytes(const QString &path, int size, double ours, const QString &anchorName,
                 double anchor, double target)
{
    const Row row{path, QString::number(size), {ours / anchor, ours / anchor}, target};
    g_rows.push_back(row);
    printRow(row, megabytes(ours), anchorName + " " + megabytes(anchor));
}

using bench::loadAverage;

// Like the shared field helper of the benchmarks, but also sets the kind, which billItems needs to
// mark its ID column as a system field.
host::FieldDef def(const QString &name, host::FieldType type, int kind = 1,
                   const QString &link = QString())
{
    host::FieldDef d;
    d.name = name;
    d.type = type;
    d.kind = kind;
    d.linkTable = link;
    return d;
}

// A unit project with one bill-item table of n rows (about 400 bytes a row in the file).
TDXModel billItems(int n)
{
    // The result depends on n alone: the generator has a fixed seed, so each call with the same n
    // yields the same rows and both sides of a comparison see equal data.
    TDXModel model = TDXModel::create();
    TDXTable t = model.addDatabase(dbnBusinessDB).addTable(QStringLiteral("BQItem"));
    t.addField(def(QStringLiteral("BQItemID"), host::FieldType::Integer, host::fkSystem));
    // PID links back to the same table, which gives the rows a parent and child structure for the
    // filters in lookups.
    t.addField(def(QStringLiteral("PID"), host::FieldType::Integer, 1, QStringLiteral("BQItem")));
    t.addField(def(QStringLiteral("Code"), host::FieldType::String));
    t.addField(def(QStringLiteral("Description"), host::FieldType::String));
    t.addField(def(QStringLiteral("Unit"), host::FieldType::String));
    t.addField(def(QStringLiteral("Quantity"), host::FieldType::Float));
    t.addField(def(QStringLiteral("Price"), host::FieldType::Float));
    t.addField(def(QStringLiteral("Amount"), host::FieldType::Float));
    t.addField(def(QStringLiteral("SS_Amount"), host::FieldType::Float));
    t.addField(def(QStringLiteral("SD_Amount"), host::FieldType::Float));
    t.addField(def(QStringLiteral("IsDJSG"), host::FieldType::Boolean));
    std::mt19937 random(7);
    for (int i = 0; i < n; ++i) {
        TDXRecord r = t.newRecord();
        // Every tenth row is a parent without a PID, and the nine after it point to it. Record IDs
        // count from 1, so row 27 gets 27 / 10 * 10 + 1 = 21, the ID of row 20. LookupFixture and
        // the check in lookups build on this grouping.
        if (i % 10 != 0)
            r.setAsInteger(QStringLiteral("PID"), i / 10 * 10 + 1);
        // Padded to eight digits, so row 27 gets "010100000027". The codes are therefore unique
        // and of equal length, and a lookup by Code has exactly one right answer.
        r.setAsString(QStringLiteral("Code"), QStringLiteral("0101%1").arg(i, 8, 10, QChar('0')));
        r.setAsString(QStringLiteral("Description"),
                      QStringLiteral("现浇混凝土矩形柱 C30 第%1项").arg(i));
        r.setAsString(QStringLiteral("Unit"), QStringLiteral("m3"));
        // Both factors range from 0 to 999.99 in steps of a hundredth. They are drawn in separate
        // statements, which fixes the order in which the generator is used.
        const double q = (random() % 100000) / 100.0;
        const double p = (random() % 100000) / 100.0;
        r.setAsFloat(QStringLiteral("Quantity"), q);
        r.setAsFloat(QStringLiteral("Price"), p);
        r.setAsFloat(QStringLiteral("Amount"), q * p);
        r.setAsFloat(QStringLiteral("SS_Amount"), q * p * 1.01);
        r.setAsFloat(QStringLiteral("SD_Amount"), q * p * 0.99);
        // Flags rows 0, 3, 6 and so on. Any nine consecutive rows hold three of these, so a full
        // group of children has three flagged ones.
        r.setAsBoolean(QStringLiteral("IsDJSG"), i % 3 == 0);
        t.append(r);
    }
    return model;
}

// ---- Peak memory (child process) ----------------------------------------------------------

// The peak resident size in KiB. On Linux from the memory map's own high-water mark: ru_maxrss
// survives exec, so a child started from a large parent would report the parent's peak.
long peakKiB()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // The line holds a label, blanks, a number and a unit. Dropping the six characters of the
        // label and trimming leaves the number as the first word. If no such line is found, the
        // result is 0.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
#elif defined(Q_OS_UNIX)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

// The upgrade service over an installation directory D (the templates lie relative to it).
struct Upgrade {
    explicit Upgrade(const QString &installDir) : facade(QStringLiteral("bench")), service(&facade)
    {
        settings.installDir = installDir;
    }
    AXMHeiLongJiangServicePluginFacade facade;
    host::UpgradeService service;
    host::UpgradeSettings settings;
};

// Runs in the child: the peak resident size the operation added, in bytes. `install` is the
// upgrade's installation directory.
int childPeak(const QString &what, const QString &file, const QString &out, const QString &install)
{
    const long before = peakKiB();
    if (what == QLatin1String("load")) {
        QString error;
        const TDXModel model = host::ProjectFiles::load(file, &error);
        if (model.isNull())
            std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(file), qPrintable(error));
        keep(model);
    } else {
        Upgrade upgrade(install);
        upgrade.service.upgradeFile(file, upgrade.settings, out);
    }
    std::printf("%ld\n", (peakKiB() - before) * 1024);
    return 0;
}

// Starts this same program as a fresh process that runs childPeak, and answers the bytes it
// prints. The arguments go by position, so an unused output path is passed as an empty text to
// keep the data folder in its place.
double peakOf(const QString &what, const QString &file, const QString &out, const QString &data)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), what, file, out, data});
    // Waits without a limit; the default of 30 seconds could cut off a large file.
    child.waitForFinished(-1);
    const QByteArray printed = child.readAllStandardOutput().trimmed();
    if (child.exitCode() != 0 || printed.isEmpty())
        std::fprintf(stderr, "peak %s: %s\n", qPrintable(what),
                     child.readAllStandardError().constData());
    return printed.toDouble();
}

// ---- The rows -----------------------------------------------------------------------------

// Every value of an on-demand document, touched once (the on-demand parser reads only what is
// asked for). The generated files are a few levels deep, so the recursion is bounded.
size_t touch(simdjson::ondemand::value value)
{
    switch (value.type().value_unsafe()) {
    case simdjson::ondemand::json_type::object: {
        size_t n = 0;
        for (auto field : value.get_object().value_unsafe())
            n += touch(field.value().value_unsafe());
        return n + 1;
    }
    case simdjson::ondemand::json_type::array: {
        size_t n = 0;
        for (auto element : value.get_array().value_unsafe())
            n += touch(element.value_unsafe());
        return n + 1;
    }
    case simdjson::ondemand::json_type::string:
        return value.get_string().value_unsafe().size();
    case simdjson::ondemand::json_type::number:
        return size_t(value.get_double().value_unsafe() != 0);
    default:
        return 1;
    }
}

QByteArray readBare(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The floor of a save to disk: the same bytes written into a new file and flushed to the disk.
void writeAndSync(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::exit(3);
    file.flush();
#ifdef Q_OS_UNIX
    ::fsync(file.handle());
#endif
}

void loadAndSave(int n, const QString &dir, const QString &data, bool withMemory)
{
    const TDXModel model = billItems(n);
    const QByteArray bytes = host::ProjectFiles::serialize(model);
    const int rounds = n >= 1000000 ? 3 : 7;
    const QString path = dir + QStringLiteral("/load.TDX");
    writeAndSync(path, bytes);

    simdjson::dom::parser dom;
    simdjson::ondemand::parser ondemand;
    const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::vector<Stats> load = interleaved(
        rounds,
        {[&] { keep(host::ProjectFiles::parse(bytes)); },
         [&] { keep(QJsonDocument::fromJson(bytes)); },
         [&] { keep(bench::rapidjsonSaxParse(bytes)); }, [&] { keep(dom.parse(padded).error()); },
         [&] {
             auto doc = ondemand.iterate(padded);
             keep(touch(doc.get_value().value_unsafe()));
         },
         [&] { keep(host::ProjectFiles::load(path)); }, [&] { keep(readBare(path)); },
         [&] { keep(dom.load(path.toStdString()).error()); }});
    report(QStringLiteral("load"), n, load[0], QStringLiteral("QJsonDocument"), load[1], 1.0);
    report(QStringLiteral("load"), n, load[0], QStringLiteral("rapidjson SAX"), load[2], kNoTarget);
    report(QStringLiteral("load"), n, load[0], QStringLiteral("simdjson DOM"), load[3], 2.5);
    report(QStringLiteral("load"), n, load[0], QStringLiteral("simdjson on-demand"), load[4],
           kNoTarget);
    report(QStringLiteral("load from the file"), n, load[5], QStringLiteral("read()"), load[6],
           1.6);
    // How far any parser is from the read() alone: the strongest anchor's own load of the file.
    report(QStringLiteral("simdjson DOM from the file"), n, load[7], QStringLiteral("read()"),
           load[6], kNoTarget);

    const bench::RapidjsonDocument document(bytes);
    const QString saved = dir + QStringLiteral("/saved.TDX");
    const QString floor = dir + QStringLiteral("/floor.TDX");
    const std::vector<Stats> save =
        interleaved(rounds, {[&] { keep(host::ProjectFiles::serialize(model)); },
                             [&] { keep(document.write()); },
                             [&] { keep(host::ProjectFiles::save(model, saved)); },
                             [&] { writeAndSync(floor, bytes); }});
    report(QStringLiteral("save (serialize)"), n, save[0], QStringLiteral("rapidjson Writer"),
           save[1], 1.2);
    report(QStringLiteral("save to disk"), n, save[2], QStringLiteral("write + fsync"), save[3],
           2.0);

    if (withMemory) {
        reportBytes(QStringLiteral("peak memory while loading"), n,
                    peakOf(QStringLiteral("load"), path, QString(), data),
                    QStringLiteral("the file"), bytes.size(), 1.6);
    }
}

// The upgrade of path into out, and its anchor: loading the project and both templates and
// saving the project, in turns.
std::vector<Stats> timeUpgrade(Upgrade &upgrade, int n, const QString &path, const QString &out,
                               const QString &pricing, const QString &audit)
{
    const int rounds = n >= 1000000 ? 3 : 5;
    return interleaved(rounds,
                       {[&] { keep(upgrade.service.upgradeFile(path, upgrade.settings, out)); },
                        [&] {
                            const TDXModel m = host::ProjectFiles::load(path);
                            keep(host::ProjectFiles::load(pricing));
                            keep(host::ProjectFiles::load(audit));
                            host::ProjectFiles::save(m, out);
                        }});
}

// A construction project whose fee table holds n extra rows, upgraded once, against loading
// it and the two templates and saving it once.
void upgrade(int n, const QString &dir, const QString &data, bool withMemory)
{
    TDXModel project =
        host::ProjectFiles::load(data + QStringLiteral("/samples/upgrade/bid_project.TDX"));
    TDXTable fees = project.findTable(dbnBusinessDB, ptnBidDLF);
    for (int i = 0; i < n; ++i) {
        TDXRecord r = fees.newRecord();
        r.setAsString(pfnDescription, QStringLiteral("分部分项工程费 第%1项").arg(i));
        r.setAsFloat(pfnAmount, i * 1.25);
        fees.append(r);
    }
    const QString path = dir + QStringLiteral("/upgrade.TDX");
    const QString out = dir + QStringLiteral("/upgraded.TDX");
    host::ProjectFiles::save(project, path);
    const QString install = data + QStringLiteral("/install/axm/");
    const QString pricing = install + QStringLiteral("../nrt/vepc/Bid.TDX");
    const QString audit = install + QStringLiteral("EditorSHFile/TDXFiles/Bid.TDX");

    Upgrade upgrade(install);
    const std::vector<Stats> times = timeUpgrade(upgrade, n, path, out, pricing, audit);
    report(QStringLiteral("upgrade"), n, times[0], QStringLiteral("load all + save"), times[1],
           1.3);
    if (withMemory) {
        // Fee rows hold two of the table's ten fields: more model per byte of file.
        reportBytes(QStringLiteral("peak memory while loading (fee rows)"), n,
                    peakOf(QStringLiteral("load"), path, QString(), data),
                    QStringLiteral("the file"), QFileInfo(path).size(), 1.6);
        reportBytes(QStringLiteral("peak memory of upgrade"), n,
                    peakOf(QStringLiteral("upgrade"), path, out, install),
                    QStringLiteral("the file"), QFileInfo(path).size(), 3.0);
    }
}

// n fee rows appended to a fee table, numbered as the templates number them.
void addFeeRows(TDXModel model, int n, const std::function<double(int)> &amount, bool audit)
{
    TDXTable fees = model.findTable(dbnBusinessDB, ptnBidDLF);
    for (int i = 0; i < n; ++i) {
        TDXRecord r = fees.newRecord();
        r.setAsString(QStringLiteral("No"), QString::number(i + 1));
        r.setAsString(pfnDescription, QStringLiteral("分部分项工程费 第%1项").arg(i));
        r.setAsString(QStringLiteral("Unit"), QStringLiteral("元"));
        r.setAsInteger(pfnRowKind, 0);
        r.setAsFloat(pfnAmount, amount(i));
        r.setAsFloat(pfn_SS_Amount, i * 1.5);
        if (audit) {
            r.setAsString(QStringLiteral("AuditBasis"), QStringLiteral("依据 %1").arg(i % 7));
            r.setAsInteger(QStringLiteral("AuditMethod"), i % 3);
        }
        fees.append(r);
    }
}

// A construction project and both templates with n more fee rows each, the templates in an
// installation of their own: the project's amounts differ from the pricing template's in 1 %
// of the rows, so the upgrade changes 1 % of them and finds every other one up to date.
// Timed against loading the three files and saving one; the growth per x10 rows beside it.
void upgradeSameSizeTemplates(int n, const QString &dir, const QString &data)
{
    const QString install = dir + QStringLiteral("/same/axm/");
    const QString pricing = install + QStringLiteral("../nrt/vepa/Bid.TDX");
    const QString audit = install + QStringLiteral("EditorSHFile/TDXFiles/Bid.TDX");
    QDir().mkpath(install + QStringLiteral("EditorSHFile/TDXFiles"));
    QDir().mkpath(install + QStringLiteral("../nrt/vepa"));
    const auto amount = [](int i) { return i * 1.25; };
    const auto changed = [](int i) { return i % 100 == 50 ? i * 1.25 + 1 : i * 1.25; };
    const auto build = [&](const QString &from, const QString &to,
                           const std::function<double(int)> &amounts, bool withAudit) {
        TDXModel model = host::ProjectFiles::load(from);
        addFeeRows(model, n, amounts, withAudit);
        host::ProjectFiles::save(model, to);
    };
    const QString path = dir + QStringLiteral("/same/project.TDX");
    const QString out = dir + QStringLiteral("/same/upgraded.TDX");
    build(data + QStringLiteral("/samples/upgrade/bid_project.TDX"), path, amount, true);
    build(data + QStringLiteral("/install/nrt/vepc/Bid.TDX"), pricing, changed, false);
    build(data + QStringLiteral("/install/axm/EditorSHFile/TDXFiles/Bid.TDX"), audit, amount, true);

    Upgrade upgrade(install);
    const host::FileUpgrade check = upgrade.service.upgradeFile(path, upgrade.settings, out, true);
    if (!check.ok || check.changes.size() < n / 100) {
        std::fprintf(stderr, "bench_data_path: the same-size upgrade changed %d rows of %d\n",
                     int(check.changes.size()), n);
        std::exit(1);
    }
    const std::vector<Stats> times = timeUpgrade(upgrade, n, path, out, pricing, audit);
    const QString name = QStringLiteral("upgrade, same-size templates, 1%");
    report(name, n, times[0], QStringLiteral("load all + save"), times[1], 1.3);
    static int previousSize = 0;
    static Stats previous;
    if (previousSize > 0 && n == previousSize * 10)
        report(name + QStringLiteral(", x10 rows"), n, times[0],
               QStringLiteral("at %1 rows").arg(previousSize), previous, 12.0);
    previousSize = n;
    previous = times[0];
}

// 1% new rows at random places against appending as many. Each run builds a fresh table and
// does both, in alternating order, so a burst of load or a heap in another state hits both
// sides of the ratio; the figures are the medians of 7 runs.
void inserts(int n)
{
    const int k = n / 100;
    const int runs = 7;
    std::mt19937 random(11);
    std::vector<int> places(static_cast<size_t>(k));
    const auto timed = [&](TDXTable &t, bool atRandom, int round) {
        for (int i = 0; i < k; ++i)
            places[static_cast<size_t>(i)] =
                static_cast<int>(random() % static_cast<unsigned>(t.recordCount() + i + 1));
        const auto start = Clock::now();
        for (int i = 0; i < k; ++i) {
            TDXRecord r = t.newRecord();
            r.setAsString(QStringLiteral("Code"), QStringLiteral("N%1.%2").arg(round).arg(i));
            if (atRandom)
                t.insert(places[static_cast<size_t>(i)], r);
            else
                t.append(r);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> atRandom, appended;
    for (int run = 0; run < runs; ++run) {
        TDXModel model = billItems(n);
        TDXTable t = model.findTable(dbnBusinessDB, QStringLiteral("BQItem"));
        t.createRecordList(QStringLiteral("(Code = x)"), nullptr); // an index to keep current
        const bool randomFirst = run % 2 == 0;
        const double first = timed(t, randomFirst, 0);
        const double second = timed(t, !randomFirst, 1);
        atRandom.push_back(randomFirst ? first : second);
        appended.push_back(randomFirst ? second : first);
    }
    report(QStringLiteral("1% inserts at random places"), n, statsOf(atRandom),
           QStringLiteral("appends"), statsOf(appended), 2.0);
}

struct LookupFixture {
    explicit LookupFixture(int n)
    {
        model = billItems(n);
        items = model.findTable(dbnBusinessDB, QStringLiteral("BQItem"));
        for (int i = 0; i < items.recordCount(); ++i) {
            const TDXRecord r = items.records(i);
            ids.push_back(r.id());
            codes.push_back(r.asString(QStringLiteral("Code")));
            idMap.emplace(r.id(), i);
            flatIdMap.emplace(r.id(), i);
            codeMap.emplace(codes.back(), i);
            flatCodeMap.emplace(codes.back(), i);
            if (i % 10 == 0)
                filters.push_back(QStringLiteral("(PID = %1) and IsDJSG").arg(r.id()));
            if (!r.isNull(QStringLiteral("PID")) && r.asBoolean(QStringLiteral("IsDJSG")))
                flaggedChildren[r.asInteger(QStringLiteral("PID"))].push_back(i);
        }
        items.locate(QStringLiteral("Code"), codes[0]);
        items.createRecordList(filters[0], nullptr);
        idIndex = &host::HandleAccess::table(items)->byId;
    }
    TDXModel model;
    TDXTable items;
    const host::IdMap *idIndex = nullptr;
    std::vector<int> ids;
    std::vector<QString> codes;
    std::vector<QString> filters;
    std::unordered_map<int, int> idMap;
    absl::flat_hash_map<int, int> flatIdMap;
    struct QStringHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    std::unordered_map<QString, int, QStringHash> codeMap;
    absl::flat_hash_map<QString, int, QStringHash> flatCodeMap;
    // The filter's anchor: the flagged children of each parent, one hash probe away.
    std::unordered_map<int, std::vector<int>> flaggedChildren;
};

void lookups(int n)
{
    LookupFixture f(n);
    // Record i (id i + 1) of every tenth heads the nine behind it, a third of all are flagged.
    for (const int i : {0, n / 2 / 10 * 10, (n - 1) / 10 * 10}) {
        int flagged = 0;
        for (int j = i + 1; j < std::min(n, i + 10); ++j)
            flagged += j % 3 == 0 ? 1 : 0;
        if (f.items.findByID(f.ids[i]).asString(QStringLiteral("Code")) != f.codes[i] ||
            f.items.locate(QStringLiteral("Code"), f.codes[i]).id() != f.ids[i] ||
            f.items.createRecordList(f.filters[i / 10], nullptr).count() != flagged) {
            std::fprintf(stderr, "bench_data_path: a lookup of record %d finds the wrong records\n",
                         i);
            std::exit(1);
        }
    }
    std::mt19937 random(3);
    const int calls = 200000;
    for (const bool hot : {true, false}) {
        // Hot: 256 keys spread over the table, in cache; random: any key, memory latency.
        std::vector<int> probe(static_cast<size_t>(calls));
        for (int &p : probe)
            p = hot ? static_cast<int>(random() % 256) * (n / 256)
                    : static_cast<int>(random() % static_cast<unsigned>(n));
        const QString keys = hot ? QStringLiteral(" (hot keys)") : QStringLiteral(" (random keys)");
        std::vector<Stats> t = perCall(
            calls,
            {[&](int i) { keep(f.items.findByID(f.ids[probe[i]])); },
             [&](int i) { keep(f.idMap.find(f.ids[probe[i]])); },
             [&](int i) { keep(f.flatIdMap.find(f.ids[probe[i]])); },
             [&](int i) { keep(f.idIndex->value(f.ids[probe[i]])); },
             [&](int i) { keep(f.items.locate(QStringLiteral("Code"), f.codes[probe[i]])); },
             [&](int i) { keep(f.codeMap.find(f.codes[probe[i]])); },
             [&](int i) { keep(f.flatCodeMap.find(f.codes[probe[i]])); },
             [&](int i) {
                 keep(f.items.createRecordList(f.filters[probe[i] / 10 % f.filters.size()], nullptr)
                          .count());
             },
             [&](int i) {
                 const auto found = f.flaggedChildren.find(f.ids[probe[i] / 10 * 10]);
                 keep(found == f.flaggedChildren.end() ? 0 : found->second.size());
             }});
        report(QStringLiteral("findByID") + keys, n, t[0], QStringLiteral("unordered_map"), t[1],
               hot ? 1.5 : 1.0);
        report(QStringLiteral("findByID") + keys, n, t[0], QStringLiteral("absl flat_hash_map"),
               t[2], kNoTarget);
        // Apart from the handle findByID makes: its reference to the model, taken and dropped
        // per call, is most of what findByID costs beyond the map's probe.
        report(QStringLiteral("the id map's probe alone") + keys, n, t[3],
               QStringLiteral("unordered_map"), t[1], kNoTarget);
        t.erase(t.begin() + 3);
        report(QStringLiteral("locate(Code)") + keys, n, t[3], QStringLiteral("hash map of texts"),
               t[4], 3.0);
        report(QStringLiteral("locate(Code)") + keys, n, t[3],
               QStringLiteral("flat_hash_map of texts"), t[5], kNoTarget);
        report(QStringLiteral("link-and-flag filter") + keys, n, t[6],
               QStringLiteral("locate(Code)"), t[3], 3.0);
        report(QStringLiteral("link-and-flag filter") + keys, n, t[6],
               QStringLiteral("hash map to the bucket"), t[7], kNoTarget);
    }
}

// Rows measured by the sibling benchmarks, which run whole hlj-host commands in processes of
// their own: run from here so that one run prints the whole table. Their own tables go to
// standard error.
void siblingRows(const QString &program, const QStringList &args)
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    QTemporaryDir dir;
    const QString rows = dir.filePath(QStringLiteral("rows.tsv"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HLJ_TABLE_ROWS"), rows);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(path, args);
    if (!child.waitForStarted(-1)) {
        std::fprintf(stderr, "bench_data_path: cannot run %s\n", qPrintable(path));
        return;
    }
    child.waitForFinished(-1);
    std::fprintf(stderr, "%s", child.readAllStandardOutput().constData());
    QFile file(rows);
    if (child.exitCode() != 0 || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_data_path: %s failed\n", qPrintable(program));
        g_rows.push_back({program, QStringLiteral("-"), {1e9, 1e9}, 1.0});
        return;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.size() != 7)
            continue;
        const Row row{f[0], f[1], {f[4].toDouble(), f[5].toDouble()}, f[6].toDouble()};
        g_rows.push_back(row);
        printRow(row, f[2], f[3]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--peak"))
        return childPeak(args.value(1), args.value(2), args.value(3), args.value(4));

    QList<int> sizes{10000, 100000, 1000000};
    QStringList only; // of load, upgrade, inserts, lookups, outputs and batch; all when empty
    QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/../../../data");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) {
            only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (args[i] == QLatin1String("--data") && i + 1 < args.size()) {
            data = args[++i];
        }
    }
    data = QDir(data).absolutePath();
    if (!QFileInfo::exists(data + QStringLiteral("/samples/upgrade/bid_project.TDX"))) {
        std::fprintf(stderr, "bench_data_path: no data folder at %s (use --data DIR)\n",
                     qPrintable(data));
        return 2;
    }
    QTemporaryDir dir;
    std::printf("load average %s\n", qPrintable(loadAverage()));
    std::printf("%-40s %8s %11s  %-36s %7s %7s  %-8s %s\n", "hot path", "rows", "ours (median)",
                "anchor (median)", "min", "median", "target", "result");
    for (int n : sizes) {
        const bool largest = n == sizes.last();
        const auto wanted = [&only](const char *name) {
            return only.isEmpty() || only.contains(QLatin1String(name));
        };
        if (wanted("load"))
            loadAndSave(n, dir.path(), data, largest);
        if (wanted("upgrade")) {
            upgrade(n, dir.path(), data, largest);
            upgradeSameSizeTemplates(n, dir.path(), data);
        }
        if (largest && wanted("inserts"))
            inserts(n);
        if (largest && wanted("lookups"))
            lookups(n);
    }
    // Whole commands: once, at their own sizes.
    if (only.isEmpty() || only.contains(QLatin1String("outputs")))
        siblingRows(QStringLiteral("bench_grid_output"), {});
    if (only.isEmpty() || only.contains(QLatin1String("batch")))
        siblingRows(QStringLiteral("bench_batch_upgrade"), {});
    const long failed =
        std::count_if(g_rows.begin(), g_rows.end(), [](const Row &r) { return !r.met(); });
    std::printf("\n%zu rows, %ld targets not met; load average now %s\n", g_rows.size(), failed,
                qPrintable(loadAverage()));
    return 0;
}
