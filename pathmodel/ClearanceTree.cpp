#include "pathmodel/ClearanceTree.h"

#include "pathmodel/LeafDistance.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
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

} // namespace

double ClearanceTree::Node::size() const
{
    return planeLength(from, to) + spread;
}

ClearanceTree::ClearanceTree(const PathPrimitive& path)
{
    collect(path, leaves_);
    if (!leaves_.empty()) {
        nodes_.reserve(2 * leaves_.size());
        root_ = build(0, static_cast<int>(leaves_.size()));
    }
}

int ClearanceTree::build(int first, int last)
{
    Node node;
    node.first = first;
    node.last = last;
    if (last - first == 1) {
        const PathPrimitive& leaf = *leaves_[first];
        if (leaf.type() == PrimitiveType::ARC) {
            node.from = leaf.endpoint(false);
            node.to = leaf.endpoint(true);
            const double sweep =
                leaf.isClosed() ? 360.0 : std::fabs(leaf.endAngle() - leaf.startAngle());
            // Every point of the arc lies within its sagitta of the chord,
            // or within the diameter of the chord's ends for more than half
            // a turn; the stored end points may stray by the tolerance.
            node.spread =
                (sweep <= 180.0 ? leaf.radius() * (1.0 - std::cos(degreesToRadians(sweep / 2.0)))
                                : 2.0 * leaf.radius()) +
                kPointTolerance;
        } else if (leaf.type() == PrimitiveType::LINE) {
            node.from = leaf.endpoint(false);
            node.to = leaf.endpoint(true);
        } else {
            node.from = leaf.center();
            node.to = leaf.center();
        }
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int middle = first + (last - first) / 2;
    node.left = build(first, middle);
    node.right = build(middle, last);
    const Node& left = nodes_[node.left];
    const Node& right = nodes_[node.right];
    node.from = left.from;
    node.to = right.to;
    // A child's points lie within its spread of its segment, and its
    // segment lies within the larger distance of its ends from ours.
    for (const Node* child : {&left, &right}) {
        const double away = std::max(pointToSegment(child->from, node.from, node.to),
                                     pointToSegment(child->to, node.from, node.to));
        node.spread = std::max(node.spread, child->spread + away);
    }
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
}

bool ClearanceTree::comesCloser(const ClearanceTree& other, double limit) const
{
    if (root_ < 0 || other.root_ < 0) {
        return false;
    }
    std::vector<std::pair<int, int>> pending{{root_, other.root_}};
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        const Node& a = nodes_[i];
        const Node& b = other.nodes_[j];
        const double bound = segmentDistanceXY(a.from, a.to, b.from, b.to) - a.spread - b.spread;
        if (bound >= limit) {
            continue;
        }
        const bool aLeaf = a.left < 0;
        const bool bLeaf = b.left < 0;
        if (aLeaf && bLeaf) {
            if (leafDistanceXY(*leaves_[a.first], *other.leaves_[b.first]) < limit) {
                return true;
            }
            continue;
        }
        if (bLeaf || (!aLeaf && a.size() >= b.size())) {
            pending.emplace_back(a.left, j);
            pending.emplace_back(a.right, j);
        } else {
            pending.emplace_back(i, b.left);
            pending.emplace_back(i, b.right);
        }
    }
    return false;
}
