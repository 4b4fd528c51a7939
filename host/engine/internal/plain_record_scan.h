#pragma once

// Byte scanners of the project reader's shortcut for plain records: numbers, texts and keys
// read straight from the bytes. Each takes a position inside a text that ends in a NUL with
// json::kRoomBehind bytes behind it (json::withRoomBehind): none of them accepts a NUL, so a
// scan stops at the end of the text, and the word-sized reads stay inside its room.

#include "host/engine/internal/json_number.h"
#include "host/util/json_scan.h"

#include <QtGlobal>

#include <cstddef>
#include <cstring>

namespace host {
namespace engine {
namespace scan {

// A JSON number read straight from the bytes. Its digits are gathered as they are checked, so
// most numbers of a file need no further conversion.
struct NumberText {
    // Digits gathered: any 19 fit a quint64 (10^19 - 1 < 2^64).
    static constexpr int kGatheredDigits = 19;

    const char *end = nullptr; // null: not a JSON number
    quint64 digits = 0;        // all digits, the point left out (while count <= 19)
    int count = 0;             // digits read
    int fraction = 0;          // digits behind the point
    bool negative = false;
    bool exponent = false;

    // The number as an int, as json::numberAsInt reads it from `text` (where it starts).
    bool asInt(const char *text, int *out) const
    {
        // At most 10 digits, none behind the point: the gathered digits are the value.
        if (fraction == 0 && !exponent && count <= std::numeric_limits<int>::digits10 + 1) {
            const qint64 v = negative ? -qint64(digits) : qint64(digits);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return false;
            *out = int(v);
            return true;
        }
        return json::numberAsInt(text, size_t(end - text), out);
    }

    // The number as a double, as json::numberAsDouble reads it. Up to 2^53 with at most 22
    // digits behind the point, both the digits and the power of ten are exact doubles, so one
    // division rounds as a full conversion does.
    bool asDouble(const char *text, double *out) const
    {
        static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr int kExactPowers = int(sizeof(kPowers) / sizeof(kPowers[0])) - 1;
        constexpr quint64 kExactDigits = quint64(1) << 53;
        if (!exponent && count <= kGatheredDigits && digits <= kExactDigits &&
            fraction <= kExactPowers) {
            const double d = double(digits) / kPowers[fraction];
            *out = negative ? -d : d;
            return true;
        }
        return json::numberAsDouble(text, size_t(end - text), out);
    }
};

Q_ALWAYS_INLINE NumberText scanNumber(const char *p)
{
    NumberText out;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto take = [&out](char c) {
        if (++out.count <= NumberText::kGatheredDigits)
            out.digits = out.digits * 10 + quint64(c - '0');
    };
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    if (*p == '0') {
        take(*p++);
    } else if (*p >= '1' && *p <= '9') {
        while (digit(*p))
            take(*p++);
    } else {
        return out;
    }
    if (*p == '.') {
        if (!digit(*++p))
            return out;
        while (digit(*p)) {
            take(*p++);
            ++out.fraction;
        }
    }
    if (*p == 'e' || *p == 'E') {
        out.exponent = true;
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!digit(*p))
            return out;
        while (digit(*p))
            ++p;
    }
    out.end = p;
    return out;
}

// The closing quote of a text starting at p (behind its opening quote), or null when it holds
// an escape, a control character or bytes that are not valid UTF-8 (overlong forms and
// surrogates included). *units is its length in UTF-16 units. Eight bytes at a time while they
// are plain ASCII.
inline const char *scanPlainText(const char *p, size_t *units)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHighs = 0x8080808080808080ull;
    const auto anyZero = [](quint64 v) { return (v - kOnes) & ~v & kHighs; };
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    size_t n = 0;
    for (;;) {
        quint64 word;
        std::memcpy(&word, s, sizeof(word));
        const quint64 special = (word & kHighs) | anyZero(word ^ (kOnes * '"')) |
                                anyZero(word ^ (kOnes * '\\')) |
                                ((word - kOnes * 0x20) & ~word & kHighs);
        if (special == 0) {
            s += 8;
            n += 8;
            continue;
        }
        const unsigned c = *s;
        if (c < 0x80) {
            if (c == '"') {
                *units = n;
                return reinterpret_cast<const char *>(s);
            }
            if (c == '\\' || c < 0x20)
                return nullptr;
            ++s;
            ++n;
            continue;
        }
        // The NUL at the end is no continuation byte, so a sequence never reads past it.
        const int length = json::utf8Sequence(s, json::kNulTerminated);
        if (length == 0)
            return nullptr;
        s += length;
        n += length == 4 ? 2 : 1;
    }
}

// The closing quote of a key starting at p (behind its opening quote), or null when it holds an
// escape or a control character (the NUL at the end included). What it holds was checked when
// it was first met.
inline const char *scanKeyText(const char *p)
{
    for (;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            return p;
        if (c == '\\' || c < 0x20)
            return nullptr;
    }
}

// A key's spelling held in words, so a key in the bytes is compared with it in a few word
// operations; size -1 when it cannot stand in a file as it is (longer than the words, or with a
// byte that only an escape writes).
struct KeySpelling {
    static constexpr size_t kBytes = 32;
    quint64 words[kBytes / 8] = {};
    quint64 masks[kBytes / 8] = {};
    int size = -1;

    static KeySpelling of(const char *s, size_t n)
    {
        KeySpelling out;
        if (n > kBytes)
            return out;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\' || c < 0x20)
                return out;
        }
        unsigned char bytes[kBytes] = {};
        unsigned char mask[kBytes] = {};
        std::memcpy(bytes, s, n);
        std::memset(mask, 0xFF, n);
        std::memcpy(out.words, bytes, sizeof(bytes));
        std::memcpy(out.masks, mask, sizeof(mask));
        out.size = int(n);
        return out;
    }

    // Whether the key text at p (behind its opening quote) is this spelling, closing quote
    // included. Reads kBytes bytes from p on: the caller keeps p that far inside the text and
    // its room.
    bool matches(const char *p) const
    {
        if (size < 0 || p[size] != '"')
            return false;
        for (int i = 0; i * 8 < size; ++i) {
            quint64 word;
            std::memcpy(&word, p + i * 8, sizeof(word));
            if ((word & masks[i]) != words[i])
                return false;
        }
        return true;
    }
};

// The length of a word written as a literal (its terminating NUL left out).
template <size_t N> constexpr size_t lengthOf(const char (&)[N])
{
    return N - 1;
}

// Whether the bytes at p begin with the word.
template <size_t N> bool startsWith(const char *p, const char (&word)[N])
{
    return std::memcmp(p, word, lengthOf(word)) == 0;
}

// p behind the key text `"name"` (quotes included in `name`) and its colon, or null.
template <size_t N> const char *expectKey(const char *p, const char (&name)[N])
{
    if (!startsWith(p, name))
        return nullptr;
    p = json::skipSpace(p + lengthOf(name));
    return *p == ':' ? json::skipSpace(p + 1) : nullptr;
}

} // namespace scan
} // namespace engine
} // namespace host
