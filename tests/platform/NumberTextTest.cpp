/*
 * Checks the conversion between numbers and text both ways: lenient reading that takes what number
 * it can from the start, and writing that loses nothing when read back.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, LenientParsing)
{
    struct Case {
        const char* text;
        double value;
    };
    // The longest valid beginning counts: "1e" has no exponent digits and gives 1, "- 3" has a
    // blank after its sign and gives 0.
    const Case cases[] = {
        {"", 0},        {"abc", 0},      {"12", 12},       {"  12.5", 12.5}, {"-3", -3},   {"+4", 4},
        {"7px", 7},     {"1e3", 1000},   {"1e", 1},        {".5", 0.5},      {"-.25", -0.25},
        {"&hFF", 255},  {"1.5.6", 1.5},  {"- 3", 0},       {"0.1", 0.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberText::parseReal(c.text), c.value) << c.text;
    // Cut toward zero, not rounded; too large a value stops at the largest 32-bit integer.
    EXPECT_EQ(NumberText::parseInt("12.9"), 12);
    EXPECT_EQ(NumberText::parseInt("-12.9"), -12);
    EXPECT_EQ(NumberText::parseInt("99999999999"), 2147483647);
}

TEST(NumberText, ShortestRealTextReadsBackExactly)
{
    EXPECT_EQ(NumberText::formatReal(1.0), "1");
    EXPECT_EQ(NumberText::formatReal(0.1), "0.1");
    EXPECT_EQ(NumberText::formatReal(-2.5), "-2.5");
    EXPECT_EQ(NumberText::formatReal(0.0), "0");
    EXPECT_EQ(NumberText::formatReal(-0.0), "0");
    // Infinity has no digits to show and becomes "0".
    EXPECT_EQ(NumberText::formatReal(1.0 / 0.0), "0");
    // Compared exactly, without a tolerance.
    for (double v : {1.0 / 3.0, 8.5, 0.034722222222222224, 1e21, 123456.789, 49.0 / 1440.0})
        EXPECT_EQ(NumberText::parseReal(NumberText::formatReal(v)), v) << NumberText::formatReal(v);
}
