/*
 * Exercises the intersection routines, point location on primitives, the intersection list and
 * primitive-to-primitive intersection, using hand-worked coordinates. The low-level routines
 * return an IntersectionResult holding a count, a kind and its points. locatePoint sorts a point
 * against a line, arc, circle or point as on, before the start, after the end, off, or off the
 * arc, and gives a position along the primitive. intersections builds on both to fill an
 * IntersectionList. Each item in that list carries the point, a kind and position for each side,
 * and the two primitives.
 */
#include "pathmodel/Intersections.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PointLocation.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only x and y are compared, so z from the routine is ignored.
void expectPoint(const Vertex3D& actual, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
}

} // namespace

TEST(IntersectionRoutines, LinesCrossingParallelAndCollinear)
{
    IntersectionResult r = intersectLines({0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.5, 1, 0});
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.kind, IntersectionResult::ORDINARY);
    expectPoint(r.points[0], 0.5, 0);

    // Parallel lines give count 0 but kind stays ORDINARY, so the count, not the kind, tells
    // parallel from crossing.
    r = intersectLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 1, 0});
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.kind, IntersectionResult::ORDINARY);

    // Overlapping collinear segments report all four end points, here in the order 0, 2, 4, 6
    // along x.
    r = intersectLines({0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0});
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(r.kind, IntersectionResult::COLLINEAR);
    expectPoint(r.points[0], 0, 0);
    expectPoint(r.points[1], 2, 0);
    expectPoint(r.points[2], 4, 0);
    expectPoint(r.points[3], 6, 0);

    // A first line with both ends at (1,1) has no direction and must raise an error; errorOf
    // returns non-empty text.
    EXPECT_NE(errorOf([] { intersectLines({1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}); }), "");
}

TEST(IntersectionRoutines, LineAndCircle)
{
    // y = 1 touches the unit circle, so exactly one point is expected.
    IntersectionResult r = intersectLineCircle({-5, 1, 0}, {5, 1, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(r.count, 1);
    expectPoint(r.points[0], 0, 1);

    // At y = 0.5, x = ±sqrt(1 - 0.25) = ±sqrt(0.75).
    r = intersectLineCircle({-5, 0.5, 0}, {5, 0.5, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(r.count, 2);
    expectPoint(r.points[0], -std::sqrt(0.75), 0.5);
    expectPoint(r.points[1], std::sqrt(0.75), 0.5);

    // The direction of the line decides which point comes first.
    r = intersectLineCircle({5, 0.5, 0}, {-5, 0.5, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(r.count, 2);
    expectPoint(r.points[0], std::sqrt(0.75), 0.5);

    // 0.01 beyond the radius is already a miss, so the tangency tolerance is narrower than that.
    r = intersectLineCircle({-5, 1.01, 0}, {5, 1.01, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(r.count, 0);
}

TEST(IntersectionRoutines, TwoCircles)
{
    // Centres 2 apart with radii 1 + 1 touch externally at (1,0).
    IntersectionResult r = intersectCircles({0, 0, 0}, 1, {2, 0, 0}, 1);
    ASSERT_EQ(r.count, 1);
    expectPoint(r.points[0], 1, 0);

    // The common chord lies at x = 0.5, with y = ±sqrt(0.75); the positive y comes first here.
    r = intersectCircles({0, 0, 0}, 1, {1, 0, 0}, 1);
    ASSERT_EQ(r.count, 2);
    expectPoint(r.points[0], 0.5, std::sqrt(0.75));
    expectPoint(r.points[1], 0.5, -std::sqrt(0.75));

    // Taken from the centre where the angle is acute.
    r = intersectCircles({0, 0, 0}, 1, {1.5, 0, 0}, 2);
    // x = (d² + r1² - r2²) / 2d = (2.25 + 1 - 4) / 3 = -0.25, y = ±sqrt(1 - 0.0625); negative y
    // comes first here.
    ASSERT_EQ(r.count, 2);
    expectPoint(r.points[0], -0.25, -std::sqrt(1 - 0.0625));
    expectPoint(r.points[1], -0.25, std::sqrt(1 - 0.0625));

    // Shared centres give no points and kind CONCENTRIC, also when the radii match.
    r = intersectCircles({0, 0, 0}, 1, {0, 0, 0}, 2);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.kind, IntersectionResult::CONCENTRIC);
    r = intersectCircles({0, 0, 0}, 1, {0, 0, 0}, 1);
    EXPECT_EQ(r.kind, IntersectionResult::CONCENTRIC);

    // d = 3 exceeds 1 + 1, and d = 1 is below 5 - 1, so neither pair meets.
    EXPECT_EQ(intersectCircles({0, 0, 0}, 1, {3, 0, 0}, 1).count, 0);
    EXPECT_EQ(intersectCircles({0, 0, 0}, 5, {1, 0, 0}, 1).count, 0);
}

// Rounding puts the product under Heron's root of touching circles just
// below zero, and the arcsine's argument just above one; neither may give
// NaN.
TEST(IntersectionRoutines, TangentCirclesGiveTheirTouchingPointNeverNaN)
{
    const double angles[] = {0.1, 17.3, 45, 91.7, 133, 222.2, 301};
    // The 1234.5 against 0.001 pair stresses rounding across very different scales.
    const double radii[][2] = {{1, 1}, {0.1, 7}, {3.3, 0.7}, {1234.5, 0.001}, {0.3, 0.3}};
    for (double deg : angles) {
        for (const auto& rr : radii) {
            const double a = degreesToRadians(deg);
            const Vertex3D c1(1.1, -2.3, 0);
            // d is the sum of the radii (outer touch) or their difference (inner touch); equal
            // radii give 0, a concentric case, which is skipped.
            for (double d : {rr[0] + rr[1], std::fabs(rr[0] - rr[1])}) {
                if (d == 0.0) {
                    continue;
                }
                // c2 is put at distance d from c1 in direction a; c1 is off the origin, so
                // coordinates are not exact.
                const Vertex3D c2 = c1 + Vertex3D(std::cos(a), std::sin(a), 0) * d;
                const IntersectionResult r = intersectCircles(c1, rr[0], c2, rr[1]);
                // The streamed inputs name the failing case.
                ASSERT_GE(r.count, 1) << deg << " " << rr[0] << " " << rr[1] << " " << d;
                for (int i = 0; i < r.count; ++i) {
                    ASSERT_FALSE(std::isnan(r.points[i].x()));
                    ASSERT_FALSE(std::isnan(r.points[i].y()));
                    // 1e-4 allows for the rounding at large radii.
                    EXPECT_NEAR((r.points[i] - c1).length(), rr[0], 1e-4);
                    EXPECT_NEAR((r.points[i] - c2).length(), rr[1], 1e-4);
                }
            }
        }
    }
}

TEST(PointLocation, OnALine)
{
    auto line = makeLine({0, 0, 0}, {10, 0, 0});
    struct Case
    {
        Vertex3D p;
        int kind;
        double position;
    };
    // Off the line, position is the distance from the start: sqrt(5² + 1²) = sqrt(26). Before and
    // after give signed positions -2 and 12. Points 0.00003 past either end still count as on,
    // with the position clamped to 0 or 10.
    const Case cases[] = {
        {{5, 0, 0}, ON_PRIMITIVE, 5},        {{-2, 0, 0}, BEFORE_START, -2},
        {{12, 0, 0}, AFTER_END, 12},         {{5, 1, 0}, OFF_PRIMITIVE, std::sqrt(26.0)},
        {{0, 0, 0}, ON_PRIMITIVE, 0},        {{10, 0, 0}, ON_PRIMITIVE, 10},
        {{-0.00003, 0, 0}, ON_PRIMITIVE, 0}, {{10.00003, 0, 0}, ON_PRIMITIVE, 10},
    };
    for (const Case& c : cases) {
        const PointLocation at = line->locatePoint(c.p);
        EXPECT_EQ(at.kind, c.kind) << vertexToString(c.p).toStdString();
        EXPECT_NEAR(at.position, c.position, 1e-9) << vertexToString(c.p).toStdString();
    }
}

TEST(PointLocation, OnArcsInBothSensesAndAcrossZero)
{
    const double r = 2;
    auto clockwise = makeArc({0, 0, 0}, r, 90, 0);
    // Running from 90 down to 45 covers 45 degrees, so position = r·π/4.
    PointLocation at = clockwise->locatePoint(PathPrimitive::pointOnCircle(r, 45));
    EXPECT_EQ(at.kind, ON_PRIMITIVE);
    EXPECT_NEAR(at.position, r * kPi / 4, 1e-9);
    // 180 is off this arc; its position continues in the arc's sense, 90 → 0 → -90 → 180, i.e. 270
    // degrees = r·3π/2.
    at = clockwise->locatePoint(PathPrimitive::pointOnCircle(r, 180));
    EXPECT_EQ(at.kind, OFF_ARC);
    EXPECT_NEAR(at.position, r * 3 * kPi / 2, 1e-9);
    // (0.5,0.5) is far from radius 2, so it is off the circle, not just off the arc.
    EXPECT_EQ(clockwise->locatePoint({0.5, 0.5, 0}).kind, OFF_PRIMITIVE);

    // A DXF arc from 270 to 0 becomes 270 to 360; both its end points, and a
    // point a hair before its end, lie on it.
    auto across = makeArc({0, 0, 0}, r, -90, 0);
    EXPECT_EQ(across->startAngle(), 270);
    EXPECT_EQ(across->endAngle(), 360);
    // (r,0) is the end at 360, a quarter turn from 270, giving r·π/2.
    at = across->locatePoint({r, 0, 0});
    EXPECT_EQ(at.kind, ON_PRIMITIVE);
    EXPECT_NEAR(at.position, r * kPi / 2, 1e-9);
    at = across->locatePoint({0, -r, 0});
    EXPECT_EQ(at.kind, ON_PRIMITIVE);
    EXPECT_NEAR(at.position, 0, 1e-9);
    at = across->locatePoint(PathPrimitive::pointOnCircle(r, -0.0000001));
    EXPECT_EQ(at.kind, ON_PRIMITIVE);
    // 0.01 degree past the end is already off the arc.
    at = across->locatePoint(PathPrimitive::pointOnCircle(r, 0.01));
    EXPECT_EQ(at.kind, OFF_ARC);

    // An arc beyond one turn: 350 to 370 holds 355, 0 and 10.
    auto wrapped = makeArc({0, 0, 0}, 1, 350, 370);
    for (double a : {355.0, 0.0, 10.0}) {
        EXPECT_EQ(wrapped->locatePoint(PathPrimitive::pointOnCircle(1, a)).kind, ON_PRIMITIVE) << a;
    }
    // 5 degrees lies 15 degrees past the start at 350, so with radius 1 the position is 15 degrees
    // in radians.
    at = wrapped->locatePoint(PathPrimitive::pointOnCircle(1, 5));
    EXPECT_NEAR(at.position, degreesToRadians(15), 1e-9);
    EXPECT_EQ(wrapped->locatePoint(PathPrimitive::pointOnCircle(1, 11)).kind, OFF_ARC);

    // On a circle every angle lies on it, the start at position 0.
    auto circle = makeCircle({1, 1, 0}, 1);
    // (2,1) sits at angle 0 from the centre (1,1).
    at = circle->locatePoint({2, 1, 0});
    EXPECT_EQ(at.kind, ON_PRIMITIVE);
    EXPECT_NEAR(at.position, 0, 1e-9);
    EXPECT_EQ(circle->locatePoint({0, 1, 0}).kind, ON_PRIMITIVE);
}

TEST(PointLocation, PointsAndFailures)
{
    auto point = makePoint({1, 2, 0});
    EXPECT_EQ(point->locatePoint({1, 2, 0}).kind, ON_PRIMITIVE);
    const PointLocation off = point->locatePoint({4, 6, 0});
    EXPECT_EQ(off.kind, OFF_PRIMITIVE);
    // Off a point primitive, position is the distance: (3,4) gives 5.
    EXPECT_DOUBLE_EQ(off.position, 5);

    auto collection = makeCollection();
    // locatePoint on a collection is not supported and raises an error whose text is checked
    // exactly.
    EXPECT_EQ(errorOf([&] {
                  collection->locatePoint({0, 0, 0});
              }),
              "Error: at this time feature not supported in file .\\PathPrimitive_tools line "
              "number 425");
}

TEST(IntersectionList, CountersFiltersAndShifts)
{
    IntersectionList list;
    // Arguments are the point, kindA, kindB, positionA, positionB and the two primitives; the list
    // only reads kinds and positions, so null primitives suffice.
    list.add(IntersectionItem({0, 0, 0}, ON_PRIMITIVE, ON_PRIMITIVE, 1, 2, nullptr, nullptr));
    list.add(IntersectionItem({1, 0, 0}, AFTER_END, ON_PRIMITIVE, 3, 4, nullptr, nullptr));
    list.add(IntersectionItem({2, 0, 0}, BEFORE_START, OFF_ARC, 5, 6, nullptr, nullptr));
    list.add(IntersectionItem({3, 0, 0}, OFF_PRIMITIVE, OFF_PRIMITIVE, 7, 8, nullptr, nullptr));
    EXPECT_EQ(list.onBothCount(), 1);
    // The flag picks the side: false counts kindA (item 0 only), true counts kindB (items 0 and
    // 1).
    EXPECT_EQ(list.onCount(false), 1);
    EXPECT_EQ(list.onCount(true), 2);
    EXPECT_EQ(list.afterCount(false), 1);
    EXPECT_EQ(list.beforeCount(false), 1);
    EXPECT_EQ(list.offArcCount(true), 1);
    // Kinds are bit flags, so ON_PRIMITIVE | AFTER_END on A with ON_PRIMITIVE on B matches items 0
    // and 1.
    EXPECT_EQ(list.countMatching(ON_PRIMITIVE | AFTER_END, ON_PRIMITIVE), 2);
    EXPECT_EQ(list.filter(OFF_PRIMITIVE, OFF_PRIMITIVE).size(), 1u);

    IntersectionList copy = list.filteredCopy(ON_PRIMITIVE | AFTER_END, ON_PRIMITIVE);
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.onBothCount(), 1);
    EXPECT_EQ(copy.afterCount(false), 1);
    EXPECT_EQ(copy.beforeCount(false), 0);
    // Shifting adds 10 to every positionA and 100 to every positionB: 3 becomes 13 and 4 becomes
    // 104. The original list keeps 3, so the copy does not share items.
    copy.shiftPositions(10, 100);
    EXPECT_DOUBLE_EQ(copy.items()[1].positionA, 13);
    EXPECT_DOUBLE_EQ(copy.items()[1].positionB, 104);
    EXPECT_DOUBLE_EQ(list.items()[1].positionA, 3);
}

TEST(PrimitiveIntersections, LeafPairsKeepEveryLocatedCrossing)
{
    auto a = makeLine({0, 0, 0}, {1, 0, 0});
    auto b = makeLine({0.5, -1, 0}, {0.5, 1, 0});
    IntersectionList found = a->intersections(b.get());
    ASSERT_EQ(found.size(), 1);
    const IntersectionItem& item = found.items()[0];
    EXPECT_EQ(item.kindA, ON_PRIMITIVE);
    EXPECT_EQ(item.kindB, ON_PRIMITIVE);
    EXPECT_NEAR(item.positionA, 0.5, 1e-12);
    // positionB is measured from b's start at (0.5,-1) to (0.5,0), giving 1.
    EXPECT_NEAR(item.positionB, 1, 1e-12);
    EXPECT_EQ(item.a, a.get());
    EXPECT_EQ(item.b, b.get());

    auto c = makeLine({2, -1, 0}, {2, 1, 0});
    // c crosses beyond a's end; a leaf pair still keeps that item, marked AFTER_END.
    found = a->intersections(c.get());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.items()[0].kindA, AFTER_END);
    EXPECT_EQ(found.items()[0].kindB, ON_PRIMITIVE);
    EXPECT_EQ(found.onBothCount(), 0);

    // Collinear lines contribute the start points of both, ordered along a.
    auto d = makeLine({4, 0, 0}, {0, 0, 0});
    auto e = makeLine({1, 0, 0}, {6, 0, 0});
    found = d->intersections(e.get());
    ASSERT_EQ(found.size(), 2);
    expectPoint(found.items()[0].point, 4, 0);
    expectPoint(found.items()[1].point, 1, 0);
    // Both start points lie within both segments, so both items are on both.
    EXPECT_EQ(found.onBothCount(), 2);

    // An arc against a line, either way round.
    auto arc = makeArc({0, 0, 0}, 1, 0, 180);
    auto across = makeLine({-2, 0.5, 0}, {2, 0.5, 0});
    found = arc->intersections(across.get());
    ASSERT_EQ(found.size(), 2);
    // With the arc first, the crossing at +sqrt(0.75) comes first; with the line first, the line's
    // own direction puts -sqrt(0.75) first.
    expectPoint(found.items()[0].point, std::sqrt(0.75), 0.5);
    EXPECT_EQ(found.items()[0].a, arc.get());
    found = across->intersections(arc.get());
    ASSERT_EQ(found.size(), 2);
    expectPoint(found.items()[0].point, -std::sqrt(0.75), 0.5);

    EXPECT_EQ(makePoint({0, 0, 0})->intersections(a.get()).size(), 0);
    // A null other primitive yields an empty list.
    EXPECT_EQ(a->intersections(nullptr).size(), 0);
}

TEST(PrimitiveIntersections, ContainersReportCrossingsOnBothLeavesAlongTheWhole)
{
    auto chain = makeChain();
    // The chain forms an L: first along x to (5,0), then up to (5,5).
    add(*chain, makeLine({0, 0, 0}, {5, 0, 0}));
    PathPrimitive* second = add(*chain, makeLine({5, 0, 0}, {5, 5, 0}));
    auto line = makeLine({4, 2, 0}, {8, 2, 0});
    IntersectionList found = line->intersections(chain.get());
    ASSERT_EQ(found.size(), 1);
    // The crossing at (5,2) lies 2 along the second segment, after 5 on the first, so the chain
    // position is 7. item.b names the leaf segment, not the chain.
    EXPECT_NEAR(found.items()[0].positionB, 7, 1e-12);
    EXPECT_NEAR(found.items()[0].positionA, 1, 1e-12);
    EXPECT_EQ(found.items()[0].b, second);

    // The same crossing seen from the chain's side.
    found = chain->intersections(line.get());
    ASSERT_EQ(found.size(), 1);
    EXPECT_NEAR(found.items()[0].positionA, 7, 1e-12);
    EXPECT_EQ(found.items()[0].a, second);

    // A crossing outside either segment is not reported through a chain.
    auto beyond = makeLine({6, 2, 0}, {8, 2, 0});
    // From beyond's start at x = 6, the crossing (5,2) falls before its start. The chain drops it,
    // while the leaf call alone keeps it.
    EXPECT_EQ(beyond->intersections(chain.get()).size(), 0);
    EXPECT_EQ(beyond->intersections(second).size(), 1);
}
