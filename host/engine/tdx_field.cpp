// The field handle, record lists and property tables, and the engine's initialisation.

#include "host/engine/tdx.h"
#include "host/engine/internal/tdx_data.h"
#include "host/engine/tdx_utils.h"

using host::HandleAccess;
namespace engine = host::engine;

// A default handle has no model, no record and index -1, so isNull() holds and the getters fall
// back to neutral answers.
TDXField::TDXField() = default;
TDXField::TDXField(std::shared_ptr<host::ModelData> model, host::RecordData *record, int index)
    : m_model(std::move(model)), m_record(record), m_index(index)
{
}

bool TDXField::isNull() const
{
    // The order of the tests matters: the schema is reached through m_record, so both pointers are
    // checked first. The index is held against the table's schema, not the record's values,
    // because that list may be shorter than the schema. With three fields, 0 to 2 pass.
    return !m_model || !m_record || m_index < 0 || m_index >= m_record->table->fields.size();
}

QString TDXField::fieldName() const
{
    return isNull() ? QString() : m_record->table->fields.at(m_index).name;
}

int TDXField::fieldKind() const
{
    // The 0 given for a null field equals fkSystem, so a caller that skips system fields skips
    // null handles too.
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
    // A null field and a field holding null both arrive here as a null variant, so one test covers
    // both and fieldType() below is asked only for a real field.
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (fieldType()) {
    case host::FieldType::Integer:
        return QString::number(v.toInt());
    case host::FieldType::Float:
        return engine::shortestText(v.toDouble());
    case host::FieldType::Boolean:
        // Spelled out because QVariant's own text for a boolean is lower-case "true" or "false".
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
    // Conversion goes through the engine, as in setValue, so reading and writing follow the same
    // rules. A value that cannot be converted reads as 0, the same as null; isNullValue() tells
    // the two apart.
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
    // The value is brought to the field's type before it is stored, since the stored values are
    // typed per field. One that cannot be converted leaves the old value in place without notice,
    // while null or an empty text converts to null and so clears the field.
    const QVariant typed = engine::convert(fieldType(), value, &ok);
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
    if (v.isNull())
        return TDXRecord();
    // The link is resolved from the database of this record's own table, because a plain table
    // name in linkTable refers to that database and "Database/Table" to another.
    const host::TableData *target =
        engine::linkTarget(m_model.get(), m_record->table->database, def.linkTable);
    if (!target)
        return TDXRecord();
    // byId holds placed records only, so a link to a record not yet put into its table answers
    // null, as does an id that is absent.
    host::RecordData *master = target->byId.value(asInteger());
    return master ? TDXRecord(m_model, master) : TDXRecord();
}

TDXRecord TDXRecordList::items(int index) const
{
    if (index < 0 || index >= count())
        return TDXRecord();
    if (m_mixed)
        return m_handles.at(index);
    host::RecordData *record = m_records[index];
    return record ? TDXRecord(m_model, record) : TDXRecord();
}

void TDXRecordList::append(const TDXRecord &record)
{
    host::RecordData *stored = host::HandleAccess::record(record);
    // Only a real record can change the list's mode; a null one has no model to compare and is
    // simply stored as an empty entry.
    if (!m_mixed && stored && m_model != record.m_model) {
        // The first real record in an empty list sets the model. If null entries came before it,
        // the list takes the other branch and turns mixed.
        if (!m_model && m_records.isEmpty()) {
            m_model = record.m_model;
        } else {
            // This must run before the next three lines: records() builds nothing once m_mixed is
            // set, and it needs m_records and m_model. Example: with a1 of one model stored,
            // appending b1 of another makes the handle of a1 here, and b1 joins it below, so
            // count() goes from 1 to 2.
            records();
            m_mixed = true;
            m_records.clear();
            m_model.reset();
        }
    }
    if (m_mixed) {
        m_handles.append(stored ? record : TDXRecord());
        return;
    }
    m_records.append(stored);
    // Once the handles exist they are not rebuilt, so each append has to extend both containers.
    if (m_handlesMade)
        m_handles.append(stored ? record : TDXRecord());
}

void TDXRecordList::reserve(int size)
{
    if (m_mixed)
        m_handles.reserve(size);
    else
        m_records.reserve(size);
}

const QVector<TDXRecord> &TDXRecordList::records() const
{
    if (!m_handlesMade && !m_mixed) {
        m_handles.reserve(m_records.size());
        for (host::RecordData *record : m_records)
            m_handles.append(record ? TDXRecord(m_model, record) : TDXRecord());
        m_handlesMade = true;
    }
    // The reference is to the list's own member, so it must not outlive the list, and later
    // appends show through it.
    return m_handles;
}

TDXPropTable::TDXPropTable(const TDXTable &table) : m_table(table) {}

bool TDXPropTable::isNull() const
{
    return m_table.isNull();
}

TDXField TDXPropTable::findField(const QString &name) const
{
    // Options live in the first record only. An empty table gives a null record and so a null
    // field, which makes the getters below answer their defaults and setValue do nothing.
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

QString tdx::initEngine(const QString &text)
{
    // Nothing is set up here: "abc" is logged as "tdx.initEngine:abc" and handed back unchanged.
    host::logCall(QStringLiteral("tdx.initEngine:") + text);
    return text;
}
