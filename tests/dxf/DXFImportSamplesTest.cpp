// Imports the real drawings beside the repository, every block of them, and
// compares the geometry of each block with what ezdxf, as an independent
// reader, makes of the same block.

#include "dxf/DXFBlock.h"
#include "dxf/dxfreader.h"
#include "pathmodel/BoundingBox.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathPrimitive.h"

#include "DXFSampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

using namespace dxfsamples;

namespace {

namespace fs = std::filesystem;

// The Python script that `runPythonOracle` runs on a drawing. `runOracle` reads its output as one
// line per block.
const std::string kOracle = std::string(DXFVANTOR_SOURCE_DIR) + "/tests/dxf/ezdxf_geometry.py";

// What the sampling of ellipses and splines may cost of a curve's length and
// of the box around it, relative to the curve's length and extent.
constexpr double kCurveSampling = 2e-3;
// The rounding of everything else, relative to the size of the numbers.
constexpr double kRounding = 1e-6;

// The measures of one block, as the oracle prints them.
struct Geometry
{
    std::string name;
    int pieces = 0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double length = 0.0;
    // These two measures scale only the `kCurveSampling` share of the tolerances. A block with no
    // ellipses or splines is held to `kRounding` alone.
    double curveLength = 0.0;
    double curveExtent = 0.0;
};

// Lines, arcs and points of an imported block; block instances are not
// followed.
void measure(const PathPrimitive& p, Geometry& g, bool& hasBox)
{
    // Chains and collections are walked down to their leaves. Only lines, arcs and points are
    // counted, and every other type contributes nothing.
    switch (p.type()) {
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
        for (const PathPrimitive* child : p.children()) {
            measure(*child, g, hasBox);
        }
        return;
    case PrimitiveType::LINE:
    case PrimitiveType::ARC:
    case PrimitiveType::POINT:
        break;
    default:
        return;
    }
    ++g.pieces;
    // Points add no length, but they still widen the box.
    if (p.type() != PrimitiveType::POINT) {
        g.length += p.length();
    }
    const BoundingBox box = p.boundingBox();
    // The first piece sets the box outright. Widening the zero defaults instead would drag the box
    // to the origin: a lone line from (5,5) to (7,9) would report a minimum of (0,0).
    if (!hasBox) {
        g.minX = box.min().x();
        g.minY = box.min().y();
        g.maxX = box.max().x();
        g.maxY = box.max().y();
        hasBox = true;
        return;
    }
    g.minX = std::min(g.minX, box.min().x());
    g.minY = std::min(g.minY, box.min().y());
    g.maxX = std::max(g.maxX, box.max().x());
    g.maxY = std::max(g.maxY, box.max().y());
}

// Runs the oracle; false when ezdxf is not available.
bool runOracle(const std::string& file, std::vector<Geometry>& blocks)
{
    std::string output;
    if (!runPythonOracle(kOracle, file, output)) {
        return false;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Geometry g;
        // Each line holds the block name, a tab, then eight numbers in the order of `Geometry`'s
        // fields. A line starting with a tab yields an empty name.
        const std::size_t tab = line.find('\t');
        g.name = line.substr(0, tab);
        std::istringstream fields(line.substr(tab + 1));
        // The classic locale keeps the decimal point a '.' whatever the global locale is.
        fields.imbue(std::locale::classic());
        fields >> g.pieces >> g.minX >> g.minY >> g.maxX >> g.maxY >> g.length >> g.curveLength >>
            g.curveExtent;
        EXPECT_FALSE(fields.fail()) << line;
        blocks.push_back(g);
    }
    // An oracle that ran but printed nothing also counts as a failure.
    return !blocks.empty();
}

// The reader is kept next to the blocks so block names can be looked up after the import.
struct Imported
{
    DXFReader reader;
    std::vector<std::unique_ptr<PathPrimitive>> blocks;
    std::string error;
    std::string console;
};

void importSample(const std::string& file, Imported& result)
{
    // The reader's console output is captured into `console` so it stays out of the test log.
    testing::internal::CaptureStderr();
    try {
        result.reader.readFile((kSamples / file).string());
        for (unsigned b = 0; b < result.reader.blockCount(); ++b) {
            result.blocks.push_back(result.reader.blockToPathPrimitive(b));
        }
    } catch (const ErrorException& e) {
        result.error = e.message();
    }
    result.console = testing::internal::GetCapturedStderr();
}

class DXFImportSamples : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        // An empty parameter stands for a missing sample directory.
        if (GetParam().empty()) {
            GTEST_SKIP() << "no sample drawings in " << kSamples;
        }
    }
};

TEST_P(DXFImportSamples, EveryBlockImportsWithoutError)
{
    Imported imported;
    importSample(GetParam(), imported);
    EXPECT_EQ(imported.error, "");
    ASSERT_EQ(imported.blocks.size(), imported.reader.blockCount());
    for (unsigned b = 0; b < imported.blocks.size(); ++b) {
        ASSERT_TRUE(imported.blocks[b]);
        EXPECT_TRUE(imported.blocks[b]->isCollection());
        EXPECT_EQ(imported.blocks[b]->name().toStdString(), imported.reader.block(b)->name());
    }
}

TEST_P(DXFImportSamples, BlocksAgreeWithEzdxfInBoxAndLength)
{
    if (!ezdxfAvailable()) {
        GTEST_SKIP() << "ezdxf is not available to " << kPython;
    }
    std::vector<Geometry> expected;
    ASSERT_TRUE(runOracle(GetParam(), expected));
    Imported imported;
    importSample(GetParam(), imported);
    ASSERT_EQ(imported.error, "");

    // Marks imported blocks already claimed, so two oracle blocks with the same name pair with
    // different imported blocks.
    std::vector<bool> matched(imported.blocks.size(), false);
    for (const Geometry& theirs : expected) {
        int found = -1;
        // An unnamed oracle block pairs with block 0. The named search starts at 1, so block 0 is
        // reached only this way.
        if (theirs.name.empty()) {
            found = imported.blocks.empty() ? -1 : 0;
        } else {
            for (unsigned b = 1; b < imported.blocks.size() && found < 0; ++b) {
                if (!matched[b] && imported.reader.block(b)->name() == theirs.name) {
                    found = static_cast<int>(b);
                }
            }
        }
        if (found < 0) {
            // A block the import lacks passes only if ezdxf finds no pieces in it either.
            EXPECT_EQ(theirs.pieces, 0) << "block \"" << theirs.name << "\" was not imported";
            continue;
        }
        matched[found] = true;
        Geometry ours;
        bool hasBox = false;
        measure(*imported.blocks[found], ours, hasBox);
        const std::string block = "block \"" + theirs.name + "\"";
        // Both sides must agree on whether the block has any geometry. Boxes and lengths are
        // compared only when both have some.
        EXPECT_EQ(ours.pieces > 0, theirs.pieces > 0) << block;
        if (ours.pieces == 0 || theirs.pieces == 0) {
            continue;
        }
        // For example, a length of 100 with 50 of it on curves gives 1e-6 × 101 + 2e-3 × 50 =
        // 0.100101.
        const double lengthTolerance =
            kRounding * (1.0 + theirs.length) + kCurveSampling * theirs.curveLength;
        EXPECT_NEAR(ours.length, theirs.length, lengthTolerance) << block << " total length";
        // The floor of 1 keeps the rounding part from vanishing near the origin. A box reaching x
        // = 2000 allows 0.002 before any curve share.
        const double size = std::max({1.0, std::fabs(theirs.minX), std::fabs(theirs.minY),
                                      std::fabs(theirs.maxX), std::fabs(theirs.maxY)});
        const double boxTolerance = kRounding * size + kCurveSampling * theirs.curveExtent;
        EXPECT_NEAR(ours.minX, theirs.minX, boxTolerance) << block << " min x";
        EXPECT_NEAR(ours.minY, theirs.minY, boxTolerance) << block << " min y";
        EXPECT_NEAR(ours.maxX, theirs.maxX, boxTolerance) << block << " max x";
        EXPECT_NEAR(ours.maxY, theirs.maxY, boxTolerance) << block << " max y";
    }
}

// One instance runs per sample file, named by `testName`.
INSTANTIATE_TEST_SUITE_P(Drawings, DXFImportSamples, testing::ValuesIn(sampleFiles()), testName);

} // namespace
