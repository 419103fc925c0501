/*
 * Reads a circle entity from its groups. The common groups come first, then the centre, the
 * extrusion and the radius (code 40), and any other code is ignored.
 */
#include "dxf/DXFEntity_Circle.h"

#include "dxf/DXFNumber.h"

DXFEntity_Circle::DXFEntity_Circle() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Circle::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Circle>(groups);
}

void DXFEntity_Circle::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        if (readPoint(group, 10, 20, 30, centre_) || readExtrusion(group, extrusion_)) {
            continue;
        }
        if (group.code == 40) {
            // A later code 40 replaces an earlier one. With none, the radius stays 0.
            radius_ = dxfDouble(group.value);
        }
    }
}
