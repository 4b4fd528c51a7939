#pragma once

// What both paths of the project reader keep while they read the records of a table: its keys
// resolved to its fields. Private to host/engine.

#include "host/engine/internal/plain_record_scan.h"
#include "host/engine/internal/tdx_data.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

namespace host {
namespace engine {

// Key names resolved to field indexes once per table schema (sub-tables of all records of a
// table share one), and which fields the open value map has named already.
// Records mostly list their keys in the same order, so the key that followed the previous one
// last time is tried first, with one comparison instead of a hash lookup.
struct RecordSchema {
    QHash<QByteArray, int> fieldOfKey;
    std::vector<uint32_t> stamp; // per field: the serial of the last value map naming it
    std::vector<std::unique_ptr<RecordSchema>> sub;
    std::vector<int> next;              // per previous field + 1 (0: first key of a map)
    std::vector<QByteArray> spelling;   // per field: how the key was last written
    std::vector<scan::KeySpelling> raw; // per field: that spelling in words
    std::vector<FieldType> types;       // per field
    uint32_t serial = 0;                // value maps begun

    explicit RecordSchema(const TableData *table)
        : stamp(size_t(table->fields.size()), 0), sub(size_t(table->fields.size())),
          next(size_t(table->fields.size()) + 1, -1), spelling(size_t(table->fields.size())),
          raw(size_t(table->fields.size()))
    {
        for (const FieldDef &def : table->fields)
            types.push_back(def.type);
    }

    int fields() const { return int(types.size()); }

    // The serial of a value map that begins; stamps start at 0, so no field counts as named.
    uint32_t beginMap() { return ++serial; }

    // Marks the field named in the value map; false when the map named it already.
    bool name(int field, uint32_t map)
    {
        Q_ASSERT(field >= 0 && field < fields());
        uint32_t &last = stamp[size_t(field)];
        if (last == map)
            return false;
        last = map;
        return true;
    }

    void spell(int field, const char *s, size_t n)
    {
        Q_ASSERT(field >= 0 && field < fields());
        spelling[size_t(field)] = QByteArray(s, int(n));
        raw[size_t(field)] = scan::KeySpelling::of(s, n);
    }

    bool spelledAs(int field, const char *s, size_t n) const
    {
        const QByteArray &known = spelling[size_t(field)];
        return size_t(known.size()) == n && std::memcmp(known.constData(), s, n) == 0;
    }
};

} // namespace engine
} // namespace host
