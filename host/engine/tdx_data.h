#pragma once

// Storage behind the engine handles. Private to host/engine.
//
// A model owns its databases, a database its tables, a table all records ever created in it
// (placed or not), a record its sub-tables. Nothing is deleted while the model lives, so the raw
// pointers that handles carry next to their shared model pointer stay valid.

#include "host/engine/tdx.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <utility>
#include <vector>

namespace host {

// A value as the indexes see it: null, or the canonical text of the typed value.
struct IndexKey {
    bool null = true;
    QString text;
    bool operator==(const IndexKey &other) const
    {
        return null == other.null && (null || text == other.text);
    }
};

inline uint qHash(const IndexKey &key, uint seed = 0)
{
    return key.null ? seed ^ 0x9e3779b9u : ::qHash(key.text, seed);
}

// Records per value of one field; every bucket is kept in table order (ascending position).
struct ValueIndex {
    QHash<IndexKey, QVector<RecordData *>> buckets;
};

struct RecordData {
    TableData *table = nullptr;
    int id = 0;
    int position = -1; // index in table->order, -1 while not placed
    int tag = 0;
    QVector<QVariant> values; // typed per field; may be shorter than the schema
    QVector<QString> expressions;
    std::vector<std::pair<int, std::unique_ptr<TableData>>> subTables;
};

struct TableData {
    ModelData *model = nullptr;
    DatabaseData *database = nullptr;
    RecordData *owner = nullptr;
    QString name;
    QString nameSpace;
    QVector<FieldDef> fields;
    QHash<QString, int> fieldByName;      // exact names
    QHash<QString, int> fieldByLowerName; // lower-case names
    int keyField = -1;
    std::vector<std::unique_ptr<RecordData>> storage;
    QVector<RecordData *> order;
    QHash<int, RecordData *> byId;                    // placed records
    std::vector<std::unique_ptr<ValueIndex>> indexes; // per field, built on first use
};

struct DatabaseData {
    ModelData *model = nullptr;
    QString name;
    std::vector<std::unique_ptr<TableData>> tables;
};

struct ModelData {
    std::vector<std::unique_ptr<DatabaseData>> databases;
    int maxId = 0;
    int pauseDepth = 0;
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
QString shortestText(double value);

QVariant storedValue(const RecordData *record, int field);
void setStoredValue(RecordData *record, int field, const QVariant &typedValue);
QString expression(const RecordData *record, int field);
void setExpression(RecordData *record, int field, const QString &text);

ValueIndex *valueIndex(TableData *table, int field);
// Placed records whose field holds the key, in table order. Boolean fields are walked, never
// indexed.
QVector<RecordData *> recordsWithKey(TableData *table, int field, const IndexKey &key);

RecordData *createRecord(TableData *table, int id);
bool place(TableData *table, RecordData *record, int position);
TableData *subTable(RecordData *record, int field);
const TableData *existingSubTable(const RecordData *record, int field);

// Filter and sort (filter.cpp).
QVector<RecordData *> select(TableData *table, const QString &filter);
bool sortTable(TableData *table, const QString &order);

} // namespace engine
} // namespace host
