#include "host/engine/internal/plain_records.h"

#include "host/util/json_scan.h"
#include "host/engine/internal/plain_record_scan.h"

#include <cstring>

namespace host {
namespace engine {

const char *PlainRecords::take(TableData *table, RecordSchema *schema, RecordIdSet *ids,
                               const char *resume, const char *end, bool atOpen, int *taken)
{
    // KeySpelling::matches reads its words from the key on; they must end inside the room.
    const qint64 wordsFit =
        qint64(end - resume) + json::kRoomBehind - qint64(scan::KeySpelling::kBytes);
    m_wordsEnd = resume + std::max<qint64>(0, wordsFit);
    m_ids = ids;
    *taken = 0;
    const char *p = json::skipSpace(resume);
    if (!atOpen) {
        if (*p != ',')
            return resume;
        p = json::skipSpace(p + 1);
    }
    while (*p == '{') {
        const char *end = scanRecord(table, schema, p);
        if (!end)
            break;
        const char *q = json::skipSpace(end);
        if (*q == ',') {
            q = json::skipSpace(q + 1);
            if (*q != '{')
                break;
        } else if (*q != ']') {
            break;
        }
        keep(table);
        ++*taken;
        resume = atOpen ? q : end;
        p = q;
    }
    return resume;
}

// Behind the record starting at p, or null when it is not a plain record.
const char *PlainRecords::scanRecord(const TableData *table, RecordSchema *schema, const char *p)
{
    p = scan::expectKey(json::skipSpace(p + 1), "\"id\"");
    if (!p)
        return nullptr;
    const char *text = p;
    const scan::NumberText number = scan::scanNumber(p);
    if (!number.end || !number.asInt(text, &m_id) || m_id < 1 || m_ids->contains(m_id))
        return nullptr;
    m_count = 0;
    p = json::skipSpace(number.end);
    if (*p == ',') {
        p = scan::expectKey(json::skipSpace(p + 1), "\"values\"");
        if (!p || *p != '{')
            return nullptr;
        p = scanValues(table, schema, p);
        if (!p)
            return nullptr;
        p = json::skipSpace(p);
    }
    return *p == '}' ? p + 1 : nullptr;
}

// Behind the value map starting at p, or null; the values wait in m_scanned.
const char *PlainRecords::scanValues(const TableData *table, RecordSchema *schema, const char *p)
{
    const uint32_t map = schema->beginMap();
    // A map names each field once at most, so a slot per field holds what it gives.
    if (m_scanned.size() < size_t(schema->fields()))
        m_scanned.resize(size_t(schema->fields()));
    p = json::skipSpace(p + 1);
    if (*p == '}')
        return p + 1;
    for (int previous = -1;;) {
        int field = -1;
        p = scanKey(schema, p, previous, &field);
        if (!p || !schema->name(field, map))
            return nullptr;
        previous = field;
        // Written in place: a copy of a whole one would read back stores of other widths.
        Scanned &value = m_scanned[m_count];
        value.field = field;
        p = scanValue(table, schema->types[size_t(field)], p, value);
        if (!p)
            return nullptr;
        if (value.kind != Kind::Null && field != table->keyField)
            ++m_count;
        p = json::skipSpace(p);
        if (*p == '}')
            return p + 1;
        if (*p != ',')
            return nullptr;
        p = json::skipSpace(p + 1);
    }
}

// p at a key's opening quote: behind the key's colon and white space, with the field the key
// names, or null when it is no key spelled before.
const char *PlainRecords::scanKey(RecordSchema *schema, const char *p, int previous,
                                  int *field) const
{
    if (*p != '"')
        return nullptr;
    const char *key = p + 1;
    int &next = schema->next[size_t(previous + 1)];
    int found = next;
    const char *close = nullptr;
    if (found >= 0 && key < m_wordsEnd && schema->raw[size_t(found)].matches(key)) {
        close = key + schema->raw[size_t(found)].size;
    } else {
        close = scan::scanKeyText(key);
        if (!close)
            return nullptr;
        const size_t size = size_t(close - key);
        if (found < 0 || !schema->spelledAs(found, key, size)) {
            const auto known =
                schema->fieldOfKey.constFind(QByteArray::fromRawData(key, int(size)));
            if (known == schema->fieldOfKey.constEnd())
                return nullptr;
            found = known.value();
            next = found;
            schema->spell(found, key, size);
        }
    }
    *field = found;
    p = json::skipSpace(close + 1);
    return *p == ':' ? json::skipSpace(p + 1) : nullptr;
}

// Behind the value at p for a field of the type, or null when the parser is to read it.
const char *PlainRecords::scanValue(const TableData *table, FieldType type, const char *p,
                                    Scanned &value) const
{
    value.kind = Kind::Null;
    if (*p == '"') {
        const char *text = p + 1;
        size_t units = 0;
        const char *close = scan::scanPlainText(text, &units);
        if (!close || type != FieldType::String)
            return nullptr;
        value.kind = Kind::Text;
        value.text = text;
        value.size = size_t(close - text);
        value.units = units;
        return close + 1;
    }
    const bool isTrue = scan::startsWith(p, "true");
    if (isTrue || scan::startsWith(p, "false")) {
        if (type != FieldType::Boolean)
            return nullptr;
        value.kind = Kind::Flag;
        value.bits = isTrue;
        return p + (isTrue ? scan::lengthOf("true") : scan::lengthOf("false"));
    }
    if (scan::startsWith(p, "null"))
        return value.field == table->keyField ? nullptr : p + scan::lengthOf("null");
    const char *text = p;
    const scan::NumberText number = scan::scanNumber(p);
    if (!number.end)
        return nullptr;
    value.kind = Kind::Number;
    if (type == FieldType::Integer) {
        int integer = 0;
        if (!number.asInt(text, &integer) || (value.field == table->keyField && integer != m_id))
            return nullptr;
        value.bits = quint64(qint64(integer));
    } else {
        double real = 0;
        if (type != FieldType::Float || !number.asDouble(text, &real))
            return nullptr;
        std::memcpy(&value.bits, &real, sizeof(real));
    }
    return number.end;
}

void PlainRecords::keep(TableData *table)
{
    const bool seen = m_ids->insert(m_id);
    Q_ASSERT(!seen); // scanRecord takes no id met before
    (void)seen;
    RecordData *record = createRecord(table, m_id);
    for (size_t i = 0; i < m_count; ++i) {
        const Scanned &value = m_scanned[i];
        if (value.kind != Kind::Text)
            record->fill(value.field, value.bits);
        else if (value.size > 0)
            fillText(record, value.field, value.text, value.size, value.units);
    }
    placeLoaded(table, record);
}

} // namespace engine
} // namespace host
