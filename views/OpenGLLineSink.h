#pragma once

#include "views/GLLineSink.h"

// The sink that draws into the current OpenGL context in immediate mode; it
// must only be used while that context is current (inside paintGL).
class OpenGLLineSink : public GLLineSink
{
public:
    std::array<double, 4> viewport() const override;
    Matrix4D projection() const override;
    Matrix4D modelview() const override;

    void setColor(double red, double green, double blue) override;
    void disableStipple() override;
    void enableStipple(int factor, unsigned short pattern) override;
    void line(const Vertex3D& from, const Vertex3D& to) override;
    void beginStrip() override;
    void stripVertex(const Vertex3D& p) override;
    void endStrip() override;
};
