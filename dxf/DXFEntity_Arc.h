#pragma once

#include "dxf/DXFEntity.h"

// A circular arc running counter-clockwise from its start angle to its end
// angle. After parsing, the start angle lies in [0, 360) and the end angle in
// [start, start + 360]: equal angles give a zero arc, angles a whole turn
// apart a full circle.
class DXFEntity_Arc : public DXFEntity
{
public:
    DXFEntity_Arc();

    static constexpr DXFEntityType kType = DXFEntityType::Arc;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D centre() const { return centre_; }
    double radius() const { return radius_; }
    // Degrees.
    double startAngle() const { return startAngle_; }
    double endAngle() const { return endAngle_; }
    // The normal of the plane the arc lies in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    Vertex3D centre_;
    double radius_ = 0.0;
    double startAngle_ = 0.0;
    double endAngle_ = 0.0;
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
