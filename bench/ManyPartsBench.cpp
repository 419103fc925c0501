// Drawings of many blocks in the program's window: "Import DXF" of a drawing
// whose blocks each hold one circle (every block becomes a part of the
// document), and "Load file" of the project saved from it, each timed until the
// events it leaves behind have been handled and the view's picture has been
// read back. Beside them, the work they cannot do without: reading and
// converting the drawing alone, and reading the project file alone.
//
// Run under xvfb-run: xvfb-run -a build-release/bench/bench_many_parts

#include "app/ChainAdmWidget.h"
#include "bench/BenchApplication.h"
#include "bench/BenchWindow.h"
#include "bench/LargeDrawing.h"
#include "dxf/dxfreader.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFile.h"

#include <QFile>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A drawing at path of the given number of blocks, each holding one circle,
// and a circle in its entities.
class ManyBlocks
{
public:
    ManyBlocks(const std::string& path, int blocks) : path_(path)
    {
        using benchdrawing::group;
        std::ofstream out(path_, std::ios::binary);
        group(out, "0", "SECTION");
        group(out, "2", "BLOCKS");
        for (int b = 0; b < blocks; ++b) {
            group(out, "0", "BLOCK");
            group(out, "2", "B" + std::to_string(b));
            group(out, "10", 0.0);
            group(out, "20", 0.0);
            circle(out, (b % 300) * 10.0, (b / 300) * 10.0);
            group(out, "0", "ENDBLK");
        }
        group(out, "0", "ENDSEC");
        group(out, "0", "SECTION");
        group(out, "2", "ENTITIES");
        circle(out, 0.0, 0.0);
        group(out, "0", "ENDSEC");
        group(out, "0", "EOF");
    }

    const std::string& path() const { return path_; }

private:
    static void circle(std::ofstream& out, double x, double y)
    {
        benchdrawing::entity(out, "CIRCLE", "AcDbCircle");
        benchdrawing::group(out, "10", x);
        benchdrawing::group(out, "20", y);
        benchdrawing::group(out, "40", 4.0);
    }

    std::string path_;
};

// The program's window; its folder holds the drawings and the projects too.
class Window
{
public:
    PathDataModel& model() const { return program_.model(); }

    const ManyBlocks& drawing(int blocks)
    {
        std::unique_ptr<ManyBlocks>& drawing = drawings_[blocks];
        if (!drawing) {
            drawing = std::make_unique<ManyBlocks>(
                program_.filePath(QStringLiteral("blocks-%1.dxf").arg(blocks)).toStdString(),
                blocks);
        }
        return *drawing;
    }

    // The project saved from the drawing imported alone.
    QString project(int blocks)
    {
        const QString path = program_.filePath(QStringLiteral("blocks-%1.vnt").arg(blocks));
        if (!QFile::exists(path)) {
            model().removeAll();
            importDrawing(blocks);
            ProjectFile::save(model(), path);
        }
        return path;
    }

    // "Import DXF" into an empty document; the seconds up to the picture.
    double importDrawing(int blocks)
    {
        const std::string& path = drawing(blocks).path();
        model().removeAll();
        program_.settle();
        program_.prompter().fileNames.push_back(QString::fromStdString(path));
        return press("Import DXF");
    }

    // "Load file" over a document that holds nothing.
    double loadProject(const QString& path)
    {
        model().removeAll();
        program_.settle();
        // The document changed since it was saved: the question before the
        // file dialog.
        if (program_.panel()->isModified()) {
            program_.prompter().answers.push_back(QMessageBox::Discard);
        }
        program_.prompter().fileNames.push_back(path);
        return press("Load file");
    }

private:
    double press(const char* text)
    {
        QPushButton* button = program_.button(QString::fromLatin1(text));
        const Clock::time_point start = Clock::now();
        button->click();
        program_.settle();
        return secondsSince(start);
    }

    BenchWindow program_;
    std::map<int, std::unique_ptr<ManyBlocks>> drawings_;
};

benchapp::MadeOnFirstUse<Window> window;

void setParts(benchmark::State& state)
{
    state.counters["parts"] = window().model().rowCount();
}

// Reading and converting the drawing, as "Import DXF" does before it adds the
// parts.
void BM_ReadAndConvert(benchmark::State& state)
{
    const std::string& path = window().drawing(static_cast<int>(state.range(0))).path();
    std::size_t parts = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DXFReader reader;
        reader.readFile(path);
        parts = 0;
        for (unsigned b = 0; b < reader.blockCount(); ++b) {
            std::unique_ptr<PathPrimitive> part = reader.blockToPathPrimitive(b);
            parts += part && part->childCount() > 0 ? 1 : 0;
            benchmark::DoNotOptimize(part.get());
        }
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["parts"] = static_cast<double>(parts);
}

void BM_ImportInWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(window().importDrawing(static_cast<int>(state.range(0))));
    }
    setParts(state);
}

// Reading the project file, as "Load file" does before it changes the
// document.
void BM_ReadProject(benchmark::State& state)
{
    const QString path = window().project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ProjectContent content = ProjectFile::read(path);
        benchmark::DoNotOptimize(content.tree.get());
        state.SetIterationTime(secondsSince(start));
    }
}

void BM_LoadInWindow(benchmark::State& state)
{
    const QString path = window().project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.SetIterationTime(window().loadProject(path));
    }
    setParts(state);
}

void registerBenchmarks()
{
    for (const auto& [name, function] :
         {std::pair{"BM_ReadAndConvert", &BM_ReadAndConvert},
          std::pair{"BM_ImportInWindow", &BM_ImportInWindow},
          std::pair{"BM_ReadProject", &BM_ReadProject},
          std::pair{"BM_LoadInWindow", &BM_LoadInWindow}}) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(10000)
            ->Arg(100000)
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
