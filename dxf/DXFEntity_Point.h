/*
 * Declares the point entity, a single location that parse() reads from groups 10, 20 and 30 and
 * location() answers.
 */
#pragma once

#include "dxf/DXFEntity.h"

class DXFEntity_Point : public DXFEntity
{
public:
    DXFEntity_Point();

    static constexpr DXFEntityType kType = DXFEntityType::Point;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    Vertex3D location() const { return location_; }

private:
    Vertex3D location_;
};
