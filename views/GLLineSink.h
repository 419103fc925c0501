#pragma once

#include "pathmodel/Vertex3D.h"
#include "views/Matrix4D.h"

#include <array>

// Where the OpenGL painter and its stroke font send what they draw, and where
// they learn the camera: the OpenGL adapter passes everything to the current
// context, a test records it.
class GLLineSink
{
public:
    virtual ~GLLineSink() = default;

    // The camera as the view set it up for this repaint: the viewport as
    // (x, y, width, height) and the two matrices.
    virtual std::array<double, 4> viewport() const = 0;
    virtual Matrix4D projection() const = 0;
    virtual Matrix4D modelview() const = 0;

    virtual void setColor(double red, double green, double blue) = 0;
    virtual void disableStipple() = 0;
    virtual void enableStipple(int factor, unsigned short pattern) = 0;
    // One separate segment.
    virtual void line(const Vertex3D& from, const Vertex3D& to) = 0;
    // A segment of a fixed size on the screen (a chevron, a cross, the axes):
    // its ends lie at the given offsets from the anchor for this camera, and
    // the offsets grow and shrink with the zoom.
    virtual void screenLine(const Vertex3D& anchor, const Vertex3D& from, const Vertex3D& to)
    {
        line(anchor + from, anchor + to);
    }
    // A connected strip of segments through the given points.
    virtual void beginStrip() = 0;
    virtual void stripVertex(const Vertex3D& p) = 0;
    virtual void endStrip() = 0;
};
