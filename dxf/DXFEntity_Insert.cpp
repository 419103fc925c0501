/*
 * Reads a block placement from its groups. It takes the insertion point (10/20/30), the scale
 * factors (41/42/43), the extrusion, the block name (2), the rotation (50), the column and row
 * counts (70/71) and their spacings (44/45). Any other code is ignored, and values that are not
 * given keep their defaults.
 */
#include "dxf/DXFEntity_Insert.h"

#include "dxf/DXFNumber.h"

DXFEntity_Insert::DXFEntity_Insert() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Insert::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Insert>(groups);
}

void DXFEntity_Insert::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        if (readPoint(group, 10, 20, 30, insertionPoint_) || readPoint(group, 41, 42, 43, scale_) ||
            readExtrusion(group, extrusion_)) {
            continue;
        }
        if (group.code == 2) {
            // The name is kept as written, and a later code 2 replaces it.
            blockName_ = group.value;
        } else if (group.code == 50) {
            rotation_ = dxfDouble(group.value);
        } else if (group.code == 70) {
            columnCount_ = dxfInt(group.value);
        } else if (group.code == 71) {
            rowCount_ = dxfInt(group.value);
        } else if (group.code == 44) {
            columnSpacing_ = dxfDouble(group.value);
        } else if (group.code == 45) {
            rowSpacing_ = dxfDouble(group.value);
        }
    }
}
