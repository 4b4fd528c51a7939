// The table handle: its records, lookups, inserts, sorting and filters.

#include "host/engine/tdx.h"
#include "host/engine/internal/tdx_data.h"
#include "host/engine/tdx_utils.h"

#include <type_traits>

using host::HandleAccess;
namespace engine = host::engine;

// Wraps one table of a model in a light handle: a shared pointer that keeps the model alive and a
// raw pointer to the table inside it. Both must be set for the handle to count as non-null;
// lookups and edits test that before touching the table and otherwise answer an empty value, zero,
// false or -1. The real work goes to the engine functions, and records come back as handles built
// on the same model. Copies of a handle point at the same table data, so a change made through one
// shows in the others.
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
    // A half-filled handle is reduced to nullptr first, so one with a model but no table equals a
    // default-constructed one.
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
    // fieldCount() is 0 for a null handle, so this range test also keeps the dereference below
    // from running on one.
    if (index < 0 || index >= fieldCount())
        return host::FieldDef();
    return m_table->fields.at(index);
}

TDXTable TDXTable::linkedTable(int field) const
{
    if (field < 0 || field >= fieldCount())
        return TDXTable();
    const QString &link = m_table->fields.at(field).linkTable;
    if (link.isEmpty())
        return TDXTable();
    host::TableData *target = engine::linkTarget(m_model.get(), m_table->database, link);
    return target ? TDXTable(m_model, target) : TDXTable();
}

int TDXTable::fieldIndex(const QString &name) const
{
    return isNull() ? -1 : engine::fieldIndex(m_table, name);
}

int TDXTable::recordCount() const
{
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
    if (!m_model || !m_table)
        return TDXRecord();
    host::RecordData *record = m_table->byId.value(id);
    return record ? TDXRecord(m_model, record) : TDXRecord();
}

TDXRecord TDXTable::locate(const QString &fieldName, const QVariant &value) const
{
    if (!m_model || !m_table)
        return TDXRecord();
    const int field = engine::fieldIndex(m_table, fieldName);
    if (field < 0 || m_table->fields.at(field).type == host::FieldType::Table)
        return TDXRecord();
    bool ok = false;
    const host::IndexKey key = engine::keyFor(m_table->fields.at(field).type, value, &ok);
    // A value that cannot be turned into a key of the field's type matches no record.
    if (!ok)
        return TDXRecord();
    host::RecordData *found = engine::firstWithKey(m_table, field, key);
    return found ? TDXRecord(m_model, found) : TDXRecord();
}

TDXRecord TDXTable::locate(int field, const TDXRecord &source, int sourceField) const
{
    if (!m_model || !m_table || field < 0 || field >= m_table->fields.size())
        return TDXRecord();
    const host::FieldType type = m_table->fields.at(field).type;
    if (type == host::FieldType::Table)
        return TDXRecord();
    // A null source or a field it lacks has no value: the key of an empty field.
    const host::RecordData *from = HandleAccess::record(source);
    if (from && (sourceField < 0 || sourceField >= from->table->fields.size()))
        from = nullptr;
    host::IndexKey key;
    const bool text =
        !from || (type == host::FieldType::String &&
                  from->table->fields.at(sourceField).type == host::FieldType::String);
    const QStringView view =
        text && from && from->holds(sourceField) ? from->textView(sourceField) : QStringView();
    if (text && !host::engine::paddedText(view)) {
        // The text as it lies in the source, borrowed for the lookup.
        if (!view.isEmpty()) {
            key.kind = host::IndexKey::Text;
            key.borrowed = view;
        }
    } else {
        bool ok = false;
        key = engine::keyFor(type, engine::storedValue(from, sourceField), &ok);
        if (!ok)
            return TDXRecord();
    }
    // A lookup by another table's row is one of a lookup per row of that table.
    host::RecordData *found =
        engine::firstWithKey(m_table, field, key, from ? from->table->order.size() : 0);
    return found ? TDXRecord(m_model, found) : TDXRecord();
}

TDXRecord TDXTable::newRecord()
{
    if (isNull())
        return TDXRecord();
    const int id = engine::freeId(m_table);
    if (id == 0) {
        host::Diagnostics::report(
            QStringLiteral("no free record id is left in table %1: no new record")
                .arg(m_table->name));
        return TDXRecord();
    }
    return TDXRecord(m_model, engine::createRecord(m_table, id));
}

bool TDXTable::append(const TDXRecord &record)
{
    // Appending is placing one past the last record, so with three records the new position is 3.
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
    static_assert(std::is_same<engine::Selection, decltype(list.m_records)>::value,
                  "the filter selects into the list's own storage");
    list.m_model = m_model;
    engine::select(m_table, filter, &list.m_records);
    return list;
}

TDXPropTable TDXTable::asPropTable() const
{
    return TDXPropTable(*this);
}
