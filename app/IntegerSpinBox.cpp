#include "app/IntegerSpinBox.h"

#include "app/TypedNumber.h"

IntegerSpinBox::IntegerSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // As in NumberSpinBox: a number is taken whole, not by its prefixes.
    setKeyboardTracking(false);
}

QValidator::State IntegerSpinBox::validate(QString& text, int&) const
{
    const std::optional<double> value = readTypedNumber(text, 0);
    return value && *value >= minimum() && *value <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
}

int IntegerSpinBox::valueFromText(const QString& text) const
{
    const std::optional<double> typed = readTypedNumber(text, 0);
    return typed && *typed >= minimum() && *typed <= maximum() ? static_cast<int>(*typed) : value();
}

QString IntegerSpinBox::textFromValue(int value) const
{
    return QString::number(value);
}

void IntegerSpinBox::fixup(QString&) const
{
    // What cannot be read is not taken; nothing of it is dropped to make it
    // readable.
}
