// The storage behind the engine handles: tables, records, values, indexes and record ids.

#include "host/util/json_scan.h"
#include "host/engine/tdx.h"
#include "host/engine/internal/tdx_data.h"
#include "host/engine/tdx_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace host {

// Booleans and texts are left out on purpose: convert() treats them in branches of their own. The
// switch works on int because QVariant::Type has no names for some of these types, such as Short
// or Float.
bool isNumberValue(const QVariant &v)
{
    switch (static_cast<int>(v.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Hands out memory by moving m_used forward through the newest block. Single pieces are not given
// back, and what is left of a block when the next one starts stays unused. The memory comes
// uninitialised.
void *RecordArena::allocate(size_t bytes)
{
    // Blocks double from one record up to 64 KiB: a table of a few records stays small, a
    // large one pays one allocation per several hundred records.
    constexpr size_t kLargestBlock = 64 * 1024;
    // Rounds up to whole quint64s, which keeps the next piece aligned: 13 bytes become 16.
    bytes = (bytes + sizeof(quint64) - 1) / sizeof(quint64) * sizeof(quint64);
    if (m_capacity - m_used < bytes) {
        // A request larger than the doubled size gets a block of exactly its own size: 100 KiB
        // gives a 100 KiB block, and the block after it is back at 64 KiB unless its request is
        // larger too.
        const size_t capacity = std::max(bytes, std::min(kLargestBlock, m_capacity * 2));
        m_blocks.emplace_back(new quint64[capacity / sizeof(quint64)]);
        m_capacity = capacity;
        m_used = 0;
    }
    void *memory = reinterpret_cast<unsigned char *>(m_blocks.back().get()) + m_used;
    m_used += bytes;
    // Text slots tag arena addresses in their lowest bit, and cells are read as quint64s.
    Q_ASSERT(quintptr(memory) % alignof(quint64) == 0);
    Q_ASSERT(m_used <= m_capacity);
    return memory;
}

// The records were built by placement new in the arena, so their destructors have to be called by
// hand. Texts are released first: a widened record keeps its cells in its extras, which go away
// with the record.
TableData::~TableData()
{
    std::vector<int> textFields;
    for (int f = 0; f < fields.size(); ++f) {
        if (fields.at(f).type == FieldType::String)
            textFields.push_back(f);
    }
    for (RecordData *record : storage) {
        for (const int f : textFields) {
            if (record->holds(f))
                TextSlot(record->valueSlot(f)).release();
        }
        record->~RecordData();
    }
}

namespace engine {

namespace {

// A table "Order" has the key field "OrderID", in upper or lower case.
bool isKeyFieldName(const TableData *table, const QString &name)
{
    return name.compare(table->name + QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

// One key for +0 and -0, one for every NaN.
qint64 realKeyBits(double d)
{
    // -0.0 compares equal to 0.0, so the assignment drops its sign bit. Without it the two zeros
    // would give different bits and land in different buckets.
    if (d == 0.0)
        d = 0.0;
    if (std::isnan(d))
        d = std::numeric_limits<double>::quiet_NaN();
    qint64 bits = 0;
    static_assert(sizeof(d) == sizeof(bits), "a double fills the key");
    std::memcpy(&bits, &d, sizeof(d));
    return bits;
}

double realOf(quint64 bits)
{
    double d = 0;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
}

// The cells start with the bit words that say which fields are set, followed by one quint64 per
// field.
size_t cellBytes(int width)
{
    return size_t(RecordData::bitWords(width) + width) * sizeof(quint64);
}

// Empties a slot, releasing the text it holds.
void clearSlot(RecordData *record, int field, FieldType type)
{
    if (!record->holds(field))
        return;
    if (type == FieldType::String)
        TextSlot(record->valueSlot(field)).release();
    // Clearing the bit is what empties the slot; the old value bits stay behind, so holds() has to
    // be asked before a slot is read. Field 70 has its bit in word 1 (70 >> 6) at position 6 (70 &
    // 63).
    record->cells[field >> 6] &= ~(quint64(1) << (field & 63));
}

// Gives a record made before its table gained fields a slot for every field. Slots are moved
// bit for bit: a QString may be relocated so.
void widen(RecordData *record)
{
    const int width = record->table->fields.size();
    const int words = RecordData::bitWords(width);
    // make_unique zeroes the array, so the fields added since the record was made read as unset.
    auto cells = std::make_unique<quint64[]>(size_t(words + width));
    std::copy(record->cells, record->cells + RecordData::bitWords(record->width), cells.get());
    Q_ASSERT(width > record->width);
    // The values are copied apart from the bit words because the new row may need more bit words,
    // which moves the place where the values begin.
    std::memcpy(static_cast<void *>(cells.get() + words),
                record->cells + RecordData::bitWords(record->width),
                size_t(record->width) * sizeof(quint64));
    // The old cells may belong to widerCells from an earlier widening, and the assignment below
    // frees those. Both copies therefore have to be done by now.
    record->cells = cells.get();
    record->width = width;
    record->extra().widerCells = std::move(cells);
}

// A value on its way into a slot.
struct Cell {
    bool set = false;
    quint64 bits = 0; // an int, a double, a bool or a text in the text arena
    QString text;
};

Cell cellOf(FieldType type, const QVariant &value)
{
    Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    cell.set = true;
    switch (type) {
    case FieldType::Integer:
        // Going through qint64 extends the sign, the same way setStoredInteger() does it, so equal
        // integers have equal bits and holdsCell() can compare them as they are.
        cell.bits = quint64(qint64(value.toInt()));
        break;
    case FieldType::Float: {
        const double d = value.toDouble();
        std::memcpy(&cell.bits, &d, sizeof(d));
        break;
    }
    case FieldType::Boolean:
        cell.bits = value.toBool() ? 1 : 0;
        break;
    case FieldType::String:
        cell.text = value.toString();
        // An empty text is stored as unset, so the store knows no difference between an empty text
        // and null.
        cell.set = !cell.text.isEmpty();
        break;
    case FieldType::Table:
        cell.set = false;
        break;
    }
    return cell;
}

// Whether the slot holds the cell's value already (bit for bit; texts by their characters).
bool holdsCell(const RecordData *record, int field, FieldType type, const Cell &cell)
{
    if (!record->holds(field))
        return !cell.set;
    if (!cell.set)
        return false;
    // Numbers are compared by their bits: writing -0.0 over 0.0 is a change, while writing the
    // same NaN again is not, although NaN != NaN.
    return type == FieldType::String ? record->textView(field) == cell.text
                                     : *record->valueSlot(field) == cell.bits;
}

// Puts a value into a field's slot, noting the change and keeping an index of the field
// current. Setting what the field holds already is no change: nothing is noted, no index
// touched.
void change(RecordData *record, int field, Cell &&cell)
{
    TableData *table = record->table;
    // The key field cannot be written here; its value is the id the record got when it was
    // created.
    if (field < 0 || field >= table->fields.size() || field == table->keyField)
        return;
    const FieldType type = table->fields.at(field).type;
    if (type == FieldType::Table || holdsCell(record, field, type, cell))
        return;
    // The record leaves its bucket under the value it holds, and joins the one of its new value.
    ValueIndex *index = record->chunk ? table->indexes[static_cast<size_t>(field)].get() : nullptr;
    // The index finds the record's bucket by hashing the value in the slot, so the record has to
    // leave while the old value is still there.
    if (index)
        index->remove(record);
    // The log is told before the slot is touched, while the record still holds its old value.
    if (ChangeLog *log = table->model->changeLog)
        log->noteValue(record, field);
    // A record made before the table gained this field has no slot for it yet. Reading such a
    // field needs no slot; the first write does.
    if (field >= record->width)
        widen(record);
    // Releases a text held so far before the slot is overwritten, as nothing else would keep track
    // of it.
    clearSlot(record, field, type);
    if (cell.set) {
        // A text comes in one of two forms: already in the arena, when cell.bits carries the
        // tagged address, or as a QString that is moved into the slot. The type is tested first
        // because an odd integer has the same lowest bit as a tagged address.
        if (type == FieldType::String && !TextSlot::inArena(cell.bits))
            TextSlot(record->valueSlot(field)).placeString(std::move(cell.text));
        else
            *record->valueSlot(field) = cell.bits;
        record->cells[field >> 6] |= quint64(1) << (field & 63);
    }
    // Comes after the value and its bit are in place, because the index hashes what the slot holds
    // now.
    if (index)
        index->insert(record);
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. *ok is written on failure alone;
// the caller must have it at true beforehand.
int toIntChecked(double d, bool *ok)
{
    // NaN would pass both range comparisons below, as each is false for it, and reach a cast with
    // no defined result.
    if (!std::isfinite(d)) {
        *ok = false;
        return 0;
    }
    const double r = std::round(d);
    // The range is tested after rounding: 2147483647.4 is accepted as 2147483647, while
    // 2147483647.5 rounds to 2147483648 and fails.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) {
        *ok = false;
        return 0;
    }
    return static_cast<int>(r);
}

} // namespace

QString shortestText(double value)
{
    // Whole numbers of this size fit a qint64 exactly and print without an exponent; -0.0 prints
    // as "0".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    // Fifteen digits are kept when they read back as the same double: 0.1 stays "0.1". The sum 0.1
    // + 0.2 would read back as 0.3, so it is written with 17 digits as 0.30000000000000004.
    if (text.toDouble() != value)
        text = QString::number(value, 'g', 17);
    return text;
}

// An invalid result has two meanings that *ok tells apart: true means the value is null, false
// means it cannot be converted. Callers have to look at *ok before they store or look up the
// result.
QVariant convert(FieldType type, const QVariant &value, bool *ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.type() == QVariant::String || value.type() == QVariant::ByteArray;
    const QString text = isText ? value.toString().trimmed() : QString();
    // A blank text counts as null, also for a text field. The trimmed copy serves this test and
    // the parsing of numbers and booleans; a text field otherwise keeps its spaces, so " a " stays
    // " a ".
    if (isText && text.isEmpty() && type != FieldType::Table)
        return QVariant();
    switch (type) {
    case FieldType::Integer: {
        if (value.type() == QVariant::Bool)
            return value.toBool() ? 1 : 0;
        if (isText) {
            bool intOk = false;
            const int i = text.toInt(&intOk);
            if (intOk)
                return i;
            // Texts that are no plain integer get a second chance as a real: "2.6" gives 3 and
            // "1e3" gives 1000, while "3000000000" parses but fails the range check.
            const double d = text.toDouble(ok);
            if (!*ok)
                return QVariant();
            const int r = toIntChecked(d, ok);
            return *ok ? QVariant(r) : QVariant();
        }
        if (isNumberValue(value)) {
            // The detour over double costs no accuracy that matters: integers too large for a
            // double to hold exactly are far outside the range of int and are refused.
            const int r = toIntChecked(value.toDouble(), ok);
            return *ok ? QVariant(r) : QVariant();
        }
        *ok = false;
        return QVariant();
    }
    case FieldType::Float: {
        if (value.type() == QVariant::Bool)
            return value.toBool() ? 1.0 : 0.0;
        if (isText) {
            const double d = text.toDouble(ok);
            return *ok ? QVariant(d) : QVariant();
        }
        if (isNumberValue(value))
            return value.toDouble();
        *ok = false;
        return QVariant();
    }
    case FieldType::Boolean: {
        if (value.type() == QVariant::Bool)
            return value.toBool();
        if (isText) {
            // Texts are taken more strictly than numbers: "2" fails, while the number 2 counts as
            // true.
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                text == QLatin1String("1"))
                return true;
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                text == QLatin1String("0"))
                return false;
            *ok = false;
            return QVariant();
        }
        if (isNumberValue(value))
            return value.toDouble() != 0.0;
        *ok = false;
        return QVariant();
    }
    case FieldType::String: {
        QString s;
        // Reals are written by shortestText(), so they read back as the same double and whole
        // values carry no decimals: 5.0 becomes "5".
        if (value.type() == QVariant::Double ||
            value.type() == static_cast<QVariant::Type>(QMetaType::Float))
            s = shortestText(value.toDouble());
        else if (value.type() == QVariant::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.canConvert<QString>())
            s = value.toString();
        else {
            *ok = false;
            return QVariant();
        }
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Table:
        break;
    }
    *ok = false;
    return QVariant();
}

// Expects a value already converted to the field's type, because the kind follows from the type:
// an integer 1 is a Number, a real 1.0 a Real, and the two do not match each other. A null value
// leaves the key as it was made, which is the null key.
IndexKey keyOf(FieldType type, const QVariant &typedValue)
{
    IndexKey key;
    if (!typedValue.isValid() || typedValue.isNull())
        return key;
    switch (type) {
    case FieldType::Integer:
        key.kind = IndexKey::Number;
        key.bits = typedValue.toInt();
        break;
    case FieldType::Boolean:
        key.kind = IndexKey::Number;
        key.bits = typedValue.toBool() ? 1 : 0;
        break;
    case FieldType::Float:
        key.kind = IndexKey::Real;
        key.bits = realKeyBits(typedValue.toDouble());
        break;
    case FieldType::String:
    case FieldType::Table:
        key.kind = IndexKey::Text;
        key.text = typedValue.toString();
        break;
    }
    return key;
}

IndexKey keyFor(FieldType type, const QVariant &value, bool *ok)
{
    // The common lookups (a text by a text, an integer by an integer) skip the conversion and
    // its copies.
    if (type == FieldType::String && value.userType() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        // A text that paddedText() reports goes the long way through convert(), which decides
        // whether it is blank.
        if (!paddedText(text)) {
            *ok = true;
            IndexKey key;
            // An empty text gives the null key, just as convert() turns it into null.
            if (!text.isEmpty()) {
                key.kind = IndexKey::Text;
                key.text = text;
            }
            return key;
        }
    }
    if (type == FieldType::Integer && value.userType() == QMetaType::Int) {
        *ok = true;
        IndexKey key;
        key.kind = IndexKey::Number;
        key.bits = *static_cast<const int *>(value.constData());
        return key;
    }
    const QVariant typed = convert(type, value, ok);
    // A failed conversion returns the same key as a null value does. A caller that ignores *ok
    // would be searching for records with an unset field.
    return *ok ? keyOf(type, typed) : IndexKey();
}

DatabaseData *findDatabase(const ModelData *model, const QString &name)
{
    return model->databaseByName.value(name);
}

DatabaseData *addDatabase(ModelData *model, const QString &name)
{
    if (DatabaseData *existing = findDatabase(model, name))
        return existing;
    auto db = std::make_unique<DatabaseData>();
    db->model = model;
    db->name = name;
    // The map keeps a plain pointer. It stays valid after the move and when the vector grows,
    // because the object itself does not move with its unique_ptr.
    model->databaseByName.insert(db.get());
    model->databases.push_back(std::move(db));
    return model->databases.back().get();
}

TableData *findTable(const DatabaseData *db, const QString &name)
{
    return db->tableByName.value(name);
}

TableData *addTable(DatabaseData *db, const QString &name, const QString &nameSpace)
{
    // A table that exists is returned as it is; nameSpace counts just for a new one.
    if (TableData *existing = findTable(db, name))
        return existing;
    auto t = std::make_unique<TableData>();
    t->model = db->model;
    t->database = db;
    t->name = name;
    t->nameSpace = nameSpace;
    db->tableByName.insert(t.get());
    db->tables.push_back(std::move(t));
    return db->tables.back().get();
}

bool addField(TableData *table, const FieldDef &def)
{
    // fieldIndex() falls back to ignoring case, so "code" is refused once "Code" exists. That
    // keeps the entries of the lower-case map unique.
    if (def.name.isEmpty() || fieldIndex(table, def.name) >= 0)
        return false;
    FieldDef field = def;
    const int index = table->fields.size();
    // The key field is recognised by the table's name, so the name has to be set before fields are
    // added.
    if (table->keyField < 0 && isKeyFieldName(table, def.name)) {
        // The key field holds the record id: always an integer, never copied.
        field.type = FieldType::Integer;
        field.kind = fkSystem;
        field.linkTable.clear();
        table->keyField = index;
    }
    table->fields.append(field);
    table->fieldByName.insert(field.name, index);
    table->fieldByLowerName.insert(field.name.toLower(), index);
    // Both lists run parallel to the fields and are read by field number elsewhere, so they must
    // grow with them. Existing records are left alone here; widen() gives them the slot on their
    // first write.
    table->indexes.resize(table->fields.size());
    table->walkedRecords.resize(table->fields.size());
    return true;
}

int fieldIndex(const TableData *table, const QString &name)
{
    // The exact spelling is tried first, which spares the lower-case copy of the name in the usual
    // case. An unknown name gives -1.
    auto it = table->fieldByName.constFind(name);
    if (it != table->fieldByName.constEnd())
        return it.value();
    auto lower = table->fieldByLowerName.constFind(name.toLower());
    return lower != table->fieldByLowerName.constEnd() ? lower.value() : -1;
}

QVariant storedValue(const RecordData *record, int field)
{
    const TableData *table = record->table;
    // The id is kept in the record itself, not in a slot, so the key field has to be answered
    // before holds() is asked.
    if (field == table->keyField)
        return record->id;
    if (!record->holds(field))
        return QVariant();
    const quint64 bits = *record->valueSlot(field);
    switch (table->fields.at(field).type) {
    case FieldType::Integer:
        return int(qint64(bits));
    case FieldType::Float:
        return realOf(bits);
    case FieldType::Boolean:
        return bits != 0;
    case FieldType::String:
        return record->textAt(field);
    case FieldType::Table:
        break;
    }
    return QVariant();
}

// The value must have passed convert() first. A text "abc" handed straight to an integer field
// would be stored as 0 instead of being refused.
void setStoredValue(RecordData *record, int field, const QVariant &typedValue)
{
    if (field >= 0 && field < record->table->fields.size())
        change(record, field, cellOf(record->table->fields.at(field).type, typedValue));
}

// Does not compare the field's type: the caller must know that the field is an integer one, as the
// same bits in a float field would be read as a different number. The same goes for the real and
// flag setters.
void setStoredInteger(RecordData *record, int field, int value)
{
    Cell cell;
    cell.set = true;
    cell.bits = quint64(qint64(value));
    change(record, field, std::move(cell));
}

void setStoredReal(RecordData *record, int field, double value)
{
    Cell cell;
    cell.set = true;
    std::memcpy(&cell.bits, &value, sizeof(value));
    change(record, field, std::move(cell));
}

void setStoredFlag(RecordData *record, int field, bool value)
{
    Cell cell;
    cell.set = true;
    cell.bits = value ? 1 : 0;
    change(record, field, std::move(cell));
}

namespace {

// Room for a text of `units` UTF-16 units in the table's text arena: where its units go, and in
// *bits the slot's bits for it.
char16_t *arenaText(TableData *table, size_t units, quint64 *bits)
{
    Q_ASSERT(units <= std::numeric_limits<quint32>::max());
    // An entry is its length as a quint32 with the units right behind it. "abc" needs 4 + 6 = 10
    // bytes, which the arena rounds up to 16.
    auto *entry =
        static_cast<quint32 *>(table->texts.allocate(sizeof(quint32) + units * sizeof(char16_t)));
    *entry = quint32(units);
    *bits = TextSlot::arenaBits(entry);
    return reinterpret_cast<char16_t *>(entry + 1);
}

} // namespace

// The bytes must be valid UTF-8, since the decoder does not check them. The length in UTF-16 units
// is measured first, because the arena entry is made to fit exactly.
void setStoredUtf8(RecordData *record, int field, const char *utf8, size_t size)
{
    if (size == 0) {
        change(record, field, Cell());
        return;
    }
    const size_t units = json::utf16Length(utf8, size);
    Cell cell;
    cell.set = true;
    json::decodeValidUtf8(utf8, size, arenaText(record->table, units, &cell.bits));
    change(record, field, std::move(cell));
}

// Writes the slot through fill() instead of change(), so neither the change log nor an index is
// updated here. The caller passes the number of UTF-16 units, which must be right, as it sets the
// size of the room the text is decoded into.
void fillText(RecordData *record, int field, const char *utf8, size_t size, size_t units)
{
    quint64 bits = 0;
    char16_t *out = arenaText(record->table, units, &bits);
    // The two counts are equal for pure ASCII alone: a sequence of two or three bytes gives one
    // unit, and one of four bytes gives two.
    if (units == size) {
        // ASCII: a loop the compiler widens many bytes at a time.
        const auto *s = reinterpret_cast<const unsigned char *>(utf8);
        for (size_t i = 0; i < size; ++i)
            out[i] = char16_t(s[i]);
    } else {
        json::decodeValidUtf8(utf8, size, out);
    }
    record->fill(field, bits);
}

// Has to agree with keyOf() and storedHash(): what matches here must hash alike there, or the
// index would miss it. An unset field matches the null key and nothing else.
bool holdsKey(const RecordData *record, int field, const IndexKey &key)
{
    const TableData *table = record->table;
    if (field == table->keyField)
        return key.kind == IndexKey::Number && key.bits == record->id;
    if (!record->holds(field))
        return key.null();
    const quint64 bits = *record->valueSlot(field);
    switch (table->fields.at(field).type) {
    case FieldType::Integer:
        return key.kind == IndexKey::Number && key.bits == qint64(bits);
    case FieldType::Boolean:
        return key.kind == IndexKey::Number && key.bits == (bits ? 1 : 0);
    case FieldType::Float:
        // Both sides are in the form realKeyBits() gives, so a search for -0.0 finds a stored 0.0,
        // and a NaN finds a NaN.
        return key.kind == IndexKey::Real && key.bits == realKeyBits(realOf(bits));
    case FieldType::String:
        return key.kind == IndexKey::Text && record->textView(field) == key.textView();
    case FieldType::Table:
        break;
    }
    return false;
}

namespace {

// The records a field's locates walk before its index is built. Building the index costs about
// four walks of the table (a text's hash and an insert per record against a comparison of its
// length), so a step that looks up a handful of rows (the upgrade's total row, or a few template
// rows that miss) walks, and one that walks on pays at most about half again what the index
// costs. A small table is walked faster than its index is built.
constexpr qint64 kSmallTable = 256;
// The budget covers the lookups of a field together, not each one: a table of 1000 rows allows
// 2256 visited records before its index is built.
qint64 walkBudget(const TableData *table)
{
    return 2 * qint64(table->order.size()) + kSmallTable;
}

} // namespace

// Returns the first match in table order, whether it walks or asks the index. `lookups` is the
// number of searches the caller expects to make and can bring the index forward.
RecordData *firstWithKey(TableData *table, int field, const IndexKey &key, int lookups)
{
    if (field < 0 || field >= table->fields.size())
        return nullptr;
    if (field == table->keyField)
        return key.kind == IndexKey::Number ? table->byId.value(static_cast<int>(key.bits))
                                            : nullptr;
    // A boolean field is never indexed (see recordsWithKey).
    if (table->fields.at(field).type == FieldType::Boolean) {
        for (RecordData *record : table->order) {
            if (holdsKey(record, field, key))
                return record;
        }
        return nullptr;
    }
    // Lookups as many as a quarter of the rows of a larger table, each walking further in, cost
    // more than the index: it is built at once.
    const qint64 rows = table->order.size();
    // With 1000 rows, 250 expected lookups build the index at once and 249 do not. A table of 256
    // rows or fewer does not get its index this way.
    const bool many = rows > kSmallTable && qint64(lookups) * 4 >= rows;
    if (!table->indexes[size_t(field)] && !many) {
        // A reference, so the visits add up over the calls.
        qint64 &walked = table->walkedRecords[size_t(field)];
        const qint64 budget = walkBudget(table);
        bool whole = true;
        for (RecordData *record : table->order) {
            if (walked >= budget) {
                whole = false;
                break;
            }
            ++walked;
            if (holdsKey(record, field, key))
                return record;
        }
        // A walk that reached the end without a match is a full answer. One cut short by the
        // budget proves nothing, so the index has to decide.
        if (whole)
            return nullptr;
    }
    return valueIndex(table, field)->firstWith(key);
}

QString expression(const RecordData *record, int field)
{
    // Extras exist just for records that need them, and the list may be shorter than the table's
    // fields. Both cases read as an empty expression.
    const RecordExtras *extras = record->extras.get();
    return extras && field >= 0 && field < extras->expressions.size()
               ? extras->expressions.at(field)
               : QString();
}

void setExpression(RecordData *record, int field, const QString &text)
{
    if (field < 0 || field >= record->table->fields.size() || expression(record, field) == text)
        return;
    // Noted before the text is replaced, while the record still has its old expression.
    if (ChangeLog *log = record->table->model->changeLog)
        log->noteExpression(record, field);
    if (!record->extras || record->extras->expressions.size() <= field) {
        if (text.isEmpty())
            return;
        // Sized for all fields at once, which also covers `field`, as it was tested against the
        // same count above.
        record->extra().expressions.resize(record->table->fields.size());
    }
    record->extras->expressions[field] = text;
}

// Builds the index on first use and keeps it; from then on change(), place() and placeLoaded()
// maintain it. Boolean fields are not refused here, so callers sort them out beforehand.
ValueIndex *valueIndex(TableData *table, int field)
{
    if (field < 0 || field >= table->fields.size())
        return nullptr;
    auto &slot = table->indexes[static_cast<size_t>(field)];
    if (!slot) {
        ++table->indexEpoch;
        slot = std::make_unique<ValueIndex>(table, field);
        slot->insertAll(table->order);
    }
    return slot.get();
}

QVector<RecordData *> recordsWithKey(TableData *table, int field, const IndexKey &key)
{
    if (field < 0 || field >= table->fields.size())
        return {};
    if (field == table->keyField) {
        // Records have an id in any case, so no record matches a null key.
        if (key.null())
            return {};
        RecordData *record = table->byId.value(static_cast<int>(key.bits));
        return record ? QVector<RecordData *>{record} : QVector<RecordData *>();
    }
    const FieldType type = table->fields.at(field).type;
    if (type == FieldType::Boolean) {
        // A boolean field is never indexed: with two values per index, every change of a flag
        // would move half the table between buckets.
        QVector<RecordData *> found;
        for (RecordData *record : table->order) {
            if (holdsKey(record, field, key))
                found.append(record);
        }
        return found;
    }
    const ValueIndex::Bucket *bucket = valueIndex(table, field)->find(key);
    // The bucket is copied, in table order. The caller can change the records it got, which moves
    // them between buckets, without disturbing the list it is walking.
    return bucket ? QVector<RecordData *>(bucket->data(), bucket->data() + bucket->size())
                  : QVector<RecordData *>();
}

// Makes a record that belongs to the table but is not yet in its order, id map or indexes; place()
// or placeLoaded() does that later.
RecordData *createRecord(TableData *table, int id)
{
    const int width = table->fields.size();
    static_assert(sizeof(RecordData) % alignof(quint64) == 0, "cells follow the record aligned");
    // The record and its cells are one piece of the arena, the cells right behind the record.
    unsigned char *memory =
        static_cast<unsigned char *>(table->arena.allocate(sizeof(RecordData) + cellBytes(width)));
    RecordData *record = new (memory) RecordData;
    record->cells = reinterpret_cast<quint64 *>(memory + sizeof(RecordData));
    // Zeroing the bit words marks the fields as unset. The value slots stay uninitialised, which
    // is fine as long as holds() is asked first.
    std::fill(record->cells, record->cells + RecordData::bitWords(width), quint64(0));
    record->width = width;
    record->table = table;
    record->id = id;
    table->maxId = std::max(table->maxId, id);
    // The set exists once freeId() has had to search for gaps. From then on it must learn of new
    // ids, or one could be handed out twice.
    if (table->usedIds)
        table->usedIds->insert(id);
    if (ChangeLog *log = table->model->changeLog)
        log->noteCreated(record);
    table->storage.push_back(record);
    return record;
}

// Does not reserve the id: until createRecord() has used it, a second call can return the same
// one. 0 means that no id is left, which is also noted in the model's outOfIds.
int freeId(TableData *table)
{
    ModelData *model = table->model;
    // The usual way: with a highest id of 41 and a ceiling above that, the answer is 42.
    if (table->maxId < model->idCeiling)
        return table->maxId + 1;
    if (!table->usedIds) {
        table->usedIds = std::make_unique<QSet<int>>();
        for (const RecordData *record : table->storage)
            table->usedIds->insert(record->id);
    }
    // The cursor is kept between calls, so ids already passed are not tested again and the search
    // as a whole crosses the range once.
    while (table->freeIdCursor <= model->idCeiling) {
        const int id = static_cast<int>(table->freeIdCursor++);
        if (!table->usedIds->contains(id))
            return id;
    }
    model->outOfIds = true;
    return 0;
}

bool place(TableData *table, RecordData *record, int position)
{
    // A record that has a chunk is in the order already; inserting it again would list it twice.
    if (!record || record->table != table || record->chunk)
        return false;
    // The order comes first because buckets are kept in table order: their insert compares the
    // record's position with those of others.
    table->order.insert(position, record);
    table->byId.insert(record->id, record);
    for (int f = 0; f < table->fields.size(); ++f) {
        if (ValueIndex *index = table->indexes[static_cast<size_t>(f)].get())
            index->insert(record);
    }
    return true;
}

// Appends without entering the record in byId, so a lookup by id does not find it until
// indexLoaded() has added the whole table in one go.
void placeLoaded(TableData *table, RecordData *record)
{
    Q_ASSERT(record->table == table && !record->chunk);
    table->order.append(record);
    for (int f = 0; f < table->fields.size(); ++f) {
        if (ValueIndex *index = table->indexes[static_cast<size_t>(f)].get())
            index->insert(record);
    }
}

void indexLoaded(TableData *table)
{
    // Runs once per table, as its records array closes: no record of it is in the map yet.
    Q_ASSERT(table->byId.size() == 0);
    table->byId.insertAll(table->order, size_t(table->order.size()));
}

const TableData *existingSubTable(const RecordData *record, int field)
{
    if (!record->extras)
        return nullptr;
    for (const auto &entry : record->extras->subTables) {
        // A plain scan of the pairs; nothing is created, so reading code can ask without changing
        // the record.
        if (entry.first == field)
            return entry.second.get();
    }
    return nullptr;
}

TableData *linkTarget(const ModelData *model, const DatabaseData *db, const QString &link)
{
    // "Sales/Orders" means table Orders in database Sales, and "Orders" a table of the given
    // database. The first slash divides, so a later one belongs to the table name.
    const int slash = link.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return db ? findTable(db, link) : nullptr;
    const DatabaseData *other = findDatabase(model, link.left(slash));
    return other ? findTable(other, link.mid(slash + 1)) : nullptr;
}

TableData *subTable(RecordData *record, int field)
{
    TableData *table = record->table;
    if (field < 0 || field >= table->fields.size() ||
        table->fields.at(field).type != FieldType::Table)
        return nullptr;
    if (const TableData *existing = existingSubTable(record, field))
        return const_cast<TableData *>(existing);
    auto sub = std::make_unique<TableData>();
    sub->model = table->model;
    sub->database = table->database;
    sub->owner = record;
    // Set before the fields are added, as addField() recognises the key field by it: in a
    // sub-table "Items" that is "ItemsID".
    sub->name = table->fields.at(field).name;
    for (const FieldDef &def : table->fields.at(field).subFields)
        addField(sub.get(), def);
    auto &subTables = record->extra().subTables;
    subTables.emplace_back(field, std::move(sub));
    // The pointer stays good when further sub-tables join the list, because the list moves the
    // unique_ptrs and not the tables.
    return subTables.back().second.get();
}

} // namespace engine

// ---- Value indexes -----------------------------------------------------------------------

namespace {

// The shifts bring high bits down before the result is cut to 32 bits. Reals need this: 1.0 and
// 2.0 differ in their upper bits alone and would otherwise be cut to the same value.
quint32 mixedHash(quint64 bits)
{
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return quint32(bits);
}

// A text's units four at a time, each word mixed in: the short texts of descriptions and codes
// in a few multiplications, where qHash takes one per unit, one after the other.
quint32 textHash(QStringView text)
{
    const QChar *p = text.data();
    qsizetype left = text.size();
    // The length goes in first, since the last word is filled up with zeros: without it, a text
    // and the same text followed by a zero unit could hash alike.
    quint64 h = quint64(left) * 0x9e3779b97f4a7c15ULL;
    for (; left >= 4; p += 4, left -= 4) {
        quint64 word;
        // Copied rather than read through a cast, because a view may start at an address that is
        // not aligned for a quint64.
        std::memcpy(&word, p, sizeof(word));
        h = (h ^ word) * 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
    }
    // Up to three units are left: a text of six units takes one full word and then two units in
    // bits 0 to 15 and 16 to 31.
    if (left > 0) {
        quint64 word = 0;
        for (qsizetype i = 0; i < left; ++i)
            word |= quint64(p[i].unicode()) << (16 * i);
        h = (h ^ word) * 0xff51afd7ed558ccdULL;
    }
    return mixedHash(h);
}

// A probe key and a stored value of the same key hash alike.
quint32 keyHash(IndexKey::Kind kind, qint64 bits, QStringView text)
{
    switch (kind) {
    case IndexKey::Null:
        return 0x9e3779b9u;
    case IndexKey::Text:
        return textHash(text);
    case IndexKey::Number:
    case IndexKey::Real:
        break;
    }
    // The kind goes into the top bits, so a number and a real with the same payload are mixed from
    // different words.
    return mixedHash(quint64(bits) ^ (quint64(kind) << 62));
}

} // namespace

// A bucket holds one record directly and moves to a vector when the second arrives, which spares
// an allocation for values that occur once. The vector is kept in table order, so first() is the
// first match of the table.
void ValueIndex::Bucket::insert(RecordData *record)
{
    if (!m_more && !m_one) {
        m_one = record;
        return;
    }
    if (!m_more) {
        m_more = std::make_unique<std::vector<RecordData *>>(
            beforeInOrder(m_one, record) ? std::vector<RecordData *>{m_one, record}
                                         : std::vector<RecordData *>{record, m_one});
        m_one = nullptr;
        return;
    }
    // Appends land behind every record of the bucket: no search.
    std::vector<RecordData *> &more = *m_more;
    if (beforeInOrder(more.back(), record)) {
        more.push_back(record);
        return;
    }
    more.insert(std::lower_bound(more.begin(), more.end(), record, beforeInOrder), record);
}

// Returns whether the bucket is now empty, which tells the index to give up its slot. The binary
// search relies on the bucket still being sorted by the positions the records have now.
bool ValueIndex::Bucket::remove(RecordData *record)
{
    if (!m_more) {
        if (m_one == record)
            m_one = nullptr;
        return !m_one;
    }
    std::vector<RecordData *> &more = *m_more;
    const auto it = std::lower_bound(more.begin(), more.end(), record, beforeInOrder);
    if (it != more.end() && *it == record)
        more.erase(it);
    // Back to the single form, so a vector holds at least two records; the branch above is then
    // the one place where a bucket can become empty.
    if (more.size() == 1) {
        m_one = more.front();
        m_more.reset();
    }
    return false;
}

// Hashes what the record holds at this moment, so it finds the right bucket just as long as the
// value has not changed since the record was inserted. The kinds must be those keyOf() picks for
// the same types.
quint32 ValueIndex::storedHash(const RecordData *record) const
{
    if (m_field == m_table->keyField)
        return keyHash(IndexKey::Number, record->id, QStringView());
    if (!record->holds(m_field))
        return keyHash(IndexKey::Null, 0, QStringView());
    const quint64 bits = *record->valueSlot(m_field);
    switch (m_table->fields.at(m_field).type) {
    case FieldType::Integer:
        return keyHash(IndexKey::Number, int(qint64(bits)), QStringView());
    case FieldType::Float:
        return keyHash(IndexKey::Real, engine::realKeyBits(engine::realOf(bits)), QStringView());
    case FieldType::Boolean:
        return keyHash(IndexKey::Number, bits != 0 ? 1 : 0, QStringView());
    case FieldType::String:
        return keyHash(IndexKey::Text, 0, record->textView(m_field));
    case FieldType::Table:
        break;
    }
    return keyHash(IndexKey::Null, 0, QStringView());
}

bool ValueIndex::sameValue(const RecordData *a, const RecordData *b) const
{
    if (m_field == m_table->keyField)
        return a->id == b->id;
    if (!a->holds(m_field) || !b->holds(m_field))
        return a->holds(m_field) == b->holds(m_field);
    const quint64 x = *a->valueSlot(m_field), y = *b->valueSlot(m_field);
    switch (m_table->fields.at(m_field).type) {
    case FieldType::Integer:
        return int(qint64(x)) == int(qint64(y));
    case FieldType::Float:
        // Compared in the form that is hashed; a plain == would keep a NaN apart from itself and
        // give each its own bucket.
        return engine::realKeyBits(engine::realOf(x)) == engine::realKeyBits(engine::realOf(y));
    case FieldType::Boolean:
        return (x != 0) == (y != 0);
    case FieldType::String:
        return a->textView(m_field) == b->textView(m_field);
    case FieldType::Table:
        break;
    }
    return true;
}

const ValueIndex::Bucket *ValueIndex::find(const IndexKey &key) const
{
    const quint32 hash = keyHash(key.kind, key.bits, key.textView());
    // The hash is compared first, as it is cheap. The slot stores no key: the first record of the
    // bucket stands for the value that its records share.
    const Slot *slot = m_slots.find(hash, [&](const Slot &s) {
        return s.hash == hash &&
               engine::holdsKey(m_buckets[size_t(s.bucket)].first(), m_field, key);
    });
    return slot ? &m_buckets[size_t(slot->bucket)] : nullptr;
}

RecordData *ValueIndex::firstWith(const IndexKey &key) const
{
    // The guess is sound only while every non-null value is held once: then the record that
    // holds the key is the only one, so the first.
    if (m_sharedValues == 0 && !key.null()) {
        // Before the first answer the guess is the table's first record, afterwards the one behind
        // the last answer. Lookups that come in table order are thus answered without hashing. A
        // wrong guess costs one comparison.
        RecordData *guess = m_aimed ? m_guess : m_table->order.at(0);
        if (guess && engine::holdsKey(guess, m_field, key)) {
            aimAfter(guess);
            return guess;
        }
    }
    const Bucket *bucket = find(key);
    if (!bucket)
        return nullptr;
    aimAfter(bucket->first());
    return bucket->first();
}

// Runs in const lookups, so the guess is a cache and not part of what the index holds.
void ValueIndex::aimAfter(const RecordData *answered) const
{
    const RecordOrder &order = m_table->order;
    RecordData *next = order.after(answered);
    m_guess = next;
    // Tells a guess of nullptr, meaning that the last answer was the table's end, from an index
    // that has not answered yet and starts at the first record.
    m_aimed = true;
#if defined(__GNUC__)
    // The caller works on the answer before it asks again: meanwhile the cache fetches the text
    // the next guess is compared by (a text read from the file; its record came with the fetch
    // behind the last answer), and the record behind it with the cells that follow it in the
    // table's arena.
    if (!next)
        return;
    if (next->holds(m_field) && m_table->fields.at(m_field).type == FieldType::String &&
        TextSlot::inArena(*next->valueSlot(m_field)))
        __builtin_prefetch(TextSlot::arenaEntry(*next->valueSlot(m_field)));
    if (const RecordData *further = order.after(next)) {
        __builtin_prefetch(further);
        __builtin_prefetch(reinterpret_cast<const char *>(further) + 64);
    }
#endif
}

// Reads the first record of the slot's bucket, so a slot in use must not point to an empty one;
// remove() frees both together.
bool ValueIndex::holdsValueOf(const Slot &slot, const RecordData *record, quint32 hash) const
{
    return slot.hash == hash && sameValue(m_buckets[size_t(slot.bucket)].first(), record);
}

const ValueIndex::Slot *ValueIndex::slotHolding(const RecordData *record, quint32 hash) const
{
    return m_slots.find(hash, [&](const Slot &s) { return holdsValueOf(s, record, hash); });
}

void ValueIndex::insert(RecordData *record)
{
    insert(record, storedHash(record));
}

void ValueIndex::insertAll(const RecordOrder &order)
{
    Q_ASSERT(m_slots.size() == 0);
    // Sized for a value per record and a few more (the next insert moves nothing), shrunk to
    // what the values need once all are in; each record's home slot is fetched a few records
    // ahead, as the slots of a large table are each a miss of every cache.
    const size_t count = size_t(order.size()) + size_t(order.size()) / 8;
    m_slots.reserve(count);
    m_buckets.reserve(count);
    constexpr size_t kAhead = 16;
    std::pair<RecordData *, quint32> pending[kAhead] = {};
    size_t n = 0;
    for (RecordData *record : order) {
        // The ring holds the last 16 records, and the entry about to be overwritten was put there
        // 16 turns ago. In the first 16 turns it is still empty, hence the null test.
        auto &due = pending[n++ % kAhead];
        if (due.first)
            insert(due.first, due.second);
        due = {record, storedHash(record)};
#if defined(__GNUC__)
        __builtin_prefetch(m_slots.homeOf(due.second), 1);
#endif
    }
    // The ones still pending, oldest first: each bucket fills in table order.
    for (size_t i = 0; i < kAhead; ++i) {
        // After 20 records n is 20 and the loop starts at entry 4, which holds the record counted
        // as 4 from zero; 0 to 3 went in above. With fewer than 16 records the empty entries come
        // first and are skipped.
        const auto &due = pending[(n + i) % kAhead];
        if (due.first)
            insert(due.first, due.second);
    }
    m_slots.shrinkToFit();
}

void ValueIndex::insert(RecordData *record, quint32 hash)
{
    ++m_table->indexEpoch;
    Slot &slot =
        m_slots.slotFor(hash, [&](const Slot &s) { return holdsValueOf(s, record, hash); });
    // A slot in use means that the value is known, so the record joins its bucket.
    if (!slot.empty()) {
        Bucket &bucket = m_buckets[size_t(slot.bucket)];
        bucket.insert(record);
        // Counted on the step from one record to two, so it is the number of values that are
        // shared, not of the records sharing them. Unset fields are left out, as firstWith() does
        // not guess for a null key.
        if (bucket.size() == 2 && record->holds(m_field))
            ++m_sharedValues;
        return;
    }
    int bucket = 0;
    // Buckets emptied by remove() are used again before the list grows; bucket numbers in the
    // slots stay valid because nothing is moved up.
    if (!m_freeBuckets.empty()) {
        bucket = m_freeBuckets.back();
        m_freeBuckets.pop_back();
    } else {
        bucket = int(m_buckets.size());
        m_buckets.emplace_back();
    }
    m_buckets[size_t(bucket)].insert(record);
    // The slot is filled once the bucket has its record, and it is not used after added().
    slot = Slot{hash, bucket};
    m_slots.added();
}

// Must be called while the record still holds the value it was inserted under, because the slot is
// found by that value. If no slot has the value, nothing happens.
void ValueIndex::remove(RecordData *record)
{
    const Slot *slot = slotHolding(record, storedHash(record));
    if (!slot)
        return;
    ++m_table->indexEpoch;
    Bucket &bucket = m_buckets[size_t(slot->bucket)];
    // The size is taken before the removal so that the step from two records to one can be seen,
    // the counterpart of the count in insert().
    const int before = bucket.size();
    const bool empty = bucket.remove(record);
    if (before == 2 && bucket.size() == 1 && record->holds(m_field))
        --m_sharedValues;
    if (empty) {
        // The bucket number is saved before the slot that holds it is removed.
        m_freeBuckets.push_back(slot->bucket);
        m_slots.remove(slot);
    }
}

// Restores the order inside the buckets after the table's own order has changed: first() and the
// binary searches depend on it. The slots can stay, as they follow from the values, and a bucket
// with a single record has nothing to sort.
void ValueIndex::sortBuckets()
{
    for (Bucket &bucket : m_buckets) {
        if (bucket.m_more)
            std::sort(bucket.m_more->begin(), bucket.m_more->end(), beforeInOrder);
    }
}

} // namespace host
