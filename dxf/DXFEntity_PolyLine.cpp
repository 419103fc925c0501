/*
 * Reads the head of an old-style POLYLINE: its group-70 flags, the 71 and 72 counts and the
 * extrusion, refusing a mesh once all groups are read.
 */
#include "dxf/DXFEntity_PolyLine.h"

#include "dxf/DXFNumber.h"
#include "pathmodel/ErrorException.h"

namespace {

constexpr int kPolygonMesh = 16;
constexpr int kPolyfaceMesh = 64;

} // namespace

DXFEntity_PolyLine::DXFEntity_PolyLine() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_PolyLine::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_PolyLine>(groups);
}

void DXFEntity_PolyLine::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    int flagValue = 0;
    for (const DXFGroupView& group : groups) {
        if (group.code == 70) {
            flagValue = dxfInt(group.value);
            // Bit i goes to flags_[i]: a value of 9 sets flags_[0] and flags_[3], and a later 70
            // group replaces every flag.
            for (std::size_t bit = 0; bit < flags_.size(); ++bit) {
                flags_[bit] = (flagValue & (1 << bit)) != 0;
            }
        } else if (group.code == 71) {
            mCount_ = dxfInt(group.value);
        } else if (group.code == 72) {
            nCount_ = dxfInt(group.value);
        } else {
            readExtrusion(group, extrusion_);
        }
    }
    // Checked after the loop, so only the last 70 group decides; with no 70 group nothing is
    // refused.
    if ((flagValue & (kPolygonMesh | kPolyfaceMesh)) != 0) {
        raiseError("polyface and polygon meshes are not supported", ".\\DXFEntity", 81);
    }
}
