/*
 * Tests how DXF entities become path primitives, first through a bare converter and then through
 * whole drawings read from a file. convert builds every entity with DXFEntityFactory and hands
 * them in order to one DXFEntityConverter for a block called "B". It then calls finish, keeping
 * both the primitives returned and everything written to stderr meanwhile; convertOne narrows that
 * to a single entity. import writes DXF text to a temporary file, reads it with DXFReader and
 * converts each block in turn, again capturing the console. The other helpers build group lists or
 * DXF text, and chainPoints walks a chain and checks that its pieces meet.
 */
#include "DxfFixture.h"

#include "dxf/DXFEntityConverter.h"
#include "dxf/DXFSkippedEntities.h"
#include "pathmodel/BoundingBox.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using Entity = std::pair<std::string, DXFGroupList>;

// What one run of convert yields: the non-null primitives in the order their entities came, and
// all stderr output of the run, including anything finish writes.
struct Conversion
{
    OwnedPrimitiveList products;
    std::string console;
};

// Converts the entities as one block does, without moving or chaining them.
Conversion convert(const std::vector<Entity>& entities)
{
    // Every entity is made before any is converted, and they keep the given order; the POLYLINE
    // tests depend on VERTEX and SEQEND reaching the converter right after their POLYLINE.
    const DXFEntityFactory factory;
    std::vector<std::unique_ptr<DXFEntity>> made;
    for (const Entity& e : entities) {
        made.push_back(factory.create(e.first, e.second));
    }
    // A default-constructed RefusedInserts: no block is refused in advance, so every INSERT skip
    // in these tests comes from the converter's own checks.
    const RefusedInserts noneRefused;
    DXFSkippedEntities skipped;
    // The block name given here is why every report from these tests begins with DXF block "B".
    DXFEntityConverter converter("B", noneRefused, skipped);
    Conversion result;
    // Capture starts before the first conversion so skip reports land in console; gtest allows one
    // stderr capture at a time, so it is closed again before returning.
    testing::internal::CaptureStderr();
    for (const auto& e : made) {
        // A null result means nothing new was made: the entity was skipped, or, as the POLYLINE
        // tests show, it only extended a product returned earlier, as VERTEX and SEQEND do.
        if (std::unique_ptr<PathPrimitive> p = converter.toPathPrimitive(*e)) {
            result.products.push_back(std::move(p));
        }
    }
    // finish runs before the capture is read, so anything it reports still lands in console.
    converter.finish();
    result.console = testing::internal::GetCapturedStderr();
    return result;
}

// The one product of one entity; null when there is none.
std::unique_ptr<PathPrimitive> convertOne(const std::string& name, const DXFGroupList& groups,
                                          std::string* console = nullptr)
{
    // Meant for entities that make at most one product; a second one fails the test, but the first
    // is still returned so the caller's own checks run.
    Conversion c = convert({{name, groups}});
    if (console != nullptr) {
        *console = c.console;
    }
    EXPECT_LE(c.products.size(), 1u);
    // Moving the front out leaves a null in c.products, which goes away with c.
    return c.products.empty() ? nullptr : std::move(c.products.front());
}

// Keeps the reader itself, not only its output, so tests can ask it afterwards for skipped() or
// call blockToPathPrimitive again.
struct Import
{
    DXFReader reader;
    std::string console;
    std::vector<std::unique_ptr<PathPrimitive>> blocks;
};

// Reads the text and converts every block of it.
void import(const std::string& text, Import& result)
{
    // The file name matters: the first block, made from the ENTITIES section, takes the name
    // part.dxf, as BlocksAreMovedToTheirBasePointAndChained checks.
    TempFile file(text, "part.dxf");
    testing::internal::CaptureStderr();
    result.reader.readFile(file.path());
    // Block 0 is the drawing's entities and the block definitions follow in file order; each is
    // converted once, in that order.
    for (unsigned b = 0; b < result.reader.blockCount(); ++b) {
        result.blocks.push_back(result.reader.blockToPathPrimitive(b));
    }
    result.console = testing::internal::GetCapturedStderr();
}

// A drawing with the given block definitions (each its groups after the
// BLOCK keyword, up to its ENDBLK) and entities.
std::string drawing(const std::vector<std::string>& blocks, const std::string& entities)
{
    // Each string in blocks must begin with the block's own groups, at least its name under code 2
    // and optionally its base point; this wraps it in BLOCK and ENDBLK. The BLOCKS section is
    // written before ENTITIES.
    std::string text = dxfLines({"0", "SECTION", "2", "BLOCKS"});
    for (const std::string& block : blocks) {
        text += dxfLines({"0", "BLOCK"}) + block + dxfLines({"0", "ENDBLK"});
    }
    text += dxfLines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities;
    return text + dxfLines({"0", "ENDSEC", "0", "EOF"});
}

std::string insertOf(const std::string& block, const std::vector<std::string>& more = {})
{
    // Every instance is placed at (1, 2). more holds code and value strings in turn and is read in
    // pairs, so {"41", "2"} adds one X scale group, and an odd last string is ignored.
    std::string text = dxfLines({"0", "INSERT", "2", block, "10", "1", "20", "2"});
    for (std::size_t i = 0; i + 1 < more.size(); i += 2) {
        text += dxfLines({more[i], more[i + 1]});
    }
    return text;
}

DXFGroupList polyline(const std::vector<std::pair<double, double>>& points, bool closed = false,
                      const DXFGroupList& more = {})
{
    // Flag 1 in group 70 marks the polyline closed. Each point becomes a 10 and a 20 group;
    // std::to_string writes six decimals, so 1.00004 goes out as 1.000040 and the near-point tests
    // keep their precision.
    DXFGroupList groups{{"70", closed ? "1" : "0"}};
    for (const auto& [x, y] : points) {
        groups.push_back({"10", std::to_string(x)});
        groups.push_back({"20", std::to_string(y)});
    }
    // Extra groups, such as an extrusion, follow the vertices.
    groups.insert(groups.end(), more.begin(), more.end());
    return groups;
}

// The start point of a chain's first piece, then the end point of every
// piece; fails the test where a piece does not start where the one before it
// ends.
std::vector<Vertex3D> chainPoints(const PathPrimitive& chain)
{
    // For n pieces the result holds n + 1 points; an empty chain gives an empty vector.
    std::vector<Vertex3D> points;
    for (const PathPrimitive* piece : chain.children()) {
        if (points.empty()) {
            points.push_back(piece->endpoint(false));
        } else {
            // Each piece after the first must start within 1e-9 of the previous end; a gap is
            // reported with its piece index, but the walk goes on.
            EXPECT_TRUE(piece->endpoint(false).equals(points.back(), 1e-9))
                << "gap before piece " << points.size() - 1;
        }
        points.push_back(piece->endpoint(true));
    }
    return points;
}

void expectNear(const Vertex3D& actual, const Vertex3D& expected, double tolerance = 1e-9)
{
    // Both vertices are printed when the check fails.
    EXPECT_TRUE(actual.equals(expected, tolerance))
        << vertexToString(actual).toStdString() << " is not "
        << vertexToString(expected).toStdString();
}

TEST(DXFConversion, LineAndPointBecomeTheirPrimitives)
{
    const auto line = convertOne("LINE", {{"10", "1"}, {"20", "2"}, {"11", "3"}, {"21", "4"}});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type(), PrimitiveType::LINE);
    expectNear(line->endpoint(false), {1, 2, 0});
    expectNear(line->endpoint(true), {3, 4, 0});
    const auto point = convertOne("POINT", {{"10", "5"}, {"20", "6"}, {"30", "7"}});
    ASSERT_TRUE(point);
    EXPECT_EQ(point->type(), PrimitiveType::POINT);
    expectNear(point->center(), {5, 6, 7});
}

// Groups 50 and 51 carry start and end in degrees, group 230 the z of the extrusion. With z 1 an
// end below the start gains 360, so 300 to 30 becomes 300 to 390. With z -1 each new angle is 180
// minus the other old one: 300 to 30 becomes 150 to -120, then 150 to 240, and the centre x of 5
// becomes -5.
struct ArcCase
{
    double start;
    double end;
    double extrusionZ;
    double expectedStart;
    double expectedEnd;
    double expectedCentreX;
};

class DXFArcConversion : public testing::TestWithParam<ArcCase>
{
};

// DXF arcs run counter-clockwise; a mirrored arc comes back to world
// coordinates with its angles at 180 degrees minus the other end's.
TEST_P(DXFArcConversion, GivesTheArcInWorldCoordinates)
{
    const ArcCase& c = GetParam();
    // Centre (5, 1) and radius 2 are shared by every case; only the angles and the plane vary.
    const auto arc = convertOne("ARC", {{"10", "5"},
                                        {"20", "1"},
                                        {"40", "2"},
                                        {"50", std::to_string(c.start)},
                                        {"51", std::to_string(c.end)},
                                        {"230", std::to_string(c.extrusionZ)}});
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->type(), PrimitiveType::ARC);
    EXPECT_DOUBLE_EQ(arc->startAngle(), c.expectedStart);
    EXPECT_DOUBLE_EQ(arc->endAngle(), c.expectedEnd);
    expectNear(arc->center(), {c.expectedCentreX, 1, 0});
    EXPECT_DOUBLE_EQ(arc->radius(), 2);
}

// The case 90 to 90 shows that equal angles stay equal instead of becoming a full turn; 350 to 10
// crosses zero and comes back as 350 to 370.
INSTANTIATE_TEST_SUITE_P(Angles, DXFArcConversion,
                         testing::Values(ArcCase{300, 30, 1, 300, 390, 5},
                                         ArcCase{0, 90, 1, 0, 90, 5}, ArcCase{90, 90, 1, 90, 90, 5},
                                         ArcCase{350, 10, 1, 350, 370, 5},
                                         ArcCase{0, 90, -1, 90, 180, -5},
                                         ArcCase{300, 30, -1, 150, 240, -5}));

TEST(DXFConversion, CircleBecomesAFullCircleMirroredWhenItsPlaneIs)
{
    // A circle has no angles of its own: it becomes an arc sweeping exactly 360 degrees that
    // counts as closed.
    const auto circle = convertOne("CIRCLE", {{"10", "3"}, {"20", "4"}, {"40", "2"}});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->type(), PrimitiveType::ARC);
    EXPECT_TRUE(circle->isClosed());
    EXPECT_DOUBLE_EQ(circle->endAngle() - circle->startAngle(), 360);
    // Under a z of -1 only the sign of the centre's x changes: (3, 4) becomes (-3, 4).
    const auto mirrored =
        convertOne("CIRCLE", {{"10", "3"}, {"20", "4"}, {"40", "2"}, {"230", "-1"}});
    ASSERT_TRUE(mirrored);
    expectNear(mirrored->center(), {-3, 4, 0});
}

TEST(DXFConversion, OtherPlanesAreSkippedAndReported)
{
    std::string console;
    // Extrusion (1, 0, 0) from groups 210 and 230 is neither the plain nor the mirrored plane, so
    // the circle yields nothing and its report is compared in full. For the polyline a y component
    // of 0.5 is enough to refuse it; only the start of its report is checked.
    EXPECT_FALSE(convertOne("CIRCLE", {{"40", "2"}, {"210", "1"}, {"230", "0"}}, &console));
    EXPECT_EQ(console, "DXF block \"B\": CIRCLE skipped: Error: extrusion direction not supported "
                       "in file .\\DXFEntityConverter line number 101\n");
    EXPECT_FALSE(
        convertOne("LWPOLYLINE", polyline({{0, 0}, {1, 0}}, false, {{"220", "0.5"}}), &console));
    EXPECT_NE(console.find("LWPOLYLINE skipped: "), std::string::npos);
}

struct EllipseCase
{
    // Start and end parameters, in radians, as written into groups 41 and 42, with the number of
    // line pieces the span should give.
    const char* start;
    const char* end;
    int lines;
};

class DXFEllipseConversion : public testing::TestWithParam<EllipseCase>
{
};

TEST_P(DXFEllipseConversion, BecomesAFinalisedChainOfLinesRunningCounterClockwise)
{
    const EllipseCase& c = GetParam();
    // Centre (1, 1), major axis (4, 0) from it and ratio 0.5 make the semi-minor axis 2, so the
    // point at parameter t is (1 + 4 cos t, 1 + 2 sin t); the expected first point below uses
    // exactly that.
    const auto chain = convertOne("ELLIPSE", {{"10", "1"},
                                              {"20", "1"},
                                              {"11", "4"},
                                              {"21", "0"},
                                              {"40", "0.5"},
                                              {"41", c.start},
                                              {"42", c.end}});
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->isChain());
    EXPECT_TRUE(chain->finalised());
    EXPECT_EQ(chain->childCount(), c.lines);
    const std::vector<Vertex3D> points = chainPoints(*chain);
    const double startParam = std::stod(c.start);
    expectNear(points.front(), {1 + 4 * std::cos(startParam), 1 + 2 * std::sin(startParam), 0});
    // Counter-clockwise: the first step turns left around the centre.
    const Vertex3D a = points[0] - Vertex3D(1, 1, 0);
    const Vertex3D b = points[1] - Vertex3D(1, 1, 0);
    // The z of the cross product a × b; it is positive when b lies counter-clockwise of a, seen
    // from +z.
    EXPECT_GT(a.x() * b.y() - a.y() * b.x(), 0.0);
}

// A whole turn gives 128 lines and a half turn 64. The last case has its end below its start, so
// the span wraps through 2π: from 5 to 2π + 1, about 2.28 radians.
INSTANTIATE_TEST_SUITE_P(Spans, DXFEllipseConversion,
                         testing::Values(EllipseCase{"0", "6.283185307179586", 128},
                                         EllipseCase{"0", "3.141592653589793", 64},
                                         EllipseCase{"0", "0.1", 4},
                                         // From 5 on through a whole turn's end to 1.
                                         EllipseCase{"5", "1", 46}));

TEST(DXFConversion, FullEllipseIsClosedAndCircularOneLiesOnItsCircle)
{
    // Neither centre nor ratio is given; the test expects every point 3 from the origin, so with
    // no ratio the ellipse becomes a circle with the major axis as radius.
    const auto chain =
        convertOne("ELLIPSE", {{"11", "3"}, {"41", "0"}, {"42", "6.283185307179586"}});
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->isClosed());
    for (const Vertex3D& p : chainPoints(*chain)) {
        EXPECT_NEAR(p.length(), 3.0, 1e-9);
    }
}

// The centre and major axis of an ellipse are world coordinates; a mirrored
// plane turns the minor axis to the other side.
TEST(DXFConversion, MirroredEllipseRunsTheOtherWayRound)
{
    // Major axis (2, 0) with ratio 0.5 gives a semi-minor axis of 1. The quarter from parameter 0
    // to π/2 runs from (2, 0) to (0, 1); in the mirrored plane it has the same start and ends at
    // (0, -1).
    const DXFGroupList quarter{
        {"11", "2"}, {"40", "0.5"}, {"41", "0"}, {"42", "1.5707963267948966"}};
    DXFGroupList mirroredQuarter = quarter;
    mirroredQuarter.push_back({"230", "-1"});
    const auto chain = convertOne("ELLIPSE", quarter);
    const auto mirrored = convertOne("ELLIPSE", mirroredQuarter);
    ASSERT_TRUE(chain && mirrored);
    expectNear(chain->endpoint(false), {2, 0, 0});
    expectNear(chain->endpoint(true), {0, 1, 0});
    expectNear(mirrored->endpoint(false), {2, 0, 0});
    expectNear(mirrored->endpoint(true), {0, -1, 0});
}

struct PolylineCase
{
    // name labels the generated test; expected lists the points chainPoints should return, start
    // first.
    const char* name;
    std::vector<std::pair<double, double>> points;
    bool closed;
    std::vector<Vertex3D> expected;
};

class DXFLWPolylineConversion : public testing::TestWithParam<PolylineCase>
{
};

TEST_P(DXFLWPolylineConversion, JoinsThePointsKept)
{
    const PolylineCase& c = GetParam();
    const auto chain = convertOne("LWPOLYLINE", polyline(c.points, c.closed));
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->finalised());
    const std::vector<Vertex3D> points = chainPoints(*chain);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        expectNear(points[i], c.expected[i]);
    }
}

// RepeatedPoints shows that equal neighbours are dropped: five points, two pieces. A closed
// polyline gains a piece back to its start, unless its last point already is the start. In
// CreepingPoints 1.00004 lies within tolerance of 1 and is dropped, 1.00008 lies 0.00008 from 1
// and is kept, and 1.00012 lies 0.00004 from 1.00008 and is dropped. So the point tolerance lies
// between those two distances.
INSTANTIATE_TEST_SUITE_P(
    Vertices, DXFLWPolylineConversion,
    testing::Values(PolylineCase{"RepeatedPoints",
                                 {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}},
                                 false,
                                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
                    PolylineCase{"Closed",
                                 {{0, 0}, {1, 0}, {1, 1}},
                                 true,
                                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
                    PolylineCase{"ClosedEndingAtItsStart",
                                 {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
                                 true,
                                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
                    // Each point lies within the point tolerance of the one before it but
                    // the run drifts away: it is drawn from the last point kept.
                    PolylineCase{"CreepingPoints",
                                 {{0, 0}, {1, 0}, {1.00004, 0}, {1.00008, 0}, {1.00012, 0}, {2, 0}},
                                 false,
                                 {{0, 0, 0}, {1, 0, 0}, {1.00008, 0, 0}, {2, 0, 0}}}),
    [](const testing::TestParamInfo<PolylineCase>& info) { return std::string(info.param.name); });

// Were each point joined to the one before it, the refused zero-length pieces
// would let the chain's end fall behind until the next piece no longer met it.
TEST(DXFConversion, ManyNearPointsNeverOpenAGap)
{
    // The points are (0, 0), then 61 points from 1 to 1.0024 spaced 0.00004 apart, then (2, 1).
    // Every single step lies within the point tolerance; only measuring from the last point kept
    // lets the chain move along them.
    std::vector<std::pair<double, double>> points{{0, 0}};
    for (int i = 0; i <= 60; ++i) {
        points.emplace_back(1 + i * 0.00004, 0);
    }
    points.emplace_back(2, 1);
    std::string console;
    const auto chain = convertOne("LWPOLYLINE", polyline(points), &console);
    // An empty console shows that no piece was refused along the way.
    EXPECT_EQ(console, "");
    ASSERT_TRUE(chain);
    const std::vector<Vertex3D> kept = chainPoints(*chain);
    expectNear(kept.front(), {0, 0, 0});
    expectNear(kept.back(), {2, 1, 0});
}

TEST(DXFConversion, LWPolylineWithoutTwoVerticesIsSkippedAndReported)
{
    // A polyline of one vertex and one of none sit around a LINE given only its end x. The line
    // still converts, and each polyline writes the same report, so the console holds it twice.
    const Conversion c = convert({{"LWPOLYLINE", polyline({{1, 1}})},
                                  {"LINE", {{"11", "1"}}},
                                  {"LWPOLYLINE", polyline({})}});
    ASSERT_EQ(c.products.size(), 1u);
    EXPECT_EQ(c.products[0]->type(), PrimitiveType::LINE);
    const std::string report = "DXF block \"B\": LWPOLYLINE skipped: Error: LWPolyline with less "
                               "than 2 vertices - WTF??? in file .\\DXFEntity line number 291\n";
    EXPECT_EQ(c.console, report + report);
}

// A bulge of 1 on the first vertex gives an included angle of 4 atan(1) = 180 degrees, so the
// piece to (2, 0) is a semicircle about (1, 0) of radius 1.
const DXFGroupList semicircleFrom0To2{
    {"10", "0"}, {"20", "0"}, {"42", "1"}, {"10", "2"}, {"20", "0"}};

// A bulge turns the piece to the next vertex into an arc with the included
// angle 4 atan(bulge), counter-clockwise for a positive bulge.
TEST(DXFConversion, BulgesBecomeArcs)
{
    const auto half = convertOne("LWPOLYLINE", semicircleFrom0To2);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->childCount(), 1);
    const PathPrimitive& semicircle = *half->childAt(0);
    EXPECT_EQ(semicircle.type(), PrimitiveType::ARC);
    expectNear(semicircle.center(), {1, 0, 0});
    EXPECT_NEAR(semicircle.radius(), 1, 1e-12);
    EXPECT_LT(semicircle.startAngle(), semicircle.endAngle());
    // Counter-clockwise from (0, 0) to (2, 0) passes below the chord.
    EXPECT_NEAR(semicircle.boundingBox().min().y(), -1, 1e-12);
    EXPECT_NEAR(semicircle.boundingBox().max().y(), 0, 1e-12);

    // The bulge of the second vertex belongs to the piece from it to the third.
    const auto quarter = convertOne("LWPOLYLINE", {{"10", "5"},
                                                   {"20", "0"},
                                                   {"10", "0"},
                                                   {"20", "0"},
                                                   {"42", "-0.41421356237309503"},
                                                   {"10", "1"},
                                                   {"20", "-1"}});
    // The bulge of about -0.414 gives 4 atan(bulge) = -90 degrees, clockwise. The arc from (0, 0)
    // to (1, -1) therefore turns about (0, -1), and its start angle exceeds its end angle by 90;
    // the first piece, from (5, 0), stays a line.
    ASSERT_TRUE(quarter);
    ASSERT_EQ(quarter->childCount(), 2);
    EXPECT_EQ(quarter->childAt(0)->type(), PrimitiveType::LINE);
    const PathPrimitive& arc = *quarter->childAt(1);
    ASSERT_EQ(arc.type(), PrimitiveType::ARC);
    expectNear(arc.center(), {0, -1, 0});
    EXPECT_NEAR(arc.startAngle() - arc.endAngle(), 90, 1e-9);
    // Called only for its checks that the line and the arc meet.
    chainPoints(*quarter);
}

TEST(DXFConversion, MirroredPolylineBulgesTurnTheOtherWay)
{
    // The same semicircle in the mirrored plane: x changes sign, so the chain ends at (-2, 0), and
    // the arc still bows below the chord, giving a box from (-2, -1) to (0, 0).
    DXFGroupList mirrored = semicircleFrom0To2;
    mirrored.push_back({"230", "-1"});
    const auto chain = convertOne("LWPOLYLINE", mirrored);
    ASSERT_TRUE(chain);
    expectNear(chain->endpoint(true), {-2, 0, 0});
    const BoundingBox box = chain->boundingBox();
    expectNear(box.min(), {-2, -1, 0}, 1e-12);
    expectNear(box.max(), {0, 0, 0}, 1e-12);
}

TEST(DXFConversion, TinyBulgeStaysALine)
{
    // A bulge of 1e-9 over a chord of 10 bows the piece by the bulge times half the chord, 5e-9;
    // the converter keeps it as a single line.
    const auto chain = convertOne(
        "LWPOLYLINE", {{"10", "0"}, {"20", "0"}, {"42", "1e-9"}, {"10", "10"}, {"20", "0"}});
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->childCount(), 1);
    EXPECT_EQ(chain->childAt(0)->type(), PrimitiveType::LINE);
}

std::vector<Entity> polylineRun(bool closed, const DXFGroupList& more = {})
{
    // Flag 70 of the head sets closed, and more adds groups such as an extrusion. The second
    // VERTEX carries flag 16 and is left out; the third carries a bulge of 1 to (1, 1); SEQEND
    // ends the run.
    DXFGroupList head{{"70", closed ? "1" : "0"}};
    head.insert(head.end(), more.begin(), more.end());
    return {{"POLYLINE", head},
            {"VERTEX", {{"10", "0"}, {"20", "0"}}},
            {"VERTEX", {{"10", "5"}, {"20", "5"}, {"70", "16"}}},
            {"VERTEX", {{"10", "1"}, {"20", "0"}, {"42", "1"}}},
            {"VERTEX", {{"10", "1"}, {"20", "1"}}},
            {"SEQEND", {}}};
}

TEST(DXFConversion, PolylineVerticesExtendTheChainOfTheirPolyline)
{
    // The kept points are (0, 0), (1, 0) and (1, 1): a line, then a semicircle about (1, 0.5).
    const Conversion open = convert(polylineRun(false));
    ASSERT_EQ(open.products.size(), 1u);
    const PathPrimitive& chain = *open.products[0];
    EXPECT_TRUE(chain.finalised());
    // The frame control point (flag 16) is no point of the curve.
    ASSERT_EQ(chain.childCount(), 2);
    EXPECT_EQ(chain.childAt(0)->type(), PrimitiveType::LINE);
    EXPECT_EQ(chain.childAt(1)->type(), PrimitiveType::ARC);
    expectNear(chain.childAt(1)->center(), {1, 0.5, 0});
    EXPECT_FALSE(chain.isClosed());

    // Closing adds the piece from (1, 1) back to (0, 0), so there are four points.
    const Conversion closed = convert(polylineRun(true));
    ASSERT_EQ(closed.products.size(), 1u);
    const std::vector<Vertex3D> points = chainPoints(*closed.products[0]);
    ASSERT_EQ(points.size(), 4u);
    expectNear(points.back(), {0, 0, 0});
    EXPECT_TRUE(closed.products[0]->isClosed());

    // Mirroring negates x: the end becomes (-1, 1) and the arc's centre (-1, 0.5).
    const Conversion mirrored = convert(polylineRun(false, {{"230", "-1"}}));
    ASSERT_EQ(mirrored.products.size(), 1u);
    expectNear(mirrored.products[0]->endpoint(true), {-1, 1, 0});
    expectNear(mirrored.products[0]->childAt(1)->center(), {-1, 0.5, 0});
}

TEST(DXFConversion, PolylineOfAnotherPlaneTakesItsVerticesAlong)
{
    // Extrusion (1, 0, 0) makes the POLYLINE refused. Its VERTEX entities then make neither
    // products nor reports, and the LINE after them converts as usual.
    std::vector<Entity> entities = polylineRun(false, {{"210", "1"}, {"230", "0"}});
    entities.push_back({"LINE", {{"11", "1"}}});
    const Conversion c = convert(entities);
    ASSERT_EQ(c.products.size(), 1u);
    EXPECT_EQ(c.products[0]->type(), PrimitiveType::LINE);
    EXPECT_NE(c.console.find("POLYLINE skipped: "), std::string::npos);
    EXPECT_EQ(c.console.find("VERTEX"), std::string::npos);
}

TEST(DXFConversion, PolylineWithoutVerticesIsAnEmptyChainAndSeqEndOfAnInsertChangesNothing)
{
    // A POLYLINE with no VERTEX still yields a chain with no pieces; a SEQEND after an INSERT,
    // with no polyline before it, is passed over without a report.
    const Conversion c =
        convert({{"POLYLINE", {}}, {"SEQEND", {}}, {"INSERT", {{"2", "A"}}}, {"SEQEND", {}}});
    ASSERT_EQ(c.products.size(), 2u);
    EXPECT_TRUE(c.products[0]->isChain());
    EXPECT_EQ(c.products[0]->childCount(), 0);
    EXPECT_TRUE(c.products[1]->isInsert());
    EXPECT_EQ(c.console, "");
}

TEST(DXFConversion, SplineBecomesAFinalisedChainOfItsSamples)
{
    // Degree 3 with knots 0 0 0 0 1 1 1 1 and four control points: one cubic Bézier piece from (0,
    // 0) to (4, 0).
    DXFGroupList groups{{"71", "3"}};
    for (const char* knot : {"0", "0", "0", "0", "1", "1", "1", "1"}) {
        groups.push_back({"40", knot});
    }
    for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
             {"0", "0"}, {"1", "2"}, {"3", "2"}, {"4", "0"}}) {
        groups.push_back({"10", x});
        groups.push_back({"20", y});
    }
    const auto chain = convertOne("SPLINE", groups);
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->finalised());
    // 96 lines give 97 points.
    EXPECT_EQ(chain->childCount(), 96);
    const std::vector<Vertex3D> points = chainPoints(*chain);
    expectNear(points.front(), {0, 0, 0});
    expectNear(points.back(), {4, 0, 0});
    // The middle sample of the symmetric curve lies on its axis.
    expectNear(points[48], {2, 1.5, 0});
}

TEST(DXFConversion, NumbersBeyondWhatCanBeComputedSkipTheEntity)
{
    std::string console;
    // A centre x of 1e308 and a radius of 1e308 put the arc's start at x 2e308, past the largest
    // double; the arc is skipped, and its report is checked in full.
    EXPECT_FALSE(convertOne("ARC", {{"10", "1e308"}, {"40", "1e308"}, {"51", "90"}}, &console));
    EXPECT_EQ(console, "DXF block \"B\": ARC skipped: Error: number out of range in file "
                       ".\\DXFEntity line number 80\n");
}

TEST(DXFConversion, InsertKeepsItsPlacementAndArray)
{
    std::string console;
    // Three columns, two rows, spacings 10 and 20 and a rotation of 30 degrees all carry over onto
    // the insert primitive; a group 43 of 0 draws no report.
    const auto insert = convertOne("INSERT",
                                   {{"2", "Bolt"},
                                    {"10", "4"},
                                    {"20", "5"},
                                    {"50", "30"},
                                    {"70", "3"},
                                    {"71", "2"},
                                    {"44", "10"},
                                    {"45", "20"},
                                    {"43", "0"}},
                                   &console);
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->insertedBlock(), QStringLiteral("Bolt"));
    expectNear(insert->center(), {4, 5, 0});
    EXPECT_DOUBLE_EQ(insert->insertAngle(), 30);
    EXPECT_EQ(insert->insertColumns(), 3);
    EXPECT_EQ(insert->insertRows(), 2);
    EXPECT_DOUBLE_EQ(insert->insertColumnSpacing(), 10);
    EXPECT_DOUBLE_EQ(insert->insertRowSpacing(), 20);
    // An array is for the model to place: nothing is left out or reported.
    EXPECT_EQ(console, "");
}

struct RefusedInsert
{
    // name labels the test, groups are the INSERT's groups, and reason is the report text after
    // "Error: ".
    const char* name;
    DXFGroupList groups;
    const char* reason;
};

class DXFRefusedInsert : public testing::TestWithParam<RefusedInsert>
{
};

TEST_P(DXFRefusedInsert, IsSkippedAndReported)
{
    std::string console;
    EXPECT_FALSE(convertOne("INSERT", GetParam().groups, &console));
    EXPECT_EQ(console, std::string("DXF block \"B\": INSERT skipped: Error: ") + GetParam().reason);
}

// Scale groups 41 and 42 other than 1 are refused, even when only y is -1. A z of -1 in group 230
// is refused as mirrored, and an instance of a block named ROOT is refused as an instance of the
// document root.
INSTANTIATE_TEST_SUITE_P(
    Placements, DXFRefusedInsert,
    testing::Values(
        RefusedInsert{"Scaled",
                      {{"2", "A"}, {"41", "2"}, {"42", "2"}},
                      "scaled block instance cannot be placed in file .\\DXFEntityConverter line "
                      "number 105\n"},
        RefusedInsert{"ScaledInY",
                      {{"2", "A"}, {"42", "-1"}},
                      "scaled block instance cannot be placed in file .\\DXFEntityConverter line "
                      "number 105\n"},
        RefusedInsert{"Mirrored",
                      {{"2", "A"}, {"230", "-1"}},
                      "mirrored block instance cannot be placed in file .\\DXFEntityConverter "
                      "line number 104\n"},
        RefusedInsert{"OfTheDocumentRoot",
                      {{"2", "ROOT"}},
                      "block instance of the document root in file .\\DXFEntityConverter line "
                      "number 102\n"}),
    [](const testing::TestParamInfo<RefusedInsert>& info) { return std::string(info.param.name); });

TEST(DXFImport, BlocksAreMovedToTheirBasePointAndChained)
{
    // Block Plate has base point (10, 5, 0), a line from (10, 5) to (20, 5) and a polyline from
    // (10, 5) to (10, 15). Moved by the base point they run from (0, 0) to (10, 0) and from (0, 0)
    // to (0, 10), meet at the origin and become one chain of two pieces. The ENTITIES section
    // holds only a point at (1, 2).
    Import result;
    import(drawing({dxfLines({"2",      "Plate",    "10", "10",     "20", "5",  "30",    "0",  "0",
                              "LINE",   "10",       "10", "20",     "5",  "11", "20",    "21", "5",
                              "0",      "POLYLINE", "0",  "VERTEX", "10", "10", "20",    "5",  "0",
                              "VERTEX", "10",       "10", "20",     "15", "0",  "SEQEND"})},
                   dxfLines({"0", "POINT", "10", "1", "20", "2"})),
           result);
    EXPECT_EQ(result.console, "");
    ASSERT_EQ(result.blocks.size(), 2u);
    ASSERT_TRUE(result.blocks[0] && result.blocks[1]);
    // Block 0 is the entities, named after the file; block 1 is the definition, named by its group
    // 2.
    EXPECT_EQ(result.blocks[0]->name(), QStringLiteral("part.dxf"));
    EXPECT_EQ(result.blocks[1]->name(), QStringLiteral("Plate"));
    EXPECT_TRUE(result.blocks[1]->isCollection());

    ASSERT_EQ(result.blocks[0]->childCount(), 1);
    expectNear(result.blocks[0]->childAt(0)->center(), {1, 2, 0});

    ASSERT_EQ(result.blocks[1]->childCount(), 1);
    const PathPrimitive& chain = *result.blocks[1]->childAt(0);
    EXPECT_EQ(chain.name(), QStringLiteral("CHAIN0"));
    const std::vector<Vertex3D> points = chainPoints(chain);
    ASSERT_EQ(points.size(), 3u);
    // Chained at (0, 0): one end of the chain at (10, 0), the other at (0, 10).
    expectNear(points[1], {0, 0, 0});
    EXPECT_TRUE(points.front() == Vertex3D(10, 0, 0) || points.front() == Vertex3D(0, 10, 0));
    EXPECT_TRUE(points.back() == Vertex3D(10, 0, 0) || points.back() == Vertex3D(0, 10, 0));
    // Only blocks 0 and 1 exist, so asking for block 2 gives null.
    EXPECT_FALSE(result.reader.blockToPathPrimitive(2));
}

TEST(DXFImport, EmptyPolylinesAndRefusedPiecesLeaveNothingBehind)
{
    // An empty POLYLINE, a LINE that starts and ends at (1, 0) and an ARC from 90 to 90 degrees.
    // None leaves a primitive in the entities block, not even the empty chain that a bare
    // conversion returns for the POLYLINE.
    Import result;
    import(entitiesSection(dxfLines({"0", "POLYLINE", "0", "SEQEND", "0", "LINE", "10", "1", "11",
                                     "1", "0", "ARC", "40", "1", "50", "90", "51", "90"})),
           result);
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0]->childCount(), 0);
}

// Walking the blocks in file order, an instance that leads back to a block
// still being walked is left out; the others stay.
TEST(DXFImport, InstancesClosingACycleOfBlocksAreSkippedAndReported)
{
    // A places B; B places A and holds a line; C places itself and A; the entities place A.
    // Walking from A, B's instance of A closes the cycle and is dropped, leaving B only its
    // chained line. C's instance of C is dropped too, while its instance of A stays. Each drop is
    // reported under the block that held it.
    Import result;
    import(drawing({dxfLines({"2", "A"}) + insertOf("B"),
                    dxfLines({"2", "B"}) + insertOf("A") + dxfLines({"0", "LINE", "11", "1"}),
                    dxfLines({"2", "C"}) + insertOf("C") + insertOf("A")},
                   insertOf("A")),
           result);
    ASSERT_EQ(result.blocks.size(), 4u);
    const auto names = [](const PathPrimitive& block) {
        std::vector<QString> list;
        for (const PathPrimitive* child : block.children()) {
            list.push_back(child->name());
        }
        return list;
    };
    // blocks[0] is the entities, followed by A, B and C in file order.
    EXPECT_EQ(names(*result.blocks[0]), (std::vector<QString>{"INSERT0 - A"}));
    EXPECT_EQ(names(*result.blocks[1]), (std::vector<QString>{"INSERT0 - B"}));
    EXPECT_EQ(names(*result.blocks[2]), (std::vector<QString>{"CHAIN0"}));
    EXPECT_EQ(names(*result.blocks[3]), (std::vector<QString>{"INSERT0 - A"}));
    const std::string cycle =
        " INSERT skipped: Error: block instance would close a cycle of blocks "
        "in file .\\DXFEntityConverter line number 103\n";
    EXPECT_EQ(result.console, "DXF block \"B\":" + cycle + "DXF block \"C\":" + cycle);
}

// What the import command tells the user: every entity left out while reading
// or converting, counted by its reason in the order the reasons came up, with
// the first console lines; kinds the importer does not know are not counted.
TEST(DXFImport, SkippedEntitiesAreCountedByTheirReason)
{
    // The entities hold a scaled instance, a TEXT, a CIRCLE with radius abc, a CIRCLE with
    // extrusion (1, 0, 0), a HATCH, two more scaled instances and an unscaled array of four
    // columns. TEXT and HATCH are not counted, which leaves five skips. The bad number heads the
    // reasons although a scaled instance comes first in the file, so entities refused while
    // reading are reported before those refused in conversion.
    Import result;
    import(drawing({dxfLines({"2", "A", "0", "LINE", "11", "1"})},
                   insertOf("A", {"41", "2"}) + dxfLines({"0", "TEXT", "1", "note"}) +
                       dxfLines({"0", "CIRCLE", "40", "abc"}) +
                       dxfLines({"0", "CIRCLE", "40", "1", "210", "1", "230", "0"}) +
                       dxfLines({"0", "HATCH"}) + insertOf("A", {"42", "3"}) +
                       insertOf("A", {"41", "2", "42", "2"}) + insertOf("A", {"70", "4"})),
           result);
    const DXFSkippedEntities& skipped = result.reader.skipped();
    EXPECT_EQ(skipped.count(), 5u);
    ASSERT_EQ(skipped.reasons().size(), 3u);
    EXPECT_EQ(skipped.reasons()[0].text, "value is not a number");
    EXPECT_EQ(skipped.reasons()[0].count, 1u);
    EXPECT_EQ(skipped.reasons()[1].text, "scaled block instance cannot be placed");
    EXPECT_EQ(skipped.reasons()[1].count, 3u);
    EXPECT_EQ(skipped.reasons()[2].text, "extrusion direction not supported");
    EXPECT_EQ(skipped.reasons()[2].count, 1u);

    std::string lines;
    for (const std::string& line : skipped.firstLines()) {
        lines += line + '\n';
    }
    // firstLines holds each report as written to the console, without its newline.
    EXPECT_EQ(lines, result.console);
    EXPECT_EQ(skipped.firstLines().size(), 5u);
    // Index 1 is the first conversion report, that of the first scaled instance, named under the
    // file's block.
    EXPECT_EQ(skipped.firstLines()[1],
              "DXF block \"part.dxf\": INSERT skipped: Error: scaled block instance cannot be "
              "placed in file .\\DXFEntityConverter line number 105");
    // The array is whole: only the four instances made no part.
    ASSERT_EQ(result.blocks.size(), 2u);
    EXPECT_EQ(result.blocks[0]->childCount(), 1);
}

TEST(DXFSkippedEntities, KeepTheFirstLinesAndCountEveryEntity)
{
    DXFSkippedEntities skipped;
    testing::internal::CaptureStderr();
    // Each add writes its line to stderr and counts it. The reason is the text between "Error: "
    // and " in file", so all of these fall under "a".
    for (std::size_t i = 0; i < DXFSkippedEntities::kKeptLines + 3; ++i) {
        skipped.add("line " + std::to_string(i), "Error: a in file x line number 1");
    }
    // A text without that form becomes a reason of its own, kept whole.
    skipped.add("last", "no form of an error text");
    EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, 14), "line 0\nline 1\n");
    // All kKeptLines + 4 entities are counted, though only the first kKeptLines lines are kept.
    EXPECT_EQ(skipped.count(), DXFSkippedEntities::kKeptLines + 4);
    EXPECT_EQ(skipped.firstLines().size(), DXFSkippedEntities::kKeptLines);
    EXPECT_EQ(skipped.firstLines().back(),
              "line " + std::to_string(DXFSkippedEntities::kKeptLines - 1));
    ASSERT_EQ(skipped.reasons().size(), 2u);
    EXPECT_EQ(skipped.reasons()[0].text, "a");
    EXPECT_EQ(skipped.reasons()[0].count, DXFSkippedEntities::kKeptLines + 3);
    EXPECT_EQ(skipped.reasons()[1].text, "no form of an error text");
}

// A drawing written with a decimal comma has a bad number in every entity:
// the values differ, the reason is one.
TEST(DXFSkippedEntities, CountBadNumbersUnderOneReasonWhateverTheValue)
{
    DXFSkippedEntities skipped;
    testing::internal::CaptureStderr();
    // The quoted value is removed from the reason, so "1,5", "2,25" and even an empty value fall
    // under one reason.
    for (const char* value : {"1,5", "2,25", ""}) {
        skipped.add("line", std::string("Error: value \"") + value +
                                "\" is not a number in file .\\DXFEntity line number 79");
    }
    // Closes the capture; the lines written are not checked here.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(skipped.reasons().size(), 1u);
    EXPECT_EQ(skipped.reasons()[0].text, "value is not a number");
    EXPECT_EQ(skipped.reasons()[0].count, 3u);
}

} // namespace
