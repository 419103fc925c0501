/*
 * Declares a circle entity: a centre, a radius and the normal of its plane. parse fills them from
 * the groups, and create builds and parses one in a single call.
 */
#pragma once

#include "dxf/DXFEntity.h"

class DXFEntity_Circle : public DXFEntity
{
public:
    DXFEntity_Circle();

    static constexpr DXFEntityType kType = DXFEntityType::Circle;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D centre() const { return centre_; }
    double radius() const { return radius_; }
    // The normal of the plane the circle lies in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    Vertex3D centre_;
    double radius_ = 0.0;
    // The default (0, 0, 1) is the unmirrored plane.
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
