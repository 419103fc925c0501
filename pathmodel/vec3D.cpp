/*
 * Implements Vector3D's exact comparison and its products and length, along with normalization,
 * which raises on a zero-length vector instead of dividing by zero.
 */
#include "pathmodel/vec3D.h"

#include "pathmodel/ErrorException.h"

#include <cmath>

bool Vector3D::operator==(const Vector3D& other) const
{
    // Exact comparison: a difference of one rounding step makes two vectors unequal.
    return x_ == other.x_ && y_ == other.y_ && z_ == other.z_;
}

double Vector3D::dot(const Vector3D& other) const
{
    return x_ * other.x_ + y_ * other.y_ + z_ * other.z_;
}

Vector3D Vector3D::cross(const Vector3D& other) const
{
    return {y_ * other.z_ - z_ * other.y_, z_ * other.x_ - x_ * other.z_,
            x_ * other.y_ - y_ * other.x_};
}

double Vector3D::length() const
{
    return std::sqrt(dot(*this));
}

Vector3D Vector3D::normalized() const
{
    const double len = length();
    if (len == 0.0) {
        raiseError("Zero division error (save the universum - don't do this again)", "vec3D", 41);
    }
    return *this / len;
}
