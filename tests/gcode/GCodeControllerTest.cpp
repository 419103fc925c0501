// Runs programs of all three dialects, written with the shipped template,
// through LinuxCNC's standalone interpreter and checks the motion it traces.

#include "GCodeTestSupport.h"

#include "gcode/GCodePainterEMC2.h"
#include "gcode/GCodePainterMach3.h"
#include "gcode/GCodePainterPlain.h"
#include "pathmodel/Tolerances.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The interpreter prints four decimals.
constexpr double kTraceTolerance = 0.0005;

struct Point2
{
    double x;
    double y;
};

double distance(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double normalizedDegrees(double degrees)
{
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// One piece of a contour in the XY plane: a line, or an arc with angles in
// degrees (start < end counter-clockwise).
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

struct Contour
{
    QString name;
    int tool;
    double feed; // the F the controller must cut it with
    double safeDepth;
    std::vector<double> passDepths;
    std::vector<Segment> segments;

    double length() const
    {
        double sum = 0;
        for (const Segment& s : segments) {
            sum += s.length();
        }
        return sum;
    }

    double distanceTo(Point2 p) const
    {
        double best = 1e300;
        for (const Segment& s : segments) {
            best = std::min(best, s.distanceTo(p));
        }
        return best;
    }
};

// Tool 1 cuts a rounded rectangle in two passes, entering each along a ramp
// on its last side; tool 2 cuts a full circle in three passes and then, with
// half its feed, an open slot with a clockwise arc in one pass.
const Contour kOutline = {"outline (tool 1)",
                          1,
                          300,
                          1.0,
                          {-2, -3},
                          {Segment::line({0, 0}, {20, 0}), Segment::arc({20, 5}, 5, -90, 0),
                           Segment::line({25, 5}, {25, 20}), Segment::line({25, 20}, {0, 20}),
                           Segment::line({0, 20}, {0, 0})}};
const Contour kCircle = {
    "circle", 2, 200, 0.0, {-0.5, -1, -1.5}, {Segment::arc({50, 10}, 8, 0, 360)}};
const Contour kSlot = {
    "slot", 2,    100,
    0.0,    {-1}, {Segment::line({40, -10}, {60, -10}), Segment::arc({60, -15}, 5, 90, 0)}};
const Contour* const kContours[] = {&kOutline, &kCircle, &kSlot};

std::vector<ToolPathCalls> toolPaths()
{
    std::vector<ToolPathCalls> paths;
    // Passes at -2 and -3 below a safe level of -1; the ramp descends the
    // last side, 20 long, from -1 to -2 and ends where the pass begins.
    paths.push_back(
        {plannedChain(kOutline.name, 1, 1.0, Vertex3D(0, 20, -1), -1, 2), [](MyPainter& p) {
             kOutline.segments.back().paint(p, -1, -2);
             for (const Segment& s : kOutline.segments) {
                 s.paint(p, -2, -2);
             }
         }});
    paths.push_back(
        {plannedChain(kCircle.name, 2, 0.0, Vertex3D(58, 10, 0), -0.5, 3), [](MyPainter& p) {
             p.drawLine(Vertex3D(58, 10, 0), Vertex3D(58, 10, -0.5));
             kCircle.segments.front().paint(p, -0.5, -0.5);
         }});
    paths.push_back(
        {plannedChain(kSlot.name, 2, 0.0, Vertex3D(40, -10, 0), -1, 1, 0.5), [](MyPainter& p) {
             p.drawLine(Vertex3D(40, -10, 0), Vertex3D(40, -10, -1));
             for (const Segment& s : kSlot.segments) {
                 s.paint(p, -1, -1);
             }
         }});
    return paths;
}

enum class Dialect
{
    Plain,
    Mach3,
    EMC2
};

struct DialectCase
{
    const char* name;
    Dialect dialect;
    int slot;
    bool lineNumbers;
};

void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

QString makeProgram(const DialectCase& c, GCodeConfig& config)
{
    ToolRepository tools(true);
    tools.setG00Height(5.0);
    tools.setToolChangeLocation(Vertex3D(0, 0, 50));
    tools.tool(1)->setFeed(kOutline.feed);
    tools.tool(1)->setSpindleSpeed(12000);
    tools.createNewTool();
    tools.tool(2)->setFeed(kCircle.feed);
    tools.tool(2)->setSpindleSpeed(18000);

    GCodeSettings settings = exampleSettings(&config);
    settings.ijkRelative = config.isIJKRelative(c.slot);
    settings.showLineNumbers = c.lineNumbers;
    std::unique_ptr<GCodePainterBasic> painter;
    switch (c.dialect) {
    case Dialect::Plain:
        painter = std::make_unique<GCodePainterPlain>(&tools, settings);
        break;
    case Dialect::Mach3:
        painter = std::make_unique<GCodePainterMach3>(&tools, settings);
        break;
    case Dialect::EMC2:
        painter = std::make_unique<GCodePainterEMC2>(&tools, settings);
        break;
    }
    return runProgram(*painter, toolPaths());
}

// One call of the interpreter's canonical machining functions.
struct Canon
{
    QString name;
    std::vector<double> args;
};

std::vector<Canon> parseTrace(const QString& out)
{
    static const QRegularExpression call(
        QStringLiteral("^\\s*\\d+\\s+N\\S*\\s+(\\w+)\\((.*)\\)\\s*$"));
    std::vector<Canon> calls;
    for (const QString& line : out.split('\n')) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        Canon c{m.captured(1), {}};
        for (const QString& a :
             m.captured(2).split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts)) {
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

class Controller : public ::testing::TestWithParam<DialectCase>
{
protected:
    void SetUp() override
    {
        rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
        if (rs274.isEmpty()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed; the "
                            "programs are not checked by a real G-code interpreter";
        }
        ASSERT_TRUE(dir.isValid());
    }

    // Runs the interpreter on the program; answers its trace.
    QString interpret(const QString& program, const QString& fileName)
    {
        QFile table(dir.filePath("tools.tbl"));
        EXPECT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("T1 P1 D0 Z0\nT2 P2 D0 Z0\n");
        table.close();
        QFile file(dir.filePath(fileName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(program.toLatin1());
        file.close();

        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(rs274, {"-g", "-t", "tools.tbl", fileName});
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << "rejected:\n"
                                         << err.toStdString() << "\nprogram:\n"
                                         << program.toStdString();
        return out;
    }

    QString rs274;
    QTemporaryDir dir;
};

TEST_P(Controller, AcceptsTheProgramAndCutsEachPassOnTheContour)
{
    RecordingReporter reporter;
    GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    ASSERT_TRUE(reporter.problems.isEmpty());
    const QString program = makeProgram(GetParam(), config);
    const std::vector<Canon> trace = parseTrace(interpret(program, "program.ngc"));
    ASSERT_FALSE(trace.empty());
    ASSERT_EQ(trace.back().name, "ON_RESET");
    ASSERT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Canon& c) { return c.name == "PROGRAM_END"; }));

    const double rapidHeight = 5.0;
    double x = 0, y = 0, z = 0;
    double feed = 0;
    int tool = 0;
    // Per contour: the length cut at each level depth, and the deepest cut.
    std::map<const Contour*, std::map<long, double>> levels;
    std::map<const Contour*, double> deepest;
    const std::string programText = program.toStdString();

    auto contourAt = [&](Point2 p) -> const Contour* {
        for (const Contour* c : kContours) {
            if (c->distanceTo(p) <= kTraceTolerance) {
                return c;
            }
        }
        return nullptr;
    };
    auto feedMove = [&](const std::vector<Point2>& samples, double z0, double z1, double len) {
        const Contour* c = contourAt(samples.front());
        ASSERT_NE(c, nullptr) << "feed move off every contour near " << samples.front().x << ","
                              << samples.front().y << "\n"
                              << programText;
        for (const Point2& s : samples) {
            EXPECT_LE(c->distanceTo(s), kTraceTolerance)
                << c->name.toStdString() << " left at " << s.x << "," << s.y;
        }
        EXPECT_EQ(tool, c->tool) << c->name.toStdString();
        EXPECT_NEAR(feed, c->feed, 1e-9) << c->name.toStdString();
        const double finalDepth = c->passDepths.back();
        for (double zz : {z0, z1}) {
            EXPECT_GE(zz, finalDepth - kTraceTolerance) << c->name.toStdString();
            EXPECT_LE(zz, -c->safeDepth + kTraceTolerance) << c->name.toStdString();
        }
        if (std::fabs(z0 - z1) <= kTraceTolerance) {
            levels[c][std::lround(z1 * 1000)] += len;
        }
        deepest[c] = std::min(deepest.count(c) ? deepest[c] : 0.0, std::min(z0, z1));
    };

    for (const Canon& c : trace) {
        if (c.name == "SET_FEED_RATE") {
            feed = c.args.at(0);
        } else if (c.name == "CHANGE_TOOL") {
            tool = static_cast<int>(c.args.at(0));
        } else if (c.name == "STOP_SPINDLE_TURNING") {
            EXPECT_GE(z, rapidHeight - kTraceTolerance) << "spindle stopped in the material";
        } else if (c.name == "STRAIGHT_TRAVERSE") {
            const double nx = c.args.at(0), ny = c.args.at(1), nz = c.args.at(2);
            if (distance({x, y}, {nx, ny}) > kTraceTolerance) {
                EXPECT_GE(std::min(z, nz), rapidHeight - kTraceTolerance)
                    << "rapid move across below the rapid-move height to " << nx << "," << ny;
            }
            if (nz < -kTraceTolerance) {
                const Contour* on = contourAt({nx, ny});
                ASSERT_NE(on, nullptr) << "rapid move into the material at " << nx << "," << ny;
                const double cut = deepest.count(on) ? deepest[on] : 0.0;
                EXPECT_GE(nz, std::min(-on->safeDepth, cut) - kTraceTolerance)
                    << "rapid move below what was cut at " << nx << "," << ny << "," << nz;
            }
            x = nx, y = ny, z = nz;
        } else if (c.name == "STRAIGHT_FEED") {
            const double nx = c.args.at(0), ny = c.args.at(1), nz = c.args.at(2);
            std::vector<Point2> samples;
            for (int i = 0; i <= 8; ++i) {
                samples.push_back({x + (nx - x) * i / 8.0, y + (ny - y) * i / 8.0});
            }
            feedMove(samples, z, nz, distance({x, y}, {nx, ny}));
            x = nx, y = ny, z = nz;
        } else if (c.name == "ARC_FEED") {
            const double ex = c.args.at(0), ey = c.args.at(1), cx = c.args.at(2), cy = c.args.at(3),
                         ez = c.args.at(5);
            const int turns = static_cast<int>(c.args.at(4));
            const double r = distance({x, y}, {cx, cy});
            EXPECT_NEAR(distance({ex, ey}, {cx, cy}), r, kTraceTolerance);
            const double a0 = std::atan2(y - cy, x - cx);
            const double a1 = std::atan2(ey - cy, ex - cx);
            double sweep = turns > 0 ? a1 - a0 : a0 - a1;
            sweep = std::fmod(sweep + 4 * kPi, 2 * kPi);
            if (sweep < 1e-6) {
                sweep = 2 * kPi;
            }
            const double direction = turns > 0 ? 1.0 : -1.0;
            std::vector<Point2> samples;
            for (int i = 0; i <= 16; ++i) {
                const double a = a0 + direction * sweep * i / 16.0;
                samples.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            feedMove(samples, z, ez, sweep * r);
            x = ex, y = ey, z = ez;
        }
    }

    for (const Contour* c : kContours) {
        std::map<long, double> expected;
        for (double d : c->passDepths) {
            expected[std::lround(d * 1000)] = c->length();
        }
        ASSERT_EQ(levels[c].size(), expected.size()) << c->name.toStdString() << "\n"
                                                     << programText;
        for (const auto& [depth, length] : expected) {
            ASSERT_TRUE(levels[c].count(depth)) << c->name.toStdString() << " at " << depth;
            EXPECT_NEAR(levels[c][depth], length, 0.01)
                << c->name.toStdString() << " at " << depth / 1000.0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, Controller,
                         ::testing::Values(DialectCase{"Plain", Dialect::Plain, 0, false},
                                           DialectCase{"PlainNumbered", Dialect::Plain, 0, true},
                                           DialectCase{"Mach3", Dialect::Mach3, 1, false},
                                           DialectCase{"Mach3Numbered", Dialect::Mach3, 1, true},
                                           DialectCase{"EMC2", Dialect::EMC2, 2, false},
                                           DialectCase{"EMC2Numbered", Dialect::EMC2, 2, true}),
                         [](const ::testing::TestParamInfo<DialectCase>& info) {
                             return info.param.name;
                         });

} // namespace
