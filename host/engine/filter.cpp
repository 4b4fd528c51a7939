// Record filters and table sorting.
//
// Filter grammar (keywords case-insensitive):
//   filter := term { "and" term }
//   term   := "(" term { "and" term } ")" | "(" field "=" value ")" | "(" field ")" | field
//             (a field without "=" is a boolean field that must be true)
//   value  := integer | number | 'text' | "text" | bare text up to ")"
// Every term is an equality on one field (a bare boolean field means "= true"). The smallest
// value-index bucket among the terms on non-boolean fields is filtered by the other terms;
// boolean terms are checked per candidate, and with only boolean terms the table is walked.
// Parentheses nest at most kMaxNesting deep, so no filter text can exhaust the stack.

#include "host/engine/tdx_data.h"

#include <algorithm>
#include <functional>

namespace host {
namespace engine {

namespace {

constexpr int kMaxNesting = 64;

using Term = FilterTerm;

class FilterParser {
public:
    FilterParser(const TableData *table, const QString &text) : m_table(table), m_text(text) {}

    bool parse(QVector<Term> *terms)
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

    bool term(QVector<Term> *terms)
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

    bool parenthesised(QVector<Term> *terms)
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

    bool booleanTerm(const QString &fieldName, QVector<Term> *terms)
    {
        const int field = fieldIndex(m_table, fieldName);
        if (fieldName.isEmpty() || field < 0 ||
            m_table->fields.at(field).type != FieldType::Boolean)
            return false;
        terms->append(Term{field, keyOf(FieldType::Boolean, true)});
        return true;
    }

    bool condition(QVector<Term> *terms)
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
        terms->append(Term{field, keyOf(type, typed)});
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

// A filter's terms, parsed once per text and table; a table's fields only grow, so the terms
// stay right while the field count is the one they were parsed against.
const CompiledFilter &compiled(TableData *table, const QString &filter)
{
    auto it = table->filters.find(filter);
    if (it != table->filters.end() && it->fieldCount == table->fields.size())
        return *it;
    if (table->filters.size() >= kMaxCachedFilters)
        table->filters.clear();
    CompiledFilter parsed;
    parsed.fieldCount = table->fields.size();
    parsed.all = filter.trimmed().isEmpty();
    parsed.valid =
        parsed.all || (FilterParser(table, filter).parse(&parsed.terms) && !parsed.terms.isEmpty());
    return *table->filters.insert(filter, parsed);
}

} // namespace

void select(TableData *table, const QString &filter, const std::function<void(RecordData *)> &visit)
{
    const CompiledFilter &parsed = compiled(table, filter);
    if (parsed.all) {
        for (RecordData *record : table->order)
            visit(record);
        return;
    }
    if (!parsed.valid)
        return;
    const QVector<Term> &terms = parsed.terms;
    // Start from the smallest bucket of a term on a non-boolean field; the others only filter
    // it. A boolean field has no index, so its terms are checked per candidate.
    static const QVector<RecordData *> none;
    const QVector<RecordData *> *best = nullptr;
    QVector<RecordData *> byId; // the one record of a term on the key field
    int bestTerm = -1;
    for (int i = 0; i < terms.size(); ++i) {
        const int field = terms[i].field;
        if (table->fields.at(field).type == FieldType::Boolean)
            continue;
        const QVector<RecordData *> *candidates = &none;
        if (field == table->keyField) {
            byId = recordsWithKey(table, field, terms[i].key);
            candidates = &byId;
        } else {
            const ValueIndex *index = valueIndex(table, field);
            auto it = index->buckets.constFind(terms[i].key);
            if (it != index->buckets.constEnd())
                candidates = &it.value();
        }
        if (bestTerm < 0 || candidates->size() < best->size()) {
            best = candidates;
            bestTerm = i;
        }
        if (best->isEmpty())
            return;
    }
    const auto matches = [&](const RecordData *record) {
        for (int i = 0; i < terms.size(); ++i) {
            if (i != bestTerm && !holdsKey(record, terms[i].field, terms[i].key))
                return false;
        }
        return true;
    };
    if (!best) {
        for (RecordData *record : table->order) {
            if (matches(record))
                visit(record);
        }
        return;
    }
    for (RecordData *record : *best) {
        if (matches(record))
            visit(record);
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
        if (!index)
            continue;
        for (auto it = index->buckets.begin(); it != index->buckets.end(); ++it)
            std::sort(it->begin(), it->end(), beforeInOrder);
    }
    return true;
}

} // namespace engine
} // namespace host
