#include "dxf/DXFNumber.h"

#include "pathmodel/ErrorException.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

const char* const kSource = ".\\DXFEntity";
constexpr int kOutOfRangeLine = 80;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space as the C library's number conversions skip it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void raiseNumberOutOfRange()
{
    raiseError("number out of range", kSource, kOutOfRangeLine);
}

double dxfDouble(const std::string& value)
{
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p != end && isSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // Scan the decimal number by hand: the conversion below would also take
    // "nan" and "inf", which are not numbers in a drawing.
    const char* const mantissa = p;
    long long integerDigits = 0; // significant digits before the point
    long long leadingFractionZeros = 0;
    bool significantSeen = false;
    bool anyDigit = false;
    while (p != end && isDigit(*p)) {
        anyDigit = true;
        if (*p != '0' || significantSeen) {
            significantSeen = true;
            ++integerDigits;
        }
        ++p;
    }
    if (p != end && *p == '.') {
        ++p;
        while (p != end && isDigit(*p)) {
            anyDigit = true;
            if (*p != '0') {
                significantSeen = true;
            } else if (!significantSeen) {
                ++leadingFractionZeros;
            }
            ++p;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    long long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (q != end && (*q == '+' || *q == '-')) {
            negativeExponent = *q == '-';
            ++q;
        }
        if (q != end && isDigit(*q)) {
            while (q != end && isDigit(*q)) {
                if (exponent < 1000000000LL) {
                    exponent = exponent * 10 + (*q - '0');
                }
                ++q;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            p = q;
        }
    }
    if (!significantSeen) {
        return negative ? -0.0 : 0.0;
    }

    double result = 0.0;
    const std::from_chars_result parsed = std::from_chars(mantissa, p, result);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Out of range is either too large or too small; the decimal exponent of
        // the first significant digit tells which. Too small is zero.
        const long long magnitude =
            integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
        if (magnitude > 0) {
            raiseNumberOutOfRange();
        }
        result = 0.0;
    } else if (parsed.ec != std::errc() || !std::isfinite(result)) {
        raiseNumberOutOfRange();
    }
    return negative ? -result : result;
}

int dxfInt(const std::string& value)
{
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p != end && isSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long result = 0;
    while (p != end && isDigit(*p)) {
        result = result * 10 + (*p - '0');
        if (result > static_cast<long long>(INT_MAX) + 1) {
            raiseNumberOutOfRange();
        }
        ++p;
    }
    if (negative) {
        result = -result;
    }
    if (result > INT_MAX || result < INT_MIN) {
        raiseNumberOutOfRange();
    }
    return static_cast<int>(result);
}
