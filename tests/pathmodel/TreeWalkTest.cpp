/*
 * Tests the walks over a PathPrimitive tree: painting in several modes that filter by tool,
 * cutting tool paths into BEGIN / plunge / path / END sequences, placing copies through
 * transformations and INSERTs of blocks and block arrays, painting a fractional stretch, finding a
 * point by fraction, stopping on blocks that instance each other, the tool-path visit and the
 * chain record. Every test builds its tree under a ROOT collection, and every walk is handed that
 * root so INSERTs can find their blocks by name. A RecordingPainter collects each call it receives
 * as text and as a call record, and the tests compare these in order. Several tests also read
 * PathPrimitive::lastId to show that walks and copies made for drawing take no ids.
 */
#include "PrimitiveTestSupport.h"
#include "support/RecordingPainter.h"

#include "pathmodel/PreOrderWalk.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathCollector.h"
#include "pathmodel/ToolRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A free-standing waypoint. Callers either attach it with add or walk it on its own.
std::unique_ptr<PathPrimitive> makeWaypoint(const Vertex3D& at)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initWaypoint(at);
    return p;
}

// An INSERT that places its block in columns and rows.
std::unique_ptr<PathPrimitive> makeArray(const QString& block, const Vertex3D& at, double angle,
                                         int columns, int rows, double columnSpacing,
                                         double rowSpacing)
{
    auto p = std::make_unique<PathPrimitive>();
    // The spacings are distances along the block's turned axes. Counts of zero or below act as one
    // copy, as the array table further down shows.
    p->initInsert(block, at, angle, columns, rows, columnSpacing, rowSpacing);
    return p;
}

// Also sets a feed factor of 1.0. A tool number of 0 counts as no tool: polylines built with it
// are left out of the tool-path visit.
std::unique_ptr<PathPrimitive> withTool(std::unique_ptr<PathPrimitive> p, int tool,
                                        bool topLevel = false)
{
    p->setTool(tool, 1.0);
    p->setTopLevelToolPath(topLevel);
    return p;
}

// A chain of straight lines through the given points; the chain and every
// line carry the tool, as generated tool paths do.
std::unique_ptr<PathPrimitive> makePolyline(const std::vector<Vertex3D>& points, int tool = 0,
                                            bool topLevel = false)
{
    auto chain = withTool(makeChain(), tool, topLevel);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Each line joins points[i-1] to points[i] and carries only the tool, not the flag. Given
        // one point or none, the chain keeps no children.
        add(*chain, withTool(makeLine(points[i - 1], points[i]), tool));
    }
    return chain;
}

bool containsText(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test gets a fresh ROOT collection. Blocks named by INSERTs must be children of it, because
// root is what every walk receives to look them up.
class TreeWalk : public ::testing::Test
{
protected:
    TreeWalk() : root(makeCollection("ROOT")) {}

    // The tree of a part: ROOT > PART > {geometry without tool, a line with
    // tool 1 that is not flagged, a waypoint}.
    PathPrimitive* buildPart()
    {
        PathPrimitive* part = add(*root, makeCollection("PART"));
        add(*part, makeLine({0, 0, 0}, {1, 0, 0}));
        add(*part, withTool(makeLine({0, 1, -2}, {1, 1, -2}), 1));
        add(*part, makeWaypoint({5, 5, 0}));
        return part;
    }

    // The painter gets the same tools as the walk. The result is the painter's texts(), one string
    // per call, in the order the walk sent them.
    Texts paintTexts(const PathPrimitive& p, int mode,
                     const std::vector<Transformation>& transformations = {})
    {
        RecordingPainter painter(&tools);
        p.paint(&painter, &tools, root.get(), transformations, mode);
        return painter.texts();
    }

    // Default-constructed; the tests use tool 1 from it, including a changed plunge ramp length in
    // one test.
    ToolRepository tools;
    std::unique_ptr<PathPrimitive> root;
};

} // namespace

// ---------------------------------------------------------------------------
// The whole walk and its modes

struct ModeCase
{
    // Value handed to paint as its mode; the cases cover 0, 1, 2 and 7.
    int mode;
    Texts expected;
};

// Lets gtest name a failing case by its mode instead of printing the struct as bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "mode " << c.mode;
}

class TreeWalkModes : public TreeWalk, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(TreeWalkModes, FiltersPathsByTool)
{
    // Waypoints pass in every mode. Mode 1 drops the tooled line. Mode 2 keeps only the tooled
    // line, cut, and the waypoint. Mode 7 paints like mode 0.
    const PathPrimitive* part = buildPart();
    EXPECT_EQ(paintTexts(*part, GetParam().mode), GetParam().expected);
}

// In mode 2 the tool geometry is cut through the strategy (one pass of depth
// 2 with the default tool, straight plunge); in mode 0 it is painted as it is.
INSTANTIATE_TEST_SUITE_P(
    AllModes, TreeWalkModes,
    ::testing::Values(
        ModeCase{0, {"LINE (0,0,0)-(1,0,0)", "LINE (0,1,-2)-(1,1,-2)", "WAYPOINT (5,5,0)"}},
        ModeCase{1, {"LINE (0,0,0)-(1,0,0)", "WAYPOINT (5,5,0)"}},
        ModeCase{2,
                 {"BEGIN Line - PART", "LINE (0,1,0)-(0,1,-2)", "LINE (0,1,-2)-(1,1,-2)", "END",
                  "WAYPOINT (5,5,0)"}},
        ModeCase{7, {"LINE (0,0,0)-(1,0,0)", "LINE (0,1,-2)-(1,1,-2)", "WAYPOINT (5,5,0)"}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) {
        // Instance names such as Mode2 come from the mode number.
        return "Mode" + std::to_string(info.param.mode);
    });

TEST_F(TreeWalk, FlaggedToolPathIsCutInEveryModeThatLetsItPass)
{
    PathPrimitive* part = add(*root, makeCollection("PART"));
    add(*part, makePolyline({{0, 0, -1}, {4, 0, -1}}, 1, true));
    // The cut starts with a plunge from z 0 down to the path's start depth of -1. The BEGIN text
    // joins the chain's name and its parent's name.
    const Texts cut = {"BEGIN Chain - PART", "LINE (0,0,0)-(0,0,-1)", "LINE (0,0,-1)-(4,0,-1)",
                       "END"};
    EXPECT_EQ(paintTexts(*part, 0), cut);
    EXPECT_EQ(paintTexts(*part, 2), cut);
    // Mode 1 leaves out anything with a tool, so the flagged path yields no calls at all.
    EXPECT_EQ(paintTexts(*part, 1), Texts{});
}

TEST_F(TreeWalk, UnflaggedToolPathIsBareOutsideModeTwoAndItsUntooledPartsDropInModeTwo)
{
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* chain = add(*part, withTool(makeChain(), 1));
    add(*chain, withTool(makeLine({0, 0, -1}, {4, 0, -1}), 1));
    add(*chain, makeLine({4, 0, -1}, {4, 4, -1}));

    // Outside mode 2 the tool chain is painted element by element, and its untooled second line is
    // painted too.
    EXPECT_EQ(paintTexts(*part, 0), (Texts{"LINE (0,0,-1)-(4,0,-1)", "LINE (4,0,-1)-(4,4,-1)"}));
    // In mode 2 the chain is cut as if flagged; inside the cut only the
    // elements with a tool of their own pass.
    EXPECT_EQ(paintTexts(*part, 2), (Texts{"BEGIN Chain - PART", "LINE (0,0,0)-(0,0,-1)",
                                           "LINE (0,0,-1)-(4,0,-1)", "END"}));
}

TEST_F(TreeWalk, ModeTwoCutsEachPathOfAFlaggedCollectionAndOfAToolContainer)
{
    // A generated container with the tool, holding an offset result that is a
    // collection flagged as a tool path whose chains carry the tool unflagged.
    PathPrimitive* container = add(*root, withTool(makeCollection("TOOLPATH"), 2));
    PathPrimitive* result = add(*container, withTool(makeCollection("RESULT"), 2, true));
    add(*result, makePolyline({{0, 0, -1}, {1, 0, -1}}, 2));
    add(*result, makePolyline({{5, 0, -1}, {6, 0, -1}}, 2));
    // Each chain of RESULT gets its own BEGIN, plunge and END. The name comes from the chain's
    // direct parent, RESULT, not from the TOOLPATH container.
    const Texts texts = paintTexts(*container, 2);
    EXPECT_EQ(texts, (Texts{"BEGIN Chain - RESULT", "LINE (0,0,0)-(0,0,-1)",
                            "LINE (0,0,-1)-(1,0,-1)", "END", "BEGIN Chain - RESULT",
                            "LINE (5,0,0)-(5,0,-1)", "LINE (5,0,-1)-(6,0,-1)", "END"}));
}

TEST_F(TreeWalk, TransformationsPlaceACopyAndLeaveTheTreeAsItIs)
{
    PathPrimitive* line = add(*root, makeLine({1, 0, 0}, {2, 0, 0}));
    // The list is applied front to back. The quarter turn takes (1,0,0)-(2,0,0) to
    // (0,1,0)-(0,2,0), and the shift then adds 10 in x. Applied the other way round, the line
    // would land at x 0.
    const std::vector<Transformation> placement = {{90.0, {0, 0, 0}}, {0.0, {10, 0, 0}}};
    EXPECT_EQ(paintTexts(*line, 0, placement), Texts{"LINE (10,1,0)-(10,2,0)"});
    // The walk places a copy, so the stored endpoints keep their own coordinates.
    EXPECT_EQ(line->endpoint(false), Vertex3D(1, 0, 0));
    EXPECT_EQ(line->endpoint(true), Vertex3D(2, 0, 0));
}

TEST_F(TreeWalk, TransformationsPlaceACutToolPathWithItsPlan)
{
    PathPrimitive* path = add(*root, makePolyline({{1, 0, -1}, {2, 0, -1}}, 1, true));
    RecordingPainter painter(&tools);
    path->paint(&painter, &tools, root.get(), {{90.0, {0, 0, 0}}, {0.0, {10, 0, 0}}}, 2);
    // Call 0 is the BEGIN; calls 1 and 2 are the plunge and the pass, both already in placed
    // coordinates.
    EXPECT_EQ(painter.texts()[1], "LINE (10,1,0)-(10,1,-1)");
    EXPECT_EQ(painter.texts()[2], "LINE (10,1,-1)-(10,2,-1)");
    // The painter keeps one chain record per cut path. Its pass start is the placed point above
    // the start at z 0, and its level point is the placed end (2,0,-1) of the single pass.
    ASSERT_EQ(painter.chains().size(), 1u);
    EXPECT_EQ(painter.chains()[0].passStart(), Vertex3D(10, 1, 0));
    EXPECT_EQ(painter.chains()[0].passLevelPoint(), Vertex3D(10, 2, -1));
}

TEST_F(TreeWalk, AnInsertPaintsItsBlockAtEveryCopyOfItsArray)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makeLine({1, 0, 0}, {2, 0, 0}));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    add(*part, makeArray("BLOCK", {5, 0, 0}, 90.0, 4, 3, 10.0, 20.0));
    // An INSERT naming a block that is not under root paints nothing and raises no error here;
    // pointAt, by contrast, refuses it.
    add(*part, makeInsert("MISSING", {0, 0, 0}, 0.0));

    // Turned a quarter, the columns run up the Y axis and the rows towards -X;
    // row by row, each row column by column.
    Texts expected;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Example: row 2, column 3 gives x = 5 - 40 = -35 and y from 31 to 32. This is the
            // last copy checked below.
            const std::string x = std::to_string(5 - 20 * row);
            expected.push_back("LINE (" + x + "," + std::to_string(1 + 10 * column) + ",0)-(" + x +
                               "," + std::to_string(2 + 10 * column) + ",0)");
        }
    }
    EXPECT_EQ(paintTexts(*part, 0), expected);
    // Placed once more by the walk's own transformations.
    const Texts raised = paintTexts(*part, 0, {{0.0, {0, 0, 3}}});
    ASSERT_EQ(raised.size(), 12u);
    EXPECT_EQ(raised.front(), "LINE (5,1,3)-(5,2,3)");
    EXPECT_EQ(raised.back(), "LINE (-35,31,3)-(-35,32,3)");
    // The block itself is not moved.
    EXPECT_EQ(block->childAt(0)->endpoint(false), Vertex3D(1, 0, 0));
    EXPECT_EQ(block->childAt(0)->endpoint(true), Vertex3D(2, 0, 0));
}

TEST_F(TreeWalk, ModeTwoCutsTheToolPathsOfABlockInstance)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makePolyline({{1, 0, -1}, {2, 0, -1}}, 1));
    add(*block, makeLine({0, 0, 0}, {0, 1, 0}));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    add(*part, makeInsert("BLOCK", {5, 0, 0}, 90.0));

    // In mode 2 the block's tooled but unflagged polyline is cut at its placed position, and the
    // BEGIN names the block as the chain's parent.
    EXPECT_EQ(paintTexts(*part, 2), (Texts{"BEGIN Chain - BLOCK", "LINE (5,1,0)-(5,1,-1)",
                                           "LINE (5,1,-1)-(5,2,-1)", "END"}));
    // Mode 1 keeps only the untooled line: turned a quarter, (0,0)-(0,1) becomes (0,0)-(-1,0), and
    // the base point then adds 5 in x.
    EXPECT_EQ(paintTexts(*part, 1), Texts{"LINE (5,0,0)-(4,0,0)"});
}

TEST_F(TreeWalk, APartHoldsAToolWhereAPathOfItOrOfABlockItPlacesHasOne)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    PathPrimitive* deep = add(*block, makeLine({0, 0, 0}, {0, 1, 0}));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* inner = add(*part, makeCollection("INNER"));
    add(*inner, makeLine({0, 0, 0}, {1, 0, 0}));
    add(*inner, makeInsert("BLOCK", {5, 0, 0}, 90.0));
    add(*part, makeInsert("MISSING", {0, 0, 0}, 0.0));
    // No tool anywhere, even through INSERTs, so modes 0 and 1 paint the same. The INSERT of a
    // missing block does not count.
    EXPECT_FALSE(part->holdsTool(root.get()));
    EXPECT_EQ(paintTexts(*part, 0), paintTexts(*part, 1));

    // A tool set deep inside the placed block is enough to make the part hold a tool, and the two
    // modes then differ.
    deep->setTool(1, 1.0);
    EXPECT_TRUE(part->holdsTool(root.get()));
    EXPECT_NE(paintTexts(*part, 0), paintTexts(*part, 1));
}

TEST_F(TreeWalk, PaintPrimitiveGoesElementByElementWithoutStrategy)
{
    PathPrimitive* path = add(*root, withTool(makeChain(), 1, true));
    add(*path, withTool(makeLine({0, 0, -1}, {1, 0, -1}), 1));
    add(*path, withTool(makeArc({1, 1, -1}, 1, 270, 360), 1));
    RecordingPainter painter(&tools);
    // paintPrimitive sends only the elements, with no BEGIN, plunge or END, even for a flagged
    // tool path. The arc's texts show its stored start and end points.
    path->paintPrimitive(&painter, root.get(), 0);
    EXPECT_EQ(painter.texts(),
              (Texts{"LINE (0,0,-1)-(1,0,-1)", "ARC (1,1) r 1 270->360 (1,0,-1)-(2,1,-1)"}));
}

// ---------------------------------------------------------------------------
// Painting a stretch

struct RangeCase
{
    // Test name, also used as the instance name.
    const char* name;
    // from and to are fractions of the total length, and they are clamped into 0..1.
    double from;
    double to;
    Texts expected;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintRangeOfChain : public TreeWalk, public ::testing::WithParamInterface<RangeCase>
{
};

// A chain of the lines (0,0,0)-(10,0,0) and (10,0,0)-(20,0,0) with a point
// between them.
TEST_P(PaintRangeOfChain, PaintsTheStretchAcrossChildren)
{
    // The point adds no length, so the total length is 20: fraction 0.5 is the joint at x 10, and
    // 0.6 is x 12.
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makePoint({10, 0, 0}));
    add(*chain, makeLine({10, 0, 0}, {20, 0, 0}));
    RecordingPainter painter(&tools);
    chain->paintRange(&painter, root.get(), 0, GetParam().from, GetParam().to);
    EXPECT_EQ(painter.texts(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintRangeOfChain,
    ::testing::Values(
        RangeCase{"SecondLineOnly", 0.6, 1.0, {"LINE (12,0,0)-(20,0,0)"}},
        // The end of the first line is no stroke of length 0; the point at
        // the joint lies within the stretch and is painted whole.
        RangeCase{"FromTheJoint", 0.5, 1.0, {"POINT (10,0,0)", "LINE (10,0,0)-(20,0,0)"}},
        RangeCase{"ToTheJoint", 0.0, 0.5, {"LINE (0,0,0)-(10,0,0)", "POINT (10,0,0)"}},
        RangeCase{"AcrossTheJoint",
                  0.25,
                  0.75,
                  {"LINE (5,0,0)-(10,0,0)", "POINT (10,0,0)", "LINE (10,0,0)-(15,0,0)"}},
        RangeCase{"WithinTheFirstLine", 0.1, 0.2, {"LINE (2,0,0)-(4,0,0)"}},
        RangeCase{"Clamped",
                  -3.0,
                  7.0,
                  {"LINE (0,0,0)-(10,0,0)", "POINT (10,0,0)", "LINE (10,0,0)-(20,0,0)"}},
        RangeCase{"EmptyStretchAtTheEnd", 1.0, 1.0, {}},
        RangeCase{"EmptyStretchInside", 0.3, 0.3, {}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(TreeWalk, PaintRangeOfALine)
{
    auto line = makeLine({0, 0, 0}, {4, 0, 0});
    RecordingPainter painter(&tools);
    line->paintRange(&painter, root.get(), 0, 0.25, 0.75);
    // Fractions outside 0..1 are clamped, so -1..2 paints the whole line.
    line->paintRange(&painter, root.get(), 0, -1, 2);
    EXPECT_EQ(painter.texts(), (Texts{"LINE (1,0,0)-(3,0,0)", "LINE (0,0,0)-(4,0,0)"}));
    // When from is greater than to, nothing is painted backwards. Instead the walk raises the
    // not-supported error, which errorOf returns as text.
    EXPECT_EQ(errorOf([&] { line->paintRange(&painter, root.get(), 0, 0.75, 0.25); }),
              "Error: at this time feature not supported in file .\\PathPrimitive line number "
              "305");
}

TEST_F(TreeWalk, PaintRangeOfAnArcStartsAtItsStoredStartPoint)
{
    auto arc = makeArc({0, 0, 0}, 1, 0, 90);
    RecordingPainter painter(&tools);
    arc->paintRange(&painter, root.get(), 0, 0.0, 0.5);
    ASSERT_EQ(painter.calls.size(), 1u);
    const ArcInfo& piece = painter.calls[0].arc;
    EXPECT_EQ(painter.texts()[0], "ARC (0,0) r 1 0->45 (1,0,0)-(0.707107,0.707107,0)");
    // Compared exactly: the piece reuses the arc's stored start point instead of recomputing it
    // from the start angle.
    EXPECT_EQ(piece.startPoint().x(), arc->endpoint(false).x());
    EXPECT_EQ(piece.startPoint().y(), arc->endpoint(false).y());
}

TEST_F(TreeWalk, PaintRangeOfAClockwiseArcRunsItsWay)
{
    auto arc = makeArc({0, 0, 0}, 2, 180, 90);
    RecordingPainter painter(&tools);
    arc->paintRange(&painter, root.get(), 0, 0.5, 1.0);
    // Halfway along the clockwise sweep from 180 to 90 is 135 degrees. The piece keeps the arc's
    // direction and runs from there to 90.
    EXPECT_EQ(painter.texts(), Texts{"ARC (0,0) r 2 135->90 (-1.41421,1.41421,0)-(0,2,0)"});
}

TEST_F(TreeWalk, PaintRangeNeverSendsAPieceShorterThanThePointTolerance)
{
    RecordingPainter painter(&tools);
    // An arc piece of near-zero sweep would run as a whole circle.
    auto arc = makeArc({0, 0, 0}, 1, 0, 90);
    // One ten-millionth of a quarter circle of radius 1 is about 1.6e-7 long, below the bound, so
    // it is not sent. Empty stretches at either end are not sent either.
    arc->paintRange(&painter, root.get(), 0, 0.5, 0.5 + 1e-7);
    arc->paintRange(&painter, root.get(), 0, 0.0, 0.0);
    arc->paintRange(&painter, root.get(), 0, 1.0, 1.0);
    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    // On this unit line, 0.00004 is under the bound and 0.00006 is just over, so the tolerance
    // lies between them.
    line->paintRange(&painter, root.get(), 0, 0.5, 0.50004);
    EXPECT_EQ(painter.texts(), Texts{});

    // Just above the bound the piece is sent.
    line->paintRange(&painter, root.get(), 0, 0.5, 0.50006);
    EXPECT_EQ(painter.calls.size(), 1u);
}

TEST_F(TreeWalk, PaintRangeSendsANearZeroSweepOfALongArcAsItsChord)
{
    auto arc = makeArc({0, 0, 0}, 100000, 0, 90);
    RecordingPainter painter(&tools);
    // 0.000009 degrees: about 0.016 long.
    arc->paintRange(&painter, root.get(), 0, 0.0, 1e-7);
    ASSERT_EQ(painter.calls.size(), 1u);
    // About 0.016 is long enough to send, but the sweep is tiny, so a straight chord is sent from
    // the stored start. Its end y is compared with r times the sine of the swept angle.
    EXPECT_EQ(painter.calls[0].kind, PainterCall::Kind::Line);
    EXPECT_EQ(painter.calls[0].from, arc->endpoint(false));
    EXPECT_NEAR(painter.calls[0].to.y(), 100000 * std::sin(9e-6 * kPi / 180.0), 1e-9);
}

TEST_F(TreeWalk, PaintRangeOfPointsAndOfAChainWithoutLength)
{
    RecordingPainter painter(&tools);
    makePoint({1, 2, 3})->paintRange(&painter, root.get(), 0, 0.2, 0.4);
    makeWaypoint({4, 5, 6})->paintRange(&painter, root.get(), 0, 0.9, 0.9);
    auto single = makeChain();
    add(*single, makePoint({7, 8, 9}));
    single->paintRange(&painter, root.get(), 0, 0.3, 0.6);
    // Points and waypoints have no length, so any stretch, even an empty one, paints them whole.
    // So does a chain whose only child is a point.
    EXPECT_EQ(painter.texts(), (Texts{"POINT (1,2,3)", "WAYPOINT (4,5,6)", "POINT (7,8,9)"}));
}

TEST_F(TreeWalk, PaintRangeFollowsAnInsertAndTheModeFilter)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makeLine({0, 0, 0}, {4, 0, 0}));
    auto insert = makeInsert("BLOCK", {0, 10, 0}, 0.0);
    RecordingPainter painter(&tools);
    insert->paintRange(&painter, root.get(), 0, 0.5, 1.0);
    makeLine({0, 0, 0}, {4, 0, 0})->paintRange(&painter, root.get(), 2, 0.0, 1.0);
    // The INSERT's half of the block line is shifted by its base point, (0,10,0). The untooled
    // line walked in mode 2 yields nothing.
    EXPECT_EQ(painter.texts(), Texts{"LINE (2,10,0)-(4,10,0)"});
}

// ---------------------------------------------------------------------------
// Block arrays

// An array of a block that holds one circle of radius 0.25 at (1, 0.5) from
// its base point, and where the walk must paint the circle of each copy.
struct ArrayCase
{
    const char* name;
    Vertex3D at;
    double angle;
    int columns;
    int rows;
    double columnSpacing;
    double rowSpacing;
    // Expected circle centres in walk order: row by row, and column by column within each row.
    std::vector<Vertex3D> centres; // in walk order
};

void PrintTo(const ArrayCase& c, std::ostream* os)
{
    *os << c.name;
}

// Rotated3x2 example: the centre (1,0.5) turned 30 degrees is (0.616,0.933), and the base point
// moves it to (10.616,20.933). Each column adds 4 along the turned x axis, (3.464,2). Each row
// adds -5 along the turned y axis, (2.5,-4.330).
const ArrayCase kArrayCases[] = {
    {"Rotated3x2",
     {10, 20, 0},
     30.0,
     3,
     2,
     4.0,
     -5.0,
     {{10.616025404, 20.933012702, 0},
      {14.080127019, 22.933012702, 0},
      {17.544228634, 24.933012702, 0},
      {13.116025404, 16.602885683, 0},
      {16.580127019, 18.602885683, 0},
      {20.044228634, 20.602885683, 0}}},
    {"QuarterTurn2x2",
     {0, 0, 0},
     90.0,
     2,
     2,
     3.0,
     7.0,
     {{-0.5, 1, 0}, {-0.5, 4, 0}, {-7.5, 1, 0}, {-7.5, 4, 0}}},
    {"ClockwiseColumnOf3",
     {-2, 1, 0},
     -45.0,
     1,
     3,
     0.0,
     2.5,
     {{-0.939339828, 0.646446609, 0},
      {0.828427125, 2.414213562, 0},
      {2.596194078, 4.181980515, 0}}},
    // As a DXF file writes a plain instance, and what no file should hold.
    {"CountsOfZeroMeanOne", {10, 20, 0}, 30.0, 0, 0, 4.0, -5.0, {{10.616025404, 20.933012702, 0}}},
    {"NegativeCountsMeanOne",
     {10, 20, 0},
     30.0,
     -3,
     -32768,
     4.0,
     -5.0,
     {{10.616025404, 20.933012702, 0}}},
};

class BlockArrays : public TreeWalk, public ::testing::WithParamInterface<ArrayCase>
{
protected:
    BlockArrays()
    {
        // Every array case places this same block. Each copy must therefore paint one full circle
        // of radius 0.25.
        PathPrimitive* block = add(*root, makeCollection("HOLE"));
        add(*block, makeCircle({1, 0.5, 0}, 0.25));
        part = add(*root, makeCollection("PART"));
        const ArrayCase& c = GetParam();
        insert = add(*part, makeArray("HOLE", c.at, c.angle, c.columns, c.rows, c.columnSpacing,
                                      c.rowSpacing));
    }

    // Set in the constructor; both point into the tree that root owns.
    PathPrimitive* part = nullptr;
    PathPrimitive* insert = nullptr;
};

// Tolerance for comparing placed coordinates, since turning by an angle leaves rounding in the
// last digits.
constexpr double kPlaced = 1e-9;

TEST_P(BlockArrays, EveryCopySitsWhereTheTableSays)
{
    const std::vector<Vertex3D>& centres = GetParam().centres;
    // arrayCopies reports the copy count after counts of zero or below are taken as one.
    EXPECT_EQ(insert->arrayCopies(), static_cast<int>(centres.size()));
    RecordingPainter painter(&tools);
    part->paint(&painter, &tools, root.get(), {}, 0);
    ASSERT_EQ(painter.calls.size(), centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE("copy " + std::to_string(i));
        const PainterCall& call = painter.calls[i];
        ASSERT_EQ(call.kind, PainterCall::Kind::Arc);
        EXPECT_TRUE(call.arc.centre().equals(centres[i], kPlaced)) << callText(call);
        EXPECT_EQ(call.arc.radius(), 0.25);
        // A full circle is sent with equal start and end points.
        EXPECT_TRUE(call.arc.startPoint().equals(call.arc.endPoint(), kPlaced));
    }
}

TEST_P(BlockArrays, TheBoxHoldsEveryCopy)
{
    Vertex3D low = GetParam().centres.front();
    Vertex3D high = low;
    for (const Vertex3D& c : GetParam().centres) {
        low = Vertex3D(std::min(low.x(), c.x()), std::min(low.y(), c.y()), 0);
        high = Vertex3D(std::max(high.x(), c.x()), std::max(high.y(), c.y()), 0);
    }
    const Vertex3D r(0.25, 0.25, 0);
    // The INSERT's own box, the part's box and the box under an empty transformation list must all
    // equal the extreme centres widened by the radius.
    for (const BoundingBox& box :
         {insert->boundingBox(), part->boundingBox(), insert->transformedBoundingBox({})}) {
        ASSERT_TRUE(box.isValid());
        EXPECT_TRUE(box.min().equals(low - r, kPlaced)) << vertexToString(box.min()).toStdString();
        EXPECT_TRUE(box.max().equals(high + r, kPlaced)) << vertexToString(box.max()).toStdString();
    }
    // Placed by a walk, the box moves with the copies.
    const BoundingBox moved = insert->transformedBoundingBox({{0.0, {100, 0, 0}}});
    EXPECT_TRUE(moved.min().equals(low - r + Vertex3D(100, 0, 0), kPlaced));
}

TEST_P(BlockArrays, ALocalCopyHoldsEveryCopy)
{
    // Taken before the copy, so the ids of the copy can be shown to be new.
    const unsigned before = PathPrimitive::lastId();
    const std::unique_ptr<PathPrimitive> local = insert->materializeInsert(root.get());
    ASSERT_NE(local, nullptr);
    std::vector<const PathPrimitive*> circles;
    std::vector<unsigned> ids;
    walkPreOrder(*local, [&](const PathPrimitive& p) {
        ids.push_back(p.id());
        if (p.type() == PrimitiveType::ARC) {
            circles.push_back(&p);
        }
        return true;
    });
    const std::vector<Vertex3D>& centres = GetParam().centres;
    ASSERT_EQ(circles.size(), centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        EXPECT_TRUE(circles[i]->center().equals(centres[i], kPlaced)) << "copy " << i;
    }
    // A copy of a single instance is the placed block itself; the copies of
    // an array are the parts of one collection named like the block.
    EXPECT_EQ(local->name(), "HOLE");
    // A single copy is the placed HOLE block itself, holding its one circle. An array yields a
    // collection named HOLE with one child per copy.
    EXPECT_EQ(local->childCount(), centres.size() == 1 ? 1 : static_cast<int>(centres.size()));
    // It goes into the document: every primitive of it has an id of its own.
    std::sort(ids.begin(), ids.end());
    // After sorting, no two neighbouring ids are equal, so every id in the copy is distinct.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GT(ids.front(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, BlockArrays, ::testing::ValuesIn(kArrayCases),
                         [](const ::testing::TestParamInfo<ArrayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TreeWalk, ModeTwoCutsTheToolPathsOfEveryCopyOfAnArray)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makePolyline({{1, 0, -1}, {2, 0, -1}}, 1));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    add(*part, makeArray("BLOCK", {5, 0, 0}, 0.0, 2, 1, 10.0, 0.0));

    // Each of the two copies is cut on its own: the block path (1..2,0,-1) is moved by the base
    // point to 6..7, and the second column adds 10 more.
    EXPECT_EQ(paintTexts(*part, 2),
              (Texts{"BEGIN Chain - BLOCK", "LINE (6,0,0)-(6,0,-1)", "LINE (6,0,-1)-(7,0,-1)",
                     "END", "BEGIN Chain - BLOCK", "LINE (16,0,0)-(16,0,-1)",
                     "LINE (16,0,-1)-(17,0,-1)", "END"}));
}

TEST_F(TreeWalk, ArraysInsideArraysMultiply)
{
    PathPrimitive* hole = add(*root, makeCollection("HOLE"));
    add(*hole, makePoint({0, 0, 0}));
    PathPrimitive* plate = add(*root, makeCollection("PLATE"));
    add(*plate, makeArray("HOLE", {1, 1, 0}, 0.0, 2, 1, 1.0, 0.0));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    add(*part, makeArray("PLATE", {0, 0, 0}, 90.0, 1, 2, 0.0, 10.0));

    // The second plate lies 10 along the turned Y axis: at -10 in X.
    EXPECT_EQ(paintTexts(*part, 0),
              (Texts{"POINT (-1,1,0)", "POINT (-1,2,0)", "POINT (-11,1,0)", "POINT (-11,2,0)"}));
    // The points have no extent, so the box corners are the extreme points of the four copies.
    const BoundingBox box = part->boundingBox();
    EXPECT_TRUE(box.min().equals({-11, 1, 0}, kPlaced));
    EXPECT_TRUE(box.max().equals({-1, 2, 0}, kPlaced));
}

// The copies follow each other as the parts of a chain of equal length.
TEST_F(TreeWalk, PaintRangeAndPointAtRunThroughTheCopiesInTurn)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makeLine({0, 0, 0}, {4, 0, 0}));
    const auto insert = makeArray("BLOCK", {0, 0, 0}, 0.0, 1, 3, 0.0, 10.0);
    RecordingPainter painter(&tools);
    // Each of the three copies takes a third of the length. 0.25 is three quarters into copy 0 (x
    // 3), and 0.5 is halfway into copy 1 (x 2).
    insert->paintRange(&painter, root.get(), 0, 0.25, 0.5);
    EXPECT_EQ(painter.texts(), (Texts{"LINE (3,0,0)-(4,0,0)", "LINE (0,10,0)-(2,10,0)"}));
    RecordingPainter whole(&tools);
    insert->paintRange(&whole, root.get(), 0, 0.0, 1.0);
    EXPECT_EQ(whole.texts(),
              (Texts{"LINE (0,0,0)-(4,0,0)", "LINE (0,10,0)-(4,10,0)", "LINE (0,20,0)-(4,20,0)"}));
    // 0.5 is halfway along copy 1, at (2,10). 0.75 is a quarter into copy 2, at (1,20).
    EXPECT_TRUE(insert->pointAt(root.get(), 0.5).equals({2, 10, 0}, kPlaced));
    EXPECT_TRUE(insert->pointAt(root.get(), 0.75).equals({1, 20, 0}, kPlaced));
    EXPECT_EQ(insert->pointAt(root.get(), 0.0), Vertex3D(0, 0, 0));
}

// Painting, boxes, points, cutting and the tool-path visit make copies for a
// moment; none of them may take an id: ids are saved, and the file must stay
// loadable however often the view is drawn.
TEST_F(TreeWalk, WalksTakeNoIds)
{
    PathPrimitive* inner = add(*root, makeCollection("INNER"));
    add(*inner, makePolyline({{0, 0, -1}, {3, 0, -1}, {3, 2, -1}}, 1, true));
    add(*inner, makeCircle({0, 0, 0}, 1));
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makeArray("INNER", {1, 1, 0}, 30.0, 3, 2, 5.0, 5.0));
    add(*block, makeLine({0, 0, 0}, {9, 0, 0}));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* insert = add(*part, makeArray("BLOCK", {0, 0, 0}, 45.0, 2, 2, 20.0, 20.0));
    // Makes the mode-2 cuts of tool 1 use a plunge ramp length of 4 instead of the default 0, so
    // the ramp is walked as well.
    tools.tool(1)->setPlungeRampLen(4.0);
    const std::vector<Transformation> placement = {{15.0, {1, 2, 0}}};

    const unsigned before = PathPrimitive::lastId();
    // Fifty rounds make a leak of even one id per round show clearly in the counter.
    for (int repaint = 0; repaint < 50; ++repaint) {
        RecordingPainter painter(&tools);
        for (int mode : {0, 1, 2}) {
            part->paint(&painter, &tools, root.get(), {}, mode);
            part->paint(&painter, &tools, root.get(), placement, mode);
            insert->paint(&painter, &tools, root.get(), placement, mode);
        }
        inner->childAt(0)->paint(&painter, &tools, root.get(), placement, 2);
        insert->paintRange(&painter, root.get(), 0, 0.2, 0.7);
        insert->pointAt(root.get(), 0.3);
        part->boundingBox();
        insert->transformedBoundingBox(placement);
        insert->makeChainInfo();
        ToolPathCollector collector;
        root->visitToolPaths(collector, root.get());
        // Confirms that something was actually painted, so an unchanged id counter cannot come
        // from an empty walk.
        ASSERT_FALSE(painter.calls.empty());
    }
    EXPECT_EQ(PathPrimitive::lastId(), before);
}

// ---------------------------------------------------------------------------
// Points along a path

TEST_F(TreeWalk, PointAtOnElementsWrapsTheFraction)
{
    auto line = makeLine({0, 0, 0}, {4, 0, 2});
    EXPECT_EQ(line->pointAt(root.get(), 0.5), Vertex3D(2, 0, 1));
    // Fractions wrap into 0..1: 1.0 is the start again, 1.25 acts as 0.25, and -0.25 acts as 0.75.
    EXPECT_EQ(line->pointAt(root.get(), 1.0), Vertex3D(0, 0, 0));
    EXPECT_EQ(line->pointAt(root.get(), 1.25), Vertex3D(1, 0, 0.5));
    EXPECT_EQ(line->pointAt(root.get(), -0.25), Vertex3D(3, 0, 1.5));
    auto arc = makeArc({0, 0, 0}, 1, 0, 180);
    // Halfway along a half circle from 0 to 180 degrees is the top point, (0,1,0).
    EXPECT_EQ(arc->pointAt(root.get(), 0.5), Vertex3D(0, 1, 0));
    // A point or waypoint gives its own position for any fraction.
    EXPECT_EQ(makePoint({1, 2, 3})->pointAt(root.get(), 0.7), Vertex3D(1, 2, 3));
    EXPECT_EQ(makeWaypoint({1, 2, 3})->pointAt(root.get(), 0.7), Vertex3D(1, 2, 3));
}

TEST_F(TreeWalk, PointAtTheExactEndOfAChildIsThatChildsEnd)
{
    // The second line starts 0.0005 off the first one's end (within the
    // chaining tolerance), so the two ends can be told apart.
    auto chain = makeChain();
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makeLine({10, 0.0005, 0}, {10, 10.0005, 0}));
    // At exactly 0.5 the first line's end, (10,0), is returned, not the second line's start,
    // (10,0.0005).
    const Vertex3D joint = chain->pointAt(root.get(), 0.5);
    EXPECT_EQ(joint.x(), 10.0);
    EXPECT_EQ(joint.y(), 0.0);
    EXPECT_EQ(chain->pointAt(root.get(), 0.25), Vertex3D(5, 0, 0));
    EXPECT_EQ(chain->pointAt(root.get(), 0.75), Vertex3D(10, 5.0005, 0));
    // The fraction wraps here too: 1.0 of the chain is its start.
    EXPECT_EQ(chain->pointAt(root.get(), 1.0), Vertex3D(0, 0, 0));
}

TEST_F(TreeWalk, PointAtSkipsPartsWithoutLength)
{
    auto chain = makeChain();
    add(*chain, makePoint({0, 0, 0}));
    add(*chain, makeLine({0, 0, 0}, {10, 0, 0}));
    add(*chain, makePoint({10, 0, 0}));
    add(*chain, makeLine({10, 0, 0}, {20, 0, 0}));
    EXPECT_EQ(chain->pointAt(root.get(), 0.0), Vertex3D(0, 0, 0));
    // The points add no length: the two lines of 10 share the fractions, and 0.5 lands on their
    // joint.
    EXPECT_EQ(chain->pointAt(root.get(), 0.5), Vertex3D(10, 0, 0));
    EXPECT_EQ(chain->pointAt(root.get(), 0.6), Vertex3D(12, 0, 0));
    auto single = makeChain();
    add(*single, makePoint({7, 8, 9}));
    // A chain without any length gives the position of its only point.
    EXPECT_EQ(single->pointAt(root.get(), 0.4), Vertex3D(7, 8, 9));
}

TEST_F(TreeWalk, PointAtFollowsAnInsert)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    add(*block, makeLine({0, 0, 0}, {4, 0, 0}));
    PathPrimitive* insert = add(*root, makeInsert("BLOCK", {1, 1, 0}, 90.0));
    // A quarter into the block line is (1,0). Turned a quarter this becomes (0,1), and the base
    // point (1,1) moves it to (1,2).
    EXPECT_EQ(insert->pointAt(root.get(), 0.25), Vertex3D(1, 2, 0));
}

TEST_F(TreeWalk, PointAtRefusesWhatHoldsNoPoint)
{
    const std::string wrong = "Error: wrong argument in file .\\PathPrimitive line number 500";
    // An empty chain, a default-constructed primitive and an INSERT of a missing block all raise
    // the wrong-argument error instead of giving a point.
    EXPECT_EQ(errorOf([&] { makeChain()->pointAt(root.get(), 0.5); }), wrong);
    EXPECT_EQ(errorOf([&] { PathPrimitive().pointAt(root.get(), 0.5); }), wrong);
    EXPECT_EQ(errorOf([&] { makeInsert("MISSING", {}, 0)->pointAt(root.get(), 0.5); }), wrong);
}

// ---------------------------------------------------------------------------
// Blocks that instance themselves

class CyclicBlocks : public TreeWalk
{
protected:
    // ROOT > A {line, INSERT of B}, B {line, INSERT of A}, PART {INSERT of A}
    CyclicBlocks()
    {
        PathPrimitive* a = add(*root, makeCollection("A"));
        add(*a, withTool(makeLine({0, 0, 0}, {1, 0, 0}), 1));
        add(*a, makeInsert("B", {1, 0, 0}, 0));
        PathPrimitive* b = add(*root, makeCollection("B"));
        add(*b, withTool(makeLine({0, 0, 0}, {1, 0, 0}), 1));
        add(*b, makeInsert("A", {1, 0, 0}, 0));
        part = add(*root, makeCollection("PART"));
        add(*part, makeInsert("A", {0, 0, 0}, 0));
    }

    PathPrimitive* part = nullptr;
};

TEST_F(CyclicBlocks, EveryWalkStopsWithAnError)
{
    RecordingPainter painter(&tools);
    // The INSERT of A that PART holds; paintRange is started on it directly.
    const PathPrimitive* insert = part->childAt(0);
    const auto nested = [](const std::string& text) { return containsText(text, "nested"); };
    // Both modes must stop with the error. Mode 2 takes the cutting route through the tooled lines
    // of A and B, and mode 0 paints them as they are.
    for (int mode : {0, 2}) {
        EXPECT_PRED1(nested, errorOf([&] { part->paint(&painter, &tools, root.get(), {}, mode); }))
            << "mode " << mode;
    }
    EXPECT_PRED1(nested, errorOf([&] { part->paintPrimitive(&painter, root.get(), 0); }));
    EXPECT_PRED1(nested, errorOf([&] { insert->paintRange(&painter, root.get(), 0, 0, 1); }));
    ToolPathCollector collector;
    EXPECT_PRED1(nested, errorOf([&] { root->visitToolPaths(collector, root.get()); }));
}

TEST_F(TreeWalk, PointAtStopsInBlocksThatHoldOnlyEachOther)
{
    // C and D have no length of their own; the point is sought in the
    // instance each of them holds.
    add(*add(*root, makeCollection("C")), makeInsert("D", {1, 0, 0}, 0));
    add(*add(*root, makeCollection("D")), makeInsert("C", {1, 0, 0}, 0));
    const auto insert = makeInsert("C", {0, 0, 0}, 0);
    // pointAt keeps seeking through instances that have no length of their own, so it too must
    // stop with the nested error instead of recursing without end.
    EXPECT_TRUE(containsText(errorOf([&] { insert->pointAt(root.get(), 0.5); }), "nested"));
}

TEST_F(TreeWalk, DeepButFiniteNestingIsPainted)
{
    // BLOCK0 holds a line; BLOCKk holds an INSERT of BLOCKk-1 moved by 1 in x.
    PathPrimitive* first = add(*root, makeCollection("BLOCK0"));
    add(*first, makeLine({0, 0, 0}, {1, 0, 0}));
    for (int k = 1; k <= 20; ++k) {
        PathPrimitive* block = add(*root, makeCollection(QString("BLOCK%1").arg(k)));
        add(*block, makeInsert(QString("BLOCK%1").arg(k - 1), {1, 0, 0}, 0));
    }
    auto top = makeInsert("BLOCK20", {0, 0, 0}, 0);
    // Each of the twenty INSERT levels adds 1 in x, so the line lands at 20..21. Whatever stops
    // cycles must still let this depth through.
    EXPECT_EQ(paintTexts(*top, 0), Texts{"LINE (20,0,0)-(21,0,0)"});
}

// ---------------------------------------------------------------------------
// The tool-path visit

TEST_F(TreeWalk, VisitToolPathsRecordsTheIdsDownToEachToolPath)
{
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* drawing = add(*part, makePolyline({{0, 0, 0}, {1, 0, 0}}));
    PathPrimitive* chain = add(*part, makePolyline({{0, 0, 0}, {1, 0, 0}}, 1));
    PathPrimitive* container = add(*part, withTool(makeCollection("K"), 1));
    add(*container, makePolyline({{0, 0, 0}, {1, 0, 0}}, 1, true));
    Q_UNUSED(drawing);

    ToolPathCollector collector;
    root->visitToolPaths(collector, root.get());
    // The tool-0 drawing is not reported. The tooled chain is reported. The container with a tool
    // is reported itself, and the visit does not go on into its flagged polyline.
    const QList<QList<unsigned>> expected = {{root->id(), part->id(), chain->id()},
                                             {root->id(), part->id(), container->id()}};
    EXPECT_EQ(collector.paths, expected);
    // The collector's working path is empty again after the visit, so every id pushed on the way
    // down was taken off on the way up.
    EXPECT_TRUE(collector.currentPath.isEmpty());
}

TEST_F(TreeWalk, VisitToolPathsFollowsInstancesIntoTheirBlocks)
{
    PathPrimitive* block = add(*root, makeCollection("BLOCK"));
    PathPrimitive* toolPath = add(*block, makePolyline({{0, 0, 0}, {1, 0, 0}}, 1));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* insert = add(*part, makeInsert("BLOCK", {5, 0, 0}, 0));
    PathPrimitive* toolInsert = add(*part, withTool(makeInsert("BLOCK", {9, 0, 0}, 0), 1));

    ToolPathCollector collector;
    part->visitToolPaths(collector, root.get());
    // A plain INSERT is followed into its block, so the path runs through both ids. An INSERT with
    // a tool is reported itself and is then also followed into the block.
    const QList<QList<unsigned>> expected = {
        {part->id(), insert->id(), block->id(), toolPath->id()},
        {part->id(), toolInsert->id()},
        {part->id(), toolInsert->id(), block->id(), toolPath->id()}};
    EXPECT_EQ(collector.paths, expected);
}

// ---------------------------------------------------------------------------
// The chain record of a tool path

TEST_F(TreeWalk, MakeChainInfoDescribesTheToolPath)
{
    PathPrimitive* part = add(*root, makeCollection("PART"));
    PathPrimitive* chain =
        add(*part, makePolyline({{0, 0, -3}, {4, 0, -2}, {4, 4, -3}, {0, 0, -3}}));
    chain->setName("CHAIN2");
    chain->setTool(3, 0.85);
    chain->setWorkSafeDepth(1.5);

    const ChainInfo info = chain->makeChainInfo();
    // The name joins the chain's name and its parent's name.
    EXPECT_EQ(info.name(), "CHAIN2 - PART");
    // The chain is a loop because its last point equals its first.
    EXPECT_TRUE(info.isLoop());
    EXPECT_EQ(info.chainStart(), Vertex3D(0, 0, -3));
    EXPECT_EQ(info.chainEnd(), Vertex3D(0, 0, -3));
    // The top is the highest z of the path's points, -2.
    EXPECT_DOUBLE_EQ(info.top(), -2.0);
    EXPECT_DOUBLE_EQ(info.safeDepth(), 1.5);
    EXPECT_EQ(info.tool(), 3);
    EXPECT_DOUBLE_EQ(info.feedFactor(), 0.85);
    EXPECT_EQ(info.passCount(), 1);
    // The single pass starts above the chain start, at z 0.
    EXPECT_EQ(info.passStart(), Vertex3D(0, 0, 0));

    auto alone = makeLine({0, 0, 0}, {1, 0, 0});
    alone->setName("LONE");
    // A line without a parent is named by its own name alone. Its ends differ, so it is no loop.
    EXPECT_EQ(alone->makeChainInfo().name(), "LONE");
    EXPECT_FALSE(alone->makeChainInfo().isLoop());
}
