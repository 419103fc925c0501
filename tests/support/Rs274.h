#pragma once

// LinuxCNC's standalone G-code interpreter (Debian package linuxcnc-uspace) as
// an independent judge of the programs: it runs a program without a machine
// and prints the canonical machining calls it would make. Also the plane
// geometry the tests compare the traced motion with.

#include "pathmodel/ArcInfo.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/Vertex3D.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

// The interpreter prints four decimals.
constexpr double kTraceTolerance = 0.0005;

struct Point2
{
    double x;
    double y;
};

inline double distance(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline double normalizedDegrees(double degrees)
{
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// One piece of a contour in the XY plane: a line, a single point (a line of
// length 0), or an arc with angles in degrees (start < end counter-clockwise).
struct Segment
{
    bool isArc;
    Point2 a;
    Point2 b;
    Point2 centre;
    double radius;
    double startAngle;
    double endAngle;

    static Segment line(Point2 a, Point2 b) { return {false, a, b, {0, 0}, 0, 0, 0}; }
    static Segment point(Point2 p) { return line(p, p); }
    static Segment arc(Point2 c, double r, double startAngle, double endAngle)
    {
        auto at = [&](double deg) {
            return Point2{c.x + r * std::cos(degreesToRadians(deg)),
                          c.y + r * std::sin(degreesToRadians(deg))};
        };
        return {true, at(startAngle), at(endAngle), c, r, startAngle, endAngle};
    }

    double length() const
    {
        return isArc ? std::fabs(endAngle - startAngle) * kPi / 180.0 * radius : distance(a, b);
    }

    double distanceTo(Point2 p) const
    {
        if (!isArc) {
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            return distance(p, {a.x + t * dx, a.y + t * dy});
        }
        const double sweep = std::fabs(endAngle - startAngle);
        const double theta = radiansToDegrees(std::atan2(p.y - centre.y, p.x - centre.x));
        const double along = startAngle < endAngle ? normalizedDegrees(theta - startAngle)
                                                   : normalizedDegrees(startAngle - theta);
        if (sweep >= 360.0 || along <= sweep + 1e-6) {
            return std::fabs(distance(p, centre) - radius);
        }
        return std::min(distance(p, a), distance(p, b));
    }

    // The piece rotated about the origin by degrees, then moved by offset: a
    // block instance's placement.
    Segment placed(double degrees, Point2 offset) const
    {
        const double c = std::cos(degreesToRadians(degrees));
        const double s = std::sin(degreesToRadians(degrees));
        auto move = [&](Point2 p) {
            return Point2{c * p.x - s * p.y + offset.x, s * p.x + c * p.y + offset.y};
        };
        Segment result = *this;
        result.a = move(a);
        result.b = move(b);
        result.centre = move(centre);
        result.startAngle += degrees;
        result.endAngle += degrees;
        return result;
    }

    // The first pass's call for this piece, from depth za to depth zb.
    void paint(MyPainter& painter, double za, double zb) const
    {
        if (isArc) {
            painter.drawArc(ArcInfo(Vertex3D(centre.x, centre.y, 0), radius, startAngle, endAngle,
                                    Vertex3D(a.x, a.y, za), Vertex3D(b.x, b.y, zb)));
        } else {
            painter.drawLine(Vertex3D(a.x, a.y, za), Vertex3D(b.x, b.y, zb));
        }
    }
};

// The distance in the plane from p to the nearest piece.
inline double distanceToContour(const std::vector<Segment>& contour, Point2 p)
{
    double best = 1e300;
    for (const Segment& s : contour) {
        best = std::min(best, s.distanceTo(p));
    }
    return best;
}

inline double contourLength(const std::vector<Segment>& contour)
{
    double sum = 0;
    for (const Segment& s : contour) {
        sum += s.length();
    }
    return sum;
}

// One call of the interpreter's canonical machining functions: its name, its
// numeric arguments and the raw text between its parentheses.
struct Canon
{
    QString name;
    std::vector<double> args;
    QString text;

    // The text of a COMMENT call, without its quotes.
    QString comment() const
    {
        QString t = text.trimmed();
        if (t.startsWith('"') && t.endsWith('"') && t.size() >= 2) {
            t = t.mid(1, t.size() - 2);
        }
        return t;
    }
};

inline std::vector<Canon> parseTrace(const QString& out)
{
    static const QRegularExpression call(
        QStringLiteral("^\\s*\\d+\\s+N\\S*\\s+(\\w+)\\((.*)\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    std::vector<Canon> calls;
    for (const QString& line : out.split('\n')) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        Canon c{m.captured(1), {}, m.captured(2)};
        for (const QString& a : c.text.split(separators, Qt::SkipEmptyParts)) {
            bool ok = false;
            const double v = a.toDouble(&ok);
            if (ok) {
                c.args.push_back(v);
            }
        }
        calls.push_back(c);
    }
    return calls;
}

// A motion of the trace: a rapid move or a feed move along a line or an arc.
struct TracedMove
{
    bool rapid = false;
    bool isArc = false;
    Vertex3D from;
    Vertex3D to;
    Point2 centre{0, 0};
    double radius = 0;
    double sweep = 0;     // radians, > 0
    double direction = 1; // 1 counter-clockwise, -1 clockwise

    bool movesAcross() const
    {
        return distance({from.x(), from.y()}, {to.x(), to.y()}) > kTraceTolerance ||
               (isArc && sweep * radius > kTraceTolerance);
    }

    double xyLength() const
    {
        return isArc ? sweep * radius : distance({from.x(), from.y()}, {to.x(), to.y()});
    }

    Point2 xyAt(double f) const
    {
        if (isArc) {
            const double a0 = std::atan2(from.y() - centre.y, from.x() - centre.x);
            const double a = a0 + direction * sweep * f;
            return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        }
        return {from.x() + (to.x() - from.x()) * f, from.y() + (to.y() - from.y()) * f};
    }

    double zAt(double f) const { return from.z() + (to.z() - from.z()) * f; }

    std::vector<Point2> samples(int count) const
    {
        std::vector<Point2> points;
        for (int i = 0; i <= count; ++i) {
            points.push_back(xyAt(static_cast<double>(i) / count));
        }
        return points;
    }

    // The lowest z at which the move passes through p in the plane (within
    // tolerance); false when it does not pass there.
    bool lowestZAt(Point2 p, double tolerance, double& z) const
    {
        if (!movesAcross()) {
            if (distance(p, {from.x(), from.y()}) > tolerance) {
                return false;
            }
            z = std::min(from.z(), to.z());
            return true;
        }
        double f = 0;
        if (isArc) {
            if (std::fabs(distance(p, centre) - radius) > tolerance) {
                return false;
            }
            const double a0 = std::atan2(from.y() - centre.y, from.x() - centre.x);
            const double a = std::atan2(p.y - centre.y, p.x - centre.x);
            double along = std::fmod(direction * (a - a0) + 4 * kPi, 2 * kPi);
            if (along > sweep + tolerance / radius) {
                along = along - 2 * kPi;
                if (along < -tolerance / radius) {
                    return false;
                }
            }
            f = std::clamp(along / sweep, 0.0, 1.0);
        } else {
            const double dx = to.x() - from.x();
            const double dy = to.y() - from.y();
            f = std::clamp(((p.x - from.x()) * dx + (p.y - from.y()) * dy) / (dx * dx + dy * dy),
                           0.0, 1.0);
            if (distance(p, xyAt(f)) > tolerance) {
                return false;
            }
        }
        z = zAt(f);
        return true;
    }
};

// The move a canonical call makes from (x, y, z); false for a call that
// moves nothing.
inline bool tracedMove(const Canon& c, const Vertex3D& here, TracedMove& move)
{
    move = TracedMove();
    move.from = here;
    if (c.name == "STRAIGHT_TRAVERSE" || c.name == "STRAIGHT_FEED") {
        move.rapid = c.name == "STRAIGHT_TRAVERSE";
        move.to = Vertex3D(c.args.at(0), c.args.at(1), c.args.at(2));
        return true;
    }
    if (c.name != "ARC_FEED") {
        return false;
    }
    const double ex = c.args.at(0), ey = c.args.at(1);
    move.isArc = true;
    move.centre = {c.args.at(2), c.args.at(3)};
    move.direction = c.args.at(4) > 0 ? 1.0 : -1.0;
    move.to = Vertex3D(ex, ey, c.args.at(5));
    move.radius = distance({here.x(), here.y()}, move.centre);
    const double a0 = std::atan2(here.y() - move.centre.y, here.x() - move.centre.x);
    const double a1 = std::atan2(ey - move.centre.y, ex - move.centre.x);
    double sweep = std::fmod(move.direction * (a1 - a0) + 4 * kPi, 2 * kPi);
    if (sweep < 1e-6) {
        sweep = 2 * kPi;
    }
    move.sweep = sweep;
    return true;
}

// One run of the interpreter.
struct Rs274Run
{
    bool accepted = false; // finished normally with exit code 0
    QString trace;
    QString errors;
    std::vector<Canon> calls;
};

// Runs programs through rs274 in a temporary folder of its own (it writes a
// parameter file into its working directory), with a tool table of zero
// offsets for tools 1 to toolCount.
class Rs274
{
public:
    Rs274() : executable_(QStandardPaths::findExecutable(QStringLiteral("rs274"))) {}

    bool available() const { return !executable_.isEmpty(); }

    static const char* missingMessage()
    {
        return "rs274 (Debian package linuxcnc-uspace) is not installed; the programs are not "
               "checked by a real G-code interpreter";
    }

    Rs274Run run(const QString& program, const QString& fileName, int toolCount) const
    {
        Rs274Run result;
        QTemporaryDir dir;
        if (!dir.isValid()) {
            result.errors = QStringLiteral("no temporary folder");
            return result;
        }
        QFile table(dir.filePath(QStringLiteral("tools.tbl")));
        QFile file(dir.filePath(fileName));
        if (!table.open(QIODevice::WriteOnly) || !file.open(QIODevice::WriteOnly)) {
            result.errors = QStringLiteral("cannot write the program or the tool table");
            return result;
        }
        for (int t = 1; t <= toolCount; ++t) {
            table.write(QStringLiteral("T%1 P%1 D0 Z0\n").arg(t).toLatin1());
        }
        table.close();
        file.write(program.toLatin1());
        file.close();

        // rs274 processes share their tool data through a fixed file, so two
        // at once, even from different test runs, break each other's tool table.
        QLockFile lock(QDir(QDir::tempPath()).filePath(QStringLiteral("dxfvantor-rs274.lock")));
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            result.errors = QStringLiteral("cannot take the lock that keeps rs274 runs apart");
            return result;
        }
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(executable_, {"-g", "-t", "tools.tbl", fileName});
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(60000);
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        result.trace = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.accepted =
            finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        result.calls = parseTrace(result.trace);
        return result;
    }

private:
    QString executable_;
};
