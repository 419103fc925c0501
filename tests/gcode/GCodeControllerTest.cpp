// Runs programs of all three dialects, written with the shipped template,
// through LinuxCNC's standalone interpreter and checks the motion it traces.

#include "GCodeTestSupport.h"

#include "support/Rs274.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A contour a traced feed move must lie on, with the tool, feed, depth band and pass levels the
// program must cut it with.
struct Contour
{
    QString name;
    int tool;
    double feed; // the F the controller must cut it with
    // Feed moves on the contour must stay at or below -safeDepth: -1 for the outline, 0 for the
    // others.
    double safeDepth;
    // The depths at which the full length must be cut level; the last is the deepest any feed move
    // may reach.
    std::vector<double> passDepths;
    std::vector<Segment> segments;

    double length() const { return contourLength(segments); }
    double distanceTo(Point2 p) const { return distanceToContour(segments, p); }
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
// A full circle of radius 8 about (50, 10), starting at angle 0, which is (58, 10).
const Contour kCircle = {
    "circle", 2, 200, 0.0, {-0.5, -1, -1.5}, {Segment::arc({50, 10}, 8, 0, 360)}};
// Feed 100 is half of tool 2's 200; the arc runs clockwise from 90 to 0 degrees about (60, -15),
// starting at (60, -10) where the line ends.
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
             // The ramp runs the last side, (0, 20) to (0, 0), from -1 to -2, and so ends where
             // the first segment begins.
             kOutline.segments.back().paint(p, -1, -2);
             for (const Segment& s : kOutline.segments) {
                 s.paint(p, -2, -2);
             }
         }});
    paths.push_back(
        {plannedChain(kCircle.name, 2, 0.0, Vertex3D(58, 10, 0), -0.5, 3), [](MyPainter& p) {
             // A plunge at the circle's start, (50, 10) plus radius 8 at angle 0.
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

struct DialectCase
{
    const char* name;
    Dialect dialect;
    bool lineNumbers;
};

void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

// Tool 2 is made by createNewTool, and the feeds come from the contours so the trace can be
// checked against them.
QString makeProgram(const DialectCase& c, GCodeConfig& config)
{
    ToolRepository tools(true);
    // The G00 height of 5 is the rapidHeight the test holds rapid moves to.
    tools.setG00Height(5.0);
    tools.setToolChangeLocation(Vertex3D(0, 0, 50));
    tools.tool(1)->setFeed(kOutline.feed);
    tools.tool(1)->setSpindleSpeed(12000);
    tools.createNewTool();
    tools.tool(2)->setFeed(kCircle.feed);
    tools.tool(2)->setSpindleSpeed(18000);

    GCodeSettings settings = exampleSettings(&config);
    // The arc-centre mode is the dialect's template slot's, so the centres written fit the mode
    // the template header sets.
    settings.ijkRelative = config.isIJKRelative(templateSlot(c.dialect));
    settings.showLineNumbers = c.lineNumbers;
    const std::unique_ptr<GCodePainterBasic> painter = makePainter(c.dialect, &tools, settings);
    return runProgram(*painter, toolPaths());
}

class Controller : public ::testing::TestWithParam<DialectCase>
{
protected:
    void SetUp() override
    {
        if (!rs274.available()) {
            GTEST_SKIP() << Rs274::missingMessage();
        }
    }

    // Runs the interpreter on the program; answers its trace.
    std::vector<Canon> interpret(const QString& program, const QString& fileName)
    {
        const Rs274Run run = rs274.run(program, fileName, 2);
        EXPECT_TRUE(run.accepted) << "rejected:\n"
                                  << run.errors.toStdString() << "\nprogram:\n"
                                  << program.toStdString();
        return run.calls;
    }

    Rs274 rs274;
};

TEST_P(Controller, AcceptsTheProgramAndCutsEachPassOnTheContour)
{
    RecordingReporter reporter;
    GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    ASSERT_TRUE(reporter.problems.isEmpty());
    const QString program = makeProgram(GetParam(), config);
    const std::vector<Canon> trace = interpret(program, "program.ngc");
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
    // Each sample must lie on the contour the first one is near, with its tool and feed, and both
    // ends inside its depth band: for the outline, from -3 up to -1.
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
        // Only level moves add to a level's length; the ramp from -1 to -2 adds nothing.
        if (std::fabs(z0 - z1) <= kTraceTolerance) {
            levels[c][std::lround(z1 * 1000)] += len;
        }
        // The deepest cut starts at 0, the surface, before any feed move on the contour.
        deepest[c] = std::min(deepest.count(c) ? deepest[c] : 0.0, std::min(z0, z1));
    };

    for (const Canon& c : trace) {
        if (c.name == "SET_FEED_RATE") {
            feed = c.args.at(0);
        } else if (c.name == "CHANGE_TOOL") {
            tool = static_cast<int>(c.args.at(0));
        } else if (c.name == "STOP_SPINDLE_TURNING") {
            // The spindle may stop only at or above the rapid height, never in the material.
            EXPECT_GE(z, rapidHeight - kTraceTolerance) << "spindle stopped in the material";
        } else if (c.name == "STRAIGHT_TRAVERSE") {
            const double nx = c.args.at(0), ny = c.args.at(1), nz = c.args.at(2);
            // A rapid move that changes X or Y must have both ends at the rapid height or above;
            // vertical rapids may go lower.
            if (distance({x, y}, {nx, ny}) > kTraceTolerance) {
                EXPECT_GE(std::min(z, nz), rapidHeight - kTraceTolerance)
                    << "rapid move across below the rapid-move height to " << nx << "," << ny;
            }
            // A rapid descent into the material must land on a contour and no lower than the
            // smaller of -safeDepth and the deepest cut so far: -1 for the outline before its
            // first pass, -2 after it.
            if (nz < -kTraceTolerance) {
                const Contour* on = contourAt({nx, ny});
                ASSERT_NE(on, nullptr) << "rapid move into the material at " << nx << "," << ny;
                const double cut = deepest.count(on) ? deepest[on] : 0.0;
                EXPECT_GE(nz, std::min(-on->safeDepth, cut) - kTraceTolerance)
                    << "rapid move below what was cut at " << nx << "," << ny << "," << nz;
            }
            x = nx, y = ny, z = nz;
        } else {
            TracedMove move;
            // Calls that are not moves give false and are skipped.
            if (!tracedMove(c, Vertex3D(x, y, z), move)) {
                continue;
            }
            if (move.isArc) {
                EXPECT_NEAR(distance({move.to.x(), move.to.y()}, move.centre), move.radius,
                            kTraceTolerance);
            }
            // Arcs are sampled at 16 points and lines at 8, so an arc bulging off the contour is
            // caught between its ends.
            feedMove(move.samples(move.isArc ? 16 : 8), z, move.to.z(), move.xyLength());
            x = move.to.x(), y = move.to.y(), z = move.to.z();
        }
    }

    // Each contour must be cut at exactly its pass depths over its whole length; the outline's 20
    // + 7.854 + 15 + 25 + 20 = 87.854 at both -2 and -3, within 0.01.
    for (const Contour* c : kContours) {
        std::map<long, double> expected;
        for (double d : c->passDepths) {
            expected[std::lround(d * 1000)] = c->length();
        }
        // Equal sizes rule out a level cut at a depth no pass has.
        ASSERT_EQ(levels[c].size(), expected.size()) << c->name.toStdString() << "\n"
                                                     << programText;
        for (const auto& [depth, length] : expected) {
            ASSERT_TRUE(levels[c].count(depth)) << c->name.toStdString() << " at " << depth;
            EXPECT_NEAR(levels[c][depth], length, 0.01)
                << c->name.toStdString() << " at " << depth / 1000.0;
        }
    }
}

// Each dialect is run with and without line numbers.
INSTANTIATE_TEST_SUITE_P(Dialects, Controller,
                         ::testing::Values(DialectCase{"Plain", Dialect::Plain, false},
                                           DialectCase{"PlainNumbered", Dialect::Plain, true},
                                           DialectCase{"Mach3", Dialect::Mach3, false},
                                           DialectCase{"Mach3Numbered", Dialect::Mach3, true},
                                           DialectCase{"EMC2", Dialect::EMC2, false},
                                           DialectCase{"EMC2Numbered", Dialect::EMC2, true}),
                         [](const ::testing::TestParamInfo<DialectCase>& info) {
                             return info.param.name;
                         });

// A line that stops short of the next arc's start by less than the chaining
// tolerance gets a bridging feed move; the controller reads a relative arc
// centre from where that move ends, so the centre it cuts about must be the
// arc's own.
class RelativeCentre : public ::testing::TestWithParam<DialectCase>
{
};

TEST_P(RelativeCentre, IsTakenFromWhereTheArcReallyStarts)
{
    Rs274 rs274;
    if (!rs274.available()) {
        GTEST_SKIP() << Rs274::missingMessage();
    }
    // A quarter arc from (20, 0) to (25, 5) about (20, 5).
    const Segment arc = Segment::arc({20, 5}, 5, -90, 0);
    // Gaps of 0.0009 along X, along Y and about 0.00085 across, each far above the 0.0001 the
    // centre is checked to.
    for (const Point2 gap : {Point2{-0.0009, 0}, Point2{0, 0.0009}, Point2{0.0006, -0.0006}}) {
        const std::unique_ptr<ToolRepository> tools = exampleTools();
        GCodeSettings settings = exampleSettings();
        settings.ijkRelative = 1;
        const std::unique_ptr<GCodePainterBasic> painter =
            makePainter(GetParam().dialect, tools.get(), settings);
        // The line stops short of the arc's start by the gap.
        const Point2 lineEnd{arc.a.x + gap.x, arc.a.y + gap.y};
        const QString program = runProgram(
            *painter,
            {{plannedChain("bridged", 1, 0.0, Vertex3D(0, 0, -1), -1, 2), [&](MyPainter& p) {
                  Segment::line({0, 0}, lineEnd).paint(p, -1, -1);
                  arc.paint(p, -1, -1);
              }}});
        const Rs274Run run = rs274.run(program, "bridged.ngc", 1);
        ASSERT_TRUE(run.accepted) << run.errors.toStdString() << "\n" << program.toStdString();
        int arcs = 0;
        for (const Canon& c : run.calls) {
            if (c.name == "ARC_FEED") {
                ++arcs;
                // The third and fourth arguments of ARC_FEED are the centre the interpreter
                // computed; a centre read from the line's end would be off by the gap, at least
                // 0.0006 in X or Y.
                EXPECT_NEAR(c.args.at(2), arc.centre.x, 0.0001) << program.toStdString();
                EXPECT_NEAR(c.args.at(3), arc.centre.y, 0.0001) << program.toStdString();
            }
        }
        // One arc per pass: the chain is planned like the outline's, whose 2 gives its two passes.
        EXPECT_EQ(arcs, 2) << program.toStdString();
    }
}

// Each dialect once, without line numbers.
INSTANTIATE_TEST_SUITE_P(Dialects, RelativeCentre,
                         ::testing::Values(DialectCase{"Plain", Dialect::Plain, false},
                                           DialectCase{"Mach3", Dialect::Mach3, false},
                                           DialectCase{"EMC2", Dialect::EMC2, false}),
                         [](const ::testing::TestParamInfo<DialectCase>& info) {
                             return info.param.name;
                         });

} // namespace
