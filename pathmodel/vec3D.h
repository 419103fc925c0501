#pragma once

// A three-double vector with exact equality, used where fuzzy point equality
// would be wrong (the spline evaluator, the view's matrix code).
class Vector3D
{
public:
    Vector3D() = default;
    Vector3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

    // In line: a spline point sums its control points with these.
    Vector3D operator+(const Vector3D& other) const
    {
        return {x_ + other.x_, y_ + other.y_, z_ + other.z_};
    }
    Vector3D operator-(const Vector3D& other) const
    {
        return {x_ - other.x_, y_ - other.y_, z_ - other.z_};
    }
    Vector3D operator-() const { return {-x_, -y_, -z_}; }
    Vector3D operator*(double s) const { return {x_ * s, y_ * s, z_ * s}; }
    Vector3D operator/(double s) const { return {x_ / s, y_ / s, z_ / s}; }
    bool operator==(const Vector3D& other) const;
    bool operator!=(const Vector3D& other) const { return !(*this == other); }

    double dot(const Vector3D& other) const;
    Vector3D cross(const Vector3D& other) const;
    double length() const;
    Vector3D normalized() const;

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};
