#include "dxf/DXFEntity_Arc.h"

#include "dxf/DXFNumber.h"
#include "pathmodel/Tolerances.h"

#include <cmath>

namespace {

double reduceDegrees(double angle)
{
    double reduced = std::fmod(angle, 360.0);
    if (reduced < 0.0) {
        reduced += 360.0;
    }
    // A tiny negative angle rounds up to a whole turn; -0 is 0.
    return reduced >= 360.0 || reduced == 0.0 ? 0.0 : reduced;
}

} // namespace

DXFEntity_Arc::DXFEntity_Arc() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Arc::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Arc>(groups);
}

void DXFEntity_Arc::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        if (readPoint(group, 10, 20, 30, centre_) || readExtrusion(group, extrusion_)) {
            continue;
        }
        if (group.code == 40) {
            radius_ = dxfDouble(group.value);
        } else if (group.code == 50) {
            startAngle_ = dxfDouble(group.value);
        } else if (group.code == 51) {
            endAngle_ = dxfDouble(group.value);
        }
    }

    // DXF arcs run counter-clockwise whatever the written angles are; the
    // path model reads a start above the end as clockwise.
    const bool zeroArc = std::fabs(endAngle_ - startAngle_) <= kAngleTolerance;
    startAngle_ = reduceDegrees(startAngle_);
    endAngle_ = reduceDegrees(endAngle_);
    if (zeroArc) {
        endAngle_ = startAngle_;
        return;
    }
    if (endAngle_ < startAngle_) {
        endAngle_ += 360.0;
    }
    if (endAngle_ - startAngle_ <= kAngleTolerance) {
        endAngle_ = startAngle_ + 360.0;
    }
}
