/*
 * Declares the line entity: create() builds one and parses its groups, and start() and end()
 * answer the two points parse() read.
 */
#pragma once

#include "dxf/DXFEntity.h"

class DXFEntity_Line : public DXFEntity
{
public:
    DXFEntity_Line();

    static constexpr DXFEntityType kType = DXFEntityType::Line;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D start() const { return start_; }
    Vertex3D end() const { return end_; }

private:
    Vertex3D start_;
    Vertex3D end_;
};
