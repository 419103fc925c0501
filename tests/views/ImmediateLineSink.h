#pragma once

#include "views/GLLineSink.h"

#include <GL/gl.h>

// Draws what the painter sends at once into the current OpenGL context, one
// glBegin/glEnd for every line and strip: the view's picture as it is drawn
// without recording, to compare the recorded frames with.
class ImmediateLineSink : public GLLineSink
{
public:
    std::array<double, 4> viewport() const override
    {
        std::array<double, 4> v{};
        glGetDoublev(GL_VIEWPORT, v.data());
        return v;
    }
    Matrix4D projection() const override
    {
        Matrix4D m;
        m.readGL(GL_PROJECTION_MATRIX);
        return m;
    }
    Matrix4D modelview() const override
    {
        Matrix4D m;
        m.readGL(GL_MODELVIEW_MATRIX);
        return m;
    }

    void setColor(double red, double green, double blue) override { glColor3d(red, green, blue); }
    void disableStipple() override { glDisable(GL_LINE_STIPPLE); }
    void enableStipple(int factor, unsigned short pattern) override
    {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(factor, pattern);
    }
    void line(const Vertex3D& from, const Vertex3D& to) override
    {
        glBegin(GL_LINES);
        glVertex3d(from.x(), from.y(), from.z());
        glVertex3d(to.x(), to.y(), to.z());
        glEnd();
    }
    void beginStrip() override { glBegin(GL_LINE_STRIP); }
    void stripVertex(const Vertex3D& p) override { glVertex3d(p.x(), p.y(), p.z()); }
    void endStrip() override { glEnd(); }
};
