#pragma once

#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>

// The arithmetic of block arrays, shared by the drawing's reader and the
// document: how many copies an array places, and how far they spread.

// A count of columns or rows as the walks take it: below 1 is 1.
inline int arrayCount(int count)
{
    return std::clamp(count, 1, kMaxArrayCount);
}

inline long long arrayCopyCount(int columns, int rows)
{
    return static_cast<long long>(arrayCount(columns)) * arrayCount(rows);
}

// How far any copy of an array lies from its first, whatever its rotation:
// infinite when the spacing takes the last copies beyond the finite numbers.
inline double arraySpread(int columns, int rows, double columnSpacing, double rowSpacing)
{
    return std::hypot(static_cast<double>(arrayCount(columns) - 1) * std::fabs(columnSpacing),
                      static_cast<double>(arrayCount(rows) - 1) * std::fabs(rowSpacing));
}
