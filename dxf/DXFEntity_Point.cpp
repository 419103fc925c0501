#include "dxf/DXFEntity_Point.h"

DXFEntity_Point::DXFEntity_Point() : DXFEntity(entityName()) {}

std::unique_ptr<DXFEntity> DXFEntity_Point::create(DXFGroupList groups)
{
    return createParsed<DXFEntity_Point>(std::move(groups));
}

void DXFEntity_Point::parse(DXFGroupList groups)
{
    parseCommon(groups);
    for (const DXFGroup& group : groups) {
        readPoint(group, "10", "20", "30", location_);
    }
}
