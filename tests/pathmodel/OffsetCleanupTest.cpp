/*
 * Tests for the clean-up steps that turn raw offset pieces into usable contours: loop removal,
 * regrouping into chains, flattening, splitting at gaps, trimming at crossings and cutting out one
 * loop. Each case builds a collection of lines and arcs with piecesOf and list, runs one step on
 * it in place, and checks the children that remain. A step that should change nothing is checked
 * by comparing child pointers before and after. Where geometry changes, expectSegment checks each
 * child's start and end exactly.
 */
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Copies the child pointers so that a later comparison catches any child replaced, removed or
// reordered, not just a change of shape.
std::vector<PathPrimitive*> childrenOf(const PathPrimitive& p)
{
    return {p.children().begin(), p.children().end()};
}

// endpoint(false) is the start and endpoint(true) the end; a failed ASSERT_NE returns from this
// helper only, so the calling test goes on and reports its own failures.
void expectSegment(const PathPrimitive* p, const Vertex3D& a, const Vertex3D& b)
{
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->endpoint(false), a) << vertexToString(p->endpoint(false)).toStdString();
    EXPECT_EQ(p->endpoint(true), b) << vertexToString(p->endpoint(true)).toStdString();
}

// A collection holding the given parts in order, as the offset generator
// hands them to the clean-up.
std::unique_ptr<PathPrimitive> piecesOf(std::vector<std::unique_ptr<PathPrimitive>> parts)
{
    auto pieces = makeCollection();
    for (auto& part : parts) {
        add(*pieces, std::move(part));
    }
    return pieces;
}

// A fold expression moves each argument in; an initializer list could not be used, because its
// elements are const and a unique_ptr cannot be copied out of it.
template <typename... P> std::vector<std::unique_ptr<PathPrimitive>> list(P... parts)
{
    std::vector<std::unique_ptr<PathPrimitive>> out;
    (out.push_back(std::move(parts)), ...);
    return out;
}

} // namespace

TEST(LoopRemoval, PiecesWithoutCrossingsStayAsTheyAre)
{
    // The raw outward offset of a square: lines joined by corner arcs.
    auto square = makeRectangle(0, 0, 10, 10);
    auto pieces = makeCollection();
    // The offset distance: each corner arc is centred on a square corner with this radius, so it
    // meets the two lines offset by r tangentially.
    const double r = 1;
    add(*pieces, makeLine({0, -r, 0}, {10, -r, 0}));
    add(*pieces, makeArc({10, 0, 0}, r, 270, 360));
    add(*pieces, makeLine({10 + r, 0, 0}, {10 + r, 10, 0}));
    add(*pieces, makeArc({10, 10, 0}, r, 0, 90));
    add(*pieces, makeLine({10, 10 + r, 0}, {0, 10 + r, 0}));
    add(*pieces, makeArc({0, 10, 0}, r, 90, 180));
    add(*pieces, makeLine({-r, 10, 0}, {-r, 0, 0}));
    add(*pieces, makeArc({0, 0, 0}, r, 180, 270));
    const std::vector<PathPrimitive*> before = childrenOf(*pieces);
    // Nothing in this ring crosses anything else, so every child must survive with the same
    // address.
    pieces->removeOffsetLoops(r, true);
    EXPECT_EQ(childrenOf(*pieces), before);

    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    // On a single line there are no pieces to cut, and the primitive keeps its type.
    line->removeOffsetLoops(1, false);
    EXPECT_EQ(line->type(), PrimitiveType::LINE);
}

// The arc touches the bottom line from above at (5, 0) and leaves again:
// the two run side by side there, so the contour is one ring, not two.
TEST(LoopRemoval, ATangentTouchIsNoCrossing)
{
    // The arc runs from 360 to 180 degrees round (5, 2) with radius 2, so its lowest point, at 270
    // degrees, is (5, 0), exactly on the bottom line.
    auto pieces = piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({10, 0, 0}, {10, 4, 0}),
                                makeLine({10, 4, 0}, {7, 4, 0}), makeLine({7, 4, 0}, {7, 2, 0}),
                                makeArc({5, 2, 0}, 2, 360, 180), makeLine({3, 2, 0}, {3, 4, 0}),
                                makeLine({3, 4, 0}, {0, 4, 0}), makeLine({0, 4, 0}, {0, 0, 0})));
    const std::vector<PathPrimitive*> before = childrenOf(*pieces);
    pieces->removeOffsetLoops(-1, true);
    EXPECT_EQ(childrenOf(*pieces), before);
}

// Pieces that follow each other share their joint; a piece that merely
// starts where a piece further on ends crosses it there.
TEST(LoopRemoval, OnlyTheJointsOfConsecutivePiecesAreSkipped)
{
    auto consecutive =
        piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({10, 0, 0}, {10, -5, 0}),
                      makeLine({10, -5, 0}, {0, -5, 0})));
    const std::vector<PathPrimitive*> before = childrenOf(*consecutive);
    consecutive->removeOffsetLoops(1, false);
    EXPECT_EQ(childrenOf(*consecutive), before);

    // The third line ends at (0, 0), where the first begins, but the two are not neighbours in
    // this open list, so their shared point counts as a crossing.
    auto meeting = piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({10, 0, 0}, {10, -5, 0}),
                                 makeLine({0, 5, 0}, {0, 0, 0})));
    meeting->removeOffsetLoops(1, false);
    // Cutting both lines there leaves each kept part shrunk to a point at the origin.
    ASSERT_EQ(meeting->childCount(), 2);
    for (const PathPrimitive* piece : meeting->children()) {
        EXPECT_EQ(piece->type(), PrimitiveType::POINT);
        EXPECT_EQ(piece->center(), Vertex3D(0, 0, 0));
    }
}

// The bottom line is crossed at x = 5 going up and at x = 5.00003 going
// down. Both places are one cut, whichever is found first; a second cut
// 0.00003 further on would keep that sliver of the line and lose the rest.
TEST(LoopRemoval, OneCutPerPlaceAlsoWhenTheNewCutFollowsAnOlderOne)
{
    auto pieces = piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({5, -1, 0}, {5, 1, 0}),
                                makeLine({5.00003, 1, 0}, {5.00003, -1, 0})));
    pieces->removeOffsetLoops(1, false);
    ASSERT_EQ(pieces->childCount(), 3);
    expectSegment(pieces->childAt(0), {5, 0, 0}, {10, 0, 0});
    expectSegment(pieces->childAt(1), {5, -1, 0}, {5, 0, 0});
    expectSegment(pieces->childAt(2), {5.00003, 0, 0}, {5.00003, -1, 0});
}

TEST(LoopRemoval, ASquareOffsetInwardsKeepsThePartsBetweenTheCrossings)
{
    // Four lines offset inwards by 2 cross at (2, 2), (8, 2), (8, 8) and (2, 8); each keeps only
    // its middle stretch, 6 long, between two of these corners.
    auto pieces = piecesOf(list(makeLine({0, 2, 0}, {10, 2, 0}), makeLine({8, 0, 0}, {8, 10, 0}),
                                makeLine({10, 8, 0}, {0, 8, 0}), makeLine({2, 10, 0}, {2, 0, 0})));
    pieces->removeOffsetLoops(-2, true);
    ASSERT_EQ(pieces->childCount(), 4);
    expectSegment(pieces->childAt(0), {2, 2, 0}, {8, 2, 0});
    expectSegment(pieces->childAt(1), {8, 2, 0}, {8, 8, 0});
    expectSegment(pieces->childAt(2), {8, 8, 0}, {2, 8, 0});
    expectSegment(pieces->childAt(3), {2, 8, 0}, {2, 2, 0});
}

TEST(Regrouping, PiecesEndToEndMakeOneChainThatIsFlattened)
{
    // The pieces arrive out of order, (0..1), (2..3), (1..2); chaining puts them end to end, and
    // flattening leaves the lines themselves as children rather than a nested chain.
    auto pieces = piecesOf(list(makeLine({0, 0, 0}, {1, 0, 0}), makeLine({2, 0, 0}, {3, 0, 0}),
                                makeLine({1, 0, 0}, {2, 0, 0})));
    PathPrimitive* first = pieces->childAt(0);
    EXPECT_EQ(pieces->buildChains(false), 1);
    ASSERT_EQ(pieces->childCount(), 3);
    // The piece that started the chain stays the same object, not a copy.
    EXPECT_EQ(pieces->childAt(0), first);
    expectSegment(pieces->childAt(1), {1, 0, 0}, {2, 0, 0});
    expectSegment(pieces->childAt(2), {2, 0, 0}, {3, 0, 0});

    // A reversed piece is turned round.
    auto square = piecesOf(list(makeLine({0, 0, 0}, {1, 0, 0}), makeLine({1, 1, 0}, {1, 0, 0}),
                                makeLine({1, 1, 0}, {0, 1, 0}), makeLine({0, 1, 0}, {0, 0, 0})));
    EXPECT_EQ(square->buildChains(true), 1);
    expectSegment(square->childAt(1), {1, 0, 0}, {1, 1, 0});
    EXPECT_TRUE(square->isClosed());
}

// Once a ring is closed nothing more joins it: the line that starts at its
// corner is a run of its own.
TEST(Regrouping, AClosedChainTakesNoFurtherPieces)
{
    // buildChains rearranges its collection in place, so each case gets a fresh source from this
    // factory.
    const auto make = [] {
        return piecesOf(list(makeLine({0, 0, 0}, {1, 0, 0}), makeLine({1, 0, 0}, {1, 1, 0}),
                             makeLine({1, 1, 0}, {0, 1, 0}), makeLine({0, 1, 0}, {0, 0, 0}),
                             makeLine({0, 0, 0}, {-5, 0, 0})));
    };
    auto closedSource = make();
    // With closed set, only the one closed ring counts, and the tail line from (0, 0) to (-5, 0)
    // is left out, so four children remain.
    EXPECT_EQ(closedSource->buildChains(true), 1);
    EXPECT_EQ(closedSource->childCount(), 4);
    EXPECT_TRUE(closedSource->isClosed());

    auto openSource = make();
    // Open: the ring and the tail both stay, as two sub-chains, and the second one holds just the
    // tail.
    EXPECT_EQ(openSource->buildChains(false), 2);
    ASSERT_EQ(openSource->childCount(), 2);
    EXPECT_EQ(openSource->childAt(0)->name(), "SUBCHAIN0");
    EXPECT_TRUE(openSource->childAt(0)->isClosed());
    EXPECT_EQ(openSource->childAt(1)->name(), "SUBCHAIN1");
    EXPECT_EQ(openSource->childAt(1)->childCount(), 1);
}

TEST(Regrouping, EveryRunOfAnOpenSourceIsKeptButNoneTooShort)
{
    // The third line is only 0.0008 long, so it is dropped, while the other two runs, separated by
    // gaps, become two chains.
    auto runs = piecesOf(list(makeLine({0, 0, 0}, {1, 0, 0}), makeLine({5, 0, 0}, {6, 0, 0}),
                              makeLine({9, 0, 0}, {9.0008, 0, 0})));
    EXPECT_EQ(runs->buildChains(false), 2);
    ASSERT_EQ(runs->childCount(), 2);
    EXPECT_EQ(runs->childAt(0)->type(), PrimitiveType::CHAIN);
    expectSegment(runs->childAt(1)->childAt(0), {5, 0, 0}, {6, 0, 0});

    auto open = piecesOf(list(makeLine({0, 0, 0}, {1, 0, 0})));
    // Asking for closed rings from one open line yields no chain and empties the collection.
    EXPECT_EQ(open->buildChains(true), 0);
    EXPECT_EQ(open->childCount(), 0);
}

TEST(Flattening, LeavesOfNestedContainersComeOutInOrder)
{
    auto outer = makeCollection();
    auto inner = makeChain();
    PathPrimitive* a = add(*inner, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* b = add(*inner, makeLine({1, 0, 0}, {2, 0, 0}));
    add(*outer, std::move(inner));
    PathPrimitive* c = add(*outer, makeArc({2, 1, 0}, 1, 270, 360));
    // The leaves of the nested chain come out before the arc that followed it, and each is now
    // parented by the outer collection.
    outer->flatten();
    EXPECT_EQ(childrenOf(*outer), (std::vector<PathPrimitive*>{a, b, c}));
    EXPECT_EQ(a->parent(), outer.get());

    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    // Flattening a leaf raises an error; errorOf returns the text of that error.
    EXPECT_EQ(errorOf([&] { line->flatten(); }),
              "Error: object of wrong type - operation not supported in file .\\PathPrimitive "
              "line number 1463");
}

TEST(SplittingAtGaps, GapsSplitCrossingsAreTrimmed)
{
    // The gap between (5, 5) and (10, 10) splits the three lines into two runs, of two lines and
    // one.
    auto apart = piecesOf(list(makeLine({0, 0, 0}, {5, 0, 0}), makeLine({5, 0, 0}, {5, 5, 0}),
                               makeLine({10, 10, 0}, {15, 10, 0})));
    EXPECT_EQ(apart->splitAtGaps(), 2);
    ASSERT_EQ(apart->childCount(), 2);
    EXPECT_EQ(apart->childAt(0)->childCount(), 2);
    EXPECT_EQ(apart->childAt(1)->childCount(), 1);

    // The vertical line crosses the first line at x = 5, so the stretch from 5 to 6 and the stub
    // below y = 0 are both cut off.
    auto crossing = piecesOf(list(makeLine({0, 0, 0}, {6, 0, 0}), makeLine({5, -1, 0}, {5, 5, 0})));
    EXPECT_EQ(crossing->splitAtGaps(), 1);
    expectSegment(crossing->childAt(0), {0, 0, 0}, {5, 0, 0});
    expectSegment(crossing->childAt(1), {5, 0, 0}, {5, 5, 0});

    // The last run closes onto the first and is put in front of it.
    auto wrapping = piecesOf(list(makeLine({0, 0, 0}, {5, 0, 0}), makeLine({10, 0, 0}, {10, 5, 0}),
                                  makeLine({10, 5, 0}, {0, 0, 0})));
    EXPECT_EQ(wrapping->splitAtGaps(), 1);
    ASSERT_EQ(wrapping->childCount(), 3);
    expectSegment(wrapping->childAt(0), {10, 0, 0}, {10, 5, 0});
    expectSegment(wrapping->childAt(2), {0, 0, 0}, {5, 0, 0});

    auto single = piecesOf(list(makeLine({0, 0, 0}, {5, 0, 0})));
    EXPECT_EQ(single->splitAtGaps(), 1);
}

TEST(TrimmingAtCrossings, EachPieceLosesTheSideAwayFromTheOffset)
{
    auto pieces = piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({5, -5, 0}, {5, 5, 0})));
    // With offset 1, the horizontal line keeps x from 5 to 10 and the vertical keeps y from -5 to
    // 0, one side of the crossing each.
    pieces->trimAtCrossings(1);
    ASSERT_EQ(pieces->childCount(), 2);
    expectSegment(pieces->childAt(0), {5, 0, 0}, {10, 0, 0});
    expectSegment(pieces->childAt(1), {5, -5, 0}, {5, 0, 0});

    auto apart = piecesOf(list(makeLine({0, 0, 0}, {10, 0, 0}), makeLine({0, 1, 0}, {10, 1, 0})));
    const std::vector<PathPrimitive*> before = childrenOf(*apart);
    apart->trimAtCrossings(1);
    EXPECT_EQ(childrenOf(*apart), before);
}

TEST(RemovingALoop, OnlyTheClosedLoopRemains)
{
    // A lead-in into the origin, a triangle back to the origin, and a tail out of it; only the
    // triangle is kept, so the result starts and ends at (0, 0).
    auto pieces = piecesOf(list(makeLine({5, 5, 0}, {0, 0, 0}), makeLine({0, 0, 0}, {1, 0, 0}),
                                makeLine({1, 0, 0}, {1, 1, 0}), makeLine({1, 1, 0}, {0, 0, 0}),
                                makeLine({0, 0, 0}, {-3, 0, 0})));
    pieces->removeLoop();
    ASSERT_EQ(pieces->childCount(), 3);
    expectSegment(pieces->childAt(0), {0, 0, 0}, {1, 0, 0});
    expectSegment(pieces->childAt(2), {1, 1, 0}, {0, 0, 0});
    EXPECT_EQ(pieces->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(pieces->endpoint(true), Vertex3D(0, 0, 0));

    std::vector<PathPrimitive*> raw;
    for (int i = 0; i < 5; ++i) {
        // Released from their unique_ptrs, because deleteRange works on a vector of raw pointers.
        raw.push_back(makeLine({0, 0, 0}, {double(i + 1), 0, 0}).release());
    }
    const PathPrimitive* last = raw[4];
    // Five pointers become three with the last one at index 2, so the range [1, 3) is removed: a
    // half-open range.
    deleteRange(raw, 1, 3);
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[2], last);
    // An end beyond the size stops at the end of the vector, so everything from index 0 goes.
    deleteRange(raw, 0, 99);
    EXPECT_TRUE(raw.empty());
}
