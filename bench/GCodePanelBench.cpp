// The G-code panel on a large program: the refresh of the panel beside the
// time to write the same program to text alone, and the panel's Save in
// every dialect, all in one run.
//
// The document is the generated drawing of 20,000 entities
// (DXFVANTOR_BENCH_ENTITIES sets another size, DXFVANTOR_BENCH_DRAWING names a
// file to read instead), imported as "Import DXF" does, with outlines
// generated and accepted for the whole drawing as the path generator page
// does. The panel runs under the offscreen platform unless another one is
// asked for.

#include "app/GCodeView.h"
#include "app/GCodeWidget.h"
#include "bench/BenchApplication.h"
#include "bench/OutlinedDrawing.h"
#include "bench/PageFaults.h"
#include "gcode/GCodeConfig.h"
#include "gcode/GCodePainterEMC2.h"
#include "gcode/GCodePainterMach3.h"
#include "gcode/GCodePainterPlain.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

using benchfaults::pageFaults;
using benchfaults::setFaultCounter;

// The drawing imported into a document, every contour of it given an outline
// of the default tool cut in three passes, and a panel on it that is shown.
struct PanelDocument
{
    PanelDocument() : drawing(20000), config(QStringLiteral(DXFVANTOR_TEMPLATE_FILE))
    {
        model.toolRepository()->tool(1)->setScDepth(1.0);
        part = benchdrawing::importParts(model, drawing.path());
        benchdrawing::generateOutlines(model, part, true);
        toolPaths = model.toolPathList()->entriesFor(model.primitiveFromIndex(part), true).size();

        panel.setModel(&model);
        panel.setConfig(&config);
        panel.resize(1000, 700);
        panel.show();
        panel.selectionChanged(part, IndexWithTransformations());
        QApplication::processEvents();
    }

    benchdrawing::BenchDrawing drawing;
    GCodeConfig config;
    PathDataModel model;
    QModelIndex part;
    qsizetype toolPaths = 0;
    GCodeWidget panel;
};

benchapp::MadeOnFirstUse<PanelDocument> document;

void choose(int dialect)
{
    document().panel.findChild<QComboBox*>()->setCurrentIndex(dialect);
    QApplication::processEvents();
}

qsizetype shownLength()
{
    return document().panel.findChild<GCodeView*>()->text().size();
}

// What the panel builds before it shows anything: the program of the
// selected part, written by the painter of the dialect.
QString programText(int dialect)
{
    PanelDocument& doc = document();
    PathDataModel& model = doc.model;
    GCodeSettings settings;
    settings.ijkRelative = doc.config.isIJKRelative(dialect) == 1 ? 1 : 0;
    settings.firstVariable = 30;
    settings.firstMacro = 30;
    settings.firstLine = 1000;
    settings.showLineNumbers = false;
    settings.config = &doc.config;
    ToolRepository* tools = model.toolRepository();
    std::unique_ptr<GCodePainterBasic> painter;
    switch (dialect) {
    case 2:
        painter = std::make_unique<GCodePainterEMC2>(tools, settings);
        break;
    case 1:
        painter = std::make_unique<GCodePainterMach3>(tools, settings);
        break;
    default:
        painter = std::make_unique<GCodePainterPlain>(tools, settings);
        break;
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    const PathPrimitive* part = model.primitiveFromIndex(doc.part);
    for (const IndexWithTransformations& entry : model.toolPathList()->entriesFor(part, true)) {
        model.primitiveFromIndex(entry.index)
            ->paint(painter.get(), tools, model.root(), entry.transformations, 2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter->finishProgram();
}

void setCounters(benchmark::State& state, qsizetype characters)
{
    state.counters["tool_paths"] = static_cast<double>(document().toolPaths);
    state.counters["program_MB"] = static_cast<double>(characters) / 1e6;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(characters));
}

// The reference of the refresh: the program written to text, nothing shown.
void BM_GCodeProgramText(benchmark::State& state)
{
    const int dialect = static_cast<int>(state.range(0));
    document();
    qsizetype characters = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        const QString program = programText(dialect);
        characters = program.size();
        benchmark::DoNotOptimize(program.constData());
    }
    setFaultCounter(state, faults);
    setCounters(state, characters);
}

// A change of the document: the panel writes the program again and shows it,
// the shown part of it painted. The tool's feed changes between two values,
// so that every program differs from the one shown before it.
void BM_GCodePanelRefresh(benchmark::State& state)
{
    const int dialect = static_cast<int>(state.range(0));
    choose(dialect);
    ToolDefinition* tool = document().model.toolRepository()->tool(1);
    const double feed = tool->feed();
    int refills = 0;
    const QMetaObject::Connection counting = QObject::connect(
        document().panel.findChild<GCodeView*>(), &GCodeView::textChanged, [&] { ++refills; });
    const long faults = pageFaults();
    for (auto _ : state) {
        tool->setFeed(refills % 2 == 0 ? feed + 1 : feed);
        document().panel.pathDataChanged();
        QApplication::processEvents();
    }
    setFaultCounter(state, faults);
    QObject::disconnect(counting);
    tool->setFeed(feed);
    document().panel.pathDataChanged();
    state.counters["refills"] =
        benchmark::Counter(static_cast<double>(refills), benchmark::Counter::kAvgIterations);
    setCounters(state, shownLength());
}

// A setting that changes the text ("Show line numbers", on and off in turn).
void BM_GCodePanelLineNumbers(benchmark::State& state)
{
    choose(0);
    QCheckBox* lineNumbers = document().panel.findChild<QCheckBox*>();
    for (auto _ : state) {
        lineNumbers->toggle();
        QApplication::processEvents();
    }
    lineNumbers->setChecked(false);
    QApplication::processEvents();
    setCounters(state, shownLength());
}

// A setting that leaves the text as it is: "First line nr." while the line
// numbers are not shown.
void BM_GCodePanelFirstLine(benchmark::State& state)
{
    choose(0);
    QSpinBox* firstLine = nullptr;
    for (QSpinBox* spin : document().panel.findChildren<QSpinBox*>()) {
        if (spin->maximum() == 1000000) {
            firstLine = spin;
        }
    }
    for (auto _ : state) {
        firstLine->stepUp();
        QApplication::processEvents();
    }
    firstLine->setValue(1000);
    QApplication::processEvents();
    setCounters(state, shownLength());
}

// The panel's Save, the file dialog answered at once.
void BM_GCodePanelSave(benchmark::State& state)
{
    const int dialect = static_cast<int>(state.range(0));
    choose(dialect);
    const QString fileName =
        QString::fromStdString((std::filesystem::temp_directory_path() /
                                ("dxfvantor-bench-" + std::to_string(::getpid()) + "-panel.nc"))
                                   .string());
    ScriptedPrompter prompter;
    for (auto _ : state) {
        prompter.fileNames.push_back(fileName);
        document().panel.save();
    }
    const qint64 bytes = QFile(fileName).size();
    QFile::remove(fileName);
    state.counters["tool_paths"] = static_cast<double>(document().toolPaths);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Text and refresh of one dialect one after the other, so that each ratio is
// read from neighbouring measurements.
void registerBenchmarks()
{
    for (int dialect = 0; dialect < 3; ++dialect) {
        benchmark::RegisterBenchmark("BM_GCodeProgramText", BM_GCodeProgramText)
            ->Arg(dialect)
            ->ArgName("dialect")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_GCodePanelRefresh", BM_GCodePanelRefresh)
            ->Arg(dialect)
            ->ArgName("dialect")
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_GCodePanelLineNumbers", BM_GCodePanelLineNumbers)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GCodePanelFirstLine", BM_GCodePanelFirstLine)
        ->Unit(benchmark::kMillisecond);
    // The save waits for the disk: its rate is of the time on the clock.
    benchmark::RegisterBenchmark("BM_GCodePanelSave", BM_GCodePanelSave)
        ->DenseRange(0, 2)
        ->ArgName("dialect")
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return benchapp::runBenchmarks(argc, argv, registerBenchmarks, [] { document.reset(); });
}
