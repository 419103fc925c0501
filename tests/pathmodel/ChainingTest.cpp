/*
 * Exercises how PathPrimitive containers take parts. Chains accept a part only where it meets one
 * of their ends within a tolerance, turning and placing it as needed. Collections take anything at
 * the back. Degenerate parts are refused by a false return, and misuse is refused by an error
 * string caught with errorOf. In both cases the part stays with the caller. Further tests cover
 * automatic connectors, per-call connect types, bulk appending, point-by-point polylines and
 * insertion next to an existing child.
 */
#include "PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shared tail of the error messages raised by the chaining code, so each expected message differs
// only in its final number.
const std::string kToolsFile = " in file .\\PathPrimitive_tools line number ";
// Message expected when a part meets neither end of a chain.
const std::string kCannotChain = "Error: part cannot be chained" + kToolsFile + "1707";

} // namespace

TEST(Append, NearTheEndAtTheToleranceEdges)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    EXPECT_EQ(chain->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(10, 0, 0));
    // The part starts 0.0009 from the chain's end, which the chain accepts; 0.001 below is
    // refused, so the chaining tolerance lies between the two.
    add(*chain, makeLine({10, 0.0009, 0}, {20, 0, 0}));
    EXPECT_EQ(chain->childCount(), 2);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(20, 0, 0));

    auto far = makeLine({20, 0.001, 0}, {30, 0, 0});
    PathPrimitive* raw = far.get();
    EXPECT_EQ(errorOf([&] { chain->append(far); }), kCannotChain);
    // Refused by an error: the part stays with the caller, unchanged.
    EXPECT_EQ(far.get(), raw);
    EXPECT_EQ(far->parent(), nullptr);
    EXPECT_EQ(far->endpoint(false), Vertex3D(20, 0.001, 0));
    EXPECT_EQ(chain->childCount(), 2);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(20, 0, 0));

    // Off the chain's start by 0.001 it is refused, but an offset of 0.0009 along z is accepted.
    // The part is turned so its far end (-5, 0, 0) becomes the new start.
    auto below = makeLine({-0.001, 0, 0}, {-5, 0, 0});
    EXPECT_EQ(errorOf([&] { chain->append(below); }), kCannotChain);
    auto justBelow = makeLine({0, 0, -0.0009}, {-5, 0, 0});
    EXPECT_TRUE(chain->append(justBelow));
    EXPECT_EQ(chain->endpoint(false), Vertex3D(-5, 0, 0));
}

// One orientation case: the line from a to b is added to a chain holding (0,0,0)-(10,0,0). The
// expected results are its child index, the chain's new ends and the part's own start after any
// turning.
struct OrientationCase
{
    const char* what;
    Vertex3D a, b;
    int index;
    Vertex3D start, end;
    Vertex3D partStart;
};

class Orientation : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(Orientation, PartIsTurnedAndPlacedAtTheEndItMeets)
{
    const OrientationCase c = GetParam();
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    // add returns the raw part after the chain has taken it, so the test can still query the part
    // afterwards.
    PathPrimitive* part = add(*chain, makeLine(c.a, c.b));
    EXPECT_EQ(chain->indexOfChild(part), c.index) << c.what;
    EXPECT_EQ(chain->endpoint(false), c.start) << c.what;
    EXPECT_EQ(chain->endpoint(true), c.end) << c.what;
    EXPECT_EQ(part->endpoint(false), c.partStart) << c.what;
    EXPECT_EQ(part->parent(), chain.get());
}

// A reversed part is turned so it runs away from the end it meets. A part meeting both ends,
// (10,0,0)-(0,0,0), is expected at the back, which closes the chain back at (0,0,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, Orientation,
    ::testing::Values(
        OrientationCase{"back as is", {10, 0, 0}, {20, 0, 0}, 1, {0, 0, 0}, {20, 0, 0}, {10, 0, 0}},
        OrientationCase{
            "back reversed", {20, 0, 0}, {10, 0, 0}, 1, {0, 0, 0}, {20, 0, 0}, {10, 0, 0}},
        OrientationCase{
            "front as is", {-5, 0, 0}, {0, 0, 0}, 0, {-5, 0, 0}, {10, 0, 0}, {-5, 0, 0}},
        OrientationCase{
            "front reversed", {0, 0, 0}, {-5, 0, 0}, 0, {-5, 0, 0}, {10, 0, 0}, {-5, 0, 0}},
        OrientationCase{
            "both ends: back wins", {10, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}}));

TEST(Append, ClosedFlagFollowsTheChainTolerance)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makeLine({10, 0, 0}, {10, 10, 0}));
    add(*chain, makeLine({10, 10, 0}, {0, 10, 0}));
    EXPECT_FALSE(chain->isClosed());
    add(*chain, makeLine({0, 10, 0}, {0, 0, 0}));
    EXPECT_TRUE(chain->isClosed());

    auto nearly = makeChain();
    add(*nearly, makeLine({0, 0, 0}, {10, 0, 0}));
    // The closing gap of 0.0009 counts as closed and 0.001 does not, the same bounds the append
    // test finds for meeting an end.
    add(*nearly, makeLine({10, 0, 0}, {0, 0.0009, 0}));
    EXPECT_TRUE(nearly->isClosed());
    auto apart = makeChain();
    add(*apart, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*apart, makeLine({10, 0, 0}, {0, 0.001, 0}));
    EXPECT_FALSE(apart->isClosed());
}

TEST(Append, DegeneratePartsAreRefusedAndStayWithTheCaller)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    std::unique_ptr<PathPrimitive> refused[] = {
        makeLine({10, 0, 0}, {10, 0, 0}),
        makeLine({10, 0, 0}, {10.00004, 0, 0}),
        makeArc({10, 0, 0}, 0.00001, 0, 90),
        makeArc({10, 1, 0}, 1, 270, 270),
    };
    for (auto& part : refused) {
        PathPrimitive* raw = part.get();
        EXPECT_FALSE(chain->append(part));
        EXPECT_EQ(part.get(), raw);
        EXPECT_EQ(part->parent(), nullptr);
    }
    EXPECT_EQ(chain->childCount(), 1);
    std::unique_ptr<PathPrimitive> none;
    // An empty pointer is also refused by a false return rather than an error.
    EXPECT_FALSE(chain->append(none));

    auto single = makeChain();
    add(*single, makePoint({3, 3, 3}));
    // A chain holding only a point starts and ends at the same place, so it counts as closed.
    EXPECT_TRUE(single->isClosed());
    auto withWaypoint = makeCollection();
    auto wp = std::make_unique<PathPrimitive>();
    wp->initWaypoint({1, 1, 1});
    EXPECT_TRUE(withWaypoint->append(wp));
}

TEST(Append, ContainerErrors)
{
    auto chain = makeChain();
    // After finalise, even an empty pointer draws the finalised error, so that check comes before
    // any check of the part.
    chain->finalise();
    std::unique_ptr<PathPrimitive> none;
    const std::string finalised =
        "Error: chain already finalised - does not accept another primitves" + kToolsFile + "1643";
    EXPECT_EQ(errorOf([&] { chain->append(none); }), finalised);
    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(errorOf([&] { chain->append(line); }), finalised);
    EXPECT_NE(line, nullptr);
    OwnedPrimitiveList taken;
    // Once takeChildren has emptied the finalised chain, the test expects it to accept the same
    // line again.
    chain->takeChildren(taken);
    EXPECT_TRUE(chain->append(line));

    auto leaf = makeLine({0, 0, 0}, {1, 0, 0});
    auto part = makeLine({1, 0, 0}, {2, 0, 0});
    // A leaf line cannot take children at all, and the part it was offered stays with the caller.
    EXPECT_EQ(errorOf([&] { leaf->append(part); }),
              "Error: object of wrong type - operation not supported" + kToolsFile + "1645");
    EXPECT_NE(part, nullptr);
}

TEST(Append, CollectionTakesAnythingAtItsBack)
{
    auto collection = makeCollection();
    add(*collection, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* far = add(*collection, makeLine({50, 50, 0}, {60, 50, 0}));
    EXPECT_EQ(collection->childAt(1), far);
    EXPECT_EQ(far->endpoint(false), Vertex3D(50, 50, 0));
    EXPECT_EQ(collection->endpoint(true), Vertex3D(60, 50, 0));
    EXPECT_FALSE(collection->isClosed());
    // A collection places parts at its back unturned whatever their ends. Its closed flag compares
    // its last end (0.0009, 0, 0) with its first start (0, 0, 0) within the same 0.001 bound.
    add(*collection, makeLine({7, 7, 7}, {0.0009, 0, 0}));
    EXPECT_TRUE(collection->isClosed());
}

TEST(Append, EndPointsClimbTheTree)
{
    auto root = makeCollection();
    PathPrimitive* chain = add(*root, makeChain());
    add(*chain, makeLine({0, 0, 0}, {1, 0, 0}));
    add(*chain, makeLine({1, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(root->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(root->endpoint(true), Vertex3D(1, 1, 0));
    // Prepending to the nested chain moves the root collection's start, so endpoint queries read
    // through the child chain rather than from a stored copy.
    add(*chain, makeLine({-1, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(root->endpoint(false), Vertex3D(-1, 0, 0));
}

TEST(AutoConnect, LineInsertsAConnectorWithThePartsToolAndFeed)
{
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    // With LINE, a gap of 5 is bridged by a connector from the chain end (10,0,0) to the part
    // start (10,5,0). The connector is inserted before the part and takes the part's tool and
    // feed.
    chain->setAutoConnectType(AutoConnectType::LINE);
    auto part = makeLine({10, 5, 0}, {20, 5, 0});
    part->setTool(4, 0.6);
    PathPrimitive* raw = add(*chain, std::move(part));
    ASSERT_EQ(chain->childCount(), 3);
    PathPrimitive* connector = chain->childAt(1);
    EXPECT_EQ(connector->type(), PrimitiveType::LINE);
    EXPECT_EQ(connector->endpoint(false), Vertex3D(10, 0, 0));
    EXPECT_EQ(connector->endpoint(true), Vertex3D(10, 5, 0));
    EXPECT_EQ(connector->toolId(), 4);
    EXPECT_EQ(connector->feedOverride(), 0.6);
    EXPECT_EQ(connector->parent(), chain.get());
    EXPECT_EQ(chain->childAt(2), raw);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(20, 5, 0));

    // Within the point tolerance no connector is needed.
    add(*chain, makeLine({20, 5.00005, 0}, {30, 5, 0}));
    EXPECT_EQ(chain->childCount(), 4);
    // A gap of 0.0001 exceeds the point tolerance, so a connector goes in with the part and the
    // count rises by two, from 4 to 6.
    add(*chain, makeLine({30, 5.0001, 0}, {40, 5, 0}));
    EXPECT_EQ(chain->childCount(), 6);
}

TEST(AutoConnect, AutoLineTakesAnyPartUnturned)
{
    auto chain = makeChain();
    chain->setAutoConnectType(AutoConnectType::AUTOLINE);
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    // Under AUTOLINE a part far from both ends is taken at the back as it is: no connector, no
    // turning, and the chain end becomes the part's own end.
    PathPrimitive* far = add(*chain, makeLine({50, 50, 0}, {40, 40, 0}));
    EXPECT_EQ(chain->childCount(), 2);
    EXPECT_EQ(chain->childAt(1), far);
    EXPECT_EQ(far->endpoint(false), Vertex3D(50, 50, 0));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(40, 40, 0));
}

TEST(AutoConnect, TypeGivenForOneInsertionIsRestored)
{
    auto root = makeCollection();
    add(*root, makeLine({0, 0, 0}, {10, 0, 0}));
    auto part = makeLine({10, 5, 0}, {20, 5, 0});
    // A type passed to append applies to that call only: the connector is added, yet the
    // collection's own type stays NONE afterwards.
    EXPECT_TRUE(root->append(part, AutoConnectType::LINE));
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->autoConnectType(), AutoConnectType::NONE);
    // A later import gains no stray connecting line.
    auto later = makeLine({100, 100, 0}, {110, 100, 0});
    EXPECT_TRUE(root->append(later));
    EXPECT_EQ(root->childCount(), 4);

    // Restored also when the insertion raises.
    auto chain = makeChain();
    chain->setAutoConnectType(AutoConnectType::AUTOLINE);
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    auto stray = makeLine({50, 50, 0}, {60, 50, 0});
    // NONE for this call makes the stray part unchainable and raises an error; the chain's
    // AUTOLINE setting must still be restored after the error.
    EXPECT_EQ(errorOf([&] { chain->append(stray, AutoConnectType::NONE); }), kCannotChain);
    EXPECT_EQ(chain->autoConnectType(), AutoConnectType::AUTOLINE);
    EXPECT_NE(stray, nullptr);
}

TEST(AppendAll, RefusedPartsAreHandedBackInOrder)
{
    auto chain = makeChain();
    OwnedPrimitiveList list;
    list.push_back(makeLine({0, 0, 0}, {10, 0, 0}));
    list.push_back(makeLine({10, 0, 0}, {10, 0, 0}));
    list.push_back(makeLine({20, 0, 0}, {10, 0, 0}));
    list.push_back(makeArc({20, 0, 0}, 0.00001, 0, 90));
    PathPrimitive* zero = list[1].get();
    PathPrimitive* tiny = list[3].get();
    // The return value counts the parts taken, here the first line and the reversed third. The
    // zero-length line and the tiny arc remain in the list in their original order.
    EXPECT_EQ(chain->appendAll(list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), zero);
    EXPECT_EQ(list[1].get(), tiny);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(20, 0, 0));
}

TEST(AppendAll, AnErrorLeavesTheUntakenPartsInTheList)
{
    auto chain = makeChain();
    OwnedPrimitiveList list;
    list.push_back(makeLine({0, 0, 0}, {10, 0, 0}));
    list.push_back(makeLine({50, 0, 0}, {60, 0, 0}));
    list.push_back(makeLine({10, 0, 0}, {20, 0, 0}));
    PathPrimitive* stray = list[1].get();
    // The first line is taken, then the stray part raises an error. The stray and the line after
    // it remain in the list, the stray first.
    EXPECT_EQ(errorOf([&] { chain->appendAll(list); }), kCannotChain);
    EXPECT_EQ(chain->childCount(), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), stray);
}

TEST(AddPoint, BuildsAPolylineOneVertexAtATime)
{
    auto chain = makeChain();
    // The first point only becomes pending. Each later point that differs from the pending one
    // adds a line from it, and the repeated (10,0,0) adds none, leaving two lines.
    chain->addPoint({0, 0, 0});
    EXPECT_TRUE(chain->hasPendingPoint());
    EXPECT_EQ(chain->childCount(), 0);
    chain->addPoint({10, 0, 0});
    chain->addPoint({10, 0, 0});
    chain->addPoint({10, 10, 0});
    ASSERT_EQ(chain->childCount(), 2);
    EXPECT_EQ(chain->childAt(0)->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(chain->childAt(0)->endpoint(true), Vertex3D(10, 0, 0));
    EXPECT_EQ(chain->childAt(1)->endpoint(true), Vertex3D(10, 10, 0));
    EXPECT_EQ(chain->pendingPoint(), Vertex3D(10, 10, 0));

    auto collection = makeCollection();
    // Only chains build polylines; a collection refuses addPoint with the wrong-type error.
    EXPECT_EQ(errorOf([&] { collection->addPoint({}); }),
              "Error: object of wrong type - operation not supported in file .\\PathPrimitive "
              "line number 678");
}

TEST(AddPoint, LeaksNothingWhenTheLineIsRefusedByAnError)
{
    auto chain = makeChain();
    chain->addPoint({0, 0, 0});
    chain->addPoint({10, 0, 0});
    chain->finalise();
    // The line from the pending point to (20,0,0) is refused by the finalised error, and the chain
    // keeps its single earlier line.
    EXPECT_EQ(errorOf([&] {
                  chain->addPoint({20, 0, 0});
              }),
              "Error: chain already finalised - does not accept another primitves" + kToolsFile +
                  "1643");
    EXPECT_EQ(chain->childCount(), 1);
}

TEST(InsertChild, CollectionPlacesWithoutTests)
{
    auto collection = makeCollection();
    PathPrimitive* a = add(*collection, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* b = add(*collection, makeLine({5, 0, 0}, {6, 0, 0}));
    auto before = makePoint({-9, -9, 0});
    PathPrimitive* first = before.get();
    // For a collection, true inserts before the given child and false after it, with no check that
    // ends meet. The inserted part's pointer is emptied and the collection becomes its parent.
    EXPECT_TRUE(collection->insertChild(a, true, before));
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(collection->childAt(0), first);
    EXPECT_EQ(first->parent(), collection.get());
    EXPECT_EQ(collection->endpoint(false), Vertex3D(-9, -9, 0));
    auto after = makePoint({99, 0, 0});
    EXPECT_TRUE(collection->insertChild(b, false, after));
    EXPECT_EQ(collection->endpoint(true), Vertex3D(99, 0, 0));
    auto middle = makePoint({3, 3, 3});
    EXPECT_TRUE(collection->insertChild(a, false, middle));
    EXPECT_EQ(collection->indexOfChild(a), 1);
    EXPECT_EQ(collection->childCount(), 5);

    PathPrimitive foreign;
    auto kept = makePoint({});
    // A primitive that is not a child of the collection gives false and the part stays with the
    // caller; on a leaf the call raises an error instead.
    EXPECT_FALSE(collection->insertChild(&foreign, true, kept));
    EXPECT_NE(kept, nullptr);
    auto leaf = makeLine({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(errorOf([&] { leaf->insertChild(nullptr, true, kept); }),
              "Error: object of wrong type - operation not supported in file .\\PathPrimitive "
              "line number 694");
}

TEST(InsertChild, ChainRequiresBothNeighboursToMeet)
{
    auto root = makeCollection();
    PathPrimitive* chain = add(*root, makeChain());
    PathPrimitive* a = add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    PathPrimitive* b = add(*chain, makeLine({10, 0, 0}, {10, 10, 0}));

    // Inserted between a and b, a part must meet a's end and b's start. This one leaves b's start
    // and ends at (5,5,0), so it is refused and kept by the caller.
    auto misfit = makeLine({10, 0, 0}, {5, 5, 0});
    EXPECT_FALSE(chain->insertChild(a, false, misfit));
    EXPECT_NE(misfit, nullptr);
    EXPECT_EQ(chain->childCount(), 2);

    // Starting 0.00005 from a's end and ending at b's start, this part fits between them and
    // pushes b to index 2.
    auto loop = makeLine({10, 0.00005, 0}, {10, 0, 0});
    EXPECT_TRUE(chain->insertChild(b, true, loop));
    EXPECT_EQ(chain->childCount(), 3);
    EXPECT_EQ(chain->indexOfChild(b), 2);

    // Placed after the last child, the part only has to meet that child's end; both the chain's
    // end and the root's end move to (0,10,0).
    auto tail = makeLine({10, 10, 0}, {0, 10, 0});
    EXPECT_TRUE(chain->insertChild(b, false, tail));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(0, 10, 0));
    EXPECT_EQ(root->endpoint(true), Vertex3D(0, 10, 0));

    // A gap of 0.0001 to a's start is refused here, though appending accepts up to 0.0009.
    // Insertion is expected to hold the tighter bound that the connector test shows.
    auto head = makeLine({0, -5, 0}, {0, 0.0001, 0});
    EXPECT_FALSE(chain->insertChild(a, true, head));
    auto goodHead = makeLine({0, -5, 0}, {0, 0, 0});
    EXPECT_TRUE(chain->insertChild(a, true, goodHead));
    EXPECT_EQ(root->endpoint(false), Vertex3D(0, -5, 0));
}
