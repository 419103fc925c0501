#pragma once

#include <string>

// Numbers of DXF values, read the same way whatever the program's locale: a
// decimal number in the C notation (full stop, optional exponent) at the start
// of the value, after any white space. Text after the number is ignored, and a
// value that does not start with a number reads as 0; "nan", "inf" and
// hexadecimal notation are not numbers. A number that does not fit the type
// (a double beyond the finite range, an int beyond int) raises ErrorException.
double dxfDouble(const std::string& value);
int dxfInt(const std::string& value);

// Raises the ErrorException of a number out of range, for values whose
// combination goes beyond what can be computed.
[[noreturn]] void raiseNumberOutOfRange();
