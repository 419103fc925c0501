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
#include "app/DxfReaderAppWidget.h"
#include "bench/OutlinedDrawing.h"
#include "pathmodel/HugePages.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ToolPathList.h"
#include "support/ScriptedPrompter.h"
#include "views/GraphicDisplayControl.h"
#include "views/OGLWidget.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QPushButton* buttonIn(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    throw std::runtime_error("no button " + text.toStdString());
}

// The program's window, run in a folder of its own that holds the template
// and the settings, and the drawing.
class Window
{
public:
    Window() : drawing_(20000)
    {
        if (!folder_.isValid() || !QDir(folder_.path()).mkpath(QStringLiteral("icons/config"))) {
            throw std::runtime_error("no temporary program folder");
        }
        QFile::copy(QStringLiteral(DXFVANTOR_TEMPLATE_FILE),
                    folder_.filePath(QStringLiteral("icons/config.cfg")));
        qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("icons/config")).toUtf8());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        window_ = std::make_unique<DxfReaderAppWidget>();
        window_->resize(1300, 800);
        window_->show();
        view_ = window_->displayPanel()->findChild<OGLWidget*>();
        const GenerationParams params = benchdrawing::outlineParams();
        field("offset")->setValue(params.offset);
        field("endDepth")->setValue(params.endDepth);
        field("safeDepth")->setValue(params.safeDepth);
        QApplication::processEvents();
    }
    ~Window()
    {
        window_.reset();
        QDir::setCurrent(previous_);
    }

    ChainAdmWidget* panel() const { return window_->administrationPanel(); }
    PathDataModel& model() const { return *panel()->model(); }

    // A fresh document holding only the drawing, its part selected.
    void importDrawing()
    {
        model().removeAll();
        prompter_.fileNames.push_back(drawing_.fileName());
        buttonIn(panel(), QStringLiteral("Import DXF"))->click();
        part_ = model().index(0, 0);
        QTreeView* tree = panel()->findChild<QTreeView*>();
        tree->selectionModel()->select(part_, QItemSelectionModel::ClearAndSelect);
        tree->setCurrentIndex(part_);
        settle();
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
        QPushButton* button = buttonIn(panel(), QString::fromLatin1(text));
        if (!button->isEnabled()) {
            throw std::runtime_error(std::string(text) + " is not enabled");
        }
        const Clock::time_point start = Clock::now();
        button->click();
        const Clock::time_point clicked = Clock::now();
        settle();
        const Clock::time_point end = Clock::now();
        return {std::chrono::duration<double>(clicked - start).count(),
                std::chrono::duration<double>(end - start).count()};
    }

    const PathPrimitive* part() const { return model().primitiveFromIndex(part_); }
    int toolPaths() const { return model().toolPathList()->count(part()); }

private:
    void settle()
    {
        QApplication::processEvents();
        benchmark::DoNotOptimize(view_->grabFramebuffer());
    }

    QDoubleSpinBox* field(const char* name) const
    {
        auto* box = panel()->findChild<QDoubleSpinBox*>(QLatin1String(name));
        if (box == nullptr) {
            throw std::runtime_error(std::string("no field ") + name);
        }
        return box;
    }

    QTemporaryDir folder_;
    QString previous_;
    benchdrawing::BenchDrawing drawing_;
    ScriptedPrompter prompter_;
    std::unique_ptr<DxfReaderAppWidget> window_;
    OGLWidget* view_ = nullptr;
    QModelIndex part_;
};

// Made on first use and destroyed before the application, as its widgets
// must be.
std::unique_ptr<Window> theWindow;

Window& window()
{
    if (!theWindow) {
        theWindow = std::make_unique<Window>();
    }
    return *theWindow;
}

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
    HugePages::keepFreedMemory();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
