#include "pathmodel/ClearanceTree.h"

#include "pathmodel/LeafDistance.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

void collect(const PathPrimitive& p, std::vector<const PathPrimitive*>& leaves)
{
    switch (p.type()) {
    case PrimitiveType::LINE:
    case PrimitiveType::ARC:
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        leaves.push_back(&p);
        break;
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
        for (const PathPrimitive* child : p.children()) {
            collect(*child, leaves);
        }
        break;
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        break;
    }
}

// Halving runs of leaves gives trees no deeper than this for any int count.
constexpr std::size_t kMaxDepth = 34;

double planeLength(const Vertex3D& a, const Vertex3D& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

double pointToSegment(const Vertex3D& p, const Vertex3D& a, const Vertex3D& b)
{
    return segmentDistanceXY(p, p, a, b);
}

// How far the stored end points of arc lie from where its angles put them,
// with room for the rounding of every measure taken of it. Where the offset
// of a finely divided contour is made, parts lie within a hair of the
// clearance from many leaves at once: a bound looser than that would have
// them all measured.
double arcEndStray(const PathPrimitive& arc)
{
    const Vertex3D centre = arc.center();
    const double radius = arc.radius();
    const double stray =
        std::max(planeLength(arc.endpoint(false),
                             centre + PathPrimitive::pointOnCircle(radius, arc.startAngle())),
                 planeLength(arc.endpoint(true),
                             centre + PathPrimitive::pointOnCircle(radius, arc.endAngle())));
    return stray + kClearanceRounding *
                       (1.0 + std::fabs(centre.x()) + std::fabs(centre.y()) + 4.0 * radius);
}

} // namespace

bool ClearanceTree::Node::boxesApart(const Node& a, const Node& b, double limit)
{
    const double dx = std::max({a.minX - b.maxX, b.minX - a.maxX, 0.0});
    const double dy = std::max({a.minY - b.maxY, b.minY - a.maxY, 0.0});
    return limit > 0.0 && dx * dx + dy * dy >= limit * limit;
}

bool ClearanceTree::Node::segmentsApart(const Node& a, const Node& b, double limit, bool leaves)
{
    // Between two leaves the bound is the measure itself for lines, so it is
    // taken exactly as measuring does.
    if (leaves) {
        return segmentDistanceXY(a.from(), a.to(), b.from(), b.to()) - a.spread - b.spread >= limit;
    }
    return segmentsApartXY(a.from(), a.to(), b.from(), b.to(), limit + a.spread + b.spread);
}

double ClearanceTree::Node::size() const
{
    return planeLength(from(), to()) + spread;
}

void ClearanceTree::Node::setSegment(const Vertex3D& a, const Vertex3D& b)
{
    fromX = a.x();
    fromY = a.y();
    toX = b.x();
    toY = b.y();
}

ClearanceTree::ClearanceTree(const PathPrimitive& path)
{
    collect(path, leaves_);
    if (!leaves_.empty()) {
        nodes_.reserve(2 * leaves_.size());
        root_ = build(0, static_cast<int>(leaves_.size()));
    }
}

ClearanceTree::Node ClearanceTree::leafNode(const PathPrimitive& leaf, int index)
{
    Node node;
    node.first = index;
    node.last = index + 1;
    // How far the box reaches beyond the segment.
    double reach = 0.0;
    if (leaf.type() == PrimitiveType::ARC) {
        node.setSegment(leaf.endpoint(false), leaf.endpoint(true));
        const double sweep =
            leaf.isClosed() ? 360.0 : std::fabs(leaf.endAngle() - leaf.startAngle());
        // Every point of the arc lies within its sagitta of the chord, or
        // within the diameter of the chord's ends for more than half a turn,
        // and beyond that by as far as the stored end points stray from the
        // circle: by the tolerance at most. The box keeps the tolerance, so
        // that walks take their order as ever.
        const double bulge = sweep <= 180.0
                                 ? leaf.radius() * (1.0 - std::cos(degreesToRadians(sweep / 2.0)))
                                 : 2.0 * leaf.radius();
        reach = bulge + kPointTolerance;
        node.spread = std::min(reach, bulge + arcEndStray(leaf));
    } else if (leaf.type() == PrimitiveType::LINE) {
        node.setSegment(leaf.endpoint(false), leaf.endpoint(true));
    } else {
        node.setSegment(leaf.center(), leaf.center());
    }
    node.minX = std::min(node.fromX, node.toX) - reach;
    node.minY = std::min(node.fromY, node.toY) - reach;
    node.maxX = std::max(node.fromX, node.toX) + reach;
    node.maxY = std::max(node.fromY, node.toY) + reach;
    return node;
}

int ClearanceTree::build(int first, int last)
{
    // Each node comes before its children, the left one next to it: walks
    // go down from the root, and on long paths the nodes they read then lie
    // close together in memory.
    const int index = static_cast<int>(nodes_.size());
    if (last - first == 1) {
        nodes_.push_back(leafNode(*leaves_[first], first));
        return index;
    }
    nodes_.emplace_back();
    Node node;
    node.first = first;
    node.last = last;
    const int middle = first + (last - first) / 2;
    const int leftIndex = build(first, middle);
    const int rightIndex = build(middle, last);
    const Node& left = nodes_[leftIndex];
    const Node& right = nodes_[rightIndex];
    node.setSegment(left.from(), right.to());
    // A child's points lie within its spread of its segment, and its
    // segment lies within the larger distance of its ends from ours.
    for (const Node* child : {&left, &right}) {
        const double away = std::max(pointToSegment(child->from(), node.from(), node.to()),
                                     pointToSegment(child->to(), node.from(), node.to()));
        node.spread = std::max(node.spread, child->spread + away);
    }
    node.minX = std::min(left.minX, right.minX);
    node.minY = std::min(left.minY, right.minY);
    node.maxX = std::max(left.maxX, right.maxX);
    node.maxY = std::max(left.maxY, right.maxY);
    nodes_[index] = node;
    return index;
}

bool ClearanceTree::comesCloser(const ClearanceTree& other, double limit) const
{
    if (root_ < 0 || other.root_ < 0) {
        return false;
    }
    // Each step replaces a pair by two pairs one level deeper, so the stack
    // never holds more pairs than the two trees are deep together.
    std::array<std::pair<int, int>, 2 * kMaxDepth> pending;
    std::size_t count = 0;
    pending[count++] = {root_, other.root_};
    while (count > 0) {
        const auto [i, j] = pending[--count];
        const Node& a = nodes_[i];
        const Node& b = other.nodes_[j];
        const bool aLeaf = a.isLeaf();
        const bool bLeaf = b.isLeaf();
        if (Node::boxesApart(a, b, limit) || Node::segmentsApart(a, b, limit, aLeaf && bLeaf)) {
            continue;
        }
        if (aLeaf && bLeaf) {
            if (leafDistanceXY(*leaves_[a.first], *other.leaves_[b.first]) < limit) {
                return true;
            }
            continue;
        }
        if (bLeaf || (!aLeaf && a.size() >= b.size())) {
            pending[count++] = {leftOf(i), j};
            pending[count++] = {rightOf(i), j};
        } else {
            pending[count++] = {i, leftOf(j)};
            pending[count++] = {i, other.rightOf(j)};
        }
    }
    return false;
}

bool ClearanceTree::leafComesCloser(const PathPrimitive& leaf, const ClearanceTree& other,
                                    double limit)
{
    int nearLeaf = -1;
    return leafComesCloser(leaf, other, limit, nearLeaf);
}

bool ClearanceTree::nearLeafComesCloser(const PathPrimitive& leaf, double limit,
                                        int& nearLeaf) const
{
    const int count = static_cast<int>(leaves_.size());
    if (nearLeaf < 0 || nearLeaf >= count) {
        return false;
    }
    // Only a leaf nearer by more than the rounding of the bounds counts: no
    // bound of the walk can then keep it apart, so the walk would answer the
    // same.
    const Vertex3D at = leaf.endpoint(false);
    const double sure =
        limit - kClearanceRounding * (1.0 + std::fabs(at.x()) + std::fabs(at.y()) + limit);
    for (int step = -1; step <= 2; ++step) {
        const int k = (nearLeaf + step + count) % count;
        if (leafDistanceXY(leaf, *leaves_[k]) < sure) {
            nearLeaf = k;
            return true;
        }
    }
    return false;
}

template <typename Found>
void ClearanceTree::walkNearLeaves(const PathPrimitive& leaf, double& limit, bool nearerFirst,
                                   Found found) const
{
    if (root_ < 0) {
        return;
    }
    // The walk of comesCloser with a tree of the one leaf: only this tree's
    // side is ever divided.
    const Node a = leafNode(leaf, 0);
    std::array<int, 2 * kMaxDepth> pending;
    std::size_t count = 0;
    pending[count++] = root_;
    while (count > 0) {
        const int j = pending[--count];
        const Node& b = nodes_[j];
        if (Node::boxesApart(a, b, limit) || Node::segmentsApart(a, b, limit, b.isLeaf())) {
            continue;
        }
        if (b.isLeaf()) {
            const double distance = leafDistanceXY(leaf, *leaves_[b.first]);
            if (distance < limit && found(b.first, distance)) {
                return;
            }
            continue;
        }
        // The child pushed last is looked into first.
        const int left = leftOf(j);
        const int right = rightOf(j);
        const bool leftFirst = nearerFirst && Node::boxDistance(a, nodes_[left]) <=
                                                  Node::boxDistance(a, nodes_[right]);
        pending[count++] = leftFirst ? right : left;
        pending[count++] = leftFirst ? left : right;
    }
}

bool ClearanceTree::leafComesCloser(const PathPrimitive& leaf, const ClearanceTree& other,
                                    double limit, int& nearLeaf)
{
    if (other.root_ < 0) {
        return false;
    }
    if (other.nearLeafComesCloser(leaf, limit, nearLeaf)) {
        return true;
    }
    bool closer = false;
    other.walkNearLeaves(leaf, limit, false, [&](int k, double) {
        nearLeaf = k;
        closer = true;
        return true;
    });
    return closer;
}

double ClearanceTree::Node::boxDistance(const Node& a, const Node& b)
{
    const double dx = std::max({a.minX - b.maxX, b.minX - a.maxX, 0.0});
    const double dy = std::max({a.minY - b.maxY, b.minY - a.maxY, 0.0});
    return std::sqrt(dx * dx + dy * dy);
}

const PathPrimitive* ClearanceTree::nearestLeaf(const PathPrimitive& leaf,
                                                const ClearanceTree& other, double limit,
                                                double share)
{
    // The limit is drawn in to each leaf found (less the share of the room
    // it leaves), and the nearer child looked into first.
    const double outer = limit;
    const PathPrimitive* nearest = nullptr;
    other.walkNearLeaves(leaf, limit, true, [&](int k, double distance) {
        nearest = other.leaves_[k];
        limit = distance - share * (outer - distance);
        return false;
    });
    return nearest;
}
