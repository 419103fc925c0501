/*
 * Builds square grids, one for each power-of-two cell size, over the boxes with finite
 * coordinates, and answers overlap queries from them. The constructor takes the finest cell size
 * from the median box, files each box in the first grid whose cells hold it under one key per cell
 * it touches, and sorts the keys. overlapping walks, grid by grid, the runs of keys in the columns
 * a query covers and tests each candidate with overlapsXY. The overlap lists query each box in
 * turn.
 */
#include "pathmodel/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The finest grid never gets finer than the whole extent divided by this.
constexpr double kMaxCellsPerAxis = 1 << 20;
// Cell coordinates are clamped this far outside the extent, and shifted by
// it to stay positive, so that keys order cells column by column.
constexpr double kCellClamp = 4.0 * kMaxCellsPerAxis;

bool isFinite(const BoundingBox& box)
{
    return std::isfinite(box.min().x()) && std::isfinite(box.min().y()) &&
           std::isfinite(box.max().x()) && std::isfinite(box.max().y());
}

// The larger side in XY: a box fits a cell when this is no more than the cell's size.
double sizeOf(const BoundingBox& box)
{
    return std::max(box.max().x() - box.min().x(), box.max().y() - box.min().y());
}

} // namespace

BoxIndex::BoxIndex(std::vector<BoundingBox> boxes) : boxes_(std::move(boxes))
{
    // The extent starts inverted, so the first finite box sets it.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    std::vector<double> sizes;
    sizes.reserve(boxes_.size());
    for (int i = 0; i < size(); ++i) {
        const BoundingBox& b = boxes_[i];
        if (!isFinite(b)) {
            unplaced_.push_back(i);
            continue;
        }
        minX = std::min(minX, b.min().x());
        minY = std::min(minY, b.min().y());
        maxX = std::max(maxX, b.max().x());
        maxY = std::max(maxY, b.max().y());
        sizes.push_back(sizeOf(b));
    }
    // With no finite box no grid is made, and every query then tests only the unplaced boxes.
    if (sizes.empty()) {
        return;
    }
    // The finest cells are about as large as a typical box; each coarser grid
    // doubles them, up to the size of the largest box.
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    // nth_element puts the median size at middle in linear time, without sorting the rest.
    std::nth_element(sizes.begin(), middle, sizes.end());
    const double extent = std::max(maxX - minX, maxY - minY);
    // The extent bound keeps the finest grid to about 2^20 cells across; with an extent of 100 and
    // a median size of 3, finest is 3.
    double finest = std::max(*middle, extent / kMaxCellsPerAxis);
    // When every box is a point, both terms are 0; when the extent overflows, finest is infinite
    // or NaN. A cell size of 1 is used then.
    if (!(finest > 0.0) || !std::isfinite(finest)) {
        finest = 1.0;
    }
    originX_ = minX;
    originY_ = minY;

    for (int i = 0; i < size(); ++i) {
        const BoundingBox& b = boxes_[i];
        if (!isFinite(b)) {
            continue;
        }
        const double boxSize = sizeOf(b);
        // Doubles the cell until it holds the box: with finest 3, a box of size 10 goes to level 2
        // (3, 6, 12). Doubling stops before the cell size overflows.
        std::size_t level = 0;
        double cellSize = finest;
        while (cellSize < boxSize && std::isfinite(cellSize * 2.0)) {
            cellSize *= 2.0;
            ++level;
        }
        // Every level up to the one needed is made, empty ones included, with size finest times
        // 2^level, the same value the doubling above reached.
        while (grids_.size() <= level) {
            Grid grid;
            grid.cellSize = finest * std::pow(2.0, static_cast<double>(grids_.size()));
            grids_.push_back(std::move(grid));
        }
        Grid& grid = grids_[level];
        grid.members.push_back(i);
        // The box is listed in every cell its corners span, usually at most two each way because
        // the cell is at least as large as the box.
        const CellRange r = cellsOf(b, grid.cellSize);
        for (std::int64_t x = r.x0; x <= r.x1; ++x) {
            for (std::int64_t y = r.y0; y <= r.y1; ++y) {
                grid.entries.emplace_back(cellKey(x, y), i);
            }
        }
    }
    // Sorting groups each cell's entries and orders the cells column by column, which the lookups
    // in overlapping rely on.
    for (Grid& grid : grids_) {
        std::sort(grid.entries.begin(), grid.entries.end());
    }
}

BoxIndex::CellRange BoxIndex::cellsOf(const BoundingBox& box, double cellSize) const
{
    // Clamped far outside the indexed extent, so that huge query boxes stay
    // countable; such queries scan the grid instead.
    const auto cell = [cellSize](double v, double origin) {
        // Cells count from the extent's lower corner, and the shift by kCellClamp keeps them
        // non-negative and well below 2^32, so cellKey can pack two of them.
        const double c = std::floor((v - origin) / cellSize);
        return static_cast<std::int64_t>(std::clamp(c, -kCellClamp, kCellClamp) + kCellClamp);
    };
    CellRange r;
    r.x0 = cell(box.min().x(), originX_);
    r.y0 = cell(box.min().y(), originY_);
    r.x1 = cell(box.max().x(), originX_);
    r.y1 = cell(box.max().y(), originY_);
    return r;
}

std::uint64_t BoxIndex::cellKey(std::int64_t x, std::int64_t y)
{
    // x fills the high half and y the low half, so keys sort by column and then by row.
    return (static_cast<std::uint64_t>(x) << 32) | static_cast<std::uint64_t>(y);
}

void BoxIndex::overlapping(const BoundingBox& box, std::vector<int>& found) const
{
    found.clear();
    const auto consider = [&](int i) {
        if (boxes_[i].overlapsXY(box)) {
            found.push_back(i);
        }
    };
    // A query with a coordinate that is not finite cannot be placed in cells, so every box is
    // tested; the result is ascending already.
    if (!isFinite(box)) {
        for (int i = 0; i < size(); ++i) {
            consider(i);
        }
        return;
    }
    for (const Grid& grid : grids_) {
        const CellRange r = cellsOf(box, grid.cellSize);
        // A query whose min falls in a later cell than its max covers no cell of this grid.
        if (r.x1 < r.x0 || r.y1 < r.y0) {
            continue;
        }
        // A query wider than the grid has boxes looks at each of them.
        if (static_cast<double>(r.x1 - r.x0) >= static_cast<double>(grid.members.size())) {
            for (int i : grid.members) {
                consider(i);
            }
            continue;
        }
        for (std::int64_t x = r.x0; x <= r.x1; ++x) {
            const std::uint64_t last = cellKey(x, r.y1);
            // Pairing the first key with the smallest index finds the first entry of cell (x, y0);
            // the run up to key (x, y1) covers the column's cells.
            auto it =
                std::lower_bound(grid.entries.begin(), grid.entries.end(),
                                 std::make_pair(cellKey(x, r.y0), std::numeric_limits<int>::min()));
            for (; it != grid.entries.end() && it->first <= last; ++it) {
                consider(it->second);
            }
        }
    }
    for (int i : unplaced_) {
        consider(i);
    }
    // A box listed in several covered cells is found once for each of them; sorting and unique
    // leave each index once, in ascending order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

BoxIndex::OverlapLists BoxIndex::overlapLists() const
{
    return listsOfOverlaps(false);
}

BoxIndex::OverlapLists BoxIndex::laterOverlapLists() const
{
    return listsOfOverlaps(true);
}

BoxIndex::OverlapLists BoxIndex::listsOfOverlaps(bool laterOnly) const
{
    OverlapLists lists;
    // offsets gets one entry more than there are boxes, so the list of box i ends at offsets[i +
    // 1].
    lists.offsets.reserve(boxes_.size() + 1);
    lists.offsets.push_back(0);
    std::vector<int> found;
    for (int i = 0; i < size(); ++i) {
        overlapping(boxes_[i], found);
        for (int j : found) {
            // A box normally finds itself and is dropped; laterOnly keeps each pair only in the
            // list of its smaller index.
            if (laterOnly ? j > i : j != i) {
                lists.items.push_back(j);
            }
        }
        lists.offsets.push_back(static_cast<int>(lists.items.size()));
    }
    return lists;
}
