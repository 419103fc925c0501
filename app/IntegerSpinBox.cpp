/*
 * A whole-number spin box whose checks all go through problemWith: the number is read by
 * readTypedNumber with zero decimals, and any non-empty problem text makes the input Intermediate
 * and unusable as a value.
 */
#include "app/IntegerSpinBox.h"

#include "app/TypedNumber.h"

IntegerSpinBox::IntegerSpinBox(QWidget* parent) : TypedSpinBox<QSpinBox>(parent) {}

QValidator::State IntegerSpinBox::validate(QString& text, int&) const
{
    return problemWith(text).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

int IntegerSpinBox::valueFromText(const QString& text) const
{
    // An unreadable or out-of-range text keeps the current value rather than being clamped to the
    // range.
    return problemWith(text).isEmpty() ? static_cast<int>(*readTypedNumber(text, 0)) : value();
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

QString IntegerSpinBox::problemWith(const QString& text) const
{
    const std::optional<double> typed = readTypedNumber(text, 0);
    if (!typed) {
        return unreadableText(text);
    }
    if (*typed < minimum() || *typed > maximum()) {
        // Adding 0.0 turns a negative zero into plain zero before printing, and 'f' with zero
        // decimals prints the rounded number without an exponent.
        return outsideText(QString::number(*typed + 0.0, 'f', 0), textFromValue(minimum()),
                           textFromValue(maximum()));
    }
    return QString();
}

QString IntegerSpinBox::valueText() const
{
    return textFromValue(value());
}
