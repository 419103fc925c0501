#pragma once

#include "pathmodel/MyPainter.h"

class PathPrimitive;
class ToolDefinition;

// Prepares one tool path for a target painter: works out the depth passes
// from the tool's depth per pass, tells the target the whole plan in one
// ChainInfo and sends the first pass once, plunge ramp included, between the
// target's beginChain and endChain. The target repeats that pass for the
// remaining passes, each shifted by the plan's pass offset.
//
// The strategy is itself the painter the tool path is painted through: it
// replaces every z it receives by the depth of the first pass (or of the
// ramp) and forwards the geometry to the target.
class CuttingStrategy : public MyPainter
{
public:
    // The tool is looked up once, here; a number the repository does not
    // have gives tool 1.
    CuttingStrategy(ToolRepository* tools, int toolNumber);

    // path: the tool path to cut; root: where the blocks of instances are
    // found. A container without children sends nothing at all. Raises
    // ErrorException when the plan needs more than kMaxPassCount passes or
    // ramp laps.
    void cut(const PathPrimitive* path, const PathPrimitive* root, MyPainter* target);

    void startRamp(double startZ, double slope);
    void stopRamp();

    void drawLine(Vertex3D from, Vertex3D to) override;
    void drawPoint(Vertex3D p) override;
    void drawArc(ArcInfo arc) override;
    void drawWaypoint(Vertex3D p) override;

private:
    ToolDefinition* tool_;
    MyPainter* target_ = nullptr;
    bool ramping_ = false;
    double rampZ_ = 0.0;
    double rampSlope_ = 0.0;
    double currentDepth_ = -999999.0;
};
