#pragma once

#include <QString>

#include <optional>

// Numbers as the user types them into the program's fields and as the fields
// show them, the same whatever the language and the system's locale.

// An optional sign, digits and at most one decimal sign (point and comma
// alike) with any number of digits after it; blanks around it are allowed.
// The value is rounded to the given number of decimals, half away from zero,
// on the digits as typed: "3.175" is 3.18 with two decimals. A comma is never
// a group separator and no character is passed over: any other text gives no
// value.
std::optional<double> readTypedNumber(const QString& text, int decimals);

// The value with the given number of decimals, a point as decimal sign and no
// group separators.
QString typedNumberText(double value, int decimals);
