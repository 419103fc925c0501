#include "gcode/GCodeNumber.h"

#include "pathmodel/ErrorException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    int decimals = kMinimumDecimals;
    const double magnitude = std::fabs(value);
    if (magnitude > 0) {
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        decimals = std::max(kMinimumDecimals, kSignificantDigits - 1 - exponent);
    }
    char* end = writeFixed(value, decimals, out, out + kGCodeNumberMaxLength);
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
