// A drawing from a real project places a hole block in one column of 14 rows
// inside another block: the view must show 14 holes and every dialect must
// cut 14. The programs go through LinuxCNC's interpreter, and the holes are
// counted by the distinct centres of the circles it traces.

#include "GCodeTestSupport.h"
#include "dxf/DXFSampleFiles.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/ToolPathList.h"
#include "support/DxfImport.h"
#include "support/RecordingPainter.h"
#include "support/Rs274.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kDrawing = dxfsamples::kSamples / "skymakerolof--arrayed-holes.dxf";
constexpr double kHoleRadius = 0.13;

// Where the file places the holes: BLOCK_6 at its insertion point, in it the
// instance of 1-4_HOLE at its own, then down the rows 0.5 apart; every base
// point is the origin and no instance is turned.
std::vector<Point2> expectedCentres()
{
    std::vector<Point2> centres;
    for (int row = 0; row < 14; ++row) {
        centres.push_back({-9.993923151663122 + -1.477361970195621,
                           -13.44825744383467 + 6.875000000000004 - 0.5 * row});
    }
    return centres;
}

// Each of the centres found once, and nothing else.
void expectTheHoles(const std::vector<Point2>& found, double tolerance)
{
    const std::vector<Point2> expected = expectedCentres();
    std::vector<bool> seen(expected.size(), false);
    for (const Point2& c : found) {
        bool matched = false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (distance(c, expected[i]) <= tolerance) {
                EXPECT_FALSE(seen[i]) << "hole " << i << " twice";
                seen[i] = true;
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << "a hole at (" << c.x << "," << c.y << ")";
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(seen[i]) << "no hole " << i;
    }
}

PathPrimitive* partNamed(PathDataModel& model, const QString& name)
{
    for (PathPrimitive* part : model.root()->children()) {
        if (part->name() == name) {
            return part;
        }
    }
    return nullptr;
}

void makeToolPaths(PathPrimitive* p)
{
    if (p->isCollection()) {
        for (PathPrimitive* child : p->children()) {
            makeToolPaths(child);
        }
    } else if (p->isPath()) {
        p->translate(Vertex3D(0, 0, -1));
        p->setTool(1, 1.0);
        p->setTopLevelToolPath(true);
    }
}

class ArrayedHoles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDrawing)) {
            GTEST_SKIP() << "The shared drawing " << kDrawing << " is absent.";
        }
        importDxf(model, kDrawing.string());
        drawing = partNamed(model, QString::fromStdString(kDrawing.filename().string()));
        hole = partNamed(model, QStringLiteral("1-4_HOLE"));
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(hole, nullptr);
    }

    PathDataModel model;
    PathPrimitive* drawing = nullptr;
    PathPrimitive* hole = nullptr;
};

TEST_F(ArrayedHoles, TheViewShowsFourteenHoles)
{
    // The geometry of the part as the view walks it.
    RecordingPainter painter(model.toolRepository());
    drawing->paint(&painter, model.toolRepository(), model.root(), {}, 1);
    std::vector<Point2> holes;
    for (const PainterCall& call : painter.calls) {
        if (call.kind == PainterCall::Kind::Arc &&
            std::fabs(call.arc.radius() - kHoleRadius) < 1e-9 &&
            call.arc.startPoint() == call.arc.endPoint()) {
            holes.push_back({call.arc.centre().x(), call.arc.centre().y()});
        }
    }
    EXPECT_EQ(holes.size(), 14u);
    expectTheHoles(holes, 1e-9);

    // The box of the array reaches from the first row to the last.
    const PathPrimitive* block = partNamed(model, QStringLiteral("BLOCK_6"));
    ASSERT_NE(block, nullptr);
    const PathPrimitive* array = nullptr;
    for (const PathPrimitive* p : block->children()) {
        if (p->isInsert()) {
            array = p;
        }
    }
    ASSERT_NE(array, nullptr);
    const BoundingBox box = array->boundingBox();
    EXPECT_NEAR(box.min().x(), -1.477361970195621 - kHoleRadius, 1e-9);
    EXPECT_NEAR(box.max().x(), -1.477361970195621 + kHoleRadius, 1e-9);
    EXPECT_NEAR(box.min().y(), 6.875 - 0.5 * 13 - kHoleRadius, 1e-9);
    EXPECT_NEAR(box.max().y(), 6.875 + kHoleRadius, 1e-9);
}

class ArrayedHolesDialects : public ArrayedHoles, public ::testing::WithParamInterface<Dialect>
{
};

TEST_P(ArrayedHolesDialects, EveryDialectCutsFourteenHoles)
{
    Rs274 rs274;
    if (!rs274.available()) {
        GTEST_SKIP() << Rs274::missingMessage();
    }
    makeToolPaths(hole);
    model.toolPathList()->sync();
    // One way leads from the drawing to the hole: one entry, cut once for
    // every copy the array places.
    ASSERT_EQ(model.toolPathList()->count(drawing), 1);

    // The G-code panel's program of the part.
    RecordingReporter reporter;
    GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    ToolRepository* tools = model.toolRepository();
    GCodeSettings settings = exampleSettings(&config);
    settings.ijkRelative = config.isIJKRelative(templateSlot(GetParam()));
    const std::unique_ptr<GCodePainterBasic> painter = makePainter(GetParam(), tools, settings);
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    for (const IndexWithTransformations& entry : model.toolPathList()->entriesFor(drawing, true)) {
        model.primitiveFromIndex(entry.index)
            ->paint(painter.get(), tools, model.root(), entry.transformations, 2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    const QString program = painter->finishProgram();

    const Rs274Run run = rs274.run(program, "holes.ngc", 1);
    ASSERT_TRUE(run.accepted) << run.errors.toStdString() << "\n" << program.toStdString();
    std::vector<Point2> circles;
    Vertex3D here(0, 0, 0);
    for (const Canon& c : run.calls) {
        TracedMove move;
        if (!tracedMove(c, here, move)) {
            continue;
        }
        here = move.to;
        if (!move.isArc) {
            continue;
        }
        EXPECT_NEAR(move.radius, kHoleRadius, kTraceTolerance);
        const bool known = std::any_of(circles.begin(), circles.end(), [&](const Point2& p) {
            return distance(p, move.centre) <= kTraceTolerance;
        });
        if (!known) {
            circles.push_back(move.centre);
        }
    }
    EXPECT_EQ(circles.size(), 14u) << program.toStdString();
    expectTheHoles(circles, kTraceTolerance);
}

std::string dialectName(const ::testing::TestParamInfo<Dialect>& info)
{
    const char* const names[] = {"Plain", "Mach3", "EMC2"};
    return names[templateSlot(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Dialects, ArrayedHolesDialects,
                         ::testing::Values(Dialect::Plain, Dialect::Mach3, Dialect::EMC2),
                         dialectName);

} // namespace
