/*
 * Measures XY distances between leaf primitives, with Z dropped by planar, by taking the least of
 * a few candidate distances: end points against the other leaf, a zero for a crossing that lies on
 * the arcs, and points where an arc runs parallel to a segment or to another arc. leafDistanceXY
 * sorts each pair by kind before choosing a helper. segmentsApartXY uses the same tests on squared
 * distances.
 */
#include "pathmodel/LeafDistance.h"

#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct P2
{
    double x = 0.0;
    double y = 0.0;
};

P2 planar(const Vertex3D& v)
{
    return {v.x(), v.y()};
}

double dist(P2 a, P2 b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Gives degrees in [0, 360): atan2 yields (-180, 180], so -90 becomes 270, and a tiny negative
// angle that rounds to exactly 360 after the addition is folded to 0.
double angleAbout(P2 centre, P2 p)
{
    double a = radiansToDegrees(std::atan2(p.y - centre.y, p.x - centre.x));
    if (a < 0.0) {
        a += 360.0;
    }
    return a >= 360.0 ? 0.0 : a;
}

bool onArc(const PathPrimitive& arc, P2 p)
{
    return arc.isAngleOnArc(angleAbout(planar(arc.center()), p));
}

// Projects p onto the line through a and b and clamps t to [0, 1] so the foot stays on the
// segment; e.g. p=(2,1), a=(0,0), b=(4,0) gives t=0.5, foot (2,0), distance 1.
double pointToSegment(P2 p, P2 a, P2 b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) {
        return dist(p, a);
    }
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return dist(p, {a.x + t * dx, a.y + t * dy});
}

// Same projection without the root; a zero-length segment keeps t at 0 and measures to a.
double pointToSegmentSquared(P2 p, P2 a, P2 b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    if (len2 != 0.0) {
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    }
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// A point at the centre is a radius from every arc point; if p's angle lies on the arc, the
// nearest point is on the ray towards p, else one of the end points.
double pointToArc(P2 p, const PathPrimitive& arc)
{
    const P2 c = planar(arc.center());
    const double rho = dist(p, c);
    if (rho == 0.0) {
        return arc.radius();
    }
    if (onArc(arc, p)) {
        return std::fabs(rho - arc.radius());
    }
    return std::min(dist(p, planar(arc.endpoint(false))), dist(p, planar(arc.endpoint(true))));
}

// The z part of (a-o)x(b-o): positive when b lies counter-clockwise of a as seen from o.
double cross(P2 o, P2 a, P2 b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Strict signs only: touching or collinear segments do not count here and are left to the
// end-point distances, which come out zero when the segments touch.
bool segmentsCross(P2 a, P2 b, P2 c, P2 d)
{
    const double d1 = cross(c, d, a);
    const double d2 = cross(c, d, b);
    const double d3 = cross(a, b, c);
    const double d4 = cross(a, b, d);
    return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) &&
           ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

// Segments that do not cross come nearest at an end point of one of them.
double segmentToSegment(P2 a, P2 b, P2 c, P2 d)
{
    if (segmentsCross(a, b, c, d)) {
        return 0.0;
    }
    return std::min(std::min(pointToSegment(a, c, d), pointToSegment(b, c, d)),
                    std::min(pointToSegment(c, a, b), pointToSegment(d, a, b)));
}

double segmentToArc(P2 a, P2 b, const PathPrimitive& arc)
{
    const P2 c = planar(arc.center());
    const double r = arc.radius();
    double best = std::min(pointToArc(a, arc), pointToArc(b, arc));
    best = std::min(best, pointToSegment(planar(arc.endpoint(false)), a, b));
    best = std::min(best, pointToSegment(planar(arc.endpoint(true)), a, b));
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) {
        return best;
    }
    // Crossings of the segment with the circle that lie on the arc.
    const double fx = a.x - c.x;
    const double fy = a.y - c.y;
    // Solves |a + t(b-a) - c|^2 = r^2 for t; qa is not zero because len was checked, and only
    // roots in [0, 1] lie on the segment.
    const double qa = dx * dx + dy * dy;
    const double qb = 2.0 * (fx * dx + fy * dy);
    const double qc = fx * fx + fy * fy - r * r;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc >= 0.0) {
        const double root = std::sqrt(disc);
        for (const double t : {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)}) {
            if (t >= 0.0 && t <= 1.0 && onArc(arc, {a.x + t * dx, a.y + t * dy})) {
                return 0.0;
            }
        }
    }
    // The arc points where the arc runs parallel to the segment.
    const P2 n{-dy / len, dx / len};
    // The two circle points along the segment's unit normal, one on each side of the centre; each
    // counts only if it lies on the arc.
    for (const double s : {1.0, -1.0}) {
        const P2 q{c.x + s * r * n.x, c.y + s * r * n.y};
        if (onArc(arc, q)) {
            best = std::min(best, pointToSegment(q, a, b));
        }
    }
    return best;
}

double arcToArc(const PathPrimitive& first, const PathPrimitive& second)
{
    // Starts from the four end points, each measured against the other arc.
    double best = std::min(pointToArc(planar(first.endpoint(false)), second),
                           pointToArc(planar(first.endpoint(true)), second));
    best = std::min(best, std::min(pointToArc(planar(second.endpoint(false)), first),
                                   pointToArc(planar(second.endpoint(true)), first)));
    const P2 c1 = planar(first.center());
    const P2 c2 = planar(second.center());
    const double r1 = first.radius();
    const double r2 = second.radius();
    const double d = dist(c1, c2);
    if (d == 0.0) {
        // Concentric: the end points above have found the nearest place.
        return best;
    }
    // Unit vector from the first centre to the second.
    const P2 u{(c2.x - c1.x) / d, (c2.y - c1.y) / d};
    // The circles meet only when |r1-r2| <= d <= r1+r2; along is the distance from c1 to the
    // common chord, h half its length, clamped against rounding. E.g. r1=r2=5, d=6: along=3, h=4.
    if (d <= r1 + r2 && d >= std::fabs(r1 - r2)) {
        const double along = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
        const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
        for (const double s : {1.0, -1.0}) {
            const P2 q{c1.x + along * u.x - s * h * u.y, c1.y + along * u.y + s * h * u.x};
            if (onArc(first, q) && onArc(second, q)) {
                return 0.0;
            }
        }
    }
    // Pairs of points on the line of centres, where both arcs run parallel.
    for (const double s1 : {1.0, -1.0}) {
        const P2 q1{c1.x + s1 * r1 * u.x, c1.y + s1 * r1 * u.y};
        if (!onArc(first, q1)) {
            continue;
        }
        for (const double s2 : {1.0, -1.0}) {
            const P2 q2{c2.x + s2 * r2 * u.x, c2.y + s2 * r2 * u.y};
            if (onArc(second, q2)) {
                best = std::min(best, dist(q1, q2));
            }
        }
    }
    return best;
}

// Both kinds are measured by their centre.
bool isPointLike(const PathPrimitive& p)
{
    return p.type() == PrimitiveType::POINT || p.type() == PrimitiveType::WAYPOINT;
}

} // namespace

// Any kind that is not a leaf is infinitely far; a point in second place is swapped to the front,
// and a line is always passed to segmentToArc first.
double leafDistanceXY(const PathPrimitive& a, const PathPrimitive& b)
{
    const auto isLeaf = [](const PathPrimitive& p) {
        return p.type() == PrimitiveType::LINE || p.type() == PrimitiveType::ARC || isPointLike(p);
    };
    if (!isLeaf(a) || !isLeaf(b)) {
        return std::numeric_limits<double>::infinity();
    }
    if (isPointLike(a) && isPointLike(b)) {
        return dist(planar(a.center()), planar(b.center()));
    }
    if (isPointLike(b)) {
        return leafDistanceXY(b, a);
    }
    if (isPointLike(a)) {
        const P2 p = planar(a.center());
        return b.type() == PrimitiveType::LINE
                   ? pointToSegment(p, planar(b.endpoint(false)), planar(b.endpoint(true)))
                   : pointToArc(p, b);
    }
    if (a.type() == PrimitiveType::LINE && b.type() == PrimitiveType::LINE) {
        return segmentToSegment(planar(a.endpoint(false)), planar(a.endpoint(true)),
                                planar(b.endpoint(false)), planar(b.endpoint(true)));
    }
    if (a.type() == PrimitiveType::LINE) {
        return segmentToArc(planar(a.endpoint(false)), planar(a.endpoint(true)), b);
    }
    if (b.type() == PrimitiveType::LINE) {
        return segmentToArc(planar(b.endpoint(false)), planar(b.endpoint(true)), a);
    }
    return arcToArc(a, b);
}

double segmentDistanceXY(const Vertex3D& a0, const Vertex3D& a1, const Vertex3D& b0,
                         const Vertex3D& b1)
{
    return segmentToSegment(planar(a0), planar(a1), planar(b0), planar(b1));
}

// Compares the squared nearest distance with distance squared; a distance of zero or below is not
// squared, since squaring a negative would raise the bar, and the test then only asks that nearest
// be non-negative.
bool segmentsApartXY(const Vertex3D& a0, const Vertex3D& a1, const Vertex3D& b0, const Vertex3D& b1,
                     double distance)
{
    const P2 a = planar(a0);
    const P2 b = planar(a1);
    const P2 c = planar(b0);
    const P2 d = planar(b1);
    const double nearest =
        segmentsCross(a, b, c, d)
            ? 0.0
            : std::min(std::min(pointToSegmentSquared(a, c, d), pointToSegmentSquared(b, c, d)),
                       std::min(pointToSegmentSquared(c, a, b), pointToSegmentSquared(d, a, b)));
    if (distance <= 0.0) {
        return nearest >= 0.0;
    }
    return nearest >= distance * distance;
}
