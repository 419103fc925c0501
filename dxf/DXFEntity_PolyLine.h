#pragma once

#include "dxf/DXFEntity.h"

#include <array>

// The head of an old-style polyline; its points follow as VERTEX entities up
// to a SEQEND. Polyface and polygon meshes are surfaces, not contours, and are
// refused while parsing.
class DXFEntity_PolyLine : public DXFEntity
{
public:
    DXFEntity_PolyLine();

    static constexpr DXFEntityType kType = DXFEntityType::PolyLine;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    // One per bit value 1, 2, 4, 8, 16, 32, 64, 128 of group 70, in that order.
    const std::array<bool, 8>& flags() const { return flags_; }
    // Bit value 1: a segment runs from the last vertex back to the first.
    bool closed() const { return flags_[0]; }
    int mCount() const { return mCount_; }
    int nCount() const { return nCount_; }
    // The normal of the plane a 2-D polyline lies in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    std::array<bool, 8> flags_{};
    int mCount_ = 0;
    int nCount_ = 0;
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
