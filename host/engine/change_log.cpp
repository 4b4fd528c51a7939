/*
 * Keeps, while a recorder is attached to a model, the first value and expression of each changed
 * field and the records created. The recorder places a pointer to its log in the model's data; the
 * note functions fill that log, keyed by record address and field index, and the recorder's
 * queries read it back.
 */
#include "host/engine/change_log.h"
#include "host/engine/tdx_data.h"

namespace host {

namespace {

ChangeLog::Key slotKey(const RecordData *record, int field)
{
    return qMakePair(record, field);
}

} // namespace

void ChangeLog::noteValue(const RecordData *record, int field, const QVariant &before)
{
    // A created record has no earlier content to keep, and noteCreated has already marked it as
    // touched.
    if (created.contains(record))
        return;
    const Key key = slotKey(record, field);
    // Only the first note of a slot counts: after 1, 2, 3 the log still answers 1.
    if (!values.contains(key))
        values.insert(key, before);
    touchedRecords.insert(record);
    touchedTables.insert(record->table);
}

void ChangeLog::noteExpression(const RecordData *record, int field, const QString &before)
{
    if (created.contains(record))
        return;
    const Key key = slotKey(record, field);
    if (!expressions.contains(key))
        expressions.insert(key, before);
    touchedRecords.insert(record);
    touchedTables.insert(record->table);
}

void ChangeLog::noteCreated(const RecordData *record)
{
    created.insert(record);
    touchedRecords.insert(record);
    touchedTables.insert(record->table);
}

TDXChangeRecorder::TDXChangeRecorder(const TDXModel &model) : m_model(model)
{
    const auto &data = HandleAccess::data(model);
    // A log already attached belongs to another recorder. m_log stays null, so the destructor
    // leaves that log in place.
    if (!data || data->changeLog)
        return;
    m_log = std::make_unique<ChangeLog>();
    data->changeLog = m_log.get();
}

TDXChangeRecorder::~TDXChangeRecorder()
{
    // Detached here because m_log is freed right after this body, and the model must not keep its
    // address.
    if (m_log)
        HandleAccess::data(m_model)->changeLog = nullptr;
}

bool TDXChangeRecorder::touched(const TDXTable &table) const
{
    const TableData *data = HandleAccess::table(table);
    return m_log && data && m_log->touchedTables.contains(data);
}

bool TDXChangeRecorder::touched(const TDXRecord &record) const
{
    const RecordData *data = HandleAccess::record(record);
    return m_log && data && m_log->touchedRecords.contains(data);
}

bool TDXChangeRecorder::created(const TDXRecord &record) const
{
    const RecordData *data = HandleAccess::record(record);
    return m_log && data && m_log->created.contains(data);
}

namespace {

template <class T>
bool firstBefore(const QHash<ChangeLog::Key, T> &before, const TDXRecord &record, int field, T *out)
{
    const RecordData *data = HandleAccess::record(record);
    if (!data)
        return false;
    auto it = before.constFind(slotKey(data, field));
    // False means never written, which a null earlier value could not tell.
    if (it == before.constEnd())
        return false;
    if (out)
        *out = it.value();
    return true;
}

} // namespace

bool TDXChangeRecorder::valueBefore(const TDXRecord &record, int field, QVariant *before) const
{
    return m_log && firstBefore(m_log->values, record, field, before);
}

bool TDXChangeRecorder::expressionBefore(const TDXRecord &record, int field, QString *before) const
{
    return m_log && firstBefore(m_log->expressions, record, field, before);
}

} // namespace host
