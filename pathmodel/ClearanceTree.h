#pragma once

#include "pathmodel/Vertex3D.h"

#include <vector>

class PathPrimitive;

// A hierarchy over the leaves of a path in path order that answers whether
// two paths come closer to each other than a given distance, without
// measuring every pair of leaves. Each node bounds a run of consecutive
// leaves by a segment and the largest distance of the run from it, and by
// the XY box of the run; runs whose bounds stay apart are never looked into.
// The answer is exactly that of measuring every pair.
class ClearanceTree
{
public:
    explicit ClearanceTree(const PathPrimitive& path);

    // Whether some point of this path lies nearer than limit (in the XY
    // plane) to some point of other.
    bool comesCloser(const ClearanceTree& other, double limit) const;

    // The leaf of other nearest to leaf in the XY plane among those nearer
    // than limit, or null. With a share above 0 the answer may be a leaf
    // farther than the nearest by up to that share of the room it leaves
    // below limit: where many leaves lie at almost the same distance, the
    // walk then looks only for those markedly nearer than the last found.
    static const PathPrimitive* nearestLeaf(const PathPrimitive& leaf, const ClearanceTree& other,
                                            double limit, double share = 0.0);

    // The same answer as ClearanceTree(leaf).comesCloser(other, limit) for a
    // single LINE, ARC, POINT or WAYPOINT, without building its tree.
    static bool leafComesCloser(const PathPrimitive& leaf, const ClearanceTree& other,
                                double limit);

    // The same answer, measuring first the leaves of other next to nearLeaf
    // (an index in path order, or -1), which it then sets to a leaf found
    // nearer than limit. Parts asked about one after the other along a path
    // mostly come too close to the same few leaves of the source.
    static bool leafComesCloser(const PathPrimitive& leaf, const ClearanceTree& other, double limit,
                                int& nearLeaf);

private:
    // Kept small: the tree of a finely divided ring has many nodes, and
    // every walk reads them.
    struct Node
    {
        // The segment in the XY plane; heights play no part.
        double fromX = 0.0;
        double fromY = 0.0;
        double toX = 0.0;
        double toY = 0.0;
        double spread = 0.0;
        // The XY box that holds every point of the run.
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        int first = 0;
        int last = 0;
        bool isLeaf() const { return last - first == 1; }
        Vertex3D from() const { return Vertex3D(fromX, fromY, 0.0); }
        Vertex3D to() const { return Vertex3D(toX, toY, 0.0); }
        void setSegment(const Vertex3D& a, const Vertex3D& b);
        double size() const;
        // How far apart the boxes of a and b lie at least.
        static double boxDistance(const Node& a, const Node& b);
        // Whether the boxes of a and b lie limit or farther apart.
        static bool boxesApart(const Node& a, const Node& b, double limit);
        // Whether the bounds of a and b by their segments and spreads lie
        // limit or farther apart.
        static bool segmentsApart(const Node& a, const Node& b, double limit, bool leaves);
    };

    static Node leafNode(const PathPrimitive& leaf, int index);
    bool nearLeafComesCloser(const PathPrimitive& leaf, double limit, int& nearLeaf) const;
    // Walks the leaves of this tree that may lie nearer than limit to leaf,
    // handing each one that does to found(index, distance) until it answers
    // true. found may draw limit in; with nearerFirst the nearer child of
    // each node is looked into first.
    template <typename Found>
    void walkNearLeaves(const PathPrimitive& leaf, double& limit, bool nearerFirst,
                        Found found) const;
    int build(int first, int last);
    // Each node comes before its children, the left one next to it, so that
    // their places follow from its own and the run it bounds.
    static int leftOf(int node) { return node + 1; }
    int rightOf(int node) const
    {
        const Node& n = nodes_[node];
        // The left child's run of leaves has 2 * (middle - first) - 1 nodes.
        return node + 2 * ((n.last - n.first) / 2);
    }

    std::vector<const PathPrimitive*> leaves_;
    std::vector<Node> nodes_;
    int root_ = -1;
};
