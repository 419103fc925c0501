#pragma once

class PathPrimitive;
class Vertex3D;

// The smallest distance in the XY plane between two leaves (LINE, ARC, POINT
// or WAYPOINT); 0 when they touch or cross. Any other kind is infinitely far.
double leafDistanceXY(const PathPrimitive& a, const PathPrimitive& b);

// The smallest distance in the XY plane between the segments a0-a1 and b0-b1.
double segmentDistanceXY(const Vertex3D& a0, const Vertex3D& a1, const Vertex3D& b0,
                         const Vertex3D& b1);

// Whether the segments a0-a1 and b0-b1 lie distance or farther apart in the
// XY plane, without taking a root: for pruning, where the last bit of the
// distance does not matter.
bool segmentsApartXY(const Vertex3D& a0, const Vertex3D& a1, const Vertex3D& b0, const Vertex3D& b1,
                     double distance);
