#include "dxf/DXFNumber.h"
#include "pathmodel/ErrorException.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

namespace {

struct DoubleCase
{
    const char* text;
    double value;
};

const DoubleCase kDoubleCases[] = {
    {"1.5", 1.5},
    {"-2.25", -2.25},
    {"+3", 3.0},
    {"  \t7.5", 7.5},
    {"1.5E3", 1500.0},
    {"2.5e-2", 0.025},
    {".5", 0.5},
    {"5.", 5.0},
    {"12abc", 12.0}, // the number before trailing text
    {"1,5", 1.0},    // a comma is no decimal separator
    {"1e", 1.0},     // an exponent without digits is text
    {"1e+", 1.0},
    {"abc", 0.0},
    {"", 0.0},
    {"-", 0.0},
    {".", 0.0},
    {"nan", 0.0}, // not numbers in a drawing
    {"NaN", 0.0},
    {"inf", 0.0},
    {"-Infinity", 0.0},
    {"0x1A", 0.0},   // hexadecimal: the 0 before the x
    {"1e-400", 0.0}, // too small is zero, not an error
    {"0.000000000000000000000000000000000000000000000000000000000000000001e-300", 0.0},
    {"1e308", 1e308},
    {"0.33333333333333331", 0.33333333333333331},
};

void PrintTo(const DoubleCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class DxfDouble : public testing::TestWithParam<DoubleCase>
{
};

TEST_P(DxfDouble, ReadsTheLeadingDecimalNumber)
{
    EXPECT_EQ(dxfDouble(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, DxfDouble, testing::ValuesIn(kDoubleCases));

class DxfDoubleOutOfRange : public testing::TestWithParam<const char*>
{
};

TEST_P(DxfDoubleOutOfRange, RaisesTheNumberError)
{
    try {
        dxfDouble(GetParam());
        FAIL() << GetParam() << " was read";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.message(), "Error: number out of range in file .\\DXFEntity line number 80");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, DxfDoubleOutOfRange,
                         testing::Values("1e400", "-1e309", "1.8e308",
                                         "100000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000",
                                         "0.0001e99999999999999999999"));

TEST(DxfInt, ReadsTheLeadingInteger)
{
    EXPECT_EQ(dxfInt("70"), 70);
    EXPECT_EQ(dxfInt("  -12"), -12);
    EXPECT_EQ(dxfInt("+5"), 5);
    EXPECT_EQ(dxfInt("1.9"), 1);
    EXPECT_EQ(dxfInt("129abc"), 129);
    EXPECT_EQ(dxfInt("abc"), 0);
    EXPECT_EQ(dxfInt(""), 0);
    EXPECT_EQ(dxfInt("2147483647"), 2147483647);
    EXPECT_EQ(dxfInt("-2147483648"), -2147483647 - 1);
}

TEST(DxfInt, OverflowRaisesTheNumberError)
{
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        EXPECT_THROW(dxfInt(text), ErrorException) << text;
    }
}

// A user locale with a decimal comma must not change how drawings read.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST(DxfDouble, IgnoresTheProgramsLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    const double point = dxfDouble("1.5");
    const double comma = dxfDouble("1,5");
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
    EXPECT_EQ(point, 1.5);
    EXPECT_EQ(comma, 1.0);
}

} // namespace
