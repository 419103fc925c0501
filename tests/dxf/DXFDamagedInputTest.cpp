// Damaged and hostile drawings: each gives its clear error, or its report on
// the console, and leaves the document as it was.

#include "DxfFixture.h"
#include "support/DxfImport.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/Tolerances.h"

#include <gtest/gtest.h>

namespace {

const std::string kLine =
    dxfLines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

// A document that already holds a part.
class Document : public testing::Test
{
protected:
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
        TempFile file(text);
        testing::internal::CaptureStderr();
        std::string error;
        try {
            importDxf(model, file.path());
        } catch (const ErrorException& e) {
            error = e.message();
        }
        console = testing::internal::GetCapturedStderr();
        return error;
    }

    PathDataModel model;
    QByteArray before;
    std::string console;
};

struct DamagedFile
{
    const char* what;
    std::string text;
    std::string error; // the whole message; empty: no error, but a report
    std::string report;
};

void PrintTo(const DamagedFile& c, std::ostream* out)
{
    *out << c.what;
}

class DamagedDrawings : public Document, public testing::WithParamInterface<DamagedFile>
{
};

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
    EXPECT_EQ(ProjectFile::toText(model), before);
}

std::string error(const char* message, int line)
{
    return std::string("Error: ") + message + " in file .\\dxfreader line number " +
           std::to_string(line);
}

const std::string kNotDxf = error("not a DXF file", 64);
const std::string kCut = error("the file ends before its end marker", 65);
const std::string kDrawing = entitiesSection(kLine + kLine);

std::string entityWith(const std::string& kind, const std::string& code, const std::string& value)
{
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
    return dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK"}) + header + body +
           dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) + entitiesSection("");
}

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

// A chain of blocks B0, B1, ..., each but the last placing the next once, the
// last holding a line; the drawing's entities place B0.
std::string nestedBlocks(int instanceLevels)
{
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
    EXPECT_EQ(model.root()->children().size(), static_cast<std::size_t>(kMaxInsertDepth + 2));
    EXPECT_EQ(textAfterLoading(ProjectFile::toText(model)).toStdString(),
              savedText(model).toStdString());
}

TEST_F(Document, TheOutermostInstanceOfAChainNestedTooDeepIsSkipped)
{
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

} // namespace
