#pragma once

#include "pathmodel/Vertex3D.h"

#include <limits>

class PathPrimitive;

// The answer of PathPrimitive::closestPoint: the nearest point, its distance
// from the point asked about and the leaf it lies on. A record that found no
// leaf (an empty container) is infinitely far away, so any real answer is
// nearer.
struct ClosestPoint
{
    Vertex3D point;
    double distance = std::numeric_limits<double>::infinity();
    const PathPrimitive* primitive = nullptr;
};
