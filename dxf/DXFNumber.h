#pragma once

#include <string_view>

// Numbers of DXF values, read the same way whatever the program's locale: a
// decimal number in the C notation (full stop, optional exponent; an int
// without point or exponent), with white space at most around it. Any other
// value (empty, text, text after the number, "nan", "inf", hexadecimal
// notation) raises ErrorException, and so does a number that does not fit the
// type (a double beyond the finite range, an int beyond int).
double dxfDouble(std::string_view value);
int dxfInt(std::string_view value);

// Raises the ErrorException of a number out of range, for values whose
// combination goes beyond what can be computed.
[[noreturn]] void raiseNumberOutOfRange();
