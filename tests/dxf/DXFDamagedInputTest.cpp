// Damaged and hostile drawings: each gives its clear error, or its report on
// the console, and leaves the document as it was.

#include "DxfFixture.h"
#include "support/DxfImport.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// A LINE on layer 0 from (1, 2) to (3, 4): geometry that converts, used to fill drawings and to
// sit beside entities that are expected to be skipped.
const std::string kLine =
    dxfLines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

// A document that already holds a part.
class Document : public testing::Test
{
protected:
    // The document starts with one part, a line named existing. Every test can therefore check
    // that an import leaves it alone, and an imported part comes second under the root. before
    // keeps the project text for comparing after the import.
    void SetUp() override
    {
        auto part = std::make_unique<PathPrimitive>();
        part->initLine(Vertex3D(0, 0, 0), Vertex3D(5, 0, 0));
        part->setName(QStringLiteral("existing"));
        model.addPath(std::move(part), true);
        before = ProjectFile::toText(model);
    }

    // Imports the text; answers the error's message, empty without one, and
    // keeps what the console was told.
    std::string import(const std::string& text)
    {
        // Reports name the entities block of this default temporary file drawing.dxf.
        TempFile file(text);
        return importFile(file.path());
    }

    // The console capture spans the whole import, a failed one included; leftOut is cleared first,
    // so it holds only what this import left out.
    std::string importFile(const std::string& path)
    {
        testing::internal::CaptureStderr();
        std::string error;
        try {
            leftOut.clear();
            importDxf(model, path, &leftOut);
        } catch (const ErrorException& e) {
            error = e.message();
        }
        console = testing::internal::GetCapturedStderr();
        return error;
    }

    PathDataModel model;
    QByteArray before;
    std::string console;
    QStringList leftOut;
};

struct DamagedFile
{
    // what names the case when it is printed; error, when not empty, is the whole message the
    // import must fail with; report is a text that the single console line must contain.
    const char* what;
    std::string text;
    std::string error; // the whole message; empty: no error, but a report
    std::string report;
};

// gtest prints parameters through this overload, so a failing case shows its name instead of its
// text, which may hold NUL bytes.
void PrintTo(const DamagedFile& c, std::ostream* out)
{
    *out << c.what;
}

class DamagedDrawings : public Document, public testing::WithParamInterface<DamagedFile>
{
};

// Either the import fails with the given message and prints nothing, or it succeeds and prints
// exactly one line holding the report.
TEST_P(DamagedDrawings, GiveTheirErrorOrReportAndAddNothing)
{
    const DamagedFile& c = GetParam();
    EXPECT_EQ(import(c.text), c.error);
    if (c.report.empty()) {
        EXPECT_EQ(console, "");
    } else {
        EXPECT_NE(console.find(c.report), std::string::npos) << console;
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    }
    // This holds for the cases with a report too: with their only entity skipped, the import adds
    // nothing.
    EXPECT_EQ(ProjectFile::toText(model), before);
}

// The exact message the reader's errors carry, so whole messages can be compared.
std::string error(const char* message, int line)
{
    return std::string("Error: ") + message + " in file .\\dxfreader line number " +
           std::to_string(line);
}

// The two reader errors: the text is no DXF at all, or it ends before its end marker.
const std::string kNotDxf = error("not a DXF file", 64);
const std::string kCut = error("the file ends before its end marker", 65);
// Two lines in an ENTITIES section, the base of the cut files.
const std::string kDrawing = entitiesSection(kLine + kLine);

std::string entityWith(const std::string& kind, const std::string& code, const std::string& value)
{
    // An entity at (1, 1) with one more group, the one each case damages.
    return entitiesSection(dxfLines({"0", kind, "10", "1", "20", "1", code, value}));
}

std::string notANumber(const std::string& kind, const std::string& value)
{
    return "line 5: " + kind + " skipped: Error: value \"" + value +
           "\" is not a number in file .\\DXFEntity line number 79";
}

// A cubic spline of six control points with knots 0 0 0 0 1 2 3 3 3 3, the
// two given knots swapped.
std::string splineWithKnotsSwapped(std::size_t first, std::size_t second)
{
    // Ten knots for six control points of degree 3. Swapping knots 4 and 5 gives 0 0 0 0 2 1 3
    // ...; swapping 3 and 4 gives 0 0 0 1 0 2 ..., where the drop falls inside the clamped start.
    // The control points (c, c mod 2) zigzag between y 0 and y 1.
    std::vector<std::string> knots = {"0", "0", "0", "0", "1", "2", "3", "3", "3", "3"};
    std::swap(knots[first], knots[second]);
    std::string body = dxfLines({"0", "SPLINE", "71", "3"});
    for (const std::string& knot : knots) {
        body += dxfLines({"40", knot});
    }
    for (int c = 0; c < 6; ++c) {
        body += dxfLines({"10", std::to_string(c), "20", std::to_string(c % 2)});
    }
    return entitiesSection(body);
}

// A drawing whose only geometry is in one block definition.
std::string blockDrawing(const std::string& header, const std::string& body)
{
    // header holds the groups after BLOCK, the name and the base point; the ENTITIES section is
    // left empty.
    return dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK"}) + header + body +
           dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) + entitiesSection("");
}

// Empty files, NUL bytes, plain text or only the end marker are no DXF; files cut anywhere, with a
// blank code line or with NUL after a section end early. Bad numbers skip only their entity: text,
// trailing letters, nan, inf, empty values, a decimal where an integer is due, 1e999. With base
// point -1e308, a line at x 1e308 moves to 2e308, past the largest double of about 1.8e308; under
// base 1.5e308 an instance at y -1e308 moves to -2.5e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDrawings,
    testing::Values(
        DamagedFile{"no bytes", "", kNotDxf, ""},
        DamagedFile{"NUL bytes", std::string(300, '\0'), kNotDxf, ""},
        DamagedFile{"NUL bytes in lines", std::string("\0\n\0\n\0\n\0\n", 8), kNotDxf, ""},
        DamagedFile{"text", "Dear user,\nthis is no drawing.\n", kNotDxf, ""},
        DamagedFile{"only the end marker", dxfLines({"0", "EOF"}), kNotDxf, ""},
        DamagedFile{"cut in half", kDrawing.substr(0, kDrawing.size() / 2), kCut, ""},
        DamagedFile{"cut after the section", kDrawing.substr(0, kDrawing.rfind("0\nEOF")), kCut,
                    ""},
        DamagedFile{"cut in the middle of an entity",
                    dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine + "0\nLINE\n10\n1", kCut,
                    ""},
        DamagedFile{"cut after a code line", dxfLines({"0", "SECTION", "2", "ENTITIES", "0"}), kCut,
                    ""},
        DamagedFile{"cut after the section keyword", dxfLines({"0", "SECTION"}), kCut, ""},
        DamagedFile{"a blank code line before the end",
                    dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine +
                        dxfLines({"", "x", "0", "ENDSEC", "0", "EOF"}),
                    kCut, ""},
        DamagedFile{"NUL bytes after a section",
                    dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine + std::string(40, '\0'),
                    kCut, ""},
        DamagedFile{"text as a number", entityWith("CIRCLE", "40", "abc"), "",
                    notANumber("CIRCLE", "abc")},
        DamagedFile{"text after the digits", entityWith("CIRCLE", "40", "12abc"), "",
                    notANumber("CIRCLE", "12abc")},
        DamagedFile{"nan", entityWith("LINE", "21", "nan"), "", notANumber("LINE", "nan")},
        DamagedFile{"inf", entityWith("POINT", "30", "-inf"), "", notANumber("POINT", "-inf")},
        DamagedFile{"an empty number", entityWith("ARC", "50", ""), "", notANumber("ARC", "")},
        DamagedFile{"a decimal int", entityWith("LWPOLYLINE", "70", "1.5"), "",
                    notANumber("LWPOLYLINE", "1.5")},
        DamagedFile{"a number out of range", entityWith("CIRCLE", "40", "1e999"), "",
                    "line 5: CIRCLE skipped: Error: number out of range"},
        DamagedFile{"spline knots swapped inside", splineWithKnotsSwapped(4, 5), "",
                    "SPLINE skipped: Error: spline knots out of order in file .\\DXFEntity line "
                    "number 85"},
        DamagedFile{"spline knots swapped at the start", splineWithKnotsSwapped(3, 4), "",
                    "SPLINE skipped: Error: spline knots out of order"},
        DamagedFile{"a base point that takes a line beyond the numbers",
                    blockDrawing(dxfLines({"2", "Far", "10", "-1e308"}),
                                 dxfLines({"0", "LINE", "10", "1e308", "11", "1e308", "21", "1"})),
                    "", "DXF block \"Far\": LINE skipped: Error: number out of range"},
        DamagedFile{"a base point that takes a block instance beyond the numbers",
                    blockDrawing(dxfLines({"2", "Far", "20", "1.5e308"}),
                                 dxfLines({"0", "INSERT", "2", "Other", "20", "-1e308"})),
                    "", "DXF block \"Far\": INSERT skipped: Error: number out of range"},
        DamagedFile{"a block that instances itself",
                    blockDrawing(dxfLines({"2", "Self"}), dxfLines({"0", "INSERT", "2", "Self"})),
                    "", "INSERT skipped: Error: block instance would close a cycle of blocks"}));

// An entity at the edge of the finite numbers: one whose extent or length
// leaves them is left out with "number out of range", beside a line that
// converts; one just within them is kept, and it and its outline save and
// load back.
struct EdgeEntity
{
    // what names the case, and entity is its DXF text.
    const char* what;
    std::string entity;
    const char* leftOutKind; // null: kept
    std::string baseX = "";  // the entity is in block "Far" with this base point
};

// Prints the case's description, as for DamagedFile.
void PrintTo(const EdgeEntity& c, std::ostream* out)
{
    *out << c.what;
}

class EntitiesAtTheEdgeOfTheNumbers : public Document,
                                      public testing::WithParamInterface<EdgeEntity>
{
};

// Whether every number of the primitive and all below it is finite.
bool allFinite(const PathPrimitive& p)
{
    const auto finite = [](const Vertex3D& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    if (!finite(p.endpoint(false)) || !finite(p.endpoint(true)) || !finite(p.center()) ||
        !std::isfinite(p.radius())) {
        return false;
    }
    return std::all_of(p.children().begin(), p.children().end(),
                       [](const PathPrimitive* child) { return allFinite(*child); });
}

TEST_P(EntitiesAtTheEdgeOfTheNumbers, AreLeftOutWhenTheyCannotBeMeasured)
{
    const EdgeEntity& c = GetParam();
    // The entity comes before kLine, either in the ENTITIES section or in block Far with base x
    // baseX.
    const std::string text = c.baseX.empty()
                                 ? entitiesSection(c.entity + kLine)
                                 : blockDrawing(dxfLines({"2", "Far", "10", c.baseX}),
                                                c.entity + kLine);
    EXPECT_EQ(import(text), "");
    // The existing part and one imported part; for blockDrawing the test expects the empty
    // ENTITIES section to add no part.
    ASSERT_EQ(model.root()->children().size(), 2u);
    const PathPrimitive* part = model.root()->children()[1];
    if (c.leftOutKind != nullptr) {
        // The report names the entities block or Far, and the kind of the entity left out.
        EXPECT_EQ(console, "DXF block \"" + std::string(c.baseX.empty() ? "drawing.dxf" : "Far") +
                               "\": " + c.leftOutKind +
                               " skipped: Error: number out of range in file .\\DXFEntity line "
                               "number 80\n");
        EXPECT_EQ(part->children().size(), 1u) << "the line is kept";
    } else {
        EXPECT_EQ(console, "");
        EXPECT_EQ(part->children().size(), 2u);
        // For a kept entity an outline with offset 1 is generated on its part, and the allFinite
        // check below covers that output too.
        GenerationParams outline;
        outline.offset = 1.0;
        outline.endDepth = 3.0;
        outline.safeDepth = 2.0;
        outline.tool = 1;
        model.beginGeneration(model.indexOf(part), outline);
        bool done = false;
        model.generate(&done);
        model.endGeneration(true);
    }
    // The check walks the whole tree, the existing part, the import and any outline. The saved
    // project text must then come back unchanged through a load.
    EXPECT_TRUE(allFinite(*model.root()));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

// A spline of degree 1 through two control points.
std::string straightSpline(const std::string& fromX, const std::string& toX)
{
    // Knots 0 0 1 1 clamp both ends, so the spline is the straight segment between its two control
    // points at y 0.
    return dxfLines({"0", "SPLINE", "71", "1", "40", "0", "40", "0", "40", "1", "40", "1", "10",
                     fromX, "20", "0", "10", toX, "20", "0"});
}

// The largest double is about 1.797e308. Lines from ±9e307 are 1.8e308 long and left out; from
// ±8.9e307 they are 1.78e308 and kept. The diagonal has sides of 1.4e308 but a length near
// 1.98e308. Circles of radius 1e308 are 2e308 wide; circumference is near 3.14e308 at radius 5e307
// but 1.76e308 at 2.8e307. The one-degree arc of radius 1e308 is about 1.75e306 long. In Far, base
// x 1.2e308 moves the circle's box to -1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntitiesAtTheEdgeOfTheNumbers,
    testing::Values(
        EdgeEntity{"a line longer than the numbers",
                   dxfLines({"0", "LINE", "10", "-9e307", "11", "9e307"}), "LINE"},
        EdgeEntity{"a line as long as the numbers",
                   dxfLines({"0", "LINE", "10", "-8.9e307", "11", "8.9e307"}), nullptr},
        EdgeEntity{"a line longer than the numbers in z",
                   dxfLines({"0", "LINE", "30", "-9e307", "31", "9e307"}), "LINE"},
        EdgeEntity{"a diagonal whose sides fit and whose length does not",
                   dxfLines({"0", "LINE", "10", "-7e307", "20", "-7e307", "11", "7e307", "21",
                             "7e307"}),
                   "LINE"},
        EdgeEntity{"a circle wider than the numbers", dxfLines({"0", "CIRCLE", "40", "1e308"}),
                   "CIRCLE"},
        EdgeEntity{"a circle whose box leaves the numbers where its end point does not",
                   dxfLines({"0", "CIRCLE", "10", "-1.5e308", "40", "5e307"}), "CIRCLE"},
        EdgeEntity{"a circle longer than the numbers", dxfLines({"0", "CIRCLE", "40", "5e307"}),
                   "CIRCLE"},
        EdgeEntity{"a circle as long as the numbers", dxfLines({"0", "CIRCLE", "40", "2.8e307"}),
                   nullptr},
        EdgeEntity{"an arc longer than the numbers",
                   dxfLines({"0", "ARC", "40", "5e307", "50", "0", "51", "359"}), "ARC"},
        EdgeEntity{"a short arc of a radius near the largest number",
                   dxfLines({"0", "ARC", "40", "1e308", "50", "0", "51", "1"}), nullptr},
        EdgeEntity{"a polyline side longer than the numbers",
                   dxfLines({"0", "LWPOLYLINE", "10", "-9e307", "20", "0", "10", "9e307", "20",
                             "0"}),
                   "LWPOLYLINE"},
        EdgeEntity{"a polyline whose sides fit and whose extent does not",
                   dxfLines({"0", "LWPOLYLINE", "10", "-9e307", "20", "0", "10", "0", "20", "0",
                             "10", "9e307", "20", "0"}),
                   "LWPOLYLINE"},
        EdgeEntity{"a bulge whose arc is longer than the numbers",
                   dxfLines({"0", "LWPOLYLINE", "10", "-8e307", "20", "0", "42", "1", "10",
                             "8e307", "20", "0"}),
                   "LWPOLYLINE"},
        EdgeEntity{"an old-style polyline whose sides fit and whose extent does not",
                   dxfLines({"0", "POLYLINE", "0", "VERTEX", "10", "-9e307", "0", "VERTEX", "10",
                             "0", "0", "VERTEX", "10", "9e307", "0", "SEQEND"}),
                   "POLYLINE"},
        EdgeEntity{"an ellipse wider than the numbers",
                   dxfLines({"0", "ELLIPSE", "11", "1e308", "40", "1", "41", "0", "42",
                             "6.283185307179586"}),
                   "ELLIPSE"},
        EdgeEntity{"a spline whose control points lie further apart than the numbers reach",
                   straightSpline("-9e307", "9e307"), "SPLINE"},
        EdgeEntity{"a spline as long as the numbers", straightSpline("-8.9e307", "8.9e307"),
                   nullptr},
        EdgeEntity{"points at the largest numbers",
                   dxfLines({"0", "POINT", "10", "1.7e308", "20", "-1.7e308"}), nullptr},
        EdgeEntity{"a circle whose box leaves the numbers once its block is placed",
                   dxfLines({"0", "CIRCLE", "40", "6e307"}), "CIRCLE", "1.2e308"}));

// A chain of blocks B0, B1, ..., each but the last placing the next once, the
// last holding a line; the drawing's entities place B0.
std::string nestedBlocks(int instanceLevels)
{
    // Counting the entities' instance of B0, the instances nest instanceLevels + 1 deep.
    std::string text = dxfLines({"0", "SECTION", "2", "BLOCKS"});
    for (int b = 0; b <= instanceLevels; ++b) {
        text += dxfLines({"0", "BLOCK", "2", "B" + std::to_string(b)});
        text += b < instanceLevels
                    ? dxfLines({"0", "INSERT", "2", "B" + std::to_string(b + 1), "10", "1"})
                    : kLine;
        text += dxfLines({"0", "ENDBLK"});
    }
    return text + dxfLines({"0", "ENDSEC"}) + entitiesSection(dxfLines({"0", "INSERT", "2", "B0"}));
}

TEST_F(Document, BlockInstancesNestedAsDeepAsTheDocumentFollowsThemAreKept)
{
    // With the instance of the entities, the chain is one level deeper than
    // the blocks' own.
    EXPECT_EQ(import(nestedBlocks(kMaxInsertDepth - 1)), "");
    EXPECT_EQ(console, "");
    // The root holds the existing part, the entities' part and the blocks B0 to B(kMaxInsertDepth
    // - 1), kMaxInsertDepth of them.
    EXPECT_EQ(model.root()->children().size(), static_cast<std::size_t>(kMaxInsertDepth + 2));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

TEST_F(Document, TheOutermostInstanceOfAChainNestedTooDeepIsSkipped)
{
    // One level more: the entities' instance of B0 is refused and the empty entities part is not
    // added, while kMaxInsertDepth + 1 blocks and the existing part give the same count as before.
    EXPECT_EQ(import(nestedBlocks(kMaxInsertDepth)), "");
    EXPECT_EQ(console, "DXF block \"drawing.dxf\": INSERT skipped: Error: block instances nested "
                       "more than 32 levels deep in file .\\DXFEntityConverter line number 106\n");
    // The entities hold nothing else, and every block is kept whole.
    EXPECT_EQ(model.root()->children().size(), static_cast<std::size_t>(kMaxInsertDepth + 2));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

TEST_F(Document, BlocksThatInstanceEachOtherKeepNoCycle)
{
    // Two blocks of one name: the document finds an instance's block among
    // both, whichever of them it reaches.
    const std::string text =
        dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "A",
                  "0", "ENDBLK",  "0", "BLOCK",  "2", "B",     "0", "INSERT",
                  "2", "A",       "0", "ENDBLK", "0", "BLOCK", "2", "A"}) +
        kLine + dxfLines({"0", "INSERT", "2", "B", "0", "ENDBLK", "0", "BLOCK", "2", "C",
                          "0", "INSERT", "2", "D", "0", "ENDBLK", "0", "BLOCK", "2", "D",
                          "0", "INSERT", "2", "C", "0", "ENDBLK", "0", "ENDSEC"}) +
        entitiesSection("");
    EXPECT_EQ(import(text), "");
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2) << console;
    EXPECT_NE(console.find("DXF block \"A\": INSERT skipped: Error: block instance would close a "
                           "cycle of blocks"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("DXF block \"D\": INSERT skipped"), std::string::npos) << console;
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

TEST_F(Document, AnOverflowingBasePointSkipsOnlyWhatItTakesBeyondTheNumbers)
{
    // Base x -1e308 moves the first line to x 2e308, so it is skipped. kLine moves to x 1e308 + 1
    // and 1e308 + 3, which round to 1e308, so the block's box starts at (1e308, 2, 0).
    const std::string text =
        blockDrawing(dxfLines({"2", "Far", "10", "-1e308"}),
                     dxfLines({"0", "LINE", "10", "1e308", "11", "1e308", "21", "1"}) + kLine);
    EXPECT_EQ(import(text), "");
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    ASSERT_EQ(model.root()->children().size(), 2u);
    const PathPrimitive* far = model.root()->children()[1];
    EXPECT_EQ(far->name(), QStringLiteral("Far"));
    EXPECT_EQ(far->boundingBox().min(), Vertex3D(1e308, 2, 0));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

TEST_F(Document, AnInstanceThatWouldPlaceItsBlockBeyondTheNumbersIsSkipped)
{
    // Placed at (1e308, 0) and turned, the line of Far at (1e308, 1e308)
    // would reach beyond the largest number; Near, placed as far away, fits.
    const std::string blocks =
        dxfLines({"0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK", "2",  "Far",   "0",  "LINE",
                  "10", "1e308",   "20", "1e308",  "11", "1e308", "21", "1e308", "31", "1",
                  "0",  "ENDBLK",  "0",  "BLOCK",  "2",  "Near",  "0",  "LINE",  "10", "1e307",
                  "11", "2e307",   "0",  "ENDBLK", "0",  "ENDSEC"});
    // The entities place Far at x 1e308, turned 45 degrees, then Near at the same x unturned. Only
    // the first is refused, so the root holds the existing part, the entities, Far and Near.
    const std::string text =
        blocks + entitiesSection(dxfLines({"0", "INSERT", "2", "Far", "10", "1e308", "50", "45",
                                           "0", "INSERT", "2", "Near", "10", "1e308"}));
    EXPECT_EQ(import(text), "");
    EXPECT_EQ(console, "DXF block \"drawing.dxf\": INSERT skipped: Error: number out of range in "
                       "file .\\DXFEntity line number 80\n");
    ASSERT_EQ(model.root()->children().size(), 4u);
    const PathPrimitive* entities = model.root()->children()[1];
    ASSERT_EQ(entities->children().size(), 1u);
    EXPECT_EQ(entities->children()[0]->insertedBlock(), QStringLiteral("Near"));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

// The block instances of the document stay within what its walks follow:
// checked on the parts, without a walk.
InstanceNesting::Fault faultOf(const PathDataModel& model)
{
    // Builds an InstanceNesting over every part under the root, with the root's name, and returns
    // the fault it finds; the tests expect None after each import.
    const std::vector<PathPrimitive*>& parts = model.root()->children();
    return InstanceNesting(std::vector<const PathPrimitive*>(parts.begin(), parts.end()),
                           PathDataModel::rootName())
        .fault();
}

// An array of columns x rows of block C, a line, spaced as given.
std::string arrayDrawing(int columns, int rows, const std::string& spacing)
{
    // The block C holds kLine; the array uses the same spacing for columns and rows.
    return dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "C"}) + kLine +
           dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) +
           entitiesSection(dxfLines({"0", "INSERT", "2", "C", "70", std::to_string(columns), "71",
                                     std::to_string(rows), "44", spacing, "45", spacing}));
}

// The report of an array over the copy bound, without its block prefix.
const std::string kTooManyCopies =
    "INSERT skipped: Error: block instance would make its part place more than 100000 copies "
    "of blocks in file .\\DXFEntityConverter line number 107";

TEST_F(Document, AnArrayAtTheBoundOfCopiesIsKept)
{
    // 400 columns by 250 rows place exactly 100000 copies, the bound itself, and the array is
    // kept.
    EXPECT_EQ(import(arrayDrawing(400, 250, "3")), "");
    EXPECT_EQ(console, "");
    ASSERT_EQ(model.root()->children().size(), 3u);
    EXPECT_EQ(model.root()->children()[1]->children()[0]->arrayCopies(), 100000);
    EXPECT_EQ(faultOf(model), InstanceNesting::Fault::None);
}

TEST_F(Document, AnArrayAboveTheBoundOfCopiesIsSkipped)
{
    // 251 rows make 100400 copies, one row too many. The instance is skipped, the now empty
    // entities part is not added, and C alone joins the existing part.
    EXPECT_EQ(import(arrayDrawing(400, 251, "3")), "");
    EXPECT_EQ(console, "DXF block \"drawing.dxf\": " + kTooManyCopies + "\n");
    // The drawing's entities held nothing else; the block stays.
    ASSERT_EQ(model.root()->children().size(), 2u);
    EXPECT_EQ(model.root()->children()[1]->name(), QStringLiteral("C"));
}

// A block of one closed polyline of as many pieces as given, placed as an
// array of columns x 1.
std::string polylineArrayDrawing(int pieces, int columns)
{
    // Group 90 gives the vertex count and flag 1 closes the polyline, so it has as many pieces as
    // points, spaced evenly on a circle of radius 10 about the origin; the array's columns are 30
    // apart.
    std::vector<std::string> polyline{"0", "LWPOLYLINE", "8", "0", "90", std::to_string(pieces),
                                      "70", "1"};
    for (int i = 0; i < pieces; ++i) {
        const double angle = 2.0 * kPi * i / pieces;
        polyline.insert(polyline.end(), {"10", std::to_string(10.0 * std::cos(angle)), "20",
                                         std::to_string(10.0 * std::sin(angle))});
    }
    std::string block = dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "C"});
    // The code and value strings are written out in pairs.
    for (std::size_t at = 0; at < polyline.size(); at += 2) {
        block += dxfLines({polyline[at], polyline[at + 1]});
    }
    return block + dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) +
           entitiesSection(dxfLines({"0", "INSERT", "2", "C", "70", std::to_string(columns),
                                     "44", "30"}));
}

// The copies are few; their pieces are what the walks go through.
TEST_F(Document, AnArrayAboveTheBoundOfPiecesIsLeftOut)
{
    struct Case
    {
        int pieces;
        int columns;
        bool kept;
    };
    // 2000 pieces times 1000 columns is 2,000,000 pieces, at the bound, and kept; 1001 columns
    // make 2,002,000 and the instance is left out. The 20000-piece cases test the same bound with
    // 100 and 101 copies.
    for (const Case c : {Case{2000, 1000, true}, Case{2000, 1001, false},
                         Case{20000, 100, true}, Case{20000, 101, false}}) {
        SCOPED_TRACE(std::to_string(c.pieces) + " x " + std::to_string(c.columns));
        // Each case takes before afresh and ends with removeAll, which clears what it added and
        // the existing part with it.
        before = ProjectFile::toText(model);
        const std::size_t parts = model.root()->children().size();
        EXPECT_EQ(import(polylineArrayDrawing(c.pieces, c.columns)), "");
        // The converter reports nothing; the refusal comes back only through leftOut.
        EXPECT_EQ(console, "");
        // The block always comes in; the drawing's entities only with the array.
        ASSERT_EQ(model.root()->children().size(), parts + (c.kept ? 2u : 1u));
        if (c.kept) {
            EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join('\n').toStdString();
        } else {
            ASSERT_EQ(leftOut.size(), 1);
            EXPECT_EQ(leftOut[0].toStdString(),
                      "the instance \"INSERT0 - C\" in part \"drawing.dxf\": the instance of block "
                      "\"C\" makes its part place more than 2000000 pieces in copies of blocks");
        }
        EXPECT_EQ(faultOf(model), InstanceNesting::Fault::None);
        model.removeAll();
    }
}

TEST_F(Document, ArraysSpreadBeyondTheNumbersAreSkipped)
{
    // Two columns reach 1e308; three would reach 2e308.
    EXPECT_EQ(import(arrayDrawing(2, 1, "1e308")), "");
    EXPECT_EQ(console, "");
    EXPECT_EQ(import(arrayDrawing(3, 1, "1e308")), "");
    EXPECT_EQ(console, "DXF block \"drawing.dxf\": INSERT skipped: Error: number out of range "
                       "in file .\\DXFEntity line number 80\n");
    // Rows spaced -1e308 run past the numbers the same way, toward the negative side.
    EXPECT_EQ(import(arrayDrawing(1, 3, "-1e308")), "");
    EXPECT_NE(console.find("INSERT skipped: Error: number out of range"), std::string::npos);
}

TEST_F(Document, InstancesAreCountedWithThePartsAlreadyThere)
{
    // The document's part places the block C that it does not find yet; the
    // drawing brings a C, which would then be placed 100,400 times.
    auto part = std::make_unique<PathPrimitive>();
    // A part already in the document places C as 400 by 251 copies, spaced 3, before any C exists.
    part->initCollection();
    part->setName(QStringLiteral("waiting"));
    auto insert = std::make_unique<PathPrimitive>();
    insert->initInsert(QStringLiteral("C"), Vertex3D(0, 0, 0), 0.0, 400, 251, 3.0, 3.0);
    part->append(insert);
    model.addPath(std::move(part), false);
    before = ProjectFile::toText(model);

    const std::string drawing = dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "C"}) +
                                kLine + dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) + kDrawing;
    // The drawing brings C, which would make the waiting instance place 100400 copies. The whole
    // import is therefore refused with an error naming that instance and its part, and the
    // document text stays as it was.
    const std::string error = import(drawing);
    // The instance to blame is the document's own: the import is refused.
    EXPECT_NE(error.find("Error: with the parts already in the document, the instance \"Insert\" "
                         "in part \"waiting\": the instance of block \"C\" makes its part place "
                         "more than 100000 copies of blocks"),
              std::string::npos)
        << error;
    EXPECT_EQ(ProjectFile::toText(model), before);
}

// Both directories come from the build's DXFVANTOR_SHARED_DIR; a missing file skips its test
// instead of failing it.
const std::filesystem::path kHostile =
    std::filesystem::path(DXFVANTOR_SHARED_DIR) / "hostile-drawings";
const std::filesystem::path kSamples = std::filesystem::path(DXFVANTOR_SHARED_DIR) / "dxf-samples";

struct HostileDrawing
{
    std::filesystem::path file;
    // Instances left out, and the reason of each.
    int leftOut;
    std::string reason;
};

void PrintTo(const HostileDrawing& c, std::ostream* out)
{
    *out << c.file.filename();
}

class HostileDrawings : public Document, public testing::WithParamInterface<HostileDrawing>
{
};

// None of them is walked: some place 10^12 copies without the bound.
TEST_P(HostileDrawings, LeaveOutTheInstancesBeyondTheBounds)
{
    // The number of console lines must equal the instances expected left out, and each line must
    // contain the case's reason; with none expected, the loop never runs.
    const HostileDrawing& c = GetParam();
    if (!std::filesystem::exists(c.file)) {
        GTEST_SKIP() << c.file << " is not there";
    }
    EXPECT_EQ(importFile(c.file.string()), "");
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), c.leftOut) << console;
    // from is the start of the current line and at its newline; each pass moves from to just past
    // at.
    for (std::size_t at = console.find('\n'), from = 0; at != std::string::npos;
         from = at + 1, at = console.find('\n', from)) {
        EXPECT_NE(console.substr(from, at - from).find(c.reason), std::string::npos) << console;
    }
    EXPECT_EQ(faultOf(model), InstanceNesting::Fault::None);
    // What was imported loads again.
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

// The last case is a sample drawing with arrays, expected to import without any report.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileDrawings,
    testing::Values(
        HostileDrawing{kHostile / "F14-array-32767x32767.dxf", 1, kTooManyCopies},
        HostileDrawing{kHostile / "F14-array-1000x1000.dxf", 1, kTooManyCopies},
        // The instance of L1 in L2 would place 10,000 x 10,001 copies.
        HostileDrawing{kHostile / "F14-nest3-100x100.dxf", 1, "DXF block \"L2\": " + kTooManyCopies},
        // From B16 up, the second instance of each block would take it beyond
        // the bound: B15 places 65,534 copies.
        HostileDrawing{kHostile / "F14-doubling-32-deep.dxf", 16, kTooManyCopies},
        HostileDrawing{kHostile / "F15-array-spacing-overflows.dxf", 1,
                       "INSERT skipped: Error: number out of range"},
        HostileDrawing{kSamples / "skymakerolof--arrayed-holes.dxf", 0, ""}),
    [](const testing::TestParamInfo<HostileDrawing>& info) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // of the file's stem becomes an underscore.
        std::string name = info.param.file.stem().string();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(HostileProjectsDeathTest, AnImportRefusedForWantOfIdsAddsNothing)
{
    const std::filesystem::path project = kHostile / "F13-ids-90-below-limit.vnt";
    const std::filesystem::path drawing = kSamples / "skymakerolof--blocks2.dxf";
    if (!std::filesystem::exists(project) || !std::filesystem::exists(drawing)) {
        GTEST_SKIP() << project << " or " << drawing << " is not there";
    }
    // The threadsafe style runs the death test's body in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: the file takes the id counter near its top.
    EXPECT_EXIT(
        {
            PathDataModel model;
            ProjectContent content = ProjectFile::read(QString::fromStdString(project.string()));
            model.loadProject(content);
            const QByteArray before = ProjectFile::toText(model);
            std::string error;
            try {
                // The import must fail; the child writes the message, and " - unchanged" if the
                // project text is unchanged, then exits 0, and the parent matches that output
                // against the pattern.
                importDxf(model, drawing.string());
            } catch (const ErrorException& e) {
                error = e.message();
            }
            std::cerr << error << (ProjectFile::toText(model) == before ? " - unchanged" : "");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "no primitive id is left .* - unchanged$");
}

struct HostileProject
{
    // name labels the test, file is the project under kHostile, and refusal is a text its one
    // left-out message must contain.
    const char* name;
    const char* file;
    std::string refusal;
};

class HostileProjects : public testing::TestWithParam<HostileProject>
{
};

// The rest of the project opens.
TEST_P(HostileProjects, LeaveOutTheInstanceNamingIt)
{
    const std::filesystem::path file = kHostile / GetParam().file;
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << file << " is not there";
    }
    // Reading the project already leaves out the named instance; the rest loads into a model with
    // rows, and nothing left in it breaks the nesting bounds.
    ProjectContent content = ProjectFile::read(QString::fromStdString(file.string()));
    ASSERT_EQ(content.leftOut.size(), 1);
    EXPECT_TRUE(content.leftOut[0].contains(QString::fromStdString(GetParam().refusal)))
        << content.leftOut[0].toStdString();
    PathDataModel model;
    model.loadProject(content);
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_EQ(faultOf(model), InstanceNesting::Fault::None);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileProjects,
    testing::Values(
        HostileProject{"LargestArray", "F14-array-32767x32767.vnt",
                       "the instance of block \"C\" makes its part place more than 100000 "
                       "copies of blocks at line"},
        HostileProject{"SpacingBeyondTheNumbers", "F15-array-spacing-overflows-with-tool.vnt",
                       "the instance of block \"C\" places copies beyond the range of the "
                       "numbers at line"}),
    [](const testing::TestParamInfo<HostileProject>& info) {
        return std::string(info.param.name);
    });

} // namespace
