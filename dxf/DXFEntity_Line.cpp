#include "dxf/DXFEntity_Line.h"

DXFEntity_Line::DXFEntity_Line() : DXFEntity(entityName()) {}

std::unique_ptr<DXFEntity> DXFEntity_Line::create(DXFGroupList groups)
{
    return createParsed<DXFEntity_Line>(std::move(groups));
}

void DXFEntity_Line::parse(DXFGroupList groups)
{
    parseCommon(groups);
    for (const DXFGroup& group : groups) {
        if (!readPoint(group, "10", "20", "30", start_)) {
            readPoint(group, "11", "21", "31", end_);
        }
    }
}
