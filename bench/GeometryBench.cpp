/*
 * Times vertexFromString on one fixed three-number bracketed string, with DoNotOptimize keeping
 * each result from being optimised away.
 */
#include "pathmodel/Vertex3D.h"

#include <benchmark/benchmark.h>

static void BM_VertexFromString(benchmark::State& state)
{
    const QString text = QStringLiteral("[123.456,-7.25,0.001]");
    for (auto _ : state) {
        benchmark::DoNotOptimize(vertexFromString(text));
    }
}
BENCHMARK(BM_VertexFromString);
