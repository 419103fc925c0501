#pragma once

#include "pathmodel/BoundingBox.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/vec3D.h"
#include "views/StrokeFont.h"

class GLLineSink;

// The painter of the 3-D view: lines, arcs, points and waypoints of the
// geometry and the tool paths, every tool path repeated for each depth pass,
// the rapid moves between them at the rapid-move height, chevrons that show
// the direction of cutting and travel, and the view aids (axes, grid,
// dimensioned bounding box). Everything goes to the sink as lines.
//
// One painter serves one repaint: it reads the camera from the sink when it
// is made, so the view sets up its projection and modelview first.
class OGLPainter : public MyPainter
{
public:
    // The grid never draws more lines than this in either direction; a view
    // zoomed out further shows no grid.
    static constexpr int kMaxGridLines = 1000;

    OGLPainter(ToolRepository* tools, GLLineSink* sink);

    void setTool(int toolNumber) override;
    void beginChain(ChainInfo chain) override;
    void endChain() override;
    void drawLine(Vertex3D from, Vertex3D to) override;
    void drawPoint(Vertex3D p) override;
    void drawArc(ArcInfo arc) override;
    void drawWaypoint(Vertex3D p) override;
    void moveAtSafeHeight(Vertex3D target, bool noOutput) override;

    // 0 geometry, 1 enabled tool paths in their tool's colour, 2 disabled
    // tool paths, 3 the selected object, 4 the marker.
    virtual void setPaintMode(int mode);

    // Switching the rapid moves on or off skips the drawing of the next one.
    void setShowTravel(bool on);

    void drawAxes();
    // Answers the grid step chosen for the zoom.
    double drawGrid(double zoom);
    void drawBoundingBox(const BoundingBox& box);

    // Whether the first line or arc drawn began where the painter stood and
    // so got no chevron; false where a point came first or nothing was drawn.
    bool firstChevronLeftOut() const { return firstChevronLeftOut_; }

    Vector3D viewCentre() const { return viewCentre_; }
    // The world length of ten pixels.
    double pixelLength() const { return pixelLength_; }

    // The index into a table of arc points of any step of it.
    static int wrapIndex(int i, int tableSize = 64);

    // The steps a whole turn is divided into for an arc of this radius: the
    // table of 64 steps, halved or doubled until no chord strays further
    // than kViewChordError pixels from the arc, between 8 and 256 steps.
    int arcSteps(double radius) const;

private:
    // Whether pass k of the tool path being drawn lies far enough from the
    // first to show: one within kViewThinning pixels of it, whatever the
    // turn of the view, only draws over its pixels again.
    bool passShows(int k) const;
    void travelTo(const Vertex3D& target);
    void drawDirectionArrow(const Vertex3D& at, const Vertex3D& direction, int colorKind);
    void applyColor(int kind);
    void drawCross(Vertex3D p);
    void noteFirst(const Vertex3D& start, bool piece);

    GLLineSink* sink_;
    Vertex3D position_;
    int toolNumber_ = 0;
    int paintMode_ = 0;
    int arrowMode_ = 2;
    bool showTravel_ = false;
    bool travelSuppressed_ = false;
    bool drawnAny_ = false;
    bool firstChevronLeftOut_ = false;
    Vector3D viewCentre_;
    ChainInfo chain_;
    double pixelLength_ = 1.0;
    StrokeFont labelFont_;
};
