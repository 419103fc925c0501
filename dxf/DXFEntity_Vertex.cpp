/*
 * Reads a VERTEX entity of an old-style polyline: its location, widths, bulge and group-70 flags.
 */
#include "dxf/DXFEntity_Vertex.h"

#include "dxf/DXFNumber.h"

DXFEntity_Vertex::DXFEntity_Vertex() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Vertex::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Vertex>(groups);
}

void DXFEntity_Vertex::parse(DXFGroupRange groups)
{
    // Bit value 4 is left out, so flags_[3] stands for 16 rather than 8.
    static constexpr std::array<int, 7> kFlagBits = {1, 2, 8, 16, 32, 64, 128};

    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        // Point groups are taken first; any other group is then matched by code.
        if (readPoint(group, 10, 20, 30, location_)) {
            continue;
        }
        if (group.code == 40) {
            startWidth_ = dxfDouble(group.value);
        } else if (group.code == 41) {
            endWidth_ = dxfDouble(group.value);
        } else if (group.code == 42) {
            bulge_ = dxfDouble(group.value);
        } else if (group.code == 70) {
            const int value = dxfInt(group.value);
            // A value of 17 sets flags_[0] and flags_[3].
            for (std::size_t i = 0; i < kFlagBits.size(); ++i) {
                flags_[i] = (value & kFlagBits[i]) != 0;
            }
        }
    }
}
