#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A closed counter-clockwise contour of the given number of lines: a circle
// of radius 50 with 40 waves of amplitude 3 round it, whose valleys are
// tighter than the offsets below, so that both sides get loops to remove.
std::unique_ptr<PathPrimitive> wavyContour(int pieces)
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    const auto at = [pieces](int i) {
        const double a = 2 * kPi * (i % pieces) / pieces;
        const double r = 50 + 3 * std::sin(40 * a);
        return Vertex3D(r * std::cos(a), r * std::sin(a), 0);
    };
    for (int i = 0; i < pieces; ++i) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(at(i), at(i + 1));
        chain->append(line);
    }
    return chain;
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
    GenerationParams params;
    params.offset = -1;
    params.pocketingOffset = -2;
    params.pocketing = true;
    int rings = 0;
    for (auto _ : state) {
        rings = 0;
        std::vector<std::unique_ptr<PathPrimitive>> sources;
        params.step = 0;
        std::vector<const PathPrimitive*> pending{contour.get()};
        while (!pending.empty()) {
            std::vector<std::unique_ptr<PathPrimitive>> made;
            for (const PathPrimitive* from : pending) {
                bool split = false;
                std::unique_ptr<PathPrimitive> result = from->generateOffsetPath(params, &split);
                if (!result) {
                    continue;
                }
                if (split) {
                    OwnedPrimitiveList parts;
                    result->takeChildren(parts);
                    for (auto& part : parts) {
                        made.push_back(std::move(part));
                    }
                } else {
                    made.push_back(std::move(result));
                }
            }
            rings += static_cast<int>(made.size());
            pending.clear();
            for (const auto& ring : made) {
                pending.push_back(ring.get());
            }
            sources = std::move(made);
            ++params.step;
        }
    }
    state.counters["rings"] = rings;
}

} // namespace

BENCHMARK(outline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pocket)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
