/*
 * Reads a LINE entity: after the common groups, the start point comes from groups 10, 20 and 30,
 * and the end point from 11, 21 and 31.
 */
#include "dxf/DXFEntity_Line.h"

DXFEntity_Line::DXFEntity_Line() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Line::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Line>(groups);
}

void DXFEntity_Line::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        if (!readPoint(group, 10, 20, 30, start_)) {
            readPoint(group, 11, 21, 31, end_);
        }
    }
}
