/*
 * Implements the column-major 4x4 matrix: products, transforming operations that each build an
 * elementary matrix and post-multiply it into this one, and an inverse built from cofactors.
 * planeRotation gives the three axis rotations their common shape. cofactor feeds determinant and
 * cofactorMatrix, and inverse uses both, so the index check and the exact-zero check go through
 * raiseError before any result is returned. Elements are read and written through element and
 * setElement, except where the diagonal or the translation column is set directly by array index.
 */
#include "views/Matrix4D.h"

#include "pathmodel/ErrorException.h"

#include <cmath>

namespace {

const char* const kSource = ".\\vec3D";

// The identity with c at (a, a) and (b, b), sab at (a, b) and -sab at (b, a).
Matrix4D planeRotation(int a, int b, double c, double sab)
{
    Matrix4D r;
    r.setElement(a, a, c);
    r.setElement(a, b, sab);
    r.setElement(b, a, -sab);
    r.setElement(b, b, c);
    return r;
}

} // namespace

Matrix4D::Matrix4D()
{
    setIdentity();
}

void Matrix4D::setIdentity()
{
    m_.fill(0.0);
    // Elements 0, 5, 10 and 15 are the diagonal in column-major order.
    m_[0] = m_[5] = m_[10] = m_[15] = 1.0;
}

Vector3D Matrix4D::transform(const Vector3D& p) const
{
    const double x = m_[0] * p.x() + m_[4] * p.y() + m_[8] * p.z() + m_[12];
    const double y = m_[1] * p.x() + m_[5] * p.y() + m_[9] * p.z() + m_[13];
    const double z = m_[2] * p.x() + m_[6] * p.y() + m_[10] * p.z() + m_[14];
    const double w = m_[3] * p.x() + m_[7] * p.y() + m_[11] * p.z() + m_[15];
    // No check on w: for an affine matrix the bottom row is 0 0 0 1, so w is 1 and the division
    // changes nothing.
    return {x / w, y / w, z / w};
}

Matrix4D Matrix4D::operator*(const Matrix4D& other) const
{
    Matrix4D result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Row r of this times column c of other, so (A * B) applied to a point applies B
                // first.
                sum += element(r, k) * other.element(k, c);
            }
            result.setElement(r, c, sum);
        }
    }
    return result;
}

Matrix4D Matrix4D::operator*(double s) const
{
    Matrix4D result = *this;
    for (double& v : result.m_) {
        v *= s;
    }
    return result;
}

void Matrix4D::rotateX(double angle)
{
    *this = *this * planeRotation(1, 2, std::cos(angle), std::sin(angle));
}

void Matrix4D::rotateY(double angle)
{
    *this = *this * planeRotation(0, 2, std::cos(angle), -std::sin(angle));
}

void Matrix4D::rotateZ(double angle)
{
    *this = *this * planeRotation(0, 1, std::cos(angle), -std::sin(angle));
}

void Matrix4D::rotate(double angle, const Vector3D& axis)
{
    const Vector3D u = axis.normalized();
    const double x = u.x();
    const double y = u.y();
    const double z = u.z();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    Matrix4D r;
    // The axis-angle formula t*u*uT + c*I + s*K, with K the cross-product matrix of the unit axis
    // u.
    r.setElement(0, 0, t * x * x + c);
    r.setElement(0, 1, t * x * y - s * z);
    r.setElement(0, 2, t * x * z + s * y);
    r.setElement(1, 0, t * x * y + s * z);
    r.setElement(1, 1, t * y * y + c);
    r.setElement(1, 2, t * y * z - s * x);
    r.setElement(2, 0, t * x * z - s * y);
    r.setElement(2, 1, t * y * z + s * x);
    r.setElement(2, 2, t * z * z + c);
    *this = *this * r;
}

void Matrix4D::translate(double x, double y, double z)
{
    Matrix4D t;
    // Elements 12 to 14 form the last column: the offset added after the upper-left 3x3 is
    // applied.
    t.m_[12] = x;
    t.m_[13] = y;
    t.m_[14] = z;
    *this = *this * t;
}

void Matrix4D::scale(double x, double y, double z)
{
    Matrix4D d;
    d.m_[0] = x;
    d.m_[5] = y;
    d.m_[10] = z;
    *this = *this * d;
}

void Matrix4D::scale(double s)
{
    scale(s, s, s);
}

Matrix4D Matrix4D::transposed() const
{
    Matrix4D result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.setElement(r, c, element(c, r));
        }
    }
    return result;
}

double det3x3(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
              double a7, double a8)
{
    // The columns are (a0, a1, a2), (a3, a4, a5) and (a6, a7, a8), expanded along the first
    // column.
    return a0 * a4 * a8 + a3 * a7 * a2 + a6 * a1 * a5 - a0 * a7 * a5 - a3 * a1 * a8 - a6 * a4 * a2;
}

double Matrix4D::cofactor(int i, int j) const
{
    if (i < 0 || i > 3 || j < 0 || j > 3) {
        raiseError("value out of range", kSource, 184);
    }
    std::array<double, 9> a{};
    int n = 0;
    // Columns other than i and rows other than j are gathered column by column, so the nine values
    // reach det3x3 in its column-major order.
    for (int c = 0; c < 4; ++c) {
        if (c == i) {
            continue;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != j) {
                a[n++] = element(r, c);
            }
        }
    }
    const double minor = det3x3(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    return (i + j) % 2 == 1 ? -minor : minor;
}

double Matrix4D::determinant() const
{
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Expansion along row 0: cofactor(i, 0) belongs to the element in row 0 and column i.
        sum += cofactor(i, 0) * element(0, i);
    }
    return sum;
}

Matrix4D Matrix4D::cofactorMatrix() const
{
    Matrix4D result;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // result(j, i) is the cofactor of the element at row j, column i, so each cofactor
            // sits in the place of its element.
            result.setElement(j, i, cofactor(i, j));
        }
    }
    return result;
}

Matrix4D Matrix4D::inverse() const
{
    const double d = determinant();
    // Only an exact 0 raises; a nearly singular matrix is inverted into very large elements.
    if (d == 0.0) {
        raiseError("Zero division error (save the universum - don't do this again)", kSource, 221);
    }
    return cofactorMatrix().transposed() * (1.0 / d);
}

Matrix4D Matrix4D::rotationPart() const
{
    Matrix4D result = *this;
    // Only the first three elements of the last column are cleared; scale, shear and the bottom
    // row stay.
    result.m_[12] = result.m_[13] = result.m_[14] = 0.0;
    return result;
}

Vector3D Matrix4D::translationPart() const
{
    return {m_[12], m_[13], m_[14]};
}

Vector3D operator*(double s, const Vector3D& v)
{
    return v * s;
}

Vector3D operator/(double s, const Vector3D& v)
{
    return v / s;
}
