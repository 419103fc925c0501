#include "app/NumberSpinBox.h"

#include "app/TypedNumber.h"

NumberSpinBox::NumberSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    // Taken keystroke by keystroke, "1,000" would leave the value of "1,00"
    // behind when its last digit makes it unreadable, and every prefix of a
    // number would reach the document on its way.
    setKeyboardTracking(false);
}

QValidator::State NumberSpinBox::validate(QString& text, int&) const
{
    // Never Invalid: a refused keystroke would vanish without a word, so
    // every text stays visible until it is taken or turned back.
    const std::optional<double> value = readTypedNumber(text, decimals());
    return value && *value >= minimum() && *value <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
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
