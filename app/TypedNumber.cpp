#include "app/TypedNumber.h"

#include <algorithm>

namespace {

// Adds one unit in the last place of a string of decimal digits; false when
// the carry runs out of its first digit.
bool addOneToLast(QString& digits)
{
    for (qsizetype at = digits.size() - 1; at >= 0; --at) {
        if (digits[at] != QLatin1Char('9')) {
            digits[at] = QChar(digits[at].unicode() + 1);
            return true;
        }
        digits[at] = QLatin1Char('0');
    }
    return false;
}

} // namespace

std::optional<double> readTypedNumber(const QString& text, int decimals)
{
    const QString typed = text.trimmed();
    QString sign;
    int at = 0;
    if (at < typed.size() && (typed[at] == QLatin1Char('-') || typed[at] == QLatin1Char('+'))) {
        sign = typed[at];
        ++at;
    }
    QString whole;
    QString fraction;
    bool decimalSign = false;
    for (; at < typed.size(); ++at) {
        const QChar c = typed[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (decimalSign ? fraction : whole) += c;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !decimalSign) {
            decimalSign = true;
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty()) {
        return std::nullopt;
    }
    // Rounded on the typed digits rather than on the nearest double, which
    // for "1.005" lies below the half.
    const int kept = std::max(decimals, 0);
    if (fraction.size() > kept) {
        const bool up = fraction[kept] >= QLatin1Char('5');
        fraction.truncate(kept);
        QString digits = whole + fraction;
        if (up && !addOneToLast(digits)) {
            digits.prepend(QLatin1Char('1'));
        }
        whole = digits.left(digits.size() - kept);
        fraction = digits.right(kept);
    }
    bool ok = false;
    const double value = (sign + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          QLatin1Char('.') + fraction + QLatin1Char('0'))
                             .toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

QString typedNumberText(double value, int decimals)
{
    // Adding zero turns -0 into 0: a field shows no sign on zero.
    return QString::number(value + 0.0, 'f', decimals);
}
