#pragma once

#include "pathmodel/EndpointNode.h"
#include "pathmodel/HugePageAllocator.h"
#include "pathmodel/HugePageResource.h"

#include <array>
#include <cstdint>
#include <memory>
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
    EndpointGraph(const EndpointGraph&) = delete;
    EndpointGraph& operator=(const EndpointGraph&) = delete;

    // Makes room for about this many distinct points: the nodes of a large
    // graph then lie in one block of huge pages.
    void reserve(std::size_t points);

    // The first node in graph order whose point equals p (fuzzy equality),
    // or a new node at p added at the end of the graph when there is none.
    EndpointNode* nodeFor(const Vertex3D& p);

    // Enters one end of a primitive at the node nodeFor(point) answers and
    // answers that node. The index of the node is also kept for each
    // reference, in the order they were entered (see referenceNodes).
    EndpointNode* addReference(PathPrimitive* primitive, int end, const Vertex3D& point);

    // The index of the node of every reference entered so far, in the order
    // of entry; a primitive that entered both its ends holds two consecutive
    // entries, its start first.
    const HugePageVector<int>& referenceNodes() const { return referenceNodes_; }

    // Asks for the memory that finding the node of p will read, so that a
    // search for it a few points later need not wait for it: first the grid's
    // slot, and a few calls later, once that has arrived, the node it names.
    void prefetch(const Vertex3D& p);

    int nodeCount() const { return nodeCount_; }
    EndpointNode& node(int index) { return *nodeAt(index); }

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
    int indexFor(const Vertex3D& p);
    EndpointNode* nodeAt(int index) const
    {
        return &chunks_[static_cast<std::size_t>(index) / kChunkNodes]
                       [static_cast<std::size_t>(index) % kChunkNodes];
    }

    // The nodes lie in graph order in chunks of a fixed size, which never
    // move once made.
    static constexpr std::size_t kChunkNodes = 1024;
    // Declared first, so that it outlives the nodes and the lists of more
    // than two references made in it. A large graph fills many megabytes
    // of it, which then lie in huge pages (HugePageResource).
    std::pmr::monotonic_buffer_resource memory_{HugePageResource::instance()};
    std::vector<EndpointNode*> chunks_;
    // Chunks made ahead in one piece by reserve and not used yet.
    EndpointNode* spareChunks_ = nullptr;
    std::size_t spareChunkCount_ = 0;
    int nodeCount_ = 0;
    HugePageVector<int> nextInCell_;
    HugePageVector<int> referenceNodes_;
    // Open addressing with linear probing; the size is a power of two and at
    // most half the slots are taken.
    HugePageVector<Cell> cells_;
    std::size_t usedCells_ = 0;
    // The slots asked for by the latest calls of prefetch, oldest first from
    // prefetchNext_.
    static constexpr std::size_t kPrefetchDelay = 8;
    std::array<std::size_t, kPrefetchDelay> prefetchedSlots_{};
    std::size_t prefetchNext_ = 0;
};
