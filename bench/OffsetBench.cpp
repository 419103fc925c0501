#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetContours.h"
#include "pathmodel/OffsetTestSupport.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Outlines of the finely divided curve outside (0.3) and inside (-0.3).
void curveOutline(benchmark::State& state)
{
    const std::unique_ptr<PathPrimitive> contour =
        finelyDividedCurve(static_cast<int>(state.range(0)));
    GenerationParams params;
    params.offset = static_cast<double>(state.range(1)) / 10.0;
    for (auto _ : state) {
        std::unique_ptr<PathPrimitive> result = contour->generateOffsetPath(params);
        benchmark::DoNotOptimize(result.get());
    }
}

void outline(benchmark::State& state)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(static_cast<int>(state.range(0)));
    GenerationParams params;
    params.offset = 1;
    for (auto _ : state) {
        std::unique_ptr<PathPrimitive> result = contour->generateOffsetPath(params);
        benchmark::DoNotOptimize(result.get());
    }
}

// Every ring of a pocket, pass after pass, as the document model asks for
// them, until none is left.
void pocket(benchmark::State& state)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(static_cast<int>(state.range(0)));
    std::size_t rings = 0;
    for (auto _ : state) {
        rings = runPocket(*contour, -1, -2).size();
    }
    state.counters["rings"] = static_cast<double>(rings);
}

// The same offset of the same polygon by ClipperOffset with round joins, on
// integer coordinates of a micrometre, its arcs within a micrometre.
void clipperOutline(benchmark::State& state)
{
    const std::unique_ptr<PathPrimitive> contour = wavyContour(static_cast<int>(state.range(0)));
    constexpr double kScale = 1e6;
    ClipperLib::Path polygon;
    for (const PathPrimitive* piece : contour->children()) {
        const Vertex3D p = piece->endpoint(false);
        polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x() * kScale)),
                             static_cast<ClipperLib::cInt>(std::llround(p.y() * kScale)));
    }
    std::size_t points = 0;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, 0.001 * kScale);
        offset.AddPath(polygon, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        offset.Execute(result, 1.0 * kScale);
        points = result.empty() ? 0 : result.front().size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

// A pocket of the gear whose step (the second argument, in tenths) is far
// larger than its teeth, from twice the first ring's offset to fifteen times:
// the corner arcs of the valleys grow ring by ring.
void gearPocket(benchmark::State& state)
{
    const std::unique_ptr<PathPrimitive> contour = gearContour(static_cast<int>(state.range(0)));
    const double step = static_cast<double>(state.range(1)) / 10.0;
    std::size_t rings = 0;
    for (auto _ : state) {
        rings = runPocket(*contour, -1, -step).size();
    }
    state.counters["rings"] = static_cast<double>(rings);
}

// Outlines of the divided square (the first argument: pieces a side) at 1
// outside and inside, as drawn and reversed, one a run; with the second
// argument 1 its bottom side runs back over itself for 0.002 (the shared
// offset cases B7, B5 and B6 at 250, 1250 and 5000 pieces a side).
void squareOutline(benchmark::State& state)
{
    const int perSide = static_cast<int>(state.range(0));
    const std::unique_ptr<PathPrimitive> drawn = dividedSquare(perSide, state.range(1) != 0);
    const std::unique_ptr<PathPrimitive> reversed = drawn->clone(nullptr);
    reversed->reverse();
    int made = 0;
    int k = 0;
    for (auto _ : state) {
        GenerationParams params;
        params.offset = k % 2 == 0 ? 1.0 : -1.0;
        const PathPrimitive& contour = k / 2 % 2 == 0 ? *drawn : *reversed;
        std::unique_ptr<PathPrimitive> result = contour.generateOffsetPath(params);
        made += result ? 1 : 0;
        ++k;
    }
    state.counters["pieces"] = static_cast<double>(drawn->childCount());
    state.counters["outlines"] = made;
}

} // namespace

BENCHMARK(squareOutline)
    ->Args({250, 1})
    ->Args({1250, 1})
    ->Args({5000, 1})
    ->Args({250, 0})
    ->Args({1250, 0})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK(outline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(curveOutline)
    ->Args({2000, 3})
    ->Args({20000, 3})
    ->Args({2000, -3})
    ->Args({20000, -3})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pocket)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(clipperOutline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(gearPocket)
    ->Args({10000, 20})
    ->Args({100000, 20})
    ->Args({10000, 50})
    ->Args({100000, 50})
    ->Args({10000, 150})
    ->Args({100000, 150})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
