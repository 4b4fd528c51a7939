/*
 * Implements an in-memory model of databases, tables, fields and records. Functions in
 * host::engine work on the data structs, while the TDX classes are handles that test for null and
 * pass calls on. Database, table, record and field handles hold a shared pointer to the whole
 * model beside a raw pointer to their part, so a handle keeps its data alive. createRecord()
 * stores a record, and place() then gives it a position and enters it in the id map and the
 * indexes already built. Values pass through convert() before setStoredValue() stores them, logs
 * the old value and moves the index entry.
 */
#include "host/engine/tdx.h"
#include "host/engine/tdx_data.h"
#include "host/engine/tdx_utils.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace host {

bool isNumberValue(const QVariant &v)
{
    // Compared as int because QVariant::Type has no names for some of these, such as Float and
    // Short. Bool is left out on purpose: convert() handles it separately.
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

namespace engine {

namespace {

// Buckets stay sorted by table order, which lets lookups return records in that order and removal
// use a binary search. The record must already be placed, as the comparison reads its chunk.
void bucketInsert(QVector<RecordData *> &bucket, RecordData *record)
{
    // Appends land behind every record of the bucket: no search.
    if (bucket.isEmpty() || beforeInOrder(bucket.constLast(), record)) {
        bucket.append(record);
        return;
    }
    auto it = std::lower_bound(bucket.begin(), bucket.end(), record, beforeInOrder);
    bucket.insert(it, record);
}

void bucketRemove(ValueIndex *index, const IndexKey &key, RecordData *record)
{
    auto found = index->buckets.find(key);
    if (found == index->buckets.end())
        return;
    QVector<RecordData *> &bucket = found.value();
    auto it = std::lower_bound(bucket.begin(), bucket.end(), record, beforeInOrder);
    // lower_bound gives the place where the record would be, so a record missing from the bucket
    // must be told apart from its successor.
    if (it != bucket.end() && *it == record)
        bucket.erase(it);
    // No empty bucket may stay behind: firstWithKey() takes the first entry of a bucket it finds
    // without testing for one.
    if (bucket.isEmpty())
        index->buckets.erase(found);
}

bool isKeyFieldName(const TableData *table, const QString &name)
{
    // In a table named Order the key field is OrderID, in upper or lower case.
    return name.compare(table->name + QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

int toIntChecked(double d, bool *ok)
{
    // NaN and infinity are turned away first, as casting them to int is undefined. ok is only ever
    // cleared here, so the caller has to set it beforehand.
    if (!std::isfinite(d)) {
        *ok = false;
        return 0;
    }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range is tested after
    // rounding, so 2147483647.4 still fits and 2147483647.5 does not.
    const double r = std::round(d);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) {
        *ok = false;
        return 0;
    }
    return static_cast<int>(r);
}

} // namespace

QString shortestText(double value)
{
    // Whole numbers below 1e15 are exact in a qint64 and print without exponent or fraction; -0.0
    // prints as 0.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    // 15 digits keep 0.1 as 0.1. The sum 0.1 + 0.2 would become 0.3, which reads back as another
    // number, so it gets 17 digits: 0.30000000000000004.
    if (text.toDouble() != value)
        text = QString::number(value, 'g', 17);
    return text;
}

// Turns a value into the type a field stores. A null result with ok true means the value is null;
// only ok false means it does not fit, so callers must look at ok and not at the result.
QVariant convert(FieldType type, const QVariant &value, bool *ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.type() == QVariant::String || value.type() == QVariant::ByteArray;
    const QString text = isText ? value.toString().trimmed() : QString();
    // Blank text means null for the value types. A Table field takes no value at all, so it goes
    // on to the failure at the end.
    if (isText && text.isEmpty() && type != FieldType::Table)
        return QVariant();
    switch (type) {
    case FieldType::Integer: {
        if (value.type() == QVariant::Bool)
            return value.toBool() ? 1 : 0;
        if (isText) {
            bool intOk = false;
            // Tried as an int first, then as a double, so "2.6" gives 3 and "1e3" gives 1000.
            const int i = text.toInt(&intOk);
            if (intOk)
                return i;
            const double d = text.toDouble(ok);
            if (!*ok)
                return QVariant();
            const int r = toIntChecked(d, ok);
            return *ok ? QVariant(r) : QVariant();
        }
        if (isNumberValue(value)) {
            // Numbers of all kinds take the same rounding and range check, so a 64-bit value
            // beyond int fails instead of wrapping.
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
        // Text must be true, false, 1 or 0, so "2" and "yes" fail, although the number 2 converts
        // to true below.
        if (isText) {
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
        // Floating-point values use shortestText() so that the text reads back as the same number;
        // float is promoted to double first.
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
        // Empty text is stored as null, so the two are one state. Other text keeps its outer
        // spaces, as the trimmed copy is used only for the blank test and for parsing.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    // These fields hold sub-tables, reached through subTable(), so no value converts to them.
    case FieldType::Table:
        break;
    }
    *ok = false;
    return QVariant();
}

// Expects a value convert() has already brought to the field's type. Null values of every type
// share the default key.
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
    case FieldType::Float: {
        double d = typedValue.toDouble();
        if (d == 0.0)
            d = 0.0; // one key for +0 and -0
        // NaN has many bit patterns and the key carries the raw bits, so all of them are brought
        // to one to share a bucket.
        if (std::isnan(d))
            d = std::numeric_limits<double>::quiet_NaN();
        key.kind = IndexKey::Real;
        static_assert(sizeof(d) == sizeof(key.bits), "a double fills the key");
        std::memcpy(&key.bits, &d, sizeof(d));
        break;
    }
    case FieldType::String:
    case FieldType::Table:
        key.kind = IndexKey::Text;
        key.text = typedValue.toString();
        break;
    }
    return key;
}

// Makes the key to search for from any value. The shortcuts must give the same key as convert()
// followed by keyOf(), or a lookup would miss stored records. ok false means the value cannot
// occur in such a field.
IndexKey keyFor(FieldType type, const QVariant &value, bool *ok)
{
    // The common lookups (a text by a text, an integer by an integer) skip the conversion and
    // its copies.
    if (type == FieldType::String && value.userType() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        // Text with a space at either end might be all blank, which convert() makes null, so it
        // takes the long way. " a" comes out of that with its space kept.
        const bool padded = !text.isEmpty() && (text.at(0).isSpace() || text.back().isSpace());
        if (!padded) {
            *ok = true;
            IndexKey key;
            // Empty text leaves the default key, since it is stored as null.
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
    return *ok ? keyOf(type, typed) : IndexKey();
}

DatabaseData *findDatabase(const ModelData *model, const QString &name)
{
    // Folded names make "Main" and "MAIN" the same database. An unknown name yields a null
    // pointer.
    return model->databaseByFoldedName.value(name.toCaseFolded());
}

DatabaseData *addDatabase(ModelData *model, const QString &name)
{
    // An existing database is returned as it is, with the spelling it was created with.
    if (DatabaseData *existing = findDatabase(model, name))
        return existing;
    auto db = std::make_unique<DatabaseData>();
    db->model = model;
    db->name = name;
    // Registered before the move below, after which db would be empty. The raw pointer stays good
    // when the vector grows, because only the unique_ptr moves.
    model->databaseByFoldedName.insert(name.toCaseFolded(), db.get());
    model->databases.push_back(std::move(db));
    return model->databases.back().get();
}

TableData *findTable(const DatabaseData *db, const QString &name)
{
    return db->tableByFoldedName.value(name.toCaseFolded());
}

TableData *addTable(DatabaseData *db, const QString &name, const QString &nameSpace)
{
    // A table that already exists keeps its own namespace; the one passed in is ignored.
    if (TableData *existing = findTable(db, name))
        return existing;
    auto t = std::make_unique<TableData>();
    t->model = db->model;
    t->database = db;
    t->name = name;
    t->nameSpace = nameSpace;
    db->tableByFoldedName.insert(name.toCaseFolded(), t.get());
    db->tables.push_back(std::move(t));
    return db->tables.back().get();
}

bool addField(TableData *table, const FieldDef &def)
{
    // Names that differ only in case count as duplicates, as fieldIndex() ignores case.
    if (def.name.isEmpty() || fieldIndex(table, def.name) >= 0)
        return false;
    FieldDef field = def;
    const int index = table->fields.size();
    // A table gets one key field at most: the first whose name fits, whatever type the definition
    // asked for.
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
    // One index slot per field, empty until a search needs it. Records made earlier keep their
    // shorter value lists, which storedValue() reads as null for the new field.
    table->indexes.resize(table->fields.size());
    return true;
}

int fieldIndex(const TableData *table, const QString &name)
{
    // The exact spelling is tried first, which saves making a lower-case copy of the name in the
    // usual case.
    auto it = table->fieldByName.constFind(name);
    if (it != table->fieldByName.constEnd())
        return it.value();
    auto lower = table->fieldByLowerName.constFind(name.toLower());
    return lower != table->fieldByLowerName.constEnd() ? lower.value() : -1;
}

QVariant storedValue(const RecordData *record, int field)
{
    // The id lives in the record itself, not among its values. field must be a valid index: a
    // table without a key field has keyField -1, which would match a field of -1.
    if (field == record->table->keyField)
        return record->id;
    // The value list may be shorter than the field list; what lies beyond its end was never set.
    return field < record->values.size() ? record->values.at(field) : QVariant();
}

// Stores a value that convert() has already typed, and does nothing for the key field, for
// sub-table fields or for an index out of range.
void setStoredValue(RecordData *record, int field, const QVariant &typedValue)
{
    TableData *table = record->table;
    if (field < 0 || field >= table->fields.size() || field == table->keyField)
        return;
    const FieldType type = table->fields.at(field).type;
    if (type == FieldType::Table)
        return;
    // Index keys are worked out only where an index has to follow the change.
    ValueIndex *index = record->chunk ? table->indexes[static_cast<size_t>(field)].get() : nullptr;
    // Taken before the value is overwritten, as the old key is the only way to the bucket that
    // holds the record.
    const IndexKey oldKey = index ? keyOf(type, storedValue(record, field)) : IndexKey();
    // The log has to see the old value, so this too comes before the write.
    if (ChangeLog *log = table->model->changeLog)
        log->noteValue(record, field, storedValue(record, field));
    // The first write beyond the end makes room for all fields at once, so later writes need no
    // further growth.
    if (record->values.size() <= field)
        record->values.resize(table->fields.size());
    record->values[field] = typedValue;
    if (!index)
        return;
    const IndexKey newKey = keyOf(type, typedValue);
    // With an unchanged key, such as 0.0 replaced by -0.0, the record stays in its bucket at its
    // place.
    if (oldKey == newKey)
        return;
    bucketRemove(index, oldKey, record);
    bucketInsert(index->buckets[newKey], record);
}

// Answers whether the record's value would give this key, without building one for most types. It
// must agree with keyOf(), or scans and indexes would find different records.
bool holdsKey(const RecordData *record, int field, const IndexKey &key)
{
    const TableData *table = record->table;
    if (field == table->keyField)
        return key.kind == IndexKey::Number && key.bits == record->id;
    const QVariant *value = field < record->values.size() ? &record->values.at(field) : nullptr;
    if (!value || !value->isValid() || value->isNull())
        return key.null();
    // Stored values are typed, so the common cases read the variant's data directly.
    switch (table->fields.at(field).type) {
    case FieldType::Integer:
        return key.kind == IndexKey::Number &&
               key.bits == (value->userType() == QMetaType::Int
                                ? *static_cast<const int *>(value->constData())
                                : value->toInt());
    case FieldType::Boolean: {
        const bool flag = value->userType() == QMetaType::Bool
                              ? *static_cast<const bool *>(value->constData())
                              : value->toBool();
        return key.kind == IndexKey::Number && key.bits == (flag ? 1 : 0);
    }
    case FieldType::Float:
        // Goes through keyOf() so that both zeros and all NaN patterns match here as they do in an
        // index.
        return keyOf(FieldType::Float, *value) == key;
    case FieldType::String:
    case FieldType::Table:
        break;
    }
    return key.kind == IndexKey::Text && value->toString() == key.text;
}

// Finds the first match in table order: from the id map for the key field, by a scan for booleans,
// and from the index otherwise.
RecordData *firstWithKey(TableData *table, int field, const IndexKey &key)
{
    if (field < 0 || field >= table->fields.size())
        return nullptr;
    if (field == table->keyField)
        return key.kind == IndexKey::Number ? table->byId.value(static_cast<int>(key.bits))
                                            : nullptr;
    if (table->fields.at(field).type == FieldType::Boolean) {
        for (RecordData *record : table->order) {
            if (holdsKey(record, field, key))
                return record;
        }
        return nullptr;
    }
    const ValueIndex *index = valueIndex(table, field);
    auto it = index->buckets.constFind(key);
    // The bucket is sorted by table order, so its first entry is the wanted record.
    return it == index->buckets.constEnd() ? nullptr : it->constFirst();
}

QString expression(const RecordData *record, int field)
{
    return field >= 0 && field < record->expressions.size() ? record->expressions.at(field)
                                                            : QString();
}

void setExpression(RecordData *record, int field, const QString &text)
{
    if (field < 0 || field >= record->table->fields.size())
        return;
    // Notes the old text before anything changes, even when the new text is the same.
    if (ChangeLog *log = record->table->model->changeLog)
        log->noteExpression(record, field, expression(record, field));
    if (record->expressions.size() <= field) {
        // Clearing an expression that was never set needs no storage, so records without
        // expressions keep an empty list.
        if (text.isEmpty())
            return;
        record->expressions.resize(record->table->fields.size());
    }
    record->expressions[field] = text;
}

ValueIndex *valueIndex(TableData *table, int field)
{
    if (field < 0 || field >= table->fields.size())
        return nullptr;
    auto &slot = table->indexes[static_cast<size_t>(field)];
    // Built on first use from the placed records; place() and setStoredValue() then keep it up to
    // date.
    if (!slot) {
        slot = std::make_unique<ValueIndex>();
        const FieldType type = table->fields.at(field).type;
        // Walking in table order means plain appends leave each bucket sorted, as bucketInsert()
        // and bucketRemove() require.
        for (RecordData *record : qAsConst(table->order))
            slot->buckets[keyOf(type, storedValue(record, field))].append(record);
    }
    return slot.get();
}

QVector<RecordData *> recordsWithKey(TableData *table, int field, const IndexKey &key)
{
    if (field < 0 || field >= table->fields.size())
        return {};
    if (field == table->keyField) {
        // An id is never null, so a null key matches nothing; without this test its bits would be
        // looked up as an id.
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
    // Returns the bucket by value, so a caller may change records, and so the index, while it goes
    // through the result.
    return valueIndex(table, field)->buckets.value(key);
}

// Makes a record that the table owns but does not yet list: it has no position and cannot be found
// by id until place() runs. The caller must supply an unused id, as none is checked here.
RecordData *createRecord(TableData *table, int id)
{
    auto record = std::make_unique<RecordData>();
    record->table = table;
    record->id = id;
    ModelData *model = table->model;
    // freeId() counts on from the highest id, so a record created with id 500 makes 501 the next
    // one.
    model->maxId = std::max(model->maxId, id);
    // The set exists only once freeId() has had to look for gaps; from then on it must learn of
    // each new id.
    if (model->usedIds)
        model->usedIds->insert(id);
    // Logged before the move, while the local pointer still holds the record.
    if (ChangeLog *log = model->changeLog)
        log->noteCreated(record.get());
    table->storage.push_back(std::move(record));
    return table->storage.back().get();
}

namespace {

// Every id the model holds, placed records or not, sub-tables included. The walk keeps its own
// stack, as sub-tables may nest as deep as a file makes them.
QSet<int> idsInUse(const ModelData *model)
{
    QSet<int> ids;
    std::vector<const TableData *> tables;
    for (const auto &db : model->databases) {
        for (const auto &table : db->tables)
            tables.push_back(table.get());
    }
    while (!tables.empty()) {
        const TableData *table = tables.back();
        tables.pop_back();
        for (const auto &record : table->storage) {
            ids.insert(record->id);
            for (const auto &sub : record->subTables)
                tables.push_back(sub.second.get());
        }
    }
    return ids;
}

} // namespace

int freeId(ModelData *model)
{
    // The cheap case: one past the highest id. Nothing is reserved, so two calls without
    // createRecord() between them give the same id.
    if (model->maxId < model->idCeiling)
        return model->maxId + 1;
    if (!model->usedIds)
        model->usedIds = std::make_unique<QSet<int>>(idsInUse(model));
    // With the top reached, gaps are used up. The cursor only moves forward, so no id is tested
    // twice. With ids 1, 2 and 5, a ceiling of 5 and the cursor at 1, the calls give 3, then 4,
    // then 0.
    while (model->freeIdCursor <= model->idCeiling) {
        const int id = static_cast<int>(model->freeIdCursor++);
        if (!model->usedIds->contains(id))
            return id;
    }
    // Zero tells the caller that no id is left, and the flag keeps that fact for outOfRecordIds().
    model->outOfIds = true;
    return 0;
}

bool place(TableData *table, RecordData *record, int position)
{
    // A record belongs to the table that created it and can be placed once; a set chunk shows that
    // it already has a position.
    if (!record || record->table != table || record->chunk)
        return false;
    // Must come before the index loop, because bucketInsert() compares records by position.
    table->order.insert(position, record);
    table->byId.insert(record->id, record);
    for (int f = 0; f < table->fields.size(); ++f) {
        ValueIndex *index = table->indexes[static_cast<size_t>(f)].get();
        // An index not built yet needs no entry: valueIndex() will find the record in the order.
        if (index)
            bucketInsert(index->buckets[keyOf(table->fields.at(f).type, storedValue(record, f))],
                         record);
    }
    return true;
}

const TableData *existingSubTable(const RecordData *record, int field)
{
    // A plain search through field and table pairs, which costs nothing for records without
    // sub-tables.
    for (const auto &entry : record->subTables) {
        if (entry.first == field)
            return entry.second.get();
    }
    return nullptr;
}

// Returns the record's own table for a Table field and creates it on the first request; for other
// fields and bad indexes it returns null.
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
    // Points back to the record that holds the sub-table, which is how ownerRecord() finds it. The
    // sub-table is not entered in the database, so findTable() does not see it.
    sub->owner = record;
    sub->name = table->fields.at(field).name;
    // The name is set before the fields are added, because addField() compares against it to
    // recognise the key field.
    for (const FieldDef &def : table->fields.at(field).subFields)
        addField(sub.get(), def);
    record->subTables.emplace_back(field, std::move(sub));
    return record->subTables.back().second.get();
}

} // namespace engine
} // namespace host

using host::HandleAccess;
namespace engine = host::engine;

// ---- TDXModel ------------------------------------------------------------------------------

TDXModel::TDXModel() = default;
TDXModel::TDXModel(std::shared_ptr<host::ModelData> data) : m_data(std::move(data)) {}

TDXModel TDXModel::create()
{
    // A created model is empty but usable, unlike a default-constructed handle, which has no data
    // and is null.
    return TDXModel(std::make_shared<host::ModelData>());
}

bool TDXModel::isNull() const
{
    return !m_data;
}

bool TDXModel::operator==(const TDXModel &other) const
{
    // Compares identity, not content: two handles are equal when they share one model, or when
    // both are null.
    return m_data == other.m_data;
}

int TDXModel::databaseCount() const
{
    return m_data ? static_cast<int>(m_data->databases.size()) : 0;
}

TDXDatabase TDXModel::database(int index) const
{
    if (!m_data || index < 0 || index >= databaseCount())
        return TDXDatabase();
    return TDXDatabase(m_data, m_data->databases[static_cast<size_t>(index)].get());
}

TDXDatabase TDXModel::findDatabase(const QString &name) const
{
    if (!m_data)
        return TDXDatabase();
    host::DatabaseData *db = engine::findDatabase(m_data.get(), name);
    return db ? TDXDatabase(m_data, db) : TDXDatabase();
}

TDXDatabase TDXModel::addDatabase(const QString &name)
{
    if (!m_data)
        return TDXDatabase();
    return TDXDatabase(m_data, engine::addDatabase(m_data.get(), name));
}

TDXTable TDXModel::findTable(const QString &databaseName, const QString &tableName) const
{
    // An unknown database gives a null handle, whose findTable() returns a null table, so no test
    // is needed between the two calls.
    return findDatabase(databaseName).findTable(tableName);
}

void TDXModel::beginPauseCommand()
{
    // Pauses nest: the depth counts the begins still open, so only the matching last end brings it
    // back to 0.
    if (m_data)
        ++m_data->pauseDepth;
}

void TDXModel::endPauseCommand()
{
    if (!m_data)
        return;
    // An end without a begin is a programming error and throws, before the depth could go
    // negative. On a null model both calls do nothing.
    if (m_data->pauseDepth <= 0)
        throw std::logic_error("TDXModel::endPauseCommand without beginPauseCommand");
    --m_data->pauseDepth;
}

bool TDXModel::outOfRecordIds() const
{
    // Set by freeId() when a search for an id failed, so it stays false until a record was
    // actually refused.
    return m_data && m_data->outOfIds;
}

int TDXModel::pauseDepth() const
{
    return m_data ? m_data->pauseDepth : 0;
}

QString TDXModel::fileName() const
{
    return m_data ? m_data->fileName : QString();
}

void TDXModel::setFileName(const QString &fileName)
{
    if (m_data)
        m_data->fileName = fileName;
}

// ---- TDXDatabase ---------------------------------------------------------------------------

TDXDatabase::TDXDatabase() = default;
TDXDatabase::TDXDatabase(std::shared_ptr<host::ModelData> model, host::DatabaseData *db)
    : m_model(std::move(model)), m_db(db)
{
}

bool TDXDatabase::isNull() const
{
    return !m_model || !m_db;
}

QString TDXDatabase::name() const
{
    return isNull() ? QString() : m_db->name;
}

TDXModel TDXDatabase::model() const
{
    return isNull() ? TDXModel() : TDXModel(m_model);
}

int TDXDatabase::tableCount() const
{
    return isNull() ? 0 : static_cast<int>(m_db->tables.size());
}

TDXTable TDXDatabase::table(int index) const
{
    // tableCount() is 0 for a null handle, so this one test covers that case too.
    if (index < 0 || index >= tableCount())
        return TDXTable();
    return TDXTable(m_model, m_db->tables[static_cast<size_t>(index)].get());
}

TDXTable TDXDatabase::findTable(const QString &name) const
{
    if (isNull())
        return TDXTable();
    host::TableData *t = engine::findTable(m_db, name);
    return t ? TDXTable(m_model, t) : TDXTable();
}

TDXTable TDXDatabase::addTable(const QString &name, const QString &nameSpace)
{
    // engine::addTable() does not look at the name, so an empty one is refused here.
    if (isNull() || name.isEmpty())
        return TDXTable();
    return TDXTable(m_model, engine::addTable(m_db, name, nameSpace));
}

// ---- TDXTable ------------------------------------------------------------------------------

TDXTable::TDXTable() = default;
TDXTable::TDXTable(std::shared_ptr<host::ModelData> model, host::TableData *table)
    : m_model(std::move(model)), m_table(table)
{
}

bool TDXTable::isNull() const
{
    return !m_model || !m_table;
}

bool TDXTable::operator==(const TDXTable &other) const
{
    // A handle may be null for lack of a model or of a table; both forms are reduced to nullptr so
    // that all null handles compare equal.
    const host::TableData *a = isNull() ? nullptr : m_table;
    const host::TableData *b = other.isNull() ? nullptr : other.m_table;
    return a == b;
}

QString TDXTable::name() const
{
    return isNull() ? QString() : m_table->name;
}

QString TDXTable::nameSpace() const
{
    return isNull() ? QString() : m_table->nameSpace;
}

TDXModel TDXTable::model() const
{
    return isNull() ? TDXModel() : TDXModel(m_model);
}

TDXDatabase TDXTable::database() const
{
    return isNull() ? TDXDatabase() : TDXDatabase(m_model, m_table->database);
}

TDXRecord TDXTable::ownerRecord() const
{
    // Null for a table that stands directly in a database; only sub-tables have an owner.
    return isNull() || !m_table->owner ? TDXRecord() : TDXRecord(m_model, m_table->owner);
}

bool TDXTable::addField(const host::FieldDef &def)
{
    return !isNull() && engine::addField(m_table, def);
}

int TDXTable::fieldCount() const
{
    return isNull() ? 0 : m_table->fields.size();
}

host::FieldDef TDXTable::fieldDef(int index) const
{
    if (index < 0 || index >= fieldCount())
        return host::FieldDef();
    return m_table->fields.at(index);
}

int TDXTable::fieldIndex(const QString &name) const
{
    return isNull() ? -1 : engine::fieldIndex(m_table, name);
}

int TDXTable::recordCount() const
{
    // Counts placed records, so one from newRecord() is included only after append() or insert().
    return isNull() ? 0 : m_table->order.size();
}

TDXRecord TDXTable::records(int index) const
{
    if (index < 0 || index >= recordCount())
        return TDXRecord();
    return TDXRecord(m_model, m_table->order.at(index));
}

TDXRecord TDXTable::findByID(int id) const
{
    if (isNull())
        return TDXRecord();
    // The id map is filled by place(), so a record that is not placed is not found here.
    host::RecordData *record = m_table->byId.value(id);
    return record ? TDXRecord(m_model, record) : TDXRecord();
}

TDXRecord TDXTable::locate(const QString &fieldName, const QVariant &value) const
{
    if (isNull())
        return TDXRecord();
    const int field = engine::fieldIndex(m_table, fieldName);
    // Sub-table fields hold no value to compare with.
    if (field < 0 || m_table->fields.at(field).type == host::FieldType::Table)
        return TDXRecord();
    bool ok = false;
    const host::IndexKey key = engine::keyFor(m_table->fields.at(field).type, value, &ok);
    // A value that cannot become the field's type, such as "abc" for an integer, matches nothing.
    // A null value is a valid key and finds the first record whose field is null, except in the
    // key field.
    if (!ok)
        return TDXRecord();
    host::RecordData *found = engine::firstWithKey(m_table, field, key);
    return found ? TDXRecord(m_model, found) : TDXRecord();
}

TDXRecord TDXTable::newRecord()
{
    if (isNull())
        return TDXRecord();
    const int id = engine::freeId(m_model.get());
    // Record ids start above 0, which leaves 0 free to mean that none could be had; the failure is
    // reported and a null record returned.
    if (id == 0) {
        host::Diagnostics::report(
            QStringLiteral("no free record id is left in the project: no new record in %1")
                .arg(m_table->name));
        return TDXRecord();
    }
    // The new record can be filled in right away but stays out of the table's order until append()
    // or insert().
    return TDXRecord(m_model, engine::createRecord(m_table, id));
}

bool TDXTable::append(const TDXRecord &record)
{
    // Fails for a record of another table or one already placed, as place() decides.
    return !isNull() && engine::place(m_table, HandleAccess::record(record), m_table->order.size());
}

bool TDXTable::insert(int position, const TDXRecord &record)
{
    return !isNull() && engine::place(m_table, HandleAccess::record(record), position);
}

bool TDXTable::sort(const QString &order)
{
    return !isNull() && engine::sortTable(m_table, order);
}

TDXRecordList TDXTable::createRecordList(const QString &filter, void *) const
{
    TDXRecordList list;
    if (isNull())
        return list;
    // Raw pointers are gathered first, so the list can reserve its exact size before handles are
    // made. Up to 64 of them need no heap allocation.
    QVarLengthArray<host::RecordData *, 64> selected;
    engine::select(m_table, filter,
                   [&selected](host::RecordData *record) { selected.append(record); });
    list.reserve(selected.size());
    for (host::RecordData *record : selected)
        list.append(TDXRecord(m_model, record));
    return list;
}

TDXPropTable TDXTable::asPropTable() const
{
    return TDXPropTable(*this);
}

// ---- TDXRecord -----------------------------------------------------------------------------

TDXRecord::TDXRecord() = default;
TDXRecord::TDXRecord(std::shared_ptr<host::ModelData> model, host::RecordData *record)
    : m_model(std::move(model)), m_record(record)
{
}

bool TDXRecord::isNull() const
{
    return !m_model || !m_record;
}

bool TDXRecord::operator==(const TDXRecord &other) const
{
    const host::RecordData *a = isNull() ? nullptr : m_record;
    const host::RecordData *b = other.isNull() ? nullptr : other.m_record;
    return a == b;
}

int TDXRecord::id() const
{
    return isNull() ? 0 : m_record->id;
}

TDXTable TDXRecord::table() const
{
    return isNull() ? TDXTable() : TDXTable(m_model, m_record->table);
}

int TDXRecord::recNo() const
{
    // A record that is not placed has no chunk to work a position out from, so it reports -1.
    return isNull() || !m_record->chunk ? -1 : m_record->table->order.positionOf(m_record);
}

int TDXRecord::fieldCount() const
{
    return isNull() ? 0 : m_record->table->fields.size();
}

TDXField TDXRecord::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        return TDXField();
    return TDXField(m_model, m_record, index);
}

TDXField TDXRecord::findField(const QString &name) const
{
    if (isNull())
        return TDXField();
    const int index = engine::fieldIndex(m_record->table, name);
    return index >= 0 ? TDXField(m_model, m_record, index) : TDXField();
}

QVariant TDXRecord::value(const QString &fieldName) const
{
    // An unknown name gives a null field, whose getters return defaults. This and the getters
    // below therefore yield null, empty text, 0 or false and report no error.
    return findField(fieldName).value();
}

QString TDXRecord::asString(const QString &fieldName) const
{
    return findField(fieldName).asString();
}

int TDXRecord::asInteger(const QString &fieldName) const
{
    return findField(fieldName).asInteger();
}

double TDXRecord::asFloat(const QString &fieldName) const
{
    return findField(fieldName).asFloat();
}

bool TDXRecord::asBoolean(const QString &fieldName) const
{
    return findField(fieldName).asBoolean();
}

bool TDXRecord::isNull(const QString &fieldName) const
{
    // Also true for a field that does not exist; findField() can tell the two apart.
    return findField(fieldName).isNullValue();
}

void TDXRecord::setValue(const QString &fieldName, const QVariant &value)
{
    // The setters by name all end in TDXField::setValue(), which converts to the field's type and
    // does nothing when the name is unknown.
    findField(fieldName).setValue(value);
}

void TDXRecord::setAsString(const QString &fieldName, const QString &value)
{
    findField(fieldName).setValue(value);
}

void TDXRecord::setAsInteger(const QString &fieldName, int value)
{
    findField(fieldName).setValue(value);
}

void TDXRecord::setAsFloat(const QString &fieldName, double value)
{
    findField(fieldName).setValue(value);
}

void TDXRecord::setAsBoolean(const QString &fieldName, bool value)
{
    findField(fieldName).setValue(value);
}

void TDXRecord::setIsNull(const QString &fieldName)
{
    // An invalid QVariant converts to null for any value type, so this clears the field.
    findField(fieldName).setValue(QVariant());
}

QString TDXRecord::expression(const QString &fieldName) const
{
    return findField(fieldName).expression();
}

void TDXRecord::setExpression(const QString &fieldName, const QString &expression)
{
    // The expression is kept beside the value: setting one does not change the other.
    findField(fieldName).setExpression(expression);
}

int TDXRecord::tag() const
{
    return isNull() ? 0 : m_record->tag;
}

void TDXRecord::setTag(int tag)
{
    if (!isNull())
        m_record->tag = tag;
}

TDXRecordList TDXRecord::detailRecords(const QString &tableName, const QString &linkText,
                                       bool) const
{
    TDXRecordList list;
    if (isNull())
        return list;
    host::TableData *detail = engine::findTable(m_record->table->database, tableName);
    if (!detail)
        return list;
    // A leading tilde is not part of the field name: "~OrderID" looks for OrderID.
    const QString linkField = linkText.startsWith(QLatin1Char('~')) ? linkText.mid(1) : linkText;
    const int field = engine::fieldIndex(detail, linkField.trimmed());
    if (field < 0)
        return list;
    // An id can be compared only with numbers and text, so links through other field types find
    // nothing.
    const host::FieldType type = detail->fields.at(field).type;
    if (type != host::FieldType::Integer && type != host::FieldType::Float &&
        type != host::FieldType::String)
        return list;
    bool ok = false;
    // The id is brought to the link field's type to get a matching key: 7 stays 7, or becomes 7.0
    // or "7".
    const QVariant typed = engine::convert(type, m_record->id, &ok);
    for (host::RecordData *record :
         engine::recordsWithKey(detail, field, engine::keyOf(type, typed)))
        list.append(TDXRecord(m_model, record));
    return list;
}

TDXTable TDXRecord::asTable(const QString &fieldName) const
{
    if (isNull())
        return TDXTable();
    host::TableData *sub =
        engine::subTable(m_record, engine::fieldIndex(m_record->table, fieldName));
    return sub ? TDXTable(m_model, sub) : TDXTable();
}

// ---- TDXField ------------------------------------------------------------------------------

TDXField::TDXField() = default;
TDXField::TDXField(std::shared_ptr<host::ModelData> model, host::RecordData *record, int index)
    : m_model(std::move(model)), m_record(record), m_index(index)
{
}

bool TDXField::isNull() const
{
    // The index is checked against the table as well, so a field handle with a bad index behaves
    // like an empty one.
    return !m_model || !m_record || m_index < 0 || m_index >= m_record->table->fields.size();
}

QString TDXField::fieldName() const
{
    return isNull() ? QString() : m_record->table->fields.at(m_index).name;
}

int TDXField::fieldKind() const
{
    return isNull() ? 0 : m_record->table->fields.at(m_index).kind;
}

host::FieldType TDXField::fieldType() const
{
    return isNull() ? host::FieldType::String : m_record->table->fields.at(m_index).type;
}

bool TDXField::isPermil() const
{
    return !isNull() && m_record->table->fields.at(m_index).permil;
}

TDXRecord TDXField::record() const
{
    return isNull() ? TDXRecord() : TDXRecord(m_model, m_record);
}

QVariant TDXField::value() const
{
    return isNull() ? QVariant() : engine::storedValue(m_record, m_index);
}

QString TDXField::asString() const
{
    const QVariant v = value();
    // Null gives a null QString; the formats below are those convert() uses for String fields.
    if (v.isNull())
        return QString();
    switch (fieldType()) {
    case host::FieldType::Integer:
        return QString::number(v.toInt());
    case host::FieldType::Float:
        return engine::shortestText(v.toDouble());
    case host::FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case host::FieldType::String:
    case host::FieldType::Table:
        break;
    }
    return v.toString();
}

int TDXField::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    // Works across types: the text "12" reads as 12 and 2.6 as 3. A value that does not convert
    // reads as 0, the same as null.
    const QVariant i = engine::convert(host::FieldType::Integer, v, &ok);
    return ok ? i.toInt() : 0;
}

double TDXField::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const QVariant d = engine::convert(host::FieldType::Float, v, &ok);
    return ok ? d.toDouble() : 0.0;
}

bool TDXField::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    bool ok = false;
    const QVariant b = engine::convert(host::FieldType::Boolean, v, &ok);
    // Text other than true, false, 1 or 0 fails to convert and reads as false.
    return ok && b.toBool();
}

bool TDXField::isNullValue() const
{
    return value().isNull();
}

void TDXField::setValue(const QVariant &value)
{
    if (isNull())
        return;
    bool ok = false;
    const QVariant typed = engine::convert(fieldType(), value, &ok);
    // A value that does not convert is dropped and the old one stays: "abc" leaves an integer
    // field as it was, while blank text sets it to null.
    if (ok)
        engine::setStoredValue(m_record, m_index, typed);
}

QString TDXField::expression() const
{
    return isNull() ? QString() : engine::expression(m_record, m_index);
}

void TDXField::setExpression(const QString &expression)
{
    if (!isNull())
        engine::setExpression(m_record, m_index, expression);
}

TDXRecord TDXField::masterRecord() const
{
    if (isNull())
        return TDXRecord();
    const host::FieldDef &def = m_record->table->fields.at(m_index);
    if (def.linkTable.isEmpty())
        return TDXRecord();
    const QVariant v = value();
    // Stops here because asInteger() would turn null into 0 and look that up as an id.
    if (v.isNull())
        return TDXRecord();
    // The linked table is looked for in the record's own database, by the name in the field
    // definition.
    const host::TableData *target = engine::findTable(m_record->table->database, def.linkTable);
    if (!target)
        return TDXRecord();
    // The value is read as an id whatever its type, so a text field holding "12" leads to record
    // 12.
    host::RecordData *master = target->byId.value(asInteger());
    return master ? TDXRecord(m_model, master) : TDXRecord();
}

// ---- TDXRecordList, TDXPropTable -----------------------------------------------------------

TDXRecord TDXRecordList::items(int index) const
{
    // An index out of range gives a null record, as with TDXTable::records().
    return index >= 0 && index < m_items.size() ? m_items.at(index) : TDXRecord();
}

TDXPropTable::TDXPropTable(const TDXTable &table) : m_table(table) {}

bool TDXPropTable::isNull() const
{
    return m_table.isNull();
}

TDXField TDXPropTable::findField(const QString &name) const
{
    // Properties are the fields of the table's first record. An empty table gives a null field, so
    // reads return defaults and setValue() has no effect.
    return m_table.records(0).findField(name);
}

QString TDXPropTable::asString(const QString &name) const
{
    return findField(name).asString();
}

int TDXPropTable::asInteger(const QString &name) const
{
    return findField(name).asInteger();
}

double TDXPropTable::asFloat(const QString &name) const
{
    return findField(name).asFloat();
}

bool TDXPropTable::asBoolean(const QString &name) const
{
    return findField(name).asBoolean();
}

void TDXPropTable::setValue(const QString &name, const QVariant &value)
{
    findField(name).setValue(value);
}

// ---- tdx -----------------------------------------------------------------------------------

QString tdx::initEngine(const QString &text)
{
    // Adds the call to the log and hands the text back unchanged; no other state is set up here.
    host::callLog().append(QStringLiteral("tdx.initEngine:") + text);
    return text;
}
