/*
 * Tests how GCodeConfig reads a template of %begin/%end blocks into per-slot header, tool-change
 * and settings lists, and what it reports through a RecordingReporter. The ConfigFile fixture
 * writes exact bytes to config.cfg in a temporary folder and builds a config from it, and the
 * parameterised suites cover templates missing lines, broken block markers and arc-centre modes.
 * Slots 0, 1 and 2 belong to Plain, MACH3 and EMC2, as the reports spell them. A slot word other
 * than 0, 1 or 2 (9, 7, x, default, even 02) names a fallback slot whose header and tool-change
 * lines fill dialects left without their own. Lines still missing come from a built-in template
 * that must equal the shipped icons/config.cfg.
 */
#include "GCodeTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConfigFile : public ::testing::Test
{
protected:
    // Reads a template file holding exactly these bytes.
    GCodeConfig read(const QByteArray& bytes)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath("config.cfg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The fixture's own reporter takes the reports, so a test checks reporter.problems after
        // reading; the path is always config.cfg in dir, which the reports quote as their %2.
        return GCodeConfig(path, &reporter);
    }

    // QTemporaryDir removes the folder and the written file when the fixture is destroyed.
    QTemporaryDir dir;
    RecordingReporter reporter;
};

// What a start without the template file gives each dialect: the lists of the
// shipped template, so that every program sets its units and modes.
void expectShippedTemplate(const GCodeConfig& config)
{
    // G90.1 for slots 0 and 1 and G91.1 for slot 2, matching isIJKRelative giving 1 only for slot
    // 2.
    const char* arcModes[] = {"G90.1", "G90.1", "G91.1"};
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(config.headerLines(slot), QStringList({"G21 G90 G17", arcModes[slot]})) << slot;
        // Tool 4 at (1.5, 0, 50) gives a rapid to that point, with 0 written as Y0, and then the
        // change command.
        EXPECT_EQ(config.toolChangeLines(slot, 4, 1.5, 0, 50),
                  QStringList({"G0 X1.5 Y0 Z50", "T4 M6"}))
            << slot;
        EXPECT_EQ(config.isIJKRelative(slot), slot == 2 ? 1 : 0) << slot;
    }
}

TEST_F(ConfigFile, MissingFileGivesTheShippedTemplate)
{
    // The report quotes the path as given, relative here, and asks for no read of any file.
    const GCodeConfig config("icons/no-such-config.cfg", &reporter);
    EXPECT_EQ(reporter.problems,
              QStringList({"Cannot open icons/no-such-config.cfg file - use default values"}));
    expectShippedTemplate(config);
}

TEST_F(ConfigFile, TheBuiltInTemplateIsTheShippedFile)
{
    // The shipped file must read with no report at all, or the comparison below would be made
    // against its fallbacks.
    const GCodeConfig shipped(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    EXPECT_TRUE(reporter.problems.isEmpty()) << reporter.problems.join('\n').toStdString();
    // Built without a reporter from a path that does not exist, so every list is the built-in one.
    const GCodeConfig builtIn(dir.filePath("missing.cfg"));
    for (int slot = 0; slot < GCodeConfig::kSlotCount; ++slot) {
        EXPECT_EQ(builtIn.headerLines(slot), shipped.headerLines(slot)) << slot;
        EXPECT_EQ(builtIn.toolChangeLines(slot, 7, 1, 2, 3),
                  shipped.toolChangeLines(slot, 7, 1, 2, 3))
            << slot;
        EXPECT_EQ(builtIn.isIJKRelative(slot), shipped.isIJKRelative(slot)) << slot;
    }
}

// Lines for every dialect through the fallback slot, so that none falls back
// on the built-in ones.
const QByteArray kLinesForEveryDialect("%begin 9 header\nH\n%end 9 header\n"
                                       "%begin 9 toolchange\nT\n%end 9 toolchange\n");

// %1 is filled with the dialect name and %2 with the template path by .arg in the tests.
const char kNoLines[] = "No header and tool-change lines for %1 in %2 - use the built-in ones";
const char kNoHeader[] = "No header lines for %1 in %2 - use the built-in ones";
const char kNoToolChange[] = "No tool-change lines for %1 in %2 - use the built-in ones";

// Every byte of the literal, NUL bytes included.
template <std::size_t N> QByteArray bytesOf(const char (&text)[N])
{
    // N - 1 drops only the NUL the literal ends with; the explicit length keeps embedded NULs, so
    // bytesOf("a\0b") is 3 bytes.
    return QByteArray(text, N - 1);
}

// One template case: its bytes, the reports they must give in slot order, and the lists and mode
// each of the three slots must end with.
struct MissingLines
{
    const char* name;
    QByteArray file;
    // Per dialect: the report it gets (%1 the dialect, %2 the path), or none.
    const char* reports[3];
    QStringList headers[3];
    QStringList toolChanges[3]; // for tool 4 at (1.5, 0, 50)
    // Expected isIJKRelative per slot: 1 for relative arc centres, 0 for absolute.
    int ijkRelative[3];
};

// gtest prints parameters through PrintTo; this prints the case's name instead of its bytes in
// failure messages.
void PrintTo(const MissingLines& c, std::ostream* os)
{
    *os << c.name;
}

class TemplatesWithoutLines : public ConfigFile, public ::testing::WithParamInterface<MissingLines>
{
};

// Each dialect that a template leaves without lines is reported and gets the
// built-in ones, as a missing template gives them; built-in header lines fit
// the arc-centre mode the dialect writes in.
TEST_P(TemplatesWithoutLines, AreReportedAndFilledFromTheBuiltInTemplate)
{
    const MissingLines& c = GetParam();
    const GCodeConfig config = read(c.file);
    // The dialect names as the reports spell them, MACH3 in capitals, unlike the test names.
    const char* dialects[] = {"Plain", "MACH3", "EMC2"};
    QStringList expected;
    for (int slot = 0; slot < 3; ++slot) {
        if (c.reports[slot] != nullptr) {
            expected << QString(c.reports[slot]).arg(dialects[slot], dir.filePath("config.cfg"));
        }
    }
    // Reports must come in slot order, Plain, MACH3, EMC2, since QStringList equality depends on
    // order.
    EXPECT_EQ(reporter.problems, expected);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(config.headerLines(slot), c.headers[slot]) << slot;
        EXPECT_EQ(config.toolChangeLines(slot, 4, 1.5, 0, 50), c.toolChanges[slot]) << slot;
        EXPECT_EQ(config.isIJKRelative(slot), c.ijkRelative[slot]) << slot;
    }
}

const QStringList kAbsoluteHeader = {"G21 G90 G17", "G90.1"};
const QStringList kRelativeHeader = {"G21 G90 G17", "G91.1"};
const QStringList kBuiltInToolChange = {"G0 X1.5 Y0 Z50", "T4 M6"};

// Empty, comment-only and arbitrary bytes all read as no lines at all. OnlyEMC2 is complete for
// slot 2, so only slots 0 and 1 are reported, and its T XXX becomes T 4 for tool 4. The last case
// fills every tool change through slot 9 but no header, and sets slot 0 relative and slot 2
// absolute: the built-in headers then follow those modes, G91.1 for Plain and G90.1 for EMC2, the
// reverse of the shipped template.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplatesWithoutLines,
    ::testing::Values(
        MissingLines{"Empty",
                     "",
                     {kNoLines, kNoLines, kNoLines},
                     {kAbsoluteHeader, kAbsoluteHeader, kRelativeHeader},
                     {kBuiltInToolChange, kBuiltInToolChange, kBuiltInToolChange},
                     {0, 0, 1}},
        MissingLines{"OnlyComments",
                     "# header\n\n# nothing else\n",
                     {kNoLines, kNoLines, kNoLines},
                     {kAbsoluteHeader, kAbsoluteHeader, kRelativeHeader},
                     {kBuiltInToolChange, kBuiltInToolChange, kBuiltInToolChange},
                     {0, 0, 1}},
        MissingLines{"Binary",
                     bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\xff\xfe\x01\n\x7f\x80\0#%"),
                     {kNoLines, kNoLines, kNoLines},
                     {kAbsoluteHeader, kAbsoluteHeader, kRelativeHeader},
                     {kBuiltInToolChange, kBuiltInToolChange, kBuiltInToolChange},
                     {0, 0, 1}},
        MissingLines{"OnlyEMC2",
                     "%begin 2 header\nH2\n%end 2 header\n"
                     "%begin 2 toolchange\nT XXX\n%end 2 toolchange\n",
                     {kNoLines, kNoLines, nullptr},
                     {kAbsoluteHeader, kAbsoluteHeader, {"H2"}},
                     {kBuiltInToolChange, kBuiltInToolChange, {"T 4"}},
                     {0, 0, 1}},
        MissingLines{"OnlyHeaders",
                     "%begin 0 header\nH0\n%end 0 header\n%begin 1 header\nH1\n%end 1 header\n"
                     "%begin 2 header\nH2\n%end 2 header\n",
                     {kNoToolChange, kNoToolChange, kNoToolChange},
                     {{"H0"}, {"H1"}, {"H2"}},
                     {kBuiltInToolChange, kBuiltInToolChange, kBuiltInToolChange},
                     {0, 0, 1}},
        MissingLines{"ToolChangesAndModesWithoutHeaders",
                     "%begin 9 toolchange\nT XXX\n%end 9 toolchange\n"
                     "%begin 0 settings\nijk_mode relative\n%end 0 settings\n"
                     "%begin 2 settings\nijk_mode absolute\n%end 2 settings\n",
                     {kNoHeader, kNoHeader, kNoHeader},
                     {kRelativeHeader, kAbsoluteHeader, kAbsoluteHeader},
                     {{"T 4"}, {"T 4"}, {"T 4"}},
                     {1, 0, 0}}),
    [](const ::testing::TestParamInfo<MissingLines>& info) { return info.param.name; });

TEST_F(ConfigFile, BlocksFillTheirSlots)
{
    // Markers ignore case and text outside blocks is dropped silently. Inside a block, lines are
    // trimmed and blank ones kept, but a line whose first character is # is a comment, so the
    // indented # line stays. Two blocks for one slot append, giving A then B. In the slot 2
    // settings, foo bar and the three-word ijk_mode line are ignored, leaving absolute.
    const GCodeConfig config = read("# comment\n"
                                    "outside any block\n"
                                    "%BEGIN 1 HEADER\n"
                                    "  G21 G90  \n"
                                    "\n"
                                    "  # kept: not a comment here\n"
                                    "# a comment inside the block\n"
                                    "%end 1 header\n"
                                    "%begin 2 header\nA\n%end 2 header\n"
                                    "%begin 2 header\nB\n%end 2 header\n"
                                    "%begin 0 toolchange\nT XXX XXX XYZTC\n%end 0 toolchange\n"
                                    "%begin 0 settings\nijk_mode relative\n%end 0 settings\n"
                                    "%begin 2 settings\nijk_mode absolute\nfoo bar\n"
                                    "ijk_mode relative extra\n%end 2 settings\n");
    const QString path = dir.filePath("config.cfg");
    // Slot 0 has a tool change but no header, while slots 1 and 2 have headers but no tool change,
    // so each is reported for the list it lacks.
    EXPECT_EQ(reporter.problems, QStringList({QString(kNoHeader).arg("Plain", path),
                                              QString(kNoToolChange).arg("MACH3", path),
                                              QString(kNoToolChange).arg("EMC2", path)}));
    EXPECT_EQ(config.headerLines(1), QStringList({"G21 G90", "", "# kept: not a comment here"}));
    EXPECT_EQ(config.headerLines(2), QStringList({"A", "B"}));
    // Not MACH3's: the built-in lines for Plain's relative arc centres.
    EXPECT_EQ(config.headerLines(0), kRelativeHeader);
    // Each XXX becomes the tool number and XYZTC the point, so tool 12 at (0, 0, 50) gives T 12 12
    // X0 Y0 Z50.
    EXPECT_EQ(config.toolChangeLines(0, 12, 0, 0, 50), QStringList({"T 12 12 X0 Y0 Z50"}));
    // Slot 0's relative setting holds; MACH3 keeps the absolute default and EMC2 the absolute set
    // in its block.
    EXPECT_EQ(config.isIJKRelative(0), 1);
    EXPECT_EQ(config.isIJKRelative(1), 0);
    EXPECT_EQ(config.isIJKRelative(2), 0);
}

TEST_F(ConfigFile, EmptyDialectListsFallBackOnTheOtherSlot)
{
    // Slot 7 and slot x both name the fallback slot, so %end x header closes the block %begin 7
    // header opened and D becomes the fallback header.
    const GCodeConfig config = read("%begin 7 header\nD\n%end x header\n"
                                    "%begin 0 header\nP\n%end 0 header\n"
                                    "%begin default toolchange\nTC XXX\n%end default toolchange\n"
                                    "%begin 9 settings\nijk_mode relative\n%end 9 settings\n");
    // No report, since every slot gets header and tool-change lines either of its own or through
    // the fallback slot.
    EXPECT_TRUE(reporter.problems.isEmpty()) << reporter.problems.join('\n').toStdString();
    EXPECT_EQ(config.headerLines(0), QStringList({"P"}));
    EXPECT_EQ(config.headerLines(1), QStringList({"D"}));
    EXPECT_EQ(config.headerLines(2), QStringList({"D"}));
    // TC XXX from the default slot, with XXX replaced by tool 3.
    EXPECT_EQ(config.toolChangeLines(2, 3, 0, 0, 0), QStringList({"TC 3"}));
    // The relative mode in the slot 9 settings does not reach slots 0 and 1, which keep absolute.
    EXPECT_EQ(config.isIJKRelative(0), 0);
    EXPECT_EQ(config.isIJKRelative(1), 0);
}

struct MarkerProblem
{
    const char* name;
    const char* file;
    QStringList problems;
    QStringList mach3Header;
};

void PrintTo(const MarkerProblem& c, std::ostream* os)
{
    *os << c.name;
}

class BadMarkers : public ConfigFile, public ::testing::WithParamInterface<MarkerProblem>
{
};

TEST_P(BadMarkers, AreReportedAndReadingCarriesOn)
{
    // The lines for every dialect are put first, so the only reports left are the marker problems.
    const GCodeConfig config = read(kLinesForEveryDialect + GetParam().file);
    EXPECT_EQ(reporter.problems, GetParam().problems);
    EXPECT_EQ(config.headerLines(1), GetParam().mach3Header);
}

// The texts must match the reports word for word, spelling included.
const char kEndWithoutBegin[] = "syntax error in config file - block end witout block begin";
const char kBeginInBlock[] = "syntax error in config file - block begin before previous block end";

// A begin of unknown kind opens nothing, so its end is reported and the line between is lost. An
// end naming another block is reported and the block stays open, keeping B; C after the true end
// is dropped. A begin inside a block is reported and reading goes on in the open block, so B joins
// slot 1. A marker of other than three words is reported with its line, and A, then outside any
// block, is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMarkers,
    ::testing::Values(
        MarkerProblem{"UnknownKindOpensNothing",
                      "%begin 1 headers\nignored\n%end 1 headers\n%begin 1 header\nH\n%end 1 "
                      "header\n",
                      {kEndWithoutBegin},
                      {"H"}},
        MarkerProblem{"EndOfAnotherBlockLeavesItOpen",
                      "%begin 1 header\nA\n%end 2 header\nB\n%end 1 header\nC\n",
                      {kEndWithoutBegin},
                      {"A", "B"}},
        MarkerProblem{"BeginInsideABlock",
                      "%begin 1 header\nA\n%begin 2 header\nB\n%end 1 header\n",
                      {kBeginInBlock},
                      {"A", "B"}},
        MarkerProblem{
            "WrongWordCount",
            "%begin 1 header extra\nA\n%end\n%begin 1 header\nB\n%end 1 header\n",
            {"Syntax error in cfg file - %begin 1 header extra", "Syntax error in cfg file - %end"},
            {"B"}},
        MarkerProblem{"BlockWithoutEndKeepsItsLines",
                      "%begin 1 header\nA\n%begin 1 HEADER\nB\r\n",
                      {kBeginInBlock, "syntax error in config file - block without block end - "
                                      "%begin 1 header"},
                      {"A", "B"}},
        MarkerProblem{"BlockWithoutEndAtTheVeryEnd",
                      "%begin 1 header\nA\n%begin 1 settings",
                      {kBeginInBlock, "syntax error in config file - block without block end - "
                                      "%begin 1 header"},
                      {"A"}}),
    [](const ::testing::TestParamInfo<MarkerProblem>& info) { return info.param.name; });

TEST_F(ConfigFile, ReadsLatin1WindowsLineEndsAndSkipsAByteOrderMark)
{
    // A leading byte-order mark is skipped, CRLF ends lines and each byte is one Latin-1
    // character, so byte E4 stays a single character.
    const GCodeConfig config =
        read("\xEF\xBB\xBF%begin 1 header\r\n(Fr\xE4ser)\r\n%end 1 header\r\n"
             "%begin 1 settings\r\nijk_mode relative\r\n%end 1 settings\r\n" +
             kLinesForEveryDialect);
    EXPECT_TRUE(reporter.problems.isEmpty()) << reporter.problems.join('\n').toStdString();
    EXPECT_EQ(config.headerLines(1), QStringList({QString::fromLatin1("(Fr\xE4ser)")}));
    EXPECT_EQ(config.isIJKRelative(1), 1);
}

TEST_F(ConfigFile, ByteOrderMarkCountsOnlyAtTheStart)
{
    // Away from the start the three mark bytes are ordinary Latin-1 characters and stay in the
    // line.
    const GCodeConfig config = read("%begin 1 header\n\xEF\xBB\xBFX\n%end 1 header\n");
    EXPECT_EQ(config.headerLines(1), QStringList({QString::fromLatin1("\xEF\xBB\xBFX")}));
}

TEST_F(ConfigFile, LoadStartsFromTheDefaultsAgain)
{
    GCodeConfig config = read("%begin 2 header\nA\n%end 2 header\n"
                              "%begin 2 settings\nijk_mode absolute\n%end 2 settings\n"
                              "%begin 0 header\nP\n%end 0 header\n");
    // The absolute set in slot 2's settings overrides EMC2's relative default.
    EXPECT_EQ(config.isIJKRelative(2), 0);
    // Loading a missing file drops slot 2's A and its absolute mode as well as slot 0's P: the
    // shipped template in full again.
    config.load(dir.filePath("missing.cfg"), &reporter);
    expectShippedTemplate(config);
    // A fresh read without settings brings back EMC2's relative default and the built-in header
    // for slot 0.
    config = read("%begin 2 header\nA\n%end 2 header\n");
    EXPECT_EQ(config.headerLines(0), QStringList({"G21 G90 G17", "G90.1"}));
    EXPECT_EQ(config.isIJKRelative(2), 1);
}

struct ModeCase
{
    const char* name;
    const char* settings; // the lines of a settings block of EMC2 (slot 2)
    QStringList problems;
    int emc2Relative;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArcCentreModes : public ConfigFile, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(ArcCentreModes, OnlyTheTwoKnownModesCount)
{
    // Slot 0 is set absolute after the EMC2 block, to show that nothing from slot 2's settings
    // leaks into slot 0.
    const GCodeConfig config =
        read(kLinesForEveryDialect + "%begin 2 settings\n" + GetParam().settings +
             "%end 2 settings\n%begin 0 settings\nijk_mode absolute\n"
             "%end 0 settings\n");
    EXPECT_EQ(reporter.problems, GetParam().problems);
    EXPECT_EQ(config.isIJKRelative(2), GetParam().emc2Relative);
    EXPECT_EQ(config.isIJKRelative(0), 0);
}

// Only lowercase absolute and relative are known; any other value is reported and leaves the mode
// the slot already had, EMC2's default 1 or a 0 set earlier in the block. Other keys and a lone
// ijk_mode are ignored without a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcCentreModes,
    ::testing::Values(ModeCase{"Absolute", "ijk_mode absolute\n", {}, 0},
                      ModeCase{"Relative", "ijk_mode relative\n", {}, 1},
                      ModeCase{"CapitalLetterKeepsTheDefault",
                               "ijk_mode Absolute\n",
                               {"Unknown ijk_mode Absolute in cfg file - use default value"},
                               1},
                      ModeCase{"TypoKeepsTheDefault",
                               "ijk_mode absolut\n",
                               {"Unknown ijk_mode absolut in cfg file - use default value"},
                               1},
                      ModeCase{"UnknownModeKeepsAnEarlierOne",
                               "ijk_mode absolute\nijk_mode incremental\n",
                               {"Unknown ijk_mode incremental in cfg file - use default value"},
                               0},
                      ModeCase{
                          "OtherKeysAndWordCountsStaySilent", "feed_mode fast\nijk_mode\n", {}, 1}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST(ConfigParsing, MarkersAndSettings)
{
    bool begin = false;
    int slot = -1;
    int kind = -1;
    // Two words are not a marker: the result is false and slot keeps -1.
    EXPECT_FALSE(GCodeConfig::parseBlockMarker("%begin 1", begin, slot, kind));
    EXPECT_EQ(slot, -1);
    // Leading blanks, tabs, a trailing newline and any case are accepted.
    EXPECT_TRUE(GCodeConfig::parseBlockMarker("  %Begin\t2   TOOLCHANGE \n", begin, slot, kind));
    EXPECT_TRUE(begin);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(kind, GCodeConfig::ToolChange);
    // Any first word other than begin reads as an end, and 02, not being exactly 0, 1 or 2, maps
    // to the fallback slot.
    EXPECT_TRUE(GCodeConfig::parseBlockMarker("%stop 02 settings", begin, slot, kind));
    EXPECT_FALSE(begin);
    EXPECT_EQ(slot, GCodeConfig::kDefaultSlot);
    EXPECT_EQ(kind, GCodeConfig::Settings);

    QString key;
    QString value;
    EXPECT_TRUE(GCodeConfig::parseSetting(" ijk_mode \t relative ", key, value));
    EXPECT_EQ(key, "ijk_mode");
    EXPECT_EQ(value, "relative");
    EXPECT_FALSE(GCodeConfig::parseSetting("ijk_mode", key, value));
    // A setting needs exactly two words: one or three give false.
    EXPECT_FALSE(GCodeConfig::parseSetting("a b c", key, value));
}

TEST(ShippedTemplate, PutsEachDialectInAKnownState)
{
    RecordingReporter reporter;
    const GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg", &reporter);
    EXPECT_TRUE(reporter.problems.isEmpty()) << reporter.problems.join('\n').toStdString();
    const char* arcModes[] = {"G90.1", "G90.1", "G91.1"};
    for (int slot = 0; slot < 3; ++slot) {
        // Words are checked rather than exact lines, so the shipped header may order and group
        // them freely.
        const QString header = config.headerLines(slot).join(' ');
        for (const char* word : {"G21", "G90", "G17"}) {
            EXPECT_TRUE(header.split(' ').contains(word)) << slot << " " << word;
        }
        EXPECT_TRUE(header.split(' ').contains(arcModes[slot])) << slot;
        EXPECT_EQ(config.isIJKRelative(slot), slot == 2 ? 1 : 0);
        // Numbers are written in plain decimal, 0.00002 and 1000000, with no exponent.
        EXPECT_EQ(config.toolChangeLines(slot, 4, 1.5, 0.00002, 1e6),
                  QStringList({"G0 X1.5 Y0.00002 Z1000000", "T4 M6"}));
    }
}

} // namespace
