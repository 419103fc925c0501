/*
 * Passes the painter's queries and lines straight to the current OpenGL context in fixed-function
 * immediate mode. Viewport and matrices are read back from GL state, and lines go out as one
 * GL_LINES pair per call or as a strip bracketed by beginStrip and endStrip.
 */
#include "views/OpenGLLineSink.h"

#include <GL/gl.h>

std::array<double, 4> OpenGLLineSink::viewport() const
{
    std::array<double, 4> v{};
    glGetDoublev(GL_VIEWPORT, v.data());
    return v;
}

Matrix4D OpenGLLineSink::projection() const
{
    Matrix4D m;
    m.readGL(GL_PROJECTION_MATRIX);
    return m;
}

Matrix4D OpenGLLineSink::modelview() const
{
    Matrix4D m;
    m.readGL(GL_MODELVIEW_MATRIX);
    return m;
}

void OpenGLLineSink::setColor(double red, double green, double blue)
{
    glColor3d(red, green, blue);
}

void OpenGLLineSink::disableStipple()
{
    glDisable(GL_LINE_STIPPLE);
}

void OpenGLLineSink::enableStipple(int factor, unsigned short pattern)
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(factor, pattern);
}

void OpenGLLineSink::line(const Vertex3D& from, const Vertex3D& to)
{
    glBegin(GL_LINES);
    glVertex3d(from.x(), from.y(), from.z());
    glVertex3d(to.x(), to.y(), to.z());
    glEnd();
}

void OpenGLLineSink::beginStrip()
{
    // Stays open until endStrip, so only vertex and colour calls may come in between.
    glBegin(GL_LINE_STRIP);
}

void OpenGLLineSink::stripVertex(const Vertex3D& p)
{
    glVertex3d(p.x(), p.y(), p.z());
}

void OpenGLLineSink::endStrip()
{
    glEnd();
}
