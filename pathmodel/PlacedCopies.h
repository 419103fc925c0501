#pragma once

#include <memory>

class PathPrimitive;

// The copies of the block that an INSERT places, one for each cell of its
// array, made in turn on a single scratch copy of the block: a walk that takes
// them one after the other copies the block once, and takes no id. A copy
// handed out stays valid until the next one is asked for.
class PlacedCopies
{
public:
    // Finds the block as the walks do, root and depth as they give them, and
    // raises as they do for instances nested too deep.
    PlacedCopies(const PathPrimitive& insert, const PathPrimitive* root, int depth);
    ~PlacedCopies();
    PlacedCopies(const PlacedCopies&) = delete;
    PlacedCopies& operator=(const PlacedCopies&) = delete;

    // The copies of the array; 0 when the block is missing.
    int count() const;
    // The block placed as copy number copy, 0 <= copy < count().
    const PathPrimitive& at(int copy);

private:
    const PathPrimitive& insert_;
    const PathPrimitive* block_;
    std::unique_ptr<PathPrimitive> copy_;
    // The copy copy_ is placed as; -1 before the first.
    int placed_ = -1;
};
