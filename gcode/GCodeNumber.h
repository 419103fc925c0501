#pragma once

#include <QString>

// The one place where a G-code program's numbers get their text: six
// significant digits but never fewer than four decimals (1234.5678 stays
// 1234.5678), trailing zeros dropped, a point as decimal separator, no
// grouping, never exponent form.
// A number that is not finite raises ErrorException: it must never reach a
// program.
QString formatGCodeNumber(double value);
