/*
 * Checks the DXF entity classes through the one path a reader uses to get them: a factory builds
 * an entity from its name and a list of group code and value pairs, and the tests then read back
 * the parsed fields. Two helpers do most of the work: one makes and casts an entity, and one
 * captures the message of a refused entity. The expected error texts are compared whole, including
 * the source file and line parts that the exceptions carry. Kinds that hold lists, such as
 * polylines and splines, are tested for how they pair coordinate groups into points. Spline tests
 * also cover the evaluated sample points.
 */
#include "dxf/DXFEntity.h"
#include "dxf/DXFEntity_Arc.h"
#include "dxf/DXFEntity_Circle.h"
#include "dxf/DXFEntity_Ellipse.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_Point.h"
#include "dxf/DXFEntity_PolyLine.h"
#include "dxf/DXFEntity_SeqEnd.h"
#include "dxf/DXFEntity_Spline.h"
#include "dxf/DXFEntity_Vertex.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"
#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds an entity of the given class through the factory rather than its constructor, so the name
// lookup is exercised too. The check for the cast is non-fatal, so a test continues after a wrong
// type and fails later on a null dereference.
template <class Entity> std::unique_ptr<Entity> make(DXFGroupList groups)
{
    std::unique_ptr<DXFEntity> entity =
        DXFEntityFactory().create(Entity::entityName(), std::move(groups));
    // The factory hands back the base class, so the derived accessors need a downcast.
    auto* typed = dynamic_cast<Entity*>(entity.get());
    EXPECT_NE(typed, nullptr);
    // Ownership moves from the base pointer to the typed one; without the release both would
    // delete the same object.
    entity.release();
    return std::unique_ptr<Entity>(typed);
}

// Returns the message of an ErrorException, or "no error" when the entity is built. Any other
// exception, such as the InfoException for unknown names, is not caught here and fails the calling
// test.
std::string errorOf(const std::string& name, const DXFGroupList& groups)
{
    try {
        // The built entity is discarded; only whether construction throws matters here.
        DXFEntityFactory().create(name, groups);
    } catch (const ErrorException& e) {
        return e.message();
    }
    return "no error";
}

// Compares each coordinate to within a few units in the last place, so values parsed from decimal
// text must match the literal exactly.
void expectVertex(const Vertex3D& actual, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(actual.x(), x);
    EXPECT_DOUBLE_EQ(actual.y(), y);
    EXPECT_DOUBLE_EQ(actual.z(), z);
}

TEST(DXFEntityFactory, MakesTheElevenKindsUnderTheirNames)
{
    const DXFEntityFactory factory;
    // The ten kinds that can be built from an empty group list; SPLINE is checked below because it
    // refuses empty input.
    for (const char* name : {"LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "POINT", "POLYLINE",
                             "VERTEX", "SEQEND", "INSERT"}) {
        // With no groups at all, every field keeps its default, and the name passed in serves as
        // both kind and type name.
        const std::unique_ptr<DXFEntity> entity = factory.create(name, {});
        EXPECT_EQ(entity->kind(), name);
        EXPECT_EQ(entity->typeName(), name);
    }
    // A spline needs a control point and a fitting knot vector to be made.
    const std::unique_ptr<DXFEntity> spline = factory.create("SPLINE", {{"71", "1"},
                                                                        {"40", "0"},
                                                                        {"40", "0"},
                                                                        {"40", "1"},
                                                                        {"40", "1"},
                                                                        {"10", "0"},
                                                                        {"20", "0"},
                                                                        {"10", "1"},
                                                                        {"20", "1"}});
    EXPECT_EQ(spline->kind(), "SPLINE");
}

TEST(DXFEntityFactory, RefusesUnknownNamesWithTheInfoText)
{
    const DXFEntityFactory factory;
    // Lookup is exact and case-sensitive: "line" and "Line" are refused even though "LINE" is
    // made, and the empty name is refused as well.
    for (const char* name : {"TEXT", "MTEXT", "DIMENSION", "HATCH", "line", "Line", ""}) {
        try {
            factory.create(name, {{"8", "0"}});
            // Reached only if create returns, which would mean the name was accepted.
            FAIL() << name << " was made";
        } catch (const InfoException& e) {
            // The message embeds the requested name, so the empty name leaves two spaces between
            // "Entity" and "not".
            EXPECT_EQ(e.message(), std::string("Error: Entity ") + name +
                                       " not supported - yet in file .\\DXFEntity line number 776");
        }
    }
}

TEST(DXFEntity, ReadsTheCommonGroups)
{
    const auto line = make<DXFEntity_Line>(
        {{"100", "AcDbEntity"}, {"8", "Cut"}, {"67", "1"}, {"39", "2.5"}, {"100", "AcDbLine"}});
    // The type name is taken from the last 100 group ("AcDbLine" over "AcDbEntity"), while kind
    // keeps the factory name.
    EXPECT_EQ(line->typeName(), "AcDbLine");
    EXPECT_EQ(line->kind(), "LINE");
    EXPECT_EQ(line->layer(), "Cut");
    // Group 67 with "1" moves the entity out of model space.
    EXPECT_FALSE(line->inModelSpace());
    EXPECT_DOUBLE_EQ(line->thickness(), 2.5);

    // Only the exact text "1" counts: "01" and "2" leave the entity in model space, and an empty
    // value raises no number error.
    for (const char* value : {"0", "2", "01", ""}) {
        EXPECT_TRUE(make<DXFEntity_Point>({{"67", value}})->inModelSpace()) << value;
    }
}

// Of repeated groups the last counts, and a thickness that is no number
// refuses the entity even where it stands after the last of them.
TEST(DXFEntity, TheLastOfRepeatedCommonGroupsCounts)
{
    // The groups repeat layer, space and thickness with different values on each side of a 100
    // group, so the test shows the later value wins regardless of the subclass markers between
    // them.
    const auto arc = make<DXFEntity_Arc>({{"8", "First"},
                                          {"39", "1"},
                                          {"100", "AcDbEntity"},
                                          {"67", "1"},
                                          {"8", "Second"},
                                          {"67", "0"},
                                          {"39", "3"},
                                          {"100", "AcDbCircle"},
                                          {"40", "2"},
                                          {"100", "AcDbArc"}});
    EXPECT_EQ(arc->layer(), "Second");
    EXPECT_EQ(arc->typeName(), "AcDbArc");
    EXPECT_FALSE(arc->inModelSpace());
    EXPECT_DOUBLE_EQ(arc->thickness(), 3.0);
    // The radius comes from group 40, which appears only once, after the last 100 "AcDbCircle"
    // group.
    EXPECT_DOUBLE_EQ(arc->radius(), 2.0);
    // The thickness is read before the kind's own groups, whatever the order.
    EXPECT_EQ(errorOf("ARC", {{"40", "x"}, {"8", "L"}, {"39", "y"}}),
              "Error: value \"y\" is not a number in file .\\DXFEntity line number 79");
}

TEST(DXFEntity, ANumberOutOfRangeRefusesTheEntity)
{
    // Every kind uses the same range check, whether the group holds a double or an integer.
    const std::string expected = "Error: number out of range in file .\\DXFEntity line number 80";
    // "1e999" is past the largest double, so parsing overflows instead of yielding infinity.
    EXPECT_EQ(errorOf("LINE", {{"10", "1e999"}}), expected);
    EXPECT_EQ(errorOf("CIRCLE", {{"39", "-1e400"}}), expected);
    // Both counts are larger than a 32-bit int can hold, once positive and once negative.
    EXPECT_EQ(errorOf("LWPOLYLINE", {{"90", "99999999999"}}), expected);
    EXPECT_EQ(errorOf("INSERT", {{"70", "-99999999999"}}), expected);
}

TEST(DXFEntity, AValueThatIsNotANumberRefusesTheEntity)
{
    // Words that only look like numbers in other programs, and numbers with
    // text after them, in groups of every kind.
    EXPECT_EQ(errorOf("ARC", {{"40", "nan"}}),
              "Error: value \"nan\" is not a number in file .\\DXFEntity line number 79");
    // "inf" and "nan" are refused even though some C library conversions accept them.
    EXPECT_EQ(errorOf("ARC", {{"50", "inf"}}),
              "Error: value \"inf\" is not a number in file .\\DXFEntity line number 79");
    // Hexadecimal text is refused, so the number parsing does not follow strtod's full grammar.
    EXPECT_EQ(errorOf("LINE", {{"39", "0x5A"}}),
              "Error: value \"0x5A\" is not a number in file .\\DXFEntity line number 79");
    // A leading number followed by text is refused rather than read as 3.
    EXPECT_EQ(errorOf("SPLINE", {{"71", "3rd"}}),
              "Error: value \"3rd\" is not a number in file .\\DXFEntity line number 79");
    // An empty value in a group the kind reads is refused, unlike the empty group 67 value above.
    EXPECT_EQ(errorOf("LWPOLYLINE", {{"10", "1"}, {"20", ""}}),
              "Error: value \"\" is not a number in file .\\DXFEntity line number 79");
    // Groups the kind does not read are not looked at.
    EXPECT_EQ(errorOf("LINE", {{"40", "abc"}, {"10", "1"}, {"20", "1"}}), "no error");
}

TEST(DXFEntity_Line, ReadsBothEndsAndLeavesMissingCoordinatesAtZero)
{
    // "010" is not treated as group 10, so codes are matched as text and the start x stays 1
    // rather than 9.
    const auto line = make<DXFEntity_Line>(
        {{"10", "1"}, {"20", "2"}, {"30", "3"}, {"11", "4"}, {"21", "5"}, {"010", "9"}});
    expectVertex(line->start(), 1, 2, 3);
    // No group 31 is given, so the end z keeps its default of 0.
    expectVertex(line->end(), 4, 5, 0);
}

TEST(DXFEntity_Circle, ReadsCentreRadiusAndExtrusion)
{
    const auto circle =
        make<DXFEntity_Circle>({{"10", "1"}, {"20", "2"}, {"40", "3.5"}, {"230", "-1"}});
    expectVertex(circle->centre(), 1, 2, 0);
    EXPECT_DOUBLE_EQ(circle->radius(), 3.5);
    expectVertex(circle->extrusion(), 0, 0, -1);
}

// Every kind whose geometry lies in its own plane keeps the extrusion
// direction; the conversion mirrors (0, 0, -1) and refuses others.
TEST(DXFEntity, KeepsTheExtrusionDirection)
{
    // A unit vector tilted in the x–z plane; each kind must keep it as read, without replacing it.
    const DXFGroupList tilted = {{"210", "0.6"}, {"220", "0"}, {"230", "0.8"}};
    EXPECT_EQ(make<DXFEntity_Arc>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));
    EXPECT_EQ(make<DXFEntity_Circle>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));
    EXPECT_EQ(make<DXFEntity_Ellipse>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));
    EXPECT_EQ(make<DXFEntity_LWPolyLine>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));
    EXPECT_EQ(make<DXFEntity_PolyLine>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));
    EXPECT_EQ(make<DXFEntity_Insert>(tilted)->extrusion(), Vertex3D(0.6, 0, 0.8));

    // With no 210/220/230 groups each kind falls back to the +z direction.
    EXPECT_EQ(make<DXFEntity_Arc>({})->extrusion(), Vertex3D(0, 0, 1));
    EXPECT_EQ(make<DXFEntity_Circle>({})->extrusion(), Vertex3D(0, 0, 1));
    EXPECT_EQ(make<DXFEntity_Ellipse>({})->extrusion(), Vertex3D(0, 0, 1));
    EXPECT_EQ(make<DXFEntity_LWPolyLine>({})->extrusion(), Vertex3D(0, 0, 1));
    EXPECT_EQ(make<DXFEntity_PolyLine>({})->extrusion(), Vertex3D(0, 0, 1));
    EXPECT_EQ(make<DXFEntity_Insert>({})->extrusion(), Vertex3D(0, 0, 1));
}

// One case for the angle tests: the two values written to the file and the two values the entity
// is expected to report.
struct AngleCase
{
    double start;
    double end;
    double expectedStart;
    double expectedEnd;
};

// Lets googletest show a failing case as "start to end" instead of raw bytes.
void PrintTo(const AngleCase& c, std::ostream* out)
{
    *out << c.start << " to " << c.end;
}

class ArcAngles : public testing::TestWithParam<AngleCase>
{
};

// Arcs run counter-clockwise from start to end whatever angles the file holds.
TEST_P(ArcAngles, RunCounterClockwiseFromAStartInOneTurn)
{
    const AngleCase& c = GetParam();
    // std::to_string writes six decimals, which is exact for the whole-degree cases used here.
    const auto arc = make<DXFEntity_Arc>(
        {{"50", std::to_string(c.start)}, {"51", std::to_string(c.end)}, {"40", "1"}});
    // The start is brought into one turn: 720 gives 0, -90 gives 270, 1000000 gives 1000000 − 2777
    // × 360 = 280.
    EXPECT_NEAR(arc->startAngle(), c.expectedStart, 1e-9) << c.start << " " << c.end;
    // The end is raised by whole turns until it lies after the start: 300 to 30 gives 390,
    // -1000000 to -720 gives 80 to 360.
    EXPECT_NEAR(arc->endAngle(), c.expectedEnd, 1e-9) << c.start << " " << c.end;
}

// Equal angles stay equal (90 to 90), yet 0 to 360 and 370 to 10 are each kept as a full turn, so
// these cases cover both of those outcomes.
INSTANTIATE_TEST_SUITE_P(Cases, ArcAngles,
                         testing::Values(AngleCase{300, 30, 300, 390}, AngleCase{0, 90, 0, 90},
                                         AngleCase{90, 90, 90, 90}, AngleCase{350, 10, 350, 370},
                                         AngleCase{0, 270, 0, 270}, AngleCase{-90, 90, 270, 450},
                                         AngleCase{720, 45, 0, 45}, AngleCase{400, 30, 40, 390},
                                         AngleCase{-30, -30, 330, 330},
                                         AngleCase{0, 360, 0, 360},   // a whole turn
                                         AngleCase{370, 10, 10, 370}, // a whole turn
                                         AngleCase{1000000, 30, 280, 390},
                                         AngleCase{-1000000, -720, 80, 360}));

class EllipseParams : public testing::TestWithParam<AngleCase>
{
};

TEST_P(EllipseParams, RunCounterClockwiseAtMostOnceAround)
{
    const AngleCase& c = GetParam();
    char start[64];
    char end[64];
    // Seventeen significant digits let the text round-trip to the same double, which the exact
    // comparison of the start parameter below relies on.
    std::snprintf(start, sizeof start, "%.17g", c.start);
    std::snprintf(end, sizeof end, "%.17g", c.end);
    const auto ellipse = make<DXFEntity_Ellipse>({{"41", start}, {"42", end}});
    // The start parameter is not brought into one turn, unlike arc angles: a start of 2π stays 2π.
    EXPECT_EQ(ellipse->startParam(), c.start);
    // The end is moved to lie within one turn after the start: 5 to 1 gives 1 + 2π, 0 to 4π gives
    // 2π, 0 to -0.5 gives 2π − 0.5.
    EXPECT_NEAR(ellipse->endParam(), c.expectedEnd, 1e-12) << c.start << " " << c.end;
}

// The case 0.3 to 0.3 + 2π + 1e-15 expects exactly one turn, so an overshoot that small is not
// reduced to a near-zero sweep.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseParams,
    testing::Values(AngleCase{0, kTwoPi, 0, kTwoPi}, AngleCase{0, kPi, 0, kPi},
                    AngleCase{0, 0.1, 0, 0.1}, AngleCase{5, 1, 5, 1 + kTwoPi},
                    AngleCase{0, 0, 0, 0}, AngleCase{0, 2 * kTwoPi, 0, kTwoPi},
                    AngleCase{1, 1 + 1.25 * kTwoPi, 1, 1 + 0.25 * kTwoPi},
                    AngleCase{kTwoPi, 0, kTwoPi, 2 * kTwoPi}, AngleCase{0, -0.5, 0, kTwoPi - 0.5},
                    AngleCase{3, -10, 3, 3 + std::fmod(-13.0, kTwoPi) + kTwoPi},
                    AngleCase{0.3, 0.3 + kTwoPi + 1e-15, 0.3, 0.3 + kTwoPi},
                    AngleCase{0, 1e12, 0, std::fmod(1e12, kTwoPi)}));

TEST(DXFEntity_Ellipse, ReadsItsAxesAndDefaultsToRatioOne)
{
    // The axis from groups 11/21/31 is the major axis end relative to the centre, read with its z
    // as given.
    const auto ellipse = make<DXFEntity_Ellipse>(
        {{"10", "1"}, {"20", "2"}, {"30", "3"}, {"11", "4"}, {"21", "5"}, {"31", "6"}});
    expectVertex(ellipse->centre(), 1, 2, 3);
    expectVertex(ellipse->majorAxis(), 4, 5, 6);
    // With no group 40 the ratio stays 1, a circle-shaped ellipse.
    EXPECT_EQ(ellipse->ratio(), 1.0);
    EXPECT_EQ(make<DXFEntity_Ellipse>({{"40", "0.25"}})->ratio(), 0.25);
}

TEST(DXFEntity_LWPolyLine, FormsAVertexFromEachPairInEitherOrder)
{
    // A second 10 before any 20 replaces the pending x, so only (2, 3) is formed.
    const auto first = make<DXFEntity_LWPolyLine>({{"10", "1"}, {"10", "2"}, {"20", "3"}});
    ASSERT_EQ(first->vertices().size(), 1u);
    expectVertex(first->vertices()[0], 2, 3, 0);

    // The pair completes in either order; the trailing 10 with no 20 after it forms no vertex.
    const auto second = make<DXFEntity_LWPolyLine>({{"20", "3"}, {"10", "2"}, {"10", "7"}});
    ASSERT_EQ(second->vertices().size(), 1u);
    expectVertex(second->vertices()[0], 2, 3, 0);
}

TEST(DXFEntity_LWPolyLine, ReadsFlagsAndTheStatedCount)
{
    // Flag 129 sets both closed and plinegen, while 128 alone sets only plinegen.
    const auto both = make<DXFEntity_LWPolyLine>({{"70", "129"}, {"90", "4"}});
    EXPECT_TRUE(both->closed());
    EXPECT_TRUE(both->plinegen());
    // The count from group 90 is kept as stated, even though no vertices are read here.
    EXPECT_EQ(both->vertexCount(), 4);
    const auto open = make<DXFEntity_LWPolyLine>({{"70", "128"}});
    EXPECT_FALSE(open->closed());
    EXPECT_TRUE(open->plinegen());
}

TEST(DXFEntity_LWPolyLine, KeepsEachVertexsBulge)
{
    // Group 42 attaches to the vertex formed just before it, and widths 40/41 are skipped without
    // affecting the vertex list.
    const auto polyline = make<DXFEntity_LWPolyLine>({{"42", "9"}, // before any vertex: no owner
                                                      {"10", "0"},
                                                      {"20", "0"},
                                                      {"42", "1"},
                                                      {"10", "2"},
                                                      {"20", "0"},
                                                      {"10", "2"},
                                                      {"20", "2"},
                                                      {"40", "0.5"},
                                                      {"41", "0.5"},
                                                      {"42", "-0.414"},
                                                      {"70", "1"}});
    ASSERT_EQ(polyline->vertices().size(), 3u);
    // One bulge is kept per vertex, so the bulge list stays the same length as the vertex list.
    ASSERT_EQ(polyline->bulges().size(), 3u);
    EXPECT_EQ(polyline->bulges()[0], 1.0);
    // The middle vertex has no 42 after it, so its bulge stays 0.
    EXPECT_EQ(polyline->bulges()[1], 0.0);
    EXPECT_EQ(polyline->bulges()[2], -0.414);
    // Group 70 with 1 after all vertices still closes the polyline.
    EXPECT_TRUE(polyline->closed());
}

TEST(DXFEntity_PolyLine, KeepsItsFlagsAndRefusesMeshes)
{
    // Flag 9 both closes the polyline and sets the fourth flag; the counts come from groups 71 and
    // 72.
    const auto closed = make<DXFEntity_PolyLine>({{"70", "9"}, {"71", "3"}, {"72", "4"}});
    EXPECT_TRUE(closed->closed());
    EXPECT_TRUE(closed->flags()[3]);
    EXPECT_FALSE(closed->flags()[1]);
    EXPECT_EQ(closed->mCount(), 3);
    EXPECT_EQ(closed->nCount(), 4);
    // Flag 8 alone leaves it open, so closing comes from the value 1 in the flags.
    EXPECT_FALSE(make<DXFEntity_PolyLine>({{"70", "8"}})->closed());

    // Each value includes 16 or 64, alone or with other flags, and each one refuses the whole
    // entity.
    for (const char* flags : {"16", "64", "17", "80"}) {
        EXPECT_EQ(errorOf("POLYLINE", {{"70", flags}}),
                  "Error: polyface and polygon meshes are not supported in file .\\DXFEntity "
                  "line number 81")
            << flags;
    }
}

TEST(DXFEntity_Vertex, ReadsLocationBulgeAndFlags)
{
    const auto vertex = make<DXFEntity_Vertex>({{"10", "1"},
                                                {"20", "2"},
                                                {"30", "3"},
                                                {"40", "0.1"},
                                                {"41", "0.2"},
                                                {"42", "0.5"},
                                                {"70", "16"}});
    // The location uses groups 10/20/30 like the line start.
    expectVertex(vertex->location(), 1, 2, 3);
    EXPECT_EQ(vertex->startWidth(), 0.1);
    EXPECT_EQ(vertex->endWidth(), 0.2);
    EXPECT_EQ(vertex->bulge(), 0.5);
    // Flag 16 sets the spline frame control point.
    EXPECT_TRUE(vertex->splineFrameControlPoint());

    // Flag 4 sets none of the flags the vertex keeps.
    const auto four = make<DXFEntity_Vertex>({{"70", "4"}});
    for (bool flag : four->flags()) {
        EXPECT_FALSE(flag);
    }
    // With every low bit set, every kept flag is true.
    const auto all = make<DXFEntity_Vertex>({{"70", "255"}});
    for (bool flag : all->flags()) {
        EXPECT_TRUE(flag);
    }
}

TEST(DXFEntity_SeqEnd, KeepsItsDefaultsWhateverItsGroups)
{
    // Common groups are given but the end marker ignores them.
    const auto seqEnd = make<DXFEntity_SeqEnd>({{"100", "AcDbEntity"}, {"8", "L"}, {"67", "1"}});
    // The type name stays "SEQEND" even though a 100 group is given.
    EXPECT_EQ(seqEnd->typeName(), "SEQEND");
    EXPECT_EQ(seqEnd->layer(), "");
    EXPECT_TRUE(seqEnd->inModelSpace());
}

TEST(DXFEntity_Insert, KeepsEveryPlacementValue)
{
    // Only a block name is given; the counts default to one row and one column and the scale to 1
    // on each axis.
    const auto defaults = make<DXFEntity_Insert>({{"2", "B"}});
    EXPECT_EQ(defaults->blockName(), "B");
    EXPECT_EQ(defaults->columnCount(), 1);
    EXPECT_EQ(defaults->rowCount(), 1);
    expectVertex(defaults->scale(), 1, 1, 1);
    EXPECT_EQ(defaults->rotation(), 0.0);

    // The spacing groups 44/45 come after the counts, so order among these groups does not matter.
    const auto insert = make<DXFEntity_Insert>({{"2", "HOLE"},
                                                {"10", "1"},
                                                {"20", "2"},
                                                {"30", "3"},
                                                {"41", "2"},
                                                {"42", "-1"},
                                                {"43", "0.5"},
                                                {"50", "45"},
                                                {"70", "3"},
                                                {"71", "4"},
                                                {"44", "10"},
                                                {"45", "20"}});
    EXPECT_EQ(insert->blockName(), "HOLE");
    expectVertex(insert->insertionPoint(), 1, 2, 3);
    // A negative scale is kept as read rather than refused.
    expectVertex(insert->scale(), 2, -1, 0.5);
    // Rotation stays 45 as written, with no conversion from degrees.
    EXPECT_EQ(insert->rotation(), 45.0);
    EXPECT_EQ(insert->columnCount(), 3);
    EXPECT_EQ(insert->rowCount(), 4);
    EXPECT_EQ(insert->columnSpacing(), 10.0);
    EXPECT_EQ(insert->rowSpacing(), 20.0);
}

// A straight degree-1 spline from (0, 0) to (1, 1) with the given extra groups.
DXFGroupList lineSpline(DXFGroupList extra)
{
    // Two knots at each end make the degree-1 knot vector clamped, with one span from 0 to 1.
    DXFGroupList groups = {{"71", "1"}, {"40", "0"}, {"40", "0"}, {"40", "1"}, {"40", "1"},
                           {"10", "0"}, {"20", "0"}, {"10", "1"}, {"20", "1"}};
    // The extra groups come last, so a repeated single value such as 71 overrides the degree,
    // while knots and weights are added to their lists.
    groups.insert(groups.end(), extra.begin(), extra.end());
    return groups;
}

TEST(DXFEntity_Spline, SendsEachPointWhereItsLaterGroupSays)
{
    // Each point goes to the list named by the group that completes its pair: 12 then 23 form the
    // end tangent (1, 2), 22 then 12 form the start tangent (4, 3).
    const auto spline = make<DXFEntity_Spline>(lineSpline({{"11", "5"},
                                                           {"21", "6"},
                                                           {"11", "7"},
                                                           {"21", "8"},
                                                           {"12", "1"},
                                                           {"23", "2"},
                                                           {"22", "3"},
                                                           {"12", "4"},
                                                           {"30", "9"}}));
    // The 11/21 pairs add fit points, not control points, so the control list stays at two.
    ASSERT_EQ(spline->controlPoints().size(), 2u);
    // The trailing 30 arrives after the last point is complete and does not set its z.
    expectVertex(spline->controlPoints()[1], 1, 1, 0);
    ASSERT_EQ(spline->fitPoints().size(), 2u);
    // Fit points keep file order, so the second is (7, 8).
    expectVertex(spline->fitPoints()[1], 7, 8, 0);
    expectVertex(spline->endTangent(), 1, 2, 0);
    expectVertex(spline->startTangent(), 4, 3, 0);
}

TEST(DXFEntity_Spline, ReadsFlagsCountsAndLists)
{
    // Flag 31 sets all five of closed, periodic, rational, planar and linear.
    const auto spline = make<DXFEntity_Spline>(lineSpline(
        {{"70", "31"}, {"72", "4"}, {"73", "2"}, {"74", "0"}, {"42", "1e-9"}, {"41", "2"}}));
    EXPECT_TRUE(spline->closed());
    EXPECT_TRUE(spline->periodic());
    EXPECT_TRUE(spline->rational());
    EXPECT_TRUE(spline->planar());
    EXPECT_TRUE(spline->linear());
    EXPECT_EQ(spline->degree(), 1);
    EXPECT_EQ(spline->knotCount(), 4);
    EXPECT_EQ(spline->controlPointCount(), 2);
    // The knot tolerance comes from group 42.
    EXPECT_EQ(spline->knotTolerance(), 1e-9);
    // No group 43 is given, so the control point tolerance keeps its default of 1e-7.
    EXPECT_EQ(spline->controlPointTolerance(), 0.0000001);
    EXPECT_EQ(spline->knots(), (std::vector<double>{0, 0, 1, 1}));
    // A lone weight is kept in the list even though two control points need two; the weights test
    // below shows it is then not used for evaluation.
    EXPECT_EQ(spline->weights(), (std::vector<double>{2}));
}

TEST(DXFEntity_Spline, DefaultsToDegreeThree)
{
    // Four control points need eight knots at degree 3.
    const auto spline = make<DXFEntity_Spline>({{"40", "0"},
                                                {"40", "0"},
                                                {"40", "0"},
                                                {"40", "0"},
                                                {"40", "1"},
                                                {"40", "1"},
                                                {"40", "1"},
                                                {"40", "1"},
                                                {"10", "0"},
                                                {"20", "0"},
                                                {"10", "1"},
                                                {"20", "1"},
                                                {"10", "2"},
                                                {"20", "1"},
                                                {"10", "3"},
                                                {"20", "0"}});
    // No group 71 is given, so the degree stays 3.
    EXPECT_EQ(spline->degree(), 3);
    // The sample count here is 4 × 24 + 1 = 97; the quarter circle below, with three control
    // points, expects 3 × 24 + 1 = 73.
    EXPECT_EQ(spline->points().size(), 4u * 24u + 1u);
}

TEST(DXFEntity_Spline, RefusesWhatCannotBeEvaluated)
{
    // The later 71 overrides the valid degree 1 in lineSpline; both 0 and 26 are refused by the
    // entity's own check.
    EXPECT_EQ(errorOf("SPLINE", lineSpline({{"71", "0"}})),
              "Error: spline degree out of range in file .\\DXFEntity line number 82");
    EXPECT_EQ(errorOf("SPLINE", lineSpline({{"71", "26"}})),
              "Error: spline degree out of range in file .\\DXFEntity line number 82");
    // The 11/21 pairs make fit points only, so no control points exist to evaluate.
    EXPECT_EQ(errorOf("SPLINE", {{"71", "3"}, {"11", "0"}, {"21", "0"}, {"11", "1"}, {"21", "1"}}),
              "Error: spline without control points in file .\\DXFEntity line number 83");
    // The extra knot gives five knots where degree 1 with two control points needs four, and the
    // spline code refuses the list.
    EXPECT_EQ(errorOf("SPLINE", lineSpline({{"40", "2"}})),
              "Error: wrong argument in file .\\Spline line number 71");
    // All knots equal: nothing lies between knot p and knot n.
    EXPECT_EQ(errorOf("SPLINE", {{"71", "1"},
                                 {"40", "0"},
                                 {"40", "0"},
                                 {"40", "0"},
                                 {"40", "0"},
                                 {"10", "0"},
                                 {"20", "0"},
                                 {"10", "1"},
                                 {"20", "1"}}),
              "Error: spline cannot be evaluated in file .\\DXFEntity line number 84");
    // Weights that cancel leave a point without value.
    EXPECT_EQ(errorOf("SPLINE", lineSpline({{"41", "1"}, {"41", "-1"}})),
              "Error: spline cannot be evaluated in file .\\Spline line number 110");
}

TEST(DXFEntity_Spline, UsesTheWeightsOnlyWhenThereIsOnePerControlPoint)
{
    // Degree 2 quarter circle; with its weights the middle sample lies on the
    // unit circle, without them (two weights for three points) it does not.
    const DXFGroupList quarter = {{"71", "2"}, {"40", "0"}, {"40", "0"}, {"40", "0"}, {"40", "1"},
                                  {"40", "1"}, {"40", "1"}, {"10", "1"}, {"20", "0"}, {"10", "1"},
                                  {"20", "1"}, {"10", "0"}, {"20", "1"}};
    DXFGroupList weighted = quarter;
    // The three weights make the degree-2 curve rational, and the middle one pulls the curve onto
    // the unit circle.
    weighted.insert(weighted.end(), {{"41", "1"}, {"41", "0.7071067811865476"}, {"41", "1"}});
    DXFGroupList partial = quarter;
    // Two weights for three control points do not match, so the curve is evaluated without
    // weights.
    partial.insert(partial.end(), {{"41", "1"}, {"41", "0.7071067811865476"}});

    const auto circle = make<DXFEntity_Spline>(weighted);
    // 73 samples: 24 per control point plus one.
    ASSERT_EQ(circle->points().size(), 73u);
    for (const Vertex3D& p : circle->points()) {
        // Every sample, not just the ends, must lie on the unit circle, which only the rational
        // form can give.
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-12);
    }
    // Index 36 is the middle of the 73 samples, where the unweighted parabola lies farthest from
    // the circle.
    const Vertex3D middle = make<DXFEntity_Spline>(partial)->points()[36];
    EXPECT_GT(std::fabs(std::hypot(middle.x(), middle.y()) - 1.0), 0.01);
}

} // namespace
