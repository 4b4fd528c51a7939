// Fixed decimals rounded half away from zero on the digits a number is written with, not on
// the binary double below or above them.

#include "host/app/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DecimalText, RoundsTheWrittenDigitsHalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char *grouped;
        const char *plain;
    };
    // The double written 2.675 is really 2.67499..., so rounding the binary value would give 2.67;
    // the written digits give 2.68. The first dropped digit decides alone: 0.05 to no decimals is
    // 0, as that digit is 0. 999999999999999.9 carries through fifteen nines into a sixteenth
    // digit, and grouping has to count it.
    const Case cases[] = {
        {0.015, 2, "0.02", "0.02"}, // the double lies below 0.015
        {0.025, 2, "0.03", "0.03"},
        {1.005, 2, "1.01", "1.01"},
        {2.675, 2, "2.68", "2.68"},
        {-0.015, 2, "-0.02", "-0.02"},
        {0.0049999, 2, "0.00", "0.00"},
        {-0.004, 2, "0.00", "0.00"}, // no "-0.00"
        {0.5, 0, "1", "1"},
        {-2.5, 0, "-3", "-3"},
        {0.05, 0, "0", "0"},
        {9.995, 2, "10.00", "10.00"}, // the carry runs into a new digit
        {999999.995, 2, "1,000,000.00", "1000000.00"},
        {1234567.891, 2, "1,234,567.89", "1234567.89"},
        {999999999999999.9, 0, "1,000,000,000,000,000", "1000000000000000"},
        {1e15, 2, "1,000,000,000,000,000.00", "1000000000000000.00"},
        {1.5e-7, 3, "0.000", "0.000"},
        {0.0, 2, "0.00", "0.00"},
        {-0.0, 1, "0.0", "0.0"},
        {123.0, 0, "123", "123"},
    };
    for (const Case &c : cases) {
        // Both forms are checked for the same input, so the separators can't change a digit or the
        // sign.
        EXPECT_EQ(host::decimalText(c.value, c.decimals, true), QString::fromLatin1(c.grouped))
            << c.value << " to " << c.decimals;
        EXPECT_EQ(host::decimalText(c.value, c.decimals, false), QString::fromLatin1(c.plain))
            << c.value << " to " << c.decimals;
    }
}

TEST(DecimalText, WholeNumbersExactlyAndNonFiniteAsTheyAre)
{
    // This number is 2^53 + 1, which a double can't hold, so the whole-number overload must not
    // pass through double.
    EXPECT_EQ(host::decimalText(qlonglong(9007199254740993), 1, true),
              QStringLiteral("9,007,199,254,740,993.0")); // not the nearest double
    EXPECT_EQ(host::decimalText(qlonglong(-1000), 2, false), QStringLiteral("-1000.00"));
    EXPECT_EQ(host::decimalText(qlonglong(0), 0, true), QStringLiteral("0"));
    // The magnitude of the smallest value is one more than a qlonglong can hold, so plain negation
    // would overflow.
    EXPECT_EQ(host::decimalText(std::numeric_limits<qlonglong>::min(), 0, true),
              QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(host::decimalText(std::numeric_limits<double>::infinity(), 2, true),
              QStringLiteral("inf"));
    EXPECT_EQ(host::decimalText(std::nan(""), 2, true), QStringLiteral("nan"));
}

} // namespace
