/*
 * Times reading a generated large drawing with the importer's reader, first alone and then
 * followed by converting each of its blocks into path primitives as the import command does.
 */
#include "bench/LargeDrawing.h"
#include "dxf/DXFBlock.h"
#include "dxf/dxfreader.h"
#include "pathmodel/PathPrimitive.h"

#include <benchmark/benchmark.h>

namespace {

using benchdrawing::LargeDrawing;

constexpr int kEntityCount = 200000;

// Reading the file alone.
void BM_ReadLargeDrawing(benchmark::State& state)
{
    // Static, so the file is written once, on the first run and outside the timed loop; the entity
    // counter reports block 0's entity count from the last iteration.
    static const LargeDrawing drawing(kEntityCount);
    std::size_t entities = 0;
    for (auto _ : state) {
        DXFReader reader;
        reader.readFile(drawing.path());
        entities = reader.block(0)->entities().size();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(drawing.size()));
}
BENCHMARK(BM_ReadLargeDrawing)->Unit(benchmark::kMillisecond);

// Reading the file and converting every block of it, as "Import DXF" does.
void BM_ImportLargeDrawing(benchmark::State& state)
{
    static const LargeDrawing drawing(kEntityCount);
    std::size_t parts = 0;
    for (auto _ : state) {
        DXFReader reader;
        reader.readFile(drawing.path());
        for (unsigned b = 0; b < reader.blockCount(); ++b) {
            std::unique_ptr<PathPrimitive> block = reader.blockToPathPrimitive(b);
            parts += static_cast<std::size_t>(block->childCount());
            benchmark::DoNotOptimize(block.get());
        }
    }
    // parts sums the children of every converted block over all iterations; kAvgIterations divides
    // that sum by the iteration count, which gives the parts of one import.
    state.counters["parts"] =
        benchmark::Counter(static_cast<double>(parts), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_ImportLargeDrawing)->Unit(benchmark::kMillisecond);

} // namespace
