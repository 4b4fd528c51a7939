// The record handle: values by field name, expressions, tags and details.

#include "host/engine/tdx.h"
#include "host/engine/internal/tdx_data.h"

#include <cstring>

using host::HandleAccess;
namespace engine = host::engine;

// A handle counts as null when either pointer is missing. The accessors test this before they
// touch m_record, directly or through fieldCount() or findField(), so a null handle answers 0 from
// id() and tag() and -1 from recNo().
bool TDXRecord::isNull() const
{
    return !m_model || !m_record;
}

bool TDXRecord::operator==(const TDXRecord &other) const
{
    // Null handles are reduced to nullptr first, so two of them compare equal even when one still
    // has a model. Otherwise equality means the same stored record, not equal field values.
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
    // A record without a chunk has been created but not placed in its table's order, so it has no
    // position to report.
    return isNull() || !m_record->chunk ? -1 : m_record->table->order.positionOf(m_record);
}

int TDXRecord::fieldCount() const
{
    return isNull() ? 0 : m_record->table->fields.size();
}

TDXField TDXRecord::field(int index) const
{
    // fieldCount() is 0 for a null handle, so the range test also covers that case.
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

double TDXRecord::asFloat(int field) const
{
    if (field < 0 || field >= fieldCount())
        return 0.0;
    // The key field's value is the record id rather than a slot, and slots of other types hold
    // other bit patterns, so both go through TDXField. What is left is a raw double that can be
    // copied out without a QVariant.
    if (field == m_record->table->keyField ||
        m_record->table->fields.at(field).type != host::FieldType::Float)
        return TDXField(m_model, m_record, field).asFloat();
    double d = 0.0;
    // An unset slot has no meaningful bits, so it must not be read; the field then counts as 0.0.
    if (m_record->holds(field))
        std::memcpy(&d, m_record->valueSlot(field), sizeof(d));
    return d;
}

bool TDXRecord::asBoolean(const QString &fieldName) const
{
    return findField(fieldName).asBoolean();
}

bool TDXRecord::isNull(const QString &fieldName) const
{
    return findField(fieldName).isNullValue();
}

void TDXRecord::setValue(const QString &fieldName, const QVariant &value)
{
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

void TDXRecord::setAsFloat(int field, double value)
{
    if (field < 0 || field >= fieldCount())
        return;
    // A float field takes the double as it is. That skips the QVariant but still ends in change(),
    // which keeps the change log and the index current.
    if (m_record->table->fields.at(field).type == host::FieldType::Float)
        engine::setStoredReal(m_record, field, value);
    else
        TDXField(m_model, m_record, field).setValue(value);
}

void TDXRecord::setAsBoolean(const QString &fieldName, bool value)
{
    findField(fieldName).setValue(value);
}

void TDXRecord::setIsNull(const QString &fieldName)
{
    findField(fieldName).setValue(QVariant());
}

QString TDXRecord::expression(const QString &fieldName) const
{
    return findField(fieldName).expression();
}

void TDXRecord::setExpression(const QString &fieldName, const QString &expression)
{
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
    // Details may live in another database than their master (a link "Database/Table").
    host::TableData *detail = engine::findTable(m_record->table->database, tableName);
    // The master's own database is asked first, so its table wins over one of the same name
    // elsewhere; after that the first match in the model's order counts.
    for (size_t d = 0; !detail && d < m_model->databases.size(); ++d)
        detail = engine::findTable(m_model->databases[d].get(), tableName);
    if (!detail)
        return list;
    // "~MasterID" and "MasterID" name the same field.
    const QString linkField = linkText.startsWith(QLatin1Char('~')) ? linkText.mid(1) : linkText;
    const int field = engine::fieldIndex(detail, linkField.trimmed());
    if (field < 0)
        return list;
    const host::FieldType type = detail->fields.at(field).type;
    if (type != host::FieldType::Integer && type != host::FieldType::Float &&
        type != host::FieldType::String)
        return list;
    bool ok = false;
    // The key has to be of the field's own type: id 7 is looked up as 7 in an integer field, as
    // 7.0 in a float field and as "7" in a text field.
    const QVariant typed = engine::convert(type, m_record->id, &ok);
    const QVector<host::RecordData *> found =
        engine::recordsWithKey(detail, field, engine::keyOf(type, typed));
    list.m_model = m_model;
    list.reserve(found.size());
    for (host::RecordData *record : found)
        list.appendStored(record);
    return list;
}

TDXTable TDXRecord::asTable(const QString &fieldName) const
{
    if (isNull())
        return TDXTable();
    // fieldIndex() gives -1 for an unknown name, which subTable() answers with nullptr. For a
    // table field the first call creates the sub-table, although this method is const.
    host::TableData *sub =
        engine::subTable(m_record, engine::fieldIndex(m_record->table, fieldName));
    return sub ? TDXTable(m_model, sub) : TDXTable();
}
