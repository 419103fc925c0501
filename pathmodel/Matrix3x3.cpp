/*
 * Holds a row-major 3x3 matrix that starts as the identity; rotationAboutZ, as a friend, writes
 * its entries directly.
 */
#include "pathmodel/Matrix3x3.h"

#include <cmath>

Matrix3x3::Matrix3x3() : m_{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0} {}

Vertex3D Matrix3x3::operator*(const Vertex3D& v) const
{
    return {m_[0] * v.x() + m_[1] * v.y() + m_[2] * v.z(),
            m_[3] * v.x() + m_[4] * v.y() + m_[5] * v.z(),
            m_[6] * v.x() + m_[7] * v.y() + m_[8] * v.z()};
}

Matrix3x3 rotationAboutZ(double radians)
{
    Matrix3x3 r;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Rows (c,-s) and (s,c) turn (1,0,0) by 90 degrees into (0,1,0), counter-clockwise seen from
    // +Z.
    r.m_ = {c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0};
    return r;
}
