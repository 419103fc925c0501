// Reads the real drawings beside the repository and compares what was read
// with their manifest and, entity by entity, with ezdxf as an independent
// reader.

#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/DXFEntity_Arc.h"
#include "dxf/DXFEntity_Circle.h"
#include "dxf/DXFEntity_Ellipse.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_Point.h"
#include "dxf/DXFEntity_PolyLine.h"
#include "dxf/DXFEntity_Spline.h"
#include "dxf/DXFEntity_Vertex.h"
#include "dxf/dxfreader.h"
#include "pathmodel/ErrorException.h"

#include "DXFSampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

using namespace dxfsamples;

namespace {

namespace fs = std::filesystem;

// Path of the Python script that runPythonOracle runs for each drawing. Its output is
// tab-separated lines, which runOracle parses.
const std::string kOracle = std::string(DXFVANTOR_SOURCE_DIR) + "/tests/dxf/ezdxf_entities.py";

// The kinds the importer makes, apart from the VERTEX and SEQEND of a polyline.
const char* const kKinds[] = {"LINE",       "CIRCLE", "ARC",      "ELLIPSE", "POINT",
                              "LWPOLYLINE", "INSERT", "POLYLINE", "SPLINE"};

// Holds the reader together with everything it wrote to stderr and the message of any
// ErrorException it threw. An empty error means the file was read to the end.
struct ReadDrawing
{
    DXFReader reader;
    std::string console;
    std::string error;
};

// Stderr is captured so that the reader's "skipped" reports can be counted later. An
// ErrorException is kept as a message instead of ending the test, and the capture is always
// collected after the try block.
void read(const std::string& file, ReadDrawing& drawing)
{
    testing::internal::CaptureStderr();
    try {
        drawing.reader.readFile((kSamples / file).string());
    } catch (const ErrorException& e) {
        drawing.error = e.message();
    }
    drawing.console = testing::internal::GetCapturedStderr();
}

// The search resumes one character after each hit, so overlapping occurrences are counted too; for
// example, "aaa" holds "aa" twice.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

using Record = std::vector<std::string>;

// Seventeen significant digits are enough for the text to read back as the identical double, so
// the fields differ only where the readers do; for example, 0.1 prints as 0.10000000000000001.
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void add(Record& record, const Vertex3D& v)
{
    record.push_back(number(v.x()));
    record.push_back(number(v.y()));
    record.push_back(number(v.z()));
}

// The records of a block in the oracle's layout; a polyline takes its
// vertices up to the end of its run.
std::vector<Record> recordsOf(const DXFBlock& block)
{
    std::vector<Record> records;
    const auto& entities = block.entities();
    // An index is used instead of a range-for because the POLYLINE branch advances i past the
    // vertices it consumes.
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const DXFEntity* e = entities[i];
        // Every record starts with the kind, which compareRecords passes to sameField and shows in
        // its messages.
        Record r{e->kind()};
        if (const auto* line = dynamic_cast<const DXFEntity_Line*>(e)) {
            add(r, line->start());
            add(r, line->end());
        } else if (const auto* point = dynamic_cast<const DXFEntity_Point*>(e)) {
            add(r, point->location());
        } else if (const auto* circle = dynamic_cast<const DXFEntity_Circle*>(e)) {
            add(r, circle->centre());
            r.push_back(number(circle->radius()));
            add(r, circle->extrusion());
        } else if (const auto* arc = dynamic_cast<const DXFEntity_Arc*>(e)) {
            add(r, arc->centre());
            r.push_back(number(arc->radius()));
            r.push_back(number(arc->startAngle()));
            // The sweep is stored instead of the end angle. In this layout field 5 is the start
            // angle, which sameField compares modulo 360.
            r.push_back(number(arc->endAngle() - arc->startAngle()));
            add(r, arc->extrusion());
        } else if (const auto* ellipse = dynamic_cast<const DXFEntity_Ellipse*>(e)) {
            add(r, ellipse->centre());
            add(r, ellipse->majorAxis());
            r.push_back(number(ellipse->ratio()));
            r.push_back(number(ellipse->startParam()));
            // Likewise, the ellipse stores the span of its parameters, not its end parameter.
            r.push_back(number(ellipse->endParam() - ellipse->startParam()));
            add(r, ellipse->extrusion());
        } else if (const auto* lw = dynamic_cast<const DXFEntity_LWPolyLine*>(e)) {
            // The layout is the closed flag, the vertex count, then x, y and bulge for each
            // vertex. bulges() is read with the vertex index, so it must have an entry for every
            // vertex.
            r.push_back(lw->closed() ? "1" : "0");
            r.push_back(std::to_string(lw->vertices().size()));
            for (std::size_t v = 0; v < lw->vertices().size(); ++v) {
                r.push_back(number(lw->vertices()[v].x()));
                r.push_back(number(lw->vertices()[v].y()));
                r.push_back(number(lw->bulges()[v]));
            }
            add(r, lw->extrusion());
        } else if (const auto* polyline = dynamic_cast<const DXFEntity_PolyLine*>(e)) {
            // The VERTEX entities that follow the polyline belong to it. They are consumed here by
            // advancing the outer index, and the first entity that is not a vertex ends the run
            // and is handled by the next pass of the outer loop.
            Record points;
            std::size_t count = 0;
            for (; i + 1 < entities.size(); ++i) {
                const auto* vertex = dynamic_cast<const DXFEntity_Vertex*>(entities[i + 1]);
                if (vertex == nullptr) {
                    break;
                }
                ++count;
                add(points, vertex->location());
                points.push_back(number(vertex->bulge()));
                // The seven flag booleans are packed into one integer through kBits; for example,
                // flags()[0] and flags()[2] set give 1 | 8 = 9.
                static const int kBits[] = {1, 2, 8, 16, 32, 64, 128};
                int flags = 0;
                for (std::size_t bit = 0; bit < 7; ++bit) {
                    flags |= vertex->flags()[bit] ? kBits[bit] : 0;
                }
                points.push_back(std::to_string(flags));
            }
            // The count comes before the points in the record, which is why the points are
            // gathered separately while counting.
            r.push_back(polyline->closed() ? "1" : "0");
            r.push_back(std::to_string(count));
            r.insert(r.end(), points.begin(), points.end());
            add(r, polyline->extrusion());
        } else if (const auto* insert = dynamic_cast<const DXFEntity_Insert*>(e)) {
            r.push_back(insert->blockName());
            add(r, insert->insertionPoint());
            add(r, insert->scale());
            r.push_back(number(insert->rotation()));
            r.push_back(std::to_string(insert->columnCount()));
            r.push_back(std::to_string(insert->rowCount()));
            r.push_back(number(insert->columnSpacing()));
            r.push_back(number(insert->rowSpacing()));
            add(r, insert->extrusion());
        } else if (const auto* spline = dynamic_cast<const DXFEntity_Spline*>(e)) {
            r.push_back(std::to_string(spline->degree()));
            // After the degree and the control-point count come the sampled curve points as x, y
            // pairs, so control-point values and the z of the samples are not compared.
            r.push_back(std::to_string(spline->controlPoints().size()));
            for (const Vertex3D& p : spline->points()) {
                r.push_back(number(p.x()));
                r.push_back(number(p.y()));
            }
        } else {
            // The continue skips the push_back, so these entities yield no record.
            continue; // SEQEND, and a VERTEX taken with its polyline above
        }
        records.push_back(r);
    }
    return records;
}

// This is true only when the whole non-empty text parses as a number. Text such as "" or "1.5x"
// gives false, so that field falls back to exact string equality.
bool toNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// Angles are compared as directions.
bool sameField(const std::string& kind, std::size_t field, const std::string& a,
               const std::string& b)
{
    double x = 0.0;
    double y = 0.0;
    if (!toNumber(a, x) || !toNumber(b, y)) {
        return a == b;
    }
    // The tolerance is relative to the larger magnitude but never below 1e-9 absolute. For
    // example, 1000 and 1000.0000005 agree, since the tolerance there is 1e-6.
    const double tolerance = 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    // The difference of the two start angles is folded into [0, 180]. For example, -10 and 350
    // differ by 360, leaving d = 0, so they count as the same direction.
    if (kind == "ARC" && field == 5) {
        const double d = std::fmod(std::fabs(x - y), 360.0);
        return std::min(d, 360.0 - d) <= tolerance;
    }
    return std::fabs(x - y) <= tolerance;
}

void compareRecords(const std::string& block, const std::vector<Record>& ours,
                    const std::vector<Record>& theirs)
{
    // An ASSERT here returns only from this helper, so the calling test carries on with its next
    // block.
    ASSERT_EQ(ours.size(), theirs.size()) << "entities of block \"" << block << '"';
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const Record& a = ours[i];
        const Record& b = theirs[i];
        // Equal field counts are required before the loop below indexes b[f].
        ASSERT_EQ(a.size(), b.size())
            << "block \"" << block << "\" entity " << i << ' ' << a[0] << " / " << b[0];
        for (std::size_t f = 0; f < a.size(); ++f) {
            // EXPECT is used so that every differing field of an entity is reported, not just the
            // first.
            EXPECT_TRUE(sameField(a[0], f, a[f], b[f]))
                << "block \"" << block << "\" entity " << i << ' ' << a[0] << " field " << f << ": "
                << a[f] << " / ezdxf " << b[f];
        }
    }
}

struct OracleBlock
{
    // An empty name stands for the drawing's own entities, which the test pairs with block 0.
    std::string name;
    std::vector<Record> records;
};

// Runs the oracle; false when ezdxf is not available.
bool runOracle(const std::string& file, std::vector<OracleBlock>& blocks, std::size_t& skips)
{
    // A BLOCK line opens a block, a SKIP line counts an entity ezdxf passed over, and any other
    // line is a record of the latest block. Records before the first BLOCK line are dropped, and
    // blocks is appended to, not cleared.
    std::string output;
    if (!runPythonOracle(kOracle, file, output)) {
        return false;
    }
    std::istringstream lines(output);
    skips = 0;
    for (std::string line; std::getline(lines, line);) {
        Record fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
             start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        if (fields[0] == "BLOCK") {
            blocks.push_back({fields.size() > 1 ? fields[1] : "", {}});
        } else if (fields[0] == "SKIP") {
            ++skips;
        } else if (!blocks.empty()) {
            blocks.back().records.push_back(fields);
        }
    }
    // A run that lists no block at all counts as a failure too.
    return !blocks.empty();
}

class DXFSamples : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        // An empty parameter means sampleFiles found no drawings, so each test is skipped instead
        // of failed.
        if (GetParam().empty()) {
            GTEST_SKIP() << "no sample drawings in " << kSamples;
        }
    }
};

// Every drawing reads; its ENTITIES block comes first, named after the file.
TEST_P(DXFSamples, ReadsWithoutError)
{
    ReadDrawing drawing;
    read(GetParam(), drawing);
    EXPECT_EQ(drawing.error, "");
    ASSERT_GE(drawing.reader.blockCount(), 1u);
    // The first block holds the drawing's own entities and carries the file name.
    EXPECT_EQ(drawing.reader.block(0)->name(), GetParam());
}

std::map<std::string, int> parseCounts(const std::string& text)
{
    // {'LINE': 25, 'ARC': 1}
    std::map<std::string, int> counts;
    std::size_t at = 0;
    while ((at = text.find('\'', at)) != std::string::npos) {
        const std::size_t close = text.find('\'', at + 1);
        const std::size_t colon = text.find(':', close);
        if (close == std::string::npos || colon == std::string::npos) {
            break;
        }
        counts[text.substr(at + 1, close - at - 1)] = std::atoi(text.c_str() + colon + 1);
        at = text.find_first_of(",}", colon);
    }
    return counts;
}

// The manifest's counts of the drawing's own entities. (Its counts of block
// entities include blocks its reader adds; the comparison with ezdxf below
// covers the blocks.)
TEST_P(DXFSamples, MatchTheManifestsEntityCounts)
{
    // In the manifest, an unindented line names a file, and the indented lines after it describe
    // that file; the one starting "  model  :" holds the counts.
    std::ifstream manifest(kSamples / "MANIFEST.txt");
    ASSERT_TRUE(manifest.is_open());
    std::map<std::string, int> model;
    bool inEntry = false;
    for (std::string line; std::getline(manifest, line);) {
        if (!line.empty() && line[0] != ' ') {
            // Every unindented line starts a new entry, so only lines under the matching name are
            // read. A later entry with the same name would replace the counts.
            inEntry = line == GetParam();
        } else if (inEntry && line.find("  model  :") == 0) {
            model = parseCounts(line);
        }
    }
    ASSERT_FALSE(model.empty()) << GetParam() << " is not in the manifest";

    ReadDrawing drawing;
    read(GetParam(), drawing);
    ASSERT_EQ(drawing.error, "");
    ASSERT_GE(drawing.reader.blockCount(), 1u);
    std::map<std::string, int> ours;
    // Only block 0, the drawing's own entities, is counted.
    for (const DXFEntity* e : drawing.reader.block(0)->entities()) {
        ++ours[e->kind()];
    }
    for (const char* kind : kKinds) {
        const int skipped =
            static_cast<int>(countOf(drawing.console, std::string(kind) + " skipped"));
        // An entity the reader reports as "<KIND> skipped" is still in the manifest, so our count
        // plus the skipped ones must equal it. A kind missing from either map reads as 0 through
        // operator[].
        EXPECT_EQ(ours[kind] + skipped, model[kind]) << kind;
    }
}

// Entity by entity, every value the conversion will use, against ezdxf.
TEST_P(DXFSamples, AgreeWithEzdxfEntityByEntity)
{
    if (!ezdxfAvailable()) {
        GTEST_SKIP() << "ezdxf is not available to " << kPython;
    }
    std::vector<OracleBlock> expected;
    std::size_t expectedSkips = 0;
    ASSERT_TRUE(runOracle(GetParam(), expected, expectedSkips));

    ReadDrawing drawing;
    read(GetParam(), drawing);
    ASSERT_EQ(drawing.error, "");
    // Each " skipped: " report on stderr must correspond to one SKIP line of ezdxf.
    EXPECT_EQ(countOf(drawing.console, " skipped: "), expectedSkips) << drawing.console;

    const DXFReader& reader = drawing.reader;
    // matched ensures that each reader block is paired at most once, even when names repeat.
    std::vector<bool> matched(reader.blockCount(), false);
    for (const OracleBlock& block : expected) {
        int found = -1;
        if (block.name.empty()) {
            found = reader.blockCount() > 0 && reader.block(0)->name() == GetParam() ? 0 : -1;
        } else {
            // The search starts at 1, so block 0 is never taken for a named block; the first
            // unmatched block with that name is used.
            for (unsigned b = 1; b < reader.blockCount() && found < 0; ++b) {
                if (!matched[b] && reader.block(b)->name() == block.name) {
                    found = static_cast<int>(b);
                }
            }
        }
        if (found < 0) {
            // A block the reader lacks is accepted only when ezdxf lists no entity in it.
            EXPECT_TRUE(block.records.empty()) << "block \"" << block.name << "\" was not read";
            continue;
        }
        matched[found] = true;
        compareRecords(block.name, recordsOf(*reader.block(found)), block.records);
    }
    // Blocks ezdxf does not list (the layouts' own) hold nothing to compare.
    for (unsigned b = 0; b < reader.blockCount(); ++b) {
        if (!matched[b]) {
            // A reader block left unpaired must yield no records; a block holding only SEQEND also
            // passes.
            EXPECT_TRUE(recordsOf(*reader.block(b)).empty())
                << "block \"" << reader.block(b)->name() << "\" is unknown to ezdxf";
        }
    }
}

// sampleFiles() supplies one parameter per drawing, and SetUp skips an empty one.
INSTANTIATE_TEST_SUITE_P(Drawings, DXFSamples, testing::ValuesIn(sampleFiles()), testName);

} // namespace
