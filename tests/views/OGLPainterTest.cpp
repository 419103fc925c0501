/*
 * Checks OGLPainter by handing it a RecordingLineSink and a ToolRepository and inspecting the
 * shapes the sink records, each a two-point segment or a strip with a colour and an optional
 * stipple. The fixture sets an orthographic camera and a rapid height of 5, and the helpers pick
 * shapes out by style: grey chevrons, green dashed travels and blue geometry. Each test that
 * changes the sink's matrices builds a new painter afterwards. A painter keeps its position
 * between calls, so whether a chevron or a travel appears depends on where the previous shape
 * ended.
 */
#include "RecordingLineSink.h"

#include "pathmodel/ToolRepository.h"
#include "views/OGLPainter.h"
#include "views/StrokeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Chevron barbs leave the stroke at 15 degrees, so their expected ends are built from these.
const double kSin15 = std::sin(15.0 * 3.141592653589793 / 180.0);
const double kCos15 = std::cos(15.0 * 3.141592653589793 / 180.0);

// A tolerance of 1e-9 absorbs rounding in the painter's trigonometry; the optional text names the
// failing case in loops.
void expectNear(const Vertex3D& actual, const Vertex3D& expected, const std::string& what = {})
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-9) << what;
}

// The ASSERTs return only from this helper on failure, so the calling test carries on with its
// later checks.
void expectSegment(const SinkShape& shape, const Vertex3D& from, const Vertex3D& to,
                   const std::string& what = {})
{
    ASSERT_FALSE(shape.strip) << what;
    ASSERT_EQ(shape.points.size(), 2u) << what;
    expectNear(shape.points[0], from, what);
    expectNear(shape.points[1], to, what);
}

Vertex3D onCircle(double radius, double degrees)
{
    const double a = degrees * 3.141592653589793 / 180.0;
    return {radius * std::cos(a), radius * std::sin(a), 0.0};
}

// Chevrons are the only undashed grey non-strip shapes, which keeps them apart from travels and
// geometry.
bool isChevron(const SinkShape& s)
{
    return !s.strip && s.style.hasColor(0.4, 0.4, 0.4) && !s.style.stipple;
}

// Travels differ from geometry in both colour and stipple; all three style fields are checked so
// that a bounding-box dash does not match.
bool isTravel(const SinkShape& s)
{
    return !s.strip && s.style.hasColor(0.0, 0.8, 0.0) && s.style.stipple && s.style.factor == 1 &&
           s.style.pattern == 0x8F8F;
}

// Lines and strips alike; strips here are arcs.
bool isGeometry(const SinkShape& s)
{
    return s.style.hasColor(0.4, 0.4, 1.0) && !s.style.stipple;
}

// Keeps the recorded order, so the indexes used by the tests follow the order of drawing.
template <typename Pred> std::vector<SinkShape> only(const std::vector<SinkShape>& all, Pred pred)
{
    std::vector<SinkShape> out;
    for (const SinkShape& s : all) {
        if (pred(s)) {
            out.push_back(s);
        }
    }
    return out;
}

// An 800 x 400 viewport showing x from -200 to 200 and y from -100 to 100:
// ten pixels are five world units.
class OGLPainterTest : public ::testing::Test
{
protected:
    OGLPainterTest()
    {
        // 400 units over 800 pixels gives half a unit a pixel; the painter's pixelLength of 5.0 is
        // the length of ten such pixels.
        sink.projectionValue = orthoMatrix(-200, 200, -100, 100, -2000, 2000);
        // The rapid height, seen below as z 5 on every travel.
        tools.setG00Height(5.0);
    }

    std::unique_ptr<OGLPainter> makePainter()
    {
        return std::make_unique<OGLPainter>(&tools, &sink);
    }

    RecordingLineSink sink;
    ToolRepository tools;
};

} // namespace

TEST_F(OGLPainterTest, ReadsViewCentreAndPixelLengthFromTheCamera)
{
    // Ten pixels at 0.5 units each gives 5.0; the centre is the origin because the modelview
    // matrix is still the identity.
    EXPECT_NEAR(makePainter()->pixelLength(), 5.0, 1e-12);
    const Vector3D centre = makePainter()->viewCentre();
    EXPECT_NEAR(centre.length(), 0.0, 1e-12);

    // The view centre is the inverse of the modelview translation, here (10, 20); the narrower
    // projection makes ten pixels 0.5 units.
    sink.modelviewValue.translate(-10.0, -20.0, 0.0);
    sink.projectionValue = orthoMatrix(-20, 20, -10, 10, -2000, 2000);
    const auto painter = makePainter();
    EXPECT_NEAR(painter->viewCentre().x(), 10.0, 1e-12);
    EXPECT_NEAR(painter->viewCentre().y(), 20.0, 1e-12);
    EXPECT_NEAR(painter->pixelLength(), 0.5, 1e-12);
}

TEST_F(OGLPainterTest, ChevronOnlyWhereALineDoesNotContinue)
{
    const auto painter = makePainter();
    painter->drawLine({0, 0, 0}, {10, 0, 0});
    painter->drawLine({10, 0, 0}, {20, 0, 0});
    // The second line starts where the first ended, so neither gets a chevron.
    EXPECT_TRUE(only(sink.shapes, isChevron).empty());
    EXPECT_EQ(only(sink.shapes, isGeometry).size(), 2u);

    sink.clear();
    // This line starts at 30 while the position is 20, so it counts as a fresh start and is
    // preceded by its chevron.
    painter->drawLine({30, 0, 0}, {40, 0, 0});
    ASSERT_EQ(sink.shapes.size(), 3u);
    // Tip ten pixels ahead, barbs ten pixels behind at 15 degrees.
    EXPECT_TRUE(isChevron(sink.shapes[0]));
    // Tip at 30 + 5, ten pixels ahead of the start; barbs end 5 units behind the start, 5 cos 15
    // back and 5 sin 15 to each side.
    expectSegment(sink.shapes[0], {35, 0, 0}, {30 - 5 * kCos15, -5 * kSin15, 0});
    expectSegment(sink.shapes[1], {35, 0, 0}, {30 - 5 * kCos15, 5 * kSin15, 0});
    EXPECT_TRUE(isGeometry(sink.shapes[2]));
    expectSegment(sink.shapes[2], {30, 0, 0}, {40, 0, 0});
    EXPECT_TRUE(only(sink.shapes, isTravel).empty());
}

TEST_F(OGLPainterTest, TravelsRiseToTheRapidHeightAndComeBackDown)
{
    const auto painter = makePainter();
    painter->setShowTravel(true);
    // The first travel after switching travel on only sets the position and records nothing.
    painter->moveAtSafeHeight({0, 0, 0}, true);
    EXPECT_TRUE(sink.shapes.empty());

    // Eight shapes: the line's chevron (0, 1), the travel's chevron (2, 3), the travel's rise,
    // crossing and drop (4 to 6), then the line (7).
    painter->drawLine({10, 0, -1}, {20, 0, -1});
    ASSERT_EQ(sink.shapes.size(), 8u);
    EXPECT_TRUE(isChevron(sink.shapes[0]));
    expectSegment(sink.shapes[0], {15, 0, -1}, {10 - 5 * kCos15, -5 * kSin15, -1});
    // The travel's chevron sits half way at the rapid height.
    EXPECT_TRUE(isChevron(sink.shapes[2]));
    // The travel crosses from x 0 to x 10, so the chevron starts at its midpoint 5 and its tip
    // lies 5 further at x 10.
    expectSegment(sink.shapes[2], {10, 0, 5}, {5 - 5 * kCos15, -5 * kSin15, 5});
    for (int i = 4; i < 7; ++i) {
        EXPECT_TRUE(isTravel(sink.shapes[i])) << i;
    }
    // The rise from the stored position to the rapid height is here of zero length, still recorded
    // as a stroke.
    expectSegment(sink.shapes[4], {0, 0, 5}, {0, 0, 5});
    expectSegment(sink.shapes[5], {0, 0, 5}, {10, 0, 5});
    expectSegment(sink.shapes[6], {10, 0, 5}, {10, 0, -1});
    EXPECT_TRUE(isGeometry(sink.shapes[7]));

    sink.clear();
    // With false the move stays at the rapid height: the last stroke ends at z 5, not at the
    // target's z of 0.
    painter->moveAtSafeHeight({0, 0, 0}, false);
    const auto travel = only(sink.shapes, isTravel);
    ASSERT_EQ(travel.size(), 3u);
    expectSegment(travel[0], {20, 0, -1}, {20, 0, 5});
    expectSegment(travel[1], {20, 0, 5}, {0, 0, 5});
    expectSegment(travel[2], {0, 0, 5}, {0, 0, 5});
}

TEST_F(OGLPainterTest, SwitchingTravelSkipsTheNextOne)
{
    const auto painter = makePainter();
    // The default is off, so this is a switch and the next travel stays hidden.
    painter->setShowTravel(true);
    painter->drawLine({10, 0, 0}, {20, 0, 0});
    EXPECT_TRUE(only(sink.shapes, isTravel).empty());

    // Setting the same value again is no switch and hides nothing: the travel from the end at 20
    // to the start at 30 is drawn.
    painter->setShowTravel(true);
    painter->drawLine({30, 0, 0}, {40, 0, 0});
    const auto travel = only(sink.shapes, isTravel);
    ASSERT_EQ(travel.size(), 3u);
    expectSegment(travel[1], {20, 0, 5}, {30, 0, 5});

    sink.clear();
    // Off and back on is a switch, so the next travel is hidden again.
    painter->setShowTravel(false);
    painter->setShowTravel(true);
    painter->drawLine({50, 0, 0}, {60, 0, 0});
    EXPECT_TRUE(only(sink.shapes, isTravel).empty());
}

TEST_F(OGLPainterTest, ToolPathRepeatsEveryPassWithItsOffset)
{
    const auto painter = makePainter();
    painter->setShowTravel(true);
    painter->moveAtSafeHeight({0, 0, 0}, true);

    ChainInfo chain(QStringLiteral("C"), false, {0, 0, 0}, {10, 0, 0}, 0.0, 1.0, 1);
    // Three passes, each 1 lower than the one before, so depths -1, -2 and -3.
    chain.setPasses({0, 0, -1}, {10, 0, -1}, {0, 0, -1}, 3);
    painter->beginChain(chain);
    // Down to the first pass, then from the end of each pass to the start of
    // the next, each drawn once.
    auto travel = only(sink.shapes, isTravel);
    ASSERT_EQ(travel.size(), 9u);
    // Per pass three strokes: a rise, a crossing at height 5, then a drop to that pass's depth;
    // between passes the rise starts from the previous pass's end at x 10.
    expectSegment(travel[1], {0, 0, 5}, {0, 0, 5});
    expectSegment(travel[2], {0, 0, 5}, {0, 0, -1});
    expectSegment(travel[3], {10, 0, -1}, {10, 0, 5});
    expectSegment(travel[5], {0, 0, 5}, {0, 0, -2});
    expectSegment(travel[6], {10, 0, -2}, {10, 0, 5});
    expectSegment(travel[8], {0, 0, 5}, {0, 0, -3});

    sink.clear();
    // One line given at the first pass's depth is recorded once per pass, shifted by the pass
    // offset.
    painter->drawLine({0, 0, -1}, {10, 0, -1});
    ASSERT_EQ(sink.shapes.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(isGeometry(sink.shapes[k]));
        expectSegment(sink.shapes[k], {0, 0, -1.0 - k}, {10, 0, -1.0 - k});
    }

    // A travel inside the tool path is repeated with every pass as well.
    sink.clear();
    // The travel from (10, 0, -1) to (10, 5, -1) is repeated for every pass, each dropping to its
    // own pass depth.
    painter->drawLine({10, 5, -1}, {0, 5, -1});
    travel = only(sink.shapes, isTravel);
    ASSERT_EQ(travel.size(), 9u);
    expectSegment(travel[0], {10, 0, -1}, {10, 0, 5});
    expectSegment(travel[5], {10, 5, 5}, {10, 5, -2});
    expectSegment(travel[8], {10, 5, 5}, {10, 5, -3});

    sink.clear();
    painter->endChain();
    // This line starts at the chain's end (10, 0, 0), so it gets neither a travel nor a chevron.
    painter->drawLine({10, 0, 0}, {20, 0, 0});
    EXPECT_TRUE(sink.shapes.size() == 1u && isGeometry(sink.shapes[0]))
        << "after the tool path one pass, starting at its end, without travel";
}

TEST_F(OGLPainterTest, PassesWithinAQuarterPixelOfTheFirstAreNotDrawnAgain)
{
    // Half a unit a pixel: passes 0.05 apart; the second and third lie within
    // a quarter pixel (0.125) of the first, the fourth does not.
    const auto painter = makePainter();
    ChainInfo chain(QStringLiteral("C"), false, {0, 0, 0}, {10, 0, 0}, 0.0, 1.0, 1);
    // Passes at 0, -0.05, -0.10 and -0.15; only the first and the fourth are drawn.
    chain.setPasses({0, 0, 0}, {10, 0, 0}, {0, 0, -0.05}, 4);
    painter->beginChain(chain);
    sink.clear();
    painter->drawLine({0, 0, 0}, {10, 0, 0});
    painter->drawArc(ArcInfo({10, 5, 0}, 5.0, -90, 90, {10, 0, 0}, {10, 10, 0}));
    painter->drawPoint({10, 10, 0});
    // The line twice, and the point's two-stroke cross twice, make six geometry segments.
    const auto lines = only(sink.lines(), isGeometry);
    ASSERT_EQ(lines.size(), 2u + 4u);
    expectSegment(lines[0], {0, 0, 0}, {10, 0, 0});
    expectSegment(lines[1], {0, 0, -0.15}, {10, 0, -0.15});
    const auto strips = sink.strips();
    // The arc is drawn once per drawn pass, the second copy starting at the fourth pass's depth.
    ASSERT_EQ(strips.size(), 2u);
    expectNear(strips[1].points.front(), {10, 0, -0.15});
}

TEST_F(OGLPainterTest, ArcsRunThroughTheTablePoints)
{
    // Two hundred pixels across, an arc needs the 64 steps of the table.
    struct Case
    {
        double a0;
        double a1;
        int first;
        int last;
    };
    // Table points used are those whose angle lies above the lower of the two angles and up to the
    // higher. For 350 to 370: 350 / 5.625 is about 62.2 and 370 / 5.625 about 65.8, so indexes 63,
    // 64 and 65; index 65 wraps to table point 1.
    const Case cases[] = {
        {0, 90, 1, 16}, {90, 0, 16, 1}, {-90, -44, -15, -8}, {350, 370, 63, 65}, {10, 5, 1, 1},
    };
    for (const Case& c : cases) {
        sink.clear();
        const auto painter = makePainter();
        ASSERT_EQ(painter->arcSteps(100.0), 64);
        const Vertex3D s = onCircle(100.0, c.a0);
        const Vertex3D e = onCircle(100.0, c.a1);
        painter->drawArc(ArcInfo({0, 0, 0}, 100.0, c.a0, c.a1, s, e));
        const auto strips = sink.strips();
        const std::string what = std::to_string(c.a0) + " -> " + std::to_string(c.a1);
        ASSERT_EQ(strips.size(), 1u) << what;
        const std::vector<Vertex3D>& points = strips[0].points;
        const int step = c.last >= c.first ? 1 : -1;
        // Start point, each table point from first to last, then end point: for 0 to 90 that is 1
        // + 16 + 1 = 18, table point 16 lying on the end again.
        ASSERT_EQ(points.size(), static_cast<size_t>(std::abs(c.last - c.first) + 3)) << what;
        EXPECT_EQ(points.front(), s) << what;
        EXPECT_EQ(points.back(), e) << what;
        // Negative indexes give the same point as their wrapped index, since onCircle takes any
        // angle.
        for (int j = c.first, n = 1; j != c.last + step; j += step, ++n) {
            expectNear(points[n], onCircle(100.0, j * 5.625), what);
        }
        EXPECT_TRUE(isGeometry(strips[0])) << what;
    }

    sink.clear();
    // An arc of zero sweep produces no strip at all.
    makePainter()->drawArc(ArcInfo({0, 0, 0}, 10.0, 45, 45, {7, 7, 0}, {7, 7, 0}));
    EXPECT_TRUE(sink.strips().empty());
}

TEST_F(OGLPainterTest, ArcsTakeAsManyStepsAsTheirSizeOnTheScreenNeeds)
{
    // Two pixels a unit: the radius in pixels is twice the radius.
    struct Case
    {
        double radius;
        int steps;
    };
    // Steps are powers of two from 8 to 256. For radius 4 (8 pixels), 8 steps leave a chord error
    // of 8 (1 - cos 22.5 degrees), about 0.61 pixels, so 16 are used; negative radii count by
    // their size.
    const Case cases[] = {
        {0.0, 8},     {0.1, 8},     {2.0, 8},   {4.0, 16},  {10.0, 16},
        {14.0, 32},   {50.0, 32},   {60.0, 64}, {200.0, 64}, {210.0, 128},
        {800.0, 128}, {840.0, 256}, {1600.0, 256}, {2e4, 256}, {1e9, 256},
        {-50.0, 32},
    };
    const auto painter = makePainter();
    for (const Case& c : cases) {
        const int steps = painter->arcSteps(c.radius);
        EXPECT_EQ(steps, c.steps) << c.radius;
        // No chord strays further than half a pixel, and half as many steps
        // would, unless a bound was reached.
        const double pixels = std::abs(c.radius) * 2.0;
        // The greatest gap between a chord of n equal steps and its circle, in pixels.
        const auto error = [&](int n) { return pixels * (1.0 - std::cos(3.141592653589793 / n)); };
        if (steps < 256) {
            EXPECT_LE(error(steps), 0.5) << c.radius;
        }
        if (steps > 8) {
            EXPECT_GT(error(steps / 2), 0.5) << c.radius;
        }
    }

    // A whole circle of 60 units (120 pixels) is drawn in 64 steps, of 2
    // units in 8; both through points of the circle.
    for (const Case& c : {Case{60.0, 64}, Case{2.0, 8}}) {
        sink.clear();
        // A full turn starting and ending at the same point must still draw the whole circle, not
        // an empty arc.
        painter->drawArc(ArcInfo({5, 5, 0}, c.radius, 0, 360, {5 + c.radius, 5, 0},
                                 {5 + c.radius, 5, 0}));
        const auto strips = sink.strips();
        ASSERT_EQ(strips.size(), 1u);
        // The end points and the table points strictly between them; the
        // last table point is the end point again.
        ASSERT_EQ(strips[0].points.size(), static_cast<size_t>(c.steps + 2)) << c.radius;
        for (const Vertex3D& p : strips[0].points) {
            EXPECT_NEAR((p - Vertex3D(5, 5, 0)).length(), c.radius, 1e-9);
        }
    }

    // Zoomed in ten times, the same arc needs finer steps.
    sink.projectionValue = orthoMatrix(-20, 20, -10, 10, -2000, 2000);
    // At 20 pixels a unit, radius 10 spans 200 pixels, as radius 100 did before, and so takes 64
    // steps.
    EXPECT_EQ(makePainter()->arcSteps(10.0), 64);
}

TEST_F(OGLPainterTest, ArcChevronFollowsTheTurnAndRampsAndPassesMoveOnlyZ)
{
    const auto painter = makePainter();
    // No earlier position, so a chevron precedes the arc; it points along the tangent at the
    // start, which here runs in +y.
    painter->drawArc(ArcInfo({0, 0, 0}, 100.0, 0, 90, {100, 0, 0}, {0, 100, -9}));
    ASSERT_TRUE(isChevron(sink.shapes[0]));
    expectSegment(sink.shapes[0], {100, 5, 0}, {100 + 5 * kSin15, -5 * kCos15, 0});
    auto strip = sink.strips().at(0).points;
    // The end's z of -9 is spread over the sweep in proportion to the angle, reaching -4.5 at 45
    // degrees.
    for (int j = 1; j <= 16; ++j) {
        EXPECT_NEAR(strip[j].z(), -9.0 * j * 5.625 / 90.0, 1e-12) << j;
    }

    sink.clear();
    ChainInfo chain(QStringLiteral("C"), false, {0, 10, 0}, {10, 0, 0}, 0.0, 1.0, 1);
    // The arc starts at the chain's start (0, 10, 0), so no travel or chevron comes before it.
    chain.setPasses({0, 10, 0}, {10, 0, 0}, {0, 0, -1}, 2);
    painter->beginChain(chain);
    painter->drawArc(ArcInfo({0, 0, 0}, 10.0, 90, 0, {0, 10, 0}, {10, 0, 0}));
    const auto strips = sink.strips();
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_EQ(strips[0].points.size(), strips[1].points.size());
    for (size_t i = 0; i < strips[0].points.size(); ++i) {
        // Each later pass repeats the arc point for point, shifted only in z by the pass offset.
        expectNear(strips[1].points[i], strips[0].points[i] + Vertex3D(0, 0, -1));
    }
    EXPECT_TRUE(only(sink.shapes, isChevron).empty()) << "the arc continues from the position";
}

TEST_F(OGLPainterTest, GridChoosesItsStepAndCapsItsLines)
{
    struct Case
    {
        double zoom;
        double step;
        size_t lines;
    };
    // Zoom picks the step and the line count; above a zoom of 250000 nothing is drawn and the step
    // stays 1000.
    const Case cases[] = {
        {2, 0.1, 2 + 4 * 39},
        {100, 5, 2 + 4 * 39},
        {30000, 1000, 2 + 4 * 59},
        {40000, 1000, 2 + 4 * 79},
        {250000, 1000, 2 + 4 * 499},
        {250001, 1000, 0},
        {1e7, 1000, 0},
    };
    for (const Case& c : cases) {
        sink.clear();
        // Each case builds a painter on a cleared sink, so the counts are per call.
        EXPECT_DOUBLE_EQ(makePainter()->drawGrid(c.zoom), c.step) << c.zoom;
        EXPECT_EQ(sink.shapes.size(), c.lines) << c.zoom;
        for (const SinkShape& s : sink.shapes) {
            ASSERT_TRUE(s.style.hasColor(1, 1, 1) && !s.style.stipple) << c.zoom;
        }
    }

    // The centre lines go through the view centre snapped towards zero.
    sink.modelviewValue.translate(-12.3, 7.7, 0.0);
    sink.clear();
    makePainter()->drawGrid(100);
    // The view centre (12.3, -7.7) snapped towards zero by the step of 5 is (10, -5); lines run
    // 200 units either side of it.
    expectSegment(sink.shapes[0], {-190, -5, 0}, {210, -5, 0});
    expectSegment(sink.shapes[1], {10, -205, 0}, {10, 195, 0});
    expectSegment(sink.shapes[2], {-190, 0, 0}, {210, 0, 0});
    expectSegment(sink.shapes[5], {5, -205, 0}, {5, 195, 0});
}

TEST_F(OGLPainterTest, BoundingBoxReachesUpToZeroAndIsLabelled)
{
    const auto painter = makePainter();
    // The box ends at z -1, yet its edges are drawn up to z 0.
    painter->drawBoundingBox(BoundingBox({10, 10, -2}, {30, 20, -1}));
    ASSERT_GE(sink.shapes.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const SinkStyle& st = sink.shapes[i].style;
        EXPECT_TRUE(st.hasColor(0.2, 0.2, 0.0) && st.stipple && st.factor == 1 &&
                    st.pattern == 0x8A8A)
            << i;
    }
    expectSegment(sink.shapes[0], {10, 10, -2}, {30, 10, -2});
    expectSegment(sink.shapes[6], {30, 20, 0}, {10, 20, 0});
    // Twelve edges in all: the bottom rectangle, the top one at z 0, then the four verticals.
    expectSegment(sink.shapes[11], {10, 20, -2}, {10, 20, 0});

    // Labels of height 20/40: the corner below the box, the size above it.
    RecordingLineSink expected;
    StrokeFont font(&expected);
    // Label height 0.5 is the width of 20 divided by 40; the corner label sits 1.2 heights, 0.6,
    // below the box.
    font.setPosition({10, 10 - 0.6, -2}, 0.5);
    font.drawCoordinates(10, 10, -2);
    font.setPosition({10, 10 + 10 + 0.1, -2}, 0.5);
    // Depth 2 runs from the box bottom at -2 up to 0; this label sits 0.1 above the box top at y
    // 20.
    font.drawDimensions(20, 10, 2);
    ASSERT_EQ(sink.shapes.size(), 12 + expected.shapes.size());
    for (size_t i = 0; i < expected.shapes.size(); ++i) {
        const SinkShape& label = sink.shapes[12 + i];
        EXPECT_TRUE(label.style.hasColor(0.4, 0.4, 0.0) && !label.style.stipple) << i;
        expectNear(label.points[0], expected.shapes[i].points[0], std::to_string(i));
        expectNear(label.points[1], expected.shapes[i].points[1], std::to_string(i));
    }
}

TEST_F(OGLPainterTest, BoxOfNoWidthHasLabelsTenPixelsHigh)
{
    makePainter()->drawBoundingBox(BoundingBox({5, 0, 0}, {5, 10, 0}));
    RecordingLineSink expected;
    StrokeFont font(&expected);
    // A box of no width falls back to a height of ten pixels, 5 units, placed 1.2 heights, 6
    // units, below.
    font.setPosition({5, -6, 0}, 5.0);
    font.drawCoordinates(5, 0, 0);
    ASSERT_GT(sink.shapes.size(), 12u);
    expectNear(sink.shapes[12].points[0], expected.shapes[0].points[0]);
    expectNear(sink.shapes[12].points[1], expected.shapes[0].points[1]);
}

TEST_F(OGLPainterTest, PaintModesColourThePrimitives)
{
    tools.createNewTool();
    // createNewTool adds tool 2, so both tools have a colour of their own.
    tools.tool(1)->setRenderColor(QColor(255, 0, 51));
    tools.tool(2)->setRenderColor(QColor(0, 102, 255));
    const auto painter = makePainter();
    struct Case
    {
        int mode;
        int tool;
        double r, g, b;
    };
    // Mode 1 takes the tool's colour, and tool 9, which does not exist, gets tool 1's. The cases
    // share one painter, so the last case sees the colour the previous case left.
    const Case cases[] = {
        {0, 0, 0.4, 0.4, 1.0},        {2, 0, 0.6, 0.6, 0.6},         {3, 0, 1.0, 0.0, 0.0},
        {4, 0, 0.0, 1.0, 0.0},        {1, 2, 0.0, 102 / 255.0, 1.0}, {1, 9, 1.0, 0.0, 51 / 255.0},
        {7, 9, 1.0, 0.0, 51 / 255.0}, // an unknown mode keeps the colour
    };
    for (const Case& c : cases) {
        sink.clear();
        // A zero-length line still records a shape carrying the current colour.
        painter->setPaintMode(c.mode);
        painter->setTool(c.tool);
        painter->drawLine({0, 0, 0}, {0, 0, 0});
        ASSERT_FALSE(sink.shapes.empty());
        EXPECT_TRUE(sink.shapes.back().style.hasColor(c.r, c.g, c.b)) << c.mode << " " << c.tool;
    }
}

TEST_F(OGLPainterTest, PointsAndWaypointsAreCrossesTenPixelsWide)
{
    const auto painter = makePainter();
    painter->setPaintMode(3);
    painter->drawPoint({0, 0, 1});
    painter->drawWaypoint({0, 0, 1});
    ASSERT_EQ(sink.shapes.size(), 4u);
    // Ten pixels wide is 5 units either side of the point, in x and y only.
    expectSegment(sink.shapes[0], {-5, 0, 1}, {5, 0, 1});
    expectSegment(sink.shapes[1], {0, -5, 1}, {0, 5, 1});
    EXPECT_TRUE(sink.shapes[0].style.hasColor(1, 0, 0));
    // Mode 3 makes the point red, while the waypoint's cross stays green.
    EXPECT_TRUE(sink.shapes[2].style.hasColor(0, 1, 0)) << "waypoints are always green";
}

TEST_F(OGLPainterTest, AxesAreFiftyPixelsLong)
{
    // Fifty pixels are 25 units: x red, y green, z blue.
    makePainter()->drawAxes();
    ASSERT_EQ(sink.shapes.size(), 3u);
    expectSegment(sink.shapes[0], {0, 0, 0}, {25, 0, 0});
    EXPECT_TRUE(sink.shapes[0].style.hasColor(1, 0, 0));
    expectSegment(sink.shapes[1], {0, 0, 0}, {0, 25, 0});
    EXPECT_TRUE(sink.shapes[1].style.hasColor(0, 1, 0));
    expectSegment(sink.shapes[2], {0, 0, 0}, {0, 0, 25});
    EXPECT_TRUE(sink.shapes[2].style.hasColor(0, 0, 1));
}

TEST(OGLPainterTableTest, WrapIndexIsAlwaysInTheTable)
{
    // Indexes wrap into 0 up to size - 1 for any integer, negatives included.
    EXPECT_EQ(OGLPainter::wrapIndex(-1, 8), 7);
    EXPECT_EQ(OGLPainter::wrapIndex(1025, 1024), 1);
    EXPECT_EQ(OGLPainter::wrapIndex(0), 0);
    EXPECT_EQ(OGLPainter::wrapIndex(63), 63);
    // With no size given the table has 64 entries, matching the 64 steps used for arcs above.
    EXPECT_EQ(OGLPainter::wrapIndex(64), 0);
    EXPECT_EQ(OGLPainter::wrapIndex(-1), 63);
    EXPECT_EQ(OGLPainter::wrapIndex(-64), 0);
    EXPECT_EQ(OGLPainter::wrapIndex(-129), 63);
}
