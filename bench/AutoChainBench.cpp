#include "pathmodel/AutoChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

struct Piece
{
    bool isArc;
    Vertex3D centre; // arc
    double start;
    double end;
    Vertex3D from; // line
    Vertex3D to;
};

// Loose pieces as a drawing stores them: rounded rectangles (four sides and
// four corner arcs each) side by side, about half of the pieces given against
// their direction of travel; either in drawing order (the pieces of a
// rectangle one after the other) or scrambled all over the drawing. They are
// made in that order, as the import makes them from the file.
OwnedPrimitiveList loosePieces(int count, bool scrambled)
{
    std::mt19937 random(7);
    std::vector<Piece> pieces;
    pieces.reserve(static_cast<std::size_t>(count));
    const int perRow = 100;
    for (int shape = 0; static_cast<int>(pieces.size()) < count; ++shape) {
        const double x = (shape % perRow) * 30.0;
        const double y = (shape / perRow) * 20.0;
        const double w = 20.0;
        const double h = 10.0;
        const double r = 2.0;
        const Vertex3D corners[4] = {{x + w - r, y + r, 0},
                                     {x + w - r, y + h - r, 0},
                                     {x + r, y + h - r, 0},
                                     {x + r, y + r, 0}};
        for (int side = 0; side < 4; ++side) {
            const double a0 = side * 90.0 - 90.0;
            const double a1 = side * 90.0;
            const bool flipArc = random() % 2 == 0;
            pieces.push_back({true, corners[side], flipArc ? a1 : a0, flipArc ? a0 : a1, {}, {}});
            const Vertex3D from = corners[side] + PathPrimitive::pointOnCircle(r, a1);
            const Vertex3D to = corners[(side + 1) % 4] + PathPrimitive::pointOnCircle(r, a1);
            const bool flipLine = random() % 2 == 0;
            pieces.push_back({false, {}, 0, 0, flipLine ? to : from, flipLine ? from : to});
        }
    }
    pieces.resize(static_cast<std::size_t>(count));
    if (scrambled) {
        std::shuffle(pieces.begin(), pieces.end(), random);
    }

    OwnedPrimitiveList primitives;
    primitives.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        auto p = std::make_unique<PathPrimitive>();
        if (piece.isArc) {
            p->initArc(piece.centre, 2.0, piece.start, piece.end);
        } else {
            p->initLine(piece.from, piece.to);
        }
        primitives.push_back(std::move(p));
    }
    return primitives;
}

void BM_AutoChainLoosePieces(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool scrambled = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        OwnedPrimitiveList pieces = loosePieces(count, scrambled);
        state.ResumeTiming();
        std::unique_ptr<PathPrimitive> result = autoChain(std::move(pieces));
        benchmark::DoNotOptimize(result.get());
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// Second argument: 0 in drawing order, 1 scrambled. The host's other work
// only ever slows a run down, so the fastest of several runs is the measure
// to compare the sizes by.
BENCHMARK(BM_AutoChainLoosePieces)
    ->ArgNames({"pieces", "scrambled"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Repetitions(7)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
