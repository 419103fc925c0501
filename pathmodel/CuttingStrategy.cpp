/*
 * Plans and sends the cut of one tool path. It picks the primitive the plunge ramp runs along,
 * splits the depth into equal passes, hands the target one ChainInfo with the pass plan, and then
 * paints the ramp (or a straight plunge) and the first pass through this object. Because painting
 * goes through this painter, the draw overrides can replace every z: along a ramp z falls with the
 * length drawn from the level given to startRamp, and otherwise it stays at currentDepth_. cut
 * sets target_ and currentDepth_ before anything is painted, and startRamp and stopRamp bracket
 * only the ramp.
 */
#include "pathmodel/CuttingStrategy.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

const char* const kSource = ".\\CuttingStrategy";

// The primitive the plunge ramp runs on: the tool path itself, or the first
// ring of a pocket.
struct RampCarrier
{
    const PathPrimitive* primitive = nullptr;
    double length = 0.0;
    bool open = false;
};

bool isContainer(const PathPrimitive* p)
{
    return p->type() == PrimitiveType::CHAIN || p->type() == PrimitiveType::COLLECTION;
}

// False when there is nothing to cut.
bool chooseCarrier(const PathPrimitive* path, RampCarrier& carrier)
{
    const PathPrimitive* onRamp = path;
    // A container ramps along its first child when that child is itself a container. Otherwise it
    // ramps along itself.
    if (!path->isBasicType()) {
        const PathPrimitive* first = path->childAt(0);
        if (first == nullptr) {
            return false;
        }
        if (isContainer(first)) {
            onRamp = first;
        }
    }
    carrier.primitive = onRamp;
    carrier.length = onRamp->length();
    carrier.open = !onRamp->isClosed();
    return true;
}

int passCountFor(double depthToRemove, double depthPerPass)
{
    if (depthPerPass == 0.0) {
        return 1;
    }
    // depthToRemove is negative. For example, -10 with 3 per pass gives ceil((10 - noise) / 3) = 4
    // passes.
    const double count = std::ceil((-depthToRemove - kDepthNoise) / depthPerPass);
    // The negated test also refuses a NaN count.
    if (!(count <= kMaxPassCount)) {
        raiseError("the tool path needs more than " + std::to_string(kMaxPassCount) +
                       " depth passes - check the depth per pass of its tool",
                   kSource, __LINE__);
    }
    return count < 1.0 ? 1 : static_cast<int>(count);
}

int rampLapsFor(double rampLength, double carrierLength)
{
    // Whole laps only; the remainder is handled by the caller as the rest of the ramp.
    const double laps = std::trunc(rampLength / carrierLength);
    if (!(laps <= kMaxRampLaps)) {
        raiseError("the plunge ramp winds more than " + std::to_string(kMaxRampLaps) +
                       " times round its path - check the plunge ramp length of its tool",
                   kSource, __LINE__);
    }
    return static_cast<int>(laps);
}

} // namespace

CuttingStrategy::CuttingStrategy(ToolRepository* tools, int toolNumber)
    : MyPainter(tools), tool_(tools->tool(toolNumber))
{
}

void CuttingStrategy::startRamp(double startZ, double slope)
{
    ramping_ = true;
    rampZ_ = startZ;
    rampSlope_ = slope;
}

void CuttingStrategy::stopRamp()
{
    ramping_ = false;
}

void CuttingStrategy::cut(const PathPrimitive* path, const PathPrimitive* root, MyPainter* target)
{
    target_ = target;
    RampCarrier carrier;
    if (!chooseCarrier(path, carrier)) {
        return;
    }
    const PathPrimitive* r = carrier.primitive;
    const double l = carrier.length;

    ChainInfo chain = path->makeChainInfo();
    const double safe = chain.safeDepth();
    const double depth = chain.top() + safe;
    const int passes = passCountFor(depth, tool_->scDepth());
    const double step = depth / passes;

    const double plunge = tool_->plungeRampLen();
    // step is negative, so the ramp length is the plunge ramp length per unit of depth times the
    // depth of one pass.
    const double rampLength = plunge == 0.0 ? 0.0 : plunge * -step;
    bool ramp = rampLength > 0.0;
    // A drill (a single point) ramps in place; any other carrier of length 0
    // has no length to ramp along and no fraction to start from.
    const bool drill = r->type() == PrimitiveType::POINT;
    if (ramp && !drill && l <= kPointTolerance) {
        ramp = false;
    }

    int laps = 0;
    double rest = 0.0;
    double startFraction = 0.0;
    if (ramp && !drill) {
        laps = rampLapsFor(rampLength, l);
        rest = rampLength - laps * l;
        if (rest < 0.0) {
            rest = 0.0;
        }
        // The ramp starts so that its rest ends at the carrier's end. With l = 10 and a ramp of
        // 25: laps 2, rest 5, startFraction 0.5.
        startFraction = (l - rest) / l;
    } else if (ramp) {
        rest = rampLength;
    }

    bool open = carrier.open;
    Vertex3D passStart;
    if (ramp && !open) {
        // On a closed carrier the pass begins where the ramp starts, so the ramp ends at the
        // carrier's end and the pass follows on from there.
        passStart = drill ? r->center() : r->pointAt(root, startFraction);
    } else {
        passStart = r->endpoint(false);
        if (!ramp) {
            open = false;
        }
    }
    passStart.setZ(-safe);
    Vertex3D passLevel = path->endpoint(true);
    passLevel.setZ(step - safe);

    chain.setPasses(passStart, passLevel, Vertex3D(0.0, 0.0, step), passes);
    if (ramp) {
        chain.setLoop(false);
    }
    // The draw overrides below read this depth for every part that is not on the ramp.
    currentDepth_ = step - safe;

    target_->beginChain(chain);
    if (ramp && open) {
        // Forwards and backwards an even number of times, so that the ramp
        // descends exactly one step and ends where the pass begins.
        std::unique_ptr<PathPrimitive> back = r->scratchCopy();
        back->reverse();
        if (rest > 0.0) {
            // With l = 10 and a ramp of 25: 2 laps plus a rest make 3, which is rounded up to 4,
            // so the slope is step / 40.
            ++laps;
        }
        if (laps % 2 != 0) {
            ++laps;
        }
        startRamp(-safe, step / (laps * l));
        for (int i = 0; i < laps / 2; ++i) {
            r->paintPrimitive(this, root, 2);
            back->paintPrimitive(this, root, 2);
        }
        stopRamp();
    } else if (ramp) {
        // z falls by 1 / plunge per unit of length. Over the ramp length of plunge * -step, that
        // adds up to exactly step.
        startRamp(-safe, -1.0 / plunge);
        r->paintRange(this, root, 2, startFraction, 1.0);
        for (int i = 0; i < laps; ++i) {
            r->paintPrimitive(this, root, 2);
        }
        stopRamp();
    } else {
        // Without a ramp, the tool goes straight down from -safe to the first pass's depth.
        target_->drawLine(passStart, Vertex3D(passStart.x(), passStart.y(), step - safe));
    }
    path->paintPrimitive(this, root, 2);
    target_->endChain();
}

void CuttingStrategy::drawLine(Vertex3D from, Vertex3D to)
{
    if (ramping_) {
        // The length is taken before z is replaced, so it uses the z values as received.
        const double d = (to - from).length();
        from.setZ(rampZ_);
        rampZ_ += d * rampSlope_;
        to.setZ(rampZ_);
    } else {
        from.setZ(currentDepth_);
        to.setZ(currentDepth_);
    }
    target_->drawLine(from, to);
}

void CuttingStrategy::drawPoint(Vertex3D p)
{
    p.setZ(ramping_ ? rampZ_ : currentDepth_);
    target_->drawPoint(p);
}

void CuttingStrategy::drawArc(ArcInfo arc)
{
    Vertex3D start = arc.startPoint();
    Vertex3D end = arc.endPoint();
    if (ramping_) {
        // The arc length is the circumference times the sweep in degrees over 360; fabs makes a
        // reversed arc still descend.
        const double d =
            std::fabs(kTwoPi * arc.radius() * (arc.endAngle() - arc.startAngle()) / 360.0);
        start.setZ(rampZ_);
        rampZ_ += d * rampSlope_;
        end.setZ(rampZ_);
    } else {
        start.setZ(currentDepth_);
        end.setZ(currentDepth_);
    }
    arc.setStartPoint(start);
    arc.setEndPoint(end);
    target_->drawArc(arc);
}

void CuttingStrategy::drawWaypoint(Vertex3D p)
{
    p.setZ(ramping_ ? rampZ_ : currentDepth_);
    target_->drawWaypoint(p);
}
