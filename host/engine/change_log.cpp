/*
 * Keeps the log of changes for a model and answers questions from it. A recorder hangs its
 * ChangeLog on the model data; the note methods then store what a field held before its first
 * change, or mark a record as created. The notes of all records share one vector, and each
 * record's notes form a chain through it by index, newest first. The recorder's queries walk these
 * chains and pair the earlier values with live record handles. Only the recorder that attached the
 * log takes it off again.
 */
#include "host/engine/change_log.h"
#include "host/engine/internal/tdx_data.h"

#include <algorithm>

namespace host {

size_t ChangeLog::PointerHash::operator()(const void *pointer) const noexcept
{
    // Records sit at aligned, evenly spaced addresses: mix every bit into the low ones the
    // buckets are chosen by (the finalizer of MurmurHash3).
    quint64 x = quintptr(pointer);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return size_t(x);
}

// The record joins its table's list only when try_emplace made a new entry, so it stands there
// once however often it is touched.
ChangeLog::Notes &ChangeLog::touch(const RecordData *record)
{
    const auto found = records.try_emplace(record);
    if (found.second)
        touchedOf[record->table].push_back(record);
    return found.first->second;
}

const ChangeLog::Note *ChangeLog::find(const RecordData *record, int field, Kind kind) const
{
    const auto it = records.find(record);
    // An index of -1 ends the chain, and a record without an entry starts at -1, so both cases
    // finish the loop in the same way.
    for (int n = it == records.end() ? -1 : it->second.latest; n >= 0;
         n = notes[size_t(n)].previous) {
        const Note &note = notes[size_t(n)];
        if (note.field == field && note.kind == kind)
            return &note;
    }
    return nullptr;
}

// Must run before the new value or expression is stored, because it reads the old one from the
// record itself.
void ChangeLog::note(const RecordData *record, int field, Kind kind)
{
    Notes &of = touch(record);
    // A created record has no earlier state worth keeping. This relies on noteCreated coming
    // before its fields are set; otherwise they would be noted like ordinary changes.
    if (of.created)
        return;
    for (int n = of.latest; n >= 0; n = notes[size_t(n)].previous) {
        if (notes[size_t(n)].field == field && notes[size_t(n)].kind == kind)
            return; // only the first change keeps what was there before
    }
    const QVariant before = kind == Kind::Value ? engine::storedValue(record, field)
                                                : QVariant(engine::expression(record, field));
    // The new note points back to the record's last one: with latest 2 and five notes stored, it
    // goes to index 5 with previous 2, and latest becomes 5.
    notes.push_back(Note{record, field, of.latest, kind, before});
    of.latest = int(notes.size()) - 1;
}

void ChangeLog::noteValue(const RecordData *record, int field)
{
    note(record, field, Kind::Value);
}

void ChangeLog::noteExpression(const RecordData *record, int field)
{
    note(record, field, Kind::Expression);
}

void ChangeLog::noteCreated(const RecordData *record)
{
    touch(record).created = true;
}

TDXChangeRecorder::TDXChangeRecorder(const TDXModel &model) : m_model(model)
{
    const auto &data = HandleAccess::data(model);
    // m_log stays null when there is no data or another recorder is attached; the queries below
    // then answer false or visit nothing.
    if (!data || data->changeLog)
        return;
    m_log = std::make_unique<ChangeLog>();
    // The model gets a plain pointer, while the recorder keeps ownership.
    data->changeLog = m_log.get();
}

TDXChangeRecorder::~TDXChangeRecorder()
{
    // m_log is set only in the recorder that attached it, so destroying a second one does not cut
    // off the first. The pointer is cleared here, before the log itself is freed with the members.
    if (m_log)
        HandleAccess::data(m_model)->changeLog = nullptr;
}

bool TDXChangeRecorder::touched(const TDXTable &table) const
{
    const TableData *data = HandleAccess::table(table);
    return m_log && data && m_log->touchedOf.contains(data);
}

bool TDXChangeRecorder::touched(const TDXRecord &record) const
{
    const RecordData *data = HandleAccess::record(record);
    return m_log && data && m_log->records.count(data) > 0;
}

bool TDXChangeRecorder::created(const TDXRecord &record) const
{
    const RecordData *data = HandleAccess::record(record);
    if (!m_log || !data)
        return false;
    const auto it = m_log->records.find(data);
    return it != m_log->records.end() && it->second.created;
}

bool TDXChangeRecorder::valueBefore(const TDXRecord &record, int field, QVariant *before) const
{
    const ChangeLog::Note *note =
        m_log ? m_log->find(HandleAccess::record(record), field, ChangeLog::Kind::Value) : nullptr;
    // before may be null to ask only whether the field was set, and it is left as it was when
    // there is no note. Fields of a record noted as created have none.
    if (note && before)
        *before = note->before;
    return note;
}

bool TDXChangeRecorder::expressionBefore(const TDXRecord &record, int field, QString *before) const
{
    const ChangeLog::Note *note =
        m_log ? m_log->find(HandleAccess::record(record), field, ChangeLog::Kind::Expression)
              : nullptr;
    if (note && before)
        *before = note->before.toString();
    return note;
}

void TDXChangeRecorder::forEachTouched(const TDXTable &table, const TouchedVisitor &visit) const
{
    const TableData *data = HandleAccess::table(table);
    if (!m_log || !data)
        return;
    const auto touched = m_log->touchedOf.constFind(data);
    if (touched == m_log->touchedOf.constEnd())
        return;
    // Placed records in table order: (chunk, slot) sorts like the position. A record made but
    // never placed is in no row.
    std::vector<std::pair<quint64, const RecordData *>> placed;
    placed.reserve(touched->size());
    // The chunk index fills the high 32 bits and the slot the low ones: chunk 1, slot 900 sorts
    // before chunk 2, slot 0.
    for (const RecordData *record : *touched) {
        if (record->chunk)
            placed.emplace_back(quint64(record->chunk->index) << 32 | quint32(slotOf(record)),
                                record);
    }
    std::sort(placed.begin(), placed.end());
    const auto &model = HandleAccess::data(m_model);
    QVector<RecordedField> fields;
    for (const auto &entry : placed) {
        const RecordData *record = entry.second;
        const ChangeLog::Notes &of = m_log->records.at(record);
        fields.clear();
        for (int n = of.latest; n >= 0; n = m_log->notes[size_t(n)].previous) {
            const ChangeLog::Note &note = m_log->notes[size_t(n)];
            // The value and the expression of a field are separate notes and may lie apart in the
            // chain, so they are merged into one entry here.
            auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const RecordedField &f) { return f.field == note.field; });
            if (it == fields.end()) {
                fields.append(RecordedField());
                it = fields.end() - 1;
                it->field = note.field;
            }
            if (note.kind == ChangeLog::Kind::Value) {
                it->valueSet = true;
                it->valueBefore = note.before;
            } else {
                it->expressionSet = true;
                it->expressionBefore = note.before.toString();
            }
        }
        // The chain gives the newest note first; sorting by index brings the fields into the order
        // promised to the visitor.
        std::sort(fields.begin(), fields.end(),
                  [](const RecordedField &a, const RecordedField &b) { return a.field < b.field; });
        // The log holds const pointers but a handle needs a mutable one, hence the cast. fields is
        // reused for the next record, so a visitor that wants to keep it must copy it.
        visit(HandleAccess::record(model, const_cast<RecordData *>(record)), of.created, fields);
    }
}

void TDXChangeRecorder::forEachChange(const ChangeVisitor &visit) const
{
    if (!m_log)
        return;
    const auto &model = HandleAccess::data(m_model);
    // The visitor must not change the model while recording goes on: a new note may move the
    // vector this loop walks.
    for (const ChangeLog::Note &note : m_log->notes)
        visit(HandleAccess::record(model, const_cast<RecordData *>(note.record)), note.field,
              note.kind == ChangeLog::Kind::Expression, note.before);
}

} // namespace host
