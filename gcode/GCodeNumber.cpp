#include "gcode/GCodeNumber.h"

#include "pathmodel/ErrorException.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSignificantDigits = 6;
constexpr int kMinimumDecimals = 4;

QString withoutTrailingZeros(QString text)
{
    if (!text.contains(QLatin1Char('.'))) {
        return text;
    }
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

QString formatGCodeNumber(double value)
{
    if (!std::isfinite(value)) {
        raiseError("Number to be written to the G-code program is not finite", ".\\GCodeNumber",
                   __LINE__);
    }
    // Fixed notation always: controllers reject "6e-05". Large coordinates
    // keep their tenths of a micrometre, small ones their significant digits.
    int decimals = kMinimumDecimals;
    const double magnitude = std::fabs(value);
    if (magnitude > 0) {
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        decimals = std::max(kMinimumDecimals, kSignificantDigits - 1 - exponent);
    }
    return withoutTrailingZeros(QString::number(value, 'f', decimals));
}
