#pragma once

#include "pathmodel/Vertex3D.h"

#include <array>

// The raw answer of an intersection routine for infinite lines and full
// circles: up to four points, filled from the front.
struct IntersectionResult
{
    enum Kind : int
    {
        ORDINARY = 0,
        COLLINEAR = 1,
        CONCENTRIC = 2,
    };

    std::array<Vertex3D, 4> points;
    int count = 0;
    int kind = ORDINARY;
};
