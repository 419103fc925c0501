/*
 * Declares the path model's point type with fuzzy equality and inline arithmetic, and free helpers
 * that turn points and numbers into text and back for files and streams. Comparisons go through
 * equals with a per-axis tolerance, so they test a box around each point rather than a distance.
 */
#pragma once

#include "pathmodel/Tolerances.h"

#include <QMetaType>
#include <QString>

#include <iosfwd>

class QTextStream;

// A point or vector of the path model. Equality is fuzzy: two vertices are
// equal when every coordinate differs by at most kPointTolerance.
class Vertex3D
{
public:
    Vertex3D() = default;
    Vertex3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }
    // These hand out writable references so a coordinate can be changed in place, as in v.rx() +=
    // 1.
    double& rx() { return x_; }
    double& ry() { return y_; }
    double& rz() { return z_; }
    void setX(double x) { x_ = x; }
    void setY(double y) { y_ = y; }
    void setZ(double z) { z_ = z; }

    // In line: the chaining of a large drawing compares points millions of
    // times.
    bool operator==(const Vertex3D& other) const { return equals(other, kPointTolerance); }
    bool operator!=(const Vertex3D& other) const { return !(*this == other); }
    // Each axis is checked on its own, and the relation is not transitive: with tolerance t, 0
    // equals t and t equals 2t, but 0 does not equal 2t.
    bool equals(const Vertex3D& other, double tolerance) const
    {
        return withinTolerance(other.x_ - x_, tolerance) &&
               withinTolerance(other.y_ - y_, tolerance) &&
               withinTolerance(other.z_ - z_, tolerance);
    }

    // In line as well: the converters build every sampled point from these.
    Vertex3D& operator+=(const Vertex3D& other)
    {
        x_ += other.x_;
        y_ += other.y_;
        z_ += other.z_;
        return *this;
    }
    Vertex3D& operator-=(const Vertex3D& other)
    {
        x_ -= other.x_;
        y_ -= other.y_;
        z_ -= other.z_;
        return *this;
    }
    Vertex3D operator+(const Vertex3D& other) const
    {
        return {x_ + other.x_, y_ + other.y_, z_ + other.z_};
    }
    Vertex3D operator-(const Vertex3D& other) const
    {
        return {x_ - other.x_, y_ - other.y_, z_ - other.z_};
    }
    Vertex3D operator-() const { return {-x_, -y_, -z_}; }
    Vertex3D operator*(double s) const { return {x_ * s, y_ * s, z_ * s}; }
    // Dividing by zero follows floating-point rules and gives infinities or NaN; normalized guards
    // against a zero length itself.
    Vertex3D operator/(double s) const { return {x_ / s, y_ / s, z_ / s}; }

    double length() const;
    Vertex3D normalized() const;
    double dot(const Vertex3D& other) const;
    Vertex3D cross(const Vertex3D& other) const;

private:
    static bool withinTolerance(double d, double tolerance)
    {
        // Inclusive at both ends: a difference of exactly the tolerance still counts as equal.
        return d >= -tolerance && d <= tolerance;
    }

    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

// Registers the type with Qt's meta-type system so a Vertex3D can be held in a QVariant.
Q_DECLARE_METATYPE(Vertex3D)

QString vertexToString(const Vertex3D& v);
Vertex3D vertexFromString(const QString& text);
QString numberToString(double value);
QString numberToString(int value);

QTextStream& operator<<(QTextStream& stream, const Vertex3D& v);
QTextStream& operator>>(QTextStream& stream, Vertex3D& v);
std::ostream& operator<<(std::ostream& stream, const Vertex3D& v);
std::iostream& operator<<(std::iostream& stream, const Vertex3D& v);
