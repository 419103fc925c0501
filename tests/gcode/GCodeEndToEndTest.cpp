// From the document to the machine: small documents of tool paths are built as
// trees, walked as the G-code panel walks them (the enabled tool paths of the
// part, each with the placements of the block instances on its way, through
// the cutting strategy into a dialect painter), and the programs are run
// through LinuxCNC's interpreter. The traced motion is compared with the drawn
// geometry and with the pass plan worked out here from the tool values.

#include "GCodeTestSupport.h"
#include "pathmodel/PrimitiveTestSupport.h"
#include "support/Rs274.h"

#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>

namespace {

constexpr double kRapidHeight = 5.0;
// What a length summed over many traced moves (four decimals each) may differ by.
constexpr double kLengthTolerance = 0.01;

struct ToolSpec
{
    double depthPerPass;
    double feed;
    double rampPerDepth; // plunge-ramp length per unit of depth
    double spindleSpeed;
};

// A tool path as the generator leaves it: its geometry lies at the end depth,
// it is flagged as a tool path and carries its tool, feed factor and safe
// depth; every piece of a chain carries the tool as well.
struct ToolPathSpec
{
    const char* name;
    const char* block; // the block that holds it; null: the part
    int tool;
    double feedFactor;
    double endDepth;
    double safeDepth;
    bool inContainer; // inside a collection that carries the tool, as generated
    // One piece: the path is that line, arc or point; more: a chain of them.
    std::vector<Segment> contour;
    // Empty, or the sizes of the runs of pieces that form the chain's
    // children: a run of more than one piece is a chain of its own (a
    // pocket: rings joined by lines).
    std::vector<std::size_t> groups;
};

// A block instance in the part (into null) or in another block.
struct InsertSpec
{
    const char* block;
    const char* into;
    double angle;
    Point2 at;
};

struct DocumentSpec
{
    const char* name;
    std::vector<ToolSpec> tools; // tools 1, 2, ...
    std::vector<ToolPathSpec> paths;
    std::vector<InsertSpec> inserts;
};

std::vector<Segment> rectangle(Point2 low, Point2 high)
{
    return {Segment::line(low, {high.x, low.y}), Segment::line({high.x, low.y}, high),
            Segment::line(high, {low.x, high.y}), Segment::line({low.x, high.y}, low)};
}

std::vector<Segment> circle(Point2 centre, double radius)
{
    return {Segment::arc(centre, radius, 0, 360)};
}

std::vector<Segment> point(Point2 p)
{
    return {Segment::point(p)};
}

// Two straight sides and two half circles.
std::vector<Segment> slot()
{
    return {Segment::line({0, 0}, {20, 0}), Segment::arc({20, 5}, 5, -90, 90),
            Segment::line({20, 10}, {0, 10}), Segment::arc({0, 5}, 5, 90, 270)};
}

std::vector<Segment> polyline()
{
    return {Segment::line({0, 0}, {12, 0}), Segment::line({12, 0}, {12, 8}),
            Segment::line({12, 8}, {20, 14})};
}

// A line, then a clockwise quarter circle.
std::vector<Segment> hook()
{
    return {Segment::line({30, 0}, {40, 0}), Segment::arc({40, -5}, 5, 90, 0)};
}

// A rectangle with one corner rounded.
std::vector<Segment> bracket()
{
    return {Segment::line({0, 0}, {20, 0}), Segment::line({20, 0}, {20, 5}),
            Segment::arc({15, 5}, 5, 0, 90), Segment::line({15, 10}, {0, 10}),
            Segment::line({0, 10}, {0, 0})};
}

// Three square rings, each joined to the next by a line.
std::vector<Segment> pocket()
{
    std::vector<Segment> pieces;
    for (int ring = 0; ring < 3; ++ring) {
        const double low = 62 + 2 * ring;
        const double high = 78 - 2 * ring;
        if (ring > 0) {
            pieces.push_back(Segment::line({low - 2, low - 2}, {low, low}));
        }
        for (const Segment& s : rectangle({low, low}, {high, high})) {
            pieces.push_back(s);
        }
    }
    return pieces;
}

const std::vector<DocumentSpec>& documents()
{
    static const std::vector<DocumentSpec> kDocuments = {
        {"RectangleInThreePasses",
         {{1.0, 300, 0, 12000}},
         {{"rectangle", nullptr, 1, 1.0, -3, 0, false, rectangle({0, 0}, {30, 20}), {}}},
         {}},
        // Ramps round closed carriers: the circle's ramp is longer than the
        // circle (a whole lap and a part), the slot's crosses from a line into
        // an arc, the pocket's runs on its first ring.
        {"ClosedCarrierRamps",
         {{1.0, 250, 30, 15000}},
         {{"circle", nullptr, 1, 1.0, -2, 0, false, circle({60, 20}, 4), {}},
          {"slot", nullptr, 1, 1.0, -2.5, 0.5, true, slot(), {}},
          {"pocket", nullptr, 1, 1.0, -2, 0, true, pocket(), {4, 1, 4, 1, 4}}},
         {}},
        // Back-and-forth ramps on open carriers, one with a clockwise arc.
        {"OpenCarrierRamps",
         {{0.75, 200, 10, 9000}},
         {{"polyline", nullptr, 1, 1.0, -2, 0.5, false, polyline(), {}},
          {"hook", nullptr, 1, 1.0, -1, 0, false, hook(), {}}},
         {}},
        {"DrilledPoints",
         {{1.5, 120, 0, 8000}, {2.0, 80, 5, 6000}},
         {{"drill", nullptr, 1, 1.0, -4, 0, false, point({5, 5}), {}},
          {"ramped drill", nullptr, 2, 1.0, -3, 1, false, point({15, 5}), {}}},
         {}},
        // Tool 1, tool 2, and back to tool 1.
        {"ToolChanges",
         {{1.0, 300, 0, 12000}, {0.5, 150, 0, 20000}},
         {{"outline", nullptr, 1, 1.0, -2, 0, true, rectangle({0, 0}, {20, 10}), {}},
          {"ring", nullptr, 2, 1.0, -1, 0, true, circle({40, 5}, 3), {}},
          {"groove", nullptr, 1, 1.0, -1, 0, false, {Segment::line({0, 20}, {20, 20})}, {}}},
         {}},
        // A bracket block holding a hole block, placed twice in the part,
        // each placement rotated and moved.
        {"BlockInstances",
         {{1.0, 300, 8, 12000}, {1.0, 120, 0, 8000}},
         {{"bracket", "BRACKET", 1, 1.0, -2, 0, true, bracket(), {}},
          {"bolt hole", "HOLE", 2, 1.0, -3, 0, false, point({0, 0}), {}},
          {"bore", "HOLE", 1, 1.0, -1, 0, false, circle({0, 0}, 2), {}}},
         {{"HOLE", "BRACKET", 45, {5, 5}},
          {"BRACKET", nullptr, 30, {40, 30}},
          {"BRACKET", nullptr, -90, {10, 60}}}},
        // Ramps that start exactly on a corner or are exactly one lap long,
        // ramps round a circle twice, and ramps on a single line and a
        // single clockwise arc.
        {"RampEdgeCases",
         {{1.0, 300, 10, 12000}, {1.0, 300, 40, 12000}, {1.0, 300, 30, 12000}},
         {{"corner", nullptr, 1, 1.0, -2, 0, false, rectangle({0, 0}, {10, 10}), {}},
          {"one lap", nullptr, 2, 1.0, -2, 0, false, rectangle({20, 0}, {30, 10}), {}},
          {"twice round", nullptr, 2, 1.0, -1, 0, false, circle({50, 50}, 3), {}},
          {"open lap", nullptr, 3, 1.0, -1, 0, false, polyline(), {}},
          {"line", nullptr, 1, 1.0, -1, 0, false, {Segment::line({0, 30}, {15, 30})}, {}},
          {"arc", nullptr, 1, 1.0, -1, 0.25, false, {Segment::arc({0, 50}, 5, 200, 20)}, {}}},
         {}},
        // Feed factors with and without a tool change.
        {"FeedFactors",
         {{1.0, 400, 0, 10000}, {1.0, 200, 0, 10000}},
         {{"fast", nullptr, 1, 1.5, -1, 0, false, rectangle({0, 0}, {10, 10}), {}},
          {"slow", nullptr, 1, 0.5, -1, 0, false, rectangle({20, 0}, {30, 10}), {}},
          {"quarter", nullptr, 2, 0.25, -1, 0, false, circle({50, 5}, 5), {}}},
         {}},
    };
    return kDocuments;
}

bool sameHolder(const char* a, const char* b)
{
    return (a == nullptr || b == nullptr) ? a == b : std::strcmp(a, b) == 0;
}

// ---------------------------------------------------------------------------
// The document

std::unique_ptr<PathPrimitive> makePiece(const Segment& s, double z)
{
    if (s.isArc) {
        return makeArc(Vertex3D(s.centre.x, s.centre.y, z), s.radius, s.startAngle, s.endAngle);
    }
    if (distance(s.a, s.b) == 0.0) {
        return makePoint(Vertex3D(s.a.x, s.a.y, z));
    }
    return makeLine(Vertex3D(s.a.x, s.a.y, z), Vertex3D(s.b.x, s.b.y, z));
}

std::unique_ptr<PathPrimitive> makeToolPath(const ToolPathSpec& plan)
{
    std::unique_ptr<PathPrimitive> path;
    if (plan.contour.size() == 1) {
        path = makePiece(plan.contour.front(), plan.endDepth);
    } else {
        path = makeChain();
        std::vector<std::size_t> groups = plan.groups;
        if (groups.empty()) {
            groups.assign(plan.contour.size(), 1);
        }
        std::size_t next = 0;
        for (std::size_t size : groups) {
            std::unique_ptr<PathPrimitive> child = size > 1 ? makeChain() : nullptr;
            for (std::size_t i = 0; i < size; ++i) {
                auto piece = makePiece(plan.contour.at(next++), plan.endDepth);
                piece->setTool(plan.tool, plan.feedFactor);
                if (child == nullptr) {
                    child = std::move(piece);
                } else {
                    add(*child, std::move(piece));
                }
            }
            child->setTool(plan.tool, plan.feedFactor);
            add(*path, std::move(child));
        }
    }
    path->setName(plan.name);
    path->setTool(plan.tool, plan.feedFactor);
    path->setTopLevelToolPath(true);
    path->setWorkSafeDepth(plan.safeDepth);
    if (!plan.inContainer) {
        return path;
    }
    auto container = makeCollection(QString(plan.name) + " container");
    container->setTool(plan.tool, plan.feedFactor);
    add(*container, std::move(path));
    return container;
}

// The holder's tool paths first, then its block instances.
void fill(PathPrimitive& holder, const char* holderName, const DocumentSpec& doc)
{
    for (const ToolPathSpec& plan : doc.paths) {
        if (sameHolder(plan.block, holderName)) {
            add(holder, makeToolPath(plan));
        }
    }
    for (const InsertSpec& insert : doc.inserts) {
        if (sameHolder(insert.into, holderName)) {
            add(holder,
                makeInsert(insert.block, Vertex3D(insert.at.x, insert.at.y, 0), insert.angle));
        }
    }
}

// ROOT > PART, and one collection per block beside the part.
struct Document
{
    std::unique_ptr<PathPrimitive> root;
    PathPrimitive* part = nullptr;

    explicit Document(const DocumentSpec& doc) : root(makeCollection("ROOT"))
    {
        part = add(*root, makeCollection("PART"));
        fill(*part, nullptr, doc);
        std::vector<std::string> blocks;
        auto addBlock = [&](const char* name) {
            if (name != nullptr && std::find(blocks.begin(), blocks.end(), name) == blocks.end()) {
                blocks.push_back(name);
                fill(*add(*root, makeCollection(name)), name, doc);
            }
        };
        for (const ToolPathSpec& plan : doc.paths) {
            addBlock(plan.block);
        }
        for (const InsertSpec& insert : doc.inserts) {
            addBlock(insert.block);
        }
    }
};

// An enabled tool path of the part as the tool-path list hands it to the
// G-code panel: the primitive and the placements of the block instances on
// the way to it, the innermost first.
struct ToolPathEntry
{
    const PathPrimitive* primitive;
    std::vector<Transformation> transformations;
};

std::vector<ToolPathEntry> toolPathEntries(const PathPrimitive& root, const PathPrimitive& part)
{
    ToolPathCollector collector;
    part.visitToolPaths(collector, &root);
    std::vector<ToolPathEntry> entries;
    for (const QList<unsigned>& ids : collector.paths) {
        const PathPrimitive* node = &part;
        std::vector<Transformation> outermostFirst;
        for (int i = 1; i < ids.size() && node != nullptr; ++i) {
            const PathPrimitive* next = nullptr;
            if (node->isInsert()) {
                outermostFirst.push_back(node->insertTransformation());
                next = root.findByName(node->insertedBlock());
            } else {
                for (const PathPrimitive* child : node->children()) {
                    if (child->id() == ids.at(i)) {
                        next = child;
                    }
                }
            }
            node = next != nullptr && next->id() == ids.at(i) ? next : nullptr;
        }
        if (node == nullptr) {
            ADD_FAILURE() << "a tool-path entry leads nowhere";
            continue;
        }
        entries.push_back({node, {outermostFirst.rbegin(), outermostFirst.rend()}});
    }
    return entries;
}

// ---------------------------------------------------------------------------
// What the program must do, worked out from the drawing and the tools

// One tool path as the machine must cut it.
struct Instance
{
    const ToolPathSpec* plan;
    std::vector<Segment> contour; // placed in the part
    double feed;
    double spindleSpeed;
    int passes;
    double step;
    double rampLength; // the plane length of each pass's entry: ramp, or 0 for a plunge

    double passLevel(int k) const { return (k + 1) * step - plan->safeDepth; }
    double entryLevel(int k) const { return k * step - plan->safeDepth; }
};

Instance planOf(const ToolPathSpec& plan, const ToolSpec& tool, std::vector<Segment> contour)
{
    Instance in{&plan, std::move(contour), tool.feed * plan.feedFactor, tool.spindleSpeed, 1, 0, 0};
    const double depth = plan.endDepth + plan.safeDepth;
    if (tool.depthPerPass != 0) {
        in.passes = std::max(1, static_cast<int>(std::ceil(-depth / tool.depthPerPass)));
    }
    in.step = depth / in.passes;
    const double ramp = tool.rampPerDepth * -in.step;
    if (ramp <= 0 || contourLength(in.contour) == 0) {
        return in; // a plunge, or a drill, which ramps in place
    }
    // The ramp runs on the first ring of a pocket, else on the whole path.
    std::vector<Segment> carrier = in.contour;
    if (!plan.groups.empty() && plan.groups.front() > 1) {
        carrier.resize(plan.groups.front());
    }
    const double length = contourLength(carrier);
    const bool closed = distance(carrier.front().a, carrier.back().b) < kChainTolerance;
    if (closed) {
        in.rampLength = ramp;
        return in;
    }
    // Forwards and backwards along the whole carrier, an even number of times.
    int laps = static_cast<int>(std::trunc(ramp / length));
    if (ramp - laps * length > 0) {
        ++laps;
    }
    laps += laps % 2;
    in.rampLength = laps * length;
    return in;
}

// placements: the innermost first.
void collectInstances(const DocumentSpec& doc, const char* holder,
                      const std::vector<InsertSpec>& placements, std::vector<Instance>& out)
{
    for (const ToolPathSpec& plan : doc.paths) {
        if (!sameHolder(plan.block, holder)) {
            continue;
        }
        std::vector<Segment> contour;
        for (Segment s : plan.contour) {
            for (const InsertSpec& p : placements) {
                s = s.placed(p.angle, p.at);
            }
            contour.push_back(s);
        }
        out.push_back(planOf(plan, doc.tools.at(plan.tool - 1), contour));
    }
    for (const InsertSpec& insert : doc.inserts) {
        if (sameHolder(insert.into, holder)) {
            std::vector<InsertSpec> inner = {insert};
            inner.insert(inner.end(), placements.begin(), placements.end());
            collectInstances(doc, insert.block, inner, out);
        }
    }
}

// ---------------------------------------------------------------------------
// The program

struct DialectCase
{
    const char* name;
    Dialect dialect;
};

const DialectCase kDialects[] = {
    {"Plain", Dialect::Plain}, {"Mach3", Dialect::Mach3}, {"EMC2", Dialect::EMC2}};

std::unique_ptr<ToolRepository> repositoryFor(const DocumentSpec& doc)
{
    auto tools = std::make_unique<ToolRepository>(true);
    tools->setG00Height(kRapidHeight);
    tools->setToolChangeLocation(Vertex3D(0, 0, 40));
    for (std::size_t i = 0; i < doc.tools.size(); ++i) {
        if (i > 0) {
            tools->createNewTool();
        }
        ToolDefinition* tool = tools->tool(static_cast<int>(i) + 1);
        tool->setScDepth(doc.tools[i].depthPerPass);
        tool->setFeed(doc.tools[i].feed);
        tool->setPlungeRampLen(doc.tools[i].rampPerDepth);
        tool->setSpindleSpeed(doc.tools[i].spindleSpeed);
    }
    return tools;
}

// The G-code panel's regeneration for the selected part.
QString panelProgram(const DialectCase& dialect, GCodeConfig& config, ToolRepository& tools,
                     const Document& document)
{
    GCodeSettings settings = exampleSettings(&config);
    settings.ijkRelative = config.isIJKRelative(templateSlot(dialect.dialect));
    const std::unique_ptr<GCodePainterBasic> painter =
        makePainter(dialect.dialect, &tools, settings);
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    for (const ToolPathEntry& entry : toolPathEntries(*document.root, *document.part)) {
        entry.primitive->paint(painter.get(), &tools, document.root.get(), entry.transformations,
                               2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter->finishProgram();
}

// ---------------------------------------------------------------------------
// The traced motion

// The feed moves of one tool path, split into passes wherever a rapid move
// comes between them.
struct CutRecord
{
    std::vector<std::vector<TracedMove>> passes;
    std::vector<double> passEntryZ;
    std::vector<TracedMove> all;
    bool inPass = false;

    // The deepest cut so far through p, or +infinity.
    double floorAt(Point2 p) const
    {
        double floor = std::numeric_limits<double>::infinity();
        for (const TracedMove& m : all) {
            double z = 0;
            if (m.lowestZAt(p, kPainterTolerance, z)) {
                floor = std::min(floor, z);
            }
        }
        return floor;
    }
};

// The tool path a comment opens: its name, or empty when it opens none.
// Every dialect names the path in a comment before its tool change.
bool opensToolPath(const QString& comment, QString& name)
{
    if (comment.startsWith("calling path ")) {
        name = comment.mid(13).trimmed();
        return true;
    }
    if (comment.startsWith("path ") && comment.endsWith(" definition")) {
        name = comment.mid(5, comment.size() - 5 - 11).trimmed();
        return true;
    }
    return false;
}

std::string where(const TracedMove& m)
{
    std::ostringstream s;
    s << "(" << m.from.x() << "," << m.from.y() << "," << m.from.z() << ")->(" << m.to.x() << ","
      << m.to.y() << "," << m.to.z() << ")";
    return s.str();
}

class EndToEnd : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    void SetUp() override
    {
        if (!rs274.available()) {
            GTEST_SKIP() << Rs274::missingMessage();
        }
    }

    Rs274 rs274;
};

TEST_P(EndToEnd, TheControllerCutsEveryPassOnTheDrawnContour)
{
    const DocumentSpec& doc = documents().at(std::get<0>(GetParam()));
    const DialectCase& dialect = kDialects[std::get<1>(GetParam())];

    RecordingReporter reporter;
    GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    ASSERT_TRUE(reporter.problems.isEmpty());
    const std::unique_ptr<ToolRepository> tools = repositoryFor(doc);
    const Document document(doc);
    std::vector<Instance> instances;
    collectInstances(doc, nullptr, {}, instances);
    ASSERT_FALSE(instances.empty());

    const QString program = panelProgram(dialect, config, *tools, document);
    const std::string text = program.toStdString();
    const Rs274Run run = rs274.run(program, "program.ngc", static_cast<int>(doc.tools.size()));
    ASSERT_TRUE(run.accepted) << run.errors.toStdString() << "\n" << text;
    ASSERT_FALSE(run.calls.empty());
    ASSERT_EQ(run.calls.back().name, "ON_RESET");
    ASSERT_TRUE(std::any_of(run.calls.begin(), run.calls.end(),
                            [](const Canon& c) { return c.name == "PROGRAM_END"; }));

    std::vector<CutRecord> cuts(instances.size());
    int opened = 0;
    int current = -1;
    Vertex3D here(0, 0, 0);
    double feed = 0;
    int tool = 0;
    double spindleSpeed = 0;
    bool spindleOn = false;

    for (const Canon& c : run.calls) {
        if (c.name == "COMMENT") {
            QString name;
            if (c.comment().startsWith("end of path ")) {
                current = -1;
            } else if (opensToolPath(c.comment(), name)) {
                ASSERT_LT(opened, static_cast<int>(instances.size()))
                    << "more tool paths than drawn\n"
                    << text;
                current = opened++;
                const QString expected = instances[current].plan->name;
                EXPECT_TRUE(name == expected || name.startsWith(expected + " - "))
                    << name.toStdString() << " in place of " << expected.toStdString();
            }
        } else if (c.name == "SET_FEED_RATE") {
            feed = c.args.at(0);
        } else if (c.name == "CHANGE_TOOL") {
            tool = static_cast<int>(c.args.at(0));
        } else if (c.name == "SET_SPINDLE_SPEED") {
            spindleSpeed = c.args.at(1);
        } else if (c.name == "START_SPINDLE_CLOCKWISE") {
            spindleOn = true;
        } else if (c.name == "STOP_SPINDLE_TURNING") {
            EXPECT_GE(here.z(), kRapidHeight - kTraceTolerance)
                << "spindle stopped below the rapid-move height\n"
                << text;
            spindleOn = false;
        }

        TracedMove move;
        if (!tracedMove(c, here, move)) {
            continue;
        }
        here = move.to;
        if (move.rapid) {
            if (current >= 0) {
                cuts[current].inPass = false;
            }
            if (move.movesAcross()) {
                EXPECT_GE(std::min(move.from.z(), move.to.z()), kRapidHeight - kTraceTolerance)
                    << "rapid move across below the rapid-move height " << where(move);
            } else if (move.to.z() < move.from.z() &&
                       move.to.z() < kRapidHeight - kTraceTolerance) {
                ASSERT_GE(current, 0) << "rapid move down outside a tool path " << where(move);
                const Instance& in = instances[current];
                const double floor = cuts[current].floorAt({move.to.x(), move.to.y()});
                EXPECT_GE(move.to.z(), std::min(-in.plan->safeDepth, floor) - kTraceTolerance)
                    << in.plan->name << ": rapid move into uncut material " << where(move);
            }
            continue;
        }

        ASSERT_GE(current, 0) << "feed move outside a tool path " << where(move) << "\n" << text;
        const Instance& in = instances[current];
        CutRecord& cut = cuts[current];
        EXPECT_TRUE(spindleOn) << in.plan->name << ": feed move with the spindle stopped";
        EXPECT_NEAR(spindleSpeed, in.spindleSpeed, 1e-9) << in.plan->name;
        EXPECT_EQ(tool, in.plan->tool) << in.plan->name;
        EXPECT_NEAR(feed, in.feed, 1e-9) << in.plan->name;
        if (move.isArc) {
            EXPECT_NEAR(distance({move.to.x(), move.to.y()}, move.centre), move.radius,
                        kTraceTolerance);
        }
        for (const Point2& p : move.samples(move.isArc ? 32 : 8)) {
            EXPECT_LE(distanceToContour(in.contour, p), kPainterTolerance)
                << in.plan->name << ": feed move off the contour at " << p.x << "," << p.y << " "
                << where(move);
        }
        for (double z : {move.from.z(), move.to.z()}) {
            EXPECT_GE(z, in.plan->endDepth - kTraceTolerance)
                << in.plan->name << ": below the end depth " << where(move);
            EXPECT_LE(z, -in.plan->safeDepth + kTraceTolerance)
                << in.plan->name << ": feed above the safe level " << where(move);
        }
        if (!cut.inPass) {
            cut.inPass = true;
            cut.passes.emplace_back();
            cut.passEntryZ.push_back(move.from.z());
        }
        cut.passes.back().push_back(move);
        cut.all.push_back(move);
    }

    EXPECT_EQ(opened, static_cast<int>(instances.size())) << text;
    EXPECT_NEAR(here.x(), 0, kTraceTolerance);
    EXPECT_NEAR(here.y(), 0, kTraceTolerance);
    EXPECT_NEAR(here.z(), kRapidHeight, kTraceTolerance);

    for (std::size_t i = 0; i < instances.size(); ++i) {
        const Instance& in = instances[i];
        const CutRecord& cut = cuts[i];
        SCOPED_TRACE(in.plan->name);
        ASSERT_EQ(static_cast<int>(cut.passes.size()), in.passes) << text;
        double deepest = std::numeric_limits<double>::infinity();
        for (int k = 0; k < in.passes; ++k) {
            SCOPED_TRACE("pass " + std::to_string(k));
            const std::vector<TracedMove>& pass = cut.passes[k];
            const double level = in.passLevel(k);
            EXPECT_NEAR(cut.passEntryZ[k], in.entryLevel(k), kTraceTolerance);
            // The entry (ramp or plunge) descends to the pass level; from
            // there on the pass stays at that level and cuts the whole contour.
            std::size_t split = 0;
            double entryLength = 0;
            double z = cut.passEntryZ[k];
            while (split < pass.size() &&
                   std::fabs(pass[split].from.z() - level) > kTraceTolerance) {
                // A ramp falls evenly along its whole length; a plunge goes
                // straight down.
                const double fall = in.rampLength > 0
                                        ? in.step * pass[split].xyLength() / in.rampLength
                                        : pass[split].to.z() - pass[split].from.z();
                EXPECT_NEAR(pass[split].to.z() - pass[split].from.z(), fall, 2 * kTraceTolerance)
                    << "entry off its slope " << where(pass[split]);
                EXPECT_LE(pass[split].to.z(), pass[split].from.z() + kTraceTolerance)
                    << "entry rises " << where(pass[split]);
                entryLength += pass[split].xyLength();
                z = pass[split].to.z();
                ++split;
            }
            EXPECT_NEAR(z, level, kTraceTolerance) << "the entry ends off the pass level";
            EXPECT_NEAR(entryLength, in.rampLength, kLengthTolerance);
            double levelLength = 0;
            for (std::size_t m = split; m < pass.size(); ++m) {
                EXPECT_NEAR(pass[m].from.z(), level, kTraceTolerance) << where(pass[m]);
                EXPECT_NEAR(pass[m].to.z(), level, kTraceTolerance) << where(pass[m]);
                levelLength += pass[m].xyLength();
            }
            EXPECT_NEAR(levelLength, contourLength(in.contour), kLengthTolerance);
            for (const TracedMove& m : pass) {
                deepest = std::min({deepest, m.from.z(), m.to.z()});
            }
        }
        EXPECT_NEAR(deepest, in.plan->endDepth, kTraceTolerance) << "final depth";
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(documents().at(std::get<0>(info.param)).name) + "_" +
           kDialects[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(DocumentsAndDialects, EndToEnd,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(documents().size())),
                                            ::testing::Range(0, 3)),
                         caseName);

} // namespace
