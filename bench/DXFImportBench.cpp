#include "dxf/DXFBlock.h"
#include "dxf/dxfreader.h"
#include "pathmodel/PathPrimitive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kEntityCount = 200000;

void group(std::ofstream& out, const char* code, const std::string& value)
{
    out << code << '\n' << value << '\n';
}

void group(std::ofstream& out, const char* code, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    group(out, code, std::string(text));
}

void line(std::ofstream& out, double x0, double y0, double x1, double y1)
{
    group(out, "0", "LINE");
    group(out, "8", "Cut");
    group(out, "10", x0);
    group(out, "20", y0);
    group(out, "11", x1);
    group(out, "21", y1);
}

void arc(std::ofstream& out, double cx, double cy, double r, double start, double end,
         bool mirrored)
{
    group(out, "0", "ARC");
    group(out, "8", "Cut");
    group(out, "10", mirrored ? -cx : cx);
    group(out, "20", cy);
    group(out, "40", r);
    group(out, "50", mirrored ? 180.0 - end : start);
    group(out, "51", mirrored ? 180.0 - start : end);
    if (mirrored) {
        group(out, "230", -1.0);
    }
}

// A drawing of kEntityCount entities as CAD programs write them: contours of
// loose lines and arcs (some arcs in a mirrored plane), circles, polylines of
// both kinds with bulges, ellipses, splines and block instances, in a block
// definition and the ENTITIES section.
class LargeDrawing
{
public:
    LargeDrawing()
        : path_((std::filesystem::temp_directory_path() /
                 ("dxfvantor-import-bench-" + std::to_string(::getpid()) + ".dxf"))
                    .string())
    {
        std::ofstream out(path_, std::ios::binary);
        group(out, "0", "SECTION");
        group(out, "2", "BLOCKS");
        group(out, "0", "BLOCK");
        group(out, "2", "Bolt");
        group(out, "10", 0.0);
        group(out, "20", 0.0);
        group(out, "0", "CIRCLE");
        group(out, "40", 3.0);
        group(out, "0", "ENDBLK");
        group(out, "0", "ENDSEC");
        group(out, "0", "SECTION");
        group(out, "2", "ENTITIES");
        int written = 0;
        for (int cell = 0; written < kEntityCount; ++cell) {
            written += writeCell(out, cell, kEntityCount - written);
        }
        group(out, "0", "ENDSEC");
        group(out, "0", "EOF");
    }
    ~LargeDrawing() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }

private:
    // One cell of the drawing; answers the number of entities written.
    static int writeCell(std::ofstream& out, int cell, int room)
    {
        const double x = (cell % 400) * 40.0;
        const double y = (cell / 400) * 40.0;
        switch (cell % 6) {
        case 0:
        case 1: {
            // A slot of two sides and two half circles, pieces in any order
            // and direction.
            if (room < 4) {
                break;
            }
            const bool mirrored = cell % 12 == 1;
            line(out, x + 20, y + 10, x, y + 10);
            arc(out, x + 20, y + 5, 5, 270, 90, mirrored);
            line(out, x, y, x + 20, y);
            arc(out, x, y + 5, 5, 90, 270, mirrored);
            return 4;
        }
        case 2:
            group(out, "0", "CIRCLE");
            group(out, "10", x + 10);
            group(out, "20", y + 10);
            group(out, "40", 4.0);
            return 1;
        case 3:
            group(out, "0", "LWPOLYLINE");
            group(out, "90", "4");
            group(out, "70", "1");
            for (int v = 0; v < 4; ++v) {
                group(out, "10", x + (v == 1 || v == 2 ? 20.0 : 0.0));
                group(out, "20", y + (v >= 2 ? 20.0 : 0.0));
                group(out, "42", v % 2 == 0 ? 0.41421356 : 0.0);
            }
            return 1;
        case 4:
            if (room < 6) {
                break;
            }
            group(out, "0", "POLYLINE");
            group(out, "66", "1");
            group(out, "70", "1");
            for (int v = 0; v < 4; ++v) {
                group(out, "0", "VERTEX");
                group(out, "10", x + v * 5.0);
                group(out, "20", y + (v % 2) * 5.0);
                group(out, "42", v == 3 ? -0.5 : 0.0);
            }
            group(out, "0", "SEQEND");
            return 6;
        default:
            if (cell % 30 == 5) {
                group(out, "0", "SPLINE");
                group(out, "71", "3");
                for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) {
                    group(out, "40", k);
                }
                for (int c = 0; c < 5; ++c) {
                    group(out, "10", x + c * 5.0);
                    group(out, "20", y + (c % 2) * 10.0);
                }
            } else if (cell % 30 == 11) {
                group(out, "0", "ELLIPSE");
                group(out, "10", x + 10);
                group(out, "20", y + 10);
                group(out, "11", 8.0);
                group(out, "21", 2.0);
                group(out, "40", 0.5);
                group(out, "41", 0.0);
                group(out, "42", 6.283185307179586);
            } else {
                group(out, "0", "INSERT");
                group(out, "2", "Bolt");
                group(out, "10", x + 10);
                group(out, "20", y + 10);
                group(out, "50", 45.0);
            }
            return 1;
        }
        line(out, x, y, x + 1, y);
        return 1;
    }

    std::string path_;
};

// Reading the file alone.
void BM_ReadLargeDrawing(benchmark::State& state)
{
    static const LargeDrawing drawing;
    std::size_t entities = 0;
    for (auto _ : state) {
        DXFReader reader;
        reader.readFile(drawing.path());
        entities = reader.block(0)->entities().size();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(drawing.path())));
}
BENCHMARK(BM_ReadLargeDrawing)->Unit(benchmark::kMillisecond);

// Reading the file and converting every block of it, as "Import DXF" does.
void BM_ImportLargeDrawing(benchmark::State& state)
{
    static const LargeDrawing drawing;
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
    state.counters["parts"] =
        benchmark::Counter(static_cast<double>(parts), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_ImportLargeDrawing)->Unit(benchmark::kMillisecond);

} // namespace
