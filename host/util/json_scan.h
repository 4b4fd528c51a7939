#pragma once

// Byte scans over JSON text, for finding where a token began once a fault is known.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Where the string being reported began. The parser may report a string while its stream still
// stands at the opening quote (it scans a local copy), or just after the closing quote.
inline size_t stringAt(const char *text, size_t tell)
{
    return text[tell] == '"' ? tell : stringStart(text, tell);
}
inline size_t stringAt(const QByteArray &text, size_t tell)
{
    return stringAt(text.constData(), tell);
}

// Where the number or literal being reported began (the stream at its start or just after it).
inline size_t scalarAt(const char *text, size_t tell)
{
    const char c = text[tell];
    const bool atStart =
        (c >= '0' && c <= '9') || c == '-' ||
        ((c == 'n' || c == 't' || c == 'f') && (tell == 0 || scalarStart(text, tell) == tell));
    return atStart ? tell : scalarStart(text, tell);
}
inline size_t scalarAt(const QByteArray &text, size_t tell)
{
    return scalarAt(text.constData(), tell);
}

// Where the object or array being opened begins (the stream at its bracket or just after it).
inline size_t openAt(const char *text, size_t tell)
{
    return text[tell] == '{' || text[tell] == '[' ? tell : tell - 1;
}

// Just after the object or array being closed (the stream at its bracket or just after it).
inline size_t closedAt(const char *text, size_t tell)
{
    return text[tell] == '}' || text[tell] == ']' ? tell + 1 : tell;
}

// The bytes a text has behind its terminating NUL when it is read through json::withRoomBehind:
// rapidjson's SIMD scans and the word-sized reads here may reach into them.
constexpr int kRoomBehind = 16;

// `left` for a sequence in a NUL-terminated text: the NUL is no continuation byte, so the checks
// stop there.
constexpr size_t kNulTerminated = ~size_t(0);

// The length (2 to 4) of the valid multi-byte UTF-8 sequence at s, of at most `left` bytes, or
// 0 when it is not one: overlong forms, surrogates and code points past U+10FFFF are not.
inline int utf8Sequence(const unsigned char *s, size_t left)
{
    const unsigned c = s[0];
    const auto more = [s, left](size_t k) {
        for (size_t j = 1; j <= k; ++j) {
            if (j >= left || (s[j] & 0xC0) != 0x80)
                return false;
        }
        return true;
    };
    if (c >= 0xC2 && c < 0xE0 && more(1))
        return 2;
    if (c >= 0xE0 && c < 0xF0 && more(2) && !(c == 0xE0 && s[1] < 0xA0) &&
        !(c == 0xED && s[1] >= 0xA0))
        return 3;
    if (c >= 0xF0 && c < 0xF5 && more(3) && !(c == 0xF0 && s[1] < 0x90) &&
        !(c == 0xF4 && s[1] >= 0x90))
        return 4;
    return 0;
}

// Whether the eight bytes from i on lie within the n and are all ASCII.
inline bool asciiWordAt(const unsigned char *s, size_t i, size_t n)
{
    if (i + 8 > n)
        return false;
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// The offset of the first byte that is not part of valid UTF-8 (overlong forms and surrogates
// included), or n when all is valid.
inline size_t invalidUtf8At(const char *text, size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < n) {
        if (asciiWordAt(s, i, n)) {
            i += 8;
            continue;
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8Sequence(s + i, n - i);
        if (length == 0)
            return i;
        i += size_t(length);
    }
    return n;
}

// The UTF-16 length of valid UTF-8: a unit per sequence, two for a four-byte one.
inline size_t utf16Length(const char *text, size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t units = n;
    for (size_t i = 0; i < n; ++i)
        units = units - ((s[i] & 0xC0) == 0x80) + (s[i] >= 0xF0);
    return units;
}

// Decodes valid UTF-8 (as invalidUtf8At found it) into utf16Length(text, n) units at out.
inline void decodeValidUtf8(const char *text, size_t n, char16_t *out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < n) {
        if (asciiWordAt(s, i, n)) {
            for (int k = 0; k < 8; ++k)
                out[k] = char16_t(s[i + k]);
            out += 8;
            i += 8;
            continue;
        }
        const unsigned c = s[i];
        if (c < 0x80) {
            *out++ = char16_t(c);
            i += 1;
        } else if (c < 0xE0) {
            *out++ = char16_t((c & 0x1F) << 6 | (s[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t((c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
            i += 3;
        } else {
            const unsigned point = ((c & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 |
                                    (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F)) -
                                   0x10000;
            *out++ = char16_t(0xD800 + (point >> 10));
            *out++ = char16_t(0xDC00 + (point & 0x3FF));
            i += 4;
        }
    }
}

// UTF-8 as a QString, code point for code point, so a text reads as exactly what a strict JSON
// parser reads. QString::fromUtf8 drops one U+FEFF at the very start and keeps every other, so
// that one is put back.
inline QString decodeUtf8(const char *text, size_t n)
{
    const bool leadingMark = n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
    const QString out = QString::fromUtf8(text, int(n));
    return leadingMark ? QChar(0xFEFF) + out : out;
}
inline QString decodeUtf8(const QByteArray &text)
{
    return decodeUtf8(text.constData(), size_t(text.size()));
}

// The first byte from p on that is not JSON white space, in a text read through
// json::withRoomBehind (the NUL ends the run; a word read from before it stays in the room).
inline const char *skipSpace(const char *p)
{
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    for (;;) {
        // Indentation comes in runs of spaces.
        uint64_t word;
        std::memcpy(&word, p, sizeof(word));
        if (word == kSpaces) {
            p += 8;
            continue;
        }
        if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
            ++p;
            continue;
        }
        return p;
    }
}

// The first offset from `from` on that is not JSON white space, in a text with room behind.
inline size_t skipSpace(const QByteArray &text, size_t from)
{
    Q_ASSERT(text.capacity() - text.size() >= kRoomBehind);
    Q_ASSERT(from <= size_t(text.size()));
    return size_t(skipSpace(text.constData() + from) - text.constData());
}

} // namespace json
} // namespace host
