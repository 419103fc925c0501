#include "pathmodel/PlacedCopies.h"

#include "pathmodel/PathPrimitive.h"

PlacedCopies::PlacedCopies(const PathPrimitive& insert, const PathPrimitive* root, int depth)
    : insert_(insert), block_(insert.blockOfInsert(root, depth))
{
}

PlacedCopies::~PlacedCopies() = default;

int PlacedCopies::count() const
{
    return block_ != nullptr ? insert_.arrayCopies() : 0;
}

const PathPrimitive& PlacedCopies::at(int copy)
{
    if (copy == placed_) {
        return *copy_;
    }
    // Each copy is placed from the block's own geometry, as a copy of its
    // own would be: moving one copy on to the next would add up rounding.
    if (copy_ == nullptr) {
        copy_ = block_->scratchCopy();
    } else {
        copy_->restoreGeometry(*block_);
    }
    copy_->transform(insert_.copyTransformation(copy));
    placed_ = copy;
    return *copy_;
}
