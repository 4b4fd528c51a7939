// The writer's number texts: the shortcut for numbers of a few decimals writes exactly what the
// general shortest-digits conversion writes, and takes every number it can.

#include "host/engine/internal/number_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using host::engine::fewDecimalsText;
using host::engine::kNumberTextRoom;
using host::engine::numberText;

// The text as the general conversion writes it (whole numbers below 10^15 as integers).
std::string reference(double value)
{
    char text[kNumberTextRoom];
    const bool negativeZero = value == 0 && std::signbit(value);
    const char *end = value == std::trunc(value) && std::fabs(value) < 1e15 && !negativeZero
                          ? std::to_chars(text, text + sizeof text, std::int64_t(value)).ptr
                          : std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, size_t(end - text));
}

std::string written(double value)
{
    char text[kNumberTextRoom];
    const char *end = numberText(text, value);
    return std::string(text, size_t(end - text));
}

TEST(NumberText, DecimalsNearEveryLimitAreWrittenAsTheGeneralConversionWritesThem)
{
    const double cases[] = {0.01,
                            -0.01,
                            0.009999999,
                            0.0125,
                            0.1,
                            0.5,
                            0.30000000000000004,
                            123456.78,
                            -123456.78,
                            1.000001,
                            1.0000001,
                            999999.999999,
                            4294967295.5,
                            4294967295.999999,
                            4294967296.5,
                            1e-7,
                            5e-324,
                            1e21,
                            2.5e15,
                            -0.0};
    for (const double value : cases)
        EXPECT_EQ(written(value), reference(value)) << reference(value);
    char text[kNumberTextRoom];
    EXPECT_NE(fewDecimalsText(text, 123456.78), nullptr);
    EXPECT_NE(fewDecimalsText(text, 4294967295.999999), nullptr);
    EXPECT_EQ(fewDecimalsText(text, 0.1 + 0.2), nullptr);
    EXPECT_EQ(fewDecimalsText(text, 1.0000001), nullptr);
}

// Numbers of one to seven decimals at every magnitude the shortcut covers and beyond it, their
// products (as amounts are made), and random bit patterns.
TEST(NumberText, RandomNumbersAreWrittenAsTheGeneralConversionWritesThem)
{
    std::mt19937_64 random(11);
    int shortcut = 0;
    for (int i = 0; i < 300000; ++i) {
        const int decimals = int(random() % 8);
        const double scale = std::pow(10.0, decimals);
        const double magnitude = std::pow(10.0, double(random() % 14) - 3);
        double value = double(random() % 1000000) / scale * magnitude;
        if (i % 3 == 1)
            value *= double(random() % 100000) / 100.0;
        if (i % 3 == 2) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
        }
        if (random() % 2)
            value = -value;
        char text[kNumberTextRoom];
        shortcut += fewDecimalsText(text, value) != nullptr;
        ASSERT_EQ(written(value), reference(value)) << reference(value);
    }
    EXPECT_GT(shortcut, 50000);
}

} // namespace
