#pragma once

#include "pathmodel/BoundingBox.h"

#include <cstdint>
#include <utility>
#include <vector>

// A uniform grid over a list of boxes that answers which of them overlap a
// given box in XY (BoundingBox::overlapsXY), in list order, without testing
// every pair. The answers are exactly those of testing every box.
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

private:
    struct CellRange
    {
        std::int64_t x0 = 0;
        std::int64_t y0 = 0;
        std::int64_t x1 = 0;
        std::int64_t y1 = 0;
        double cellCount() const
        {
            return static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
        }
    };

    CellRange cellsOf(const BoundingBox& box) const;
    static std::uint64_t cellKey(std::int64_t x, std::int64_t y);

    std::vector<BoundingBox> boxes_;
    double originX_ = 0.0;
    double originY_ = 0.0;
    double cellSize_ = 1.0;
    // (cell key, box index), sorted; boxes that would cover too many cells
    // are kept apart and tested against every query.
    std::vector<std::pair<std::uint64_t, int>> entries_;
    std::vector<int> large_;
};
