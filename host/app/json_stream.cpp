#include "host/app/json_stream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

char hexDigit(unsigned u)
{
    return char(u < 10 ? '0' + u : 'a' + u - 10);
}

} // namespace

void JsonStream::indent()
{
    static const QByteArray spaces(256, ' ');
    for (qint64 n = 4 * qint64(m_counts.size()); n > 0; n -= spaces.size())
        m_out.append(spaces.constData(), std::min<qint64>(n, spaces.size()));
}

void JsonStream::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_counts.empty())
        return;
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
    m_counts.pop_back();
    if (members > 0)
        m_out.append('\n');
    indent();
    m_out.append(close);
}

void JsonStream::hexEscape(char16_t u)
{
    m_out.append(QLatin1String("\\u"));
    for (int shift = 12; shift >= 0; shift -= 4)
        m_out.append(hexDigit((u >> shift) & 0xF));
}

void JsonStream::quoted(const QString &text)
{
    m_out.append('"');
    const QChar *at = text.constData();
    const QChar *const end = at + text.size();
    while (at < end) {
        const QChar *run = at;
        while (run < end && run->unicode() >= 0x20 && run->unicode() < 0x80 &&
               run->unicode() != '"' && run->unicode() != '\\')
            ++run;
        m_out.appendAscii(at, int(run - at));
        if ((at = run) == end)
            break;
        const char16_t u = at->unicode();
        if (u >= 0x80) {
            if (QChar::isLowSurrogate(u) ||
                (QChar::isHighSurrogate(u) && (at + 1 == end || !at[1].isLowSurrogate()))) {
                hexEscape(u); // a lone surrogate has no UTF-8
                ++at;
            } else {
                at = m_out.appendUtf8Char(at, end);
            }
            continue;
        }
        // A quote, a backslash or a control character: its short escape, else \u00XX.
        static const char kEscaped[] = "\"\\\b\f\n\r\t";
        static const char kShort[] = "\"\\bfnrt";
        const char *found = u ? std::strchr(kEscaped, char(u)) : nullptr;
        if (found) {
            m_out.append('\\');
            m_out.append(kShort[found - kEscaped]);
        } else {
            hexEscape(u);
        }
        ++at;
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
    if (n > -(qint64(1) << 31) && n < (qint64(1) << 31))
        m_out.append(QByteArray::number(n));
    else
        m_out.append(QByteArray::number(double(n), 'f', QLocale::FloatingPointShortest));
}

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
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    out.beginObject();
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (i + 1 < m_members.size() && m_members[i + 1].first == m_members[i].first)
            continue;
        out.key(m_members[i].first);
        m_members[i].second(out);
    }
    out.endObject();
}

} // namespace host

namespace host {

QByteArray jsonDocumentBytes(JsonMembers *document)
{
    return writtenBytes([document](ChunkWriter &writer) {
        JsonStream out(writer);
        document->write(out);
        out.endDocument();
    });
}

} // namespace host
