#pragma once

// The text a project file gives a float: whole numbers below 10^15 as integers (100000, not
// 1e+05); every other number in the fewest digits that read back as the same double, as
// std::to_chars writes them. Amounts and quantities of a few decimals take a shortcut that
// writes the very same text without the general shortest-digits search.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace host {
namespace engine {

// Room the text of any double needs.
constexpr int kNumberTextRoom = 32;

// The fixed-point text of a number of at most six decimals whose magnitude lies in
// [0.01, 2^32), or null for any other number. There, neighbouring doubles are less than 10^-6
// apart, so at most one text of at most six decimals reads back as the number: it is the
// shortest. And a fixed-point text of it is shorter than any scientific one (to_chars' choice).
inline char *fewDecimalsText(char *out, double value)
{
    constexpr double kScale = 1e6;
    constexpr std::uint32_t kDecimals = 6;
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 0.01 && magnitude < 4294967296.0))
        return nullptr;
    // Exact below 2^53, and the quotient is rounded as reading the text would round it.
    const std::uint64_t units = std::uint64_t(magnitude * kScale + 0.5);
    if (double(units) / kScale != magnitude)
        return nullptr;
    std::uint32_t fraction = std::uint32_t(units % std::uint64_t(kScale));
    if (fraction == 0)
        return nullptr;
    char *p = out;
    if (value < 0)
        *p++ = '-';
    p = std::to_chars(p, p + 11, std::uint32_t(units / std::uint64_t(kScale))).ptr;
    *p++ = '.';
    std::uint32_t digits = kDecimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    for (std::uint32_t i = digits; i > 0; --i) {
        p[i - 1] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return p + digits;
}

// Writes the number's text at out (kNumberTextRoom bytes of room); answers its end.
inline char *numberText(char *out, double value)
{
    const bool negativeZero = value == 0 && std::signbit(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !negativeZero)
        return std::to_chars(out, out + kNumberTextRoom, std::int64_t(value)).ptr;
    if (char *end = fewDecimalsText(out, value))
        return end;
    return std::to_chars(out, out + kNumberTextRoom, value).ptr;
}

} // namespace engine
} // namespace host
