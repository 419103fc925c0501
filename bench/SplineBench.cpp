#include "dxf/DXFEntity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// A traced outline as one spline of many control points.
void BM_SampleLongSpline(benchmark::State& state)
{
    const int pointCount = static_cast<int>(state.range(0));
    DXFGroupList groups = {{"71", "3"}};
    for (int k = 0; k < pointCount + 4; ++k) {
        const int knot = std::min(std::max(k - 3, 0), pointCount - 3);
        groups.push_back({"40", std::to_string(knot)});
    }
    for (int c = 0; c < pointCount; ++c) {
        groups.push_back({"10", std::to_string(c)});
        groups.push_back({"20", std::to_string(c % 7)});
    }
    const DXFEntityFactory factory;
    for (auto _ : state) {
        std::unique_ptr<DXFEntity> spline = factory.create("SPLINE", groups);
        benchmark::DoNotOptimize(spline.get());
    }
    state.SetItemsProcessed(state.iterations() * pointCount);
}
BENCHMARK(BM_SampleLongSpline)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
