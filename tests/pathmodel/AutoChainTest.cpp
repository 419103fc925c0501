/*
 * Tests autoChain, which takes a list of owned primitives and returns a collection named "Source
 * collection". Items that are not open paths go in first, in input order. Open paths whose ends
 * meet within the point tolerance follow, joined into chains named CHAINn. Loose items and chains
 * share one name counter. The helpers build lines, arcs and empty containers, and expectContinuous
 * checks the joins. walkStepByStep replays the walk in its plainest form, and its printed tree
 * must match autoChain's for 300 seeded lattice drawings. The last tests check how
 * registerEndpoints fills an EndpointGraph.
 */
#include "pathmodel/AutoChain.h"
#include "pathmodel/EndpointGraph.h"
#include "pathmodel/ErrorException.h"

#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Builds a line in the z = 0 plane and returns it owned, so it can be moved into a parts list.
std::unique_ptr<PathPrimitive> line(double x0, double y0, double x1, double y1)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initLine({x0, y0, 0}, {x1, y1, 0});
    return p;
}

// Angles are in degrees, as the error test's use of degreesToRadians on the same sweep shows. The
// end angle may be below the start (90 to -90 in the slot test).
std::unique_ptr<PathPrimitive> arc(double cx, double cy, double r, double start, double end)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initArc({cx, cy, 0}, r, start, end);
    return p;
}

// Gives an empty chain when chain is true and an empty collection otherwise; the tests either
// append pieces to it or pass it on empty.
std::unique_ptr<PathPrimitive> container(bool chain)
{
    auto p = std::make_unique<PathPrimitive>();
    if (chain) {
        p->initChain();
    } else {
        p->initCollection();
    }
    return p;
}

// The fold expression pushes the arguments left to right, so argument order becomes input order,
// and the expected names and numbering rest on that order.
template <typename... Parts> OwnedPrimitiveList parts(Parts&&... p)
{
    OwnedPrimitiveList list;
    (list.push_back(std::forward<Parts>(p)), ...);
    return list;
}

// Collects child names so that order and numbering can be checked in one expectation.
std::vector<QString> childNames(const PathPrimitive& p)
{
    std::vector<QString> names;
    for (const PathPrimitive* child : p.children()) {
        names.push_back(child->name());
    }
    return names;
}

// Every piece starts where the one before it ends, and the chain's own ends
// are those of its first and last piece.
void expectContinuous(const PathPrimitive& chain)
{
    ASSERT_TRUE(chain.isChain());
    ASSERT_GT(chain.childCount(), 0);
    // Compares the end of piece i with the start of piece i + 1; stopping at i + 1 < count keeps
    // the last piece from being paired with nothing.
    for (int i = 0; i + 1 < chain.childCount(); ++i) {
        EXPECT_TRUE(
            pointsNear(chain.childAt(i)->endpoint(true), chain.childAt(i + 1)->endpoint(false)))
            << chain.name().toStdString() << " breaks after piece " << i;
    }
    EXPECT_TRUE(pointsNear(chain.endpoint(false), chain.childAt(0)->endpoint(false)));
    EXPECT_TRUE(
        pointsNear(chain.endpoint(true), chain.childAt(chain.childCount() - 1)->endpoint(true)));
}

// Even with no input the result is a non-null collection with the fixed name.
TEST(AutoChain, EmptyInputGivesEmptySourceCollection)
{
    const auto result = autoChain({});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isCollection());
    EXPECT_EQ(result->name(), QStringLiteral("Source collection"));
    EXPECT_EQ(result->childCount(), 0);
}

// The sides come out of order and two of them are reversed, so autoChain must reorder and flip
// pieces until each starts where the previous one ends.
TEST(AutoChain, ScrambledSquareBecomesOneClosedChainRunningOneWay)
{
    const auto result = autoChain(
        parts(line(0, 10, 10, 10), line(0, 0, 10, 0), line(0, 10, 0, 0), line(10, 10, 10, 0)));
    ASSERT_EQ(result->childCount(), 1);
    const PathPrimitive& chain = *result->childAt(0);
    EXPECT_EQ(chain.name(), QStringLiteral("CHAIN0"));
    EXPECT_EQ(chain.childCount(), 4);
    EXPECT_TRUE(chain.isClosed());
    expectContinuous(chain);
    // Exact equality rather than pointsNear: in a closed chain the first start and the last end
    // are the same corner.
    EXPECT_EQ(chain.childAt(0)->endpoint(false), chain.childAt(3)->endpoint(true));
}

// The arc about (10, 5) runs from (10, 10) down to (10, 0), and the arc about (0, 5) runs from (0,
// 0) up to (0, 10). Together with the two sides they close a loop through four corners.
TEST(AutoChain, LinesAndArcsOfASlotChainWhateverTheirDirection)
{
    // A slot: two straight sides joined by half circles, the arcs given
    // clockwise and the sides against the direction of travel.
    const auto result = autoChain(parts(arc(10, 5, 5, 90, -90), line(0, 0, 10, 0),
                                        arc(0, 5, 5, 270, 90), line(0, 10, 10, 10)));
    ASSERT_EQ(result->childCount(), 1);
    const PathPrimitive& chain = *result->childAt(0);
    EXPECT_EQ(chain.childCount(), 4);
    EXPECT_TRUE(chain.isClosed());
    expectContinuous(chain);
}

// A circle counts as ARC and an insert's name carries its block name. The chain takes number 3
// because the three loose items used 0 to 2.
TEST(AutoChain, LooseItemsComeFirstInInputOrderThenTheChains)
{
    auto circle = std::make_unique<PathPrimitive>();
    circle->initCircle({0, 0, 0}, 3);
    auto point = std::make_unique<PathPrimitive>();
    point->initPoint({5, 5, 0});
    auto insert = std::make_unique<PathPrimitive>();
    insert->initInsert(QStringLiteral("B"), {1, 2, 0}, 0, 1, 1, 0, 0);
    const auto result = autoChain(parts(std::move(circle), std::move(point), std::move(insert),
                                        line(0, 0, 1, 0), line(1, 0, 2, 1)));
    EXPECT_EQ(childNames(*result),
              (std::vector<QString>{"ARC0", "POINT1", "INSERT2 - B", "CHAIN3"}));
    const PathPrimitive& chain = *result->childAt(3);
    EXPECT_EQ(chain.childCount(), 2);
    EXPECT_FALSE(chain.isClosed());
    expectContinuous(chain);
}

// The first two lines meet at (1, 0) and give CHAIN0. The pair meeting at (6, 5) gives CHAIN1, and
// the lone line at (100, 100) becomes CHAIN2 with one piece. Chains follow the order in which
// their first end was seen.
TEST(AutoChain, SeparatePolylinesGiveOneChainEach)
{
    const auto result = autoChain(parts(line(0, 0, 1, 0), line(5, 5, 6, 5), line(2, 0, 1, 0),
                                        line(6, 5, 7, 6), line(100, 100, 101, 100)));
    EXPECT_EQ(childNames(*result), (std::vector<QString>{"CHAIN0", "CHAIN1", "CHAIN2"}));
    EXPECT_EQ(result->childAt(0)->childCount(), 2);
    EXPECT_EQ(result->childAt(1)->childCount(), 2);
    EXPECT_EQ(result->childAt(2)->childCount(), 1);
    for (const PathPrimitive* chain : result->children()) {
        expectContinuous(*chain);
    }
}

// The closed contour is not an open path, so it is kept whole as the first item (CHAIN0, three
// sides). The open chain is walked as one piece between (1, 0) and (3, 0) and ends up inside
// CHAIN1.
TEST(AutoChain, ClosedChainStaysWholeAndOpenChainBecomesAPiece)
{
    auto closed = container(true);
    std::vector<std::unique_ptr<PathPrimitive>> square;
    square.push_back(line(20, 0, 30, 0));
    square.push_back(line(30, 0, 30, 10));
    square.push_back(line(30, 10, 20, 0));
    for (auto& side : square) {
        ASSERT_TRUE(closed->append(side));
    }
    ASSERT_TRUE(closed->isClosed());
    auto open = container(true);
    auto a = line(1, 0, 2, 0);
    auto b = line(2, 0, 3, 0);
    ASSERT_TRUE(open->append(a));
    ASSERT_TRUE(open->append(b));
    // The raw address is taken before the move so that the chain's reuse and its new parent can be
    // checked afterwards.
    PathPrimitive* const openRaw = open.get();

    const auto result =
        autoChain(parts(line(0, 0, 1, 0), std::move(closed), std::move(open), line(4, 0, 3, 0)));
    EXPECT_EQ(childNames(*result), (std::vector<QString>{"CHAIN0", "CHAIN1"}));
    EXPECT_EQ(result->childAt(0)->childCount(), 3);
    const PathPrimitive& chain = *result->childAt(1);
    ASSERT_EQ(chain.childCount(), 3);
    EXPECT_EQ(chain.childAt(1), openRaw);
    EXPECT_EQ(openRaw->parent(), &chain);
    expectContinuous(chain);
}

// Three ends meet at (10, 0). After the first line, the walk takes the earliest registered
// remaining reference there, the line to (20, 0). The vertical line is left over and becomes a
// one-piece chain from (10, 0) to (10, 10).
TEST(AutoChain, ThirdBranchOfAJunctionBecomesALaterChain)
{
    const auto result =
        autoChain(parts(line(0, 0, 10, 0), line(10, 0, 20, 0), line(10, 0, 10, 10)));
    ASSERT_EQ(result->childCount(), 2);
    EXPECT_EQ(result->childAt(0)->childCount(), 2);
    EXPECT_EQ(result->childAt(0)->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(result->childAt(0)->endpoint(true), Vertex3D(20, 0, 0));
    ASSERT_EQ(result->childAt(1)->childCount(), 1);
    EXPECT_EQ(result->childAt(1)->endpoint(true), Vertex3D(10, 10, 0));
}

// A closed chain ends the walk: a further part at its start node would
// otherwise be hung onto the closed contour and open it again.
TEST(AutoChain, BranchAtTheStartOfAClosedChainStartsItsOwnChain)
{
    // Node (0, 0) holds the first side, the last side and the extra line. The walk goes round and
    // closes the square, then stops although the extra line still waits at that node.
    const auto result = autoChain(parts(line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10),
                                        line(0, 10, 0, 0), line(0, 0, -5, 0)));
    ASSERT_EQ(result->childCount(), 2);
    EXPECT_EQ(result->childAt(0)->childCount(), 4);
    EXPECT_TRUE(result->childAt(0)->isClosed());
    EXPECT_EQ(result->childAt(1)->name(), QStringLiteral("CHAIN1"));
    EXPECT_EQ(result->childAt(1)->childCount(), 1);
    EXPECT_FALSE(result->childAt(1)->isClosed());
}

// gap moves the second line's start away from (1, 0); chains is the number of chains expected in
// the result.
struct GapCase
{
    double gap;
    int chains;
};

// Lets gtest print a failing parameter as text instead of raw bytes.
void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << "gap " << c.gap << ", " << c.chains << " chains";
}

class AutoChainGap : public testing::TestWithParam<GapCase>
{
};

TEST_P(AutoChainGap, EndsJoinOnlyWithinThePointTolerance)
{
    const double gap = GetParam().gap;
    const auto result = autoChain(parts(line(0, 0, 1, 0), line(1 + gap, 0, 2, 0)));
    EXPECT_EQ(result->childCount(), GetParam().chains);
}

// Gaps of 0.00004 either way still join and 0.0001 does not, so the point tolerance lies between
// the two.
INSTANTIATE_TEST_SUITE_P(Gaps, AutoChainGap,
                         testing::Values(GapCase{0.0, 1}, GapCase{0.00004, 1}, GapCase{-0.00004, 1},
                                         GapCase{0.0001, 2}, GapCase{0.0009, 2}));

TEST(AutoChain, RefusedPartsAreDroppedAndEmptyChainsWithThem)
{
    // The tiny circle is loose and refused (ARC0). The zero-length line is
    // walked first and refused: its chain CHAIN1 stays empty and is dropped.
    // The short piece at (1, 0) is walked inside CHAIN2 and refused there.
    auto tinyCircle = std::make_unique<PathPrimitive>();
    // With a radius of 0.00001 the circle is below the point tolerance.
    tinyCircle->initCircle({0, 0, 0}, 0.00001);
    // The piece from (1, 0) to (1.00003, 0) is shorter than the tolerance. Its far end still lies
    // within tolerance of (1, 0), so the third line joins the chain after it.
    const auto result = autoChain(parts(std::move(tinyCircle), line(5, 5, 5, 5), line(0, 0, 1, 0),
                                        line(1, 0, 1.00003, 0), line(1.00003, 0, 1, 1)));
    EXPECT_EQ(childNames(*result), (std::vector<QString>{"CHAIN2"}));
    EXPECT_EQ(result->childAt(0)->childCount(), 2);
    expectContinuous(*result->childAt(0));
}

// Empty containers use no number, unlike refused parts and chains left empty, so the single line
// is CHAIN0.
TEST(AutoChain, EmptyContainersAreDroppedWithoutTakingANumber)
{
    const auto result =
        autoChain(parts(container(true), container(false), line(0, 0, 1, 0), container(true)));
    EXPECT_EQ(childNames(*result), (std::vector<QString>{"CHAIN0"}));
}

TEST(AutoChain, ErrorOfTheChainPassesThroughAndNothingStays)
{
    // Degenerate arcs of a large radius have ends 0.0007 apart: each is
    // refused, and after two of them the next line lies too far from the
    // chain's end to be chained.
    const double sweep = 0.00004;
    // 0.00004 degrees is about 6.98e-7 radians, so each arc rises about 0.0007. After two of them
    // the last line starts about 0.0014 above the chain's end at (1000, 0).
    const double rise = 1000 * std::sin(degreesToRadians(sweep));
    std::string error;
    try {
        autoChain(parts(line(1000, -1, 1000, 0), arc(0, 0, 1000, 0, sweep),
                        arc(0, 0, 1000, sweep, 2 * sweep), line(1000, 2 * rise, 1001, 2 * rise)));
    } catch (const ErrorException& e) {
        error = e.message();
    }
    // The whole message is compared, including its file and line text.
    EXPECT_EQ(error,
              "Error: part cannot be chained in file .\\PathPrimitive_tools line number 1707");
}

// The walk read literally: nodes searched one by one, references erased from
// lists, the waiting primitives looked up by address.
std::unique_ptr<PathPrimitive> walkStepByStep(OwnedPrimitiveList input)
{
    // A node is a point together with the primitive ends that meet there.
    struct Node
    {
        std::vector<EndpointRef> refs;
        Vertex3D point;
    };
    std::vector<Node> graph;
    // For each primitive, the node index of each of its ends, so the walk can jump from one end to
    // the other.
    std::map<const PathPrimitive*, std::array<int, 2>> nodeOf;
    // Holds the owners of open paths until the walk hands them to a chain.
    std::map<const PathPrimitive*, std::unique_ptr<PathPrimitive>> waiting;
    auto result = container(false);
    result->setName(QStringLiteral("Source collection"));
    int counter = 0;
    for (std::unique_ptr<PathPrimitive>& p : input) {
        // Items that are not open paths are named and appended at once, so they take the first
        // numbers in input order.
        if (!p->isOpenPath()) {
            p->setName(PathPrimitive::defaultName(p->type(), counter++, 0));
            result->append(p);
            continue;
        }
        for (int end = 0; end < 2; ++end) {
            const Vertex3D point = p->endpoint(end == 1);
            int node = 0;
            // Ends are matched by exact equality, not by the point tolerance; each point gets the
            // first node found equal to it.
            while (node < static_cast<int>(graph.size()) && !(graph[node].point == point)) {
                ++node;
            }
            if (node == static_cast<int>(graph.size())) {
                graph.push_back({{}, point});
            }
            graph[node].refs.push_back({p.get(), end});
            nodeOf[p.get()][end] = node;
        }
        waiting[p.get()] = std::move(p);
    }
    // Counts the nodes that still hold references; take lowers it when a node's list empties.
    int remaining = static_cast<int>(graph.size());
    const auto take = [&remaining](Node& node, std::vector<EndpointRef>::iterator ref) {
        node.refs.erase(ref);
        if (node.refs.empty()) {
            --remaining;
        }
    };
    // Each round opens and names a chain before anything is appended, so a chain whose parts are
    // all refused still uses a number.
    while (remaining > 0) {
        auto made = container(true);
        made->setName(PathPrimitive::defaultName(PrimitiveType::CHAIN, counter++, 0));
        PathPrimitive& chain = *made;
        result->append(made);
        // Starts at the earliest created node that still has references.
        int start = 0;
        while (graph[start].refs.empty()) {
            ++start;
        }
        // A second pass starts again from the start node, so pieces lying on the other side of the
        // first piece join the same chain. A closed chain gets no second pass.
        for (int pass = 0; pass < 2 && !chain.isClosed() && !graph[start].refs.empty(); ++pass) {
            int node = start;
            do {
                // The earliest registered reference at the node is the one taken.
                const EndpointRef ref = graph[node].refs.front();
                take(graph[node], graph[node].refs.begin());
                chain.append(waiting[ref.primitive]);
                node = nodeOf[ref.primitive][1 - ref.end];
                auto& refs = graph[node].refs;
                // The primitive's other reference is erased at the far node. For a piece of no
                // length both ends are at one node, so the first erase removes end 0 and this one
                // removes end 1.
                take(graph[node], std::find_if(refs.begin(), refs.end(), [&](const EndpointRef& r) {
                         return r.primitive == ref.primitive;
                     }));
            } while (!chain.isClosed() && !graph[node].refs.empty());
        }
    }
    // Empty chains are collected first and then removed, so the list of children is not changed
    // while it is being iterated.
    std::vector<PathPrimitive*> empty;
    for (PathPrimitive* chain : result->children()) {
        if (chain->isChain() && chain->childCount() == 0) {
            empty.push_back(chain);
        }
    }
    for (PathPrimitive* chain : empty) {
        result->removeChild(chain);
    }
    return result;
}

// Writes one line per primitive: indentation by depth, name, child count, open or closed, and both
// ends, then recurses. Equal text therefore means equal trees.
void describe(const PathPrimitive& p, int depth, std::string& text)
{
    text += std::string(static_cast<std::size_t>(depth), ' ') + p.name().toStdString() + " " +
            std::to_string(p.childCount()) + (p.isClosed() ? " closed " : " open ") +
            vertexToString(p.endpoint(false)).toStdString() + " " +
            vertexToString(p.endpoint(true)).toStdString() + "\n";
    for (const PathPrimitive* child : p.children()) {
        describe(*child, depth + 1, text);
    }
}

// Drawings on a small lattice, so that many ends meet at each point: stars,
// loops through one point several times, pieces of no length, arcs.
OwnedPrimitiveList latticeDrawing(unsigned seed)
{
    // A fixed seed gives the same drawing on each call. Coordinates are 0 to 2 and there are 4 to
    // 43 parts. A quarter of them are radius-1 arcs turning 90 degrees either way from a multiple
    // of 90, so their ends also sit at lattice points.
    std::mt19937 random(seed);
    const auto coordinate = [&random] { return static_cast<double>(random() % 3); };
    OwnedPrimitiveList drawing;
    const int count = 4 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
        if (random() % 4 == 0) {
            const double start = 90.0 * (random() % 4);
            drawing.push_back(arc(coordinate(), coordinate(), 1, start,
                                  start + (random() % 2 == 0 ? 90.0 : -90.0)));
        } else {
            drawing.push_back(line(coordinate(), coordinate(), coordinate(), coordinate()));
        }
    }
    return drawing;
}

TEST(AutoChain, FollowsTheWalkStepByStepWhereManyEndsMeet)
{
    // Each walk consumes its input, so the drawing is built twice from the same seed. ASSERT stops
    // at the first seed that differs.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::string expected;
        std::string actual;
        describe(*walkStepByStep(latticeDrawing(seed)), 0, expected);
        describe(*autoChain(latticeDrawing(seed)), 0, actual);
        ASSERT_EQ(actual, expected) << "seed " << seed;
    }
}

TEST(RegisterEndpoints, ClosedPrimitiveEntersNothing)
{
    // A closed circle adds no node, and its end node stays null.
    EndpointGraph graph;
    auto circle = std::make_unique<PathPrimitive>();
    circle->initCircle({0, 0, 0}, 1);
    circle->registerEndpoints(graph);
    EXPECT_EQ(graph.nodeCount(), 0);
    EXPECT_EQ(circle->endpointNode(0), nullptr);
}

TEST(RegisterEndpoints, EndsShareNodesWithinThePointTolerance)
{
    // b's start is 0.00004 from a's end and shares its node. Both ends of c lie within tolerance
    // of (0, 0). That leaves three nodes, each keeping the point it was first registered with.
    EndpointGraph graph;
    auto a = line(0, 0, 1, 0);
    auto b = line(1.00004, 0, 1.00004, 1);
    auto c = line(0, 0.00002, 0, 0.00004);
    a->registerEndpoints(graph);
    b->registerEndpoints(graph);
    c->registerEndpoints(graph);
    ASSERT_EQ(graph.nodeCount(), 3);
    EXPECT_EQ(a->endpointNode(1), b->endpointNode(0));
    EXPECT_EQ(a->endpointNode(0), &graph.node(0));
    EXPECT_EQ(graph.node(0).point, Vertex3D(0, 0, 0));
    // Both ends of c coincide with the first node: two references there.
    ASSERT_EQ(graph.node(0).refs.size(), 3u);
    EXPECT_EQ(graph.node(0).refs[1].primitive, c.get());
    EXPECT_EQ(graph.node(0).refs[1].end, 0);
    EXPECT_EQ(graph.node(0).refs[2].end, 1);
    ASSERT_EQ(graph.node(1).refs.size(), 2u);
    EXPECT_EQ(graph.node(1).refs[0].primitive, a.get());
    EXPECT_EQ(graph.node(1).refs[1].primitive, b.get());
}

} // namespace
