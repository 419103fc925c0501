/*
 * Reads an elliptical arc from its groups and brings its end parameter into [start, start + 2 pi].
 * The start parameter is never changed.
 */
#include "dxf/DXFEntity_Ellipse.h"

#include "dxf/DXFNumber.h"
#include "pathmodel/Tolerances.h"

#include <cmath>

DXFEntity_Ellipse::DXFEntity_Ellipse() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Ellipse::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Ellipse>(groups);
}

void DXFEntity_Ellipse::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    for (const DXFGroupView& group : groups) {
        if (readPoint(group, 10, 20, 30, centre_) || readPoint(group, 11, 21, 31, majorAxis_) ||
            readExtrusion(group, extrusion_)) {
            continue;
        }
        if (group.code == 40) {
            ratio_ = dxfDouble(group.value);
        } else if (group.code == 41) {
            startParam_ = dxfDouble(group.value);
        } else if (group.code == 42) {
            endParam_ = dxfDouble(group.value);
        }
    }

    // Ellipses run counter-clockwise and never more than once around, which
    // also bounds the number of segments a conversion makes of them.
    const double span = endParam_ - startParam_;
    // An infinite or NaN parameter makes the span non-finite, and it goes to raiseNumberOutOfRange
    // before any reduction.
    if (!std::isfinite(span)) {
        raiseNumberOutOfRange();
    }
    // A span within tolerance of zero is kept as read, so the end may differ slightly from the
    // start.
    if (std::fabs(span) <= kAngleTolerance || (span > 0.0 && span <= kTwoPi)) {
        return;
    }
    // A short backward span is turned forward: -pi/2 becomes 3 pi/2.
    if (span < 0.0 && span >= -kTwoPi) {
        endParam_ += kTwoPi;
    } else {
        // Longer spans keep their remainder in [0, 2 pi). For example, 5 pi gives pi and -5 pi
        // gives pi.
        double reduced = std::fmod(span, kTwoPi);
        if (reduced < 0.0) {
            reduced += kTwoPi;
        }
        endParam_ = startParam_ + reduced;
    }
    const double reducedSpan = endParam_ - startParam_;
    // A remainder near 0 or near 2 pi means whole turns, so 4 pi becomes a full ellipse rather
    // than a zero span.
    if (reducedSpan <= kAngleTolerance || reducedSpan >= kTwoPi - kAngleTolerance) {
        endParam_ = startParam_ + kTwoPi;
    }
}
