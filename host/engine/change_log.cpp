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
    if (created.contains(record))
        return;
    const Key key = slotKey(record, field);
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
    if (!data || data->changeLog)
        return;
    m_log = std::make_unique<ChangeLog>();
    data->changeLog = m_log.get();
}

TDXChangeRecorder::~TDXChangeRecorder()
{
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

bool TDXChangeRecorder::valueBefore(const TDXRecord &record, int field, QVariant *before) const
{
    const RecordData *data = HandleAccess::record(record);
    if (!m_log || !data)
        return false;
    auto it = m_log->values.constFind(slotKey(data, field));
    if (it == m_log->values.constEnd())
        return false;
    if (before)
        *before = it.value();
    return true;
}

bool TDXChangeRecorder::expressionBefore(const TDXRecord &record, int field, QString *before) const
{
    const RecordData *data = HandleAccess::record(record);
    if (!m_log || !data)
        return false;
    auto it = m_log->expressions.constFind(slotKey(data, field));
    if (it == m_log->expressions.constEnd())
        return false;
    if (before)
        *before = it.value();
    return true;
}

} // namespace host
