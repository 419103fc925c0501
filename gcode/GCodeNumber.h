#pragma once

#include <QString>

// The one place where a G-code program's numbers get their text: at most six
// significant digits, trailing zeros dropped, a point as decimal separator,
// no grouping. Where the C library's %g would use exponent form, the same
// digits are written in fixed notation, since controllers reject "6e-05".
// A number that is not finite raises ErrorException: it must never reach a
// program.
QString formatGCodeNumber(double value);
