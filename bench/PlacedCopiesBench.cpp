// A part at the bound of placed copies (kMaxPlacedCopies), in the widgets the
// window shows it in: an array of 400 x 250 copies of a block holding a circle
// and its outline, cut in two passes. Timed: the 3-D view's first frame after
// the part is selected, the G-code panel's refresh of the part's program, and
// "Local copy" of the array and the view's first frame of the copies.
//
// Run under xvfb-run: xvfb-run -a build-release/bench/bench_placed_copies

#include "app/GCodeWidget.h"
#include "gcode/GCodeConfig.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/HugePages.h"
#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "views/GraphicDisplayControl.h"
#include "views/OGLWidget.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250;
static_assert(kColumns * kRows == kMaxPlacedCopies, "the part is at the bound");

class Scene
{
public:
    Scene() : config_(QStringLiteral(DXFVANTOR_TEMPLATE_FILE))
    {
        view_ = panel_.findChild<OGLWidget*>();
        view_->setFixedSize(800, 400);
        panel_.setModel(&model_);
        panel_.show();
        if (!QTest::qWaitForWindowExposed(&panel_)) {
            std::fprintf(stderr, "the view was never shown: run under xvfb-run\n");
            std::exit(1);
        }
        gCode_.setModel(&model_);
        gCode_.setConfig(&config_);
        gCode_.resize(1000, 700);
        gCode_.show();
        build();
    }

    // The block with its outline, and the part that places it.
    void build()
    {
        model_.removeAll();
        model_.toolRepository()->tool(1)->setScDepth(1.0);
        auto block = std::make_unique<PathPrimitive>();
        block->initCollection();
        block->setName(QStringLiteral("HOLE"));
        auto circle = std::make_unique<PathPrimitive>();
        circle->initCircle(Vertex3D(0, 0, 0), 1.0);
        block->append(circle);
        const QModelIndex hole = model_.addPath(std::move(block), true);
        GenerationParams params;
        params.namePrefix = QStringLiteral("OUTLINE");
        params.offset = -0.5;
        params.endDepth = 2.0;
        params.tool = 1;
        model_.beginGeneration(hole, params);
        bool done = false;
        model_.generate(&done);
        model_.endGeneration(true);

        auto part = std::make_unique<PathPrimitive>();
        part->initCollection();
        part->setName(QStringLiteral("PLATE"));
        auto insert = std::make_unique<PathPrimitive>();
        insert->initInsert(QStringLiteral("HOLE"), Vertex3D(0, 0, 0), 0.0, kColumns, kRows, 5.0,
                           5.0);
        part->append(insert);
        part_ = model_.addPath(std::move(part), true);
        model_.toolPathList()->sync();
        select(part_);
        view_->showAll();
        frame();
    }

    void select(const QModelIndex& object)
    {
        IndexWithTransformations selected;
        selected.index = object;
        panel_.selectionChanged(part_, selected);
        gCode_.selectionChanged(part_, selected);
    }

    void frame() { benchmark::DoNotOptimize(view_->grabFramebuffer()); }

    void refreshGCode()
    {
        gCode_.pathDataChanged();
        QApplication::processEvents();
    }

    void localCopy()
    {
        const QModelIndex insert = model_.index(0, 0, part_);
        const QModelIndex copy = model_.createLocalCopy(insert);
        if (!copy.isValid()) {
            std::fprintf(stderr, "no local copy\n");
            std::exit(1);
        }
    }

    void frameAfterChange()
    {
        panel_.pathDataChanged();
        select(part_);
        frame();
    }

    qsizetype placements() const
    {
        return model_.toolPathList()->entriesFor(model_.primitiveFromIndex(part_), true).size();
    }

private:
    GCodeConfig config_;
    PathDataModel model_;
    GraphicDisplayControl panel_;
    GCodeWidget gCode_;
    OGLWidget* view_ = nullptr;
    QModelIndex part_;
};

// Made on first use and destroyed before the application, as its widgets
// must be.
std::unique_ptr<Scene> scene;

Scene& theScene()
{
    if (!scene) {
        scene = std::make_unique<Scene>();
    }
    return *scene;
}

void viewFirstFrame(benchmark::State& state)
{
    Scene& s = theScene();
    for (auto _ : state) {
        s.select(QModelIndex());
        s.frame();
    }
    state.counters["copies"] = static_cast<double>(kMaxPlacedCopies);
}

void gCodeRefresh(benchmark::State& state)
{
    Scene& s = theScene();
    for (auto _ : state) {
        s.refreshGCode();
    }
    state.counters["tool_path_copies"] = static_cast<double>(s.placements());
}

// "Local copy" in the model: the copies made and put in place of the array.
void localCopy(benchmark::State& state)
{
    Scene& s = theScene();
    for (auto _ : state) {
        state.PauseTiming();
        s.build();
        state.ResumeTiming();
        s.localCopy();
    }
}

// The view's first frame of the copies.
void frameAfterLocalCopy(benchmark::State& state)
{
    Scene& s = theScene();
    for (auto _ : state) {
        state.PauseTiming();
        s.build();
        s.localCopy();
        state.ResumeTiming();
        s.frameAfterChange();
    }
}

BENCHMARK(viewFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(gCodeRefresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(localCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(frameAfterLocalCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    HugePages::keepFreedMemory();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene.reset();
    return 0;
}
