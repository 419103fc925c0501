// Import, project save and load, and G-code writing on large work, each beside
// a reference measured in the same run: a plain loop over the drawing's
// group-code/value pairs and dxflib's parse for the import, the import itself
// for the project file, and a plain std::to_chars writer for the G-code.
//
// Peak memory is measured in a fresh process per measurement (this program
// started again with "--peak"), so that what one measurement leaves in the
// allocator does not hide what the next one needs. So are the "First"
// benchmarks (started with "--first"): an import or a program written once in
// a fresh process, as the user meets them, every page of their memory touched
// for the first time. A loop that repeats them works in memory the allocator
// kept from the iteration before.
//
// DXFVANTOR_BENCH_ENTITIES sets the size of the drawing (200000 entities by
// default).

#include "app/GCodeFile.h"
#include "bench/LargeDrawing.h"
#include "bench/PageFaults.h"
#include "dxf/dxfreader.h"
#include "gcode/GCodePainterBasic.h"
#include "gcode/GCodePainterEMC2.h"
#include "gcode/GCodePainterMach3.h"
#include "gcode/GCodePainterPlain.h"
#include "pathmodel/HugePages.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>

namespace {

using benchfaults::pageFaults;
using benchfaults::setFaultCounter;

using benchdrawing::LargeDrawing;

// Reads the drawing size from the environment; an unset, non-numeric, zero or negative value gives
// 200000, since atoi returns 0 for text it cannot read.
int entityCount()
{
    const char* text = std::getenv("DXFVANTOR_BENCH_ENTITIES");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 200000;
}

// Every temporary file carries the process id, so runs side by side and the child processes, each
// with its own id, never overwrite one another's files.
std::string tempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("dxfvantor-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Built on first call and kept for the whole run, so every benchmark here reads the same file.
const LargeDrawing& drawing()
{
    static const LargeDrawing instance(entityCount());
    return instance;
}

// ---------------------------------------------------------------- import

// The least any reader of the format must do: read every group's two lines
// and take the code as a number.
std::size_t readPairs(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    std::string code;
    std::string value;
    std::size_t groups = 0;
    long codeSum = 0;
    while (std::getline(in, code) && std::getline(in, value)) {
        codeSum += std::atoi(code.c_str());
        ++groups;
    }
    benchmark::DoNotOptimize(codeSum);
    return groups;
}

// Counts one entity for each callback dxflib makes for the kinds the importer handles, and counts
// vertices apart from their polylines; every other callback keeps the base adapter's behaviour.
class CountingAdapter : public DL_CreationAdapter
{
public:
    void addLine(const DL_LineData&) override { ++entities; }
    void addArc(const DL_ArcData&) override { ++entities; }
    void addCircle(const DL_CircleData&) override { ++entities; }
    void addEllipse(const DL_EllipseData&) override { ++entities; }
    void addPolyline(const DL_PolylineData&) override { ++entities; }
    void addVertex(const DL_VertexData&) override { ++vertices; }
    void addSpline(const DL_SplineData&) override { ++entities; }
    void addInsert(const DL_InsertData&) override { ++entities; }
    std::size_t entities = 0;
    std::size_t vertices = 0;
};

// As "Import DXF" does it: read, convert every block (with its auto-chaining)
// and add each non-empty one to the document.
void importInto(PathDataModel& model, const std::string& path)
{
    DXFReader reader;
    reader.readFile(path);
    for (unsigned b = 0; b < reader.blockCount(); ++b) {
        std::unique_ptr<PathPrimitive> part = reader.blockToPathPrimitive(b);
        // Blocks that convert to nothing, or to a primitive without children, are left out of the
        // document.
        if (part && part->childCount() > 0) {
            model.addPath(std::move(part), true);
        }
    }
}

std::size_t primitiveCount(const PathPrimitive* p)
{
    // The primitive counts itself plus all its descendants, so a leaf gives 1 and a root with two
    // leaf children gives 3.
    std::size_t count = 1;
    for (const PathPrimitive* child : p->children()) {
        count += primitiveCount(child);
    }
    return count;
}

void setFileCounters(benchmark::State& state, std::uintmax_t bytes)
{
    // Multiplying by the iteration count lets the library report file bytes read or written per
    // second.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_DXFPairLoop(benchmark::State& state)
{
    // Written before the clock starts.
    drawing();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPairs(drawing().path()));
    }
    setFileCounters(state, drawing().size());
}
BENCHMARK(BM_DXFPairLoop)->Unit(benchmark::kMillisecond);

void BM_DXFDxflibParse(benchmark::State& state)
{
    // Written before the clock starts.
    drawing();
    // Taken after the drawing exists, so writing the file is not among the faults handed to
    // setFaultCounter.
    const long faults = pageFaults();
    for (auto _ : state) {
        CountingAdapter adapter;
        DL_Dxf dxf;
        dxf.in(drawing().path(), &adapter);
        benchmark::DoNotOptimize(adapter.entities);
    }
    setFaultCounter(state, faults);
    setFileCounters(state, drawing().size());
}
BENCHMARK(BM_DXFDxflibParse)->Unit(benchmark::kMillisecond);

void BM_DXFImport(benchmark::State& state)
{
    // Written before the clock starts.
    drawing();
    std::size_t primitives = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        // The empty document is made inside the timed part, so its construction counts toward the
        // import.
        auto model = std::make_unique<PathDataModel>();
        importInto(*model, drawing().path());
        // Counting and tearing the document down are no part of the import.
        state.PauseTiming();
        // Only the last iteration's count is reported.
        primitives = primitiveCount(model->root());
        model.reset();
        state.ResumeTiming();
    }
    setFaultCounter(state, faults);
    state.counters["primitives"] = static_cast<double>(primitives);
    setFileCounters(state, drawing().size());
}
BENCHMARK(BM_DXFImport)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- project file

struct ImportedDocument
{
    // Imports the drawing and saves it once as the project file that the save, load and reference
    // benchmarks measure against; both members are initialized before this body runs.
    ImportedDocument()
    {
        importInto(model, drawing().path());
        ProjectFile::save(model, QString::fromStdString(path));
    }
    // The saved project file goes with the object, which for the static instance is at program
    // exit.
    ~ImportedDocument() { std::filesystem::remove(path); }
    PathDataModel model;
    std::string path = tempPath("project.vnt");
};

ImportedDocument& imported()
{
    // Static, so the import and the first save run once, outside any timed loop, whichever project
    // benchmark comes first.
    static ImportedDocument document;
    return document;
}

void BM_ProjectSave(benchmark::State& state)
{
    ImportedDocument& document = imported();
    // Saving to a second name leaves the project file that the load benchmarks read untouched; the
    // byte rate still uses that file's size.
    const QString target = QString::fromStdString(tempPath("saved.vnt"));
    for (auto _ : state) {
        ProjectFile::save(document.model, target);
    }
    QFile::remove(target);
    setFileCounters(state, std::filesystem::file_size(document.path));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State& state)
{
    const std::string& path = imported().path;
    for (auto _ : state) {
        auto model = std::make_unique<PathDataModel>();
        // Both parsing the file and building the document from its content are timed.
        ProjectContent content = ProjectFile::read(QString::fromStdString(path));
        model->loadProject(content);
        benchmark::DoNotOptimize(model->root()->childCount());
        // Tearing the document down is no part of the load.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    setFileCounters(state, std::filesystem::file_size(path));
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

// The practical limit of a load: the file read through a buffer of 1 MiB,
// split into lines, each line's key found and its numbers (one, or a point
// "[x,y,z]") parsed with std::from_chars. Nothing is built.
class PlainLineReader
{
public:
    explicit PlainLineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~PlainLineReader() { std::fclose(file_); }

    // Calls take(line, length) for every line, without its line end.
    template <typename Take> void forEachLine(Take&& take)
    {
        // Reads in chunks of 1 MiB; the unfinished line at a chunk's end is moved to the front,
        // and the next read appends after it. For example, if a chunk ends in the 8 bytes RADIUS
        // 2, they become bytes 0 to 7 and fread fills from byte 8 on.
        std::vector<char> buffer(1 << 20);
        std::size_t kept = 0;
        for (;;) {
            const std::size_t n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file_);
            const std::size_t size = kept + n;
            const char* p = buffer.data();
            const char* end = p + size;
            for (const char* newline; (newline = static_cast<const char*>(std::memchr(
                                           p, '\n', static_cast<std::size_t>(end - p))));
                 p = newline + 1) {
                take(p, static_cast<std::size_t>(newline - p));
            }
            kept = static_cast<std::size_t>(end - p);
            // A read of nothing means end of file: bytes left without a final newline are handed
            // over as the last line.
            if (n == 0) {
                if (kept > 0) {
                    take(p, kept);
                }
                return;
            }
            std::memmove(buffer.data(), p, kept);
        }
    }

private:
    std::FILE* file_;
};

double plainLineNumbers(const char* line, std::size_t length)
{
    const char* p = line;
    const char* end = line + length;
    // Leading spaces are the nesting indent that the line writer puts in front of each key; the
    // key ends at the next space, and the value follows it.
    while (p != end && *p == ' ') {
        ++p;
    }
    p = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
    // A line without a space carries no value and adds nothing.
    if (p == nullptr) {
        return 0.0;
    }
    ++p;
    double sum = 0.0;
    // A point is read as three numbers, each from_chars starting one past where the last one
    // stopped, which skips the bracket and then each comma: [1,2,0] adds 3.
    if (p != end && *p == '[') {
        for (int i = 0; i < 3 && p != end; ++i) {
            double value = 0.0;
            p = std::from_chars(p + 1, end, value).ptr;
            sum += value;
        }
    } else if (p != end && (*p == '-' || (*p >= '0' && *p <= '9'))) {
        double value = 0.0;
        std::from_chars(p, end, value);
        sum += value;
    }
    return sum;
}

void BM_ProjectLoadLineLoopReference(benchmark::State& state)
{
    const std::string& path = imported().path;
    for (auto _ : state) {
        PlainLineReader reader(path);
        std::size_t lines = 0;
        double sum = 0.0;
        reader.forEachLine([&](const char* line, std::size_t length) {
            sum += plainLineNumbers(line, length);
            ++lines;
        });
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(lines);
    }
    setFileCounters(state, std::filesystem::file_size(path));
}
BENCHMARK(BM_ProjectLoadLineLoopReference)->Unit(benchmark::kMillisecond);

// The practical limit of a save: the same lines with the same numbers, each
// number by a bare std::to_chars, collected in a buffer of 1 MiB that is
// written to the file whenever it fills.
class PlainLineWriter
{
public:
    explicit PlainLineWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb"))
    {
        buffer_.resize(1 << 20);
    }
    // Whatever remains in the buffer is written by the destructor, so the last lines reach the
    // file only when the writer is destroyed.
    ~PlainLineWriter()
    {
        std::fwrite(buffer_.data(), 1, used_, file_);
        std::fclose(file_);
    }

    // Writes depth spaces, the key and one space; for example, depth 2 and RADIUS give two spaces,
    // RADIUS and a space, nine bytes in all. Every line starts with this call.
    void key(int depth, std::string_view key)
    {
        char* p = room(static_cast<std::size_t>(depth) + key.size() + 1);
        std::memset(p, ' ', static_cast<std::size_t>(depth));
        std::memcpy(p + depth, key.data(), key.size());
        p[depth + key.size()] = ' ';
        used_ += static_cast<std::size_t>(depth) + key.size() + 1;
    }
    void word(int depth, std::string_view key, std::string_view value)
    {
        this->key(depth, key);
        // The room asked for includes the newline, so the append after the value cannot run past
        // the buffer's end.
        std::memcpy(room(value.size() + 1), value.data(), value.size());
        used_ += value.size();
        buffer_[used_++] = '\n';
    }
    void text(int depth, std::string_view key, const QString& value)
    {
        this->key(depth, key);
        char* p = room(static_cast<std::size_t>(value.size()) + 1);
        // Each UTF-16 code unit is stored as one byte.
        for (const QChar c : value) {
            *p++ = static_cast<char>(c.unicode());
        }
        *p++ = '\n';
        used_ = static_cast<std::size_t>(p - buffer_.data());
    }
    void number(int depth, std::string_view key, double value)
    {
        this->key(depth, key);
        // 32 bytes for the digits plus one for the newline; to_chars writes the shortest text that
        // reads back as the same double.
        char* p = room(33);
        p = std::to_chars(p, p + 32, value).ptr;
        *p++ = '\n';
        used_ = static_cast<std::size_t>(p - buffer_.data());
    }
    void point(int depth, std::string_view key, const Vertex3D& v)
    {
        this->key(depth, key);
        // Produces the [x,y,z] form that plainLineNumbers reads back.
        char* p = room(100);
        *p++ = '[';
        p = std::to_chars(p, p + 32, v.x()).ptr;
        *p++ = ',';
        p = std::to_chars(p, p + 32, v.y()).ptr;
        *p++ = ',';
        p = std::to_chars(p, p + 32, v.z()).ptr;
        *p++ = ']';
        *p++ = '\n';
        used_ = static_cast<std::size_t>(p - buffer_.data());
    }

private:
    char* room(std::size_t length)
    {
        // Flushes the filled part when length more bytes would not fit, then restarts at the
        // front; it never advances used_, which each caller does after writing. With used_ at
        // 1048570 and length 33, the 1048570 bytes go out and writing restarts at 0.
        if (used_ + length > buffer_.size()) {
            std::fwrite(buffer_.data(), 1, used_, file_);
            used_ = 0;
        }
        return buffer_.data() + used_;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

std::string_view yesNo(bool on)
{
    return on ? "YES" : "NO";
}

// Writes the same keys in the same order for every primitive, with TYPE always LINE and
// AUTOCONNECT_TYPE always NONE; children follow one indent deeper, before the closing END, so the
// indent shows the nesting of the document.
void writePlainPrimitive(PlainLineWriter& out, const PathPrimitive& p, int depth)
{
    out.word(depth, "PATHPRIMITIVE", "BEGIN");
    out.text(depth, "NAME", p.name());
    out.word(depth, "TYPE", "LINE");
    out.point(depth, "ENPOINT0", p.endpoint(false));
    out.point(depth, "ENPOINT1", p.endpoint(true));
    out.point(depth, "CENTER", p.center());
    out.number(depth, "RADIUS", p.radius());
    out.number(depth, "ARCANGLESTART", p.startAngle());
    out.number(depth, "ARCANGLEEND", p.endAngle());
    out.word(depth, "PRIMITIVE_CLOSED", yesNo(p.isClosed()));
    out.number(depth, "TOOLID", p.toolId());
    out.number(depth, "FEEDOVERRIDE", p.feedOverride());
    out.text(depth, "INSERTED_BLOCK", p.insertedBlock());
    out.number(depth, "INSERT_ORIENT_ANGLE", p.insertAngle());
    out.number(depth, "INSERT_ROWS", p.insertRows());
    out.number(depth, "INSERT_COLUMNS", p.insertColumns());
    out.number(depth, "INSERT_ROW_SPACE", p.insertRowSpacing());
    out.number(depth, "INSERT_COLUMN_SPACE", p.insertColumnSpacing());
    out.number(depth, "WORK_SAFE_DEPTH", p.workSafeDepth());
    out.word(depth, "AUTO_ENDPOINTS", yesNo(p.autoEndpoints()));
    out.word(depth, "AUTOCONNECT_TYPE", "NONE");
    out.word(depth, "REMOVABLE", yesNo(p.removable()));
    out.word(depth, "MOVABLE", yesNo(p.movable()));
    out.word(depth, "NAME_CHANGABLE", yesNo(p.isNameChangeable()));
    out.word(depth, "TOPLEVELTOOLPATH", yesNo(p.isTopLevelToolPath()));
    out.word(depth, "IN_SEQ_VARIABLE", yesNo(p.inSeqVariable()));
    out.word(depth, "DIR_CHANGABLE", yesNo(p.dirChangeable()));
    out.number(depth, "ID", p.id());
    for (const PathPrimitive* child : p.children()) {
        writePlainPrimitive(out, *child, depth + 1);
    }
    out.word(depth, "PATHPRIMITIVE", "END");
}

void BM_ProjectSaveLineLoopReference(benchmark::State& state)
{
    ImportedDocument& document = imported();
    const std::string target = tempPath("reference.vnt");
    for (auto _ : state) {
        // Opening the file, writing it, and the destructor's final write and close all fall inside
        // the timed loop.
        PlainLineWriter out(target);
        writePlainPrimitive(out, *document.model.root(), 0);
    }
    std::filesystem::remove(target);
    setFileCounters(state, std::filesystem::file_size(document.path));
}
BENCHMARK(BM_ProjectSaveLineLoopReference)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- G-code

constexpr int kToolPaths = 2000;
// Each outline holds kTeeth lines and kTeeth arcs, 24 pieces, so the document holds 2000 times 24,
// or 48000 pieces, under 2000 chains.
constexpr int kTeeth = 12;

// kToolPaths closed outlines of lines and arcs, each a tool path of tool 1
// cut in three passes.
struct GCodeDocument
{
    GCodeDocument()
    {
        tools.setG00Height(5.0);
        tools.tool(1)->setScDepth(1.0);
        tools.tool(1)->setSpindleSpeed(12000.0);
        tools.tool(1)->setFeed(250.0);
        root->initCollection();
        for (int i = 0; i < kToolPaths; ++i) {
            // Outlines sit 50 to a row, 37.25 apart in x and 41.5 apart in y; the fractional
            // offsets give coordinates that are not whole numbers.
            const double x0 = (i % 50) * 37.25 + 0.125;
            const double y0 = (i / 50) * 41.5 - 0.375;
            auto chain = std::make_unique<PathPrimitive>();
            chain->initChain();
            Vertex3D at(x0, y0, -3.0);
            for (int t = 0; t < kTeeth; ++t) {
                // Each tooth is a line of length 2.5 followed by a half circle of radius 0.6 whose
                // centre lies 0.6 beyond the line's end, so the next tooth starts 1.2 further on.
                // From x 0.125 the line ends at 2.625, the centre is at 3.225, and the next tooth
                // starts at 3.825.
                const Vertex3D next(at.x() + 2.5, at.y(), -3.0);
                // Every piece carries the tool path's tool, as in a generated
                // tool path: the cut skips pieces without one.
                auto piece = std::make_unique<PathPrimitive>();
                piece->initLine(at, next);
                piece->setTool(1, 1.0);
                chain->append(piece);
                auto tooth = std::make_unique<PathPrimitive>();
                tooth->initArc(Vertex3D(next.x() + 0.6, next.y(), -3.0), 0.6, 180.0, 0.0);
                tooth->setTool(1, 1.0);
                chain->append(tooth);
                at = Vertex3D(next.x() + 1.2, next.y(), -3.0);
            }
            chain->setTool(1, 1.0);
            chain->setTopLevelToolPath(true);
            chain->setName(QStringLiteral("Outline %1").arg(i));
            std::unique_ptr<PathPrimitive> owned(chain.release());
            root->append(owned);
        }
    }

    ToolRepository tools{true};
    std::unique_ptr<PathPrimitive> root = std::make_unique<PathPrimitive>();
};

const GCodeDocument& gcodeDocument()
{
    static const GCodeDocument document;
    return document;
}

// The values 0, 1 and 2 are the arguments that DenseRange(0, 2) passes to the G-code benchmarks.
enum Dialect
{
    Plain,
    Mach3,
    EMC2
};

QString writeProgram(int dialect)
{
    const GCodeDocument& document = gcodeDocument();
    GCodeSettings settings;
    // Fixed settings make every dialect start from the same numbering with no line numbers, and
    // settings.config is left null.
    settings.ijkRelative = 0;
    settings.firstVariable = 30;
    settings.firstMacro = 30;
    settings.firstLine = 1;
    settings.showLineNumbers = false;
    settings.config = nullptr;
    // The painters take a non-const repository, while the shared document is const.
    auto* tools = const_cast<ToolRepository*>(&document.tools);
    std::unique_ptr<GCodePainterBasic> painter;
    switch (dialect) {
    case Mach3:
        painter = std::make_unique<GCodePainterMach3>(tools, settings);
        break;
    case EMC2:
        painter = std::make_unique<GCodePainterEMC2>(tools, settings);
        break;
    // Any dialect other than Mach3 or EMC2 gets the plain painter.
    default:
        painter = std::make_unique<GCodePainterPlain>(tools, settings);
        break;
    }
    // The program starts and ends with a safe-height move to the origin; each top-level path
    // paints itself in between, and finishProgram returns the text.
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    for (const PathPrimitive* path : document.root->children()) {
        path->paint(painter.get(), tools, document.root.get(), {}, 2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter->finishProgram();
}

void BM_GCodeText(benchmark::State& state)
{
    const int dialect = static_cast<int>(state.range(0));
    gcodeDocument();
    std::size_t bytes = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        const QString program = writeProgram(dialect);
        // The byte rate counts the QString's UTF-16 units from the last iteration, one per
        // character of the program text.
        bytes = static_cast<std::size_t>(program.size());
        benchmark::DoNotOptimize(program.constData());
    }
    setFaultCounter(state, faults);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GCodeText)->ArgName("dialect")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_GCodeFile(benchmark::State& state)
{
    const int dialect = static_cast<int>(state.range(0));
    gcodeDocument();
    const QString fileName = QString::fromStdString(tempPath("program.nc"));
    // The path of the G-code panel: the program it shows and keeps, saved by
    // its Save command.
    const long faults = pageFaults();
    for (auto _ : state) {
        // Writing the program and saving it are both timed; the file size for the byte rate is
        // read from the last save, before the file is removed.
        saveGCodeFile(fileName, writeProgram(dialect));
    }
    setFaultCounter(state, faults);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(QFile(fileName).size()));
    QFile::remove(fileName);
}
BENCHMARK(BM_GCodeFile)->ArgName("dialect")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The reference: the same motion lines of every pass of every tool path,
// numbers by std::to_chars into one reserved buffer, written to a file.
class PlainWriter
{
public:
    explicit PlainWriter(std::size_t reserve) { text_.reserve(reserve); }

    // Appends the prefix, the shortest round-trip digits and two spaces; for example, X and 2.625
    // give X2.625 followed by two spaces.
    void word(const char* prefix, double value)
    {
        text_ += prefix;
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        text_.append(digits, result.ptr);
        text_ += "  ";
    }
    void feedMove(const char* g, const Vertex3D& p)
    {
        text_ += g;
        word("X", p.x());
        word("Y", p.y());
        // Z goes out as an expression: -3 becomes Z[-3+#30] followed by two spaces.
        text_ += "Z[";
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, p.z());
        text_.append(digits, result.ptr);
        text_ += "+#30]  ";
    }
    void end() { text_ += '\n'; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::string plainProgram()
{
    const GCodeDocument& document = gcodeDocument();
    // 8 MiB is reserved up front. Each path gives 3 passes of 24 motion lines plus one G0 line, 75
    // lines, so 2000 paths give 150000.
    PlainWriter out(8 << 20);
    for (const PathPrimitive* path : document.root->children()) {
        for (int pass = 0; pass < 3; ++pass) {
            for (const PathPrimitive* piece : path->children()) {
                const Vertex3D end = piece->endpoint(true);
                if (piece->isChain() || piece->type() == PrimitiveType::LINE) {
                    out.feedMove("G1 ", end);
                } else {
                    out.feedMove("G2 ", end);
                    out.word("I", piece->center().x());
                    out.word("J", piece->center().y());
                }
                out.end();
            }
            // After each pass, a rapid move returns to the path's start for the next pass.
            out.feedMove("G0 ", path->endpoint(false));
            out.end();
        }
    }
    return out.text();
}

void BM_GCodePlainWriterReference(benchmark::State& state)
{
    gcodeDocument();
    const std::string fileName = tempPath("reference.nc");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string program = plainProgram();
        // Building the text and opening, writing and closing the file are all timed, as in
        // BM_GCodeFile.
        std::FILE* file = std::fopen(fileName.c_str(), "wb");
        std::fwrite(program.data(), 1, program.size(), file);
        std::fclose(file);
        bytes = program.size();
    }
    std::filesystem::remove(fileName);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GCodePlainWriterReference)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- peak memory

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

// Forgets the peak so far: VmHWM starts again from the current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long settledKiB()
{
    // malloc_trim first hands freed heap memory back to the system, so the resident size counts
    // live data rather than what the allocator keeps.
    malloc_trim(0);
    return statusKiB("VmRSS");
}

// The child: one measurement, answered on standard output as
// "<before> <peak> <after>" in KiB: the resident size before the step, its
// peak during the step, and the size the step leaves once freed memory has
// gone back.
int peakChild(const std::string& what, const std::string& input)
{
    PathDataModel model;
    const QString project = QString::fromStdString(input);
    // For save, the document is loaded before the starting size is taken, so before already holds
    // it and the peak is the save's own.
    if (what == "save") {
        ProjectContent content = ProjectFile::read(project);
        model.loadProject(content);
    }
    const long before = settledKiB();
    resetPeak();
    if (what == "import") {
        importInto(model, input);
    } else if (what == "load") {
        ProjectContent content = ProjectFile::read(project);
        model.loadProject(content);
    } else if (what == "save") {
        ProjectFile::save(model, QString::fromStdString(tempPath("peak.vnt")));
        QFile::remove(QString::fromStdString(tempPath("peak.vnt")));
    } else {
        // An unknown step answers nothing and exits with 2, which the parent sees as a failed
        // read.
        return 2;
    }
    // The peak is read straight after the step, before trimming, while the high-water mark still
    // holds it.
    const long peak = statusKiB("VmHWM");
    const long after = settledKiB();
    std::cout << before << ' ' << peak << ' ' << after << std::endl;
    return 0;
}

struct Peak
{
    double before = 0;
    double peak = 0;
    double after = 0;
};

Peak measurePeak(const std::string& what, const std::string& input)
{
    // Starts this same executable again through /proc/<pid>/exe in --peak mode, with the input
    // quoted for the shell. On a failed start, or an answer without three numbers, it reports to
    // standard error, and any fields fscanf did not fill stay 0.
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --peak " + what + " '" + input + "'";
    Peak result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr ||
        std::fscanf(pipe, "%lf %lf %lf", &result.before, &result.peak, &result.after) != 3) {
        std::cerr << "peak measurement of " << what << " failed" << std::endl;
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return result;
}

// Divides KiB into MiB.
constexpr double kMiB = 1024.0;

// Import: the peak above the starting size, against the file's size.
void BM_PeakImport(benchmark::State& state)
{
    Peak peak;
    for (auto _ : state) {
        peak = measurePeak("import", drawing().path());
    }
    // peak_per_file is the extra peak measured against the file's size; for example, a 50 MiB file
    // whose import peaks 200 MiB above the start gives 4.
    const double fileMiB = static_cast<double>(drawing().size()) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = (peak.peak - peak.before) / kMiB;
    // document_MiB is what stays resident once freed memory is returned, the document's own size.
    state.counters["document_MiB"] = (peak.after - peak.before) / kMiB;
    state.counters["peak_per_file"] = (peak.peak - peak.before) / kMiB / fileMiB;
}
BENCHMARK(BM_PeakImport)->Iterations(1)->Unit(benchmark::kMillisecond);

// Load and save: the peak beyond the loaded document's own size.
void BM_PeakProject(benchmark::State& state, const char* what)
{
    const std::string& path = imported().path;
    Peak step;
    Peak load;
    for (auto _ : state) {
        // For save, a separate load measurement gives the document's size; for load, the step
        // itself is that measurement, so only one child runs.
        step = measurePeak(what, path);
        load = std::string(what) == "load" ? step : measurePeak("load", path);
    }
    const double document = (load.after - load.before) / kMiB;
    const double peak = (step.peak - step.before) / kMiB;
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["document_MiB"] = document;
    state.counters["peak_MiB"] = peak;
    // A load's peak starts from an empty document and so includes the document itself, which is
    // subtracted; a save's starting size already holds the document, so its peak is used as it is.
    state.counters["beyond_document_MiB"] = std::string(what) == "load" ? peak - document : peak;
}
BENCHMARK_CAPTURE(BM_PeakProject, load, "load")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakProject, save, "save")->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- first touch

// The child: one step, answered on standard output as "<seconds> <faults>
// <bytes>": its time, its page faults and the size of what it read or wrote.
int firstChild(const std::string& what, const std::string& input)
{
    // Whatever the step needs besides its input, the empty document or the G-code document, is
    // built before the clock and the fault count start.
    std::unique_ptr<PathDataModel> model;
    if (what == "import") {
        model = std::make_unique<PathDataModel>();
    } else if (what.rfind("gcode", 0) == 0) {
        gcodeDocument();
    }
    const long faults = pageFaults();
    const auto start = std::chrono::steady_clock::now();
    std::uintmax_t bytes = 0;
    if (what == "import") {
        importInto(*model, input);
    } else if (what == "dxflib") {
        CountingAdapter adapter;
        DL_Dxf dxf;
        dxf.in(input, &adapter);
        benchmark::DoNotOptimize(adapter.entities);
    } else if (what.rfind("gcode", 0) == 0) {
        // The dialect is the digit after the five letters of gcode; for example, gcode1 gives 1,
        // Mach3.
        const QString program = writeProgram(std::atoi(what.c_str() + 5));
        benchmark::DoNotOptimize(program.constData());
        bytes = static_cast<std::uintmax_t>(program.size());
    } else {
        return 2;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    const long stepFaults = pageFaults() - faults;
    // The G-code step sets bytes from the program; import and dxflib leave it at 0 and report the
    // input file's size instead.
    if (bytes == 0) {
        bytes = std::filesystem::file_size(input);
    }
    std::cout << seconds.count() << ' ' << stepFaults << ' ' << bytes << std::endl;
    return 0;
}

void BM_First(benchmark::State& state, const std::string& what, const std::string& input)
{
    double faults = 0;
    double bytes = 0;
    for (auto _ : state) {
        const std::string command =
            "/proc/" + std::to_string(::getpid()) + "/exe --first " + what + " '" + input + "'";
        double seconds = 0;
        double stepFaults = 0;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr ||
            std::fscanf(pipe, "%lf %lf %lf", &seconds, &stepFaults, &bytes) != 3) {
            // On failure the benchmark is marked as skipped with an error, and that iteration's
            // seconds and faults stay 0.
            state.SkipWithError("the measuring process failed");
        }
        if (pipe != nullptr) {
            ::pclose(pipe);
        }
        state.SetIterationTime(seconds);
        faults += stepFaults;
    }
    // Faults are summed over iterations and averaged per run by kAvgIterations; bytes come from
    // the last child.
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_FirstImport(benchmark::State& state)
{
    BM_First(state, "import", drawing().path());
}
BENCHMARK(BM_FirstImport)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstDxflibParse(benchmark::State& state)
{
    BM_First(state, "dxflib", drawing().path());
}
BENCHMARK(BM_FirstDxflibParse)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstGCodeText(benchmark::State& state)
{
    // The input is empty because the G-code step reads no file, and the dialect travels in the
    // step name, for example gcode2 for EMC2.
    BM_First(state, "gcode" + std::to_string(state.range(0)), "");
}
BENCHMARK(BM_FirstGCodeText)
    ->ArgName("dialect")
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    HugePages::keepFreedMemory();
    // The child modes are recognized before benchmark::Initialize and only with exactly three
    // arguments, so their arguments never reach the benchmark flag parser.
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        return peakChild(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--first") == 0) {
        return firstChild(argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
