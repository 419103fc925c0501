/*
 * Tests PathPrimitive, one node type that becomes a waypoint, point, line, arc, circle, chain,
 * collection or block insert depending on which init method is called. The tests cover id
 * allocation and its upper bound, the defaults and names each initialiser sets, arc angle
 * normalisation, kind queries and the permissions withdrawn inside chains, and child access and
 * editing in containers. They also cover deletion callbacks that report children before parents,
 * deep cloning, finalising, transformations and reversal, endpoints kept up to date up the tree,
 * lookup by name, and turning an insert into a placed copy of its block. Builders such as makeLine
 * and add, errorOf and RecordingCallback come from PrimitiveTestSupport.h.
 */
#include "PrimitiveTestSupport.h"

#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>

namespace {

// Common start of the wrong-kind error; each test appends the number that ends the message for its
// own operation.
const std::string kWrongType = "Error: object of wrong type - operation not supported in file "
                               ".\\PathPrimitive line number ";

} // namespace

TEST(PathPrimitiveIdentity, ConsecutiveIdsAndCloneSource)
{
    PathPrimitive a;
    PathPrimitive b;
    // Each construction takes the next id from a counter shared by all primitives.
    EXPECT_EQ(b.id(), a.id() + 1);
    a.initLine({0, 0, 0}, {1, 0, 0});
    const auto copy = a.clone();
    // A clone draws a new, higher id and remembers its source; the original has no source.
    EXPECT_GT(copy->id(), b.id());
    EXPECT_EQ(copy->cloneSource(), &a);
    EXPECT_EQ(a.cloneSource(), nullptr);
}

TEST(PathPrimitiveIdentity, CounterRaisedAboveLoadedIdsNeverHandsThemOut)
{
    PathPrimitive first;
    const unsigned loaded = first.id() + 1000;
    // After raising, the next id is one above the given value: loaded + 1.
    PathPrimitive::raiseIdCounterAbove(loaded);
    PathPrimitive next;
    EXPECT_EQ(next.id(), loaded + 1);
    // Raising below the counter changes nothing.
    PathPrimitive::raiseIdCounterAbove(first.id());
    PathPrimitive after;
    EXPECT_EQ(after.id(), next.id() + 1);
}

// The counter stops where the reader of project files does: no primitive can
// have an id that would make its document's file unreadable.
TEST(PathPrimitiveIdentityDeathTest, TheCounterStopsAtTheHighestIdAndNeverWraps)
{
    // The counter is shared by the whole process, so pushing it to the top runs in a child process
    // and leaves later tests their ids. The child expects the last id handed out to equal
    // kHighestId, the next construction to throw "no primitive id is left", and the same error
    // again after trying to raise the counter to the largest unsigned value.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: the counter stays at the top.
    EXPECT_EXIT(
        {
            PathPrimitive::raiseIdCounterAbove(PathPrimitive::kHighestId - 1);
            PathPrimitive last;
            const std::string error = errorOf([] { PathPrimitive none; });
            PathPrimitive::raiseIdCounterAbove(std::numeric_limits<unsigned>::max());
            const std::string atTheTop = errorOf([] { PathPrimitive none; });
            std::cerr << last.id() << ": " << error << (atTheTop == error ? " again" : "");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^" + std::to_string(PathPrimitive::kHighestId) +
            ": Error: no primitive id is left in file \\.\\\\PathPrimitive line number "
            "[0-9]+ again$");
}

TEST(PathPrimitiveInit, InitialisersSetKindNameAndClosedFlag)
{
    // The initialisers below set the kind and a default name. Only the waypoint, the point and the
    // full circle report themselves closed, and a circle is an ARC named "Circle".
    const Vertex3D p(1, 2, 3);
    struct Case
    {
        std::function<void(PathPrimitive&)> init;
        PrimitiveType type;
        const char* name;
        bool closed;
    };
    const Case cases[] = {
        {[&](PathPrimitive& x) { x.initWaypoint(p); }, PrimitiveType::WAYPOINT, "Waypoint", true},
        {[&](PathPrimitive& x) { x.initPoint(p); }, PrimitiveType::POINT, "Point", true},
        {[&](PathPrimitive& x) {
             x.initLine(p, {4, 5, 6});
         },
         PrimitiveType::LINE, "Line", false},
        {[&](PathPrimitive& x) { x.initCircle(p, 2); }, PrimitiveType::ARC, "Circle", true},
        {[&](PathPrimitive& x) { x.initArc(p, 2, 0, 90); }, PrimitiveType::ARC, "Arc", false},
        {[&](PathPrimitive& x) { x.initChain(); }, PrimitiveType::CHAIN, "Chain", false},
        {[&](PathPrimitive& x) { x.initCollection(); }, PrimitiveType::COLLECTION, "Collection",
         false},
        {[&](PathPrimitive& x) { x.initInsert("B", p, 0, 1, 1, 0, 0); }, PrimitiveType::INSERT,
         "Insert", false},
    };
    for (const Case& c : cases) {
        PathPrimitive x;
        c.init(x);
        EXPECT_EQ(x.type(), c.type) << c.name;
        EXPECT_EQ(x.name(), QString(c.name));
        EXPECT_EQ(x.isClosed(), c.closed) << c.name;
    }
    PathPrimitive w;
    w.initWaypoint(p);
    // A waypoint's centre and both ends are all the given point.
    EXPECT_EQ(w.center(), p);
    EXPECT_EQ(w.endpoint(false), p);
    EXPECT_EQ(w.endpoint(true), p);
}

TEST(PathPrimitiveInit, FreshPrimitiveHasTheDocumentedDefaults)
{
    // A fresh primitive has kind UNKNOWN and an empty name. It uses tool 0 at feed 1 with no safe
    // depth, has every permission flag set, is not a top-level tool path, keeps automatic
    // endpoints, does not auto-connect, and has no endpoint nodes.
    PathPrimitive p;
    EXPECT_EQ(p.type(), PrimitiveType::UNKNOWN);
    EXPECT_TRUE(p.name().isEmpty());
    EXPECT_EQ(p.toolId(), 0);
    EXPECT_EQ(p.feedOverride(), 1.0);
    EXPECT_EQ(p.workSafeDepth(), 0.0);
    EXPECT_TRUE(p.removable());
    EXPECT_TRUE(p.movable());
    EXPECT_TRUE(p.inSeqVariable());
    EXPECT_TRUE(p.dirChangeable());
    EXPECT_TRUE(p.isNameChangeable());
    EXPECT_FALSE(p.isTopLevelToolPath());
    EXPECT_TRUE(p.autoEndpoints());
    EXPECT_EQ(p.autoConnectType(), AutoConnectType::NONE);
    EXPECT_EQ(p.endpointNode(0), nullptr);
    EXPECT_EQ(p.endpointNode(1), nullptr);
}

// The inputs are radius, start and end; the expected values are radius, start, end and closed
// flag.
struct ArcInitCase
{
    double r, start, end;
    double radius, wantStart, wantEnd;
    bool closed;
};

class ArcInit : public ::testing::TestWithParam<ArcInitCase>
{
};

TEST_P(ArcInit, NormalisesAnglesAndClosesOnlyFullTurns)
{
    const ArcInitCase c = GetParam();
    PathPrimitive a;
    // A negative radius is stored as its magnitude, with start and end swapped. Both angles move
    // up by whole turns while either is negative, and down while both exceed 360. The arc is
    // closed when the sweep is a whole turn within a small tolerance.
    a.initArc({1, 1, 0}, c.r, c.start, c.end);
    EXPECT_EQ(a.radius(), c.radius);
    EXPECT_DOUBLE_EQ(a.startAngle(), c.wantStart);
    EXPECT_DOUBLE_EQ(a.endAngle(), c.wantEnd);
    EXPECT_EQ(a.isClosed(), c.closed);
    const double s = degreesToRadians(a.startAngle());
    const double e = degreesToRadians(a.endAngle());
    // The ends are computed from the centre plus radius times cosine and sine of the angles,
    // converted from degrees to radians.
    EXPECT_EQ(a.endpoint(false),
              Vertex3D(1 + c.radius * std::cos(s), 1 + c.radius * std::sin(s), 0));
    EXPECT_EQ(a.endpoint(true),
              Vertex3D(1 + c.radius * std::cos(e), 1 + c.radius * std::sin(e), 0));
}

// For example, -720.5 and -700 need three added turns: -0.5 is still negative after two, so the
// result is 359.5 and 380. Likewise 720 and 1080 come down one turn to 360 and 720, then stop,
// because 360 does not exceed 360.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcInit,
    ::testing::Values(
        // Negative radius turns the arc round.
        ArcInitCase{-5, 30, 90, 5, 90, 30, false},
        // Whole turns up from below zero, down while both exceed a turn.
        ArcInitCase{5, -90, 0, 5, 270, 360, false}, ArcInitCase{5, 370, 380, 5, 10, 20, false},
        ArcInitCase{5, 370, 300, 5, 370, 300, false},
        ArcInitCase{5, -720.5, -700, 5, 359.5, 380, false},
        ArcInitCase{5, 1090, 1100, 5, 10, 20, false}, ArcInitCase{5, 720, 1080, 5, 360, 720, true},
        ArcInitCase{5, -0.1, 45.3, 5, 359.9, 405.3, false},
        ArcInitCase{5, -360, -270, 5, 0, 90, false},
        ArcInitCase{5, 720 + 1e-13, 800, 5, (720 + 1e-13) - 720, 80, false},
        // Full turns close the arc.
        ArcInitCase{5, 0, 360, 5, 0, 360, true}, ArcInitCase{5, 10, 370, 5, 10, 370, true},
        ArcInitCase{5, 360, 0, 5, 360, 0, true}, ArcInitCase{1, 0, 720, 1, 0, 720, true},
        // The sweep tolerance at both edges.
        ArcInitCase{1, 0, 359.99996, 1, 0, 359.99996, true},
        ArcInitCase{1, 0, 359.9999, 1, 0, 359.9999, false},
        // A tiny arc whose ends lie within the point tolerance stays open.
        ArcInitCase{0.01, 0, 0.1, 0.01, 0, 0.1, false}, ArcInitCase{1, 10, 10, 1, 10, 10, false}));

TEST(ArcInit, NonFiniteAngleRaisesInsteadOfLooping)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // NaN and both infinities are tried, each in the start angle and then in the end angle.
    for (double v : bad) {
        for (int which = 0; which < 2; ++which) {
            PathPrimitive a;
            // Adding or removing whole turns one at a time would never bring these values into
            // range, so an error is expected instead.
            const std::string text = errorOf([&] {
                a.initArc({0, 0, 0}, 1, which == 0 ? v : 0.0, which == 1 ? v : 0.0);
            });
            // Only the start of the message is checked; rfind at position 0 returns 0 exactly when
            // the text begins with it.
            EXPECT_EQ(text.rfind("Error: arc angle is not a finite number in file .\\PathPrimitive "
                                 "line number ",
                                 0),
                      0u)
                << text;
            // The failed call leaves the primitive uninitialised, with kind UNKNOWN.
            EXPECT_EQ(a.type(), PrimitiveType::UNKNOWN);
        }
    }
}

TEST(ArcInit, HugeFiniteAnglesAreBroughtIntoRangeDirectly)
{
    PathPrimitive a;
    // At magnitude 1e12 the result is checked only for range, with the 90° sweep kept within 1e-3,
    // since doubles that large lose their fractional digits.
    a.initArc({0, 0, 0}, 1, -1e12, -1e12 + 90);
    EXPECT_GE(std::min(a.startAngle(), a.endAngle()), 0.0);
    EXPECT_LT(std::min(a.startAngle(), a.endAngle()), 360.0);
    EXPECT_NEAR(a.endAngle() - a.startAngle(), 90.0, 1e-3);
    PathPrimitive b;
    b.initArc({0, 0, 0}, 1, 1e12, 1e12 + 90);
    EXPECT_LE(std::min(b.startAngle(), b.endAngle()), 360.0);
    EXPECT_GT(std::min(b.startAngle(), b.endAngle()), 0.0);
    // Absurd magnitudes end too, with finite angles.
    for (double v : {1e300, -1e300, std::numeric_limits<double>::max()}) {
        PathPrimitive c;
        // For the largest magnitudes only finite results are required.
        c.initArc({0, 0, 0}, 1, v, v);
        EXPECT_TRUE(std::isfinite(c.startAngle()));
        EXPECT_TRUE(std::isfinite(c.endAngle()));
    }
}

TEST(ArcInit, AgreesWithTurnByTurnNormalisation)
{
    // The rule written out one turn at a time, for angles where it ends.
    const auto stepwise = [](double start, double end) {
        while (start < 0 || end < 0) {
            start += 360;
            end += 360;
        }
        while (start > 360 && end > 360) {
            start -= 360;
            end -= 360;
        }
        return std::make_pair(start, end);
    };
    // A fixed seed makes the 2000 cases repeat on every run, so any failure can be reproduced.
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The values run from -2000 to 2000 in steps of 0.001.
        return (static_cast<double>((seed >> 8) % 4000001u) / 1000.0) - 2000.0;
    };
    for (int i = 0; i < 2000; ++i) {
        const double start = next();
        // Every third case is a full turn, testing the closed sweep as well.
        const double end = i % 3 == 0 ? start + 360 : next();
        PathPrimitive a;
        a.initArc({0, 0, 0}, 1, start, end);
        const auto want = stepwise(start, end);
        // Exact equality is required: the direct normalisation must give bit-for-bit the same
        // angles as the turn-by-turn rule.
        EXPECT_EQ(a.startAngle(), want.first) << start << " " << end;
        EXPECT_EQ(a.endAngle(), want.second) << start << " " << end;
    }
}

TEST(CircleInit, SignOfRadiusChoosesDirection)
{
    struct Case
    {
        double r, radius, start, end;
    };
    // A positive radius runs from 0 to 360. A negative radius is stored as its magnitude and runs
    // from 360 to 0, and zero is treated in the same way. Both ends lie at centre + (radius, 0,
    // 0).
    for (const Case& c : {Case{2, 2, 0, 360}, Case{-3, 3, 360, 0}, Case{0, 0, 360, 0}}) {
        PathPrimitive p;
        p.initCircle({1, 2, 3}, c.r);
        EXPECT_EQ(p.radius(), c.radius);
        EXPECT_EQ(p.startAngle(), c.start);
        EXPECT_EQ(p.endAngle(), c.end);
        EXPECT_TRUE(p.isClosed());
        EXPECT_EQ(p.endpoint(false), Vertex3D(1 + c.radius, 2, 3));
        EXPECT_EQ(p.endpoint(true), Vertex3D(1 + c.radius, 2, 3));
    }
}

TEST(InsertInit, StoresInstanceFields)
{
    PathPrimitive p;
    // The arguments after the centre are angle, columns, rows, column spacing and row spacing, as
    // the checks below read them back.
    p.initInsert("FLANGE", {5, 6, 0}, 30, 2, 3, 1.5, 2.5);
    EXPECT_EQ(p.insertedBlock(), QString("FLANGE"));
    EXPECT_EQ(p.center(), Vertex3D(5, 6, 0));
    EXPECT_EQ(p.insertAngle(), 30);
    EXPECT_EQ(p.insertColumns(), 2);
    EXPECT_EQ(p.insertRows(), 3);
    EXPECT_EQ(p.insertColumnSpacing(), 1.5);
    EXPECT_EQ(p.insertRowSpacing(), 2.5);
    // The insert's transformation is its angle plus its insertion point as offset.
    const Transformation t = p.insertTransformation();
    EXPECT_EQ(t.angle, 30);
    EXPECT_EQ(t.offset, Vertex3D(5, 6, 0));
    PathPrimitive line;
    line.initLine({1, 1, 1}, {2, 2, 2});
    // A primitive of any other kind gives a zero angle and an origin offset.
    EXPECT_EQ(line.insertTransformation().angle, 0);
    EXPECT_EQ(line.insertTransformation().offset, Vertex3D());
}

TEST(PathPrimitiveKinds, KindTests)
{
    struct Case
    {
        std::function<void(PathPrimitive&)> init;
        bool basic, path, chain, collection, insert;
    };
    // Each row gives the expected results of isBasicType, isPath, isChain, isCollection and
    // isInsert. Lines, arcs and points are basic paths, a chain is a path but not basic, and a
    // waypoint answers no to every query.
    const Case cases[] = {
        {[](PathPrimitive&) {}, false, false, false, false, false},
        {[](PathPrimitive& x) {
             x.initLine({0, 0, 0}, {1, 0, 0});
         },
         true, true, false, false, false},
        {[](PathPrimitive& x) {
             x.initArc({0, 0, 0}, 1, 0, 90);
         },
         true, true, false, false, false},
        {[](PathPrimitive& x) {
             x.initPoint({0, 0, 0});
         },
         true, true, false, false, false},
        {[](PathPrimitive& x) {
             x.initWaypoint({0, 0, 0});
         },
         false, false, false, false, false},
        {[](PathPrimitive& x) { x.initChain(); }, false, true, true, false, false},
        {[](PathPrimitive& x) { x.initCollection(); }, false, false, false, true, false},
        {[](PathPrimitive& x) { x.initInsert("B", {}, 0, 1, 1, 0, 0); }, false, false, false, false,
         true},
    };
    for (const Case& c : cases) {
        PathPrimitive x;
        c.init(x);
        const int kind = static_cast<int>(x.type());
        EXPECT_EQ(x.isBasicType(), c.basic) << kind;
        EXPECT_EQ(x.isPath(), c.path) << kind;
        EXPECT_EQ(x.isChain(), c.chain) << kind;
        EXPECT_EQ(x.isCollection(), c.collection) << kind;
        EXPECT_EQ(x.isInsert(), c.insert) << kind;
    }
    PathPrimitive open;
    open.initArc({0, 0, 0}, 1, 0, 90);
    // An arc short of a full turn is an open path, while a circle is not.
    EXPECT_TRUE(open.isOpenPath());
    PathPrimitive circle;
    circle.initCircle({0, 0, 0}, 1);
    EXPECT_FALSE(circle.isOpenPath());
}

TEST(PathPrimitiveKinds, PermissionsAreWithdrawnInsideAChainOnly)
{
    auto collection = makeCollection();
    auto chain = makeChain();
    PathPrimitive* inCollection = add(*collection, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* inChain = add(*chain, makeLine({0, 0, 0}, {1, 0, 0}));
    // Membership in a chain is judged from the parent's kind.
    EXPECT_FALSE(inCollection->isInChain());
    EXPECT_TRUE(inChain->isInChain());
    EXPECT_TRUE(inCollection->isMovable());
    EXPECT_TRUE(inCollection->isRemovable());
    EXPECT_TRUE(inCollection->isInSeqVariable());
    EXPECT_TRUE(inCollection->isDirectionChangeable());
    // Inside a chain these queries report false even though the stored flags are still at their
    // true defaults; the name flag is not affected.
    EXPECT_FALSE(inChain->isMovable());
    EXPECT_FALSE(inChain->isRemovable());
    EXPECT_FALSE(inChain->isInSeqVariable());
    EXPECT_FALSE(inChain->isDirectionChangeable());
    EXPECT_TRUE(inChain->isNameChangeable());
    inChain->setNameChangeable(false);
    EXPECT_FALSE(inChain->isNameChangeable());
    // Outside a chain the queries report the stored flags, so clearing them shows through
    // directly.
    inCollection->setMovable(false);
    inCollection->setRemovable(false);
    EXPECT_FALSE(inCollection->isMovable());
    EXPECT_FALSE(inCollection->isRemovable());
    inCollection->setTopLevelToolPath(true);
    EXPECT_TRUE(inCollection->isTopLevelToolPath());
    inCollection->setTool(3, 0.5);
    EXPECT_EQ(inCollection->toolId(), 3);
    EXPECT_EQ(inCollection->feedOverride(), 0.5);
}

// Three disjoint lines in a collection named "PART". The fixture owns the collection, and a, b and
// c point into it without owning their lines.
class ThreeChildren : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parts = makeCollection("PART");
        a = add(*parts, makeLine({0, 0, 0}, {1, 0, 0}));
        b = add(*parts, makeLine({5, 5, 0}, {6, 5, 0}));
        c = add(*parts, makeLine({9, 9, 0}, {9, 10, 0}));
    }
    std::unique_ptr<PathPrimitive> parts;
    PathPrimitive* a = nullptr;
    PathPrimitive* b = nullptr;
    PathPrimitive* c = nullptr;
};

TEST_F(ThreeChildren, ChildAccess)
{
    EXPECT_EQ(parts->childCount(), 3);
    // Out-of-range indexes give null rather than raising.
    EXPECT_EQ(parts->childAt(-1), nullptr);
    EXPECT_EQ(parts->childAt(3), nullptr);
    EXPECT_EQ(parts->childAt(1), b);
    PathPrimitive foreign;
    EXPECT_EQ(parts->indexOfChild(&foreign), -1);
    EXPECT_EQ(parts->indexOfChild(c), 2);
    // Passing null starts from an end: previousChild gives the last child and nextChild the first.
    EXPECT_EQ(parts->previousChild(nullptr), c);
    EXPECT_EQ(parts->nextChild(nullptr), a);
    EXPECT_EQ(parts->previousChild(a), nullptr);
    EXPECT_EQ(parts->nextChild(c), nullptr);
    EXPECT_EQ(parts->previousChild(b), a);
    EXPECT_EQ(parts->nextChild(b), c);
    // A primitive that is not a child gives -1 or null.
    EXPECT_EQ(parts->previousChild(&foreign), nullptr);
    EXPECT_EQ(parts->nextChild(&foreign), nullptr);
    EXPECT_EQ(parts->findChildById(b->id(), nullptr), b);
    EXPECT_EQ(parts->findChildById(foreign.id(), nullptr), nullptr);
    // Kinds without children answer nothing.
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(a->childAt(0), nullptr);
    EXPECT_EQ(a->indexOfChild(b), -1);
    EXPECT_EQ(a->nextChild(nullptr), nullptr);
    EXPECT_EQ(a->previousChild(nullptr), nullptr);
}

TEST_F(ThreeChildren, MoveChildSwapsNeighboursAndRefreshesEnds)
{
    // True moves a child one place toward the front and false one place toward the back. At either
    // end nothing happens.
    parts->moveChild(a, true);
    EXPECT_EQ(parts->childAt(0), a);
    parts->moveChild(c, false);
    EXPECT_EQ(parts->childAt(2), c);
    // a and b swap, so the collection's start becomes b's start (5,5,0).
    parts->moveChild(a, false);
    EXPECT_EQ(parts->childAt(0), b);
    EXPECT_EQ(parts->childAt(1), a);
    EXPECT_EQ(parts->endpoint(false), Vertex3D(5, 5, 0));
    // c and a swap, leaving b, c, a, so the end becomes a's end (1,0,0).
    parts->moveChild(c, true);
    EXPECT_EQ(parts->childAt(1), c);
    EXPECT_EQ(parts->endpoint(true), Vertex3D(1, 0, 0));
    PathPrimitive foreign;
    parts->moveChild(&foreign, true);
    EXPECT_EQ(parts->childCount(), 3);
}

TEST(MoveChild, OnlyCollectionsReorder)
{
    auto chain = makeChain();
    PathPrimitive* first = add(*chain, makeLine({0, 0, 0}, {1, 0, 0}));
    add(*chain, makeLine({1, 0, 0}, {2, 0, 0}));
    // The chain ignores the request, so the first part stays first.
    chain->moveChild(first, false);
    EXPECT_EQ(chain->childAt(0), first);
}

TEST_F(ThreeChildren, RemoveFirstChildMovesStartAndReportsSubtree)
{
    RecordingCallback callback;
    const unsigned id = a->id();
    // The removed child is deleted, and its id is reported to the callback once.
    parts->removeChild(a, &callback);
    EXPECT_EQ(parts->childCount(), 2);
    EXPECT_EQ(parts->childAt(0), b);
    EXPECT_EQ(parts->endpoint(false), Vertex3D(5, 5, 0));
    ASSERT_EQ(callback.ids.size(), 1u);
    EXPECT_EQ(callback.ids[0], id);
    PathPrimitive foreign;
    // A primitive that is not a child is ignored.
    parts->removeChild(&foreign, &callback);
    EXPECT_EQ(parts->childCount(), 2);
    // Removing from a line raises an error rather than doing nothing.
    EXPECT_EQ(errorOf([&] { b->removeChild(c); }),
              "Error: No components available to delete in file .\\PathPrimitive line number 837");
}

TEST_F(ThreeChildren, ReplaceChildPutsTheNewPartInPlace)
{
    RecordingCallback callback;
    const unsigned oldId = b->id();
    std::unique_ptr<PathPrimitive> replacement = makePoint({7, 7, 0});
    PathPrimitive* raw = replacement.get();
    // The unique_ptr is passed by reference and emptied only when the replacement is placed. The
    // old child is reported and deleted.
    EXPECT_EQ(parts->replaceChild(b, replacement, &callback), raw);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(parts->childAt(1), raw);
    EXPECT_EQ(raw->parent(), parts.get());
    EXPECT_EQ(callback.ids, std::vector<unsigned>{oldId});

    PathPrimitive foreign;
    std::unique_ptr<PathPrimitive> kept = makePoint({});
    // When the target is not a child, null is returned and the caller keeps the replacement.
    EXPECT_EQ(parts->replaceChild(&foreign, kept, &callback), nullptr);
    EXPECT_NE(kept, nullptr);
    // On a line the call raises the wrong-kind error, and the replacement stays with the caller.
    EXPECT_EQ(errorOf([&] { a->replaceChild(c, kept); }), kWrongType + "1526");
    EXPECT_NE(kept, nullptr);
}

TEST_F(ThreeChildren, TakeChildrenHandsThemOutDetached)
{
    parts->finalise();
    const Vertex3D start = parts->endpoint(false);
    OwnedPrimitiveList taken;
    // The children are moved out in order with their parent cleared. The container is no longer
    // finalised, but its stored start point is left as it was.
    parts->takeChildren(taken);
    EXPECT_EQ(parts->childCount(), 0);
    EXPECT_FALSE(parts->finalised());
    EXPECT_EQ(parts->endpoint(false), start);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].get(), a);
    for (const auto& p : taken) {
        EXPECT_EQ(p->parent(), nullptr);
    }
    // Re-appended elsewhere, they belong to their new container only.
    auto other = makeCollection();
    // appendAll returns how many it took, empties the list and reparents each child.
    EXPECT_EQ(other->appendAll(taken), 3);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(b->parent(), other.get());
    EXPECT_EQ(errorOf([&] { a->takeChildren(taken); }), kWrongType + "1463");
}

TEST(DeleteTree, ReportsChildrenBeforeTheirParent)
{
    auto root = makeCollection("ROOT");
    auto part = makeCollection("PART");
    auto chain = makeChain();
    chain->setName("C");
    add(*chain, makeLine({0, 0, 0}, {1, 0, 0}))->setName("L1");
    add(*chain, makeLine({1, 0, 0}, {2, 0, 0}))->setName("L2");
    add(*part, std::move(chain));
    add(*part, makePoint({5, 5, 5}))->setName("P");
    PathPrimitive* partRaw = add(*root, std::move(part));
    RecordingCallback callback;
    // Notification goes depth-first, children before their parent, in child order.
    root->removeChild(partRaw, &callback);
    const std::vector<QString> expected = {"L1", "L2", "C", "P", "PART"};
    EXPECT_EQ(callback.names, expected);
    EXPECT_EQ(root->childCount(), 0);

    auto lone = makeCollection("LONE");
    add(*lone, makePoint({}))->setName("X");
    RecordingCallback second;
    // deleteTree takes a raw pointer and deletes it, so the unique_ptr gives up ownership first.
    deleteTree(lone.release(), &second);
    EXPECT_EQ(second.names, (std::vector<QString>{"X", "LONE"}));
    // Null is accepted.
    deleteTree(nullptr, &second);
}

TEST(DeleteTree, CallbackStillSeesTheRemovedChildInItsParent)
{
    struct PlaceCallback : PathPrimitiveDestructionCallback
    {
        void notify(PathPrimitive* p) override
        {
            // -2 would mark a primitive that no longer has a parent when it is reported.
            rows.push_back(p->parent() != nullptr ? p->parent()->indexOfChild(p) : -2);
        }
        std::vector<int> rows;
    };
    auto root = makeCollection();
    add(*root, makePoint({}));
    auto part = makeCollection();
    add(*part, makePoint({}));
    add(*part, makePoint({}));
    PathPrimitive* partRaw = add(*root, std::move(part));
    PlaceCallback callback;
    root->removeChild(partRaw, &callback);
    // Each primitive is reported while still attached. The part's points are reported at rows 0
    // and 1 (the first point has not been detached when the second is reported), and then the part
    // at its row 1 in the root.
    EXPECT_EQ(callback.rows, (std::vector<int>{0, 1, 1}));
}

TEST(DeleteAll, DeletesEveryNonNullEntry)
{
    std::vector<PathPrimitive*> list = {makePoint({}).release(), nullptr,
                                        makeCollection().release()};
    // Null entries are skipped, and the vector is left empty.
    deleteAll(list);
    EXPECT_TRUE(list.empty());
}

TEST(Clone, DeepCopyWithNewIdsAndParents)
{
    auto source = makeChain();
    source->setName("SRC");
    source->setTool(2, 0.75);
    source->setWorkSafeDepth(3);
    source->setTopLevelToolPath(true);
    source->setMovable(false);
    source->setAutoConnectType(AutoConnectType::AUTOLINE);
    add(*source, makeLine({0, 0, 0}, {1, 0, 0}));
    add(*source, makeArc({1, 1, 0}, 1, 270, 360));
    // addPoint leaves a pending point that the copy must carry as well.
    source->addPoint({9, 9, 9});
    source->finalise();
    PathPrimitive holder;
    holder.initCollection();
    // The given parent is recorded in the copy, but the copy is not added to its children.
    const auto copy = source->clone(&holder);
    EXPECT_EQ(copy->parent(), &holder);
    EXPECT_EQ(holder.childCount(), 0);
    EXPECT_EQ(copy->name(), QString("SRC"));
    EXPECT_EQ(copy->type(), PrimitiveType::CHAIN);
    EXPECT_EQ(copy->toolId(), 2);
    EXPECT_EQ(copy->feedOverride(), 0.75);
    EXPECT_EQ(copy->workSafeDepth(), 3);
    EXPECT_TRUE(copy->isTopLevelToolPath());
    EXPECT_FALSE(copy->movable());
    EXPECT_TRUE(copy->finalised());
    EXPECT_TRUE(copy->hasPendingPoint());
    EXPECT_EQ(copy->pendingPoint(), Vertex3D(9, 9, 9));
    EXPECT_EQ(copy->autoConnectType(), AutoConnectType::AUTOLINE);
    EXPECT_EQ(copy->endpoint(true), source->endpoint(true));
    ASSERT_EQ(copy->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy->childAt(i), source->childAt(i));
        // Each copied child gets a new object, a new id and the copy as parent, and it records its
        // source child.
        EXPECT_NE(copy->childAt(i)->id(), source->childAt(i)->id());
        EXPECT_EQ(copy->childAt(i)->parent(), copy.get());
        EXPECT_EQ(copy->childAt(i)->cloneSource(), source->childAt(i));
    }
    EXPECT_EQ(copy->childAt(1)->startAngle(), 270);
    EXPECT_EQ(copy->childAt(1)->radius(), 1);
    // The copy is independent of its source.
    copy->translate({0, 0, 5});
    EXPECT_EQ(source->endpoint(false), Vertex3D(0, 0, 0));
}

// Kinds' names are shared texts and other names a primitive's own: renaming
// one primitive never renames another.
TEST(Clone, NamesOfACopyAndItsSourceChangeApart)
{
    auto source = makeChain();
    source->setName(QStringLiteral("SRC"));
    add(*source, makeLine({0, 0, 0}, {1, 0, 0}));
    const auto copy = source->clone();
    copy->setName(QStringLiteral("COPY"));
    EXPECT_EQ(source->name(), QStringLiteral("SRC"));
    // Setting the source's current name back onto it changes nothing.
    source->setName(source->name() + QStringLiteral(" 2"));
    source->setName(source->name());
    EXPECT_EQ(source->name(), QStringLiteral("SRC 2"));
    EXPECT_EQ(copy->name(), QStringLiteral("COPY"));

    PathPrimitive* copiedLine = copy->childAt(0);
    copiedLine->setName(QStringLiteral("EDGE"));
    // Renaming the copied line leaves the source's line, and new lines, with the kind's default
    // name.
    EXPECT_EQ(source->childAt(0)->name(), QStringLiteral("Line"));
    EXPECT_EQ(makeLine({0, 0, 0}, {2, 0, 0})->name(), QStringLiteral("Line"));
    // Giving the copy back the default name, then its own name, still reads "Line"; renaming the
    // source's line afterwards does not reach the copy.
    copiedLine->setName(source->childAt(0)->name());
    copiedLine->setName(copiedLine->name());
    EXPECT_EQ(copiedLine->name(), QStringLiteral("Line"));
    source->childAt(0)->setName(QStringLiteral("EDGE 2"));
    EXPECT_EQ(copiedLine->name(), QStringLiteral("Line"));
}

// A finalised chain takes no more parts, so the room append keeps ahead for
// them would be lost for good.
TEST(Finalise, KeepsNoRoomForFurtherParts)
{
    auto chain = makeChain();
    for (int i = 0; i < 5; ++i) {
        add(*chain, makeLine({i * 1.0, 0, 0}, {i + 1.0, 0, 0}));
    }
    // Appending keeps spare room in the child list beyond the five parts.
    ASSERT_GT(chain->children().capacity(), 5u);
    chain->finalise();
    // Finalising releases that room, leaving the capacity exactly at the number of parts.
    EXPECT_EQ(chain->children().capacity(), 5u);
    EXPECT_EQ(chain->endpoint(true), Vertex3D(5, 0, 0));
}

TEST(Transformations, RotateTranslateAndTransformLines)
{
    auto line = makeLine({1, 0, 0}, {2, 0, 0});
    // Rotation is counterclockwise about the origin, in degrees: (1,0) turns to (0,1). The line's
    // startAngle and insertAngle report the angle of the turn.
    line->rotate(90);
    EXPECT_EQ(line->endpoint(false), Vertex3D(0, 1, 0));
    EXPECT_EQ(line->endpoint(true), Vertex3D(0, 2, 0));
    EXPECT_EQ(line->startAngle(), 90);
    EXPECT_EQ(line->insertAngle(), 90);

    auto other = makeLine({1, 0, 0}, {2, 0, 0});
    // The rotation is applied first and then the offset: (1,0) becomes (0,1) and then (10,1).
    other->transform({90, {10, 0, 0}});
    EXPECT_EQ(other->endpoint(false), Vertex3D(10, 1, 0));
    EXPECT_EQ(other->endpoint(true), Vertex3D(10, 2, 0));
}

TEST(Transformations, ArcsAndInsertsTurnTheirAngles)
{
    auto arc = makeArc({1, 0, 0}, 1, 0, 90);
    // Both the centre and the angles of the arc turn: its start is now at the centre plus (0,1),
    // that is (0,2).
    arc->rotate(90);
    EXPECT_EQ(arc->startAngle(), 90);
    EXPECT_EQ(arc->endAngle(), 180);
    EXPECT_EQ(arc->center(), Vertex3D(0, 1, 0));
    EXPECT_EQ(arc->endpoint(false), Vertex3D(0, 2, 0));
    auto insert = makeInsert("B", {1, 0, 0}, 10);
    // The insert's own angle grows by the turn, from 10 to 100. Its point (1,0,0) rotates to
    // (0,1,0) and then moves by the offset to (0,1,1).
    insert->transform({90, {0, 0, 1}});
    EXPECT_EQ(insert->insertAngle(), 100);
    EXPECT_EQ(insert->center(), Vertex3D(0, 1, 1));
}

TEST(Transformations, ContainersPassThemOnAndEndsFollowUpTheTree)
{
    auto root = makeCollection();
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {1, 0, 0}));
    add(*chain, makeLine({1, 0, 0}, {1, 1, 0}));
    PathPrimitive* chainRaw = add(*root, std::move(chain));
    // Moving a chain moves its children and updates its own ends and its parent's ends.
    chainRaw->translate({10, 0, 0});
    EXPECT_EQ(chainRaw->childAt(0)->endpoint(false), Vertex3D(10, 0, 0));
    EXPECT_EQ(chainRaw->childAt(1)->endpoint(true), Vertex3D(11, 1, 0));
    EXPECT_EQ(chainRaw->endpoint(false), Vertex3D(10, 0, 0));
    EXPECT_EQ(chainRaw->endpoint(true), Vertex3D(11, 1, 0));
    EXPECT_EQ(root->endpoint(true), Vertex3D(11, 1, 0));
    // Rotating the root by 90° takes (10,0) to (0,10) and (11,1) to (-1,11).
    root->rotate(90);
    EXPECT_EQ(root->endpoint(false), Vertex3D(0, 10, 0));
    EXPECT_EQ(chainRaw->endpoint(true), Vertex3D(-1, 11, 0));
    // Turning back by -90° and lowering by 2 gives (10,0,-2).
    root->transform({-90, {0, 0, -2}});
    EXPECT_EQ(root->endpoint(false), Vertex3D(10, 0, -2));
}

TEST(Reverse, ChainReversesOrderAndEveryPart)
{
    auto chain = makeChain();
    PathPrimitive* a = add(*chain, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* b = add(*chain, makeArc({1, 1, 0}, 1, 270, 360));
    // Reversing flips the order of the children and the direction of each one: the arc now runs
    // from 360 to 270 and starts at (2,1).
    chain->reverse();
    EXPECT_EQ(chain->childAt(0), b);
    EXPECT_EQ(chain->childAt(1), a);
    EXPECT_EQ(b->startAngle(), 360);
    EXPECT_EQ(b->endAngle(), 270);
    EXPECT_EQ(b->endpoint(false), Vertex3D(2, 1, 0));
    EXPECT_EQ(a->endpoint(false), Vertex3D(1, 0, 0));
    EXPECT_EQ(a->endpoint(true), Vertex3D(0, 0, 0));
    EXPECT_EQ(chain->endpoint(false), Vertex3D(2, 1, 0));
    EXPECT_EQ(chain->endpoint(true), Vertex3D(0, 0, 0));
}

TEST(EndpointPropagation, WrongKindRaisesAndEmptyContainerOnlyTellsItsParent)
{
    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    // Only containers accept this notice; a line raises the wrong-kind error.
    EXPECT_EQ(errorOf([&] { line->childEndpointsChanged(nullptr); }), kWrongType + "1260");
    auto root = makeCollection();
    add(*root, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* empty = add(*root, makeCollection());
    // An empty container has no ends to recompute, and accepts a null child or one that is not its
    // own.
    EXPECT_NO_THROW(empty->childEndpointsChanged(nullptr));
    PathPrimitive foreign;
    EXPECT_NO_THROW(empty->childEndpointsChanged(&foreign));
}

TEST(FindByName, FindsSiblingBlocksButNotPartsOfChains)
{
    auto root = makeCollection("ROOT");
    PathPrimitive* drawing = add(*root, makeCollection("DRAWING"));
    add(*root, makeCollection("FLANGE"));
    auto chain = makeChain();
    chain->setName("OUTLINE");
    add(*chain, makeLine({0, 0, 0}, {1, 0, 0}))->setName("HIDDEN");
    PathPrimitive* chainRaw = add(*drawing, std::move(chain));
    PathPrimitive* insert = add(*drawing, makeInsert("FLANGE", {}, 0));
    // Lookup climbs through the ancestors and checks their direct children, so a block that is a
    // sibling of the drawing is found from inside the drawing.
    EXPECT_EQ(drawing->findByName("FLANGE"), root->childAt(1));
    EXPECT_EQ(insert->findByName("FLANGE"), root->childAt(1));
    // A part inside a chain finds the root itself by name.
    EXPECT_EQ(chainRaw->childAt(0)->findByName("ROOT"), root.get());
    // Looking downward, parts of a chain are not found, and matching is case-sensitive.
    EXPECT_EQ(root->findByName("HIDDEN"), nullptr);
    EXPECT_EQ(drawing->findByName("flange"), nullptr);
    // Searched from the root, the block's id is found, but the id of the drawing that holds the
    // insert is not.
    EXPECT_EQ(insert->findChildById(root->childAt(1)->id(), root.get()), root->childAt(1));
    EXPECT_EQ(insert->findChildById(drawing->id(), root.get()), nullptr);
}

TEST(MaterializeInsert, PlacesACopyOfTheBlock)
{
    auto root = makeCollection("ROOT");
    PathPrimitive* block = add(*root, makeCollection("B"));
    add(*block, makeLine({1, 0, 0}, {2, 0, 0}));
    PathPrimitive* insert = add(*root, makeInsert("B", {10, 0, 0}, 90));
    // The block is found by name and copied, then rotated by 90° and moved by (10,0,0): (1,0)
    // becomes (10,1). The copy has no parent.
    const auto copy = insert->materializeInsert(root.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->cloneSource(), block);
    EXPECT_EQ(copy->childAt(0)->endpoint(false), Vertex3D(10, 1, 0));
    EXPECT_EQ(copy->childAt(0)->endpoint(true), Vertex3D(10, 2, 0));
    // With no root given, the block is still found from the insert's own ancestors.
    EXPECT_EQ(insert->materializeInsert(nullptr)->childCount(), 1);
    // A primitive that is not an insert, or an insert naming a missing block, gives null.
    EXPECT_EQ(block->materializeInsert(root.get()), nullptr);
    auto missing = makeInsert("NOPE", {}, 0);
    EXPECT_EQ(missing->materializeInsert(root.get()), nullptr);

    // The local copy replaces the instance.
    RecordingCallback callback;
    std::unique_ptr<PathPrimitive> local = insert->materializeInsert(root.get());
    const unsigned insertId = insert->id();
    // The insert is reported and deleted, and the copy takes its row.
    PathPrimitive* placed = root->replaceChild(insert, local, &callback);
    EXPECT_EQ(root->childAt(1), placed);
    EXPECT_EQ(callback.ids, std::vector<unsigned>{insertId});
}
