// Generating outlines for every contour of a whole part, and keeping or
// dropping them, in the program's window as the user does it: the drawing
// imported through "Import DXF", its part selected in the tree (so that the
// tool-path list page shows it and the view draws it), then "Generate" on the
// path generator page, then "Accept" or "Cancel". Each is timed until the
// events it leaves behind have been handled and the view's picture has been
// read back; the counter "command_ms" is the part before the events, the
// command with the pages' own updates. Beside them, the offsets of the same
// contours made alone, outside the document: the work a generation cannot do
// without.
//
// The drawing: DXFVANTOR_BENCH_DRAWING names a file (such as those that
// ../shared/bench-drawings/make_big.py writes), else the generated drawing of
// DXFVANTOR_BENCH_ENTITIES entities (20,000 by default). Every iteration
// starts from a freshly imported drawing.
//
// Run under xvfb-run: xvfb-run -a build-release/bench/bench_generation

#include "app/ChainAdmWidget.h"
#include "bench/BenchApplication.h"
#include "bench/BenchWindow.h"
#include "bench/OutlinedDrawing.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ToolPathList.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The program's window with the path generator set for outlines, and the
// drawing.
class Window
{
public:
    Window() : drawing_(20000)
    {
        const GenerationParams params = benchdrawing::outlineParams();
        field("offset")->setValue(params.offset);
        field("endDepth")->setValue(params.endDepth);
        field("safeDepth")->setValue(params.safeDepth);
    }

    ChainAdmWidget* panel() const { return program_.panel(); }
    PathDataModel& model() const { return program_.model(); }

    // A fresh document holding only the drawing, its part selected.
    void importDrawing()
    {
        model().removeAll();
        program_.prompter().fileNames.push_back(drawing_.fileName());
        program_.button(QStringLiteral("Import DXF"))->click();
        part_ = model().index(0, 0);
        QTreeView* tree = panel()->findChild<QTreeView*>();
        tree->selectionModel()->select(part_, QItemSelectionModel::ClearAndSelect);
        tree->setCurrentIndex(part_);
        program_.settle();
    }

    struct Taken
    {
        double command = 0; // the click
        double total = 0;   // up to the picture
    };

    // Presses the button, handles what it leaves behind and reads the view's
    // picture back.
    Taken press(const char* text)
    {
        QPushButton* button = program_.button(QString::fromLatin1(text));
        if (!button->isEnabled()) {
            throw std::runtime_error(std::string(text) + " is not enabled");
        }
        const Clock::time_point start = Clock::now();
        button->click();
        const Clock::time_point clicked = Clock::now();
        program_.settle();
        const Clock::time_point end = Clock::now();
        return {std::chrono::duration<double>(clicked - start).count(),
                std::chrono::duration<double>(end - start).count()};
    }

    const PathPrimitive* part() const { return model().primitiveFromIndex(part_); }
    int toolPaths() const { return model().toolPathList()->count(part()); }

private:
    QDoubleSpinBox* field(const char* name) const
    {
        auto* box = panel()->findChild<QDoubleSpinBox*>(QLatin1String(name));
        if (box == nullptr) {
            throw std::runtime_error(std::string("no field ") + name);
        }
        return box;
    }

    benchdrawing::BenchDrawing drawing_;
    BenchWindow program_;
    QModelIndex part_;
};

benchapp::MadeOnFirstUse<Window> window;

void setPerContour(benchmark::State& state, double seconds, int contours)
{
    state.counters["contours"] = contours;
    state.counters["us_per_contour"] =
        contours > 0 ? seconds * 1e6 / static_cast<double>(state.iterations()) / contours : 0.0;
}

// The contours a generation over the part offsets: the paths without a tool,
// reached through collections (instances place their blocks, which are parts
// of their own).
void collectContours(const PathPrimitive* p, std::vector<const PathPrimitive*>& contours)
{
    if (p->toolId() != 0) {
        return;
    }
    if (p->isPath()) {
        contours.push_back(p);
        return;
    }
    for (const PathPrimitive* child : p->children()) {
        collectContours(child, contours);
    }
}

// The reference: the offset of every contour of the part, made and dropped.
void BM_OffsetsAlone(benchmark::State& state)
{
    window().importDrawing();
    std::vector<const PathPrimitive*> contours;
    collectContours(window().part(), contours);
    const GenerationParams params = benchdrawing::outlineParams();
    double seconds = 0;
    int made = 0;
    for (auto _ : state) {
        made = 0;
        const Clock::time_point start = Clock::now();
        for (const PathPrimitive* contour : contours) {
            bool split = false;
            made += contour->generateOffsetPath(params, &split) != nullptr ? 1 : 0;
        }
        const double taken = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
    }
    setPerContour(state, seconds, made);
}

void setCommand(benchmark::State& state, double seconds)
{
    state.counters["command_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
}

// "Generate" for the whole part.
void BM_Generate(benchmark::State& state)
{
    double seconds = 0;
    double command = 0;
    int contours = 0;
    for (auto _ : state) {
        window().importDrawing();
        const Window::Taken taken = window().press("Generate");
        state.SetIterationTime(taken.total);
        seconds += taken.total;
        command += taken.command;
        contours = window().toolPaths();
        window().press("Accept");
    }
    setPerContour(state, seconds, contours);
    setCommand(state, command);
}

// "Accept" or "Cancel" after "Generate" for the whole part.
void BM_EndGeneration(benchmark::State& state, const char* button)
{
    double seconds = 0;
    double command = 0;
    int contours = 0;
    for (auto _ : state) {
        window().importDrawing();
        window().press("Generate");
        contours = window().toolPaths();
        const Window::Taken taken = window().press(button);
        state.SetIterationTime(taken.total);
        seconds += taken.total;
        command += taken.command;
    }
    setPerContour(state, seconds, contours);
    setCommand(state, command);
    state.counters["left"] = window().toolPaths();
}

void BM_Accept(benchmark::State& state)
{
    BM_EndGeneration(state, "Accept");
}

void BM_Cancel(benchmark::State& state)
{
    BM_EndGeneration(state, "Cancel");
}

void registerBenchmarks()
{
    for (const auto& [name, function] :
         {std::pair{"BM_OffsetsAlone", &BM_OffsetsAlone}, std::pair{"BM_Generate", &BM_Generate},
          std::pair{"BM_Accept", &BM_Accept}, std::pair{"BM_Cancel", &BM_Cancel}}) {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return benchapp::runBenchmarks(argc, argv, registerBenchmarks, [] { window.reset(); });
}
