/*
 * Writes a large text drawing of mixed entity kinds to a temporary file and times reading it, and
 * also times building one SPLINE entity from a long list of group pairs. The group helpers write
 * each code/value pair as two lines. The drawing class writes the whole file in its constructor
 * and deletes it in its destructor. The read benchmark keeps one instance for the whole run.
 */
#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/dxfreader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A drawing of kEntityCount entities of every kind the importer reads, plus
// texts it skips, spread over a block definition and the ENTITIES section.
class LargeDrawing
{
public:
    // The process id in the file name keeps simultaneous runs from sharing one file.
    LargeDrawing()
        : path_((std::filesystem::temp_directory_path() /
                 ("dxfvantor-bench-" + std::to_string(::getpid()) + ".dxf"))
                    .string())
    {
        std::ofstream out(path_, std::ios::binary);
        group(out, "0", "SECTION");
        group(out, "2", "HEADER");
        group(out, "9", "$ACADVER");
        group(out, "1", "AC1015");
        group(out, "0", "ENDSEC");
        group(out, "0", "SECTION");
        group(out, "2", "BLOCKS");
        group(out, "0", "BLOCK");
        group(out, "2", "Bolt");
        group(out, "10", 0.0);
        group(out, "20", 0.0);
        group(out, "30", 0.0);
        group(out, "0", "CIRCLE");
        group(out, "8", "0");
        group(out, "10", 0.0);
        group(out, "20", 0.0);
        group(out, "40", 3.0);
        group(out, "0", "ENDBLK");
        group(out, "0", "ENDSEC");
        group(out, "0", "SECTION");
        group(out, "2", "ENTITIES");
        for (int i = 0; i < kEntityCount; ++i) {
            writeEntity(out, i);
        }
        group(out, "0", "ENDSEC");
        group(out, "0", "EOF");
    }
    // Because removal happens in the destructor, the static instance deletes its file at program
    // exit.
    ~LargeDrawing() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }

private:
    // The kind cycles with i modulo 10, so every 20 entities hold six lines, two each of arcs,
    // circles, light polylines, polylines, ellipses and texts, one spline and one insert; at
    // 200000 that is 60000 lines, 10000 splines and 10000 inserts. Positions run 1000 to a row, 10
    // units apart.
    static void writeEntity(std::ofstream& out, int i)
    {
        const double x = (i % 1000) * 10.0;
        const double y = (i / 1000) * 10.0;
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            group(out, "0", "LINE");
            group(out, "8", "Cut");
            group(out, "100", "AcDbLine");
            group(out, "10", x);
            group(out, "20", y);
            group(out, "30", 0.0);
            group(out, "11", x + 7.5);
            group(out, "21", y + 2.25);
            group(out, "31", 0.0);
            break;
        case 3:
            group(out, "0", "ARC");
            group(out, "8", "Cut");
            group(out, "10", x);
            group(out, "20", y);
            group(out, "40", 4.0);
            // The start angle 300 lies above the end angle 30, so the arc runs through zero
            // degrees.
            group(out, "50", 300.0);
            group(out, "51", 30.0);
            group(out, "230", -1.0);
            break;
        case 4:
            group(out, "0", "CIRCLE");
            group(out, "10", x);
            group(out, "20", y);
            group(out, "40", 2.5);
            break;
        case 5:
            group(out, "0", "LWPOLYLINE");
            group(out, "90", "4");
            group(out, "70", "1");
            for (int v = 0; v < 4; ++v) {
                group(out, "10", x + (v == 1 || v == 2 ? 5.0 : 0.0));
                group(out, "20", y + (v >= 2 ? 5.0 : 0.0));
                group(out, "42", v == 0 ? 0.41421356 : 0.0);
            }
            break;
        case 6:
            group(out, "0", "POLYLINE");
            group(out, "66", "1");
            group(out, "70", "1");
            for (int v = 0; v < 3; ++v) {
                group(out, "0", "VERTEX");
                group(out, "10", x + v);
                group(out, "20", y + (v % 2));
                group(out, "30", 0.0);
            }
            group(out, "0", "SEQEND");
            break;
        case 7:
            group(out, "0", "ELLIPSE");
            group(out, "10", x);
            group(out, "20", y);
            group(out, "11", 4.0);
            group(out, "21", 1.0);
            group(out, "40", 0.5);
            group(out, "41", 5.0);
            group(out, "42", 1.0);
            break;
        case 8:
            // Half of the case-8 entities are splines (i % 20 == 8) and the other half are inserts
            // of the Bolt block defined above (i % 20 == 18).
            if (i % 20 == 8) {
                group(out, "0", "SPLINE");
                group(out, "70", "8");
                group(out, "71", "3");
                // Nine knots for five control points of degree 3, since knots = points + degree +
                // 1.
                for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) {
                    group(out, "40", k);
                }
                for (int c = 0; c < 5; ++c) {
                    group(out, "10", x + c);
                    group(out, "20", y + (c % 2) * 3.0);
                    group(out, "30", 0.0);
                }
            } else {
                group(out, "0", "INSERT");
                group(out, "2", "Bolt");
                group(out, "10", x);
                group(out, "20", y);
                group(out, "50", 45.0);
            }
            break;
        default:
            group(out, "0", "TEXT");
            group(out, "10", x);
            group(out, "20", y);
            group(out, "40", 2.0);
            group(out, "1", "Part " + std::to_string(i));
            break;
        }
    }

    std::string path_;
};

void BM_ReadLargeDrawing(benchmark::State& state)
{
    // Static, so the file is written once, before the first timed iteration; the byte rate uses
    // the file's real size.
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

// A traced outline as one spline of many control points.
void BM_SampleLongSpline(benchmark::State& state)
{
    // Knots are clamped at both ends, with k - 3 held between 0 and pointCount - 3. For 100 points
    // the 104 knots run 0,0,0,0,1,2,...,96,97,97,97,97, which is points + 3 + 1 knots for degree
    // 3.
    const int pointCount = static_cast<int>(state.range(0));
    DXFGroupList groups = {{"71", "3"}};
    for (int k = 0; k < pointCount + 4; ++k) {
        const int knot = std::min(std::max(k - 3, 0), pointCount - 3);
        groups.push_back({"40", std::to_string(knot)});
    }
    for (int c = 0; c < pointCount; ++c) {
        // Control points step 1 in x and cycle through 0..6 in y, so the curve zigzags rather than
        // collapsing to a line.
        groups.push_back({"10", std::to_string(c)});
        groups.push_back({"20", std::to_string(c % 7)});
    }
    // Only the factory's creation is timed; the group list is built once, before the loop.
    const DXFEntityFactory factory;
    for (auto _ : state) {
        std::unique_ptr<DXFEntity> spline = factory.create("SPLINE", groups);
        benchmark::DoNotOptimize(spline.get());
    }
    state.SetItemsProcessed(state.iterations() * pointCount);
}
BENCHMARK(BM_SampleLongSpline)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
