#pragma once

#include "dxf/DXFEntity.h"

// A placement of a block: at its insertion point, scaled, turned by its
// rotation and repeated in columns and rows.
class DXFEntity_Insert : public DXFEntity
{
public:
    DXFEntity_Insert();

    static constexpr DXFEntityType kType = DXFEntityType::Insert;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    const std::string& blockName() const { return blockName_; }
    Vertex3D insertionPoint() const { return insertionPoint_; }
    // The scale factors along x, y and z.
    Vertex3D scale() const { return scale_; }
    // Degrees.
    double rotation() const { return rotation_; }
    int columnCount() const { return columnCount_; }
    int rowCount() const { return rowCount_; }
    double columnSpacing() const { return columnSpacing_; }
    double rowSpacing() const { return rowSpacing_; }
    // The normal of the plane the block is placed in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    std::string blockName_;
    Vertex3D insertionPoint_;
    Vertex3D scale_{1.0, 1.0, 1.0};
    double rotation_ = 0.0;
    int columnCount_ = 1;
    int rowCount_ = 1;
    double columnSpacing_ = 0.0;
    double rowSpacing_ = 0.0;
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
