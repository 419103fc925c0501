#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Points = std::vector<Vertex3D>;

void expectVertex(const Vertex3D& actual, double x, double y, double z = 0.0,
                  double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance) << vertexToString(actual).toStdString();
    EXPECT_NEAR(actual.y(), y, tolerance) << vertexToString(actual).toStdString();
    EXPECT_NEAR(actual.z(), z, tolerance) << vertexToString(actual).toStdString();
}

void expectBox(const PathPrimitive& p, double x0, double y0, double x1, double y1,
               double tolerance = 1e-6)
{
    const BoundingBox box = p.boundingBox();
    EXPECT_NEAR(box.min().x(), x0, tolerance);
    EXPECT_NEAR(box.min().y(), y0, tolerance);
    EXPECT_NEAR(box.max().x(), x1, tolerance);
    EXPECT_NEAR(box.max().y(), y1, tolerance);
}

QStringList childNames(const PathPrimitive& p)
{
    QStringList names;
    for (const PathPrimitive* child : p.children()) {
        names << child->name();
    }
    return names;
}

} // namespace

TEST(OffsetOfLeaves, LinesMoveToTheRightOfTravelForPositiveOffsets)
{
    auto line = makeLine({0, 0, 0}, {10, 0, 0});
    auto right = line->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->type(), PrimitiveType::LINE);
    expectVertex(right->endpoint(false), 0, -1);
    expectVertex(right->endpoint(true), 10, -1);
    auto left = line->generateOffsetPath(outlineParams(-1));
    expectVertex(left->endpoint(false), 0, 1);
    expectVertex(left->endpoint(true), 10, 1);
}

// A sloped line keeps its slope; its offset is taken square to it in the XY
// plane, so that it stays at the full distance and length.
TEST(OffsetOfLeaves, TheNormalOfASlopedLineLiesInThePlane)
{
    auto line = makeLine({0, 0, 0}, {10, 0, 10});
    auto result = line->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(result);
    expectVertex(result->endpoint(false), 0, -1, 0);
    expectVertex(result->endpoint(true), 10, -1, 10);
}

TEST(OffsetOfLeaves, ArcsGrowOrShrinkWithTheirSense)
{
    auto ccw = makeArc({1, 1, 0}, 5, 0, 90);
    auto grown = ccw->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(grown);
    EXPECT_DOUBLE_EQ(grown->radius(), 6);
    EXPECT_EQ(grown->startAngle(), 0);
    EXPECT_EQ(grown->endAngle(), 90);
    expectVertex(grown->center(), 1, 1);

    auto cw = makeArc({1, 1, 0}, 5, 90, 0);
    EXPECT_DOUBLE_EQ(cw->generateOffsetPath(outlineParams(1))->radius(), 4);
    EXPECT_FALSE(ccw->generateOffsetPath(outlineParams(-5)));
    EXPECT_FALSE(ccw->generateOffsetPath(outlineParams(-7)));
}

TEST(OffsetOfLeaves, PointsBecomeCirclesOrStayPoints)
{
    for (bool waypoint : {false, true}) {
        auto point = std::make_unique<PathPrimitive>();
        if (waypoint) {
            point->initWaypoint({3, 4, 0});
        } else {
            point->initPoint({3, 4, 0});
        }
        auto same = point->generateOffsetPath(outlineParams(0.00005));
        ASSERT_TRUE(same);
        EXPECT_EQ(same->type(), PrimitiveType::POINT);
        expectVertex(same->center(), 3, 4);

        auto ccw = point->generateOffsetPath(outlineParams(2));
        ASSERT_TRUE(ccw);
        EXPECT_EQ(ccw->type(), PrimitiveType::ARC);
        EXPECT_TRUE(ccw->isClosed());
        EXPECT_DOUBLE_EQ(ccw->radius(), 2);
        EXPECT_LT(ccw->startAngle(), ccw->endAngle());

        auto cw = point->generateOffsetPath(outlineParams(-2));
        ASSERT_TRUE(cw);
        EXPECT_DOUBLE_EQ(cw->radius(), 2);
        EXPECT_GT(cw->startAngle(), cw->endAngle());
    }
}

TEST(OffsetOfLeaves, KindsWithoutAnOffset)
{
    auto unknown = std::make_unique<PathPrimitive>();
    EXPECT_FALSE(unknown->generateOffsetPath(outlineParams(1)));
    auto insert = makeInsert("BLOCK", {0, 0, 0}, 0);
    EXPECT_FALSE(insert->generateOffsetPath(outlineParams(1)));

    auto group = makeCollection();
    add(*group, makeInsert("BLOCK", {0, 0, 0}, 0));
    auto result = group->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type(), PrimitiveType::COLLECTION);
    EXPECT_EQ(result->childCount(), 0);

    // A path no longer than the chaining tolerance is no offset.
    EXPECT_FALSE(makeLine({0, 0, 0}, {0.0008, 0, 0})->generateOffsetPath(outlineParams(1)));
    EXPECT_FALSE(makeArc({0, 0, 0}, 1, 0, 0.05)->generateOffsetPath(outlineParams(-0.99)));
}

TEST(OffsetOfLeaves, ResultsCarryTheToolAndComeDownToTheEndDepth)
{
    GenerationParams params = outlineParams(1);
    params.tool = 3;
    params.feedFactor = 0.75;
    params.safeDepth = 2.5;
    params.endDepth = 3;
    auto outline = makeLine({0, 0, 0}, {10, 0, 0})->generateOffsetPath(params);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->toolId(), 3);
    EXPECT_DOUBLE_EQ(outline->feedOverride(), 0.75);
    EXPECT_DOUBLE_EQ(outline->workSafeDepth(), 2.5);
    EXPECT_TRUE(outline->isTopLevelToolPath());
    expectVertex(outline->endpoint(false), 0, -1, -3);

    params.pocketing = true;
    auto square = makeRectangle(0, 0, 10, 10);
    params.offset = -1;
    params.pocketingOffset = -1;
    auto first = square->generateOffsetPath(params);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isTopLevelToolPath());
    EXPECT_DOUBLE_EQ(first->boundingBox().min().z(), -3);
    params.step = 1;
    auto second = first->generateOffsetPath(params);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isTopLevelToolPath());
    EXPECT_DOUBLE_EQ(second->boundingBox().min().z(), -3);
    expectBox(*second, 2, 2, 8, 8);
}

TEST(OffsetOfChains, ALeftTurnGetsACornerArcNumberedBetweenItsPieces)
{
    auto chain = makePolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    bool split = true;
    auto result = chain->generateOffsetPath(outlineParams(1), &split);
    ASSERT_TRUE(result);
    EXPECT_FALSE(split);
    EXPECT_EQ(result->type(), PrimitiveType::CHAIN);
    EXPECT_EQ(childNames(*result), QStringList({"Line 0", "fitter 1", "Line 2"}));
    const PathPrimitive* arc = result->childAt(1);
    expectVertex(arc->center(), 10, 0);
    EXPECT_DOUBLE_EQ(arc->radius(), 1);
    EXPECT_DOUBLE_EQ(arc->startAngle(), 270);
    EXPECT_DOUBLE_EQ(arc->endAngle(), 360);
    expectVertex(result->endpoint(false), 0, -1);
    expectVertex(result->endpoint(true), 11, 10);
}

TEST(OffsetOfChains, ARightTurnIsTrimmedWhereThePiecesCross)
{
    auto chain = makePolyline({{0, 0, 0}, {10, 0, 0}, {10, -10, 0}});
    auto result = chain->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->childCount(), 2);
    expectVertex(result->childAt(0)->endpoint(false), 0, -1);
    expectVertex(result->childAt(0)->endpoint(true), 9, -1);
    expectVertex(result->childAt(1)->endpoint(false), 9, -1);
    expectVertex(result->childAt(1)->endpoint(true), 9, -10);
}

TEST(OffsetOfChains, ClosedSquaresInBothDirections)
{
    // Counter-clockwise: every corner is a left turn, the right side is
    // outside, and every corner gets its arc.
    auto ccw = makeRectangle(0, 0, 10, 10);
    auto outside = ccw->generateOffsetPath(outlineParams(2));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->type(), PrimitiveType::CHAIN);
    EXPECT_EQ(outside->childCount(), 8);
    EXPECT_TRUE(outside->isClosed());
    expectBox(*outside, -2, -2, 12, 12);
    EXPECT_NEAR(outside->length(), 40 + 2 * kPi * 2, 1e-9);

    // Clockwise: the right side is inside, the pieces cross at the corners.
    ccw->reverse();
    auto inside = ccw->generateOffsetPath(outlineParams(2));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->childCount(), 4);
    EXPECT_TRUE(inside->isClosed());
    expectBox(*inside, 2, 2, 8, 8);
    EXPECT_NEAR(inside->length(), 24, 1e-9);
}

TEST(OffsetOfChains, AZeroOffsetIsRegroupedOnly)
{
    auto square = makeRectangle(0, 0, 10, 10);
    auto result = square->generateOffsetPath(outlineParams(0));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type(), PrimitiveType::CHAIN);
    EXPECT_EQ(result->childCount(), 4);
    EXPECT_TRUE(result->isClosed());
    expectBox(*result, 0, 0, 10, 10);
}

// A point inside a contour is no piece of its outline: no circle about it.
TEST(OffsetOfChains, APointInsideAChainGivesNoPiece)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {5, 0, 0}));
    add(*chain, makePoint({5, 0, 0}));
    add(*chain, makeLine({5, 0, 0}, {5, 5, 0}));
    auto result = chain->generateOffsetPath(outlineParams(1));
    ASSERT_TRUE(result);
    EXPECT_EQ(childNames(*result), QStringList({"Line 0", "fitter 1", "Line 2"}));
    EXPECT_NEAR(pathDistance(*result, *chain), 1, 1e-9);

    auto onlyPoints = makeChain();
    add(*onlyPoints, makePoint({5, 0, 0}));
    EXPECT_FALSE(onlyPoints->generateOffsetPath(outlineParams(1)));
    EXPECT_FALSE(onlyPoints->generateOffsetPath(outlineParams(-1)));
}

// The fillet between the lines is too small for the offset and vanishes.
// Its joints still get their corners, centred on them, so that the offset
// goes round the outer corner instead of breaking off there.
TEST(OffsetOfChains, CornersAreTakenAtEveryJointAlsoBesideAVanishedArc)
{
    auto chain = makeChain();
    add(*chain, makeLine({-10, 0, 0}, {0, 0, 0}));
    add(*chain, makeArc({0, 1, 0}, 1, -90, 0));
    add(*chain, makeLine({1, 1, 0}, {10, 1, 0}));
    auto result = chain->generateOffsetPath(outlineParams(-3));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type(), PrimitiveType::CHAIN);
    expectVertex(result->endpoint(false), -10, 3);
    expectVertex(result->endpoint(true), 10, 4);
    ASSERT_EQ(result->childCount(), 3);
    const PathPrimitive* corner = result->childAt(1);
    EXPECT_EQ(corner->type(), PrimitiveType::ARC);
    expectVertex(corner->center(), 1, 1);
    expectVertex(result->childAt(0)->endpoint(true), 1 - std::sqrt(5.0), 3, 0, 1e-6);
    EXPECT_NEAR(pathDistance(*result, *chain), 3, 1e-6);
}

// A piece shorter than the smallest offset still has its offset inside a
// chain: dropping it leaves a gap in the ring that widens, pass by pass, in
// the rings of a pocket until one breaks apart.
TEST(OffsetOfChains, ShortPiecesInsideAChainKeepTheirOffsetSoThePiecesMeet)
{
    const double chamfer = 0.0008 / std::sqrt(2.0);
    auto square = makePolyline(
        {{0, 0, 0}, {10 - chamfer, 0, 0}, {10, chamfer, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    auto result = square->generateOffsetPath(outlineParams(2));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->type(), PrimitiveType::CHAIN);
    EXPECT_TRUE(result->isClosed());
    const int count = result->childCount();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const Vertex3D end = result->childAt(i)->endpoint(true);
        const Vertex3D next = result->childAt((i + 1) % count)->endpoint(false);
        EXPECT_NEAR((end - next).length(), 0.0, 1e-9) << "after piece " << i;
    }
    EXPECT_NEAR(pathDistance(*result, *square), 2, 1e-9);
}

TEST(OffsetOfChains, AThinContourFallsApartAndSetsTheSplitFlag)
{
    // Two 10 x 10 squares joined by a 10 long neck 1 wide: inward by 1
    // leaves two rings, each reaching into the mouth of the neck with the
    // corner arcs about the mouth's corners.
    auto dumbbell = makePolyline({{0, 0, 0},
                                  {10, 0, 0},
                                  {10, 4.5, 0},
                                  {20, 4.5, 0},
                                  {20, 0, 0},
                                  {30, 0, 0},
                                  {30, 10, 0},
                                  {20, 10, 0},
                                  {20, 5.5, 0},
                                  {10, 5.5, 0},
                                  {10, 10, 0},
                                  {0, 10, 0},
                                  {0, 0, 0}});
    bool split = false;
    auto result = dumbbell->generateOffsetPath(outlineParams(-1), &split);
    ASSERT_TRUE(result);
    EXPECT_TRUE(split);
    EXPECT_EQ(result->type(), PrimitiveType::COLLECTION);
    ASSERT_EQ(result->childCount(), 2);
    for (const PathPrimitive* ring : result->children()) {
        EXPECT_EQ(ring->type(), PrimitiveType::CHAIN);
        EXPECT_TRUE(ring->isClosed());
        EXPECT_TRUE(ring->name().startsWith("SUBCHAIN")) << ring->name().toStdString();
    }
    const double mouth = std::sqrt(0.75);
    expectBox(*result->childAt(0), 1, 1, 10 - mouth, 9);
    expectBox(*result->childAt(1), 20 + mouth, 1, 29, 9);
    EXPECT_GE(pathDistance(*result, *dumbbell), 1 - kGougeClearance);

    // Outwards it stays one ring, and the split flag is cleared again.
    result = dumbbell->generateOffsetPath(outlineParams(1), &split);
    ASSERT_TRUE(result);
    EXPECT_FALSE(split);
    EXPECT_EQ(result->type(), PrimitiveType::CHAIN);
}

// Offsetting a 2 x 2 square inwards by 2 crosses every piece with every
// other at their very ends; what the loop removal leaves is the same square
// run backwards, right on the contour. No path may come that close.
TEST(OffsetOfChains, AnImpossibleOffsetGivesNoResult)
{
    EXPECT_FALSE(makeRectangle(4, 4, 6, 6)->generateOffsetPath(outlineParams(-2)));
    EXPECT_FALSE(makeRectangle(0, 0, 4, 4)->generateOffsetPath(outlineParams(-3)));
    auto circle = makeChain();
    add(*circle, makeCircle({0, 0, 0}, 2));
    EXPECT_FALSE(circle->generateOffsetPath(outlineParams(-2)));
    EXPECT_FALSE(circle->generateOffsetPath(outlineParams(-2.5)));
    auto smaller = circle->generateOffsetPath(outlineParams(-1.5));
    ASSERT_TRUE(smaller);
    EXPECT_DOUBLE_EQ(smaller->length(), kPi);
}

TEST(Pockets, ASquarePocketShrinksAndStops)
{
    auto square = makeRectangle(0, 0, 10, 10);
    const std::vector<PocketRing> rings = runPocket(*square, -2, -2);
    ASSERT_EQ(rings.size(), 2u);
    expectBox(*rings[0].ring, 2, 2, 8, 8);
    expectBox(*rings[1].ring, 4, 4, 6, 6);
    for (const PocketRing& r : rings) {
        EXPECT_TRUE(r.ring->isClosed());
        EXPECT_GE(pathDistance(*r.ring, *r.from), 2 - kGougeClearance);
        EXPECT_GE(pathDistance(*r.ring, *square), 2 * (r.pass + 1) - kGougeClearance);
    }
}

TEST(Pockets, PassesThatWouldGrowOrTurnBackGiveNoRing)
{
    auto square = makeRectangle(0, 0, 10, 10);
    GenerationParams params;
    params.pocketing = true;
    params.offset = -1;
    params.step = 1;
    params.pocketingOffset = 0;
    EXPECT_FALSE(square->generateOffsetPath(params));
    params.pocketingOffset = 1;
    EXPECT_FALSE(square->generateOffsetPath(params));
    params.pocketingOffset = -1;
    EXPECT_TRUE(square->generateOffsetPath(params));

    // A pocket outwards: its first ring may grow, no later one.
    auto circle = makeChain();
    add(*circle, makeCircle({0, 0, 0}, 2));
    const std::vector<PocketRing> outwards = runPocket(*circle, 1, 1);
    ASSERT_EQ(outwards.size(), 1u);
    EXPECT_NEAR(outwards[0].ring->length(), 2 * kPi * 3, 1e-9);
    auto point = makePoint({0, 0, 0});
    EXPECT_EQ(runPocket(*point, -2, -2).size(), 1u);
    auto line = makeLine({0, 0, 0}, {10, 0, 0});
    EXPECT_EQ(runPocket(*line, 1, 1).size(), 1u);

    // Inwards a circle shrinks ring by ring until nothing is left.
    const std::vector<PocketRing> inwards = runPocket(*circle, -0.5, -0.5);
    ASSERT_EQ(inwards.size(), 3u);
    EXPECT_NEAR(inwards.back().ring->length(), 2 * kPi * 0.5, 1e-9);
}

// A finely divided wavy contour whose valleys bend tighter than the offset:
// there many pieces cross one another in a fan, and deciding each crossing
// by its two pieces alone breaks the ring. The clearance of the parts
// between the crossings still finds it.
TEST(OffsetOfChains, AFanOfCrossingPiecesStillGivesTheRing)
{
    const int n = 1000;
    Points points;
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * kPi * (k % n) / n;
        const double r = 20 + 2 * std::sin(10 * a);
        points.emplace_back(r * std::cos(a), 0.7 * r * std::sin(a), 0);
    }
    auto contour = makePolyline(points);
    bool split = true;
    auto result = contour->generateOffsetPath(outlineParams(1), &split);
    ASSERT_TRUE(result);
    EXPECT_FALSE(split);
    EXPECT_EQ(result->type(), PrimitiveType::CHAIN);
    EXPECT_TRUE(result->isClosed());
    EXPECT_GE(pathDistance(*result, *contour), 1 - kGougeClearance);
    const BoundingBox box = result->boundingBox();
    const BoundingBox around = contour->boundingBox();
    EXPECT_NEAR(box.max().x(), around.max().x() + 1, 0.01);
    EXPECT_NEAR(box.min().y(), around.min().y() - 1, 0.01);
}

// The same kind of contour on either side, with more and sharper waves: where
// the fan breaks the ring, the pieces cut at every crossing still close into
// the one ring, clear of the contour.
TEST(OffsetOfChains, FansOnEitherSideStillCloseIntoOneRing)
{
    const struct
    {
        int waves;
        double amplitude;
        double offset;
    } cases[] = {{10, 2, -2}, {12, 1.5, -1.5}, {20, 1, 1.5}, {24, 2.5, -2.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waves);
        const int n = 1500;
        Points points;
        for (int k = 0; k <= n; ++k) {
            const double a = 2 * kPi * (k % n) / n;
            const double r = 20 + c.amplitude * std::sin(c.waves * a);
            points.emplace_back(r * std::cos(a), 0.7 * r * std::sin(a), 0);
        }
        auto contour = makePolyline(points);
        auto result = contour->generateOffsetPath(outlineParams(c.offset));
        ASSERT_TRUE(result);
        ASSERT_EQ(chainsOf(*result).size(), 1u);
        EXPECT_TRUE(result->isClosed());
        EXPECT_GE(pathDistance(*result, *contour), std::fabs(c.offset) - kGougeClearance);
    }
}

namespace {

// A random star polygon, counter-clockwise, with flaws as drawings bring
// them at some of its corners: ends that miss each other within the
// chaining tolerance, a spike that runs back over the side it came along,
// a tiny loop across a side, and a cusp that turns back a little off the
// path and on again.
std::unique_ptr<PathPrimitive> flawedStar(std::mt19937& rng)
{
    const auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const int n = std::uniform_int_distribution<int>(5, 16)(rng);
    Points corners;
    for (int i = 0; i < n; ++i) {
        const double angle = (i + uniform(0.1, 0.9)) * 360.0 / n;
        corners.push_back(PathPrimitive::pointOnCircle(uniform(10, 30), angle));
    }
    // The path as a list of sides, each from its own start point, so that a
    // side may start off where the one before it ends.
    std::vector<std::pair<Vertex3D, Vertex3D>> sides;
    Vertex3D at = corners[0];
    const auto to = [&](const Vertex3D& next) {
        sides.emplace_back(at, next);
        at = next;
    };
    for (int i = 1; i <= n; ++i) {
        const Vertex3D corner = corners[i % n];
        const Vertex3D along = (corner - at).normalized();
        const Vertex3D left(-along.y(), along.x(), 0);
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: // the next side starts a little off this one's end
            to(corner);
            at = corner;
            at.rx() += uniform(-0.0009, 0.0009);
            at.ry() += uniform(-0.0009, 0.0009);
            break;
        case 1: { // a spike back along the side and on again
            const Vertex3D middle = at + (corner - at) * uniform(0.2, 0.8);
            to(middle);
            to(middle - along * uniform(0.001, 0.01));
            to(middle);
            to(corner);
            break;
        }
        case 2: { // a loop across the side
            const double s = uniform(0.001, 0.004);
            const Vertex3D middle = at + (corner - at) * uniform(0.2, 0.8);
            to(middle + along * s);
            to(middle + along * s + left * s);
            to(middle + left * s);
            to(middle + along * (s / 2) - left * (s / 2));
            to(corner);
            break;
        }
        case 3: { // a cusp a degree off the path
            const Vertex3D middle = at + (corner - at) * uniform(0.2, 0.8);
            to(middle);
            const double angle = radiansToDegrees(std::atan2(along.y(), along.x()));
            const double back = uniform(0.001, 0.005);
            const double off = uniform(-2, 2);
            to(middle + PathPrimitive::pointOnCircle(back, angle + 180 + off));
            to(at + PathPrimitive::pointOnCircle(back, angle - off));
            to(corner);
            break;
        }
        default:
            to(corner);
        }
    }
    auto chain = makeChain();
    for (const auto& [from, end] : sides) {
        if (!(from == end)) {
            add(*chain, makeLine(from, end));
        }
    }
    return chain;
}

} // namespace

// Whatever a closed contour does on a scale below the offset, the tool can
// always go round it: its outside outline exists and keeps its distance.
TEST(OffsetOfChains, TheOutsideOutlineOfAFlawedContourAlwaysExists)
{
    std::mt19937 rng(4711);
    for (int i = 0; i < 60; ++i) {
        const std::unique_ptr<PathPrimitive> star = flawedStar(rng);
        ASSERT_TRUE(star->isClosed()) << i;
        const bool reverse = i % 2 == 1;
        if (reverse) {
            star->reverse();
        }
        for (const double d : {0.05, 0.4, 3.0}) {
            SCOPED_TRACE(testing::Message() << "star " << i << " at " << d);
            const auto result = star->generateOffsetPath(outlineParams(reverse ? -d : d));
            ASSERT_TRUE(result);
            for (const PathPrimitive* ring : chainsOf(*result)) {
                EXPECT_TRUE(ring->isClosed());
            }
            EXPECT_GE(pathDistance(*result, *star), d - kGougeClearance);
        }
    }
}

namespace {

// The arc from a to b that turns by sweep degrees (counter-clockwise when
// positive).
std::unique_ptr<PathPrimitive> arcFromTo(const Vertex3D& a, const Vertex3D& b, double sweep)
{
    const Vertex3D chord = b - a;
    const double half = degreesToRadians(std::fabs(sweep)) / 2;
    const double r = chord.length() / (2 * std::sin(half));
    const Vertex3D left(-chord.y(), chord.x(), 0);
    const Vertex3D centre =
        (a + b) / 2 + left * (r * std::cos(half) / chord.length() * (sweep > 0 ? 1 : -1));
    const double start = radiansToDegrees(std::atan2(a.y() - centre.y(), a.x() - centre.x()));
    return makeArc(centre, r, start, start + sweep);
}

} // namespace

// A 10 x 10 square whose bottom side bends a little where its pieces miss
// each other by less than the point tolerance (lines, an arc and a line,
// two arcs) or by less than the chaining tolerance: the pieces are joined
// before they are offset, and the outline on either side goes round the
// whole square.
TEST(OffsetOfChains, PiecesThatMeetOnlyWithinTheTolerancesAreJoined)
{
    const Vertex3D bend(5, 0.003, 0);
    const struct
    {
        const char* name;
        double sweepIn;  // 0: a line into the bend
        double sweepOut; // 0: a line out of it
        Vertex3D gap;
    } cases[] = {
        {"lines", 0, 0, {0.00001, -0.00001, 0}},
        {"arc and line", 0.3, 0, {-0.00002, 0.00001, 0}},
        {"two arcs", 0.3, -0.2, {0.00001, 0.00002, 0}},
        {"two arcs, the other way", -0.2, 0.3, {-0.00001, -0.00002, 0}},
        {"lines a long way apart", 0, 0, {0.0009, -0.0006, 0}},
        {"arcs a long way apart", 0.3, 0.4, {-0.0007, 0.0008, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertex3D into(0, 0, 0);
        const Vertex3D outOf(10, 0, 0);
        auto square = makeChain();
        add(*square, c.sweepIn == 0 ? makeLine(into, bend) : arcFromTo(into, bend, c.sweepIn));
        const Vertex3D on = bend + c.gap;
        add(*square, c.sweepOut == 0 ? makeLine(on, outOf) : arcFromTo(on, outOf, c.sweepOut));
        add(*square, makeLine({10, 0, 0}, {10, 10, 0}));
        add(*square, makeLine({10, 10, 0}, {0, 10, 0}));
        add(*square, makeLine({0, 10, 0}, {0, 0, 0}));
        ASSERT_TRUE(square->isClosed());
        for (const double d : {2.0, -2.0}) {
            SCOPED_TRACE(d);
            const auto result = square->generateOffsetPath(outlineParams(d));
            if (!result) {
                ADD_FAILURE() << "no outline";
                continue;
            }
            ASSERT_EQ(chainsOf(*result).size(), 1u);
            EXPECT_TRUE(result->isClosed());
            EXPECT_GE(pathDistance(*result, *square), 2 - kGougeClearance);
            const BoundingBox box = result->boundingBox();
            EXPECT_NEAR(box.max().x(), d > 0 ? 12 : 8, 1e-3);
            EXPECT_NEAR(box.max().y(), d > 0 ? 12 : 8, 1e-3);
            EXPECT_NEAR(box.min().x(), d > 0 ? -2 : 2, 1e-3);
        }
    }
}

// Whether a pocket ring leaves room for the next one: some point on its
// pocket side farther than the distance (and the tolerance) from it.
TEST(PocketRoom, IsFoundWhereAPointLiesFartherThanTheDistanceOnThePocketSide)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<PathPrimitive> ring;
        double side;
        double distance;
        bool room;
    };
    const double tol = kPocketRoomTolerance;
    auto reversedSquare = makeRectangle(0, 0, 10, 10);
    reversedSquare->reverse();
    Case cases[] = {
        {"square, centre far enough", makeRectangle(0, 0, 10, 10), -1.0, 5.0 - 2 * tol, true},
        {"square, centre within the tolerance", makeRectangle(0, 0, 10, 10), -1.0, 5.0 - tol / 2,
         false},
        {"square, distance beyond its middle", makeRectangle(0, 0, 10, 10), -1.0, 6.0, false},
        {"square, its outside", makeRectangle(0, 0, 10, 10), 1.0, 1.0, false},
        {"clockwise square, inside by a positive offset", std::move(reversedSquare), 1.0, 4.9,
         true},
        {"slot barely wider than twice the distance", makeRectangle(0, 0, 400, 3.0 + 4 * tol), -1.0,
         1.5, true},
        {"slot narrower than twice the distance", makeRectangle(0, 0, 400, 3.0), -1.0, 1.5, false},
        {"circle, centre far enough", makeCircle({0, 0, 0}, 5.0), -1.0, 4.9, true},
        {"circle, centre within the tolerance", makeCircle({0, 0, 0}, 5.0), -1.0, 4.999, false},
        {"open path", makePolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), -1.0, 1.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ring->leavesRoomInside(c.side, c.distance), c.room) << c.what;
    }
}
