#include "app/NumberSpinBox.h"

#include "app/TypedNumber.h"

NumberSpinBox::NumberSpinBox(QWidget* parent) : TypedSpinBox<QDoubleSpinBox>(parent) {}

QValidator::State NumberSpinBox::validate(QString& text, int&) const
{
    // Never Invalid: a refused keystroke would vanish without a word, so
    // every text stays visible until it is taken or turned back.
    return problemWith(text).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

double NumberSpinBox::valueFromText(const QString& text) const
{
    return readTypedNumber(text, decimals()).value_or(value());
}

QString NumberSpinBox::textFromValue(double value) const
{
    return typedNumberText(value, decimals());
}

void NumberSpinBox::fixup(QString&) const
{
    // Qt's fixup drops group separators; what cannot be read is rather not
    // taken at all.
}

QString NumberSpinBox::problemWith(const QString& text) const
{
    const std::optional<double> typed = readTypedNumber(text, decimals());
    if (!typed) {
        return unreadableText(text);
    }
    if (*typed < minimum() || *typed > maximum()) {
        return outsideText(textFromValue(*typed), textFromValue(minimum()),
                           textFromValue(maximum()));
    }
    return QString();
}

QString NumberSpinBox::valueText() const
{
    return textFromValue(value());
}
