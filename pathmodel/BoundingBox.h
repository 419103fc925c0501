#pragma once

#include "pathmodel/Vertex3D.h"

// An axis-aligned box with a validity flag. The corners are kept as given;
// producers pass the smaller coordinates as min.
class BoundingBox
{
public:
    BoundingBox() = default;
    BoundingBox(const Vertex3D& min, const Vertex3D& max) : valid_(true), min_(min), max_(max) {}

    bool isValid() const { return valid_; }
    Vertex3D min() const { return min_; }
    Vertex3D max() const { return max_; }

    bool operator==(const BoundingBox& other) const;
    bool operator!=(const BoundingBox& other) const { return !(*this == other); }

    // Overlap in the XY plane; boxes that only touch overlap. Validity and z
    // play no part.
    bool overlapsXY(const BoundingBox& other) const;

private:
    bool valid_ = false;
    Vertex3D min_;
    Vertex3D max_;
};
