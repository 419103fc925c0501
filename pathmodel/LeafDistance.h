#pragma once

class PathPrimitive;

// The smallest distance in the XY plane between two leaves (LINE, ARC, POINT
// or WAYPOINT); 0 when they touch or cross. Any other kind is infinitely far.
double leafDistanceXY(const PathPrimitive& a, const PathPrimitive& b);
