#pragma once

#include "dxf/DXFEntity.h"

// An elliptical arc running counter-clockwise from its start parameter to its
// end parameter (radians). After parsing, the end parameter lies in
// [start, start + 2 pi]; only equal parameters in the file give a zero span.
class DXFEntity_Ellipse : public DXFEntity
{
public:
    DXFEntity_Ellipse();

    static constexpr DXFEntityType kType = DXFEntityType::Ellipse;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D centre() const { return centre_; }
    // End of the major axis, relative to the centre.
    Vertex3D majorAxis() const { return majorAxis_; }
    // Minor axis length over major axis length.
    double ratio() const { return ratio_; }
    double startParam() const { return startParam_; }
    double endParam() const { return endParam_; }
    // The normal of the plane the ellipse lies in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    Vertex3D centre_;
    Vertex3D majorAxis_;
    double ratio_ = 1.0;
    double startParam_ = 0.0;
    double endParam_ = 0.0;
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
