#pragma once

#include <QString>

// The one place where a G-code program's numbers get their text: six
// significant digits but never fewer than four decimals (1234.5678 stays
// 1234.5678), trailing zeros dropped, a point as decimal separator, no
// grouping, never exponent form.
// A number that is not finite raises ErrorException: it must never reach a
// program.
QString formatGCodeNumber(double value);

// The longest text of a number: the largest doubles have 309 digits before
// the point, the smallest 329 decimals.
constexpr int kGCodeNumberMaxLength = 352;

// The same text, written at out (room for kGCodeNumberMaxLength characters);
// answers where it ends.
char* writeGCodeNumber(double value, char* out);

// Whether two numbers may be written alike. Texts that are the same stand for
// values at most 1e-4 apart (each lies within half a unit of its last
// decimal, the fourth or a later one), so numbers further apart never are,
// and their texts need not be written to be compared. A number that is not
// finite may: writing it raises.
bool gcodeNumbersMayMatch(double a, double b);
