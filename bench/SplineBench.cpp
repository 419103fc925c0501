/*
 * Benchmarks reading a SPLINE entity through DXFEntityFactory, once from a well-formed clamped
 * cubic spline and once from the same spline with two interior knots swapped, which must be
 * refused. Both build their group list once, outside the timed loop, with longSpline. Both report
 * points per second and an O(N) fit, so the cost of accepting and of refusing a spline can be
 * compared at each size.
 */
#include "dxf/DXFEntity.h"
#include "pathmodel/ErrorException.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A clamped cubic spline of many control points, as a traced outline is
// written.
DXFGroupList longSpline(int pointCount)
{
    // Group 71 gives the degree; the knots (group 40) follow, then one 10/20 pair per control
    // point.
    DXFGroupList groups = {{"71", "3"}};
    for (int k = 0; k < pointCount + 4; ++k) {
        // The first four and the last four knots repeat, which clamps the curve to its end points;
        // for 125 points the 129 knots are 0 four times, 1 to 121, then 122 four times.
        const int knot = std::min(std::max(k - 3, 0), pointCount - 3);
        groups.push_back({"40", std::to_string(knot)});
    }
    for (int c = 0; c < pointCount; ++c) {
        groups.push_back({"10", std::to_string(c)});
        // The y values cycle through 0 to 6, so the curve zigzags rather than lying on a line.
        groups.push_back({"20", std::to_string(c % 7)});
    }
    return groups;
}

void BM_SampleLongSpline(benchmark::State& state)
{
    const int pointCount = static_cast<int>(state.range(0));
    const DXFGroupList groups = longSpline(pointCount);
    const DXFEntityFactory factory;
    for (auto _ : state) {
        // Each iteration parses the same groups into a new entity, which is destroyed at the end
        // of the iteration.
        std::unique_ptr<DXFEntity> spline = factory.create("SPLINE", groups);
        benchmark::DoNotOptimize(spline.get());
    }
    // Counting control points makes the reported rate per point, which stays flat across sizes
    // when the cost is linear.
    state.SetItemsProcessed(state.iterations() * pointCount);
    state.SetComplexityN(pointCount);
}
BENCHMARK(BM_SampleLongSpline)
    ->RangeMultiplier(4)
    ->Range(125, 32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same spline with one pair of interior knots swapped: no B-spline, so it
// is refused, and refusing it must cost no more than reading it.
void BM_RefuseSplineWithSwappedKnots(benchmark::State& state)
{
    const int pointCount = static_cast<int>(state.range(0));
    DXFGroupList groups = longSpline(pointCount);
    // groups[0] holds the degree, so groups[i] is knot i - 1; for 125 points middle is 63, and
    // knots 62 and 64 (59 and 61) swap to give 61, 60, 59.
    const std::size_t middle = 1 + static_cast<std::size_t>(pointCount) / 2;
    std::swap(groups[middle].value, groups[middle + 2].value);
    const DXFEntityFactory factory;
    for (auto _ : state) {
        try {
            std::unique_ptr<DXFEntity> spline = factory.create("SPLINE", groups);
            // A spline that is read instead of refused fails the benchmark rather than timing the
            // wrong path.
            state.SkipWithError("a spline with knots out of order was read");
            break;
        } catch (const ErrorException& e) {
            benchmark::DoNotOptimize(&e);
        }
    }
    state.SetItemsProcessed(state.iterations() * pointCount);
    state.SetComplexityN(pointCount);
}
BENCHMARK(BM_RefuseSplineWithSwappedKnots)
    ->RangeMultiplier(4)
    ->Range(125, 32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
