#pragma once

#include "pathmodel/ChainInfo.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/Vertex3D.h"

#include <memory>

class QPainter;
class QWidget;
class ScreenTransform;

// Draws the tree walk flat on a widget with QPainter, in screen pixels. Every
// primitive is drawn once: the passes of a tool path are not repeated.
//
// Paint modes pick the pen: 1 geometry, 2 the current tool's colour, 3
// disabled tool paths, 4 the selection, 5 the marker; 0 keeps the mode.
class MyQtPainter : public MyPainter
{
public:
    // Begins painting on the widget; it must be called from the widget's
    // paint event, and the painter must be gone before anything else paints
    // on the widget.
    MyQtPainter(ToolRepository* tools, QWidget* widget);
    ~MyQtPainter() override;

    void setTool(int toolNumber) override;
    void beginChain(ChainInfo chain) override;
    void endChain() override;
    void drawLine(Vertex3D from, Vertex3D to) override;
    void drawPoint(Vertex3D p) override;
    void drawArc(ArcInfo arc) override;
    void drawWaypoint(Vertex3D p) override;
    Vertex3D currentPosition() const override;
    virtual void setViewArea(const Vertex3D& min, const Vertex3D& max);
    virtual void setPaintMode(int mode);

    // Switching travel display on or off also hides the next travel, which
    // would otherwise join the last group drawn to the next one.
    void setShowTravel(bool on);

private:
    // A chevron at `at` pointing along direction, 10 pixels long.
    void drawDirectionArrow(const Vertex3D& at, const Vertex3D& direction);
    // The rapid move from the current position to target, when travel is
    // shown; target becomes the position.
    void travelTo(const Vertex3D& target);

    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<ScreenTransform> transform_;
    Vertex3D position_;
    int toolNumber_ = 0;
    int paintMode_ = 1;
    // 2: chevrons only where a primitive does not continue from the position.
    int arrowMode_ = 2;
    bool showTravel_ = false;
    bool travelSuppressed_ = false;
    ChainInfo chain_;
};
