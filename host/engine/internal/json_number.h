#pragma once

// Conversions of JSON number texts (already checked against the grammar) to the values of
// fields. The text decides: an integer must be written as a whole number, whatever double it
// would round to, and every number inside the range of a double reads as the nearest one.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace host {
namespace json {

// The decimal digits of a number text as one run D (the point left out) scaled by a power of
// ten: the number is D x 10^(exponent - fraction).
struct DecimalDigits {
    bool negative = false;
    int length = 0;   // digits in D
    int fraction = 0; // of them behind the point
    int first = -1;   // the first non-zero digit of D, -1 when all are zero
    int last = -1;    // the last non-zero digit of D
    long exponent = 0;

    // The power of ten of the leading non-zero digit (0 for 1 to 9.99).
    long magnitude() const { return long(length - fraction - 1 - first) + exponent; }
    // The power of ten the last non-zero digit stands for.
    long scale() const { return long(length - fraction - 1 - last) + exponent; }
};

// Exponents are clamped here: far beyond any double, and no sum of them overflows a long.
constexpr long kExponentClamp = 1000000;

inline DecimalDigits decimalDigits(const char *s, size_t n)
{
    DecimalDigits out;
    const char *const end = s + n;
    const char *p = s;
    if (p < end && *p == '-') {
        out.negative = true;
        ++p;
    }
    bool point = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (*p != '0') {
            if (out.first < 0)
                out.first = out.length;
            out.last = out.length;
        }
        ++out.length;
        out.fraction += point ? 1 : 0;
    }
    if (p < end) {
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end; ++p)
            out.exponent = std::min(kExponentClamp, out.exponent * 10 + (*p - '0'));
        out.exponent = minus ? -out.exponent : out.exponent;
    }
    return out;
}

// The number as a double. Numbers too small for a double read as a signed zero, as strict
// parsers read them; false for one beyond the largest double.
inline bool numberAsDouble(const char *s, size_t n, double *out)
{
    const auto result = std::from_chars(s, s + n, *out);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves *out alone on underflow to zero and on overflow; only the text
        // tells the two apart.
        const DecimalDigits digits = decimalDigits(s, n);
        if (digits.magnitude() >= 0)
            return false;
        *out = digits.negative ? -0.0 : 0.0;
        return true;
    }
    return result.ec == std::errc() && result.ptr == s + n && std::isfinite(*out);
}

// The number as an int when its text writes a whole number in range: 1.0, 1e2 and 1500e-2 are,
// 1.0000000000000001 and 2147483646.9999999999 are not.
inline bool numberAsInt(const char *s, size_t n, int *out)
{
    const DecimalDigits digits = decimalDigits(s, n);
    if (digits.first < 0) {
        *out = 0;
        return true;
    }
    // An int has at most 10 digits.
    constexpr int kIntDigits = std::numeric_limits<int>::digits10 + 1;
    if (digits.scale() < 0 || digits.magnitude() >= kIntDigits)
        return false;
    long long value = 0;
    int index = 0;
    for (const char *p = s; index <= digits.last; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (index++ >= digits.first)
            value = value * 10 + (*p - '0');
    }
    for (long k = digits.scale(); k > 0; --k)
        value *= 10;
    value = digits.negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *out = int(value);
    return true;
}

} // namespace json
} // namespace host
