#include "app/TypedNumber.h"

std::optional<double> readTypedNumber(const QString& text, int decimals)
{
    const QString typed = text.trimmed();
    QString number;
    int at = 0;
    if (at < typed.size() && (typed[at] == QLatin1Char('-') || typed[at] == QLatin1Char('+'))) {
        number += typed[at];
        ++at;
    }
    int digits = 0;
    int decimalsTyped = -1;
    for (; at < typed.size(); ++at) {
        const QChar c = typed[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            ++digits;
            if (decimalsTyped >= 0 && ++decimalsTyped > decimals) {
                return std::nullopt;
            }
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && decimalsTyped < 0 &&
                   decimals > 0) {
            number += QLatin1Char('.');
            decimalsTyped = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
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
