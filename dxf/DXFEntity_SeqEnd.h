#pragma once

#include "dxf/DXFEntity.h"

// The end of a sequence (the vertices of a polyline, the attributes of an
// insert). It carries nothing.
class DXFEntity_SeqEnd : public DXFEntity
{
public:
    DXFEntity_SeqEnd();

    static constexpr DXFEntityType kType = DXFEntityType::SeqEnd;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;
};
