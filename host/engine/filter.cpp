// Record filters and table sorting.
//
// Filter grammar (keywords case-insensitive):
//   filter := term { "and" term }
//   term   := "(" term { "and" term } ")" | "(" field "=" value ")" | "(" field ")" | field
//             (a field without "=" is a boolean field that must be true)
//   value  := integer | number | 'text' | "text" | bare text up to ")"
// Every term is an equality on one field (a bare boolean field means "= true"). The smallest
// value-index bucket among the terms on non-boolean fields is filtered by the other terms;
// boolean terms test each candidate's stored flag, and with only boolean terms the table is
// walked.
// Parentheses nest at most kMaxNesting deep, so no filter text can exhaust the stack.

#include "host/engine/internal/tdx_data.h"

#include <algorithm>

namespace host {
namespace engine {

namespace {

constexpr int kMaxNesting = 64;

using Terms = CompiledFilter;

class FilterParser {
public:
    FilterParser(const TableData *table, const QString &text) : m_table(table), m_text(text) {}

    bool parse(Terms *terms)
    {
        skipSpace();
        if (!term(terms))
            return false;
        for (;;) {
            skipSpace();
            if (atEnd())
                return true;
            if (!keyword(QStringLiteral("and")))
                return false;
            if (!term(terms))
                return false;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    void skipSpace()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    bool keyword(const QString &word)
    {
        if (m_text.midRef(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const int after = m_pos + word.size();
        if (after < m_text.size() && isNameChar(m_text.at(after)))
            return false;
        m_pos = after;
        return true;
    }

    QString name()
    {
        const int start = m_pos;
        while (!atEnd() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    bool term(Terms *terms)
    {
        skipSpace();
        if (peek() != QLatin1Char('('))
            return booleanTerm(name(), terms);
        if (m_depth == kMaxNesting)
            return false;
        ++m_depth;
        const bool ok = parenthesised(terms);
        --m_depth;
        return ok;
    }

    bool parenthesised(Terms *terms)
    {
        ++m_pos;
        skipSpace();
        if (peek() == QLatin1Char('(')) {
            if (!term(terms))
                return false;
            for (;;) {
                skipSpace();
                if (!keyword(QStringLiteral("and")))
                    break;
                if (!term(terms))
                    return false;
            }
        } else if (!condition(terms)) {
            return false;
        }
        skipSpace();
        if (peek() != QLatin1Char(')'))
            return false;
        ++m_pos;
        return true;
    }

    bool booleanTerm(const QString &fieldName, Terms *terms)
    {
        const int field = fieldIndex(m_table, fieldName);
        if (fieldName.isEmpty() || field < 0 ||
            m_table->fields.at(field).type != FieldType::Boolean)
            return false;
        terms->flags.append(FlagTerm{field, 1});
        return true;
    }

    bool condition(Terms *terms)
    {
        const QString fieldName = name();
        skipSpace();
        if (peek() != QLatin1Char('='))
            return booleanTerm(fieldName, terms);
        ++m_pos;
        skipSpace();
        QString value;
        if (!literal(&value))
            return false;
        const int field = fieldIndex(m_table, fieldName);
        if (fieldName.isEmpty() || field < 0)
            return false;
        const FieldType type = m_table->fields.at(field).type;
        if (type == FieldType::Table)
            return false;
        bool ok = false;
        const QVariant typed = convert(type, value, &ok);
        if (!ok)
            return false;
        if (type == FieldType::Boolean)
            terms->flags.append(FlagTerm{field, typed.isNull() ? -1 : typed.toBool() ? 1 : 0});
        else
            terms->terms.append(FilterTerm{field, keyOf(type, typed)});
        return true;
    }

    bool literal(QString *value)
    {
        const QChar quote = peek();
        if (quote == QLatin1Char('\'') || quote == QLatin1Char('"')) {
            ++m_pos;
            while (!atEnd()) {
                const QChar c = m_text.at(m_pos++);
                if (c != quote) {
                    value->append(c);
                    continue;
                }
                if (peek() != quote)
                    return true; // closing quote; a doubled quote stands for one
                value->append(c);
                ++m_pos;
            }
            return false;
        }
        const int start = m_pos;
        while (!atEnd() && m_text.at(m_pos) != QLatin1Char(')') &&
               m_text.at(m_pos) != QLatin1Char('('))
            ++m_pos;
        *value = m_text.mid(start, m_pos - start).trimmed();
        return !value->isEmpty();
    }

    const TableData *m_table;
    const QString &m_text;
    int m_pos = 0;
    int m_depth = 0; // open parentheses
};

int compareValues(FieldType type, const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Boolean: {
        const int x = a.toInt();
        const int y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::String:
    case FieldType::Table:
        break;
    }
    return a.toString().compare(b.toString());
}

// Records a table's texts are worth remembering by address for: about one text per parent.
int recentFilterBits(const TableData *table)
{
    int bits = 3;
    while (bits < 9 && (1 << bits) < table->order.size())
        ++bits;
    return bits;
}

size_t recentSlot(const QString &filter, int bits)
{
    return static_cast<size_t>(
        (static_cast<quint64>(quintptr(filter.constData())) * 0x9E3779B97F4A7C15ull) >>
        (64 - bits));
}

// A filter's terms, parsed once per text and table; a table's fields only grow, so the terms
// stay right while the field count is the one they were parsed against.
CompiledFilter &compiled(TableData *table, const QString &filter)
{
    if (table->recentFilters) {
        const RecentFilter &recent =
            table->recentFilters[recentSlot(filter, table->recentFilterBits)];
        if (recent.parsed && recent.text.isSharedWith(filter) &&
            recent.parsed->fieldCount == table->fields.size())
            return *recent.parsed;
    }
    auto it = table->filters.find(filter);
    if (it == table->filters.end() || it->fieldCount != table->fields.size()) {
        if (table->filters.size() >= std::max(kMinCachedFilters, table->order.size())) {
            table->filters.clear();
            table->recentFilters.reset();
        }
        CompiledFilter parsed;
        parsed.fieldCount = table->fields.size();
        parsed.all = filter.trimmed().isEmpty();
        parsed.valid = parsed.all || (FilterParser(table, filter).parse(&parsed) &&
                                      !(parsed.terms.isEmpty() && parsed.flags.isEmpty()));
        it = table->filters.insert(filter, parsed);
    }
    // The nodes of a QHash stay where they are until removed, so the slot may point into one.
    const int bits = recentFilterBits(table);
    if (!table->recentFilters || table->recentFilterBits < bits) {
        table->recentFilters = std::make_unique<RecentFilter[]>(size_t(1) << bits);
        table->recentFilterBits = bits;
    }
    RecentFilter &recent = table->recentFilters[recentSlot(filter, table->recentFilterBits)];
    recent.text = filter;
    recent.parsed = &*it;
    return *it;
}

} // namespace

namespace {

// The records of an index term: the bucket of its key, or the one record of a key-field term.
struct Candidates {
    RecordData *const *bucket = nullptr;
    RecordData *byId = nullptr;
    int size = 0;
};

Candidates candidatesOf(TableData *table, FilterTerm &term)
{
    Candidates found;
    if (term.field == table->keyField) {
        if (term.key.kind == IndexKey::Number)
            found.byId = table->byId.value(static_cast<int>(term.key.bits));
        found.size = found.byId ? 1 : 0;
        return found;
    }
    if (term.epoch != table->indexEpoch) {
        const ValueIndex::Bucket *bucket = valueIndex(table, term.field)->find(term.key);
        term.bucket = bucket ? bucket->data() : nullptr;
        term.size = bucket ? bucket->size() : 0;
        term.epoch = table->indexEpoch;
    }
    found.bucket = term.bucket;
    found.size = term.size;
    return found;
}

} // namespace

void select(TableData *table, const QString &filter, Selection *out)
{
    CompiledFilter &parsed = compiled(table, filter);
    if (parsed.all) {
        for (RecordData *record : table->order)
            out->append(record);
        return;
    }
    if (!parsed.valid)
        return;
    auto &terms = parsed.terms;
    const auto &flags = parsed.flags;
    // Start from the smallest bucket among the index terms; the others only filter it.
    Candidates best;
    int bestTerm = -1;
    for (int i = 0; i < terms.size(); ++i) {
        const Candidates candidates = candidatesOf(table, terms[i]);
        if (bestTerm < 0 || candidates.size < best.size) {
            best = candidates;
            bestTerm = i;
        }
        if (best.size == 0)
            return;
    }
    const auto matches = [&](const RecordData *record) {
        bool match = true;
        for (const FlagTerm &term : flags)
            match &= storedFlag(record, term.field) == term.flag;
        for (int i = 0; match && i < terms.size(); ++i) {
            if (i != bestTerm && !holdsKey(record, terms[i].field, terms[i].key))
                match = false;
        }
        return match;
    };
    if (bestTerm < 0) {
        for (RecordData *record : table->order) {
            if (matches(record))
                out->append(record);
        }
        return;
    }
    RecordData *const *records = best.byId ? &best.byId : best.bucket;
#if defined(__GNUC__)
    // The candidates sit scattered in memory: fetch them all before testing the first. A
    // record's cells usually follow it, so the first flag's slot is fetched with it.
    const size_t flagOffset =
        flags.isEmpty() ? 0 : sizeof(RecordData) + sizeof(quint64) * size_t(1 + flags[0].field);
    for (int i = 0; i < best.size; ++i) {
        __builtin_prefetch(records[i]);
        __builtin_prefetch(reinterpret_cast<const char *>(records[i]) + flagOffset);
    }
#endif
    // Every candidate is written, and the count moves past those that match: no branch on a
    // flag that goes either way record by record.
    constexpr int kBatch = 64;
    RecordData *kept[kBatch];
    for (int from = 0; from < best.size; from += kBatch) {
        const int to = std::min(best.size, from + kBatch);
        int count = 0;
        for (int i = from; i < to; ++i) {
            kept[count] = records[i];
            count += matches(records[i]) ? 1 : 0;
        }
        out->append(kept, count);
    }
}

bool sortTable(TableData *table, const QString &order)
{
    const QStringList words = order.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return false;
    bool descending = false;
    if (words.size() == 2) {
        if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            descending = true;
        else if (words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0)
            return false;
    }
    QVector<RecordData *> records = table->order.toVector();
    if (words[0].compare(QLatin1String("@Tag"), Qt::CaseInsensitive) == 0) {
        std::stable_sort(records.begin(), records.end(),
                         [descending](const RecordData *a, const RecordData *b) {
                             return descending ? b->tag < a->tag : a->tag < b->tag;
                         });
    } else {
        const int field = fieldIndex(table, words[0]);
        if (field < 0 || table->fields.at(field).type == FieldType::Table)
            return false;
        const FieldType type = table->fields.at(field).type;
        // Compare precomputed values rather than looking them up O(n log n) times.
        QVector<QPair<RecordData *, QVariant>> keyed;
        keyed.reserve(records.size());
        for (RecordData *record : qAsConst(records))
            keyed.append(qMakePair(record, storedValue(record, field)));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [type, descending](const QPair<RecordData *, QVariant> &a,
                                            const QPair<RecordData *, QVariant> &b) {
                             const int c = compareValues(type, a.second, b.second);
                             return descending ? c > 0 : c < 0;
                         });
        for (int i = 0; i < keyed.size(); ++i)
            records[i] = keyed[i].first;
    }
    table->order.assign(records);
    for (auto &index : table->indexes) {
        if (index)
            index->sortBuckets();
    }
    ++table->indexEpoch;
    return true;
}

} // namespace engine
} // namespace host
