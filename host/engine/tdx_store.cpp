// The storage behind the engine handles: tables, records, values, indexes and record ids.

#include "host/engine/tdx.h"
#include "host/engine/tdx_data.h"
#include "host/engine/tdx_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace host {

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

namespace engine {

namespace {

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
    if (it != bucket.end() && *it == record)
        bucket.erase(it);
    if (bucket.isEmpty())
        index->buckets.erase(found);
}

bool isKeyFieldName(const TableData *table, const QString &name)
{
    return name.compare(table->name + QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

int toIntChecked(double d, bool *ok)
{
    if (!std::isfinite(d)) {
        *ok = false;
        return 0;
    }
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
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    if (text.toDouble() != value)
        text = QString::number(value, 'g', 17);
    return text;
}

QVariant convert(FieldType type, const QVariant &value, bool *ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.type() == QVariant::String || value.type() == QVariant::ByteArray;
    const QString text = isText ? value.toString().trimmed() : QString();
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
            const double d = text.toDouble(ok);
            if (!*ok)
                return QVariant();
            const int r = toIntChecked(d, ok);
            return *ok ? QVariant(r) : QVariant();
        }
        if (isNumberValue(value)) {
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

IndexKey keyFor(FieldType type, const QVariant &value, bool *ok)
{
    // The common lookups (a text by a text, an integer by an integer) skip the conversion and
    // its copies.
    if (type == FieldType::String && value.userType() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        const bool padded = !text.isEmpty() && (text.at(0).isSpace() || text.back().isSpace());
        if (!padded) {
            *ok = true;
            IndexKey key;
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
    return model->databaseByFoldedName.value(name.toCaseFolded());
}

DatabaseData *addDatabase(ModelData *model, const QString &name)
{
    if (DatabaseData *existing = findDatabase(model, name))
        return existing;
    auto db = std::make_unique<DatabaseData>();
    db->model = model;
    db->name = name;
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
    if (def.name.isEmpty() || fieldIndex(table, def.name) >= 0)
        return false;
    FieldDef field = def;
    const int index = table->fields.size();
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
    table->indexes.resize(table->fields.size());
    return true;
}

int fieldIndex(const TableData *table, const QString &name)
{
    auto it = table->fieldByName.constFind(name);
    if (it != table->fieldByName.constEnd())
        return it.value();
    auto lower = table->fieldByLowerName.constFind(name.toLower());
    return lower != table->fieldByLowerName.constEnd() ? lower.value() : -1;
}

QVariant storedValue(const RecordData *record, int field)
{
    if (field == record->table->keyField)
        return record->id;
    return field < record->values.size() ? record->values.at(field) : QVariant();
}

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
    const IndexKey oldKey = index ? keyOf(type, storedValue(record, field)) : IndexKey();
    if (ChangeLog *log = table->model->changeLog)
        log->noteValue(record, field, storedValue(record, field));
    if (record->values.size() <= field)
        record->values.resize(table->fields.size());
    record->values[field] = typedValue;
    if (!index)
        return;
    const IndexKey newKey = keyOf(type, typedValue);
    if (oldKey == newKey)
        return;
    bucketRemove(index, oldKey, record);
    bucketInsert(index->buckets[newKey], record);
}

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
        return keyOf(FieldType::Float, *value) == key;
    case FieldType::String:
    case FieldType::Table:
        break;
    }
    return key.kind == IndexKey::Text && value->toString() == key.text;
}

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
    if (ChangeLog *log = record->table->model->changeLog)
        log->noteExpression(record, field, expression(record, field));
    if (record->expressions.size() <= field) {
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
    if (!slot) {
        slot = std::make_unique<ValueIndex>();
        const FieldType type = table->fields.at(field).type;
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
    return valueIndex(table, field)->buckets.value(key);
}

RecordData *createRecord(TableData *table, int id)
{
    auto record = std::make_unique<RecordData>();
    record->table = table;
    record->id = id;
    ModelData *model = table->model;
    model->maxId = std::max(model->maxId, id);
    if (model->usedIds)
        model->usedIds->insert(id);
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
    if (model->maxId < model->idCeiling)
        return model->maxId + 1;
    if (!model->usedIds)
        model->usedIds = std::make_unique<QSet<int>>(idsInUse(model));
    while (model->freeIdCursor <= model->idCeiling) {
        const int id = static_cast<int>(model->freeIdCursor++);
        if (!model->usedIds->contains(id))
            return id;
    }
    model->outOfIds = true;
    return 0;
}

bool place(TableData *table, RecordData *record, int position)
{
    if (!record || record->table != table || record->chunk)
        return false;
    table->order.insert(position, record);
    table->byId.insert(record->id, record);
    for (int f = 0; f < table->fields.size(); ++f) {
        ValueIndex *index = table->indexes[static_cast<size_t>(f)].get();
        if (index)
            bucketInsert(index->buckets[keyOf(table->fields.at(f).type, storedValue(record, f))],
                         record);
    }
    return true;
}

const TableData *existingSubTable(const RecordData *record, int field)
{
    for (const auto &entry : record->subTables) {
        if (entry.first == field)
            return entry.second.get();
    }
    return nullptr;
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
    sub->name = table->fields.at(field).name;
    for (const FieldDef &def : table->fields.at(field).subFields)
        addField(sub.get(), def);
    record->subTables.emplace_back(field, std::move(sub));
    return record->subTables.back().second.get();
}

} // namespace engine
} // namespace host
