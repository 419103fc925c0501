/*
 * Implements the out-of-line vector arithmetic of Vertex3D and its text conversions, which write
 * the bracketed "[x,y,z]" form and parse it back leniently.
 */
#include "pathmodel/Vertex3D.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/Tolerances.h"

#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <istream>
#include <ostream>

namespace {

// Text that is not a number, or that parses to infinity or NaN, becomes 0, so a damaged coordinate
// never raises.
double finiteOrZero(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

double Vertex3D::length() const
{
    return std::sqrt(x_ * x_ + y_ * y_ + z_ * z_);
}

Vertex3D Vertex3D::normalized() const
{
    const double len = length();
    // Only an exact zero length raises; a very short vector is still divided.
    if (len == 0.0) {
        raiseError("Zero division error (save the universum - don't do this again)", ".\\Vertex3D",
                   112);
    }
    return *this / len;
}

double Vertex3D::dot(const Vertex3D& other) const
{
    return x_ * other.x_ + y_ * other.y_ + z_ * other.z_;
}

Vertex3D Vertex3D::cross(const Vertex3D& other) const
{
    return {y_ * other.z_ - z_ * other.y_, z_ * other.x_ - x_ * other.z_,
            x_ * other.y_ - y_ * other.x_};
}

QString vertexToString(const Vertex3D& v)
{
    return QStringLiteral("[%1,%2,%3]").arg(v.x()).arg(v.y()).arg(v.z());
}

Vertex3D vertexFromString(const QString& text)
{
    // Whatever two characters enclose the list; a short list leaves the
    // missing coordinates at 0.
    const QStringList parts = text.mid(1, text.size() - 2).split(',', Qt::SkipEmptyParts);
    // Example: "[1.5,2]" becomes the parts "1.5" and "2", giving (1.5, 2, 0); parts past the third
    // are ignored.
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        xyz[i] = finiteOrZero(parts.at(i));
    }
    return {xyz[0], xyz[1], xyz[2]};
}

QString numberToString(double value)
{
    return QStringLiteral("%1").arg(value);
}

QString numberToString(int value)
{
    return QString::number(value);
}

QTextStream& operator<<(QTextStream& stream, const Vertex3D& v)
{
    return stream << vertexToString(v);
}

QTextStream& operator>>(QTextStream& stream, Vertex3D& v)
{
    QString word;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    stream >> word >> x >> y >> z >> word;
    v = Vertex3D(x, y, z);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Vertex3D& v)
{
    return stream << "[" << v.x() << "," << v.y() << "," << v.z() << "]";
}

std::iostream& operator<<(std::iostream& stream, const Vertex3D& v)
{
    // The cast picks the std::ostream overload; without it the call would choose this overload
    // again and recurse forever.
    static_cast<std::ostream&>(stream) << v;
    return stream;
}
