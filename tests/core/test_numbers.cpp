/*
 * Checks the number conversions, each against a table of cases: fixed-width writing, lenient and
 * strict reading, rounding to five decimals, the shortest printed form and conversion to a 16-bit
 * integer. Some rules recur across them: halves are judged on the 15-significant-digit form, and a
 * separator argument stands in for the point. One loop ties three of them together, reading back
 * with ParseNumber what FormatFixed wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/numbers.h"

namespace corvane {
namespace {

struct FixedCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, PatternsWidthsAndHalves) {
    // Width is a minimum, padded with blanks on the left, and halves go away from zero. 2.675 is
    // stored just below the half, but its 15-digit form 2.67500000000000 is an exact half, so it
    // rounds up to 2.68.
    const FixedCase cases[] = {
        {3.14159, 5, 2, " 3.14"},
        {-0.5, 5, 2, "-0.50"},
        {123.456, 5, 2, "123.46"},  // longer than the width: nothing is cut
        {2.5, 1, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {7, 4, 6, "    "},  // no pattern for 6 decimals: blanks only
        {7, 2, -1, "  "},
        // Halves judged on the 15-significant-digit form, not on the binary value.
        {0.125, 0, 2, "0.13"},
        {2.675, 0, 2, "2.68"},
        {1.005, 0, 2, "1.01"},
        {-2.675, 0, 2, "-2.68"},
        {0.285, 0, 2, "0.29"},
        {1.0000049999, 0, 5, "1.00000"},
        {0.1 + 0.2, 0, 5, "0.30000"},
        {9.9999, 0, 3, "10.000"},
        {999.5, 6, 0, "  1000"},
        {0, 4, 1, " 0.0"},
        // A negative value that rounds to zero keeps its sign; zero itself has none.
        {-0.00375, 5, 2, "-0.00"},
        {-0.001, 0, 0, "-0"},
        {-1e-300, 0, 5, "-0.00000"},
        {-0.0, 5, 2, " 0.00"},
        {0.04, 5, 1, "  0.0"},
        {0.05, 5, 1, "  0.1"},
        {1e20, 0, 1, "100000000000000000000.0"},
        {1.5e-7, 0, 5, "0.00000"},
        {12345678.125, 0, 2, "12345678.13"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected)
            << c.value << " width " << c.width << " decimals " << c.decimals;
    }
    EXPECT_EQ(FormatFixed(3.14159, 6, 3, ','), " 3,142");
    EXPECT_EQ(FormatFixed(std::nan(""), 4, 2), " NaN");
}

struct ParseCase {
    const char* text;
    double expected;
};

TEST(ParseNumber, TolerantReading) {
    // Nothing fails: letters and control bytes are skipped, a minus, even after the digits, makes
    // the value negative, a comma is a decimal point, and text without digits gives 0. So "1E-05"
    // is the digits 105 made negative.
    const ParseCase cases[] = {
        {"12.5", 12.5},
        {"12,5", 12.5},
        {"  -0.034 ", -0.034},
        {".25", 0.25},
        {"5-", -5},
        {"1,500", 1.5},
        {"1E-05", -105},
        {"", 0},
        {"abc", 0},
        {"F", 0},
        {"+7", 7},
        {"--3", -3},
        {"0.13624", 0.13624},
        {"5289", 5289},
        {"1.2.3", 3.3},
        {"1.23.4", 24.4},  // a second separator restarts the count
        {"12.", 12},
        {"\t4\x01"
         "2\xff",
         42},
        {"0.000000000000000000000000001", 1e-27},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"3.14159265358979323846", 3.14159265358979323846},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
    }
    // Zero read with a minus comes back without a sign.
    EXPECT_FALSE(std::signbit(ParseNumber("-0")));
    // Overflow gives infinity rather than failing, and the underflowing fraction below gives 0.
    EXPECT_EQ(ParseNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(Round5, FiveDecimalsHalvesAwayFromZero) {
    EXPECT_EQ(Round5(0.1234567), 0.12346);
    EXPECT_EQ(Round5(-0.000004), 0.0);
    EXPECT_EQ(Round5(2), 2.0);
    EXPECT_EQ(Round5(1.000005), 1.00001);
    EXPECT_EQ(Round5(-1.234565), -1.23457);
    EXPECT_EQ(Round5(2.1234649999), 2.12346);
    // Written with a comma by the user's number settings, the text reads back the same.
    for (double v : {0.1234567, -1.234565, 2.0, 1234.000005, -0.000004, 98.7654321}) {
        // ParseNumber takes the comma as the point, so the written text must read back as exactly
        // Round5's value.
        EXPECT_EQ(ParseNumber(FormatFixed(v, 0, 5, ',')), Round5(v)) << v;
    }
    // 1000000000000000.25 taken to 15 significant digits is 1e15, so the quarter is gone before
    // five decimals are taken.
    EXPECT_EQ(Round5(1e15 + 0.25), 1e15);  // 15 significant digits decide
}

struct PrintCase {
    double value;
    const char* expected;
};

TEST(PrintForm, ShortestFormWithBlanks) {
    // A leading zero is dropped and -0 prints as 0. 1e-7 and 1.5e20 are written out without an
    // exponent, and 15 significant digits are kept: 2/3 ends in 667, and 123456789012345678
    // becomes 123456789012346000.
    const PrintCase cases[] = {
        {0.13624, " .13624 "},
        {-0.2875, "-.2875 "},
        {50, " 50 "},
        {0, " 0 "},
        {-0.0, " 0 "},
        {0.7, " .7 "},
        {1.0, " 1 "},
        {1.1, " 1.1 "},
        {21, " 21 "},
        {-5, "-5 "},
        {0.1 + 0.2, " .3 "},
        {1e-7, " .0000001 "},
        {1.5e20, " 150000000000000000000 "},
        {2.0 / 3.0, " .666666666666667 "},
        {123456789012345678.0, " 123456789012346000 "},
        {-1234.5, "-1234.5 "},
    };
    for (const PrintCase& c : cases) {
        EXPECT_EQ(PrintForm(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(PrintForm(-0.25, ','), "-,25 ");
}

TEST(LeadingNumber, NumericPartAtTheStart) {
    // Reading stops where a number can't go on: "1E+2x" gives 100, an exponent without digits is
    // left off, a comma ends the number, and a blank after the minus gives 0.
    const ParseCase cases[] = {
        {"30", 30},    {"30abc", 30},  {"abc", 0},      {"", 0},     {"  12", 12},
        {"-5", -5},    {"+5", 5},      {"1.5", 1.5},    {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"1E+2x", 100}, {"2e", 2},       {"2e-", 2},  {"7,5", 7},
        {"- 5", 0},    {"1.2.3", 1.2}, {"2017 ", 2017}, {"\t9", 9},  {"1e-400", 0},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isinf(LeadingNumber("1e400")));
}

TEST(StrictNumber, WholeTextMustBeANumber) {
    struct Case {
        const char* text;
        char separator;
        std::optional<double> expected;
    };
    // Only blanks may surround the number, not tabs. The point always counts as the decimal point,
    // a comma only when it is the separator, and an overflowing exponent fails.
    const Case cases[] = {
        {"90", '.', 90},   {" 90 ", '.', 90}, {"-7.5", '.', -7.5}, {"+3", '.', 3},
        {".5", '.', 0.5},  {"5.", '.', 5},    {"1e3", '.', 1000},  {"1E-2", '.', 0.01},
        {"7,5", ',', 7.5}, {"7.5", ',', 7.5}, {"7,5", '.', {}},    {"", '.', {}},
        {"  ", '.', {}},   {"abc", '.', {}},  {"12a", '.', {}},    {"1e", '.', {}},
        {".", '.', {}},    {"-", '.', {}},    {"1 2", '.', {}},    {"1e999", '.', {}},
        {"\t5", '.', {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrictNumber(c.text, c.separator), c.expected) << '"' << c.text << '"';
        // IsNumericText accepts exactly the texts that StrictNumber reads.
        EXPECT_EQ(IsNumericText(c.text, c.separator), c.expected.has_value()) << c.text;
    }
}

TEST(ToInt16HalfEven, HalvesToEvenWithinRange) {
    struct Case {
        double value;
        std::optional<int> expected;
    };
    // The range is judged after rounding: 32767.5 rounds to 32768 and fails, while -32768.5 rounds
    // to the even -32768 and is kept.
    const Case cases[] = {
        {2.5, 2},       {3.5, 4},         {-2.5, -2},
        {-3.5, -4},     {2.4999, 2},      {2.5001, 3},
        {0, 0},         {32767, 32767},   {32767.4, 32767},
        {32767.5, {}},  {-32768, -32768}, {-32768.5, -32768},
        {-32768.6, {}}, {1e12, {}},       {std::nan(""), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToInt16HalfEven(c.value), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace corvane
