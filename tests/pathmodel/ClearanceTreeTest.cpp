#include "pathmodel/ClearanceTree.h"
#include "pathmodel/LeafDistance.h"

#include "pathmodel/OffsetContours.h"
#include "pathmodel/OffsetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Lines, arcs of every sweep and points scattered over and around a contour.
std::vector<std::unique_ptr<PathPrimitive>> scatteredLeaves(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-60.0, 60.0);
    std::uniform_real_distribution<double> small(-2.0, 2.0);
    std::uniform_real_distribution<double> angle(-400.0, 400.0);
    std::vector<std::unique_ptr<PathPrimitive>> leaves;
    for (int i = 0; i < count; ++i) {
        const Vertex3D at(place(random), place(random), 0);
        switch (i % 3) {
        case 0:
            leaves.push_back(makeLine(at, at + Vertex3D(small(random), small(random), 0)));
            break;
        case 1: {
            const double start = angle(random);
            leaves.push_back(
                makeArc(at, 0.1 + std::fabs(small(random)), start, start + angle(random) / 2.0));
            break;
        }
        default:
            leaves.push_back(makePoint(at));
            break;
        }
    }
    return leaves;
}

// Arcs of radius 1 round points 0.01 apart along a circle of radius 50,
// bulging to its centre, as the first ring of a pocket in a finely toothed
// gear runs: a part of a later ring lies within a hair of the same distance
// from many of them. Every fifth arc is cut short at a point off its circle
// by nearly the point tolerance, outwards or inwards, as an arc read back
// from a file may end.
std::unique_ptr<PathPrimitive> scallopedRing(int arcs)
{
    constexpr double kSpacing = 0.01 / 50.0;
    auto chain = makeChain();
    for (int i = 0; i < arcs; ++i) {
        const double at = i * kSpacing;
        const Vertex3D centre(50.0 * std::cos(at), 50.0 * std::sin(at), 0);
        const double facing = radiansToDegrees(at) + 180.0;
        const double half = radiansToDegrees(0.005);
        std::unique_ptr<PathPrimitive> arc = makeArc(centre, 1.0, facing - half, facing + half);
        if (i % 5 == 0) {
            const double off = i % 10 == 0 ? 4e-5 : -4e-5;
            arc->trim(centre + PathPrimitive::pointOnCircle(1.0 + off, facing + 0.9 * half),
                      ON_PRIMITIVE, 1, nullptr);
        }
        add(*chain, std::move(arc));
    }
    return chain;
}

// Near the scalloped ring, ties within a hair are decided exactly as
// measuring every leaf decides them: asked just above the distance measured,
// a path comes closer and its nearest leaf is found; asked at it, not. The
// leaves asked about are parts of concentric arcs farther in and points near
// the arcs' ends, moved or not.
TEST(ClearanceTree, NearTiesAlongAFineRingAreDecidedAsMeasuringEveryLeaf)
{
    const std::unique_ptr<PathPrimitive> ring = scallopedRing(400);
    const ClearanceTree tree(*ring);
    std::vector<std::unique_ptr<PathPrimitive>> asked;
    std::vector<const PathPrimitive*> leaves;
    collectLeavesOf(*ring, leaves);
    for (std::size_t i = 3; i + 3 < leaves.size(); i += 3) {
        const PathPrimitive& arc = *leaves[i];
        const double middle = (arc.startAngle() + arc.endAngle()) / 2.0;
        for (const double radius : {3.0, 16.0}) {
            asked.push_back(makeArc(arc.center(), radius, middle - 0.01, middle + 0.004));
        }
        const Vertex3D end = arc.endpoint(true);
        asked.push_back(makePoint(end + (end - arc.center()) * 0.5));
        asked.push_back(makePoint(end + (end - arc.endpoint(false)) * 0.3));
        // Nearest to the arc just short of its moved end, which the segment
        // between its stored ends misses by nearly the tolerance.
        if (i % 5 == 0) {
            asked.push_back(
                makePoint(arc.center() + PathPrimitive::pointOnCircle(1.5, arc.endAngle() - 0.1)));
        }
    }
    for (const std::unique_ptr<PathPrimitive>& leaf : asked) {
        const double distance = pathDistance(*leaf, *ring);
        const double above = std::nextafter(distance, std::numeric_limits<double>::infinity());
        const std::string where = vertexToString(leaf->endpoint(false)).toStdString();
        EXPECT_TRUE(ClearanceTree::leafComesCloser(*leaf, tree, above)) << where;
        EXPECT_FALSE(ClearanceTree::leafComesCloser(*leaf, tree, distance)) << where;
        EXPECT_TRUE(ClearanceTree(*leaf).comesCloser(tree, above)) << where;
        EXPECT_FALSE(ClearanceTree(*leaf).comesCloser(tree, distance)) << where;
        const PathPrimitive* nearest = ClearanceTree::nearestLeaf(*leaf, tree, above);
        ASSERT_NE(nearest, nullptr) << where;
        EXPECT_EQ(leafDistanceXY(*leaf, *nearest), distance) << where;
    }
}

// A single leaf asked about without its own tree answers as its tree does,
// and both answer as measuring every pair, just below, at and just above
// the leaf's true distance.
TEST(ClearanceTree, ALeafWithoutATreeAnswersAsItsTreeAndAsEveryPair)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(600);
    const ClearanceTree tree(*contour);
    for (const std::unique_ptr<PathPrimitive>& leaf : scatteredLeaves(300, 9)) {
        const double distance = pathDistance(*leaf, *contour);
        for (const double limit : {distance * 0.999, distance, distance * 1.001 + 1e-9, 0.5}) {
            const bool expected = distance < limit;
            EXPECT_EQ(ClearanceTree(*leaf).comesCloser(tree, limit), expected);
            EXPECT_EQ(ClearanceTree::leafComesCloser(*leaf, tree, limit), expected)
                << vertexToString(leaf->endpoint(false)).toStdString() << " limit " << limit;
        }
    }
}

// Where the last part came too close is a hint for the next one: parts asked
// about in path order share it, as the offset code does. Whether it is
// right, stale, out of range or missing, it changes no answer.
TEST(ClearanceTree, AHintOfTheNearLeafChangesNoAnswer)
{
    const std::unique_ptr<PathPrimitive> contour = finelyDividedCurve(600);
    const ClearanceTree tree(*contour);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> anyLeaf(-3, 603);
    int shared = -1;
    for (const double offset : {0.3, -0.3}) {
        const std::unique_ptr<PathPrimitive> result =
            contour->generateOffsetPath(outlineParams(offset));
        ASSERT_NE(result, nullptr);
        std::vector<const PathPrimitive*> leaves;
        collectLeavesOf(*result, leaves);
        for (const PathPrimitive* leaf : leaves) {
            const double distance = pathDistance(*leaf, *contour);
            for (const double limit : {0.3 - 1e-4, 0.3 + 1e-6, 0.31}) {
                const bool expected = distance < limit;
                int stale = anyLeaf(random);
                EXPECT_EQ(ClearanceTree::leafComesCloser(*leaf, tree, limit, shared), expected)
                    << "offset " << offset << " limit " << limit;
                EXPECT_EQ(ClearanceTree::leafComesCloser(*leaf, tree, limit, stale), expected)
                    << "offset " << offset << " limit " << limit;
            }
        }
    }
}

// Whole paths against whole paths, where the boxes of most runs overlap.
TEST(ClearanceTree, PathsAnswerAsMeasuringEveryPair)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(400);
    for (const double offset : {-2.5, -1.0, 1.0, 3.1}) {
        const std::unique_ptr<PathPrimitive> result =
            contour->generateOffsetPath(outlineParams(offset));
        ASSERT_NE(result, nullptr);
        const double distance = pathDistance(*result, *contour);
        for (const double limit : {distance * 0.999, distance * 1.001}) {
            EXPECT_EQ(ClearanceTree(*result).comesCloser(ClearanceTree(*contour), limit),
                      distance < limit)
                << "offset " << offset << " limit " << limit;
        }
    }
}

// The nearest leaf is one at the distance measuring every leaf finds, and
// there is none when that distance is not below the limit; the path holds
// arcs as well as lines.
TEST(ClearanceTree, TheNearestLeafIsAsNearAsMeasuringEveryLeafFinds)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(300);
    const std::unique_ptr<PathPrimitive> path = contour->generateOffsetPath(outlineParams(0.7));
    ASSERT_NE(path, nullptr);
    const ClearanceTree tree(*path);
    for (const std::unique_ptr<PathPrimitive>& leaf : scatteredLeaves(300, 4)) {
        const double distance = pathDistance(*leaf, *path);
        const std::string where = vertexToString(leaf->endpoint(false)).toStdString();
        const PathPrimitive* nearest = ClearanceTree::nearestLeaf(*leaf, tree, 1e9);
        ASSERT_NE(nearest, nullptr) << where;
        EXPECT_EQ(leafDistanceXY(*leaf, *nearest), distance) << where;
        EXPECT_EQ(ClearanceTree::nearestLeaf(*leaf, tree, distance), nullptr) << where;
        const PathPrimitive* within =
            ClearanceTree::nearestLeaf(*leaf, tree, distance * 1.001 + 1e-9);
        ASSERT_NE(within, nullptr) << where;
        EXPECT_EQ(leafDistanceXY(*leaf, *within), distance) << where;
    }
}

// Allowed a share of the room below the limit, the leaf found may be
// farther than the nearest, but never by more than that share of the room it
// leaves itself, and it is always nearer than the limit; none is found where
// none is nearer. Probes lie near the scalloped ring, where many leaves lie
// at almost the same distance, and about a wavy outline.
TEST(ClearanceTree, ANearLeafLeavesAllButItsShareOfTheRoomOfTheNearest)
{
    const std::unique_ptr<PathPrimitive> ring = scallopedRing(400);
    const std::unique_ptr<PathPrimitive> wavy = wavyContour(600);
    struct Case
    {
        const char* name;
        const PathPrimitive* path;
        std::vector<std::unique_ptr<PathPrimitive>> probes;
    };
    std::vector<Case> cases;
    cases.push_back({"scalloped ring", ring.get(), {}});
    for (int i = 0; i < 200; ++i) {
        const double at = i * 0.0004;
        const double radius = 48.6 + 0.005 * (i % 7);
        cases.back().probes.push_back(
            makePoint(Vertex3D(radius * std::cos(at), radius * std::sin(at), 0)));
    }
    cases.push_back({"wavy outline", wavy.get(), scatteredLeaves(200, 11)});
    for (const Case& c : cases) {
        const ClearanceTree tree(*c.path);
        for (const std::unique_ptr<PathPrimitive>& probe : c.probes) {
            const double nearest = pathDistance(*probe, *c.path);
            const std::string where =
                c.name + std::string(" ") + vertexToString(probe->endpoint(false)).toStdString();
            for (const double share : {0.0, 0.25, 1.0}) {
                for (const double limit : {nearest * 1.0001 + 1e-9, nearest + 0.01, nearest + 1}) {
                    const PathPrimitive* found =
                        ClearanceTree::nearestLeaf(*probe, tree, limit, share);
                    ASSERT_NE(found, nullptr) << where;
                    const double distance = leafDistanceXY(*probe, *found);
                    EXPECT_LT(distance, limit) << where;
                    EXPECT_LE(distance - nearest, share * (limit - distance)) << where;
                }
                EXPECT_EQ(ClearanceTree::nearestLeaf(*probe, tree, nearest, share), nullptr)
                    << where;
            }
        }
    }
}

} // namespace
