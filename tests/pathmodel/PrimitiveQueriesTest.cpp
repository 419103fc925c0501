/*
 * Checks the geometric and descriptive queries of PathPrimitive trees: bounding boxes of arcs,
 * lines, points, containers and block instances, along with degeneracy limits, arc spans, default
 * names under translators and property-table texts. Block instances are inserts that name a
 * collection, and the tests build that collection under a shared root. They check that an insert
 * is resolved from the root, never to itself or an ancestor, and that following more than 32
 * nested inserts raises an error. The last test sends each shape as one text line on stdin to a
 * Python shapely process, reads one line back per shape, and compares lengths and boxes.
 */
#include "PrimitiveTestSupport.h"

#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolRepository.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// All six coordinates are compared with an absolute tolerance. The ASSERT returns only from this
// helper, so after an invalid box the calling test still runs its later checks.
void expectBox(const BoundingBox& box, const Vertex3D& min, const Vertex3D& max, double tol = 1e-9)
{
    ASSERT_TRUE(box.isValid());
    EXPECT_NEAR(box.min().x(), min.x(), tol);
    EXPECT_NEAR(box.min().y(), min.y(), tol);
    EXPECT_NEAR(box.min().z(), min.z(), tol);
    EXPECT_NEAR(box.max().x(), max.x(), tol);
    EXPECT_NEAR(box.max().y(), max.y(), tol);
    EXPECT_NEAR(box.max().z(), max.z(), tol);
}

// Angles exactly as given, also beyond the initialiser's range.
std::unique_ptr<PathPrimitive> rawArc(const Vertex3D& centre, double r, double start, double end)
{
    // Takes whole turns off so that both angles handed to makeArc are non-negative and the smaller
    // one lies in [0, 360). Example: 700..730 gives floor(700/360) = 1, so the shift is 360 and
    // the arc is built as 340..370. -400..-390 gives floor(-1.11) = -2, so the shift is -720 and
    // the arc is built as 320..330.
    const double shift = std::floor(std::min(start, end) / 360.0) * 360.0;
    auto arc = makeArc({0, 0, 0}, r, start - shift, end - shift);
    // The rotation is a whole number of turns, so the arc still covers the same points.
    arc->rotate(shift);
    arc->translate(centre);
    return arc;
}

// cos 45° = sin 45°, the coordinates of the 45° and 135° endpoints on a unit circle.
const double h = std::sqrt(0.5);

} // namespace

TEST(BoundingBox, ArcsLinesAndPoints)
{
    expectBox(makeArc({0, 0, 0}, 1, 0, 90)->boundingBox(), {0, 0, 0}, {1, 1, 0});
    // Swapping the angles must still give the quarter-circle box.
    expectBox(makeArc({0, 0, 0}, 1, 90, 0)->boundingBox(), {0, 0, 0}, {1, 1, 0});
    // The arc from 45 to 135 passes 90°, so max y is the full radius 1, while x runs only between
    // the two endpoints, -h and h.
    expectBox(makeArc({0, 0, 0}, 1, 45, 135)->boundingBox(), {-h, h, 0}, {h, 1, 0});
    expectBox(makeCircle({1, 1, 0}, 2)->boundingBox(), {-1, -1, 0}, {3, 3, 0});
    // The arc from 300 to 390 crosses 0°, so max x is the centre plus the radius, 5 + 2 = 7. Max y
    // is at 390° = 30°, giving 2·sin 30 = 1. Min y is the 300° endpoint, -2·sin 60.
    expectBox(makeArc({5, 0, 0}, 2, 300, 390)->boundingBox(),
              {5 + 2 * std::cos(degreesToRadians(300)), -2 * std::sin(degreesToRadians(60)), 0},
              {7, 1, 0});
    // 700..730 is the same as -20..10. It crosses 0°, so max x is 1. Min x is cos 20 at 700°, and
    // y runs from -sin 20 to sin 10.
    expectBox(rawArc({0, 0, 0}, 1, 700, 730)->boundingBox(),
              {std::cos(degreesToRadians(20)), -std::sin(degreesToRadians(20)), 0},
              {1, std::sin(degreesToRadians(10)), 0});
    // A line's box is the per-axis min and max of its two endpoints.
    expectBox(makeLine({3, -1, 2}, {-4, 5, -6})->boundingBox(), {-4, -1, -6}, {3, 5, 2});
    expectBox(makePoint({1, 2, 3})->boundingBox(), {1, 2, 3}, {1, 2, 3});
    // A default-constructed primitive has no extent, so its box is invalid.
    EXPECT_FALSE(PathPrimitive().boundingBox().isValid());
}

TEST(BoundingBox, ContainersWidenOverValidChildren)
{
    // Empty containers yield an invalid box, not a zero box at the origin.
    EXPECT_FALSE(makeCollection()->boundingBox().isValid());
    EXPECT_FALSE(makeChain()->boundingBox().isValid());
    auto collection = makeCollection();
    // The empty sub-collections add nothing. The box spans only the line and the point: x -2..1, y
    // 0..5, z 0..1.
    add(*collection, makeCollection());
    add(*collection, makeLine({0, 0, 0}, {1, 1, 1}));
    add(*collection, makeCollection());
    add(*collection, makePoint({-2, 5, 0}));
    expectBox(collection->boundingBox(), {-2, 0, 0}, {1, 5, 1});

    auto root = makeCollection("ROOT");
    PathPrimitive* part = add(*root, makeCollection("PART"));
    // An insert naming a block that does not exist leaves its container without a valid box.
    add(*part, makeInsert("MISSING", {0, 0, 0}, 0));
    EXPECT_FALSE(part->boundingBox().isValid());
}

TEST(BoundingBox, InstancePlacesItsBlock)
{
    auto root = makeCollection("ROOT");
    PathPrimitive* block = add(*root, makeCollection("B"));
    add(*block, makeLine({1, 0, 0}, {2, 0, 0}));
    PathPrimitive* part = add(*root, makeCollection("PART"));
    // Block B's line (1,0)-(2,0) is rotated 90° to (0,1)-(0,2) and then moved by 10 in x, which
    // shows that rotation comes before translation.
    PathPrimitive* insert = add(*part, makeInsert("B", {10, 0, 0}, 90));
    expectBox(insert->boundingBox(), {10, 1, 0}, {10, 2, 0});
    expectBox(part->boundingBox(), {10, 1, 0}, {10, 2, 0});
    // The tree itself is not changed.
    EXPECT_EQ(block->childAt(0)->endpoint(false), Vertex3D(1, 0, 0));
}

TEST(BoundingBox, NestedInstancesAreFoundFromTheDocumentRoot)
{
    auto root = makeCollection("ROOT");
    PathPrimitive* inner = add(*root, makeCollection("INNER"));
    add(*inner, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* outer = add(*root, makeCollection("OUTER"));
    add(*outer, makeInsert("INNER", {5, 0, 0}, 0));
    PathPrimitive* insert = add(*root, makeInsert("OUTER", {0, 100, 0}, 0));
    expectBox(insert->boundingBox(), {5, 100, 0}, {6, 100, 0});
    // The extra 90° rotation maps (5,100) to (-100,5) and (6,100) to (-100,6).
    expectBox(insert->transformedBoundingBox({{90, {0, 0, 0}}}), {-100, 5, 0}, {-100, 6, 0});
}

TEST(BoundingBox, InstanceNeverAnswersItselfOrAnAncestor)
{
    auto root = makeCollection("ROOT");
    PathPrimitive* part = add(*root, makeCollection("SELF"));
    add(*part, makeLine({0, 0, 0}, {1, 1, 0}));
    // The insert lies inside the very block it names, so it must resolve to nothing. Its parent's
    // box then covers only the line.
    PathPrimitive* insert = add(*part, makeInsert("SELF", {50, 50, 0}, 0));
    EXPECT_FALSE(insert->boundingBox().isValid());
    expectBox(part->boundingBox(), {0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(insert->materializeInsert(root.get()), nullptr);
    // Lookups through a self-referencing insert also return null rather than reaching back into
    // the ancestor.
    EXPECT_EQ(insert->findChildById(part->id(), root.get()), nullptr);

    auto named = makeInsert("LONE", {}, 0);
    named->setName("LONE");
    // With no root to search, an insert cannot be resolved even when its own name equals its block
    // name.
    EXPECT_EQ(named->materializeInsert(nullptr), nullptr);
    EXPECT_FALSE(named->boundingBox().isValid());
}

TEST(BoundingBox, InstanceCyclesRaiseInsteadOfOverflowingTheStack)
{
    const std::string prefix = "Error: block instances nested more than 32 levels deep";
    {
        auto root = makeCollection("ROOT");
        PathPrimitive* self = add(*root, makeCollection("SELF"));
        add(*self, makeLine({0, 0, 0}, {1, 0, 0}));
        add(*self, makeInsert("SELF", {1, 0, 0}, 0));
        PathPrimitive* insert = add(*root, makeInsert("SELF", {0, 0, 0}, 0));
        const std::string text = errorOf([&] { insert->boundingBox(); });
        // rfind(prefix, 0) == 0 is a starts-with test, so the message must begin with the prefix.
        // The next check requires a source-location suffix.
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_NE(text.find("in file .\\PathPrimitive line number "), std::string::npos);
    }
    {
        auto root = makeCollection("ROOT");
        PathPrimitive* a = add(*root, makeCollection("A"));
        PathPrimitive* b = add(*root, makeCollection("B"));
        // A and B insert each other. The error must surface through the insert, through the root's
        // own box, and through property row 1, which is the bounding-box row.
        add(*a, makeInsert("B", {0, 0, 0}, 0));
        add(*b, makeInsert("A", {0, 0, 0}, 0));
        PathPrimitive* insert = add(*root, makeInsert("A", {0, 0, 0}, 0));
        EXPECT_EQ(errorOf([&] { insert->boundingBox(); }).rfind(prefix, 0), 0u);
        EXPECT_EQ(errorOf([&] { root->boundingBox(); }).rfind(prefix, 0), 0u);
        EXPECT_EQ(errorOf([&] { root->propertyText(1, false); }).rfind(prefix, 0), 0u);
    }
}

TEST(BoundingBox, ThirtyTwoNestedLevelsAreFollowedAndNoMore)
{
    // Each block Bi inserts B(i+1) offset by 1 in x, and the last block holds a point. With 32
    // levels, the top insert plus B1..B31 make 32 followed inserts, and the point lands at x = 31.
    // With 33 levels there are 33, one too many, so an error is expected.
    for (int levels : {32, 33}) {
        auto root = makeCollection("ROOT");
        for (int i = 1; i <= levels; ++i) {
            PathPrimitive* block = add(*root, makeCollection(QStringLiteral("B%1").arg(i)));
            if (i < levels) {
                add(*block, makeInsert(QStringLiteral("B%1").arg(i + 1), {1, 0, 0}, 0));
            } else {
                add(*block, makePoint({0, 0, 0}));
            }
        }
        PathPrimitive* top = add(*root, makeInsert("B1", {0, 0, 0}, 0));
        if (levels == 32) {
            expectBox(top->boundingBox(), {31, 0, 0}, {31, 0, 0});
        } else {
            EXPECT_FALSE(errorOf([&] { top->boundingBox(); }).empty());
        }
    }
}

TEST(TransformedBoundingBox, ClonePlacedInOrderTreeUnchanged)
{
    const auto line = makeLine({1, 0, 0}, {2, 0, 0});
    expectBox(line->transformedBoundingBox({}), {1, 0, 0}, {2, 0, 0});
    // Transforms apply in list order: rotating first and then shifting gives (10,1)-(10,2). The
    // reverse order would give (0,11)-(0,12).
    expectBox(line->transformedBoundingBox({{90, {0, 0, 0}}, {0, {10, 0, 0}}}), {10, 1, 0},
              {10, 2, 0});
    // The query works on a copy, so the line keeps its end point.
    EXPECT_EQ(line->endpoint(true), Vertex3D(2, 0, 0));
}

TEST(Degenerate, ByKind)
{
    // Lengths up to and including 0.00005 count as degenerate: 0.00005 is degenerate and 0.0000501
    // is not.
    EXPECT_TRUE(makeLine({0, 0, 0}, {0.00004, 0, 0})->isDegenerate());
    EXPECT_TRUE(makeLine({0, 0, 0}, {0.00005, 0, 0})->isDegenerate());
    EXPECT_FALSE(makeLine({0, 0, 0}, {0.0000501, 0, 0})->isDegenerate());
    // Arcs use the same limit for their radius, and also for their sweep in degrees: a sweep of
    // 0.00004 is degenerate and 0.0001 is not.
    EXPECT_TRUE(makeArc({0, 0, 0}, 0.00005, 0, 90)->isDegenerate());
    EXPECT_FALSE(makeArc({0, 0, 0}, 0.0000501, 0, 90)->isDegenerate());
    EXPECT_TRUE(makeArc({0, 0, 0}, 1, 10, 10.00004)->isDegenerate());
    EXPECT_FALSE(makeArc({0, 0, 0}, 1, 10, 10.0001)->isDegenerate());
    EXPECT_FALSE(makeCircle({0, 0, 0}, 1)->isDegenerate());
    // Points, waypoints and default primitives are always degenerate. Containers and inserts never
    // are, even when empty.
    EXPECT_TRUE(makePoint({})->isDegenerate());
    PathPrimitive waypoint;
    waypoint.initWaypoint({});
    EXPECT_TRUE(waypoint.isDegenerate());
    EXPECT_TRUE(PathPrimitive().isDegenerate());
    EXPECT_FALSE(makeChain()->isDegenerate());
    EXPECT_FALSE(makeCollection()->isDegenerate());
    EXPECT_FALSE(makeInsert("B", {}, 0)->isDegenerate());
}

TEST(ArcSpan, BothWaysRound)
{
    // Equal angles mean a full turn in either direction. With true the span is measured through
    // increasing angles (350 up to 10 is 20); with false it is measured through decreasing angles
    // (10 down to 350 is 20).
    EXPECT_EQ(arcSpan(10, 10, true), 360);
    EXPECT_EQ(arcSpan(10, 10, false), 360);
    EXPECT_EQ(arcSpan(350, 10, true), 20);
    EXPECT_EQ(arcSpan(10, 350, false), 20);
    EXPECT_EQ(arcSpan(10, 350, true), 340);
    EXPECT_EQ(arcSpan(350, 10, false), 340);
}

TEST(Names, DefaultNamesAndBlockSuffix)
{
    // A third argument of 1 adds the SUB prefix; 0 and -1 do not. A value outside the enumeration
    // falls back to UNKNOWN.
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::ARC, 3, 0), QString("ARC3"));
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::CHAIN, 0, 1), QString("SUBCHAIN0"));
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::INSERT, 12, -1), QString("INSERT12"));
    EXPECT_EQ(PathPrimitive::defaultName(static_cast<PrimitiveType>(42), 5, 0),
              QString("UNKNOWN5"));
    const char* keywords[] = {"UNKNOWN",  "LINE",  "ARC",        "POINT",
                              "WAYPOINT", "CHAIN", "COLLECTION", "INSERT"};
    // Keywords follow the enumeration's numeric order, 0 through 7.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PathPrimitive::typeKeyword(static_cast<PrimitiveType>(i)), QString(keywords[i]));
    }
    auto insert = makeInsert("FLANGE", {}, 0);
    insert->setName("INSERT2");
    // On an insert, the block name is appended after " - ". On other kinds the name stays as it
    // was.
    insert->appendBlockName();
    EXPECT_EQ(insert->name(), QString("INSERT2 - FLANGE"));
    auto line = makeLine({0, 0, 0}, {1, 0, 0});
    line->appendBlockName();
    EXPECT_EQ(line->name(), QString("Line"));
}

// Answers every text with "de:" in front.
class MarkingTranslator : public QTranslator
{
public:
    // Ignores context and disambiguation and prefixes every source text, so translated output can
    // be recognised at a glance.
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QStringLiteral("de:") + QString::fromLatin1(source);
    }
    bool isEmpty() const override { return false; }
};

TEST(Names, DefaultNamesFollowTranslatorsInstalledAndRemoved)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // An application object exists so that translators can be installed on it.
    QCoreApplication application(argc, argv);
    EXPECT_EQ(makeLine({0, 0, 0}, {1, 0, 0})->name(), QString("Line"));
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::ARC, 3, 0), QString("ARC3"));

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(makeLine({0, 0, 0}, {1, 0, 0})->name(), QString("de:Line"));
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::ARC, 3, 0), QString("de:ARC3"));
    // The SUB prefix and the base name are translated separately and then joined, hence two
    // markers.
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::ARC, 3, 1), QString("de:SUBde:ARC3"));

    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(makeLine({0, 0, 0}, {1, 0, 0})->name(), QString("Line"));
    // Once the translator is removed, names revert at once, including the prefixed form.
    EXPECT_EQ(PathPrimitive::defaultName(PrimitiveType::ARC, 3, 1), QString("SUBARC3"));
}

// The translator outlives its application, so no language change tells the
// names that the translation is gone with the application.
TEST(Names, DefaultNamesAreUntranslatedOnceTheApplicationIsGone)
{
    // Declared before the application so that it is still alive after the application's scope
    // ends.
    MarkingTranslator translator;
    {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(makeLine({0, 0, 0}, {1, 0, 0})->name(), QString("de:Line"));
    }
    EXPECT_EQ(makeLine({0, 0, 0}, {1, 0, 0})->name(), QString("Line"));
    // Arcs are checked too, so more than one kind of default name is covered.
    EXPECT_EQ(makeArc({0, 0, 0}, 1, 0, 90)->name(), QString("Arc"));
}

TEST(PropertyTexts, HeadersAndValues)
{
    auto chain = makeChain();
    chain->setName("CHAIN2");
    add(*chain, makeLine({0, 0, 0}, {10, 0, -2}));
    add(*chain, makeLine({10, 0, -2}, {10, 5, -2}));
    // Without a tool, the chain reports 3 rows; setting a tool and a safe depth raises the count
    // to 7.
    EXPECT_EQ(chain->propertyCount(), 3);
    chain->setTool(3, 0.85);
    chain->setWorkSafeDepth(1.5);
    EXPECT_EQ(chain->propertyCount(), 7);

    const char* headers[] = {"Name",      "Bounding Box", "Object type",   "Tool name",
                             "End depth", "Safe depth",   "Feed override", "Path length"};
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(chain->propertyText(row, true), QString(headers[row]));
    }
    // Rows outside the table, whether above the end or negative, fall back to the Name row.
    EXPECT_EQ(chain->propertyText(8, true), QString("Name"));
    EXPECT_EQ(chain->propertyText(-1, true), QString("Name"));

    EXPECT_EQ(chain->propertyText(0, false), QString("CHAIN2"));
    // The box text lists only the X and Y ranges, although the chain also spans z from -2 to 0.
    EXPECT_EQ(chain->propertyText(1, false), QString("X[0<->10]\nY[0<->5]"));
    EXPECT_EQ(chain->propertyText(2, false), QString("Path"));
    EXPECT_EQ(chain->propertyText(3, false), QString("Tool nr. 3"));
    // The end depth is the chain's lowest z, -2. A feed override of 0.85 is shown as 85%.
    EXPECT_EQ(chain->propertyText(4, false), QString("-2"));
    EXPECT_EQ(chain->propertyText(5, false), QString("1.5"));
    EXPECT_EQ(chain->propertyText(6, false), QString("85%"));
    EXPECT_EQ(chain->propertyText(7, false), numberToString(chain->length()));
    EXPECT_EQ(chain->propertyText(99, false), QString("CHAIN2"));

    ToolRepository tools;
    tools.createNewTool();
    tools.createNewTool();
    tools.tool(3)->setName("End mill 6mm");
    // Given a repository, the tool row shows the tool's name. Without one, or with nullptr, it
    // shows the tool number.
    EXPECT_EQ(chain->propertyText(3, false, &tools), QString("End mill 6mm"));
    EXPECT_EQ(chain->propertyText(3, true, &tools), QString("Tool name"));
    EXPECT_EQ(chain->propertyText(0, false, &tools), QString("CHAIN2"));
    EXPECT_EQ(chain->propertyText(3, false, nullptr), QString("Tool nr. 3"));
}

TEST(PropertyTexts, ObjectTypeByKind)
{
    struct Case
    {
        // Factories rather than built objects, so each row check starts from a fresh primitive.
        std::function<std::unique_ptr<PathPrimitive>()> make;
        const char* text;
    };
    const Case cases[] = {
        {[] {
             return makeLine({0, 0, 0}, {1, 0, 0});
         },
         "Line"},
        {[] {
             return makeArc({0, 0, 0}, 1, 0, 90);
         },
         "Arc"},
        {[] {
             return makeCircle({0, 0, 0}, 1);
         },
         "Circle"},
        {[] { return makePoint({}); }, "Point"},
        {[] {
             auto w = std::make_unique<PathPrimitive>();
             w->initWaypoint({});
             return w;
         },
         "Waypoint"},
        {[] { return makeChain(); }, "Path"},
        {[] { return makeCollection(); }, "Collection of paths"},
        {[] { return makeInsert("FLANGE", {}, 0); }, "Instance of FLANGE"},
        {[] { return std::make_unique<PathPrimitive>(); }, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make()->propertyText(2, false), QString(c.text));
    }
}

// ---------------------------------------------------------------------------
// Independent check of arc lengths and boxes: python's shapely measures a
// finely sampled copy of each arc.

namespace {

// Exits with code 3 when shapely is missing so that the test can skip. Each stdin line is one
// shape, made of ';'-separated items. An L item is a two-point segment; any other item is an arc
// sampled at 2001 points evenly between its angles, or over 0..360 when the arc is flagged closed.
// Each shape prints its length followed by its bounds: min x, min y, max x, max y.
const char* const kOracle = R"(
import math, sys
try:
    from shapely.geometry import LineString, MultiLineString
except ImportError:
    sys.exit(3)
N = 2000
for text in sys.stdin:
    parts = []
    for item in text.split(';'):
        f = item.split()
        if not f:
            continue
        if f[0] == 'L':
            x0, y0, x1, y1 = map(float, f[1:])
            parts.append([(x0, y0), (x1, y1)])
        else:
            cx, cy, r, s, e, closed = map(float, f[1:])
            if closed:
                s, e = 0.0, 360.0
            pts = []
            for i in range(N + 1):
                a = math.radians(s + (e - s) * i / N)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
            parts.append(pts)
    g = MultiLineString(parts)
    print(g.length, *g.bounds)
)";

// Emits 17 significant digits so the doubles reach Python unchanged. Z is dropped because the
// oracle is planar. Containers recurse, which flattens a chain into a single line of items.
QString describe(const PathPrimitive& p)
{
    if (p.type() == PrimitiveType::LINE) {
        return QStringLiteral("L %1 %2 %3 %4")
            .arg(p.endpoint(false).x(), 0, 'g', 17)
            .arg(p.endpoint(false).y(), 0, 'g', 17)
            .arg(p.endpoint(true).x(), 0, 'g', 17)
            .arg(p.endpoint(true).y(), 0, 'g', 17);
    }
    if (p.type() == PrimitiveType::ARC) {
        return QStringLiteral("A %1 %2 %3 %4 %5 %6")
            .arg(p.center().x(), 0, 'g', 17)
            .arg(p.center().y(), 0, 'g', 17)
            .arg(p.radius(), 0, 'g', 17)
            .arg(p.startAngle(), 0, 'g', 17)
            .arg(p.endAngle(), 0, 'g', 17)
            .arg(p.isClosed() ? 1 : 0);
    }
    QStringList items;
    for (const PathPrimitive* child : p.children()) {
        items << describe(*child);
    }
    return items.join(';');
}

} // namespace

TEST(ShapelyOracle, ArcLengthsAndBoxes)
{
    // Uses a fixed interpreter path and skips the test when it is missing.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python)) {
        GTEST_SKIP() << "no /usr/bin/python3 for the shapely oracle";
    }
    std::vector<std::unique_ptr<PathPrimitive>> shapes;
    // Starts include negative angles, angles past a full turn and 700. Every pair is tested twice:
    // once in increasing order, and once with the angles swapped at a different centre and radius.
    const double starts[] = {-400, -90, -30, 0,   10,  45,  89.5, 90, 170,
                             180,  265, 300, 350, 359, 360, 370,  700};
    const double sweeps[] = {0.5, 10, 45, 90, 135, 180, 269, 300, 359.9};
    for (double s : starts) {
        for (double sweep : sweeps) {
            shapes.push_back(rawArc({1.5, -2, 0}, 3, s, s + sweep));
            shapes.push_back(rawArc({-1, 4, 0}, 0.5, s + sweep, s));
        }
    }
    shapes.push_back(makeCircle({2, 2, 0}, 1.25));
    // The negative radius and the 10..370 arc probe edge cases in how circles and full turns are
    // built.
    shapes.push_back(makeCircle({2, 2, 0}, -1.25));
    shapes.push_back(makeArc({0, 0, 0}, 2, 10, 370));
    // Line, half circle from (2,0) to (2,2), and line back, so the expected length is 5 + π + 5.
    auto chain = makeChain();
    add(*chain, makeLine({-3, 0, 0}, {2, 0, 0}));
    add(*chain, makeArc({2, 1, 0}, 1, 270, 450));
    add(*chain, makeLine({2, 2, 0}, {-3, 2, 0}));
    shapes.push_back(std::move(chain));

    QByteArray input;
    for (const auto& shape : shapes) {
        input += describe(*shape).toUtf8() + '\n';
    }
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(kOracle)});
    ASSERT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing stdin ends Python's loop over its input lines. Without it, the wait below would run
    // until its 120-second limit.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000));
    if (process.exitCode() == 3) {
        GTEST_SKIP() << "shapely is not installed for /usr/bin/python3";
    }
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Output lines are matched to shapes by index, so the counts must agree.
    ASSERT_EQ(lines.size(), static_cast<int>(shapes.size()));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const QStringList f = lines[static_cast<int>(i)].split(' ');
        ASSERT_EQ(f.size(), 5);
        const PathPrimitive& shape = *shapes[i];
        const std::string what = describe(shape).toStdString();
        // Sampling error stays well inside these tolerances. For a full turn the step is 2π/2000 ≈
        // 0.00314 rad, so with r = 3 the sampled bounds can miss an extreme by about r·step²/8 ≈
        // 3.7e-6, below the 1e-5 allowed. The length uses a relative tolerance, 1e-5·(1 + length).
        EXPECT_NEAR(shape.length(), f[0].toDouble(), 1e-5 * (1 + shape.length())) << what;
        const BoundingBox box = shape.boundingBox();
        ASSERT_TRUE(box.isValid());
        EXPECT_NEAR(box.min().x(), f[1].toDouble(), 1e-5) << what;
        EXPECT_NEAR(box.min().y(), f[2].toDouble(), 1e-5) << what;
        EXPECT_NEAR(box.max().x(), f[3].toDouble(), 1e-5) << what;
        EXPECT_NEAR(box.max().y(), f[4].toDouble(), 1e-5) << what;
    }
}
