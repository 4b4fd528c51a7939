#pragma once

// Byte scans over JSON text, for finding where a token began once a fault is known.

#include <QByteArray>

#include <cstddef>

namespace host {
namespace json {

// The offset of the opening quote of the string that ends just before `end`.
inline size_t stringStart(const char *text, size_t end)
{
    for (size_t i = end >= 2 ? end - 2 : 0; i > 0; --i) {
        if (text[i] != '"')
            continue;
        size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return i;
    }
    return 0;
}
inline size_t stringStart(const QByteArray &text, size_t end)
{
    return stringStart(text.constData(), end);
}

// The offset where the number or literal that ends just before `end` begins.
inline size_t scalarStart(const char *text, size_t end)
{
    size_t i = end;
    while (i > 0) {
        const char c = text[i - 1];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' ||
              c == '.' || c == 'E'))
            break;
        --i;
    }
    return i;
}
inline size_t scalarStart(const QByteArray &text, size_t end)
{
    return scalarStart(text.constData(), end);
}

// The first offset from `from` on that is not JSON white space.
inline size_t skipSpace(const QByteArray &text, size_t from)
{
    const size_t size = size_t(text.size());
    while (from < size) {
        const char c = text.at(int(from));
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            break;
        ++from;
    }
    return from;
}

} // namespace json
} // namespace host
