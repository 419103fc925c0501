/*
 * Tests the plane geometry of path primitives: the direction of a point about an arc's centre,
 * whether angles and points lie on arcs and lines, lengths, tangent directions, corner-arc angles
 * for offsets, trimming of lines, arcs and chains, and closest-point search. Each test builds its
 * primitives with the helpers of the support header (makeLine, makeArc, makeChain, add and the
 * like), so no test depends on another's state. Failures are checked by comparing the text from
 * errorOf with the full expected message. Many checks are tables, either as arrays looped over in
 * one test or as parameterised suites with one case per value.
 */
#include "PrimitiveTestSupport.h"

#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Middle part shared by the messages raised in the primitives' tool code; each expected message
// appends the number that ends it.
const std::string kToolsFile = " in file .\\PathPrimitive_tools line number ";
// Expected whenever a direction is taken over a zero length, such as a point at an arc's centre or
// a line whose ends coincide in x and y.
const std::string kZeroDivision = "Error: Zero division error (save the universum - don't do this "
                                  "again) in file .\\Vertex3D line number 112";

// Point at the given angle on a circle in the xy-plane, keeping the centre's height; centre
// (1,1,0), radius 2 and 45 degrees give (1+√2, 1+√2, 0).
Vertex3D onCircle(const Vertex3D& centre, double r, double degrees)
{
    const double a = degreesToRadians(degrees);
    return centre + Vertex3D(r * std::cos(a), r * std::sin(a), 0);
}

// An arc with exactly the given angles, also outside the range the
// initialiser brings them into (rotation adds to them without reducing).
std::unique_ptr<PathPrimitive> rawArc(double start, double end)
{
    // Shifts both angles down by whole turns so that the initialiser keeps them as given. For 700
    // and 730, floor(700/360) is 1, so the shift is 360 and the arc is built at 340 to 370; for
    // -30 and 30 the shift is -360, giving 330 to 390.
    const double shift = std::floor(std::min(start, end) / 360.0) * 360.0;
    auto arc = makeArc({0, 0, 0}, 1, start - shift, end - shift);
    // Rotating by the shift adds it back to both angles, so the stored angles are exactly the
    // asked ones, which the table test asserts before it checks anything else.
    arc->rotate(shift);
    return arc;
}

} // namespace

// Radius 2 at 90 degrees gives (0, 2, 0); x is only near zero because the cosine of a right angle
// is not exactly zero in floating point.
TEST(PointOnCircle, OffsetFromTheCentre)
{
    const Vertex3D p = PathPrimitive::pointOnCircle(2, 90);
    EXPECT_NEAR(p.x(), 0, 1e-12);
    EXPECT_DOUBLE_EQ(p.y(), 2);
    EXPECT_EQ(p.z(), 0);
}

// Angles are measured in degrees about the arc's centre (1,1), counter-clockwise from the x axis,
// so (2,0), offset (1,-1) from the centre, answers 315.
TEST(AngleOfPoint, TableOfDirections)
{
    const auto arc = makeArc({1, 1, 0}, 1, 0, 90);
    struct Case
    {
        Vertex3D p;
        double angle;
    };
    const Case cases[] = {
        {{2, 1, 0}, 0},
        {{1, 2, 0}, 90},
        {{0, 1, 0}, 180},
        {{1, 0, 0}, 270},
        {{2, 0, 0}, 315},
        {{4, 4, 0}, 45},
        {{0, 2, 0}, 135},
        // Only x and y count: a point far above the plane keeps its direction.
        {{1, 2, 100}, 90},
        {{2, 2, -7}, 45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(arc->angleOfPoint(c.p), c.angle, 1e-12) << vertexToString(c.p).toStdString();
    }
}

// An offset with y of -1e-300 gives an angle that rounds to a full turn, and the answer must then
// be exactly 0; for -1e-14 only the range [0, 360) is required.
TEST(AngleOfPoint, NeverAnswersAFullTurn)
{
    const auto arc = makeArc({0, 0, 0}, 1, 0, 90);
    const double a = arc->angleOfPoint({1, -1e-300, 0});
    EXPECT_EQ(a, 0.0);
    const double b = arc->angleOfPoint({1, -1e-14, 0});
    EXPECT_GE(b, 0.0);
    EXPECT_LT(b, 360.0);
}

// The centre has no direction, and since only x and y count, a point straight above it raises the
// same zero-division error.
TEST(AngleOfPoint, CentreHasNoDirection)
{
    const auto arc = makeArc({1, 1, 0}, 1, 0, 90);
    EXPECT_EQ(errorOf([&] { arc->angleOfPoint({1, 1, 0}); }), kZeroDivision);
    EXPECT_EQ(errorOf([&] { arc->angleOfPoint({1, 1, 3}); }), kZeroDivision);
}

// Start and end as stored on the arc (an end below the start is the clockwise arc), the angle
// asked about, and whether it lies on the arc.
struct AngleOnArcCase
{
    double start, end;
    double angle;
    bool on;
};

class AngleOnArc : public ::testing::TestWithParam<AngleOnArcCase>
{
};

// The exact angles come from rawArc, so the table covers angles that the initialiser would
// otherwise have brought into range.
TEST_P(AngleOnArc, Table)
{
    const AngleOnArcCase c = GetParam();
    const auto arc = rawArc(c.start, c.end);
    ASSERT_DOUBLE_EQ(arc->startAngle(), c.start);
    ASSERT_DOUBLE_EQ(arc->endAngle(), c.end);
    EXPECT_EQ(arc->isAngleOnArc(c.angle), c.on);
}

// Asked angles are compared modulo a turn: for -30 to 30, 725 is 5 and lies on the arc; for 370 to
// 380, 5 stands for 365 and lies outside, while 15 stands for 375 and lies inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngleOnArc,
    ::testing::Values(
        // Counter-clockwise across a full turn, and the same arc clockwise.
        AngleOnArcCase{350, 370, 355, true}, AngleOnArcCase{350, 370, 0, true},
        AngleOnArcCase{350, 370, 10, true}, AngleOnArcCase{350, 370, 11, false},
        AngleOnArcCase{350, 370, 349, false}, AngleOnArcCase{370, 350, 355, true},
        AngleOnArcCase{370, 350, 0, true}, AngleOnArcCase{370, 350, 10, true},
        AngleOnArcCase{370, 350, 11, false}, AngleOnArcCase{370, 350, 349, false},
        // Ends are inclusive.
        AngleOnArcCase{0, 90, 0, true}, AngleOnArcCase{0, 90, 90, true},
        AngleOnArcCase{0, 90, 90.0001, false}, AngleOnArcCase{90, 0, 45, true},
        AngleOnArcCase{90, 0, 180, false},
        // An open arc of no sweep holds its one angle.
        AngleOnArcCase{10, 10, 10, true}, AngleOnArcCase{10, 10, 11, false},
        // Angles beyond one turn, below zero, and asked about outside [0, 360).
        AngleOnArcCase{700, 730, 0, true}, AngleOnArcCase{700, 730, 5, true},
        AngleOnArcCase{700, 730, 11, false}, AngleOnArcCase{700, 730, 339, false},
        AngleOnArcCase{-30, 30, 350, true}, AngleOnArcCase{-30, 30, -10, true},
        AngleOnArcCase{-30, 30, 725, true}, AngleOnArcCase{-30, 30, 31, false},
        AngleOnArcCase{370, 380, 5, false}, AngleOnArcCase{370, 380, 15, true},
        AngleOnArcCase{0, 90, 360, true}, AngleOnArcCase{0, 90, -270, true}));

// A closed arc answers true for any angle, including negative ones and ones beyond a turn.
TEST(AngleOnArcClosed, ClosedArcHoldsEveryAngle)
{
    const auto circle = makeCircle({0, 0, 0}, 1);
    for (double a : {0.0, 123.0, 359.9, -50.0, 1000.0}) {
        EXPECT_TRUE(circle->isAngleOnArc(a));
    }
}

// The radius tolerance lies between 0.00004 (accepted) and 0.00006 (refused); at 135 degrees the
// point is at the right radius but outside the 0 to 90 sweep.
TEST(PointOnArc, RadiusToleranceAndPlaneOnly)
{
    const auto arc = makeArc({1, 1, 0}, 2, 0, 90);
    EXPECT_TRUE(arc->isPointOnArc(onCircle({1, 1, 0}, 2, 45)));
    EXPECT_TRUE(arc->isPointOnArc(onCircle({1, 1, 0}, 2.00004, 45)));
    EXPECT_FALSE(arc->isPointOnArc(onCircle({1, 1, 0}, 2.00006, 45)));
    EXPECT_FALSE(arc->isPointOnArc(onCircle({1, 1, 0}, 2, 135)));
    // A point of the arc seen from another height is still on it.
    EXPECT_TRUE(arc->isPointOnArc(onCircle({1, 1, 0}, 2, 45) + Vertex3D(0, 0, 3)));
}

// A point 0.00005 off the segment is accepted and one 0.0001 off is refused; 0.001 beyond either
// end is refused even on the line's axis; a zero-length line raises the zero-division error.
TEST(PointOnLine, SegmentWithinTolerance)
{
    const auto line = makeLine({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(line->isPointOnLine({5, 0, 0}));
    EXPECT_TRUE(line->isPointOnLine({0, 0, 0}));
    EXPECT_TRUE(line->isPointOnLine({10, 0, 0}));
    EXPECT_TRUE(line->isPointOnLine({5, 0.00005, 0}));
    EXPECT_FALSE(line->isPointOnLine({5, 0.0001, 0}));
    EXPECT_FALSE(line->isPointOnLine({-0.001, 0, 0}));
    EXPECT_FALSE(line->isPointOnLine({10.001, 0, 0}));
    const auto zero = makeLine({1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(errorOf([&] { zero->isPointOnLine({1, 1, 1}); }), kZeroDivision);
}

// Chains answer through their parts. A point primitive accepts 0.00005 and refuses 0.0000501 along
// z, so its height counts. Collections, inserts and a default-constructed primitive contain
// nothing.
TEST(Contains, EveryKind)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makeArc({10, 5, 0}, 5, 270, 360));
    EXPECT_TRUE(chain->contains({5, 0, 0}));
    EXPECT_TRUE(chain->contains(onCircle({10, 5, 0}, 5, 300)));
    EXPECT_FALSE(chain->contains({5, 1, 0}));
    auto point = makePoint({0, 0, 0});
    EXPECT_TRUE(point->contains({0, 0, 0.00005}));
    EXPECT_FALSE(point->contains({0, 0, 0.0000501}));
    PathPrimitive waypoint;
    waypoint.initWaypoint({1, 2, 3});
    EXPECT_TRUE(waypoint.contains({1, 2, 3}));
    auto collection = makeCollection();
    add(*collection, makeLine({0, 0, 0}, {10, 0, 0}));
    EXPECT_FALSE(collection->contains({5, 0, 0}));
    EXPECT_FALSE(makeInsert("B", {0, 0, 0}, 0)->contains({0, 0, 0}));
    PathPrimitive unknown;
    EXPECT_FALSE(unknown.contains({0, 0, 0}));
}

// A quarter turn of radius 2 is 2π·2/4 = π, whichever way it runs and also from 300 to 390; a
// negative radius still gives 4π for the circle. The chain is 10 plus a quarter of 2π·5, which is
// 2.5π.
TEST(Length, EveryKind)
{
    EXPECT_DOUBLE_EQ(makeLine({0, 0, 0}, {3, 4, 0})->length(), 5);
    EXPECT_DOUBLE_EQ(makeArc({0, 0, 0}, 2, 0, 90)->length(), kPi);
    EXPECT_DOUBLE_EQ(makeArc({0, 0, 0}, 2, 90, 0)->length(), kPi);
    EXPECT_DOUBLE_EQ(makeArc({0, 0, 0}, 2, 300, 390)->length(), kPi);
    EXPECT_DOUBLE_EQ(makeCircle({0, 0, 0}, 2)->length(), 4 * kPi);
    EXPECT_DOUBLE_EQ(makeCircle({0, 0, 0}, -2)->length(), 4 * kPi);
    // An open arc whose angles are equal has no length.
    EXPECT_EQ(makeArc({0, 0, 0}, 2, 10, 10)->length(), 0.0);
    EXPECT_EQ(makePoint({1, 1, 1})->length(), 0.0);
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makeArc({10, 5, 0}, 5, 270, 360));
    EXPECT_DOUBLE_EQ(chain->length(), 10 + 2.5 * kPi);
    // The root counts its block's line once, 10 in all, while the insert that refers to the block
    // has length 0.
    auto root = makeCollection("ROOT");
    PathPrimitive* block = add(*root, makeCollection("B"));
    add(*block, makeLine({0, 0, 0}, {10, 0, 0}));
    PathPrimitive* insert = add(*root, makeInsert("B", {0, 0, 0}, 0));
    EXPECT_EQ(insert->length(), 0.0);
    EXPECT_DOUBLE_EQ(root->length(), 10);
}

// Each case carries a factory so that every check builds a fresh primitive.
struct TangentCase
{
    const char* what;
    std::function<std::unique_ptr<PathPrimitive>()> make;
    Vertex3D at;
    double tangent;
};

// The tangent is the direction of travel in the plane: a counter-clockwise arc heads 90 degrees
// past the point's angle, a clockwise one 90 before it (45 gives 315). A line heads along its xy
// projection, so (1,1,-10) gives 45; a point gives 0.
TEST(TangentAngle, Table)
{
    const TangentCase cases[] = {
        {"ccw arc at 0",
         [] {
             return makeArc({0, 0, 0}, 1, 0, 90);
         },
         {1, 0, 0},
         90},
        {"cw arc at 0",
         [] {
             return makeArc({0, 0, 0}, 1, 90, 0);
         },
         {1, 0, 0},
         270},
        {"ccw arc at 270",
         [] {
             return makeArc({0, 0, 0}, 1, 180, 360);
         },
         {0, -1, 0},
         0},
        {"cw arc at 90",
         [] {
             return makeArc({0, 0, 0}, 1, 180, 0);
         },
         {0, 1, 0},
         0},
        {"cw arc at 45",
         [] {
             return makeArc({0, 0, 0}, 1, 90, 0);
         },
         onCircle({}, 1, 45), 315},
        {"line down",
         [] {
             return makeLine({0, 0, 0}, {0, -1, 0});
         },
         {},
         270},
        {"line left",
         [] {
             return makeLine({0, 0, 0}, {-1, 0, 0});
         },
         {},
         180},
        {"line ramping down",
         [] {
             return makeLine({0, 0, 0}, {1, 1, -10});
         },
         {},
         45},
        {"point",
         [] {
             return makePoint({1, 1, 1});
         },
         {5, 5, 5},
         0},
    };
    for (const TangentCase& c : cases) {
        EXPECT_NEAR(c.make()->tangentAngle(c.at, nullptr), c.tangent, 1e-9) << c.what;
    }
}

// Chains answer for the child they are given; a null child or one outside the chain raises an
// error. Inserts and default-constructed primitives are unsupported, and a vertical line has no xy
// length and raises the zero-division error.
TEST(TangentAngle, ContainersAskTheirChild)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    PathPrimitive* up = add(*chain, makeLine({10, 0, 0}, {10, 10, 0}));
    EXPECT_DOUBLE_EQ(chain->tangentAngle({10, 5, 0}, up), 90);
    EXPECT_EQ(errorOf([&] { chain->tangentAngle({}, nullptr); }),
              "Error: subprimititve for tangent calculation not defined" + kToolsFile + "712");
    PathPrimitive foreign;
    foreign.initLine({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(errorOf([&] { chain->tangentAngle({}, &foreign); }),
              "Error: cannot calculate tangent - object not in chain" + kToolsFile + "720");
    const auto insert = makeInsert("B", {}, 0);
    EXPECT_EQ(errorOf([&] { insert->tangentAngle({}, nullptr); }),
              "Error: feature not supported" + kToolsFile + "706");
    PathPrimitive unknown;
    EXPECT_EQ(errorOf([&] { unknown.tangentAngle({}, nullptr); }),
              "Error: feature not supported" + kToolsFile + "706");
    const auto zero = makeLine({1, 1, 0}, {1, 1, 5});
    EXPECT_EQ(errorOf([&] { zero->tangentAngle({}, nullptr); }), kZeroDivision);
}

// For the counter-clockwise arc from 0 to 90, the tangent at its end is 90 + 90 = 180 and at its
// start 90. A chain takes its first part's start and its last part's end; an empty chain, a
// waypoint and a collection are unsupported.
TEST(EndTangent, EndsOfElementsAndChains)
{
    EXPECT_NEAR(makeArc({0, 0, 0}, 1, 0, 90)->endTangent(true), 180, 1e-9);
    EXPECT_NEAR(makeArc({0, 0, 0}, 1, 0, 90)->endTangent(false), 90, 1e-9);
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makeLine({10, 0, 0}, {10, 10, 0}));
    EXPECT_DOUBLE_EQ(chain->endTangent(false), 0);
    EXPECT_DOUBLE_EQ(chain->endTangent(true), 90);
    EXPECT_EQ(makePoint({})->endTangent(true), 0);
    const std::string unsupported = "Error: feature not supported" + kToolsFile + "771";
    PathPrimitive waypoint;
    waypoint.initWaypoint({});
    EXPECT_EQ(errorOf([&] { waypoint.endTangent(false); }), unsupported);
    EXPECT_EQ(errorOf([&] { makeChain()->endTangent(true); }), unsupported);
    auto collection = makeCollection();
    add(*collection, makeLine({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(errorOf([&] { collection->endTangent(true); }), unsupported);
}

// Incoming and outgoing tangent angles, the offset, whether a corner arc results, and its start
// and end angles.
struct CornerCase
{
    double in, out, offset;
    bool arc;
    double start, end;
};

class CornerArc : public ::testing::TestWithParam<CornerCase>
{
};

// Both outputs start at -999, so when no arc results the test also checks that they were left
// untouched.
TEST_P(CornerArc, Table)
{
    const CornerCase c = GetParam();
    double start = -999;
    double end = -999;
    EXPECT_EQ(cornerArcAngles(c.in, c.out, c.offset, start, end), c.arc);
    EXPECT_DOUBLE_EQ(start, c.arc ? c.start : -999);
    EXPECT_DOUBLE_EQ(end, c.arc ? c.end : -999);
}

// For a left turn with a positive offset the arc runs 90 degrees below each tangent: 0 and 90 give
// -90 to 0. In the last rows -100 and -50 each gain a turn, becoming 260 and 310, which gives 170
// to 220.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerArc,
    ::testing::Values(
        // Left turn.
        CornerCase{0, 90, 2, true, -90, 0}, CornerCase{0, 90, -2, false, 0, 0},
        // Straight on.
        CornerCase{0, 0, 2, false, 0, 0}, CornerCase{0, 0, -2, false, 0, 0},
        // Right turn.
        CornerCase{0, 270, 2, false, 0, 0}, CornerCase{0, 270, -2, true, 450, 360},
        // Reversals: g = 0 for either sign, g = 360 for a positive offset only.
        CornerCase{180, 0, 2, true, 90, 270}, CornerCase{180, 0, -2, true, 270, 90},
        CornerCase{0, 180, 2, true, -90, 90}, CornerCase{0, 180, -2, false, 0, 0},
        // No offset, no arc.
        CornerCase{0, 90, 0, false, 0, 0}, CornerCase{0, 270, 0, false, 0, 0},
        // Both angles beyond a turn are brought back by one.
        CornerCase{-100, -50, 2, true, 170, 220}, CornerCase{500, 540, 2, true, 50, 90}));

// ---------------------------------------------------------------------------
// Trimming

TEST(TrimLine, MovesOrCollapsesOneEnd)
{
    // Trims the line from (0,0,0) to (10,0,0); whichEnd 1 moves the end and 0 the start, and the
    // expected type and endpoints follow.
    struct Case
    {
        const char* what;
        Vertex3D p;
        int kind;
        int whichEnd;
        PrimitiveType type;
        Vertex3D start, end;
    };
    const Case cases[] = {
        {"end onto line", {4, 0, 0}, ON_PRIMITIVE, 1, PrimitiveType::LINE, {0, 0, 0}, {4, 0, 0}},
        {"start onto line", {4, 0, 0}, ON_PRIMITIVE, 0, PrimitiveType::LINE, {4, 0, 0}, {10, 0, 0}},
        {"end before start",
         {-2, 0, 0},
         BEFORE_START,
         1,
         PrimitiveType::POINT,
         {0, 0, 0},
         {0, 0, 0}},
        {"start before start",
         {-2, 0, 0},
         BEFORE_START,
         0,
         PrimitiveType::LINE,
         {0, 0, 0},
         {10, 0, 0}},
        {"start after end", {12, 0, 0}, AFTER_END, 0, PrimitiveType::POINT, {10, 0, 0}, {10, 0, 0}},
        {"end after end", {12, 0, 0}, AFTER_END, 1, PrimitiveType::LINE, {0, 0, 0}, {10, 0, 0}},
        {"off arc", {4, 0, 0}, OFF_ARC, 1, PrimitiveType::LINE, {0, 0, 0}, {10, 0, 0}},
        {"off primitive", {4, 3, 0}, OFF_PRIMITIVE, 1, PrimitiveType::LINE, {0, 0, 0}, {10, 0, 0}},
        {"end onto start", {0, 0, 0}, ON_PRIMITIVE, 1, PrimitiveType::POINT, {0, 0, 0}, {0, 0, 0}},
    };
    // Each case starts from a new line. The table shows that only ON_PRIMITIVE moves an end, that
    // BEFORE_START on the end and AFTER_END on the start collapse the line into a point, and that
    // the other kinds leave it as it was.
    for (const Case& c : cases) {
        auto line = makeLine({0, 0, 0}, {10, 0, 0});
        line->trim(c.p, c.kind, c.whichEnd, nullptr);
        EXPECT_EQ(line->type(), c.type) << c.what;
        EXPECT_EQ(line->endpoint(false), c.start) << c.what;
        EXPECT_EQ(line->endpoint(true), c.end) << c.what;
        // After collapsing, the point's centre must hold the remaining position.
        if (c.type == PrimitiveType::POINT) {
            EXPECT_EQ(line->center(), c.start) << c.what;
        }
    }
}

TEST(TrimArc, AnglesFollowTheMovedEnd)
{
    // Angles of an arc about (1,1) with radius 2 before trimming, the end moved, the angle of the
    // new point, and the angles and closedness expected after.
    struct Case
    {
        double start, end;
        int whichEnd;
        double at;
        double wantStart, wantEnd;
        bool closed;
    };
    // From 300 to 390, moving the start to 10 leaves 10 to 30, so the kept end is reduced by a
    // turn. Clockwise from 390, it gives 370 to 300. A full circle trimmed at 180 becomes the open
    // arc from 0 to 180.
    const Case cases[] = {
        {0, 90, 1, 45, 0, 45, false},     {0, 90, 0, 45, 45, 90, false},
        {300, 390, 0, 10, 10, 30, false}, {300, 390, 1, 350, 300, 350, false},
        {90, 0, 1, 45, 90, 45, false},    {390, 300, 0, 10, 370, 300, false},
        {0, 360, 1, 180, 0, 180, false},  {360, 0, 0, 90, 90, 0, false},
    };
    for (const Case& c : cases) {
        auto arc = makeArc({1, 1, 0}, 2, c.start, c.end);
        const Vertex3D p = onCircle({1, 1, 0}, 2, c.at);
        arc->trim(p, ON_PRIMITIVE, c.whichEnd, nullptr);
        EXPECT_EQ(arc->type(), PrimitiveType::ARC);
        EXPECT_NEAR(arc->startAngle(), c.wantStart, 1e-9) << c.start << " " << c.end;
        EXPECT_NEAR(arc->endAngle(), c.wantEnd, 1e-9) << c.start << " " << c.end;
        EXPECT_EQ(arc->isClosed(), c.closed);
        // The moved end must land exactly on the given point, not merely on the circle.
        EXPECT_EQ(arc->endpoint(c.whichEnd == 1), p);
    }
    // Trimming an end onto the other collapses the arc.
    auto arc = makeArc({0, 0, 0}, 1, 0, 270);
    // The end of 0 to 270 is moved onto the start at (1,0,0), which collapses the arc into a point
    // there.
    arc->trim({1, 0, 0}, ON_PRIMITIVE, 1, nullptr);
    EXPECT_EQ(arc->type(), PrimitiveType::POINT);
    EXPECT_EQ(arc->center(), Vertex3D(1, 0, 0));
}

// Three lines from (0,0) to (10,0), (10,10) and (0,10) in one chain under a root collection, so
// the root's endpoint shows whether a trim reaches the parent.
class TrimChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = makeCollection("ROOT");
        auto c = makeChain();
        l1 = add(*c, makeLine({0, 0, 0}, {10, 0, 0}));
        l2 = add(*c, makeLine({10, 0, 0}, {10, 10, 0}));
        l3 = add(*c, makeLine({10, 10, 0}, {0, 10, 0}));
        chain = add(*root, std::move(c));
    }
    std::unique_ptr<PathPrimitive> root;
    PathPrimitive* chain = nullptr;
    PathPrimitive* l1 = nullptr;
    PathPrimitive* l2 = nullptr;
    PathPrimitive* l3 = nullptr;
};

TEST_F(TrimChain, EndCutDropsLaterParts)
{
    // Cutting the end inside l2 at (10,5) drops l3 and moves l2, the chain and the root to the
    // cut.
    chain->trim({10, 5, 0}, ON_PRIMITIVE, 1, l2);
    ASSERT_EQ(chain->childCount(), 2);
    EXPECT_EQ(l2->endpoint(true), Vertex3D(10, 5, 0));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(10, 5, 0));
    EXPECT_EQ(root->endpoint(true), Vertex3D(10, 5, 0));
}

TEST_F(TrimChain, StartCutDropsEarlierPartsFoundThroughTheirCloneSource)
{
    auto copy = chain->clone();
    // The copy is trimmed while the original l2 is named; the copy's part is found through its
    // cloneSource, the part before it is dropped, and the original chain keeps all three parts.
    copy->trim({10, 5, 0}, ON_PRIMITIVE, 0, l2);
    ASSERT_EQ(copy->childCount(), 2);
    EXPECT_EQ(copy->childAt(0)->cloneSource(), l2);
    EXPECT_EQ(copy->endpoint(false), Vertex3D(10, 5, 0));
    EXPECT_EQ(copy->endpoint(true), Vertex3D(0, 10, 0));
    EXPECT_EQ(chain->childCount(), 3);
}

// A part copied from a later one (or from one since deleted, whose address a
// later part took) must not be cut in its place.
TEST(TrimChainOfCopies, TheNamedPartIsCutBeforeAnyCopyOfIt)
{
    auto chain = makeChain();
    auto later = makeLine({10, 0, 0}, {10, 10, 0});
    // The first part is cloned from the later line and then reshaped, so its cloneSource also
    // points at the line that will be named in the trim.
    auto copy = later->clone(nullptr);
    copy->initLine({0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(copy->cloneSource(), later.get());
    PathPrimitive* first = add(*chain, std::move(copy));
    PathPrimitive* second = add(*chain, std::move(later));
    // Only the named second part may be cut: the first keeps its end at (10,0,0), and the single
    // part after the cut is dropped.
    chain->trim({10, 5, 0}, ON_PRIMITIVE, 1, second);
    ASSERT_EQ(chain->childCount(), 2);
    EXPECT_EQ(first->endpoint(true), Vertex3D(10, 0, 0));
    EXPECT_EQ(second->endpoint(true), Vertex3D(10, 5, 0));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(10, 5, 0));
}

TEST_F(TrimChain, CutAtTheEndOfAPartStillMovesTheChainsEnd)
{
    // Cutting at l2's own end still drops l3 and sets the chain's end to (10,10,0).
    chain->trim({10, 10, 0}, ON_PRIMITIVE, 1, l2);
    ASSERT_EQ(chain->childCount(), 2);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(10, 10, 0));
    EXPECT_EQ(root->endpoint(true), Vertex3D(10, 10, 0));
}

TEST_F(TrimChain, CollapseIntoAPointDeletesTheParts)
{
    // Moving the end onto the chain's start turns the chain itself into a point and deletes all
    // its parts.
    chain->trim({0, 0, 0}, ON_PRIMITIVE, 1, l1);
    EXPECT_EQ(chain->type(), PrimitiveType::POINT);
    EXPECT_EQ(chain->center(), Vertex3D(0, 0, 0));
    EXPECT_EQ(chain->childCount(), 0);
    EXPECT_TRUE(chain->children().empty());
    EXPECT_EQ(root->endpoint(true), Vertex3D(0, 0, 0));
}

TEST_F(TrimChain, Errors)
{
    // The root is a collection, BEFORE_START is refused for chains, and a null or foreign part
    // cannot be trimmed.
    EXPECT_EQ(errorOf([&] {
                  root->trim({1, 0, 0}, ON_PRIMITIVE, 1, l1);
              }),
              "Error: cannot trimm collections!!!" + kToolsFile + "777");
    EXPECT_EQ(errorOf([&] {
                  chain->trim({-1, 0, 0}, BEFORE_START, 1, l1);
              }),
              "Error: cannot trimm chains" + kToolsFile + "782");
    EXPECT_EQ(errorOf([&] {
                  chain->trim({5, 0, 0}, ON_PRIMITIVE, 1, nullptr);
              }),
              "Error: subprimititve to trimm not defined" + kToolsFile + "887");
    PathPrimitive foreign;
    EXPECT_EQ(errorOf([&] {
                  chain->trim({5, 0, 0}, ON_PRIMITIVE, 1, &foreign);
              }),
              "Error: cannot trimm - object not in chain" + kToolsFile + "895");
    // A point equal to the moved end changes nothing, whatever the kind.
    EXPECT_NO_THROW(chain->trim({0, 10, 0}, BEFORE_START, 1, nullptr));
    // The chain's end is already (0,10,0), so the call returns without error and the chain keeps
    // all three parts.
    EXPECT_EQ(chain->childCount(), 3);
}

TEST(TrimOthers, PointsAndInstancesStay)
{
    // Points and inserts ignore trimming: the point stays where it was and the insert keeps its
    // type.
    auto point = makePoint({1, 1, 1});
    point->trim({2, 2, 2}, ON_PRIMITIVE, 1, nullptr);
    EXPECT_EQ(point->center(), Vertex3D(1, 1, 1));
    auto insert = makeInsert("B", {0, 0, 0}, 0);
    insert->trim({2, 2, 2}, ON_PRIMITIVE, 1, nullptr);
    EXPECT_EQ(insert->type(), PrimitiveType::INSERT);
}

// ---------------------------------------------------------------------------
// Closest point

TEST(ClosestPoint, LinesInThePlane)
{
    // The answer holds the nearest point, its distance in the plane and the primitive hit;
    // (-3,4,0) lies before the start, so it gets the start at distance 5.
    const auto line = makeLine({0, 0, 0}, {10, 0, 0});
    struct Case
    {
        Vertex3D q, point;
        double distance;
    };
    const Case cases[] = {
        {{5, 3, 0}, {5, 0, 0}, 3},
        {{-3, 4, 0}, {0, 0, 0}, 5},
        {{13, -4, 0}, {10, 0, 0}, 5},
        // Height plays no part in the distance.
        {{5, 3, 100}, {5, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        const ClosestPoint r = line->closestPoint(c.q);
        EXPECT_EQ(r.point, c.point);
        EXPECT_DOUBLE_EQ(r.distance, c.distance);
        EXPECT_EQ(r.primitive, line.get());
    }
    // On a ramp the plane projection lands halfway, at x 5, and the height is taken there, giving
    // z -5. A line only 0.00004 long answers with its start.
    const auto ramp = makeLine({0, 0, 0}, {10, 0, -10});
    EXPECT_EQ(ramp->closestPoint({5, 2, 0}).point, Vertex3D(5, 0, -5));
    const auto tiny = makeLine({1, 1, 0}, {1.00004, 1, 0});
    EXPECT_EQ(tiny->closestPoint({5, 5, 0}).point, Vertex3D(1, 1, 0));
}

TEST(ClosestPoint, ArcsChainsAndOthers)
{
    const auto arc = makeArc({0, 0, 0}, 2, 0, 90);
    // (3,3) lies at 45 degrees, so the answer is the circle point there at distance √18 - 2;
    // points outside the sweep get the nearer end.
    ClosestPoint r = arc->closestPoint({3, 3, 0});
    EXPECT_EQ(r.point, onCircle({}, 2, 45));
    EXPECT_NEAR(r.distance, std::sqrt(18.0) - 2, 1e-12);
    r = arc->closestPoint({-1, -3, 0});
    EXPECT_EQ(r.point, Vertex3D(2, 0, 0));
    r = arc->closestPoint({-3, 1, 0});
    EXPECT_EQ(r.point, Vertex3D(0, 2, 0));
    // Equally far from both ends: the end point.
    r = arc->closestPoint({-1, -1, 0});
    EXPECT_EQ(r.point, Vertex3D(0, 2, 0));

    // A chain answers with the part holding the nearest point and reports that part, here the
    // second line at distance 2.
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    PathPrimitive* second = add(*chain, makeLine({10, 0, 0}, {10, 10, 0}));
    r = chain->closestPoint({12, 6, 0});
    EXPECT_EQ(r.point, Vertex3D(10, 6, 0));
    EXPECT_EQ(r.primitive, second);
    EXPECT_DOUBLE_EQ(r.distance, 2);

    // An empty collection finds nothing: no primitive and an infinite distance.
    const ClosestPoint empty = makeCollection()->closestPoint({1, 1, 1});
    EXPECT_EQ(empty.primitive, nullptr);
    EXPECT_EQ(empty.distance, std::numeric_limits<double>::infinity());

    // The empty nested collection yields nothing, so the point at distance 3 wins.
    auto collection = makeCollection();
    add(*collection, makeCollection());
    PathPrimitive* point = add(*collection, makePoint({4, 4, 0}));
    r = collection->closestPoint({4, 7, 0});
    EXPECT_EQ(r.primitive, point);
    EXPECT_DOUBLE_EQ(r.distance, 3);
}
