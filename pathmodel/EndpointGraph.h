#pragma once

#include "pathmodel/EndpointNode.h"

#include <cstdint>
#include <memory_resource>
#include <vector>

// The nodes of the auto-chaining graph in order of creation, with a grid over
// the x and y of their points so that finding the node of an end point does
// not compare it with every node. The answer is the same as that of a search
// through the nodes in order: the first node whose point equals the end point.
class EndpointGraph
{
public:
    EndpointGraph() = default;
    ~EndpointGraph();
    EndpointGraph(const EndpointGraph&) = delete;
    EndpointGraph& operator=(const EndpointGraph&) = delete;

    // Makes room for about this many distinct points.
    void reserve(std::size_t points);

    // The first node in graph order whose point equals p (fuzzy equality),
    // or a new node at p added at the end of the graph when there is none.
    EndpointNode* nodeFor(const Vertex3D& p);

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    EndpointNode& node(int index) { return *nodes_[static_cast<std::size_t>(index)]; }

private:
    // One occupied cell of the grid; its nodes form a list in graph order
    // through nextInCell_. Cell indices are kept modulo 2^32: cells that far
    // apart share a list, which costs a comparison and never changes an
    // answer.
    struct Cell
    {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        int first = -1; // -1: the slot is free
        int last = -1;
    };

    static std::int64_t cellIndex(double coordinate);
    std::size_t slotOf(std::uint32_t x, std::uint32_t y) const;
    const Cell* findCell(std::uint32_t x, std::uint32_t y) const;
    Cell& cellFor(std::uint32_t x, std::uint32_t y);
    void rehash(std::size_t slotCount);
    int findIndex(const Vertex3D& p) const;

    // Declared first, so that it outlives everything allocated from it. Each
    // node is made in it right before the room for its first references, so
    // that a node and its references share their place in memory.
    std::pmr::monotonic_buffer_resource memory_;
    std::vector<EndpointNode*> nodes_; // made in memory_, destroyed by the graph
    std::vector<int> nextInCell_;
    // Open addressing with linear probing; the size is a power of two and at
    // most half the slots are taken.
    std::vector<Cell> cells_;
    std::size_t usedCells_ = 0;
};
