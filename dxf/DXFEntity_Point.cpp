/*
 * Reads a POINT entity: after the common groups, every group is offered to readPoint for a
 * location in groups 10, 20 and 30.
 */
#include "dxf/DXFEntity_Point.h"

DXFEntity_Point::DXFEntity_Point() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Point::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Point>(groups);
}

void DXFEntity_Point::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        readPoint(group, 10, 20, 30, location_);
    }
}
