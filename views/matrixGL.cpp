/*
 * Copies the modelview or projection matrix between this object and the current OpenGL context,
 * raising an error for any other matrix name.
 */
#include "views/Matrix4D.h"

#include "pathmodel/ErrorException.h"

#include <GL/gl.h>

namespace {

const char* const kSource = ".\\matrixGL";

bool isMatrixName(int which)
{
    return which == GL_MODELVIEW_MATRIX || which == GL_PROJECTION_MATRIX;
}

} // namespace

void Matrix4D::readGL(int which)
{
    if (!isMatrixName(which)) {
        raiseError("index out of range", kSource, 8);
    }
    // GL writes sixteen values, column by column.
    glGetDoublev(static_cast<GLenum>(which), m_.data());
}

void Matrix4D::loadGL(int which) const
{
    if (!isMatrixName(which)) {
        raiseError("index out of range", kSource, 14);
    }
    glLoadMatrixd(m_.data());
}
