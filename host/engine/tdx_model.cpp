// The model and database handles.

#include "host/engine/tdx.h"
#include "host/engine/internal/tdx_data.h"

#include <stdexcept>

using host::HandleAccess;
namespace engine = host::engine;

TDXModel::TDXModel() = default;
TDXModel::TDXModel(std::shared_ptr<host::ModelData> data) : m_data(std::move(data)) {}

TDXModel TDXModel::create()
{
    return TDXModel(std::make_shared<host::ModelData>());
}

bool TDXModel::isNull() const
{
    return !m_data;
}

bool TDXModel::operator==(const TDXModel &other) const
{
    // Equality is identity of the shared data, not of content: copies of a handle are equal, two
    // separately created models are not, and two null handles are.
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
    // The raw database pointer travels with the shared model pointer, which keeps the owning model
    // alive for as long as the handle exists.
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
    // No check is needed between the two steps: an unknown database yields a null handle, whose
    // findTable answers a null table.
    return findDatabase(databaseName).findTable(tableName);
}

void TDXModel::beginPauseCommand()
{
    // The depth lives in the shared data, so begin and end may come through different handles of
    // one model. Two begins give 2 and need two ends.
    if (m_data)
        ++m_data->pauseDepth;
}

void TDXModel::endPauseCommand()
{
    if (!m_data)
        return;
    // Tested before the decrement, so an unmatched end throws and leaves the depth at 0 instead of
    // -1. A null model has already returned above and never throws.
    if (m_data->pauseDepth <= 0)
        throw std::logic_error("TDXModel::endPauseCommand without beginPauseCommand");
    --m_data->pauseDepth;
}

bool TDXModel::outOfRecordIds() const
{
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
    // Stored in the shared data, so every handle of this model sees the new name.
    if (m_data)
        m_data->fileName = fileName;
}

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
    // The result shares this database's model data, so it compares equal to the handle the
    // database came from.
    return isNull() ? TDXModel() : TDXModel(m_model);
}

int TDXDatabase::tableCount() const
{
    return isNull() ? 0 : static_cast<int>(m_db->tables.size());
}

TDXTable TDXDatabase::table(int index) const
{
    // A null handle needs no test of its own: tableCount() is 0 for it, so every index is out of
    // range.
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
    // An empty name is refused with a null table, so callers should test the result before adding
    // fields.
    if (isNull() || name.isEmpty())
        return TDXTable();
    return TDXTable(m_model, engine::addTable(m_db, name, nameSpace));
}
