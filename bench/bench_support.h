#pragma once

// Pieces the benchmark programs share: field definitions, rows from value lists, and fixtures
// built once per size outside the timed loops.

#include "host/engine/tdx.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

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

} // namespace bench
