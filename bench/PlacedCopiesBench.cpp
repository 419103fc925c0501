// Parts at the bounds of what a part places, in the widgets the window shows
// them in: an array of a block holding a contour and its outline, cut in two
// passes. The contour is a circle, which the copies bound (kMaxPlacedCopies):
// 400 x 250 copies; or a closed polygon of 2,000 or 20,000 lines, which the
// pieces bound (kMaxPlacedPieces): as many copies as keep the part within it.
// Timed: the 3-D view's first frame after the part is selected, the G-code
// panel's refresh of the part's program, and "Local copy" of the array and
// the view's first frame of the copies. The counter max_rss_MB is the most
// memory the process has held so far.
//
// Run under xvfb-run: xvfb-run -a build-release/bench/bench_placed_copies

#include "app/GCodeWidget.h"
#include "bench/BenchApplication.h"
#include "gcode/GCodeConfig.h"
#include "pathmodel/GenerationParams.h"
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

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

long long leafCount(const PathPrimitive& p)
{
    if (p.childCount() == 0) {
        return p.isInsert() ? 0 : 1;
    }
    long long count = 0;
    for (const PathPrimitive* child : p.children()) {
        count += leafCount(*child);
    }
    return count;
}

class Scene
{
public:
    // sides: 0 for the circle, else the lines of the polygon.
    explicit Scene(int sides) : sides_(sides), config_(QStringLiteral(DXFVANTOR_TEMPLATE_FILE))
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
        const double radius = sides_ == 0 ? 1.0 : 10.0;
        auto contour = std::make_unique<PathPrimitive>();
        if (sides_ == 0) {
            contour->initCircle(Vertex3D(0, 0, 0), radius);
        } else {
            contour->initChain();
            for (int i = 0; i < sides_; ++i) {
                const double a = 2.0 * kPi * i / sides_;
                const double b = 2.0 * kPi * (i + 1) / sides_;
                auto line = std::make_unique<PathPrimitive>();
                line->initLine(Vertex3D(radius * std::cos(a), radius * std::sin(a), 0),
                               Vertex3D(radius * std::cos(b), radius * std::sin(b), 0));
                contour->append(line);
            }
            contour->finalise();
        }
        block->append(contour);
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
        blockPieces_ = leafCount(*model_.primitiveFromIndex(hole));
        const long long copies =
            std::min(kMaxPlacedCopies, kMaxPlacedPieces / std::max(1LL, blockPieces_));
        columns_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
        rows_ = static_cast<int>(copies / columns_);

        auto part = std::make_unique<PathPrimitive>();
        part->initCollection();
        part->setName(QStringLiteral("PLATE"));
        auto insert = std::make_unique<PathPrimitive>();
        const double spacing = 2.5 * radius;
        insert->initInsert(QStringLiteral("HOLE"), Vertex3D(0, 0, 0), 0.0, columns_, rows_, spacing,
                           spacing);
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

    void count(benchmark::State& state) const
    {
        state.counters["copies"] = static_cast<double>(columns_) * rows_;
        state.counters["pieces"] = static_cast<double>(columns_) * rows_ * blockPieces_;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }

private:
    int sides_;
    long long blockPieces_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    GCodeConfig config_;
    PathDataModel model_;
    GraphicDisplayControl panel_;
    GCodeWidget gCode_;
    OGLWidget* view_ = nullptr;
    QModelIndex part_;
};

// Made on first use and destroyed before the application, as their widgets
// must be; one at a time.
std::unique_ptr<Scene> scene;
int sceneSides = -1;

Scene& theScene(const benchmark::State& state)
{
    const int sides = static_cast<int>(state.range(0));
    if (!scene || sceneSides != sides) {
        scene.reset();
        scene = std::make_unique<Scene>(sides);
        sceneSides = sides;
    }
    return *scene;
}

void viewFirstFrame(benchmark::State& state)
{
    Scene& s = theScene(state);
    for (auto _ : state) {
        s.select(QModelIndex());
        s.frame();
    }
    s.count(state);
}

void gCodeRefresh(benchmark::State& state)
{
    Scene& s = theScene(state);
    for (auto _ : state) {
        s.refreshGCode();
    }
    state.counters["tool_path_copies"] = static_cast<double>(s.placements());
    s.count(state);
}

// "Local copy" in the model: the copies made and put in place of the array.
void localCopy(benchmark::State& state)
{
    Scene& s = theScene(state);
    for (auto _ : state) {
        state.PauseTiming();
        s.build();
        state.ResumeTiming();
        s.localCopy();
    }
    s.count(state);
}

// The view's first frame of the copies.
void frameAfterLocalCopy(benchmark::State& state)
{
    Scene& s = theScene(state);
    for (auto _ : state) {
        state.PauseTiming();
        s.build();
        s.localCopy();
        state.ResumeTiming();
        s.frameAfterChange();
    }
    s.count(state);
}

// The circle, then polygons of 2,000 and 20,000 lines.
void contours(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(2000)->Arg(20000);
}

BENCHMARK(viewFirstFrame)->Apply(contours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(gCodeRefresh)->Apply(contours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(localCopy)->Apply(contours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(frameAfterLocalCopy)->Apply(contours)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchapp::runBenchmarks(argc, argv, nullptr, [] { scene.reset(); });
}
