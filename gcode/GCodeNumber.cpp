#include "gcode/GCodeNumber.h"

#include "pathmodel/ErrorException.h"

#include <cmath>

namespace {

constexpr int kSignificantDigits = 6;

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
    const QString general = QString::number(value, 'g', kSignificantDigits);
    if (!general.contains(QLatin1Char('e'))) {
        return general;
    }

    // The rounded digits and the decimal exponent, as %g chose them.
    const QString scientific = QString::number(std::fabs(value), 'e', kSignificantDigits - 1);
    const int ePos = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(ePos + 1).toInt();

    QString fixed;
    if (exponent < 0) {
        fixed = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        fixed = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        fixed = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    fixed = withoutTrailingZeros(fixed);
    return std::signbit(value) ? QLatin1Char('-') + fixed : fixed;
}
