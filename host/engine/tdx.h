#pragma once

// Handles of the host's data engine. Every handle is a value type, cheap to copy, and may be
// null; every operation on a null handle is safe and answers a null handle, 0, an empty text or
// false, and setters do nothing. A handle keeps its model alive, so it never dangles.

#include "host/hostglobal.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <memory>

namespace host {
struct ModelData;
struct DatabaseData;
struct TableData;
struct RecordData;
struct HandleAccess; // the engine's own access to handle internals

enum class FieldType { Integer, Float, String, Boolean, Table };

// Field kinds: system fields (id, key, identifiers) are never copied between projects.
enum FieldKind : int { fkSystem = 0, fkData = 1, fkAudit = 2 };

// Whether a variant holds a number (an integer or floating type, not a text or a boolean).
HOST_EXPORT bool isNumberValue(const QVariant &value);

// Schema of one field, used to build tables by hand (fixtures, the project-file reader).
struct HOST_EXPORT FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int kind = fkData;
    QString linkTable;           // target of a link field: a table of the same database, or
                                 // "Database/Table" for one of another database; empty otherwise
    bool permil = false;         // values shown per mille in grids
    QVector<FieldDef> subFields; // schema of a sub-table field (type Table)
};
} // namespace host

class TDXModel;
class TDXDatabase;
class TDXTable;
class TDXRecord;
class TDXField;
class TDXRecordList;

class HOST_EXPORT TDXModel {
public:
    TDXModel();
    static TDXModel create();

    bool isNull() const;
    bool operator==(const TDXModel &other) const;
    bool operator!=(const TDXModel &other) const { return !(*this == other); }

    int databaseCount() const;
    TDXDatabase database(int index) const;
    TDXDatabase findDatabase(const QString &name) const;
    TDXDatabase addDatabase(const QString &name);
    TDXTable findTable(const QString &databaseName, const QString &tableName) const;

    // Brackets a batch of changes; calls nest. An end without a begin throws std::logic_error.
    void beginPauseCommand();
    void endPauseCommand();
    int pauseDepth() const;

    // Whether a newRecord found no free id. Such a model lacks a record it was asked for, and
    // the project-file writer refuses to save it.
    bool outOfRecordIds() const;

    QString fileName() const;
    void setFileName(const QString &fileName);

private:
    friend struct host::HandleAccess;
    friend class TDXDatabase;
    friend class TDXTable;
    friend class TDXRecord;
    friend class TDXField;
    explicit TDXModel(std::shared_ptr<host::ModelData> data);
    std::shared_ptr<host::ModelData> m_data;
};

class HOST_EXPORT TDXDatabase {
public:
    TDXDatabase();
    bool isNull() const;
    QString name() const;
    TDXModel model() const;
    int tableCount() const;
    TDXTable table(int index) const;
    TDXTable findTable(const QString &name) const;
    // Adds a table; answers the existing one when the name is taken.
    TDXTable addTable(const QString &name, const QString &nameSpace = QString());

private:
    friend struct host::HandleAccess;
    friend class TDXModel;
    friend class TDXTable;
    TDXDatabase(std::shared_ptr<host::ModelData> model, host::DatabaseData *db);
    std::shared_ptr<host::ModelData> m_model;
    host::DatabaseData *m_db = nullptr;
};

class HOST_EXPORT TDXTable {
public:
    TDXTable();
    bool isNull() const;
    bool operator==(const TDXTable &other) const;
    bool operator!=(const TDXTable &other) const { return !(*this == other); }

    QString name() const;
    QString nameSpace() const;
    TDXModel model() const;
    TDXDatabase database() const;
    TDXRecord ownerRecord() const; // the record whose sub-table this is, or null

    // Schema. Adding a field named "<table name>ID" makes it the table's key field.
    bool addField(const host::FieldDef &def);
    int fieldCount() const;
    host::FieldDef fieldDef(int index) const;
    int fieldIndex(const QString &name) const; // -1 when absent; case-insensitive
    // The table a link field's values are ids of (in this database or another), or null.
    TDXTable linkedTable(int field) const;

    int recordCount() const;
    TDXRecord records(int index) const;
    TDXRecord findByID(int id) const;
    // First record in table order whose field equals the value (converted to the field's type).
    TDXRecord locate(const QString &fieldName, const QVariant &value) const;
    // locate(fieldName, source.value(sourceFieldName)) by field positions, without copying the
    // source's value: for a loop that looks up the rows of one table in another.
    TDXRecord locate(int field, const TDXRecord &source, int sourceField) const;

    // A new record of this table with an id no record of the table holds, not yet in the
    // table's order: the id after the highest one, or else the lowest free one. Null, with a
    // diagnostic, when no id is left.
    TDXRecord newRecord();
    // Puts a record created by newRecord into the table; false for a foreign or placed record.
    bool append(const TDXRecord &record);
    bool insert(int position, const TDXRecord &record);

    // Stable sort by "<field>", "<field> Desc", "@Tag" or "@Tag Desc"; nulls first ascending.
    // An unknown field leaves the order unchanged and answers false.
    bool sort(const QString &order);

    // Filter: conjunction of parenthesised terms "field = value" or a bare boolean field name,
    // e.g. "(PID = 12) and IsDJSG". A filter that does not parse selects nothing.
    TDXRecordList createRecordList(const QString &filter, void *filterEvent) const;

    // Convenience for the property-table view of this table.
    class TDXPropTable asPropTable() const;

private:
    friend struct host::HandleAccess;
    friend class TDXDatabase;
    friend class TDXRecord;
    friend class TDXModel;
    friend class TDXField;
    friend class TDXPropTable;
    TDXTable(std::shared_ptr<host::ModelData> model, host::TableData *table);
    std::shared_ptr<host::ModelData> m_model;
    host::TableData *m_table = nullptr;
};

class HOST_EXPORT TDXRecord {
public:
    TDXRecord() = default;
    bool isNull() const;
    bool operator==(const TDXRecord &other) const;
    bool operator!=(const TDXRecord &other) const { return !(*this == other); }

    int id() const;
    TDXTable table() const;
    int recNo() const; // position in the table's order, -1 when not placed

    int fieldCount() const;
    TDXField field(int index) const;
    TDXField findField(const QString &name) const;

    QVariant value(const QString &fieldName) const;
    QString asString(const QString &fieldName) const;
    int asInteger(const QString &fieldName) const;
    double asFloat(const QString &fieldName) const;
    double asFloat(int field) const; // by position: no lookup of the name
    bool asBoolean(const QString &fieldName) const;
    bool isNull(const QString &fieldName) const;

    void setValue(const QString &fieldName, const QVariant &value);
    void setAsString(const QString &fieldName, const QString &value);
    void setAsInteger(const QString &fieldName, int value);
    void setAsFloat(const QString &fieldName, double value);
    void setAsFloat(int field, double value);
    void setAsBoolean(const QString &fieldName, bool value);
    void setIsNull(const QString &fieldName);

    QString expression(const QString &fieldName) const;
    void setExpression(const QString &fieldName, const QString &expression);

    int tag() const;
    void setTag(int tag);

    // Records of the named table (same database) whose link field points at this record.
    // linkText is "~<link field>"; the list is in table order.
    TDXRecordList detailRecords(const QString &tableName, const QString &linkText,
                                bool includeDeleted) const;

    // The sub-table held by a field of type Table.
    TDXTable asTable(const QString &fieldName) const;

private:
    friend struct host::HandleAccess;
    friend class TDXTable;
    friend class TDXField;
    friend class TDXRecordList;
    // Inline: lookups made per cell hand out a handle per call.
    TDXRecord(const std::shared_ptr<host::ModelData> &model, host::RecordData *record)
        : m_model(model), m_record(record)
    {
    }
    std::shared_ptr<host::ModelData> m_model;
    host::RecordData *m_record = nullptr;
};

class HOST_EXPORT TDXField {
public:
    TDXField();
    bool isNull() const;
    QString fieldName() const;
    int fieldKind() const;
    host::FieldType fieldType() const;
    bool isPermil() const;
    TDXRecord record() const;

    QVariant value() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    bool isNullValue() const;
    void setValue(const QVariant &value);

    QString expression() const;
    void setExpression(const QString &expression);

    // The record a link field points at, or null.
    TDXRecord masterRecord() const;

private:
    friend struct host::HandleAccess;
    friend class TDXRecord;
    friend class TDXPropTable;
    TDXField(std::shared_ptr<host::ModelData> model, host::RecordData *record, int index);
    std::shared_ptr<host::ModelData> m_model;
    host::RecordData *m_record = nullptr;
    int m_index = -1;
};

// Records of one model keep one reference to it and make their handles when asked, so a list
// that is only counted, or read by index, costs no handle per record. A record of another model
// turns the list into plain handles.
class HOST_EXPORT TDXRecordList {
public:
    TDXRecordList() = default;
    int count() const { return m_mixed ? m_handles.size() : m_records.size(); }
    bool isEmpty() const { return count() == 0; }
    TDXRecord items(int index) const; // null out of range
    TDXRecord operator[](int index) const { return items(index); }
    void append(const TDXRecord &record);
    void reserve(int size);
    const QVector<TDXRecord> &records() const; // the handles, made on the first call

private:
    friend class TDXTable;
    friend class TDXRecord;
    void appendStored(host::RecordData *record) { m_records.append(record); }
    std::shared_ptr<host::ModelData> m_model; // of every record, unless m_mixed
    QVarLengthArray<host::RecordData *, 8> m_records;
    mutable QVector<TDXRecord> m_handles; // every record's handle, once made
    mutable bool m_handlesMade = false;
    bool m_mixed = false; // records of several models: m_handles alone holds them
};

// A table viewed as a settings record: its first record's fields are the options.
class HOST_EXPORT TDXPropTable {
public:
    TDXPropTable() = default;
    explicit TDXPropTable(const TDXTable &table);
    bool isNull() const;
    TDXTable table() const { return m_table; }
    TDXField findField(const QString &name) const;
    QString asString(const QString &name) const;
    int asInteger(const QString &name) const;
    double asFloat(const QString &name) const;
    bool asBoolean(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);

private:
    TDXTable m_table;
};

namespace tdx {
// Prepares the expression and data engine; the stand-in records the call (host::callLog).
HOST_EXPORT QString initEngine(const QString &text);
} // namespace tdx
