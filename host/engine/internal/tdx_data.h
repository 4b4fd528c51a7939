#pragma once

// Storage behind the engine handles. Private to host/engine.
//
// A model owns its databases, a database its tables, a table all records ever created in it
// (placed or not), a record its sub-tables. Nothing is deleted while the model lives, so the raw
// pointers that handles carry next to their shared model pointer stay valid.

#include "host/engine/internal/record_order.h"
#include "host/util/folded_name_index.h"
#include "host/util/open_table.h"
#include "host/engine/tdx.h"
#include "host/engine/internal/text_slot.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

// A value as the indexes see it: null, a whole number (integers and booleans), the bits of a
// double (one key for +0 and -0, one for every NaN) or a text.
struct IndexKey {
    enum Kind : quint8 { Null, Number, Real, Text };
    Kind kind = Null;
    qint64 bits = 0;
    QString text;
    // Instead of text, for a lookup of a text that lies in a record (no copy, no allocation);
    // such a key is used at once and never kept.
    QStringView borrowed;
    bool null() const { return kind == Null; }
    QStringView textView() const { return borrowed.isNull() ? QStringView(text) : borrowed; }
    bool operator==(const IndexKey &other) const
    {
        return kind == other.kind && bits == other.bits &&
               (kind != Text || textView() == other.textView());
    }
};

inline uint qHash(const IndexKey &key, uint seed = 0)
{
    switch (key.kind) {
    case IndexKey::Null:
        return seed ^ 0x9e3779b9u;
    case IndexKey::Text:
        return ::qHash(key.textView(), seed);
    case IndexKey::Number:
    case IndexKey::Real:
        break;
    }
    return ::qHash(static_cast<quint64>(key.bits) ^ key.kind, seed);
}

// Placed records by id, in an open-addressing table (findByID runs per cell and per template
// row).
class IdMap {
public:
    RecordData *value(int id) const
    {
        const Slot *slot = m_table.find(keyOf(id), [id](const Slot &s) { return s.id == id; });
        return slot ? slot->record : nullptr;
    }
    void insert(int id, RecordData *record)
    {
        Q_ASSERT(record);
        Slot &slot = m_table.slotFor(keyOf(id), [id](const Slot &s) { return s.id == id; });
        if (slot.empty())
            m_table.added();
        slot = Slot{id, record};
    }

    size_t size() const { return m_table.size(); }

    // Inserts many at once: the table is sized for all of them first, and each slot is fetched
    // a few records ahead, as the slots of a large table are each a miss of every cache.
    template <class Records> void insertAll(const Records &records, size_t count)
    {
        m_table.reserve(m_table.size() + count);
        constexpr size_t kAhead = 16;
        RecordData *pending[kAhead] = {};
        size_t n = 0;
        for (RecordData *record : records) {
            RecordData *&due = pending[n++ % kAhead];
            if (due)
                insert(idOf(due), due);
            due = record;
#if defined(__GNUC__)
            __builtin_prefetch(m_table.homeOf(keyOf(idOf(record))), 1);
#endif
        }
        for (RecordData *due : pending) {
            if (due)
                insert(idOf(due), due);
        }
    }

private:
    static quint64 keyOf(int id)
    {
        return quint64(quint32(id));
    }
    struct Slot {
        int id = 0;
        RecordData *record = nullptr;
        bool empty() const { return !record; }
        quint64 key() const { return keyOf(id); }
    };
    static int idOf(const RecordData *record);

    OpenTable<Slot> m_table;
};

// Records per value of one field, every bucket in table order (ascending position). No key is
// stored: a bucket's key is the value its records hold, and a bucket of one record holds it
// inline, so a field of distinct values costs a slot and a bucket per record and no allocation
// of its own (tdx_store.cpp).
class ValueIndex {
public:
    class Bucket {
    public:
        RecordData *const *data() const { return m_more ? m_more->data() : &m_one; }
        int size() const { return m_more ? int(m_more->size()) : (m_one ? 1 : 0); }
        RecordData *first() const { return *data(); }

    private:
        friend class ValueIndex;
        void insert(RecordData *record);
        bool remove(RecordData *record); // whether the bucket is empty now
        RecordData *m_one = nullptr;     // the record, while there is only one
        // Two records or more, out of line: a bucket is two pointers, as most hold one record.
        std::unique_ptr<std::vector<RecordData *>> m_more;
    };

    ValueIndex(TableData *table, int field) : m_table(table), m_field(field) {}
    // The records holding the key; null for none. Good until the index next changes.
    const Bucket *find(const IndexKey &key) const;
    // The first record in table order holding the key, or null. While no two records share a
    // value, the record behind the one last answered is tried before the hash table: a caller
    // walking another table in this one's order finds each row without a probe.
    RecordData *firstWith(const IndexKey &key) const;
    // The record under the value it holds now (placed records only).
    void insert(RecordData *record);
    // Every record of the table, into an index that holds none yet.
    void insertAll(const RecordOrder &order);
    void remove(RecordData *record);
    // After the table order changed.
    void sortBuckets();

private:
    // A bucket's slot: its value's hash and where the bucket is. The key is read from the
    // bucket's first record, so a removal shifts slots back and leaves no tombstone.
    struct Slot {
        quint32 hash = 0;
        int bucket = -1;
        bool empty() const { return bucket < 0; }
        quint64 key() const { return hash; }
    };
    quint32 storedHash(const RecordData *record) const;
    void insert(RecordData *record, quint32 hash);
    bool sameValue(const RecordData *a, const RecordData *b) const;
    // Whether the slot is the bucket of the record's value (hash: the value's, storedHash).
    bool holdsValueOf(const Slot &slot, const RecordData *record, quint32 hash) const;
    const Slot *slotHolding(const RecordData *record, quint32 hash) const;

    TableData *m_table;
    int m_field;
    OpenTable<Slot> m_slots;
    std::vector<Bucket> m_buckets;
    std::vector<int> m_freeBuckets;
    int m_sharedValues = 0; // buckets of a non-null value with more than one record
    // The record firstWith tries first: the one behind its last answer (none behind the last
    // record), found from the answer's chunk without a walk of the order's tree; the first
    // record before any answer. Records never leave their table, so it stays placed.
    void aimAfter(const RecordData *answered) const;
    mutable RecordData *m_guess = nullptr;
    mutable bool m_aimed = false;
};

// One equality of a record filter: the field and the key its value must have.
struct FilterTerm {
    int field = -1;
    IndexKey key;
    // The key's bucket as last found; good while the table's indexEpoch is this one.
    quint64 epoch = 0;
    RecordData *const *bucket = nullptr;
    int size = 0;
};

// A term on a boolean field: the record's flag must be this one (1 true, 0 false, -1 null).
struct FlagTerm {
    int field = -1;
    int flag = 1;
};

struct CompiledFilter {
    int fieldCount = 0; // the table's field count when parsed
    bool valid = false; // false: the text does not parse, and the filter selects nothing
    bool all = false;   // an empty text selects every record
    // Kept inline: a lookup reads the parsed filter without a further indirection.
    QVarLengthArray<FilterTerm, 2> terms; // on fields with an index (all but boolean ones)
    QVarLengthArray<FlagTerm, 2> flags;   // tested on each candidate the terms leave
};

// Filters are built from ids, one text per parent record, so a table keeps as many parsed texts
// as it has records (at least kMinCachedFilters) and starts afresh past that.
constexpr int kMinCachedFilters = 4096;

// A parsed text recently asked for, found by the address of its text's data: a caller passing
// the same QString again is answered without hashing and comparing the text. The slot holds a
// copy of the text, so that data cannot be freed (and its address reused by another text) nor
// changed in place while the slot points at it.
struct RecentFilter {
    QString text;
    CompiledFilter *parsed = nullptr; // into TableData::filters
};

// What few records have: expressions, sub-tables, and values moved out of the record once its
// table gained fields.
struct RecordExtras {
    QVector<QString> expressions;
    std::vector<std::pair<int, std::unique_ptr<TableData>>> subTables;
    std::unique_ptr<quint64[]> widerCells;
};

// A record's values are one 8-byte slot per field, read by the field's type: an int, a double
// or a bool in its bits, or a text. A bit per field says whether the slot holds a value at all
// (null otherwise). The cells (the bit words, then the slots) sit right behind the record in its
// table's arena; a record made before its table gained fields moves them to a wider block when
// one of the new fields is set.
//
// A text slot holds a QString or an entry of the table's text arena (TextSlot).
struct RecordData {
    TableData *table = nullptr;
    OrderChunk *chunk = nullptr; // where the record sits in table->order; null while not placed
    quint64 *cells = nullptr;
    std::unique_ptr<RecordExtras> extras;
    int id = 0;
    int slot = -1; // read through slotOf: an insert leaves the slots behind it stale
    int tag = 0;
    int width = 0; // value slots held

    static int bitWords(int width) { return (width + 63) / 64; }
    bool holds(int field) const
    {
        return field >= 0 && field < width && (cells[field >> 6] >> (field & 63) & 1u);
    }
    const quint64 *valueSlot(int field) const
    {
        Q_ASSERT(field >= 0 && field < width);
        return cells + bitWords(width) + field;
    }
    quint64 *valueSlot(int field)
    {
        Q_ASSERT(field >= 0 && field < width);
        return cells + bitWords(width) + field;
    }

    // Puts bits into a slot that holds nothing yet, as the reader fills a record it has just
    // made (no index nor change log follows it).
    void fill(int field, quint64 bits)
    {
        Q_ASSERT(!holds(field));
        *valueSlot(field) = bits;
        cells[field >> 6] |= quint64(1) << (field & 63);
    }

    // The text a text slot holds, without a copy.
    QStringView textView(int field) const { return TextSlot::view(valueSlot(field)); }
    QString textAt(int field) const { return TextSlot::toString(valueSlot(field)); }
    RecordExtras &extra()
    {
        if (!extras)
            extras = std::make_unique<RecordExtras>();
        return *extras;
    }
};

inline int IdMap::idOf(const RecordData *record)
{
    return record->id;
}

// Records of one table, carved from blocks that grow with the table. Records are never moved
// (handles point at them) nor freed one by one (a record lives as long as its model).
class RecordArena {
public:
    void *allocate(size_t bytes);

private:
    std::vector<std::unique_ptr<quint64[]>> m_blocks;
    size_t m_used = 0;     // bytes used of the last block
    size_t m_capacity = 0; // bytes of the last block
};

struct TableData {
    TableData() = default;
    TableData(const TableData &) = delete;
    TableData &operator=(const TableData &) = delete;
    ~TableData(); // destroys the records before the schema their values are read by

    ModelData *model = nullptr;
    DatabaseData *database = nullptr;
    RecordData *owner = nullptr;
    QString name;
    QString nameSpace;
    QVector<FieldDef> fields;
    QHash<QString, int> fieldByName;      // exact names
    QHash<QString, int> fieldByLowerName; // lower-case names
    int keyField = -1;
    RecordArena arena;
    RecordArena texts;                 // texts read from a file
    std::vector<RecordData *> storage; // every record made in the table, in the arena
    RecordOrder order;
    IdMap byId; // placed records
    // Ids are unique per table. New ids go past the highest; past the model's ceiling, they take
    // the lowest free ones, found through the set of the table's ids (built the first time it is
    // needed, then kept current).
    int maxId = 0;
    std::unique_ptr<QSet<int>> usedIds;
    qint64 freeIdCursor = 1;
    std::vector<std::unique_ptr<ValueIndex>> indexes; // per field, built on first use
    std::vector<qint64> walkedRecords; // per field, records locates walked before an index
    quint64 indexEpoch =
        1; // counts changes of any bucket of the indexes (records in or out, moves)
    QHash<QString, CompiledFilter> filters;        // parsed filter texts
    std::unique_ptr<RecentFilter[]> recentFilters; // a power of two of them, or none
    int recentFilterBits = 0;
};

template <class T> struct NameMember {
    const QString &operator()(const T *item) const { return item->name; }
};

struct DatabaseData {
    ModelData *model = nullptr;
    QString name;
    std::vector<std::unique_ptr<TableData>> tables;
    // No two tables differ only in case.
    FoldedNameIndex<TableData, NameMember<TableData>> tableByName;
};

// What a TDXChangeRecorder collects (change_log.cpp); the engine notes each change before it
// makes it. A record's notes form a chain through the log, newest first, reached through one
// lookup of a well-mixed hash; so noting a change costs a constant (and the length of that one
// record's chain), and listing them walks the log, never the model.
struct ChangeLog {
    enum class Kind : quint8 { Value, Expression };
    struct Note {
        const RecordData *record;
        int field;
        int previous; // the record's note before this one, -1 for none
        Kind kind;
        QVariant before; // the value, or the expression as a text, before the first change
    };
    struct Notes {
        int latest = -1;      // the record's newest note
        bool created = false; // made while recording: its changes are not noted
    };
    struct PointerHash {
        size_t operator()(const void *pointer) const noexcept;
    };
    std::vector<Note> notes;
    std::unordered_map<const RecordData *, Notes, PointerHash> records;
    QHash<const TableData *, std::vector<const RecordData *>> touchedOf; // in first-touch order

    // Each reads what the field holds only for its first change.
    void noteValue(const RecordData *record, int field);
    void noteExpression(const RecordData *record, int field);
    void noteCreated(const RecordData *record);
    const Note *find(const RecordData *record, int field, Kind kind) const;

private:
    Notes &touch(const RecordData *record);
    void note(const RecordData *record, int field, Kind kind);
};

struct ModelData {
    std::vector<std::unique_ptr<DatabaseData>> databases;
    // No two databases differ only in case.
    FoldedNameIndex<DatabaseData, NameMember<DatabaseData>> databaseByName;
    int idCeiling = std::numeric_limits<int>::max(); // the highest id a new record may take
    bool outOfIds = false; // a new record was refused for want of a free id
    int pauseDepth = 0;
    ChangeLog *changeLog = nullptr; // owned by the attached recorder
    QString fileName;
};

// Handle <-> storage, for the engine's own code.
struct HandleAccess {
    static TDXModel model(std::shared_ptr<ModelData> data) { return TDXModel(std::move(data)); }
    static const std::shared_ptr<ModelData> &data(const TDXModel &model) { return model.m_data; }
    static TableData *table(const TDXTable &table)
    {
        return table.m_model ? table.m_table : nullptr;
    }
    static RecordData *record(const TDXRecord &record)
    {
        return record.m_model ? record.m_record : nullptr;
    }
    static TDXTable table(const std::shared_ptr<ModelData> &model, TableData *table)
    {
        return TDXTable(model, table);
    }
    static TDXRecord record(const std::shared_ptr<ModelData> &model, RecordData *record)
    {
        return TDXRecord(model, record);
    }
};

namespace engine {

DatabaseData *findDatabase(const ModelData *model, const QString &name);
DatabaseData *addDatabase(ModelData *model, const QString &name);
TableData *findTable(const DatabaseData *db, const QString &name);
TableData *addTable(DatabaseData *db, const QString &name, const QString &nameSpace);
bool addField(TableData *table, const FieldDef &def);
int fieldIndex(const TableData *table, const QString &name);

// Converts a value to a field type; *ok false when it cannot be converted. Nulls, invalid
// variants and empty texts convert to null.
QVariant convert(FieldType type, const QVariant &value, bool *ok);
IndexKey keyOf(FieldType type, const QVariant &typedValue);
// The key of an untyped value as the field's type converts it; *ok false when it cannot.
IndexKey keyFor(FieldType type, const QVariant &value, bool *ok);
// Whether a text begins or ends with white space, which a key of it does not keep.
inline bool paddedText(QStringView text)
{
    // No character above U+3000 is white space: CJK text is answered without Qt's table.
    const auto space = [](QChar c) { return c.unicode() <= 0x3000 && c.isSpace(); };
    return !text.isEmpty() && (space(text.front()) || space(text.back()));
}
QString shortestText(double value);

QVariant storedValue(const RecordData *record, int field);
void setStoredValue(RecordData *record, int field, const QVariant &typedValue);
// Setters of a value already of the field's type, without a variant in between (the reader's).
void setStoredInteger(RecordData *record, int field, int value);
void setStoredReal(RecordData *record, int field, double value);
void setStoredFlag(RecordData *record, int field, bool value);
// A text given as UTF-8 already checked to be valid, kept in the table's text arena.
void setStoredUtf8(RecordData *record, int field, const char *utf8, size_t size);
// The same into a slot that holds nothing yet (RecordData::fill), the text's length in UTF-16
// units known.
void fillText(RecordData *record, int field, const char *utf8, size_t size, size_t units);
QString expression(const RecordData *record, int field);
void setExpression(RecordData *record, int field, const QString &text);

ValueIndex *valueIndex(TableData *table, int field);
// Whether the record's field holds the key (no index, no copy of the value).
bool holdsKey(const RecordData *record, int field, const IndexKey &key);
// A boolean field's stored value: 1 true, 0 false, -1 null.
inline int storedFlag(const RecordData *record, int field)
{
    if (!record->holds(field))
        return -1;
    return *record->valueSlot(field) ? 1 : 0;
}
// The first placed record in table order whose field holds the key, or null.
// `lookups`: how many more the caller is likely to make (a lookup per row of another table), so
// that the index is built at once when walks would cost more.
RecordData *firstWithKey(TableData *table, int field, const IndexKey &key, int lookups = 0);
// Placed records whose field holds the key, in table order. Boolean fields are walked, never
// indexed.
QVector<RecordData *> recordsWithKey(TableData *table, int field, const IndexKey &key);

RecordData *createRecord(TableData *table, int id);
// An id no record of the table holds, or 0 when none is left (the model then says so).
int freeId(TableData *table);
bool place(TableData *table, RecordData *record, int position);
// The reader's place: appends to the order and leaves the id map to indexLoaded.
void placeLoaded(TableData *table, RecordData *record);
// Puts every record of a freshly read table into its id map, in one go.
void indexLoaded(TableData *table);
TableData *subTable(RecordData *record, int field);
// The table a link text names: "Table" in the database db, or "Database/Table" anywhere in the
// model (split at the first '/'). Null when there is none.
TableData *linkTarget(const ModelData *model, const DatabaseData *db, const QString &link);
const TableData *existingSubTable(const RecordData *record, int field);

// Filter and sort (filter.cpp).
using Selection = QVarLengthArray<RecordData *, 8>; // a TDXRecordList's own storage
// Appends each placed record the filter selects to *out, in table order.
void select(TableData *table, const QString &filter, Selection *out);
bool sortTable(TableData *table, const QString &order);

} // namespace engine
} // namespace host
