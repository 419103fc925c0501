/*
 * Checks dxfDouble and dxfInt, the readers that turn drawing values from text into numbers,
 * against fixed tables, twenty thousand generated decimals and a changed locale. An accepted text
 * is a plain decimal with an optional sign, blanks or tabs around it and an optional exponent.
 * Each accepted double must equal the standard library's from_chars result bit for bit. A rejected
 * text raises ErrorException, and the test compares its message exactly: one message for
 * out-of-range values, and another that quotes the offending value. The parameterised suites run
 * every table row through a single test body with GetParam.
 */
#include "dxf/DXFNumber.h"
#include "pathmodel/ErrorException.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

// One accepted text and the double it must give; EXPECT_EQ compares with ==, so a negative zero
// from "-0" passes against 0.0.
struct DoubleCase
{
    const char* text;
    double value;
};

// Underflow such as "1e-400" reads as zero, while overflow is an error (see DxfDoubleOutOfRange);
// the last row carries seventeen significant digits, enough to name a single double.
const DoubleCase kDoubleCases[] = {
    {"1.5", 1.5},
    {"-2.25", -2.25},
    {"+3", 3.0},
    {"  \t7.5", 7.5},
    {"7.5 \t", 7.5},
    {"1.5E3", 1500.0},
    {"2.5e-2", 0.025},
    {".5", 0.5},
    {"5.", 5.0},
    {"-0", 0.0},
    {"1e-400", 0.0}, // too small is zero, not an error
    {"0.000000000000000000000000000000000000000000000000000000000000000001e-300", 0.0},
    {"1e308", 1e308},
    {"0.33333333333333331", 0.33333333333333331},
};

// gtest finds this overload by argument-dependent lookup and prints a failing row as its quoted
// text instead of its raw bytes.
void PrintTo(const DoubleCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class DxfDouble : public testing::TestWithParam<DoubleCase>
{
};

TEST_P(DxfDouble, ReadsADecimalNumber)
{
    EXPECT_EQ(dxfDouble(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, DxfDouble, testing::ValuesIn(kDoubleCases));

// Every decimal is rounded once to the nearest double, however it is read:
// texts of the lengths and forms drawings hold, and those just beyond what
// a double holds exactly, give the very bits the library's conversion gives.
TEST(DxfDouble, RoundsEveryDecimalAsTheLibraryConversionDoes)
{
    // A fixed seed makes every run generate the same texts, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    // Hand-picked edges: 2^53 and the odd integer just above it, integers with more digits than a
    // double holds, tiny fractions and leading zeros.
    std::vector<std::string> texts = {
        "9007199254740992",          "9007199254740993",       "0.1",
        "1234567890123456789",       "12345678901234567890",   "0.0000000000000000000001",
        "0.00000000000000000000001", "000000000000000000001.5"};
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        // random() % 12 gives 0 to 11; subtracting 4 gives exponents from -4 to 7, e.g. 7 gives a
        // magnitude of 10^7.
        const double magnitude = std::pow(10.0, static_cast<int>(random() % 12) - 4);
        // The remainder is always below the divisor, so the fraction lies in [0, 1) and carries
        // many digits before scaling.
        const double value = static_cast<double>(random() % 1000000007) / 1000000007.0 * magnitude;
        // Even rounds print 15 significant digits and odd rounds 17, the count that tells any two
        // doubles apart.
        std::snprintf(text, sizeof text, i % 2 == 0 ? "%.15g" : "%.17g", value);
        // Texts that printf wrote in exponent form are dropped, so this half keeps only plain
        // decimals.
        if (std::strchr(text, 'e') == nullptr) {
            texts.emplace_back(text);
        }
        std::string digits;
        // A second text per round: 1 to 24 random digits with a point put at any of length + 1
        // places, so it may lead or trail, as in ".123" or "123.".
        const std::size_t length = 1 + random() % 24;
        for (std::size_t d = 0; d < length; ++d) {
            digits += static_cast<char>('0' + random() % 10);
        }
        digits.insert(random() % (length + 1), ".");
        texts.push_back(digits);
    }
    for (const std::string& t : texts) {
        double expected = 0.0;
        // from_chars ignores the locale and rounds correctly, so its result is the reference; it
        // takes no leading '+' or blanks, which is why the texts are unsigned and the minus is
        // added afterwards.
        std::from_chars(t.data(), t.data() + t.size(), expected);
        for (const std::string& written : {t, "-" + t}) {
            const double read = dxfDouble(written);
            const double want = written[0] == '-' ? -expected : expected;
            // memcmp compares bit patterns, so a zero must keep its sign: "-000.0" must give
            // negative zero, which == would not tell apart from positive zero.
            ASSERT_EQ(std::memcmp(&read, &want, sizeof read), 0)
                << written << " read as " << read << ", not " << want;
        }
    }
}

class DxfDoubleOutOfRange : public testing::TestWithParam<const char*>
{
};

TEST_P(DxfDoubleOutOfRange, RaisesTheNumberError)
{
    try {
        dxfDouble(GetParam());
        // Reached only if dxfDouble returned instead of throwing.
        FAIL() << GetParam() << " was read";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.message(), "Error: number out of range in file .\\DXFEntity line number 80");
    }
}

// Values beyond the largest finite double in both signs, an integer of more than three hundred
// digits, and a huge exponent on a small mantissa.
INSTANTIATE_TEST_SUITE_P(Values, DxfDoubleOutOfRange,
                         testing::Values("1e400", "-1e309", "1.8e308",
                                         "100000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000",
                                         "0.0001e99999999999999999999"));

TEST(DxfInt, ReadsAnInteger)
{
    EXPECT_EQ(dxfInt("70"), 70);
    EXPECT_EQ(dxfInt("  -12"), -12);
    EXPECT_EQ(dxfInt("+5 "), 5);
    EXPECT_EQ(dxfInt("2147483647"), 2147483647);
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int.
    EXPECT_EQ(dxfInt("-2147483648"), -2147483647 - 1);
}

// Values that are not entirely a number, white space aside: for a double and
// for an int alike.
class NotANumber : public testing::TestWithParam<const char*>
{
};

TEST_P(NotANumber, RaisesTheErrorNamingTheValue)
{
    const std::string text = GetParam();
    // Each text is tried as a double and then as an int, and both must reject it with the same
    // message quoting the text.
    for (const bool integer : {false, true}) {
        try {
            if (integer) {
                dxfInt(text);
            } else {
                dxfDouble(text);
            }
            ADD_FAILURE() << '"' << text << "\" was read as " << (integer ? "an int" : "a double");
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.message(), "Error: value \"" + text +
                                       "\" is not a number in file .\\DXFEntity line number 79");
        }
    }
}

// The rejects include empty and blank-only texts, a decimal comma, incomplete exponents, doubled
// signs, the words and hexadecimal forms that strtod would accept, an inner space and a two-byte
// non-ASCII prefix.
INSTANTIATE_TEST_SUITE_P(Values, NotANumber,
                         testing::Values("", " ", "abc", "12abc", "1,5", "1e", "1e+", "-", ".",
                                         "+-1", "nan", "NaN", "inf", "-Infinity", "0x1A", "1 2",
                                         "\xC2\xA0"
                                         "5",
                                         // Characters next to the digits, among eight or more
                                         // of them, wherever they stand.
                                         "1234567:", ":2345678", "123/5678", "12345678?",
                                         "1234.5678>123", "12345678 9", "p2345678", "1234567@",
                                         "12345678`1234567", "0.1234567:"));

TEST(DxfNumber, NamesAtMostFortyCharactersOfTheValueAndNoControlCharacters)
{
    try {
        dxfDouble("x\001" + std::string(60, 'y'));
        FAIL() << "read";
    } catch (const ErrorException& e) {
        // The quoted value is cut to forty characters: 'x', the control byte shown as '?', then
        // thirty-eight 'y', followed by "...".
        EXPECT_EQ(e.message(), "Error: value \"x?" + std::string(38, 'y') +
                                   "...\" is not a number in file .\\DXFEntity line number 79");
    }
}

TEST(DxfInt, ADecimalNumberIsNoInt)
{
    // Texts with a point or an exponent are valid doubles but not ints, so dxfInt must neither
    // truncate 1.9 nor accept 1.0.
    for (const char* text : {"1.9", "1.0", "1e3"}) {
        EXPECT_THROW(dxfInt(text), ErrorException) << text;
        EXPECT_NO_THROW(dxfDouble(text)) << text;
    }
}

TEST(DxfInt, OverflowRaisesTheNumberError)
{
    // One past each end of the int range, plus a value too large even for 64 bits.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        EXPECT_THROW(dxfInt(text), ErrorException) << text;
    }
}

// A user locale with a decimal comma must not change how drawings read.
struct CommaDecimal : std::numpunct<char>
{
    // Installed in the global locale, this makes C++ streams expect a comma as the decimal point.
    char do_decimal_point() const override { return ','; }
};

TEST(DxfDouble, IgnoresTheProgramsLocale)
{
    // Keeps the previous global locale so that it can be restored at the end.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // The first comma-decimal C locale that installs ends the loop; if none exists, the test still
    // runs with only the facet changed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    const double point = dxfDouble("1.5");
    bool commaRead = true;
    try {
        dxfDouble("1,5");
    } catch (const ErrorException&) {
        commaRead = false;
    }
    // Both locales are restored before the checks, so the rest of the suite runs under the
    // previous locale.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
    EXPECT_EQ(point, 1.5);
    EXPECT_FALSE(commaRead);
}

} // namespace
