/*
 * Tests PathAggregator, which rebuilds a collection of loose lines and arcs in place into one
 * flat, continuous chain. Parts are described as small Part records and built into a "Block"
 * collection or directly into a chain. aggregate() is checked case by case against expected leaves
 * (kind, start, end), continuity between neighbours, the closed flag and the total length. Further
 * tests call the lower-level operations directly: joinPair sorting how two parts meet,
 * connectingArc and arcSpan for the joining arc, joinPass grouping, cutLoop and splitLoops on a
 * self-crossing chain, groupCount, keepLongest and flatten. A last group covers the error raised
 * when a joining arc does not reach the next part.
 */
#include "pathmodel/PathAggregator.h"

#include "PrimitiveTestSupport.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A part of a drawing: a line from a to b, or an arc about a with radius r
// from angle s to angle e.
struct Part
{
    // make() builds a line only for LINE; any other value is built as an arc.
    PrimitiveType type;
    // Start of a line, or centre of an arc.
    Vertex3D a;
    // End of a line; arcs ignore it.
    Vertex3D b;
    // Radius and start and end angles, used only for arcs; the angles are in degrees, as makeArc
    // takes them.
    double r = 0.0;
    double s = 0.0;
    double e = 0.0;
};

Part line(double x0, double y0, double x1, double y1)
{
    // Every part lies in the z = 0 plane, so all expected points have z = 0.
    return {PrimitiveType::LINE, Vertex3D(x0, y0, 0), Vertex3D(x1, y1, 0)};
}

std::unique_ptr<PathPrimitive> make(const Part& part)
{
    if (part.type == PrimitiveType::LINE) {
        return makeLine(part.a, part.b);
    }
    return makeArc(part.a, part.r, part.s, part.e);
}

std::unique_ptr<PathPrimitive> collectionOf(const std::vector<Part>& parts)
{
    // The container is named "Block" so tests can tell a container left untouched from one renamed
    // "Chain" by aggregation.
    auto container = makeCollection("Block");
    for (const Part& part : parts) {
        add(*container, make(part));
    }
    return container;
}

std::unique_ptr<PathPrimitive> chainOf(const std::vector<Part>& parts)
{
    // Builds the chain directly, without aggregation, for the tests that work on chains that
    // already exist.
    auto chain = makeChain();
    for (const Part& part : parts) {
        add(*chain, make(part));
    }
    return chain;
}

// A bow-tie whose two lobes cross at (30/7, 0); the right lobe is the larger.
const std::vector<Part> kBowTie = {line(0, -1, 30, 6), line(30, 6, 30, -6), line(30, -6, 0, 1),
                                   line(0, 1, 0, -1)};
// The first line runs y = -1 + 7x/30, which reaches y = 0 at x = 30/7; the third line crosses the
// axis at the same point.
const Vertex3D kBowTieCrossing(30.0 / 7.0, 0, 0);
// The right lobe is two slanted sides from the crossing to (30, ±6), each hypot(30 - 30/7, 6)
// long, plus the vertical side of length 12.
const double kRightLobeLength = std::hypot(30 - 30.0 / 7.0, 6) * 2 + 12;

// Expected leaf: kind, start and end.
struct Leaf
{
    PrimitiveType type;
    Vertex3D start;
    Vertex3D end;
};

Leaf lineLeaf(double x0, double y0, double x1, double y1)
{
    return {PrimitiveType::LINE, Vertex3D(x0, y0, 0), Vertex3D(x1, y1, 0)};
}

Leaf arcLeaf(double x0, double y0, double x1, double y1)
{
    return {PrimitiveType::ARC, Vertex3D(x0, y0, 0), Vertex3D(x1, y1, 0)};
}

void expectLeaves(const PathPrimitive& container, const std::vector<Leaf>& expected)
{
    // ASSERT stops the helper on a count mismatch before childAt could be indexed past the end.
    ASSERT_EQ(container.childCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < container.childCount(); ++i) {
        const PathPrimitive* child = container.childAt(i);
        // Each failure is labelled with the index of the child it concerns.
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(child->type(), expected[i].type);
        // endpoint(false) is the start and endpoint(true) the end; the streamed text shows the
        // actual point when they differ.
        EXPECT_EQ(child->endpoint(false), expected[i].start)
            << vertexToString(child->endpoint(false)).toStdString();
        EXPECT_EQ(child->endpoint(true), expected[i].end)
            << vertexToString(child->endpoint(true)).toStdString();
    }
}

struct AggregateCase
{
    const char* name;
    std::vector<Part> parts;
    bool closed;
    double radius;
    std::vector<Leaf> expected;
    bool expectClosed;
    double expectLength;
};

class Aggregate : public ::testing::TestWithParam<AggregateCase>
{
};

TEST_P(Aggregate, LeavesOneFlatContour)
{
    const AggregateCase& c = GetParam();
    auto container = collectionOf(c.parts);
    // Aggregation changes the container itself: it becomes a chain named "Chain" rather than a new
    // object being returned.
    PathAggregator::aggregate(*container, c.closed, c.radius);

    EXPECT_EQ(container->type(), PrimitiveType::CHAIN);
    EXPECT_EQ(container->name(), QString("Chain"));
    expectLeaves(*container, c.expected);
    // Each part must start exactly where the previous one ends, with no gap left between them.
    for (int i = 1; i < container->childCount(); ++i) {
        EXPECT_EQ(container->childAt(i)->endpoint(false), container->childAt(i - 1)->endpoint(true))
            << "part " << i << " does not continue the contour";
    }
    EXPECT_EQ(container->isClosed(), c.expectClosed);
    EXPECT_NEAR(container->length(), c.expectLength, 1e-6);
    if (!c.expected.empty()) {
        EXPECT_EQ(container->endpoint(false), c.expected.front().start);
        EXPECT_EQ(container->endpoint(true), c.expected.back().end);
    }
}

// Length of a quarter circle of radius 1, the arc inserted at each right-angle turn below; for
// example, 9 + π/2 + 9 gives 18 + kQuarter.
const double kQuarter = kPi / 2;

// In the trimming case the lines cross at (8,0), giving 8 + 5 = 13. In the arc cases the lines'
// extensions meet at (10,0), and the radius-1 arc runs from (9,0) to (10,±1) on the side the
// radius sign picks. In the square cases the overhangs are cut back to the corners, giving 4 × 10
// = 40. The two parallel lines cannot be joined, so the two-part group of length 15 beats the lone
// line of length 10.
INSTANTIATE_TEST_SUITE_P(
    PathAggregator, Aggregate,
    ::testing::Values(
        AggregateCase{"PartsThatMeetStayAsTheyAre",
                      {line(0, 0, 10, 0), line(10, 0, 10, 5)},
                      false,
                      1,
                      {lineLeaf(0, 0, 10, 0), lineLeaf(10, 0, 10, 5)},
                      false,
                      15},
        AggregateCase{"CrossingPartsAreTrimmedToTheCrossing",
                      {line(0, 0, 10, 0), line(8, -2, 8, 5)},
                      false,
                      1,
                      {lineLeaf(0, 0, 8, 0), lineLeaf(8, 0, 8, 5)},
                      false,
                      13},
        AggregateCase{"PositiveRadiusTurnsLeftWithAnArc",
                      {line(0, 0, 9, 0), line(10, 1, 10, 10)},
                      false,
                      1,
                      {lineLeaf(0, 0, 9, 0), arcLeaf(9, 0, 10, 1), lineLeaf(10, 1, 10, 10)},
                      false,
                      18 + kQuarter},
        AggregateCase{"NegativeRadiusTurnsRightWithAnArc",
                      {line(0, 0, 9, 0), line(10, -1, 10, -10)},
                      false,
                      -1,
                      {lineLeaf(0, 0, 9, 0), arcLeaf(9, 0, 10, -1), lineLeaf(10, -1, 10, -10)},
                      false,
                      18 + kQuarter},
        AggregateCase{
            "ClosedJoinsTheLastPartToTheFirst",
            {line(-1, 0, 11, 0), line(10, -1, 10, 11), line(11, 10, -1, 10), line(0, 11, 0, -1)},
            true,
            1,
            {lineLeaf(0, 0, 10, 0), lineLeaf(10, 0, 10, 10), lineLeaf(10, 10, 0, 10),
             lineLeaf(0, 10, 0, 0)},
            true,
            40},
        // Left open, the overhanging ends cross: the square is cut out as a
        // loop and outlasts the two stubs.
        AggregateCase{
            "OpenOverhangingEndsAreCutOffAsALoop",
            {line(-1, 0, 11, 0), line(10, -1, 10, 11), line(11, 10, -1, 10), line(0, 11, 0, -1)},
            false,
            1,
            {lineLeaf(0, 0, 10, 0), lineLeaf(10, 0, 10, 10), lineLeaf(10, 10, 0, 10),
             lineLeaf(0, 10, 0, 0)},
            true,
            40},
        AggregateCase{"UnjoinablePartsKeepTheLongestGroup",
                      {line(0, 0, 10, 0), line(0, 5, 10, 5), line(10, 5, 10, 10)},
                      false,
                      1,
                      {lineLeaf(0, 5, 10, 5), lineLeaf(10, 5, 10, 10)},
                      false,
                      15},
        AggregateCase{"FigureEightKeepsTheLongerLoop",
                      kBowTie,
                      false,
                      1,
                      {lineLeaf(30.0 / 7.0, 0, 30, 6), lineLeaf(30, 6, 30, -6),
                       lineLeaf(30, -6, 30.0 / 7.0, 0)},
                      true,
                      kRightLobeLength},
        // The longest group has a loop: only its longer loop is kept, never
        // both loops side by side in one chain.
        AggregateCase{"LongestGroupWithALoopKeepsItsLongerLoop",
                      {line(0, -1, 30, 6), line(30, 6, 30, -6), line(30, -6, 0, 1),
                       line(0, 1, 0, -1), line(50, 50, 60, 50)},
                      false,
                      1,
                      {lineLeaf(30.0 / 7.0, 0, 30, 6), lineLeaf(30, 6, 30, -6),
                       lineLeaf(30, -6, 30.0 / 7.0, 0)},
                      true,
                      kRightLobeLength},
        // Closing a single part with itself would shrink it to a point.
        AggregateCase{"ASinglePartIsNotJoinedWithItself",
                      {line(0, 0, 10, 0)},
                      true,
                      1,
                      {lineLeaf(0, 0, 10, 0)},
                      false,
                      10}),
    [](const ::testing::TestParamInfo<AggregateCase>& info) { return info.param.name; });

struct JoinCase
{
    const char* name;
    Part a;
    Part b;
    // Compared with the PathAggregator kind constants MEET, TRIMMED, ARC and UNJOINABLE.
    int kind;
};

class JoinPair : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinPair, Kind)
{
    const JoinCase& c = GetParam();
    auto a = make(c.a);
    auto b = make(c.b);
    // Every pair is joined with radius 1.
    const PathAggregator::JoinResult result = PathAggregator::joinPair(*a, *b, 1);
    EXPECT_EQ(result.kind, c.kind);
    // A joining arc is returned exactly when the kind is ARC.
    EXPECT_EQ(result.arc != nullptr, c.kind == PathAggregator::ARC);
}

// The crossing of Cross, at (1,0), lies inside both lines, so they are trimmed. In
// CrossingAheadOfBoth, the extensions meet at (2,0): past the end of the first line and before the
// start of the second, so an arc is needed.
INSTANTIATE_TEST_SUITE_P(
    PathAggregator, JoinPair,
    ::testing::Values(
        JoinCase{"Meet", line(0, 0, 1, 0), line(1, 0, 1, 1), PathAggregator::MEET},
        JoinCase{"Cross", line(0, 0, 2, 0), line(1, -1, 1, 1), PathAggregator::TRIMMED},
        JoinCase{"CrossingAheadOfBoth", line(0, 0, 1, 0), line(2, 1, 2, 2), PathAggregator::ARC},
        // The crossing lies behind the first part's end.
        JoinCase{"CrossingBehindTheEnd", line(0, 0, 1, 0), line(-1, 1, -1, 2),
                 PathAggregator::UNJOINABLE},
        JoinCase{"Parallel", line(0, 0, 1, 0), line(0, 1, 1, 1), PathAggregator::UNJOINABLE},
        // A line running into the circle of an arc beyond the arc's end.
        JoinCase{"LineOntoTheCircleOfAnArc",
                 line(-5, 0, -3, 0),
                 {PrimitiveType::ARC, Vertex3D(0, 0, 0), Vertex3D(), 1, 45, 135},
                 PathAggregator::ARC}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

// Expected angles are in degrees; the centre is where the arc of the given radius must sit.
struct ArcCase
{
    const char* name;
    Part b;
    double radius;
    double start;
    double end;
    Vertex3D centre;
};

class ConnectingArc : public ::testing::TestWithParam<ArcCase>
{
};

// Every arc starts where the line (0,0)-(9,0) ends and takes the shorter way.
TEST_P(ConnectingArc, AnglesAndCentre)
{
    const ArcCase& c = GetParam();
    auto a = makeLine(Vertex3D(0, 0, 0), Vertex3D(9, 0, 0));
    auto b = make(c.b);
    // The sign of the radius picks the side of the centre, whichever way the turn goes. Positive
    // puts the centre above the line, at (9, r); negative puts it below, at (9, -|r|).
    auto arc = PathAggregator::connectingArc(*a, *b, c.radius);
    ASSERT_EQ(arc->type(), PrimitiveType::ARC);
    EXPECT_NEAR(arc->startAngle(), c.start, 1e-9);
    EXPECT_NEAR(arc->endAngle(), c.end, 1e-9);
    EXPECT_EQ(arc->center(), c.centre);
    // The stored radius is always the magnitude, whatever sign was passed.
    EXPECT_DOUBLE_EQ(arc->radius(), std::fabs(c.radius));
    EXPECT_EQ(arc->endpoint(false), Vertex3D(9, 0, 0));
    // Every case is a quarter turn, so the length is π/2 × |r|.
    EXPECT_NEAR(arc->length(), kQuarter * std::fabs(c.radius), 1e-9);
}

// The start angle points from the centre back to (9,0). With the centre at (9,1) that is 270°,
// ending at 360°. With the centre at (9,-1) it is 90°, which RightTurnNegative expects as 450° so
// that the sweep down to 360° is the quarter turn.
INSTANTIATE_TEST_SUITE_P(
    PathAggregator, ConnectingArc,
    ::testing::Values(ArcCase{"LeftTurnPositive", line(10, 1, 10, 10), 1, 270, 360, {9, 1, 0}},
                      ArcCase{"RightTurnNegative", line(10, -1, 10, -10), -1, 450, 360, {9, -1, 0}},
                      ArcCase{"LeftTurnNegative", line(10, 1, 10, 10), -1, 90, 180, {9, -1, 0}},
                      ArcCase{"RightTurnPositive", line(10, -1, 10, -10), 2, 270, 180, {9, 2, 0}}),
    [](const ::testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST(PathAggregator, ArcSpanMeasuresBothWaysRound)
{
    const struct
    {
        double s, e, ccw, cw;
    } cases[] = {{10, 350, 340, 20}, {350, 10, 20, 340}, {90, 90, 360, 360}, {-90, 0, 90, 270}};
    for (const auto& c : cases) {
        const PathAggregator::ArcSpans spans = PathAggregator::arcSpan(c.s, c.e);
        EXPECT_DOUBLE_EQ(spans.counterClockwise, c.ccw) << c.s << " to " << c.e;
        EXPECT_DOUBLE_EQ(spans.clockwise, c.cw) << c.s << " to " << c.e;
    }
}

TEST(PathAggregator, JoinPassGroupsAndMergesTheEndsOfAClosedPath)
{
    const std::vector<Part> parts = {line(0, 0, 10, 0), line(20, 5, 30, 5), line(30, 5, 0, 0)};

    auto open = collectionOf(parts);
    // Running from the end of the first line, the second line is parallel to it and cannot be
    // joined, while the second meets the third at (30,5). So the pass returns 2 groups and the
    // container stays a collection of two sub-containers.
    EXPECT_EQ(PathAggregator::joinPass(*open, false, 1), 2);
    EXPECT_TRUE(open->isCollection());
    ASSERT_EQ(open->childCount(), 2);
    expectLeaves(*open->childAt(0), {lineLeaf(0, 0, 10, 0)});
    expectLeaves(*open->childAt(1), {lineLeaf(20, 5, 30, 5), lineLeaf(30, 5, 0, 0)});

    // The last part meets the first, so the first group continues the last.
    auto closed = collectionOf(parts);
    // With closing asked for, the last part ends at (0,0) where the first begins, so the first
    // group is placed after the last one. One group remains, and the container itself becomes that
    // chain.
    EXPECT_EQ(PathAggregator::joinPass(*closed, true, 1), 1);
    EXPECT_TRUE(closed->isChain());
    expectLeaves(*closed, {lineLeaf(20, 5, 30, 5), lineLeaf(30, 5, 0, 0), lineLeaf(0, 0, 10, 0)});
}

TEST(PathAggregator, CutLoopCutsTheFigureEightAtItsCrossing)
{
    auto chain = chainOf(kBowTie);
    // The loop between the two passes through the crossing is returned as a new closed chain. The
    // given chain keeps the stub from (0,-1) to the crossing, the stub from the crossing to (0,1),
    // and the closing left side.
    auto loop = PathAggregator::cutLoop(*chain);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->isChain());
    expectLeaves(*loop, {lineLeaf(30.0 / 7.0, 0, 30, 6), lineLeaf(30, 6, 30, -6),
                         lineLeaf(30, -6, 30.0 / 7.0, 0)});
    EXPECT_TRUE(loop->isClosed());
    expectLeaves(*chain, {lineLeaf(0, -1, 30.0 / 7.0, 0), lineLeaf(30.0 / 7.0, 0, 0, 1),
                          lineLeaf(0, 1, 0, -1)});
    EXPECT_EQ(chain->endpoint(true), Vertex3D(0, -1, 0));

    // Once the loop is cut out, neither the stubs nor the loop crosses itself, so both further
    // calls return null.
    EXPECT_FALSE(PathAggregator::cutLoop(*chain));
    EXPECT_FALSE(PathAggregator::cutLoop(*loop));
}

TEST(PathAggregator, SplitLoopsAndKeepLongest)
{
    std::unique_ptr<PathPrimitive> chain = chainOf(kBowTie);
    // splitLoops takes the chain through its unique_ptr reference and leaves it empty. The
    // returned collection owns the remaining chain first and then the loop.
    std::unique_ptr<PathPrimitive> pieces = PathAggregator::splitLoops(chain);
    ASSERT_TRUE(pieces);
    EXPECT_FALSE(chain);
    EXPECT_TRUE(pieces->isCollection());
    ASSERT_EQ(pieces->childCount(), 2);
    // The remaining chain first, then the loop cut out of it.
    EXPECT_EQ(pieces->childAt(0)->endpoint(false), Vertex3D(0, -1, 0));
    EXPECT_EQ(pieces->childAt(1)->endpoint(false), kBowTieCrossing);

    // Of the stub chain and the right lobe, only the longer lobe remains.
    PathAggregator::keepLongest(*pieces);
    ASSERT_EQ(pieces->childCount(), 1);
    EXPECT_NEAR(pieces->childAt(0)->length(), kRightLobeLength, 1e-9);
}

TEST(PathAggregator, SplitLoopsWithoutALoopHandsTheChainToTheCollection)
{
    auto collection = makeCollection();
    std::unique_ptr<PathPrimitive> chain = chainOf({line(0, 0, 1, 0), line(1, 0, 1, 1)});
    const PathPrimitive* raw = chain.get();
    // Given a collection and finding no loop, splitLoops returns null and moves the chain into
    // that collection as its last child.
    EXPECT_FALSE(PathAggregator::splitLoops(chain, collection.get()));
    EXPECT_FALSE(chain);
    ASSERT_EQ(collection->childCount(), 1);
    EXPECT_EQ(collection->childAt(0), raw);

    std::unique_ptr<PathPrimitive> alone = chainOf({line(0, 0, 1, 0)});
    // With no collection given and no loop, the caller keeps ownership of the chain.
    EXPECT_FALSE(PathAggregator::splitLoops(alone));
    EXPECT_TRUE(alone);
}

TEST(PathAggregator, GroupCountSplitsChainsWithLoops)
{
    auto figureEight = chainOf(kBowTie);
    // Counting also splits loops in place: the figure-eight chain becomes a collection of its two
    // pieces.
    EXPECT_EQ(PathAggregator::groupCount(*figureEight), 2);
    EXPECT_TRUE(figureEight->isCollection());

    auto plain = chainOf({line(0, 0, 1, 0), line(1, 0, 1, 1)});
    EXPECT_EQ(PathAggregator::groupCount(*plain), 1);
    EXPECT_TRUE(plain->isChain());
    EXPECT_EQ(plain->childCount(), 2);

    auto collection = makeCollection();
    add(*collection, chainOf(kBowTie));
    add(*collection, chainOf({line(50, 0, 60, 0)}));
    // The figure-eight child is replaced inside the collection by the collection its loops were
    // split into.
    EXPECT_EQ(PathAggregator::groupCount(*collection), 1 + 2 + 1);
    EXPECT_TRUE(collection->childAt(0)->isCollection());

    auto point = makePoint(Vertex3D(1, 1, 0));
    // A single point counts as one group.
    EXPECT_EQ(PathAggregator::groupCount(*point), 1);
}

TEST(PathAggregator, KeepLongestKeepsTheFirstOfEquallyLongChildren)
{
    // The lengths are 1, 2 and 2. The second and third tie, and the earlier one, at index 1, is
    // kept.
    auto container = collectionOf({line(0, 0, 1, 0), line(0, 1, 2, 1), line(0, 2, 0, 4)});
    const PathPrimitive* first = container->childAt(1);
    PathAggregator::keepLongest(*container);
    ASSERT_EQ(container->childCount(), 1);
    EXPECT_EQ(container->childAt(0), first);
}

TEST(PathAggregator, FlattenKeepsLinesArcsAndPointsDepthFirst)
{
    auto container = makeCollection();
    PathPrimitive* first = add(*container, makeLine(Vertex3D(0, 0, 0), Vertex3D(1, 0, 0)));
    auto outer = makeChain();
    PathPrimitive* arc = add(*outer, makeArc(Vertex3D(1, 1, 0), 1, 270, 360));
    auto inner = makeChain();
    PathPrimitive* second = add(*inner, makeLine(Vertex3D(2, 1, 0), Vertex3D(2, 3, 0)));
    add(*outer, std::move(inner));
    add(*container, std::move(outer));
    auto loose = makeCollection();
    PathPrimitive* point = add(*loose, makePoint(Vertex3D(5, 5, 0)));
    auto waypoint = std::make_unique<PathPrimitive>();
    waypoint->initWaypoint(Vertex3D(6, 6, 0));
    add(*loose, std::move(waypoint));
    add(*container, std::move(loose));
    add(*container, makeInsert("BLOCK", Vertex3D(0, 0, 0), 0));

    // Nested chains and collections are opened depth-first. Lines, arcs and points stay in their
    // drawn order, the waypoint and the insert are dropped, and every kept leaf is reparented to
    // the container.
    PathAggregator::flatten(*container);
    const std::vector<PathPrimitive*> expected = {first, arc, second, point};
    EXPECT_EQ(container->children(), expected);
    for (const PathPrimitive* child : container->children()) {
        EXPECT_EQ(child->parent(), container.get());
    }
}

// A connecting arc that does not reach the next part: the error of the
// chaining passes on and the drawing keeps its parts.
TEST(PathAggregator, PartThatCannotBeChainedRaisesAndKeepsTheParts)
{
    // errorText and errorOf come from the test support header; the expected text names the
    // chaining routine that raises the error.
    const std::string expected =
        errorText("part cannot be chained", ".\\PathPrimitive_tools", 1707);
    // The extensions cross at (10,0), so joinPair asks for an arc. That radius-1 arc ends at
    // (10,1), two units short of where the second line starts at (10,3).
    const std::vector<Part> parts = {line(0, 0, 9, 0), line(10, 3, 10, 10)};

    auto container = collectionOf(parts);
    // The error passes out of aggregate, and the container is left as it was: still the "Block"
    // collection holding both original lines.
    EXPECT_EQ(errorOf([&] { PathAggregator::aggregate(*container, false, 1); }), expected);
    EXPECT_TRUE(container->isCollection());
    EXPECT_EQ(container->name(), QString("Block"));
    expectLeaves(*container, {lineLeaf(0, 0, 9, 0), lineLeaf(10, 3, 10, 10)});

    // joinPass raises the same error and likewise leaves the parts in place.
    EXPECT_EQ(errorOf([&] { PathAggregator::joinPass(*container, false, 1); }), expected);
    expectLeaves(*container, {lineLeaf(0, 0, 9, 0), lineLeaf(10, 3, 10, 10)});

    // The chain itself refuses the part when it is handed in directly.
    auto a = makeLine(Vertex3D(0, 0, 0), Vertex3D(9, 0, 0));
    auto b = makeLine(Vertex3D(10, 3, 0), Vertex3D(10, 10, 0));
    PathAggregator::JoinResult joined = PathAggregator::joinPair(*a, *b, 1);
    ASSERT_EQ(joined.kind, PathAggregator::ARC);
    auto chain = makeChain();
    add(*chain, std::move(a));
    add(*chain, std::move(joined.arc));
    // Appending the second line after the arc fails because the line does not start where the
    // chain now ends.
    EXPECT_EQ(errorOf([&] { chain->append(b); }), expected);
}

TEST(PathAggregator, EmptyContainerBecomesAnEmptyChain)
{
    auto container = makeCollection();
    // An empty collection still becomes a chain, with closing asked for, and no error is raised.
    PathAggregator::aggregate(*container, true, 1);
    EXPECT_TRUE(container->isChain());
    EXPECT_EQ(container->childCount(), 0);
}

} // namespace
