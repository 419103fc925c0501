#pragma once

// Where a point lies on a primitive: its PointLocationKind, and for the kinds
// ON_PRIMITIVE, BEFORE_START, AFTER_END and OFF_ARC the distance along the
// primitive from its start in the direction of travel. For OFF_PRIMITIVE the
// position is the straight distance from the start point (or location).
struct PointLocation
{
    int kind = 0;
    double position = 0.0;
};
