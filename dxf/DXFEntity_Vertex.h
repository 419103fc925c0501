#pragma once

#include "dxf/DXFEntity.h"

#include <array>

// One point of an old-style polyline. Its bulge belongs to the segment from
// this vertex to the next one (0 straight, otherwise the tangent of a quarter
// of the arc's included angle, positive counter-clockwise).
class DXFEntity_Vertex : public DXFEntity
{
public:
    DXFEntity_Vertex();

    static constexpr DXFEntityType kType = DXFEntityType::Vertex;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D location() const { return location_; }
    double startWidth() const { return startWidth_; }
    double endWidth() const { return endWidth_; }
    double bulge() const { return bulge_; }
    // One per bit value 1, 2, 8, 16, 32, 64, 128 of group 70, in that order;
    // bit value 4 is not kept.
    const std::array<bool, 7>& flags() const { return flags_; }
    // Bit value 16: a control point of a spline-fit polyline's frame, not a
    // point of the curve.
    bool splineFrameControlPoint() const { return flags_[3]; }

private:
    Vertex3D location_;
    double startWidth_ = 0.0;
    double endWidth_ = 0.0;
    double bulge_ = 0.0;
    std::array<bool, 7> flags_{};
};
