#pragma once

#include "pathmodel/IntersectionList.h"
#include "pathmodel/IntersectionResult.h"
#include "pathmodel/Vertex3D.h"

class PathPrimitive;

// Crossings of infinite lines and full circles in the XY plane.
IntersectionResult intersectLines(Vertex3D a0, Vertex3D a1, Vertex3D b0, Vertex3D b1);
IntersectionResult intersectLineCircle(Vertex3D p0, Vertex3D p1, Vertex3D centre, double radius);
IntersectionResult intersectCircles(Vertex3D c1, double r1, Vertex3D c2, double r2);

// The raw crossings of the full line or circle of a (a LINE or an ARC) with
// that of b, at least one of them an ARC: the very points from which
// a->intersections(b) makes its items.
IntersectionResult intersectCurveCircle(const PathPrimitive& a, const PathPrimitive& b);

// Locates the raw points of r on a and on b and adds them to list as items.
void addIntersections(IntersectionList& list, const IntersectionResult& r, const PathPrimitive* a,
                      const PathPrimitive* b);
