#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A closed counter-clockwise polyline through r(t) = radius + amplitude
// sin(lobes t) in the given number of pieces.
std::unique_ptr<PathPrimitive> polarCurve(int pieces, double radius, double amplitude, int lobes)
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    const auto at = [=](int i) {
        const double a = 2 * kPi * (i % pieces) / pieces;
        const double r = radius + amplitude * std::sin(lobes * a);
        return Vertex3D(r * std::cos(a), r * std::sin(a), 0);
    };
    for (int i = 0; i < pieces; ++i) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(at(i), at(i + 1));
        chain->append(line);
    }
    return chain;
}

// A circle of radius 50 with 40 waves of amplitude 3 round it, whose valleys
// are tighter than the offsets below, so that both sides get loops to remove.
std::unique_ptr<PathPrimitive> wavyContour(int pieces)
{
    return polarCurve(pieces, 50, 3, 40);
}

// r(t) = 4 + 0.8 sin 9t, as a spline arrives: pieces much shorter than the
// offsets below.
std::unique_ptr<PathPrimitive> finelyDividedCurve(int pieces)
{
    return polarCurve(pieces, 4, 0.8, 9);
}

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

} // namespace

BENCHMARK(outline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(curveOutline)
    ->Args({2000, 3})
    ->Args({20000, 3})
    ->Args({2000, -3})
    ->Args({20000, -3})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pocket)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
