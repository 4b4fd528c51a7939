/*
 * Writes JSON text straight into a ChunkWriter, so a large document need not exist as a tree
 * first. Callers open a container, then alternate keys and values in an object, or give values
 * alone in an array; beforeKey and beforeValue put the comma, line break and indentation in front.
 * Two pieces of state drive this: a stack with one member count per open container, and a flag
 * that is set between a key and its value. JsonMembers sits on top for members that arrive in any
 * order, sorting them before it writes.
 */
#include "host/app/json_stream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace host {

namespace {

// Takes 0 to 15, and 12 gives 'c'; the letters are lower case, as in Qt's own escapes.
char hexDigit(unsigned u)
{
    return char(u < 10 ? '0' + u : 'a' + u - 10);
}

} // namespace

void JsonStream::indent()
{
    // One run of spaces serves all calls: 70 open containers need 280 spaces, written as 256 and
    // then 24.
    static const QByteArray spaces(256, ' ');
    for (qint64 n = 4 * qint64(m_counts.size()); n > 0; n -= spaces.size())
        m_out.append(spaces.constData(), std::min<qint64>(n, spaces.size()));
}

void JsonStream::beforeValue()
{
    // The key has already counted the member and written its comma and indentation, so the value
    // just follows on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The root value stands in no container and takes neither comma nor indentation.
    if (m_counts.empty())
        return;
    // The first member is counted too, because endContainer uses the count to tell a filled
    // container from an empty one. It gets no line break here, as the opening bracket already
    // ended its line.
    if (m_counts.back()++ > 0)
        m_out.append(QLatin1String(",\n"));
    indent();
}

void JsonStream::beforeKey()
{
    Q_ASSERT(!m_counts.empty() && !m_afterKey);
    if (m_counts.back()++ > 0)
        m_out.append(QLatin1String(",\n"));
    indent();
    m_afterKey = true;
}

void JsonStream::key(const QString &key)
{
    beforeKey();
    quoted(key);
    m_out.append(QLatin1String(": "));
}

void JsonStream::key(QLatin1String plain)
{
    beforeKey();
    m_out.append('"');
    m_out.append(plain);
    m_out.append(QLatin1String("\": "));
}

QByteArray JsonStream::encodedKey(const QString &key)
{
    // quoted touches neither the counts nor the flag, so a temporary stream with no open container
    // will do. The colon and space are part of the result, which key() then appends unchanged.
    return writtenBytes([&key](ChunkWriter &out) { JsonStream(out).quoted(key); }) + ": ";
}

void JsonStream::key(const QByteArray &encoded)
{
    beforeKey();
    m_out.append(encoded);
}

void JsonStream::beginObject()
{
    beforeValue();
    m_out.append(QLatin1String("{\n"));
    // Pushed only now, since beforeValue had to count and indent at the parent's level.
    m_counts.push_back(0);
}

void JsonStream::beginArray()
{
    beforeValue();
    m_out.append(QLatin1String("[\n"));
    m_counts.push_back(0);
}

void JsonStream::endContainer(char close)
{
    Q_ASSERT(!m_counts.empty() && !m_afterKey);
    const int members = m_counts.back();
    // Popped before indenting, so that the closing bracket lines up with the parent's level. A
    // filled container still needs the line break after its last member; an empty one is already
    // on a new line.
    m_counts.pop_back();
    if (members > 0)
        m_out.append('\n');
    indent();
    m_out.append(close);
}

namespace {

// What each ASCII character becomes in a JSON string: 0 itself, 'u' a \u00XX escape, otherwise
// the letter of its short escape.
struct AsciiEscapes {
    char of[128] = {};
    constexpr AsciiEscapes()
    {
        // The long form goes in for every control character first, so the short escapes below must
        // come after it to replace it. 0x7F keeps 0 and is written as itself.
        for (int c = 0; c < 0x20; ++c)
            of[c] = 'u';
        of[int('"')] = '"';
        of[int('\\')] = '\\';
        of[int('\b')] = 'b';
        of[int('\f')] = 'f';
        of[int('\n')] = 'n';
        of[int('\r')] = 'r';
        of[int('\t')] = 't';
    }
};
constexpr AsciiEscapes kAsciiEscapes;

char *hexEscaped(char *to, char16_t u)
{
    *to++ = '\\';
    *to++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *to++ = hexDigit((u >> shift) & 0xF);
    return to;
}

// The UTF-16 units from `at` up to `stop` of a text ending at `end`, as the inside of a JSON
// string, into `to`, which has room for 6 bytes a unit (the longest form, \u00XX); a pair that
// `stop` splits is written whole. Answers past the last unit written.
const char16_t *encodeQuoted(const char16_t *at, const char16_t *stop, const char16_t *end,
                             char *&to)
{
    while (at < stop) {
        const char16_t u = *at++;
        if (u < 0x80) {
            const char escape = kAsciiEscapes.of[u];
            if (!escape) {
                *to++ = char(u);
            } else if (escape == 'u') {
                to = hexEscaped(to, u);
            } else {
                *to++ = '\\';
                *to++ = escape;
            }
        } else if (u < 0x800) {
            *to++ = char(0xC0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *to++ = char(0xE0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && at < end && QChar::isLowSurrogate(*at)) {
            // The low half may lie at stop, outside the units asked for; the pair's four bytes
            // still fit the six reserved for its high half. D83D DE00 becomes U+1F600, bytes F0 9F
            // 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *at++);
            *to++ = char(0xF0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3F));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else {
            to = hexEscaped(to, u); // a lone surrogate has no UTF-8
        }
    }
    return at;
}

} // namespace

void JsonStream::quoted(const QString &text)
{
    m_out.append('"');
    const char16_t *at = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = at + text.size();
    // In pieces that fit a chunk whatever they hold.
    constexpr int kPiece = ChunkWriter::kChunk / 6;
    while (at < end) {
        const int units = int(std::min<qint64>(end - at, kPiece));
        // Room is requested for the longest form and advance then takes only what was produced:
        // "a", "é" and a line feed reserve 18 bytes and use 5.
        char *const start = m_out.room(units * 6);
        char *to = start;
        at = encodeQuoted(at, at + units, end, to);
        m_out.advance(int(to - start));
    }
    m_out.append('"');
}

void JsonStream::string(const QString &text)
{
    beforeValue();
    quoted(text);
}

// Qt holds a whole number that a double carries exactly as an integer and writes it in full
// (from its double, so past 2^53 it ends in zeros); other numbers as the shortest double.
void JsonStream::integer(qint64 n)
{
    beforeValue();
    if (n > -(qint64(1) << 31) && n < (qint64(1) << 31)) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, n);
        m_out.append(digits, written.ptr - digits);
    } else
        m_out.append(QByteArray::number(double(n), 'f', QLocale::FloatingPointShortest));
}

// The range is tested before the cast, because converting a double outside qint64 is undefined;
// the upper bound is exclusive since 2^63 itself does not fit. 3.0 comes out as 3 and -0.0 as 0,
// while 0.5 keeps its shortest form and infinities and NaN become null.
void JsonStream::number(double d)
{
    // What QJsonValue(double) holds as an integer: a whole number within qint64's range.
    if (qIsFinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
        double(qint64(d)) == d) {
        integer(qint64(d));
        return;
    }
    beforeValue();
    if (qIsFinite(d))
        m_out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
    else
        m_out.append(QLatin1String("null"));
}

void JsonStream::boolean(bool b)
{
    beforeValue();
    m_out.append(b ? QLatin1String("true") : QLatin1String("false"));
}

void JsonStream::null()
{
    beforeValue();
    m_out.append(QLatin1String("null"));
}

void JsonStream::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        boolean(value.toBool());
        return;
    case QJsonValue::Double: {
        const QVariant held = value.toVariant();
        if (held.userType() == QMetaType::LongLong) {
            integer(held.toLongLong());
            return;
        }
        number(value.toDouble());
        return;
    }
    case QJsonValue::String:
        string(value.toString());
        return;
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue &item : value.toArray())
            this->value(item);
        endArray();
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        beginObject();
        // QJsonObject iterates in its own key order, so the keys can go out as they come, without
        // JsonMembers.
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            this->value(it.value());
        }
        endObject();
        return;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        return;
    }
}

void JsonMembers::add(const QString &key, const QJsonValue &value)
{
    add(key, [value](JsonStream &out) { out.value(value); });
}

void JsonMembers::write(JsonStream &out)
{
    // Stability keeps members of the same key in the order they were added, so the last of a run
    // is the latest. Adding a=1, b=2, a=3 sorts to a=1, a=3, b=2, and the loop skips a=1.
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    out.beginObject();
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (i + 1 < m_members.size() && m_members[i + 1].first == m_members[i].first)
            continue;
        out.key(m_members[i].first);
        // The callback must write exactly one value, or the key is left open or the next value
        // lands in the object without one.
        m_members[i].second(out);
    }
    out.endObject();
}

} // namespace host

namespace host {

// The pointer is not const because write sorts the members in place.
QByteArray jsonDocumentBytes(JsonMembers *document)
{
    return writtenBytes([document](ChunkWriter &writer) {
        JsonStream out(writer);
        document->write(out);
        out.endDocument();
    });
}

} // namespace host
