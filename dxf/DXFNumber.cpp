#include "dxf/DXFNumber.h"

#include "pathmodel/ErrorException.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

const char* const kSource = ".\\DXFEntity";
constexpr int kOutOfRangeLine = 80;
constexpr int kNotANumberLine = 79;

// Enough of a value to recognise it in a report.
constexpr std::size_t kShownValueLength = 40;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space as the C library's number conversions skip it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, then an optional sign; answers where the digits begin.
const char* skipBlanksAndSign(const char* p, const char* end, bool& negative)
{
    while (p != end && isSpace(*p)) {
        ++p;
    }
    negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

[[noreturn]] void raiseNotANumber(const std::string& value)
{
    std::string shown = value.substr(0, kShownValueLength);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    if (shown.size() < value.size()) {
        shown += "...";
    }
    raiseError("value \"" + shown + "\" is not a number", kSource, kNotANumberLine);
}

// White space may follow the number; anything else makes the value text.
void requireEnd(const char* p, const char* end, const std::string& value)
{
    while (p != end && isSpace(*p)) {
        ++p;
    }
    if (p != end) {
        raiseNotANumber(value);
    }
}

} // namespace

void raiseNumberOutOfRange()
{
    raiseError("number out of range", kSource, kOutOfRangeLine);
}

double dxfDouble(const std::string& value)
{
    const char* const end = value.data() + value.size();
    bool negative = false;
    const char* p = skipBlanksAndSign(value.data(), end, negative);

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
        raiseNotANumber(value);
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
    requireEnd(p, end, value);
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
    const char* const end = value.data() + value.size();
    bool negative = false;
    const char* p = skipBlanksAndSign(value.data(), end, negative);
    long long result = 0;
    if (p == end || !isDigit(*p)) {
        raiseNotANumber(value);
    }
    while (p != end && isDigit(*p)) {
        result = result * 10 + (*p - '0');
        if (result > static_cast<long long>(INT_MAX) + 1) {
            raiseNumberOutOfRange();
        }
        ++p;
    }
    requireEnd(p, end, value);
    if (negative) {
        result = -result;
    }
    if (result > INT_MAX || result < INT_MIN) {
        raiseNumberOutOfRange();
    }
    return static_cast<int>(result);
}
