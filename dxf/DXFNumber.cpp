#include "dxf/DXFNumber.h"

#include "pathmodel/ErrorException.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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

[[noreturn]] void raiseNotANumber(std::string_view value)
{
    std::string shown(value.substr(0, kShownValueLength));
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
void requireEnd(const char* p, const char* end, std::string_view value)
{
    while (p != end && isSpace(*p)) {
        ++p;
    }
    if (p != end) {
        raiseNotANumber(value);
    }
}

// Whether a decimal number [first, last) that does not fit a double is too
// large rather than too small (which reads as zero): the decimal exponent of
// its first significant digit tells. A number without one is zero.
bool isTooLarge(const char* first, const char* last)
{
    long long integerDigits = 0; // significant digits before the point
    long long leadingFractionZeros = 0;
    bool significantSeen = false;
    const char* p = first;
    for (; p != last && isDigit(*p); ++p) {
        if (*p != '0' || significantSeen) {
            significantSeen = true;
            ++integerDigits;
        }
    }
    if (p != last && *p == '.') {
        for (++p; p != last && isDigit(*p); ++p) {
            if (*p != '0') {
                significantSeen = true;
            } else if (!significantSeen) {
                ++leadingFractionZeros;
            }
        }
    }
    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '+' || *p == '-')) {
            ++p;
        }
        for (; p != last && isDigit(*p); ++p) {
            if (exponent < 1000000000LL) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (!significantSeen) {
        return false;
    }
    const long long magnitude =
        integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
    return magnitude > 0;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPowerOfTen = 22;
// Every integer up to this is a double.
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;
// Nineteen digits always fit 64 bits.
constexpr int kMaxPlainDigits = 19;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Whether the eight bytes of a word loaded from memory are all digits.
bool isEightDigits(std::uint64_t word)
{
    return ((word & 0xF0F0F0F0F0F0F0F0) |
            (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) == 0x3333333333333333;
}

// The number the eight digits of a word loaded from memory write: pairs of
// digits first, then pairs of pairs, each step a few multiplications.
std::uint64_t eightDigitsValue(std::uint64_t word)
{
    constexpr std::uint64_t kLowBytes = 0x000000FF000000FF;
    constexpr std::uint64_t kHundredAndMillion = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kOneAndTenThousand = 1 + (std::uint64_t{10000} << 32);
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);
    return ((word & kLowBytes) * kHundredAndMillion +
            ((word >> 16) & kLowBytes) * kOneAndTenThousand) >>
           32;
}
#endif

// Appends the digits at p to value, wrapping round beyond 64 bits; answers
// where they end. Values carry up to seventeen digits: eight at a time, they
// take a few steps instead of one for each digit.
inline const char* appendDigits(const char* p, const char* end, std::uint64_t& value)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (!isEightDigits(word)) {
            break;
        }
        value = value * 100000000 + eightDigitsValue(word);
    }
#endif
    for (; p != end && isDigit(*p); ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return p;
}

// Most values of a drawing are plain decimals ("1234.56789012"): digits and
// perhaps one point, whose digits without the point make an integer that a
// double holds exactly. Such a value is that integer over an exact power of
// ten, and one division rounds it once, as the full conversion rounds it, at
// a fraction of the cost. False for any other text, which the full conversion
// reads instead.
bool readPlainDecimal(const char* first, const char* end, double& result)
{
    std::uint64_t digits = 0;
    const char* p = appendDigits(first, end, digits);
    const bool point = p != end && *p == '.';
    std::ptrdiff_t fractionDigits = 0;
    if (point) {
        const char* const fraction = p + 1;
        p = appendDigits(fraction, end, digits);
        fractionDigits = p - fraction;
    }
    const std::ptrdiff_t digitCount = (p - first) - (point ? 1 : 0);
    if (p != end || digitCount == 0 || digitCount > kMaxPlainDigits || digits > kMaxExactInteger ||
        fractionDigits > kMaxExactPowerOfTen) {
        return false;
    }
    result = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
    return true;
}

} // namespace

void raiseNumberOutOfRange()
{
    raiseError("number out of range", kSource, kOutOfRangeLine);
}

double dxfDouble(std::string_view value)
{
    const char* const end = value.data() + value.size();
    bool negative = false;
    const char* const p = skipBlanksAndSign(value.data(), end, negative);
    // The conversion would also take "inf", "nan" and a sign of its own, which
    // are not numbers in a drawing: the number must start with a digit or the
    // point.
    if (p == end || !(isDigit(*p) || *p == '.')) {
        raiseNotANumber(value);
    }
    double result = 0.0;
    if (readPlainDecimal(p, end, result)) {
        return negative ? -result : result;
    }
    const std::from_chars_result parsed = std::from_chars(p, end, result);
    if (parsed.ec == std::errc::invalid_argument) {
        raiseNotANumber(value);
    }
    requireEnd(parsed.ptr, end, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        if (isTooLarge(p, parsed.ptr)) {
            raiseNumberOutOfRange();
        }
        result = 0.0;
    } else if (parsed.ec != std::errc() || !std::isfinite(result)) {
        raiseNumberOutOfRange();
    }
    return negative ? -result : result;
}

int dxfInt(std::string_view value)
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
