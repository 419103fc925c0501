#pragma once

#include "pathmodel/BoundingBox.h"

#include <cstdint>
#include <utility>
#include <vector>

// Grids of cells over a list of boxes that answer which of them overlap a
// given box in XY (BoundingBox::overlapsXY), in list order, without testing
// every pair. Each box sits in the grid whose cells are at least as large as
// the box, so it covers at most two cells each way whatever its size; a query
// looks up, in every grid, the columns of cells it covers. The answers are
// exactly those of testing every box.
class BoxIndex
{
public:
    explicit BoxIndex(std::vector<BoundingBox> boxes);

    int size() const { return static_cast<int>(boxes_.size()); }
    const BoundingBox& box(int index) const { return boxes_[index]; }

    // The indexes of the boxes overlapping box, ascending, replacing the
    // content of found.
    void overlapping(const BoundingBox& box, std::vector<int>& found) const;

    // For every box, the indexes of the other boxes that overlap it,
    // ascending: those of box i are items[offsets[i]] up to
    // items[offsets[i + 1]].
    struct OverlapLists
    {
        std::vector<int> offsets;
        std::vector<int> items;
    };
    OverlapLists overlapLists() const;
    // The same with only the later boxes that overlap each box: every
    // overlapping pair once, in half the room.
    OverlapLists laterOverlapLists() const;

private:
    struct CellRange
    {
        std::int64_t x0 = 0;
        std::int64_t y0 = 0;
        std::int64_t x1 = 0;
        std::int64_t y1 = 0;
    };

    // The boxes whose size fits the cells of one grid: (cell key, box index)
    // sorted by key, so that a column of cells is one run.
    struct Grid
    {
        double cellSize = 1.0;
        std::vector<std::pair<std::uint64_t, int>> entries;
        std::vector<int> members;
    };

    OverlapLists listsOfOverlaps(bool laterOnly) const;
    CellRange cellsOf(const BoundingBox& box, double cellSize) const;
    static std::uint64_t cellKey(std::int64_t x, std::int64_t y);

    std::vector<BoundingBox> boxes_;
    double originX_ = 0.0;
    double originY_ = 0.0;
    std::vector<Grid> grids_;
    // Boxes with a coordinate that is not finite are tested against every
    // query.
    std::vector<int> unplaced_;
};
