/*
 * Equality and overlap tests in the XY plane for boxes.
 */
#include "pathmodel/BoundingBox.h"

bool BoundingBox::operator==(const BoundingBox& other) const
{
    return valid_ == other.valid_ && min_ == other.min_ && max_ == other.max_;
}

bool BoundingBox::overlapsXY(const BoundingBox& other) const
{
    // Two boxes are apart only when one lies wholly past the other on x or y, so boxes that share
    // an edge overlap.
    return !(other.min_.x() > max_.x() || other.max_.x() < min_.x() || other.min_.y() > max_.y() ||
             other.max_.y() < min_.y());
}
