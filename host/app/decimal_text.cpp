/*
 * Writes a number as fixed-point decimal text by working on its decimal digits instead of doing
 * binary arithmetic. Both overloads reduce the value to a sign, a digit string and a power of ten,
 * with zero passed as no digits at all. The shared helper then cuts or pads the digits, rounds
 * half away from zero, and sets the sign, commas and point.
 */
#include "host/app/decimal_text.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <string>

namespace host {

namespace {

// The number 0.d1d2… × 10^(exponent + 1) (digits without leading zeros), rounded to decimals.
QString fixedText(bool negative, std::string digits, int exponent, int decimals, bool grouping)
{
    // 340 decimals bound the padding below and still reach past the smallest double.
    decimals = qBound(0, decimals, 340);
    // n: the rounded value times 10^decimals, as decimal digits.
    const long keep = long(exponent) + 1 + decimals;
    std::string n;
    // keep counts the digits that survive. At 0, the first digit alone decides: 0.005 to two
    // decimals gives "1", so 0.01. Below 0, the value is under a tenth of the last place and
    // becomes 0.
    if (keep <= 0) {
        n = keep == 0 && !digits.empty() && digits[0] >= '5' ? "1" : "0";
    } else {
        const bool up = size_t(keep) < digits.size() && digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep), '0');
        n = std::move(digits);
        if (up) {
            size_t i = n.size();
            // The carry runs left through nines: 9.995 to two decimals keeps "999", turns it into
            // "000" and gains a leading 1, giving 10.00.
            while (i > 0 && n[i - 1] == '9')
                n[--i] = '0';
            if (i == 0)
                n.insert(n.begin(), '1');
            else
                ++n[i - 1];
        }
    }
    const bool zero = n.find_first_not_of('0') == std::string::npos;
    if (n.size() < size_t(decimals) + 1)
        n.insert(0, size_t(decimals) + 1 - n.size(), '0');
    const size_t whole = n.size() - size_t(decimals);
    QString text;
    text.reserve(int(n.size() + whole / 3 + 2));
    if (negative && !zero)
        text += QLatin1Char('-');
    for (size_t i = 0; i < whole; ++i) {
        // whole - i digits are still to come, so 1234567 gets commas before 2 and 5.
        if (grouping && i > 0 && (whole - i) % 3 == 0)
            text += QLatin1Char(',');
        text += QLatin1Char(n[i]);
    }
    if (decimals > 0) {
        text += QLatin1Char('.');
        text += QLatin1String(n.data() + whole, int(decimals));
    }
    return text;
}

} // namespace

QString decimalText(double value, int decimals, bool grouping)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Shortest digits that read back as the same double: d[.ddd]e±x.
    char buf[64];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    std::string digits;
    const char *p = buf;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits += *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+')
            ++p; // from_chars takes a minus sign only
        std::from_chars(p, end, exponent);
    }
    if (digits.find_first_not_of('0') == std::string::npos)
        digits.clear(); // zero
    return fixedText(value < 0, std::move(digits), exponent, decimals, grouping);
}

QString decimalText(qlonglong value, int decimals, bool grouping)
{
    // The minus is cut from the text because negating the smallest qlonglong would overflow.
    std::string digits = std::to_string(value);
    const bool negative = value < 0;
    if (negative)
        digits.erase(0, 1);
    if (digits == "0")
        digits.clear();
    return fixedText(negative, digits, int(digits.size()) - 1, decimals, grouping);
}

} // namespace host
