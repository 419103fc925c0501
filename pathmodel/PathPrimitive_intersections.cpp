/*
 * Finds where lines and arcs of a path cross in the xy plane and records each crossing with its
 * place along both pieces. The free functions intersect the infinite line or full circle behind
 * each piece. addIntersections then asks each piece through locatePoint whether and where a
 * crossing lies on it, so points beyond a piece's ends are still reported but marked.
 * PathPrimitive::intersections dispatches on the two types and walks the parts of chains and
 * collections. It adds the length of earlier parts to positions, so they count along the whole
 * container.
 */
#include "pathmodel/ErrorException.h"
#include "pathmodel/Intersections.h"
#include "pathmodel/Matrix3x3.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PointLocation.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const char* const kSource = ".\\PathPrimitive_tools";

// Distance in the xy plane only; z is ignored, so a point at another height can still be found on
// an arc's circle.
double planeDistance(const Vertex3D& a, const Vertex3D& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Whether a comes first in an order of lines or of arcs that does not
// depend on which of the two is asked about the other: the crossings of a
// with b are then exactly those of b with a, so that both pieces of a
// crossing are cut at the same point.
bool inCanonicalOrder(const PathPrimitive* a, const PathPrimitive* b)
{
    // Longer lines and larger arcs sort first because length and radius are negated; ties fall to
    // the start coordinates, then to the end coordinates or angles.
    const auto key = [](const PathPrimitive* p) {
        if (p->type() == PrimitiveType::LINE) {
            const Vertex3D s = p->endpoint(false);
            const Vertex3D e = p->endpoint(true);
            return std::make_tuple(-(e - s).length(), s.x(), s.y(), e.x(), e.y());
        }
        const Vertex3D c = p->center();
        return std::make_tuple(-p->radius(), c.x(), c.y(), p->startAngle(), p->endAngle());
    };
    // Equal keys count as in order, so two identical pieces keep the order they are asked in.
    return !(key(b) < key(a));
}

} // namespace

// Intersects the infinite lines through a0-a1 and b0-b1, so the point may lie outside both
// segments. Parallel, distinct lines return the result as constructed. Collinear ones return all
// four end points, marked COLLINEAR.
IntersectionResult intersectLines(Vertex3D a0, Vertex3D a1, Vertex3D b0, Vertex3D b1)
{
    IntersectionResult result;
    const Vertex3D u = (a1 - a0).normalized();
    const Vertex3D q0 = b0 - a0;
    const Vertex3D q1 = b1 - a0;
    const double s0 = u.dot(q0);
    const double s1 = u.dot(q1);
    // Signed distances of b's ends from line a, taken from the z of the cross product; s0 and s1
    // are their positions along a.
    const double h0 = u.cross(q0).z();
    const double h1 = u.cross(q1).z();
    // Unequal distances mean b is not parallel to a; h changes linearly along b, and w is where it
    // reaches zero. For a from (0,0) to (2,0) and b from (0,-1) to (2,1): s0=0, s1=2, h0=-1 and
    // h1=1. Then w=2-2*1/2=1 and the point is (1,0).
    if (!isNearZero(h1 - h0)) {
        const double w = s1 - (s1 - s0) * h1 / (h1 - h0);
        result.points[0] = a0 + u * w;
        result.count = 1;
        return result;
    }
    if (isNearZero(h1)) {
        result.kind = IntersectionResult::COLLINEAR;
        result.points = {a0, b0, a1, b1};
        result.count = 4;
    }
    return result;
}

// Intersects the infinite line through p0 and p1 with a full circle; two points come in the order
// of the line's direction.
IntersectionResult intersectLineCircle(Vertex3D p0, Vertex3D p1, Vertex3D centre, double radius)
{
    IntersectionResult result;
    const Vertex3D u = (p1 - p0).normalized();
    const Vertex3D w = centre - p0;
    const double h = std::fabs(u.cross(w).z());
    if (h > radius) {
        return result;
    }
    const double s = u.dot(w);
    // Half the chord, from radius and distance by Pythagoras. A line from (0,0) to (1,0) and a
    // circle at (3,4) of radius 5 give h=4, s=3 and q=3, so the points are (0,0) and (6,0).
    const double q = std::sqrt(radius * radius - h * h);
    if (isNearZero(q)) {
        result.points[0] = p0 + u * s;
        result.count = 1;
    } else {
        result.points[0] = p0 + u * (s - q);
        result.points[1] = p0 + u * (s + q);
        result.count = 2;
    }
    return result;
}

// Concentric circles return only the CONCENTRIC kind. Circles apart, or one inside the other
// without touching, return no point. Touching ones return one point and crossing ones two.
IntersectionResult intersectCircles(Vertex3D c1, double r1, Vertex3D c2, double r2)
{
    IntersectionResult result;
    const Vertex3D v = c2 - c1;
    const double d = v.length();
    if (isNearZero(d)) {
        result.kind = IntersectionResult::CONCENTRIC;
        return result;
    }
    // Circles that touch within the point tolerance still touch.
    const auto apart = [](double larger, double smaller) {
        return larger > smaller && !isNearZero(larger - smaller);
    };
    // Tested in turn: side by side apart, second inside first, first inside second.
    if (apart(d, r1 + r2) || apart(r1, r2 + d) || apart(r2, r1 + d)) {
        return result;
    }
    // Take the angle at a centre where it is at most a right angle, so that
    // the arcsine below finds it.
    if (r2 > d && r2 > r1) {
        return intersectCircles(c2, r2, c1, r1);
    }
    // Heron's formula for the triangle of the two centres and a crossing.
    // Rounding can push the product of touching circles just below zero.
    const double s = (r1 + r2 + d) / 2.0;
    const double product = std::max(0.0, s * (s - r1) * (s - r2) * (s - d));
    // Height of that triangle over the line of centres (twice its area over the base d), which is
    // how far each crossing lies from that line.
    const double h = 2.0 * std::sqrt(product) / d;
    const Vertex3D m = v.normalized() * r1;
    // A touch lies r1 from c1 in the direction of c2.
    if (isNearZero(h)) {
        result.points[0] = c1 + m;
        result.count = 1;
        return result;
    }
    // alpha is the angle at c1 between the line of centres and a crossing, and m turned by it
    // either way gives both points, counter-clockwise first. For c1=(0,0), r1=5, c2=(6,0), r2=5:
    // s=8, product=144, h=4 and alpha=asin(0.8). This gives (3,4), then (3,-4).
    const double alpha = std::asin(std::clamp(h / r1, -1.0, 1.0));
    result.points[0] = c1 + rotationAboutZ(alpha) * m;
    result.points[1] = c1 + rotationAboutZ(-alpha) * m;
    result.count = 2;
    return result;
}

IntersectionResult intersectCurveCircle(const PathPrimitive& a, const PathPrimitive& b)
{
    if (a.type() == PrimitiveType::LINE) {
        return intersectLineCircle(a.endpoint(false), a.endpoint(true), b.center(), b.radius());
    }
    if (b.type() == PrimitiveType::LINE) {
        return intersectLineCircle(b.endpoint(false), b.endpoint(true), a.center(), a.radius());
    }
    // Two arcs go in the canonical order, so either piece asking gets the same points in the same
    // order.
    const PathPrimitive* first = inCanonicalOrder(&a, &b) ? &a : &b;
    const PathPrimitive* second = first == &a ? &b : &a;
    return intersectCircles(first->center(), first->radius(), second->center(), second->radius());
}

// Locates each computed point on both pieces and adds it with its kind and position on each. No
// point adds nothing and one point adds one item; any other count takes the first two points.
void addIntersections(IntersectionList& list, const IntersectionResult& r, const PathPrimitive* a,
                      const PathPrimitive* b)
{
    if (r.count == 0) {
        return;
    }
    if (r.count == 1) {
        const PointLocation onA = a->locatePoint(r.points[0]);
        const PointLocation onB = b->locatePoint(r.points[0]);
        list.add(
            IntersectionItem(r.points[0], onA.kind, onB.kind, onA.position, onB.position, a, b));
        return;
    }
    const PointLocation firstOnA = a->locatePoint(r.points[0]);
    const PointLocation secondOnA = a->locatePoint(r.points[1]);
    const PointLocation firstOnB = b->locatePoint(r.points[0]);
    const PointLocation secondOnB = b->locatePoint(r.points[1]);
    const IntersectionItem first(r.points[0], firstOnA.kind, firstOnB.kind, firstOnA.position,
                                 firstOnB.position, a, b);
    const IntersectionItem second(r.points[1], secondOnA.kind, secondOnB.kind, secondOnA.position,
                                  secondOnB.position, a, b);
    // Two items are added in ascending position along a, the first computed point first on a tie.
    if (secondOnA.position < firstOnA.position) {
        list.add(second);
        list.add(first);
    } else {
        list.add(first);
        list.add(second);
    }
}

PointLocation PathPrimitive::locatePoint(const Vertex3D& p) const
{
    PointLocation location;
    switch (type_) {
    case PrimitiveType::LINE: {
        if (endpoints_[0] == endpoints_[1]) {
            raiseError("baaaad shit happened!!!", kSource, 446);
        }
        const Vertex3D d = endpoints_[1] - endpoints_[0];
        const Vertex3D u = d.normalized();
        const double len = d.length();
        // t is the signed length from the line's start to p's foot point.
        const double t = u.dot(p - endpoints_[0]);
        // A foot point other than p means p lies beside the line; its position is then its
        // distance from the start.
        if (endpoints_[0] + u * t != p) {
            location.kind = OFF_PRIMITIVE;
            location.position = (p - endpoints_[0]).length();
            return location;
        }
        // A point within the tolerance of an end lies on the line, so that a
        // crossing at a joint is seen by both pieces that meet there.
        if (t < -kPointTolerance) {
            location.kind = BEFORE_START;
            location.position = t;
        } else if (t > len + kPointTolerance) {
            location.kind = AFTER_END;
            location.position = t;
        } else {
            location.kind = ON_PRIMITIVE;
            // Clamped so that a point just past either end reports exactly 0 or the line's length.
            location.position = std::clamp(t, 0.0, len);
        }
        return location;
    }
    case PrimitiveType::ARC: {
        if (isNearZero(endAngle() - startAngle())) {
            raiseError("baaaad shit happened!!!", kSource, 475);
        }
        if (!isNearZero(planeDistance(center(), p) - radius())) {
            location.kind = OFF_PRIMITIVE;
            location.position = (p - endpoints_[0]).length();
            return location;
        }
        const double a = angleOfPoint(p);
        // The angle that kPointTolerance of arc length makes: an arc's own
        // end points are always on it.
        const double slack = radiansToDegrees(kPointTolerance / radius());
        const double sweep = std::fabs(endAngle() - startAngle());
        double travelled = 0.0;
        // travelled is the turn from the start towards p in the arc's direction, from -slack up to
        // 360-slack. Counter-clockwise, start 350, end 370, a=5: k=1, and travelled=15 lies within
        // the sweep of 20. Clockwise, start 90, end 0, a=45: k=0 and travelled=45.
        if (startAngle() < endAngle()) {
            // The turn of a at or after the start, less the slack.
            const double k = std::ceil((startAngle() - slack - a) / 360.0);
            travelled = a + 360.0 * k - startAngle();
        } else {
            // The turn of a at or before the start, plus the slack.
            const double k = std::floor((startAngle() + slack - a) / 360.0);
            travelled = startAngle() - (a + 360.0 * k);
        }
        // A closed arc covers its whole circle, so any point at its radius is on it.
        if (closed_ || travelled <= sweep + slack) {
            location.kind = ON_PRIMITIVE;
            travelled = std::clamp(travelled, 0.0, sweep);
        } else {
            location.kind = OFF_ARC;
        }
        // For OFF_ARC this is the unclamped turn, longer than the arc itself.
        location.position = degreesToRadians(travelled) * radius();
        return location;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        if (p == center()) {
            location.kind = ON_PRIMITIVE;
            location.position = 0.0;
        } else {
            location.kind = OFF_PRIMITIVE;
            location.position = (p - center()).length();
        }
        return location;
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
    case PrimitiveType::INSERT:
        break;
    }
    raiseError("at this time feature not supported", kSource, 425);
}

// Positions on this piece are measured along this, and those on other along other; an absent other
// gives an empty list.
IntersectionList PathPrimitive::intersections(const PathPrimitive* other) const
{
    IntersectionList result;
    if (other == nullptr) {
        return result;
    }
    // A chain on the other side is taken apart first, whatever this piece is; positions on its
    // side grow by the length of the parts before each.
    if (other->type_ == PrimitiveType::CHAIN) {
        double along = 0.0;
        for (const PathPrimitive* child : other->children_) {
            // Crossings beyond a part's ends are dropped, since the neighbouring part covers that
            // stretch.
            IntersectionList found = intersections(child).filteredCopy(ON_PRIMITIVE, ON_PRIMITIVE);
            found.shiftPositions(0.0, along);
            result.addAll(found.items());
            along += child->length();
        }
        return result;
    }
    switch (type_) {
    case PrimitiveType::LINE:
        if (other->type_ == PrimitiveType::LINE) {
            // Either line asked first gives the same points.
            const PathPrimitive* first = inCanonicalOrder(this, other) ? this : other;
            const PathPrimitive* second = first == this ? other : this;
            // Points come from the canonical order, but are located and recorded with this first
            // and other second.
            addIntersections(result,
                             intersectLines(first->endpoints_[0], first->endpoints_[1],
                                            second->endpoints_[0], second->endpoints_[1]),
                             this, other);
        } else if (other->type_ == PrimitiveType::ARC) {
            addIntersections(result, intersectCurveCircle(*this, *other), this, other);
        }
        break;
    case PrimitiveType::ARC:
        if (other->type_ == PrimitiveType::LINE || other->type_ == PrimitiveType::ARC) {
            addIntersections(result, intersectCurveCircle(*this, *other), this, other);
        }
        break;
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        double along = 0.0;
        // The same walk over this container's own parts, shifting positions on this side instead.
        for (const PathPrimitive* child : children_) {
            IntersectionList found =
                child->intersections(other).filteredCopy(ON_PRIMITIVE, ON_PRIMITIVE);
            found.shiftPositions(along, 0.0);
            result.addAll(found.items());
            along += child->length();
        }
        break;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        break;
    }
    return result;
}
