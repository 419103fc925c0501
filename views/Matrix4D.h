#pragma once

#include "pathmodel/vec3D.h"

#include <array>

// A 4x4 homogeneous matrix in OpenGL's column-major order: the element in row r
// and column c is element c * 4 + r, so the array goes to OpenGL as it is and
// elements 12, 13 and 14 hold the translation. Angles are in radians.
//
// The transforming operations post-multiply (M := M x R): the transformation
// added last is the first one applied to a point. The axis rotations keep
// the signs the view's presets were built on: rotateZ turns counter-clockwise
// seen from +Z, rotateX and rotateY turn the other way.
class Matrix4D
{
public:
    Matrix4D();

    double element(int row, int column) const { return m_[column * 4 + row]; }
    void setElement(int row, int column, double value) { m_[column * 4 + row] = value; }
    const double* data() const { return m_.data(); }

    void setIdentity();

    // The point (x, y, z, 1) transformed, divided by the resulting w.
    Vector3D transform(const Vector3D& p) const;

    Matrix4D operator*(const Matrix4D& other) const;
    Matrix4D operator*(double s) const;

    void rotateX(double angle);
    void rotateY(double angle);
    void rotateZ(double angle);
    // The right-handed rotation about the axis through the origin; a zero
    // axis raises ErrorException.
    void rotate(double angle, const Vector3D& axis);
    void translate(double x, double y, double z);
    void scale(double x, double y, double z);
    void scale(double s);

    Matrix4D transposed() const;
    // The cofactor of the element in row j and column i; raises
    // ErrorException for an index outside 0..3.
    double cofactor(int i, int j) const;
    double determinant() const;
    Matrix4D cofactorMatrix() const;
    // The adjugate divided by the determinant; a determinant of exactly 0
    // raises ErrorException.
    Matrix4D inverse() const;
    Matrix4D rotationPart() const;
    Vector3D translationPart() const;

    // Transfer to and from the current OpenGL context (matrixGL.cpp). which is
    // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX, anything else raises
    // ErrorException and changes nothing. loadGL loads into whichever matrix
    // mode is current.
    void readGL(int which);
    void loadGL(int which) const;

private:
    std::array<double, 16> m_;
};

// The determinant of a 3x3 matrix given column-major, like Matrix4D.
double det3x3(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
              double a7, double a8);

// Scalar-first forms: s * v is v * s, and s / v is v divided by s.
Vector3D operator*(double s, const Vector3D& v);
Vector3D operator/(double s, const Vector3D& v);
