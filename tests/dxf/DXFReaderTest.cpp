/*
 * Drives DXFReader on small drawings that the fixture's dxfLines, entitiesSection, TempFile and
 * readText helpers build, and checks the blocks that come out. readGroup takes a code line and a
 * value line, trimming blanks and tabs and the carriage return before a line feed. readFile then
 * sorts the groups into sections. The ENTITIES section becomes block 0, named after the last part
 * of the path, and each BLOCK of a BLOCKS section follows in file order. An entity that cannot be
 * parsed is skipped, and a console report names the file, its line and the error. Unsupported
 * kinds are dropped without a report.
 */
#include "DxfFixture.h"

#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_PolyLine.h"
#include "dxf/DXFEntity_Vertex.h"
#include "pathmodel/ErrorException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace {

// A LINE on layer 0 from (1,2) to (3,4): six groups, twelve text lines, which the tests count when
// they work out a report's line number.
const std::string kLine =
    dxfLines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

// Gives a block's entity kinds in order; a null block gives an empty list, so a test can compare a
// missing block without crashing.
std::vector<std::string> kindsOf(const DXFBlock* block)
{
    std::vector<std::string> kinds;
    if (block != nullptr) {
        for (const DXFEntity* entity : block->entities()) {
            kinds.push_back(entity->kind());
        }
    }
    return kinds;
}

using Kinds = std::vector<std::string>;

// Turns a readFile failure into its message and a success into "no error", so each outcome
// compares as one string.
std::string errorOfReading(DXFReader& reader, const std::string& path)
{
    try {
        reader.readFile(path);
    } catch (const ErrorException& e) {
        return e.message();
    }
    return "no error";
}

TEST(DXFReader, ReadGroupTrimsBlanksAndTabsAndTheCarriageReturnOfALineEnd)
{
    DXFReader reader;
    // The third group's value holds a bare \r before a \r\n, and after that group the stream is
    // exhausted.
    std::istringstream in("  0\r\nLINE\t\r\n\t8 \na\rb\r\n");
    DXFGroup group = reader.readGroup(in);
    EXPECT_EQ(group.code, "0");
    EXPECT_EQ(group.value, "LINE");
    group = reader.readGroup(in);
    EXPECT_EQ(group.code, "8");
    EXPECT_EQ(group.value, "a\rb"); // only the carriage return before the line feed goes
    group = reader.readGroup(in);
    // At end of input both fields come back empty rather than raising an error.
    EXPECT_EQ(group.code, "");
    EXPECT_EQ(group.value, "");
}

TEST(DXFReader, TrimStringDropsOnlyBlanksAndTabsAtBothEnds)
{
    // Only blanks and tabs are trimmed: a leading carriage return and a trailing line feed stay in
    // the text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},           {" \t \t", ""}, {"\t a b \t", "a b"},
        {"\ra\n", "\ra\n"}, {" x", "x"},    {"x ", "x"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(trimString(text), expected) << '"' << text << '"';
    }
}

TEST(DXFReader, ReadGroupDropsAByteOrderMarkOnlyAtTheStart)
{
    DXFReader reader;
    // A UTF-8 byte order mark before the first code is dropped, but the same three bytes at the
    // start of a later value are kept.
    std::istringstream in("\xEF\xBB\xBF"
                          "0\nSECTION\n2\n\xEF\xBB\xBF"
                          "X\n");
    EXPECT_EQ(reader.readGroup(in).code, "0");
    EXPECT_EQ(reader.readGroup(in).value, "\xEF\xBB\xBF"
                                          "X");
}

TEST(DXFReader, ReadGroupRefusesALineBeyondOneMebibyte)
{
    DXFReader reader;
    // A value line of exactly 1024 * 1024 characters is accepted; one more character raises the
    // line-too-long error.
    std::istringstream fits("0\n" + std::string(1024 * 1024, 'x') + "\n");
    EXPECT_EQ(reader.readGroup(fits).value.size(), 1024u * 1024u);

    std::istringstream tooLong("0\n" + std::string(1024 * 1024 + 1, 'x'));
    try {
        reader.readGroup(tooLong);
        FAIL() << "read";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.message(), "Error: line too long in file .\\dxfreader line number 60");
    }
}

TEST(DXFReader, FilesThatCannotBeReadRaiseTheirErrors)
{
    // This reader first fails on a missing path and is then refused a second file, and it still
    // holds no blocks.
    DXFReader missing;
    EXPECT_EQ(errorOfReading(missing, "/nonexistent/folder/part.dxf"),
              "Error: input file does not exist in file .\\dxfreader line number 56");
    EXPECT_EQ(missing.blockCount(), 0u);
    // A reader serves one file, even after a failed first one.
    TempFile file(entitiesSection(kLine));
    EXPECT_EQ(errorOfReading(missing, file.path()),
              "Error: object already in use in file .\\dxfreader line number 51");
    EXPECT_EQ(missing.blockCount(), 0u);

    // A successful read also locks the reader: a second call fails, but the block from the first
    // read stays.
    DXFReader twice;
    twice.readFile(file.path());
    EXPECT_EQ(errorOfReading(twice, file.path()),
              "Error: object already in use in file .\\dxfreader line number 51");
    EXPECT_EQ(twice.blockCount(), 1u);

    // The directory exists but cannot be read as a file, which gives its own error.
    DXFReader folder;
    EXPECT_EQ(errorOfReading(folder, std::filesystem::temp_directory_path().string()),
              "Error: input file cannot be read in file .\\dxfreader line number 61");

    DXFReader binary;
    // The explicit length of 24 keeps the embedded NUL bytes that a C string would cut off; a file
    // starting with the binary DXF sentinel is refused before any block is made.
    TempFile binaryFile(std::string("AutoCAD Binary DXF\r\n\x1a\0\0\x02", 24));
    EXPECT_EQ(errorOfReading(binary, binaryFile.path()),
              "Error: binary DXF files are not supported in file .\\dxfreader line number 62");
    EXPECT_EQ(binary.blockCount(), 0u);
}

TEST(DXFReader, EntitiesBlockComesFirstAndIsNamedAfterTheFile)
{
    const std::string blocks =
        dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "First", "10", "10", "20", "5",
                  "30", "1"}) +
        kLine +
        dxfLines({"0", "ENDBLK", "0", "BLOCK", "2", "*Model_Space", "0", "ENDBLK", "0", "ENDSEC"});
    const std::string text = blocks + dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine + kLine +
                             dxfLines({"0", "ENDSEC", "0", "EOF"});
    TempFile file(text, "part.dxf");
    DXFReader reader;
    reader.readFile(file.path());
    // The ENTITIES block comes first although its section comes last, then the BLOCKS entries in
    // file order.
    ASSERT_EQ(reader.blockCount(), 3u);
    EXPECT_EQ(reader.block(0)->name(), "part.dxf");
    // The entities block has no header groups, so its base point is the origin; block First takes
    // its base point from groups 10, 20 and 30.
    EXPECT_EQ(reader.block(0)->basePoint(), Vertex3D(0, 0, 0));
    EXPECT_EQ(kindsOf(reader.block(0)), (Kinds{"LINE", "LINE"}));
    EXPECT_EQ(reader.block(1)->name(), "First");
    EXPECT_EQ(reader.block(1)->basePoint(), Vertex3D(10, 5, 1));
    EXPECT_EQ(kindsOf(reader.block(1)), (Kinds{"LINE"}));
    EXPECT_EQ(reader.block(2)->name(), "*Model_Space");
    EXPECT_TRUE(reader.block(2)->entities().empty());
    // An index past the last block gives nullptr rather than failing.
    EXPECT_EQ(reader.block(3), nullptr);
}

TEST(DXFReader, NamesTheEntitiesBlockAfterTheLastPartOfThePath)
{
    // A name that holds backslashes must still give part.dxf, so the reader also splits on
    // backslashes; an empty ENTITIES section still makes block 0.
    for (const char* name : {"C:\\drawings\\part.dxf", "part.dxf"}) {
        TempFile file(entitiesSection(""), name);
        DXFReader reader;
        reader.readFile(file.path());
        ASSERT_EQ(reader.blockCount(), 1u);
        EXPECT_EQ(reader.block(0)->name(), "part.dxf");
        EXPECT_TRUE(reader.block(0)->entities().empty());
    }
}

// One drawing text with the names and per-block entity counts it must produce, in block order.
struct StructureCase
{
    const char* what;
    std::string text;
    std::vector<std::string> blockNames;
    std::vector<std::size_t> entityCounts;
};

void PrintTo(const StructureCase& c, std::ostream* out)
{
    *out << c.what;
}

class DXFReaderStructure : public testing::TestWithParam<StructureCase>
{
};

TEST_P(DXFReaderStructure, YieldsTheExpectedBlocks)
{
    const StructureCase& c = GetParam();
    DXFReader reader;
    // readText returns what reading printed; these well-formed drawings must print nothing.
    const std::string console = readText(reader, c.text);
    EXPECT_EQ(console, "");
    std::vector<std::string> names;
    std::vector<std::size_t> counts;
    for (unsigned i = 0; i < reader.blockCount(); ++i) {
        names.push_back(reader.block(i)->name());
        counts.push_back(reader.block(i)->entities().size());
    }
    EXPECT_EQ(names, c.blockNames);
    EXPECT_EQ(counts, c.entityCounts);
}

// Its one block carries code 2 name A and code 3 name B and ends up named B; its LINE is only kept
// when no ENTITIES section came before.
const std::string kBlockA =
    dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "A", "3", "B", "10", "1"}) + kLine +
    dxfLines({"0", "ENDBLK", "0", "ENDSEC"});

// No ENTITIES section means no entities block. Blocks read after ENTITIES get no entities, and a
// second ENTITIES section adds nothing. LINEs in other sections are ignored. EOF ends reading only
// as a group 0 value, which drops the LINE still being collected. A blank value changes nothing.
// Section and entity names are case-sensitive, and the code "00" is not the code "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, DXFReaderStructure,
    testing::Values(
        StructureCase{"blocks only", kBlockA + dxfLines({"0", "EOF"}), {"B"}, {1}},
        StructureCase{"blocks after the entities keep no entities",
                      dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine +
                          dxfLines({"0", "ENDSEC"}) + kBlockA + dxfLines({"0", "EOF"}),
                      {"drawing.dxf", "B"},
                      {1, 0}},
        StructureCase{"a second entities section adds nothing",
                      dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine +
                          dxfLines({"0", "ENDSEC"}) + entitiesSection(kLine + kLine),
                      {"drawing.dxf"},
                      {1}},
        StructureCase{"other sections make nothing",
                      dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0",
                                "ENDSEC", "0", "SECTION", "2", "TABLES"}) +
                          kLine + dxfLines({"0", "ENDSEC"}) + entitiesSection(kLine),
                      {"drawing.dxf"},
                      {1}},
        StructureCase{"names called EOF are content",
                      entitiesSection(dxfLines({"0", "LINE", "8", "EOF", "0", "TEXT", "1", "EOF",
                                                "0", "INSERT", "2", "EOF", "0", "LINE"})),
                      {"drawing.dxf"},
                      {3}},
        StructureCase{"the group 0 EOF ends reading and drops the entity being collected",
                      dxfLines({"0", "SECTION", "2", "ENTITIES"}) + kLine + kLine +
                          dxfLines({"0", "EOF"}) + kLine + dxfLines({"0", "ENDSEC"}),
                      {"drawing.dxf"},
                      {1}},
        StructureCase{"a blank value line ends nothing",
                      entitiesSection(dxfLines({"0", "LINE", "8", "", "0", "LINE"})),
                      {"drawing.dxf"},
                      {2}},
        StructureCase{"names are case-sensitive",
                      dxfLines({"0", "SECTION", "2", "entities"}) + kLine +
                          dxfLines({"0", "ENDSEC"}) +
                          entitiesSection(dxfLines({"0", "line", "0", "Line"}) + kLine),
                      {"drawing.dxf"},
                      {1}},
        StructureCase{"codes are text",
                      entitiesSection(dxfLines({"00", "LINE", "0", "LINE"})),
                      {"drawing.dxf"},
                      {1}}));

TEST(DXFReader, CrLfLinesAndAByteOrderMarkReadAsPlainLines)
{
    // A LINE and a closed LWPOLYLINE with a 42 bulge on the first corner only, read once with \n
    // line ends and once with \r\n line ends after a byte order mark.
    std::string text =
        entitiesSection(kLine + dxfLines({"0", "LWPOLYLINE", "70", "1", "10", "0", "20", "0", "42",
                                          "0.5", "10", "1", "20", "0"}));
    std::string crlf = "\xEF\xBB\xBF";
    // A \r is put before every \n, turning each line end into \r\n.
    for (char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    DXFReader plain;
    EXPECT_EQ(readText(plain, text), "");
    DXFReader windows;
    EXPECT_EQ(readText(windows, crlf), "");
    ASSERT_EQ(windows.blockCount(), 1u);
    EXPECT_EQ(kindsOf(windows.block(0)), (Kinds{"LINE", "LWPOLYLINE"}));
    EXPECT_EQ(kindsOf(windows.block(0)), kindsOf(plain.block(0)));
    const auto* line = dynamic_cast<const DXFEntity_Line*>(windows.block(0)->entities()[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer(), "0");
    // The LINE has no 31 group, so its end point's z is 0.
    EXPECT_EQ(line->end(), Vertex3D(3, 4, 0));
    const auto* polyline =
        dynamic_cast<const DXFEntity_LWPolyLine*>(windows.block(0)->entities()[1]);
    ASSERT_NE(polyline, nullptr);
    EXPECT_TRUE(polyline->closed());
    // The second corner has no 42 group, so its bulge is 0.0; this keeps one bulge per corner.
    EXPECT_EQ(polyline->bulges(), (DXFEntityList<double>{0.5, 0.0}));
}

TEST(DXFReader, TheSectionNameIsTheNextGroupWhateverItsCode)
{
    DXFReader reader;
    // The group after SECTION names the section whatever its code, here 7 instead of the usual 2.
    readText(reader, dxfLines({"0", "SECTION", "7", "ENTITIES"}) + kLine +
                         dxfLines({"0", "ENDSEC", "0", "EOF"}));
    ASSERT_EQ(reader.blockCount(), 1u);
    EXPECT_EQ(reader.block(0)->entities().size(), 1u);
}

TEST(DXFReader, UnsupportedEntitiesAreSkippedSilently)
{
    DXFReader reader;
    // TEXT, HATCH and 3DFACE are not built and produce no report; only the LINE after them is
    // kept.
    const std::string console = readText(
        reader, entitiesSection(dxfLines({"0", "TEXT", "1", "hello", "0", "HATCH", "0", "3DFACE"}) +
                                kLine));
    EXPECT_EQ(console, "");
    EXPECT_EQ(kindsOf(reader.block(0)), (Kinds{"LINE"}));
}

TEST(DXFReader, AnEntityThatCannotBeParsedIsSkippedAndReported)
{
    DXFReader reader;
    const std::string console = readText(
        reader,
        entitiesSection(kLine + dxfLines({"0", "CIRCLE", "10", "1e999", "40", "1"}) + kLine));
    EXPECT_EQ(kindsOf(reader.block(0)), (Kinds{"LINE", "LINE"}));
    EXPECT_NE(console.find("line 17: CIRCLE skipped: Error: number out of range in file "
                           ".\\DXFEntity line number 80"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("drawing.dxf"), std::string::npos);
}

// An entity far longer than a piece of the file is read whole, with the
// texts of every group as written, and the entities after it as well: the
// line numbers of the reports still count every line before them.
TEST(DXFReader, ReadsAnEntityLongerThanManyPiecesOfTheFile)
{
    // 40000 corners of six lines each make a body far longer than any one piece the reader takes
    // from the file.
    constexpr int kCorners = 40000;
    std::string body = dxfLines({"0", "LWPOLYLINE", "8", "Outline", "90", "3"});
    for (int i = 0; i < kCorners; ++i) {
        // Corner i is (i + 0.25, -3i) with bulges alternating 0 and 0.5; for example, corner 3 is
        // (3.25, -9) with bulge 0.5.
        body += dxfLines({"10", std::to_string(i) + ".25", "20", "-" + std::to_string(i * 3), "42",
                          i % 2 == 0 ? "0" : "0.5"});
    }
    // After the section's four lines, the polyline's six and its corners.
    const long long circleLine = 4 + 6 + 6LL * kCorners + 1;
    body += dxfLines({"0", "CIRCLE", "10", "1e999", "40", "1"}) + kLine;
    DXFReader reader;
    const std::string console = readText(reader, entitiesSection(body));
    ASSERT_EQ(kindsOf(reader.block(0)), (Kinds{"LWPOLYLINE", "LINE"}));
    const auto* polyline =
        dynamic_cast<const DXFEntity_LWPolyLine*>(reader.block(0)->entities().front());
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->layer(), "Outline");
    // Group 90 says 3, and vertexCount returns that declared value, while vertices holds every
    // corner collected.
    EXPECT_EQ(polyline->vertexCount(), 3);
    ASSERT_EQ(polyline->vertices().size(), static_cast<std::size_t>(kCorners));
    for (int i = 0; i < kCorners; ++i) {
        ASSERT_EQ(polyline->vertices()[i], Vertex3D(i + 0.25, -3.0 * i, 0)) << i;
        ASSERT_EQ(polyline->bulges()[i], i % 2 == 0 ? 0.0 : 0.5) << i;
    }
    EXPECT_NE(console.find("line " + std::to_string(circleLine) + ": CIRCLE skipped"),
              std::string::npos)
        << console;
}

TEST(DXFReader, KeepsAPolylineRunTogether)
{
    // A vertex at (1,2) with bulge 0.25.
    const std::string vertex = dxfLines({"0", "VERTEX", "10", "1", "20", "2", "42", "0.25"});
    DXFReader reader;
    const std::string console =
        readText(reader, entitiesSection(dxfLines({"0", "POLYLINE", "66", "1", "70", "1"}) +
                                         vertex + vertex + dxfLines({"0", "VERTEX", "70", "16"}) +
                                         dxfLines({"0", "SEQEND"}) + kLine));
    EXPECT_EQ(console, "");
    // The head, each VERTEX, the SEQEND and the following LINE stay separate entities in file
    // order; the third VERTEX, with flag 70 = 16 in a plain polyline, is kept as well.
    EXPECT_EQ(kindsOf(reader.block(0)),
              (Kinds{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND", "LINE"}));
    const auto* head = dynamic_cast<const DXFEntity_PolyLine*>(reader.block(0)->entities()[0]);
    ASSERT_NE(head, nullptr);
    // Flag 70 = 1 on the POLYLINE head marks it closed.
    EXPECT_TRUE(head->closed());
    const auto* point = dynamic_cast<const DXFEntity_Vertex*>(reader.block(0)->entities()[1]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->bulge(), 0.25);
}

// An ENTITIES body, the kinds it must leave in block 0, and the texts that must each appear on the
// console.
struct SequenceCase
{
    const char* what;
    std::string body;
    std::vector<std::string> kinds;
    std::vector<std::string> reports; // each must appear on the console
};

void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.what;
}

class DXFReaderSequences : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(DXFReaderSequences, SkipAndReportWhatHasNoPolyline)
{
    const SequenceCase& c = GetParam();
    DXFReader reader;
    const std::string console = readText(reader, entitiesSection(c.body));
    EXPECT_EQ(kindsOf(reader.block(0)), c.kinds);
    // Console lines are counted so that no report beyond the listed ones goes unnoticed.
    std::size_t lines = 0;
    for (char ch : console) {
        lines += ch == '\n';
    }
    EXPECT_EQ(lines, c.reports.size()) << console;
    for (const std::string& report : c.reports) {
        EXPECT_NE(console.find(report), std::string::npos) << console;
    }
}

const std::string kVertex = dxfLines({"0", "VERTEX", "10", "1", "20", "2"});
const std::string kSeqEnd = dxfLines({"0", "SEQEND"});

INSTANTIATE_TEST_SUITE_P(
    Cases, DXFReaderSequences,
    testing::Values(
        SequenceCase{"a vertex first in its block",
                     kVertex + kLine,
                     {"LINE"},
                     {"VERTEX skipped: Error: NULL ptr argument - how should i work with this? in "
                      "file .\\DXFEntity line number 451"}},
        SequenceCase{"a SEQEND first in its block",
                     kSeqEnd + kLine,
                     {"LINE"},
                     {"SEQEND skipped: Error: NULL ptr argument - how should i work with this? in "
                      "file .\\DXFEntity line number 472"}},
        SequenceCase{"a vertex after a line",
                     kLine + kVertex,
                     {"LINE"},
                     {"VERTEX skipped: Error: VERTEX outside of a POLYLINE in file .\\dxfreader "
                      "line number 63"}},
        SequenceCase{"vertices after the SEQEND",
                     dxfLines({"0", "POLYLINE"}) + kVertex + kSeqEnd + kVertex + kVertex,
                     {"POLYLINE", "VERTEX", "SEQEND"},
                     {"line 15: VERTEX skipped", "line 21: VERTEX skipped"}},
        SequenceCase{"a mesh with its vertices",
                     dxfLines({"0", "POLYLINE", "70", "16"}) + kVertex + kVertex + kSeqEnd + kLine,
                     {"LINE"},
                     {"POLYLINE skipped: Error: polyface and polygon meshes are not supported"}},
        SequenceCase{"a polyline that cannot be parsed, with its vertices",
                     dxfLines({"0", "POLYLINE", "70", "1", "210", "1e999"}) + kVertex + kSeqEnd +
                         dxfLines({"0", "POLYLINE"}) + kVertex + kSeqEnd,
                     {"POLYLINE", "VERTEX", "SEQEND"},
                     {"POLYLINE skipped: Error: number out of range"}},
        SequenceCase{"a vertex that cannot be parsed",
                     dxfLines({"0", "POLYLINE"}) + kVertex +
                         dxfLines({"0", "VERTEX", "10", "-1e999"}) + kVertex + kSeqEnd,
                     {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"},
                     {"VERTEX skipped: Error: number out of range"}},
        SequenceCase{"the attributes of an insert",
                     dxfLines({"0", "INSERT", "2", "B", "66", "1", "0", "ATTRIB", "1", "x"}) +
                         kSeqEnd,
                     {"INSERT", "SEQEND"},
                     {}}));

TEST(DXFReader, ABlockWhoseHeaderCannotBeReadIsSkippedWithItsEntities)
{
    // The BLOCK header's base x overflows, so block Bad and its LINE are dropped, while block Good
    // after it is still read.
    const std::string text =
        dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "Bad", "10", "1e999"}) + kLine +
        dxfLines({"0", "ENDBLK", "0", "BLOCK", "2", "Good"}) + kLine +
        dxfLines({"0", "ENDBLK", "0", "ENDSEC"}) + entitiesSection(kLine);
    DXFReader reader;
    const std::string console = readText(reader, text);
    ASSERT_EQ(reader.blockCount(), 2u);
    EXPECT_EQ(reader.block(0)->name(), "drawing.dxf");
    EXPECT_EQ(reader.block(1)->name(), "Good");
    EXPECT_EQ(kindsOf(reader.block(1)), (Kinds{"LINE"}));
    EXPECT_NE(console.find("line 5: BLOCK skipped: Error: number out of range"), std::string::npos)
        << console;
}

} // namespace
