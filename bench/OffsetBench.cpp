#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetTestSupport.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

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

// A closed counter-clockwise gear of radius 50 with a quarter of the given
// number of pieces as teeth (flank, tip, flank, root), each as tall as half
// its pitch: finer teeth the more pieces.
std::unique_ptr<PathPrimitive> gearContour(int pieces)
{
    const int teeth = pieces / 4;
    const double pitch = 2 * kPi / teeth;
    const double root = 50;
    const double tip = root + 0.5 * root * pitch;
    const auto at = [](double radius, double angle) {
        return Vertex3D(radius * std::cos(angle), radius * std::sin(angle), 0);
    };
    std::vector<Vertex3D> points;
    for (int t = 0; t < teeth; ++t) {
        const double a = t * pitch;
        points.push_back(at(root, a));
        points.push_back(at(tip, a + 0.25 * pitch));
        points.push_back(at(tip, a + 0.5 * pitch));
        points.push_back(at(root, a + 0.75 * pitch));
    }
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(points[i], points[(i + 1) % points.size()]);
        chain->append(line);
    }
    return chain;
}

// A pocket of the gear whose step (the second argument, in tenths) is far
// larger than its teeth: the corner arcs of the valleys grow ring by ring.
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
BENCHMARK(clipperOutline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(gearPocket)
    ->Args({10000, 50})
    ->Args({100000, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
