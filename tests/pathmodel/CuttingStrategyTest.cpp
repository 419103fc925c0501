/*
 * Checks how CuttingStrategy turns one tool path into depth passes. Each test builds primitives
 * with the test helpers, or reads them from DXF drawings, cuts them into a RecordingPainter and
 * compares the calls it records. The painter is sent only the first pass, including the plunge or
 * ramp down to it. The later passes are described by the ChainInfo it reports: pass count, z
 * offset between passes, start point and first pass level. The groups below cover the pass plan
 * and ramp shapes, other carriers, rounding noise in z, and the limits on passes and ramp laps.
 */
#include "PrimitiveTestSupport.h"
#include "support/RecordingPainter.h"

#include "dxf/dxfreader.h"
#include "pathmodel/CuttingStrategy.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/PreOrderWalk.h"
#include "pathmodel/ToolRepository.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Returns the same primitive after giving it the tool, so a factory call can be wrapped inline and
// its result added or cut straight away.
std::unique_ptr<PathPrimitive> withTool(std::unique_ptr<PathPrimitive> p, int tool)
{
    p->setTool(tool, 1.0);
    return p;
}

// A chain of lines through the points, the chain and its lines with tool 1.
std::unique_ptr<PathPrimitive> toolChain(const std::vector<Vertex3D>& points)
{
    // The chain and every line get tool 1, and each line runs from one point to the next. So n
    // points give n - 1 joined lines, and fewer than two points leave the chain empty.
    auto chain = withTool(makeChain(), 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        add(*chain, withTool(makeLine(points[i - 1], points[i]), 1));
    }
    return chain;
}

// The line (0,0,z)-(10,0,z) as a tool path of its own.
std::unique_ptr<PathPrimitive> openLine(double z)
{
    return withTool(makeLine({0, 0, z}, {10, 0, z}), 1);
}

// The closed square of side 2.5 (length 10) from the origin, counter-clockwise.
std::unique_ptr<PathPrimitive> square(double z)
{
    return toolChain({{0, 0, z}, {2.5, 0, z}, {2.5, 2.5, z}, {0, 2.5, z}, {0, 0, z}});
}

bool allFinite(const Vertex3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Looks at every point field of every recorded call, whatever kind of call it is, so a NaN or
// infinity anywhere in the output fails the check.
bool everyPointFinite(const RecordingPainter& painter)
{
    for (const PainterCall& call : painter.calls) {
        if (!allFinite(call.from) || !allFinite(call.to) || !allFinite(call.arc.startPoint()) ||
            !allFinite(call.arc.endPoint()) || !allFinite(call.chain.passStart())) {
            return false;
        }
    }
    return true;
}

// Each test gets a fresh tool repository, a root collection named ROOT and a painter that records
// what it is sent. setTool always changes tool 1, whatever tool a later cut names.
class Cutting : public ::testing::Test
{
protected:
    // Tool 1 with the given depth per pass and plunge-ramp length.
    void setTool(double depthPerPass, double plungeRampLen)
    {
        tools.tool(1)->setScDepth(depthPerPass);
        tools.tool(1)->setPlungeRampLen(plungeRampLen);
    }

    // A new strategy is built on each call, so settings changed with setTool between two cuts take
    // effect. The root goes along with the path; the insert test below places its block under it.
    void cut(const PathPrimitive& path, int toolNumber = 1)
    {
        CuttingStrategy strategy(&tools, toolNumber);
        strategy.cut(&path, root.get(), &target);
    }

    ToolRepository tools;
    std::unique_ptr<PathPrimitive> root = makeCollection("ROOT");
    // The recorder keeps its calls across cuts, so tests that cut more than once clear
    // target.calls first.
    RecordingPainter target{&tools};
};

} // namespace

// ---------------------------------------------------------------------------
// The pass plan and the first pass, worked examples and ramp examples

struct PlanCase
{
    const char* name;
    std::function<std::unique_ptr<PathPrimitive>(double top)> shape;
    double top;
    double safeDepth;
    double depthPerPass;
    double plungeRampLen;
    // passCount, step and passStart are the pass plan the target is told about. step is the z
    // offset from one pass to the next, and passStart is where the descent begins. loop is whether
    // the chain is reported as a loop.
    int passCount;
    double step;
    Vertex3D passStart;
    bool loop;
    // Where the target's passes cut: the first pass level, then one step
    // deeper per pass.
    std::vector<double> passDepths;
    // Every call the target receives, with every z.
    Texts calls;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class CuttingPlan : public Cutting, public ::testing::WithParamInterface<PlanCase>
{
};

TEST_P(CuttingPlan, PlansThePassesAndSendsTheFirstPass)
{
    const PlanCase& c = GetParam();
    setTool(c.depthPerPass, c.plungeRampLen);
    auto path = c.shape(c.top);
    // The safe depth shifts the pass plan: SafeDepthOne starts its descent at z = -1 and needs
    // only two passes to reach -3.
    path->setWorkSafeDepth(c.safeDepth);
    cut(*path);

    EXPECT_EQ(target.texts(), c.calls);
    ASSERT_EQ(target.chains().size(), 1u);
    const ChainInfo chain = target.chains()[0];
    EXPECT_EQ(chain.passCount(), c.passCount);
    EXPECT_NEAR(chain.passOffset().z(), c.step, 1e-9);
    EXPECT_EQ(chain.passOffset().x(), 0.0);
    EXPECT_EQ(chain.passOffset().y(), 0.0);
    EXPECT_EQ(chain.passStart(), c.passStart);
    // The first pass level lies at the path's end point, one step below the safe level. For
    // ThreePasses that is -1 - 0 = -1; for SafeDepthOne it is -1 - 1 = -2.
    EXPECT_EQ(chain.passLevelPoint(),
              Vertex3D(path->endpoint(true).x(), path->endpoint(true).y(), c.step - c.safeDepth));
    EXPECT_EQ(chain.isLoop(), c.loop);
    ASSERT_EQ(static_cast<int>(c.passDepths.size()), chain.passCount());
    for (int k = 0; k < chain.passCount(); ++k) {
        // Pass k cuts at the first level plus k steps, so the last pass must land on the path's
        // own depth. For UnevenDepth: -0.8333 + 2 * -0.8333 = -2.5.
        EXPECT_NEAR(chain.passLevelPoint().z() + k * chain.passOffset().z(), c.passDepths[k], 1e-4)
            << "pass " << k;
    }
}

// The open line is 10 long, and with ramp length 4 the ramp is not cut short at 4 units. In
// OpenLineRampsBackAndForth it goes along the whole line down to half the step (-0.5) at the far
// end, then back to the full step (-1) at the start, then cuts. AboveTheSafeLevel, whose pass goes
// up to 0.5, gets a straight move despite its ramp length of 4.
const auto kLine = [](double top) { return openLine(top); };
// The square is 10 round. A ramp of 4 starts 4 units before the path's end: 2.5 on the last side
// plus 1.5 on the side before gives (1.5,2.5). The descent of 1 is shared out by length, so those
// first 1.5 units drop 0.375. A ramp of 25 is two and a half laps, starting at (2.5,2.5) and
// dropping 0.1 per side of 2.5. A ramped square is no longer reported as a loop.
const auto kSquare = [](double top) { return square(top); };

// Pass counts round the depth up to whole passes of at most depthPerPass. A depth of 3 gives 3
// passes of -1, and 2.5 gives 3 passes of -2.5/3. A depth per pass of 0 means one pass straight to
// the full depth (NoDepthPerPass). Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(
    WorkedAndRampExamples, CuttingPlan,
    ::testing::Values(
        PlanCase{"ThreePasses",
                 kLine,
                 -3,
                 0,
                 1,
                 0,
                 3,
                 -1,
                 {0, 0, 0},
                 false,
                 {-1, -2, -3},
                 {"BEGIN Line", "LINE (0,0,0)-(0,0,-1)", "LINE (0,0,-1)-(10,0,-1)", "END"}},
        PlanCase{"SafeDepthOne",
                 kLine,
                 -3,
                 1,
                 1,
                 0,
                 2,
                 -1,
                 {0, 0, -1},
                 false,
                 {-2, -3},
                 {"BEGIN Line", "LINE (0,0,-1)-(0,0,-2)", "LINE (0,0,-2)-(10,0,-2)", "END"}},
        PlanCase{"NoDepthPerPass",
                 kLine,
                 -3,
                 0,
                 0,
                 0,
                 1,
                 -3,
                 {0, 0, 0},
                 false,
                 {-3},
                 {"BEGIN Line", "LINE (0,0,0)-(0,0,-3)", "LINE (0,0,-3)-(10,0,-3)", "END"}},
        PlanCase{"UnevenDepth",
                 kLine,
                 -2.5,
                 0,
                 1,
                 0,
                 3,
                 -2.5 / 3,
                 {0, 0, 0},
                 false,
                 {-0.8333, -1.6667, -2.5},
                 {"BEGIN Line", "LINE (0,0,0)-(0,0,-0.833333)",
                  "LINE (0,0,-0.833333)-(10,0,-0.833333)", "END"}},
        PlanCase{"AboveTheSafeLevel",
                 kLine,
                 0.5,
                 0,
                 1,
                 4,
                 1,
                 0.5,
                 {0, 0, 0},
                 false,
                 {0.5},
                 {"BEGIN Line", "LINE (0,0,0)-(0,0,0.5)", "LINE (0,0,0.5)-(10,0,0.5)", "END"}},
        PlanCase{"ClosedWithoutRampKeepsTheLoop",
                 kSquare,
                 -1,
                 0,
                 1,
                 0,
                 1,
                 -1,
                 {0, 0, 0},
                 true,
                 {-1},
                 {"BEGIN Chain", "LINE (0,0,0)-(0,0,-1)", "LINE (0,0,-1)-(2.5,0,-1)",
                  "LINE (2.5,0,-1)-(2.5,2.5,-1)", "LINE (2.5,2.5,-1)-(0,2.5,-1)",
                  "LINE (0,2.5,-1)-(0,0,-1)", "END"}},
        PlanCase{"OpenLineRampsBackAndForth",
                 kLine,
                 -1,
                 0,
                 1,
                 4,
                 1,
                 -1,
                 {0, 0, 0},
                 false,
                 {-1},
                 {"BEGIN Line", "LINE (0,0,0)-(10,0,-0.5)", "LINE (10,0,-0.5)-(0,0,-1)",
                  "LINE (0,0,-1)-(10,0,-1)", "END"}},
        PlanCase{"SquareRampsOnItsLastFourUnits",
                 kSquare,
                 -1,
                 0,
                 1,
                 4,
                 1,
                 -1,
                 {1.5, 2.5, 0},
                 false,
                 {-1},
                 {"BEGIN Chain", "LINE (1.5,2.5,0)-(0,2.5,-0.375)", "LINE (0,2.5,-0.375)-(0,0,-1)",
                  "LINE (0,0,-1)-(2.5,0,-1)", "LINE (2.5,0,-1)-(2.5,2.5,-1)",
                  "LINE (2.5,2.5,-1)-(0,2.5,-1)", "LINE (0,2.5,-1)-(0,0,-1)", "END"}},
        PlanCase{"SquareRampsTwoLapsAndAHalf",
                 kSquare,
                 -1,
                 0,
                 1,
                 25,
                 1,
                 -1,
                 {2.5, 2.5, 0},
                 false,
                 {-1},
                 {"BEGIN Chain", "LINE (2.5,2.5,0)-(0,2.5,-0.1)", "LINE (0,2.5,-0.1)-(0,0,-0.2)",
                  "LINE (0,0,-0.2)-(2.5,0,-0.3)", "LINE (2.5,0,-0.3)-(2.5,2.5,-0.4)",
                  "LINE (2.5,2.5,-0.4)-(0,2.5,-0.5)", "LINE (0,2.5,-0.5)-(0,0,-0.6)",
                  "LINE (0,0,-0.6)-(2.5,0,-0.7)", "LINE (2.5,0,-0.7)-(2.5,2.5,-0.8)",
                  "LINE (2.5,2.5,-0.8)-(0,2.5,-0.9)", "LINE (0,2.5,-0.9)-(0,0,-1)",
                  "LINE (0,0,-1)-(2.5,0,-1)", "LINE (2.5,0,-1)-(2.5,2.5,-1)",
                  "LINE (2.5,2.5,-1)-(0,2.5,-1)", "LINE (0,2.5,-1)-(0,0,-1)", "END"}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Other carriers

TEST_F(Cutting, ADrillRampsInPlaceAndPlungesWithoutRamp)
{
    // A drill point at z -2, cut in passes of 1, gives two passes. With a ramp it is painted as a
    // point at the start level and one at the first pass level; without a ramp, as a vertical line
    // and then the point.
    auto drill = withTool(makePoint({3, 4, -2}), 1);
    setTool(1, 4);
    cut(*drill);
    EXPECT_EQ(target.texts(), (Texts{"BEGIN Point", "POINT (3,4,0)", "POINT (3,4,-1)", "END"}));
    EXPECT_EQ(target.chains()[0].passStart(), Vertex3D(3, 4, 0));
    EXPECT_EQ(target.chains()[0].passCount(), 2);

    // Clearing the calls makes the second cut's output stand alone; the same drill object is cut
    // again with the ramp turned off.
    target.calls.clear();
    setTool(1, 0);
    cut(*drill);
    EXPECT_EQ(target.texts(),
              (Texts{"BEGIN Point", "LINE (3,4,0)-(3,4,-1)", "POINT (3,4,-1)", "END"}));
}

TEST_F(Cutting, ACircleRampsAlongItsLastArc)
{
    auto circle = withTool(makeCircle({0, 0, -1}, 1), 1);
    setTool(1, 2);
    cut(*circle);
    ASSERT_EQ(target.calls.size(), 4u);
    // Ramp length 2 on a circumference of 2 pi: the ramp starts 2 before the
    // end and descends from 0 to -1 over the arc.
    const double startAngle = 360.0 - 360.0 / kPi;
    const ArcInfo ramp = target.calls[1].arc;
    // Two units of arc on radius 1 are 2 radians, that is 360/pi (about 114.6) degrees, so the
    // ramp begins near 245.4 degrees and ends at 360.
    EXPECT_NEAR(ramp.startAngle(), startAngle, 1e-9);
    EXPECT_DOUBLE_EQ(ramp.endAngle(), 360.0);
    EXPECT_DOUBLE_EQ(ramp.startPoint().z(), 0.0);
    EXPECT_NEAR(ramp.endPoint().z(), -1.0, 1e-12);
    EXPECT_EQ(ramp.endPoint(), Vertex3D(1, 0, -1));
    const Vertex3D passStart = target.chains()[0].passStart();
    // The descent starts on the circle at the ramp's start angle and at the safe level z = 0. The
    // full circle is then painted at -1, from (1,0) back to (1,0).
    EXPECT_EQ(passStart,
              Vertex3D(std::cos(startAngle * kPi / 180), std::sin(startAngle * kPi / 180), 0));
    EXPECT_EQ(ramp.startPoint(), passStart);
    EXPECT_EQ(target.texts()[2], "ARC (0,0) r 1 0->360 (1,0,-1)-(1,0,-1)");
}

TEST_F(Cutting, APocketRampsOnItsFirstRing)
{
    // A pocket chain: the outer ring (a closed square of side 4), a
    // connecting line, the inner ring.
    auto pocket = withTool(makeChain(), 1);
    pocket->setName("POCKET");
    // The outer ring's last side, (0,4)-(0,0), is exactly the ramp length 4. So the ramp covers
    // that side from z 0 to -1, and the pass starts at (0,4,0).
    add(*pocket, toolChain({{0, 0, -1}, {4, 0, -1}, {4, 4, -1}, {0, 4, -1}, {0, 0, -1}}));
    add(*pocket, withTool(makeLine({0, 0, -1}, {1, 1, -1}), 1));
    add(*pocket, toolChain({{1, 1, -1}, {3, 1, -1}, {3, 3, -1}, {1, 3, -1}, {1, 1, -1}}));
    setTool(1, 4);
    cut(*pocket);

    const Texts texts = target.texts();
    // Twelve calls: BEGIN, the ramp, four outer sides, the connecting line, four inner sides and
    // END.
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], "BEGIN POCKET");
    EXPECT_EQ(texts[1], "LINE (0,4,0)-(0,0,-1)");
    EXPECT_EQ(texts[2], "LINE (0,0,-1)-(4,0,-1)");
    EXPECT_EQ(texts[6], "LINE (0,0,-1)-(1,1,-1)");
    EXPECT_EQ(texts[10], "LINE (1,3,-1)-(1,1,-1)");
    EXPECT_EQ(texts[11], "END");
    EXPECT_EQ(target.chains()[0].passStart(), Vertex3D(0, 4, 0));
    // The first pass level is where the pocket ends, at the inner ring's last point, and a ramped
    // pocket is not reported as a loop.
    EXPECT_EQ(target.chains()[0].passLevelPoint(), Vertex3D(1, 1, -1));
    EXPECT_FALSE(target.chains()[0].isLoop());
}

TEST_F(Cutting, AFirstWaypointRampsAlongTheWholePath)
{
    auto path = withTool(makeChain(), 1);
    auto waypoint = std::make_unique<PathPrimitive>();
    // With a waypoint first in the chain, the ramp runs along the whole 10-unit line and back, as
    // for a bare open line. A waypoint call comes before the ramp at z 0 and two come after it at
    // -1, then the line is cut.
    waypoint->initWaypoint({0, 0, -1});
    add(*path, std::move(waypoint));
    add(*path, withTool(makeLine({0, 0, -1}, {10, 0, -1}), 1));
    setTool(1, 4);
    cut(*path);
    EXPECT_EQ(target.texts(), (Texts{"BEGIN Chain", "WAYPOINT (0,0,0)", "LINE (0,0,0)-(10,0,-0.5)",
                                     "LINE (10,0,-0.5)-(0,0,-1)", "WAYPOINT (0,0,-1)",
                                     "WAYPOINT (0,0,-1)", "LINE (0,0,-1)-(10,0,-1)", "END"}));
}

TEST_F(Cutting, AFirstInsertRampsAlongTheWholePath)
{
    // BLOCK is put under the root, the collection the strategy is given. The path refers to it
    // through an insert placed at z -1 with angle 0.
    add(*add(*root, makeCollection("BLOCK")), withTool(makeLine({0, 0, 0}, {0, 5, 0}), 1));
    auto path = withTool(makeCollection("PATH"), 1);
    add(*path, makeInsert("BLOCK", {0, 0, -1}, 0));
    add(*path, withTool(makeLine({0, 0, -1}, {10, 0, -1}), 1));
    setTool(1, 4);
    cut(*path);
    // Only the soundness of the output and its end are pinned down here, not each ramp call.
    EXPECT_TRUE(everyPointFinite(target));
    ASSERT_EQ(target.chains().size(), 1u);
    EXPECT_EQ(target.texts().back(), "END");
    // The instance's line is painted at the pass depth as part of the path.
    EXPECT_EQ(target.texts()[target.texts().size() - 3], "LINE (0,0,-1)-(0,5,-1)");
}

TEST_F(Cutting, ACarrierWithoutLengthThatIsNoPointPlungesStraight)
{
    auto path = withTool(makeChain(), 1);
    // A chain holding only a point has no length to ramp along and is not itself a point. So it
    // gets a straight plunge despite the ramp length of 4, and it stays a loop.
    add(*path, withTool(makePoint({2, 3, -1}), 1));
    setTool(1, 4);
    cut(*path);
    EXPECT_TRUE(everyPointFinite(target));
    EXPECT_EQ(target.texts(),
              (Texts{"BEGIN Chain", "LINE (2,3,0)-(2,3,-1)", "POINT (2,3,-1)", "END"}));
    EXPECT_TRUE(target.chains()[0].isLoop());
}

TEST_F(Cutting, NothingIsSentForWhatHasNothingToCut)
{
    auto waypoint = std::make_unique<PathPrimitive>();
    waypoint->initWaypoint({1, 1, 1});
    // An empty chain, an empty collection, a lone waypoint and an insert of a block that is not
    // under the root produce no calls at all, not even BEGIN or END.
    cut(*withTool(makeChain(), 1));
    cut(*withTool(makeCollection(), 1));
    cut(*withTool(std::move(waypoint), 1));
    cut(*withTool(makeInsert("BLOCK", {}, 0), 1));
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(Cutting, AnUnknownToolNumberCutsWithToolOne)
{
    setTool(1, 0);
    // Tool 2 gets a depth per pass of 3, which would cut the line in one pass. Three passes show
    // that tool 99 fell back to tool 1 with its depth per pass of 1.
    tools.createNewTool();
    tools.tool(2)->setScDepth(3);
    cut(*openLine(-3), 99);
    EXPECT_EQ(target.chains()[0].passCount(), 3);
}

// ---------------------------------------------------------------------------
// Rounding noise in z

// Drawings write a z of 0 as -2.8e-16; a tool path made from it lies that
// much below its end depth. Noise far below any machine's resolution adds no
// pass, a real excess does, and the last pass reaches the path exactly.
TEST_F(Cutting, RoundingNoiseInTheDepthAddsNoPass)
{
    struct NoiseCase
    {
        double top;
        int passes;
    };
    // Depths within about 5e-7 beyond -3 keep three passes, while -3.00001 is a real excess and
    // needs a fourth. -2.999 is shallower and still fits in three, and -1e-9 still gets one pass
    // of its own.
    const NoiseCase table[] = {
        {-3.0, 3},
        {-3.0 - 2.7755575615628914e-16, 3},
        {-3.0 + 4.440892098500626e-16, 3},
        {-3.0 - 5e-7, 3},
        {-3.00001, 4},
        {-3.001, 4},
        {-2.999, 3},
        {-1e-9, 1},
    };
    setTool(1, 0);
    for (const NoiseCase& c : table) {
        target.calls.clear();
        cut(*openLine(c.top));
        ASSERT_EQ(target.chains().size(), 1u) << c.top;
        const ChainInfo chain = target.chains()[0];
        EXPECT_EQ(chain.passCount(), c.passes) << c.top;
        // Both checks use the path's own z, noise included: step times count, and the last pass
        // level, must each come back to it within double precision.
        EXPECT_DOUBLE_EQ(chain.passOffset().z() * chain.passCount(), c.top) << c.top;
        EXPECT_DOUBLE_EQ(
            chain.passLevelPoint().z() + (chain.passCount() - 1) * chain.passOffset().z(), c.top)
            << c.top;
    }
}

// A circle at z = -2.8e-16 (F1) is cut like the same circle at z = 0 (F2):
// outline and first pocket ring at end depth 3 in three passes of 1.
TEST_F(Cutting, ACircleWithNoiseInItsZIsCutInTheSamePassesAsAtZero)
{
    const std::filesystem::path folder =
        std::filesystem::path(DXFVANTOR_SHARED_DIR) / "offset-cases";
    // The DXF cases live in a shared data folder; without it the test is skipped rather than
    // failed.
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no offset cases in " << folder;
    }
    setTool(1, 0);
    for (const char* file : {"F1_circle_z_noise", "F2_circle_z0"}) {
        DXFReader reader;
        reader.readFile((folder / (std::string(file) + ".dxf")).string());
        ASSERT_GE(reader.blockCount(), 1u) << file;
        const std::unique_ptr<PathPrimitive> drawing = reader.blockToPathPrimitive(0);
        ASSERT_NE(drawing, nullptr) << file;
        std::vector<const PathPrimitive*> circles;
        // Collects every ARC primitive in the drawing; each file must yield exactly one, the
        // circle.
        walkPreOrder(*drawing, [&](const PathPrimitive& p) {
            if (p.type() == PrimitiveType::ARC) {
                circles.push_back(&p);
            }
            return true;
        });
        ASSERT_EQ(circles.size(), 1u) << file;
        for (const bool pocketing : {false, true}) {
            GenerationParams params;
            // Offset +1 makes the outline and -1 the first pocket ring. Both ask for end depth 3
            // with tool 1, which cuts 1 per pass.
            params.offset = pocketing ? -1.0 : 1.0;
            params.endDepth = 3.0;
            params.pocketing = pocketing;
            params.tool = 1;
            const std::unique_ptr<PathPrimitive> path = circles[0]->generateOffsetPath(params);
            ASSERT_NE(path, nullptr) << file;
            target.calls.clear();
            cut(*path);
            ASSERT_EQ(target.chains().size(), 1u) << file;
            const ChainInfo chain = target.chains()[0];
            EXPECT_EQ(chain.passCount(), 3) << file << (pocketing ? " pocket" : " outline");
            EXPECT_NEAR(chain.passOffset().z(), -1.0, 1e-12) << file;
            // The three steps must add up to the generated path's highest z, so the noisy circle
            // gets neither an extra pass nor a different step.
            EXPECT_DOUBLE_EQ(chain.passOffset().z() * chain.passCount(),
                             path->boundingBox().max().z())
                << file;
        }
    }
}

// ---------------------------------------------------------------------------
// Limits

TEST_F(Cutting, PassCountIsLimited)
{
    // At 0.125 per pass, 1250 / 0.125 = 10000 passes is allowed. 1250.125 / 0.125 = 10001 is
    // refused with an error, and nothing is painted.
    setTool(0.125, 0);
    cut(*openLine(-1250));
    EXPECT_EQ(target.chains()[0].passCount(), 10000);

    target.calls.clear();
    const std::string error = errorOf([&] { cut(*openLine(-1250.125)); });
    EXPECT_NE(error.find("more than 10000 depth passes"), std::string::npos) << error;
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(Cutting, RampLapsAreLimited)
{
    // A ramp of 1e6 on a square 10 round would take 100000 laps; the strategy refuses it before
    // sending anything.
    setTool(1, 1e6);
    const std::string error = errorOf([&] { cut(*square(-1)); });
    EXPECT_NE(error.find("plunge ramp"), std::string::npos) << error;
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(Cutting, NeedsARepository)
{
    // A null repository is refused in the constructor, before any cut.
    EXPECT_EQ(errorOf([] { CuttingStrategy strategy(nullptr, 1); }),
              "Error: Tool repository not defined in file .\\MyPainter line number 51");
}
