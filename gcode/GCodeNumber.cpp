#include "gcode/GCodeNumber.h"

#include "pathmodel/ErrorException.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kSignificantDigits = 6;
constexpr int kMinimumDecimals = 4;

// The fixed notation with the given decimals, a value halfway between two
// results rounded away from zero (as Qt's number formatting has always
// written it; std::to_chars alone would round such a value to even).
char* writeFixed(double value, int decimals, char* out, char* end)
{
    // A tie at this many decimals is an odd multiple of 2^-(decimals + 1): its
    // exact digits end one place further, in a 5.
    const double scaled = std::ldexp(value, decimals + 1);
    if (!(std::fabs(scaled) < 9007199254740992.0 && std::floor(scaled) == scaled &&
          (static_cast<long long>(scaled) & 1) != 0)) {
        return std::to_chars(out, end, value, std::chars_format::fixed, decimals).ptr;
    }
    char* last = std::to_chars(out, end, value, std::chars_format::fixed, decimals + 1).ptr - 1;
    // Drop the 5 and carry one into the digits before it.
    char* p = last - 1;
    for (; p >= out && (*p == '9' || *p == '.'); --p) {
        if (*p == '9') {
            *p = '0';
        }
    }
    if (p >= out && *p != '-') {
        ++*p;
    } else {
        // Every digit was a 9: one more digit in front.
        char* first = p + 1;
        std::memmove(first + 1, first, static_cast<std::size_t>(last - first));
        *first = '1';
        ++last;
    }
    if (decimals == 0) {
        --last; // no point without decimals
    }
    return last;
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

// Magnitudes below this, at up to kMaxExactDecimals decimals, give at most 18
// digits: they fit into 64 bits.
constexpr double kExactMagnitudeLimit = 1e14;
constexpr int kMaxExactDecimals = 17;

constexpr std::array<std::uint64_t, kMaxExactDecimals + 1> kPowersOfTen = [] {
    std::array<std::uint64_t, kMaxExactDecimals + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The magnitude times 10^decimals, rounded to an integer with a value halfway
// between two rounded away from zero; false where that is not done here.
//
// Exact, and several times quicker than std::to_chars with a precision: the
// magnitude is mantissa / 2^shift, so magnitude * 10^decimals is
// mantissa * 10^decimals / 2^shift, and what the shift drops decides the
// rounding.
bool scaledDigits(double magnitude, int decimals, std::uint64_t& digits)
{
    if (!(magnitude < kExactMagnitudeLimit) || decimals > kMaxExactDecimals) {
        return false;
    }
    if (magnitude == 0.0) {
        digits = 0;
        return true;
    }
    // A normal double is (2^52 + fraction bits) * 2^(exponent bits - 1075);
    // a subnormal one is far too small to get here.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int exponentBits = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int shift = 1075 - exponentBits;
    if (shift < 1 || shift > 120) {
        return false;
    }
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    Wide whole = scaled >> shift;
    const Wide dropped = scaled - (whole << shift);
    if (dropped >= (static_cast<Wide>(1) << (shift - 1))) {
        ++whole;
    }
    digits = static_cast<std::uint64_t>(whole);
    return true;
}
#else
bool scaledDigits(double, int, std::uint64_t&)
{
    return false;
}
#endif

// The fixed notation of the scaled digits with the given decimals, as
// writeFixed writes it.
char* writeScaled(bool negative, std::uint64_t digits, int decimals, char* out)
{
    if (negative) {
        *out++ = '-';
    }
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, digits).ptr;
    const int count = static_cast<int>(end - text);
    const int whole = count - decimals;
    if (whole <= 0) {
        *out++ = '0';
    } else {
        out = std::copy(text, text + whole, out);
    }
    *out++ = '.';
    for (int i = whole; i < 0; ++i) {
        *out++ = '0';
    }
    return std::copy(text + std::max(whole, 0), end, out);
}

// Decimals for a magnitude: six significant digits, at least four decimals.
// log10 is only asked where the answer is more than four: its result near a
// power of ten decides the count, and must stay what it was.
int decimalsFor(double magnitude)
{
    constexpr double kFourDecimalsFrom = 11.0;
    if (magnitude >= kFourDecimalsFrom || magnitude == 0.0) {
        return kMinimumDecimals;
    }
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    return std::max(kMinimumDecimals, kSignificantDigits - 1 - exponent);
}

} // namespace

char* writeGCodeNumber(double value, char* out)
{
    if (!std::isfinite(value)) {
        raiseError("Number to be written to the G-code program is not finite", ".\\GCodeNumber",
                   __LINE__);
    }
    // Fixed notation always: controllers reject "6e-05". Large coordinates
    // keep their tenths of a micrometre, small ones their significant digits.
    if (value == 0.0) {
        value = 0.0; // no sign for a negative zero
    }
    const double magnitude = std::fabs(value);
    const int decimals = decimalsFor(magnitude);
    std::uint64_t digits = 0;
    char* end = scaledDigits(magnitude, decimals, digits)
                    ? writeScaled(value < 0.0, digits, decimals, out)
                    : writeFixed(value, decimals, out, out + kGCodeNumberMaxLength);
    // Without trailing zeros, and without a point that has nothing after it.
    while (end[-1] == '0') {
        --end;
    }
    if (end[-1] == '.') {
        --end;
    }
    return end;
}

QString formatGCodeNumber(double value)
{
    char text[kGCodeNumberMaxLength];
    const char* end = writeGCodeNumber(value, text);
    return QString::fromLatin1(text, end - text);
}

bool gcodeNumbersMayMatch(double a, double b)
{
    // Twice the widest spread, for the rounding of the difference itself.
    constexpr double kCertainlyApart = 2e-4;
    const double apart = std::fabs(a - b);
    return !(apart > kCertainlyApart) || !std::isfinite(apart);
}
