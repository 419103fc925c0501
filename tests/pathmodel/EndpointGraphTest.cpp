#include "pathmodel/EndpointGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The search the grid replaces: the first node in graph order whose point
// equals p, else a new node at the end.
class LinearGraph
{
public:
    int nodeFor(const Vertex3D& p)
    {
        for (std::size_t i = 0; i < points_.size(); ++i) {
            if (points_[i] == p) {
                return static_cast<int>(i);
            }
        }
        points_.push_back(p);
        return static_cast<int>(points_.size()) - 1;
    }
    int nodeCount() const { return static_cast<int>(points_.size()); }

private:
    std::vector<Vertex3D> points_;
};

int indexOf(EndpointGraph& graph, const EndpointNode* node)
{
    for (int i = 0; i < graph.nodeCount(); ++i) {
        if (&graph.node(i) == node) {
            return i;
        }
    }
    return -1;
}

void expectSameNodes(const std::vector<Vertex3D>& points)
{
    EndpointGraph graph;
    LinearGraph reference;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int expected = reference.nodeFor(points[i]);
        EXPECT_EQ(indexOf(graph, graph.nodeFor(points[i])), expected) << "point " << i;
        EXPECT_EQ(graph.nodeCount(), reference.nodeCount());
    }
}

// Clusters of points around a few centres, spread over steps of a fraction of
// the point tolerance, so that many pairs lie exactly on, just inside and
// just outside the tolerance and fuzzy equality is not transitive among them.
std::vector<Vertex3D> clusteredPoints(double centreScale, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Vertex3D> centres;
    for (int i = 0; i < 12; ++i) {
        const double x = static_cast<double>(random() % 2001) - 1000.0;
        const double y = static_cast<double>(random() % 2001) - 1000.0;
        // Some centres sit right on the grid's cell borders.
        centres.emplace_back(x * centreScale, y * centreScale, (i % 3 == 0) ? 0.0 : x * 0.001);
    }
    std::vector<Vertex3D> points;
    for (int i = 0; i < 3000; ++i) {
        const Vertex3D& c = centres[random() % centres.size()];
        const auto step = [&random] {
            return (static_cast<double>(random() % 17) - 8.0) * 0.000025;
        };
        points.emplace_back(c.x() + step(), c.y() + step(),
                            c.z() + (random() % 4 == 0 ? step() : 0.0));
    }
    return points;
}

TEST(EndpointGraph, AnswersTheFirstEqualNodeLikeASearchInGraphOrder)
{
    expectSameNodes(clusteredPoints(0.001, 1));
    expectSameNodes(clusteredPoints(0.0013, 2));
    expectSameNodes(clusteredPoints(1.0, 3));
    expectSameNodes(clusteredPoints(1.0e6, 4));
    expectSameNodes(clusteredPoints(1.0e9, 5));
}

TEST(EndpointGraph, FarAndNonNumericPointsStayCorrect)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    expectSameNodes({{1.0e300, 0, 0},
                     {1.0e300, 0.00004, 0},
                     {-1.0e300, 0, 0},
                     {1.0e17, 0, 0},
                     {1.0e17 + 16, 0, 0},
                     {nan, 0, 0},
                     {nan, 0, 0},
                     {inf, 0, 0},
                     {-inf, 1, 0},
                     {0, 0, 0}});
}

TEST(EndpointGraph, NodeKeepsTheFirstPointRegistered)
{
    EndpointGraph graph;
    EndpointNode* first = graph.nodeFor({0, 0, 0});
    EXPECT_EQ(graph.nodeFor({0.00005, 0, 0}), first);
    // Equal to the second point but not to the node's own: a new node.
    EndpointNode* second = graph.nodeFor({0.00009, 0, 0});
    EXPECT_NE(second, first);
    EXPECT_EQ(first->point, Vertex3D(0, 0, 0));
    EXPECT_TRUE(first->refs.empty());
    EXPECT_EQ(graph.nodeCount(), 2);
}

// A graph that made room ahead for its nodes finds the same ones, beyond the
// room as well, and no node moves once made.
TEST(EndpointGraph, NodesMadeInReservedRoomAndBeyondStayPut)
{
    EndpointGraph graph;
    graph.reserve(2500);
    std::vector<const EndpointNode*> made;
    for (int i = 0; i < 6000; ++i) {
        const Vertex3D p(i % 97, i / 97, 0);
        EndpointNode* node = graph.nodeFor(p);
        ASSERT_EQ(graph.nodeCount(), i + 1);
        EXPECT_EQ(node->point, p);
        EXPECT_TRUE(node->refs.empty());
        made.push_back(node);
        // An earlier point again: its own node.
        const int earlier = i / 2;
        EXPECT_EQ(graph.nodeFor(Vertex3D(earlier % 97, earlier / 97, 0.00001)),
                  made[static_cast<std::size_t>(earlier)]);
    }
    for (int i = 0; i < 6000; ++i) {
        ASSERT_EQ(&graph.node(i), made[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(graph.node(i).point, Vertex3D(i % 97, i / 97, 0)) << i;
    }
}

} // namespace
