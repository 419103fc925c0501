#include "pathmodel/EndpointGraph.h"

#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// Wide enough that most searches look into one cell per axis, narrow enough
// that the densely sampled curves of a drawing put few points into one cell.
// The cells are centred on the multiples of their size, so that points at
// round coordinates, the most common ones in drawings, lie well inside one.
constexpr double kCellSize = 20.0 * kPointTolerance;
// Multiplying is cheaper than dividing, and the search needs no more of the
// cell index than that it never decreases as the coordinate grows.
constexpr double kCellsPerUnit = 1.0 / kCellSize;

// Cell indices are kept well inside the range of a 64-bit integer; points
// beyond it (and points that are not numbers) share the outermost cells,
// which costs time but never changes an answer.
constexpr double kCellIndexLimit = 1.0e15;

constexpr std::size_t kInitialSlots = 64;

// The nodes go with the memory they lie in, never destroyed one by one.
static_assert(std::is_trivially_destructible<EndpointNode>::value,
              "the graph's nodes are not destroyed");

} // namespace

std::int64_t EndpointGraph::cellIndex(double coordinate)
{
    double index = std::floor(coordinate * kCellsPerUnit + 0.5);
    if (!(index > -kCellIndexLimit)) {
        index = -kCellIndexLimit;
    } else if (index > kCellIndexLimit) {
        index = kCellIndexLimit;
    }
    return static_cast<std::int64_t>(index);
}

std::size_t EndpointGraph::slotOf(std::uint32_t x, std::uint32_t y) const
{
    std::uint64_t h = ((static_cast<std::uint64_t>(x) << 32) | y) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (cells_.size() - 1);
}

const EndpointGraph::Cell* EndpointGraph::findCell(std::uint32_t x, std::uint32_t y) const
{
    if (cells_.empty()) {
        return nullptr;
    }
    for (std::size_t slot = slotOf(x, y);; slot = (slot + 1) & (cells_.size() - 1)) {
        const Cell& cell = cells_[slot];
        if (cell.first < 0) {
            return nullptr;
        }
        if (cell.x == x && cell.y == y) {
            return &cell;
        }
    }
}

EndpointGraph::Cell& EndpointGraph::cellFor(std::uint32_t x, std::uint32_t y)
{
    if (2 * (usedCells_ + 1) > cells_.size()) {
        rehash(cells_.empty() ? kInitialSlots : 2 * cells_.size());
    }
    for (std::size_t slot = slotOf(x, y);; slot = (slot + 1) & (cells_.size() - 1)) {
        Cell& cell = cells_[slot];
        if (cell.first < 0) {
            cell.x = x;
            cell.y = y;
            ++usedCells_;
            return cell;
        }
        if (cell.x == x && cell.y == y) {
            return cell;
        }
    }
}

void EndpointGraph::rehash(std::size_t slotCount)
{
    HugePageVector<Cell> old(slotCount);
    old.swap(cells_);
    for (const Cell& cell : old) {
        if (cell.first < 0) {
            continue;
        }
        std::size_t slot = slotOf(cell.x, cell.y);
        while (cells_[slot].first >= 0) {
            slot = (slot + 1) & (cells_.size() - 1);
        }
        cells_[slot] = cell;
    }
}

void EndpointGraph::reserve(std::size_t points)
{
    std::size_t slotCount = kInitialSlots;
    while (slotCount < 2 * points) {
        slotCount *= 2;
    }
    if (slotCount > cells_.size()) {
        rehash(slotCount);
    }
    nextInCell_.reserve(points);
    const std::size_t chunkCount = points / kChunkNodes + 1;
    chunks_.reserve(chunkCount);
    // Asked for in many pieces, the early ones would come from the general
    // allocator and fault in every page on their own.
    if (chunkCount > 1 && nodeCount_ == 0 && spareChunkCount_ == 0) {
        spareChunks_ = static_cast<EndpointNode*>(memory_.allocate(
            chunkCount * kChunkNodes * sizeof(EndpointNode), alignof(EndpointNode)));
        spareChunkCount_ = chunkCount;
    }
    referenceNodes_.reserve(2 * points);
}

// A node whose point equals p lies within kPointTolerance of p in x and y,
// so it is in one of the cells that the square of twice that size around p
// touches. Rounding and the index limits are monotonic, so the square never
// misses such a node; the fuzzy equality (z included) then decides exactly.
int EndpointGraph::findIndex(const Vertex3D& p) const
{
    const double reach = 2.0 * kPointTolerance;
    const std::int64_t x0 = cellIndex(p.x() - reach);
    const std::int64_t x1 = cellIndex(p.x() + reach);
    const std::int64_t y0 = cellIndex(p.y() - reach);
    const std::int64_t y1 = cellIndex(p.y() + reach);
    int best = -1;
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            const Cell* cell =
                findCell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (cell == nullptr) {
                continue;
            }
            // Within a cell the nodes are in graph order: the first match is
            // the cell's earliest, and later ones cannot beat best.
            for (int i = cell->first; i >= 0 && (best < 0 || i < best);
                 i = nextInCell_[static_cast<std::size_t>(i)]) {
                if (nodeAt(i)->point == p) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}

void EndpointGraph::prefetch(const Vertex3D& p)
{
    if (cells_.empty()) {
        return;
    }
    std::size_t& slot = prefetchedSlots_[prefetchNext_];
    prefetchNext_ = (prefetchNext_ + 1) % kPrefetchDelay;
    // A slot from before a rehash may name another cell now, or none; the
    // request is only a hint either way.
    if (slot < cells_.size()) {
        const int first = cells_[slot].first;
        if (first >= 0 && first < nodeCount_) {
            __builtin_prefetch(nodeAt(first));
        }
    }
    slot = slotOf(static_cast<std::uint32_t>(cellIndex(p.x())),
                  static_cast<std::uint32_t>(cellIndex(p.y())));
    __builtin_prefetch(&cells_[slot]);
}

int EndpointGraph::indexFor(const Vertex3D& p)
{
    const int found = findIndex(p);
    if (found >= 0) {
        return found;
    }
    const int index = nodeCount_;
    if (static_cast<std::size_t>(index) % kChunkNodes == 0) {
        EndpointNode* chunk = spareChunks_;
        if (spareChunkCount_ > 0) {
            spareChunks_ += kChunkNodes;
            --spareChunkCount_;
        } else {
            chunk = static_cast<EndpointNode*>(
                memory_.allocate(kChunkNodes * sizeof(EndpointNode), alignof(EndpointNode)));
        }
        std::uninitialized_value_construct_n(chunk, kChunkNodes);
        chunks_.push_back(chunk);
    }
    ++nodeCount_;
    nodeAt(index)->point = p;
    nextInCell_.push_back(-1);
    Cell& cell = cellFor(static_cast<std::uint32_t>(cellIndex(p.x())),
                         static_cast<std::uint32_t>(cellIndex(p.y())));
    if (cell.last >= 0) {
        nextInCell_[static_cast<std::size_t>(cell.last)] = index;
    } else {
        cell.first = index;
    }
    cell.last = index;
    return index;
}

EndpointNode* EndpointGraph::nodeFor(const Vertex3D& p)
{
    return nodeAt(indexFor(p));
}

EndpointNode* EndpointGraph::addReference(PathPrimitive* primitive, int end, const Vertex3D& point)
{
    const int index = indexFor(point);
    EndpointNode* node = nodeAt(index);
    EndpointRefList& refs = node->refs;
    if (refs.size_ == refs.capacity_) {
        const std::uint32_t capacity = 2 * refs.capacity_;
        auto* grown = static_cast<EndpointRef*>(
            memory_.allocate(capacity * sizeof(EndpointRef), alignof(EndpointRef)));
        std::copy(refs.begin(), refs.end(), grown);
        refs.storage_.heap_ = grown;
        refs.capacity_ = capacity;
    }
    refs.data()[refs.size_++] = EndpointRef{primitive, end};
    referenceNodes_.push_back(index);
    return node;
}
