#pragma once

// Pieces the benchmark programs share: field definitions, rows from value lists, fixtures
// built once per size outside the timed loops, and timings taken in turns with their anchors.

#include "host/engine/tdx.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace bench {

// A data field; `link` names the target table of a link field.
inline host::FieldDef field(const QString &name, host::FieldType type,
                            const QString &link = QString())
{
    host::FieldDef def;
    def.name = name;
    def.type = type;
    def.linkTable = link;
    return def;
}

// Appends a record with the given values; answers it.
inline TDXRecord append(TDXTable table, const QList<QPair<QString, QVariant>> &values = {})
{
    TDXRecord record = table.newRecord();
    for (const auto &value : values)
        record.setValue(value.first, value.second);
    table.append(record);
    return record;
}

// Grows the table of BusinessDB to rows records, repeating the ones it holds (with new ids).
inline void growTable(TDXModel &model, const QString &name, int rows)
{
    TDXTable table = model.findTable(QStringLiteral("BusinessDB"), name);
    const int seed = table.recordCount();
    const QString key = table.name() + QStringLiteral("ID");
    for (int i = seed; i < rows && seed > 0; ++i) {
        const TDXRecord from = table.records(i % seed);
        TDXRecord copy = table.newRecord();
        for (int f = 0; f < table.fieldCount(); ++f) {
            const QString field = table.fieldDef(f).name;
            if (field.compare(key, Qt::CaseInsensitive) != 0)
                copy.setValue(field, from.value(field));
        }
        table.append(copy);
    }
}

// The fixture of that size, built on first use and kept for the other runs of the program.
template <class Fixture> Fixture &fixtureOfSize(int size)
{
    static std::map<int, std::unique_ptr<Fixture>> built;
    std::unique_ptr<Fixture> &slot = built[size];
    if (!slot)
        slot = std::make_unique<Fixture>(size);
    return *slot;
}

// The fastest and the middle of several timings.
struct Stats {
    double min = 0;
    double median = 0;
};

inline Stats statsOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Seconds of each f over `rounds` rounds. The functions take turns round by round, so a burst
// of load on the shared machine lands on all of them, not on one side of a ratio. `before`, when
// given, runs untimed ahead of each f (with its index).
inline std::vector<Stats> interleaved(int rounds, const std::vector<std::function<void()>> &fs,
                                      const std::function<void(size_t)> &before = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(fs.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t f = 0; f < fs.size(); ++f) {
            if (before)
                before(f);
            const auto start = Clock::now();
            fs[f]();
            times[f].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    std::vector<Stats> stats;
    for (std::vector<double> &t : times)
        stats.push_back(statsOf(std::move(t)));
    return stats;
}

// The one-minute load average, so a figure can be read against how busy the machine was.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

// A row of bench_data_path's table, handed over by a benchmark it runs as a child: appended as
// one tab-separated line to the file HLJ_TABLE_ROWS names, when it names one. `ours` and `anchor`
// are the figures as printed; the ratios are min and median (one measurement: the same twice).
inline void tableRow(const QString &path, const QString &size, const QString &ours,
                     const QString &anchor, double ratioMin, double ratioMedian, double target)
{
    const QString name = qEnvironmentVariable("HLJ_TABLE_ROWS");
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QStringList fields{path,
                             size,
                             ours,
                             anchor,
                             QString::number(ratioMin, 'g', 6),
                             QString::number(ratioMedian, 'g', 6),
                             QString::number(target, 'g', 6)};
    file.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
}

} // namespace bench
