#pragma once

#include "pathmodel/Vertex3D.h"

#include <QPoint>
#include <QPointF>

class QWidget;

// Maps world x/y onto the pixels of a widget: y runs up in the world and down
// on the screen, and the area set is shown with a margin of 5 % on each side,
// keeping its proportions.
class ScreenTransform
{
public:
    // Takes the widget's size now; an empty widget counts as one pixel each
    // way, so that no scale derived from it is zero.
    explicit ScreenTransform(const QWidget* widget);

    // A corner pair equal on an axis is widened by one unit to each side
    // there.
    void setArea(Vertex3D min, Vertex3D max);

    // z is ignored.
    QPoint toScreen(const Vertex3D& p) const;
    Vertex3D toWorld(const QPointF& q) const;
    double lengthToScreen(double d) const { return d * scale_; }
    double lengthToWorld(double d) const { return d / scale_; }

    double scale() const { return scale_; }
    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }

private:
    Vertex3D areaMin_;
    Vertex3D areaMax_;
    int width_;
    int height_;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    double scale_ = 1.0;
};
