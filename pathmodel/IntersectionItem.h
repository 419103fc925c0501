#pragma once

#include "pathmodel/Vertex3D.h"

class PathPrimitive;

// One crossing of a leaf a with a leaf b: where the point lies on each
// (PointLocationKind) and how far along each it lies.
struct IntersectionItem
{
    IntersectionItem() = default;
    IntersectionItem(const Vertex3D& point, int kindA, int kindB, double positionA,
                     double positionB, const PathPrimitive* a, const PathPrimitive* b)
        : kindA(kindA), kindB(kindB), positionA(positionA), positionB(positionB), point(point),
          a(a), b(b)
    {
    }

    int kindA = 0;
    int kindB = 0;
    double positionA = 0.0;
    double positionB = 0.0;
    Vertex3D point;
    const PathPrimitive* a = nullptr;
    const PathPrimitive* b = nullptr;
};
