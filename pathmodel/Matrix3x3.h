#pragma once

#include "pathmodel/Vertex3D.h"

#include <array>

// A 3x3 matrix, row-major; it carries the rotations about the Z axis.
class Matrix3x3
{
public:
    Matrix3x3();

    double at(int row, int column) const { return m_[row * 3 + column]; }
    Vertex3D operator*(const Vertex3D& v) const;

    friend Matrix3x3 rotationAboutZ(double radians);

private:
    std::array<double, 9> m_;
};

// The counter-clockwise rotation about Z by an angle in radians.
Matrix3x3 rotationAboutZ(double radians);
