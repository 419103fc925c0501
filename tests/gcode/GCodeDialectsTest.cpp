/*
 * Checks the G-code that each dialect painter writes, line by line, against hand-written tables
 * for one small worked tool path. exampleProgram builds a painter through the shared test support,
 * runs tool path C through it and splits the text into lines. The Mach3 table is the base: the
 * Plain and EMC2 tables, and every one-pass table, are cut from it with lines(). A template-file
 * fixture checks where header and tool-change template lines land. The remaining tests cover line
 * numbers, empty programs, repeated tools, pass variables, subprogram order, comment cleaning and
 * the approach to a second tool path.
 */
#include "GCodeTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The worked example: tool path C, tool 1, safe depth 0, pass start
// (10, 0, 0), step -1.5; its body is one line at the first pass's depth.
ToolPathCalls pathC(int passCount, const QString& name = QStringLiteral("C"), int tool = 1)
{
    // With step -1.5 the body's Z of -1.5 is written as Z[-1.5+#30]. The first pass therefore cuts
    // at -1.5, and once #30 has been lowered by 1.5 the second pass cuts at -3.
    return {plannedChain(name, tool, 0.0, Vertex3D(10, 0, 0), -1.5, passCount),
            [](MyPainter& p) { p.drawLine(Vertex3D(10, 0, -1.5), Vertex3D(20, 0, -1.5)); }};
}

// With a null config the output has no header or tool-change template lines, which is what the
// bare tables expect.
QStringList exampleProgram(Dialect dialect, int passCount, GCodeConfig* config = nullptr,
                           bool lineNumbers = false)
{
    const auto tools = exampleTools();
    GCodeSettings settings = exampleSettings(config);
    settings.showLineNumbers = lineNumbers;
    const auto painter = makePainter(dialect, tools.get(), settings);
    return programLines(runProgram(*painter, {pathC(passCount)}));
}

// All three dialects share these lines: the spindle stops, the feed is set and the tool rises to
// Z5 before the spindle restarts. The other tables take them in through lines(kMach3TwoPasses,
// ...).
const QStringList kToolChange = {"M5 (stop spindle)", "F100", "G0 Z5", "M3 S10000"};

// Mach3 keeps the pass body in subprogram O30, written after M30. The main program zeroes #30 and
// calls it with L2. Each run cuts at Z[-1.5+#30], lowers #30 by 1.5 and re-approaches from Z5 down
// to Z[0+#30], the next pass start; the re-approach also runs after the last pass.
const QStringList kMach3TwoPasses = QStringList{"G0 Z5  ", "G0 X0  Y0  ", "(calling path C )"} +
                                    kToolChange +
                                    QStringList{"G0 Z5  ",
                                                "G0 X10  Y0  ",
                                                "G0 Z0  ",
                                                "#30=0",
                                                "M98 P30 L2",
                                                "G0 Z5  ",
                                                "G0 X0  Y0  ",
                                                "M30",
                                                "(path C definition)",
                                                "O30",
                                                "G1 X10  Y0  Z[-1.5+#30]  ",
                                                "G1 X20  Y0  Z[-1.5+#30]  ",
                                                "#30=[#30+-1.5]",
                                                "G0 Z5  ",
                                                "G0 X10  Y0  ",
                                                "G0 Z[0+#30]  ",
                                                "M99",
                                                "(end of path C definition)"};

// Lines of a table, counted from 1.
QStringList lines(const QStringList& table, std::initializer_list<std::pair<int, int>> ranges)
{
    QStringList picked;
    for (const auto& [first, last] : ranges) {
        // Ranges are 1-based and inclusive, so {4, 10} becomes mid(3, 7), the seven lines from the
        // fourth to the tenth. Picks follow the order of the ranges.
        picked += table.mid(first - 1, last - first + 1);
    }
    return picked;
}

const QStringList kPlainTwoPasses = lines(kMach3TwoPasses, {{1, 2}}) +
                                    QStringList{"(path C definition)"} +
                                    lines(kMach3TwoPasses, {{4, 10}}) +
                                    QStringList{"#30=0",
                                                "G1 X10  Y0  Z[-1.5+#30]  ",
                                                "G1 X20  Y0  Z[-1.5+#30]  ",
                                                "#30=[#30+-1.5]",
                                                "G0 Z5  ",
                                                "G0 X10  Y0  ",
                                                "G0 Z[0+#30]  ",
                                                "G1 X10  Y0  Z[-1.5+#30]  ",
                                                "G1 X20  Y0  Z[-1.5+#30]  ",
                                                "(end of path C definition)",
                                                "G0 Z5  ",
                                                "G0 X0  Y0  ",
                                                "M30"};

// EMC2 loops in place with o-words. #31 counts the passes left, starting from 2, and the if block
// skips the step and re-approach when #31 is 1, so the tool is not lowered again after the last
// pass.
const QStringList kEMC2TwoPasses =
    lines(kMach3TwoPasses, {{1, 10}}) + QStringList{"#30=0",
                                                    "#31=2",
                                                    "o30 while [#31 GT 0]",
                                                    "G1 X10  Y0  Z[-1.5+#30]  ",
                                                    "G1 X20  Y0  Z[-1.5+#30]  ",
                                                    "o31 if [#31 GT 1]",
                                                    "#30=[#30+-1.5]",
                                                    "G0 Z5  ",
                                                    "G0 X10  Y0  ",
                                                    "G0 Z[0+#30]  ",
                                                    "o31 endif ",
                                                    "#31=[#31-1]",
                                                    "o30 endwhile",
                                                    "G0 Z5  ",
                                                    "G0 X0  Y0  ",
                                                    "M30"};

QStringList mach3OnePass()
{
    QStringList table = lines(kMach3TwoPasses, {{1, 19}, {24, 25}});
    // Index 11 is zero-based, so this is the twelfth line, the M98 call, whose repeat count
    // becomes L1.
    table[11] = "M98 P30 L1";
    return table;
}

struct ExampleCase
{
    const char* name;
    Dialect dialect;
    int passCount;
    QStringList expected;
};

// Googletest finds this overload by argument-dependent lookup, so a failing parameterized case
// prints only its name.
void PrintTo(const ExampleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExampleProgram : public ::testing::TestWithParam<ExampleCase>
{
};

TEST_P(ExampleProgram, MatchesLineForLine)
{
    const QStringList program = exampleProgram(GetParam().dialect, GetParam().passCount);
    EXPECT_EQ(program, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, ExampleProgram,
    ::testing::Values(ExampleCase{"Mach3TwoPasses", Dialect::Mach3, 2, kMach3TwoPasses},
                      ExampleCase{"Mach3OnePass", Dialect::Mach3, 1, mach3OnePass()},
                      ExampleCase{"PlainTwoPasses", Dialect::Plain, 2, kPlainTwoPasses},
                      ExampleCase{"PlainOnePass", Dialect::Plain, 1,
                                  lines(kPlainTwoPasses, {{1, 13}, {20, 23}})},
                      ExampleCase{"EMC2TwoPasses", Dialect::EMC2, 2, kEMC2TwoPasses},
                      ExampleCase{"EMC2OnePass", Dialect::EMC2, 1,
                                  lines(kEMC2TwoPasses, {{1, 11}, {14, 15}, {24, 26}})}),
    [](const ::testing::TestParamInfo<ExampleCase>& info) { return info.param.name; });

// Writes a template file with header sections 0, 1 and 2 and tool-change section 9 into a
// temporary directory, and loads it before each test.
class TemplateFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath("config.cfg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%begin 0 header\nH0\n%end 0 header\n"
                   "%begin 1 header\nH1a\nH1b\n%end 1 header\n"
                   "%begin 2 header\nH2\n%end 2 header\n"
                   "%begin 9 toolchange\nT XXX at XYZTC\n%end 9 toolchange\n");
        file.close();
        config = std::make_unique<GCodeConfig>(dir.filePath("config.cfg"), &reporter);
        // Any problem the reporter recorded while parsing becomes the failure message.
        ASSERT_TRUE(reporter.problems.isEmpty()) << reporter.problems.join('\n').toStdString();
    }

    QTemporaryDir dir;
    RecordingReporter reporter;
    std::unique_ptr<GCodeConfig> config;
};

TEST_F(TemplateFile, HeaderLinesComeFirstAndToolChangeLinesBeforeTheSpindleStarts)
{
    // The cases pair Plain with header section 0, Mach3 with 1 and EMC2 with 2. All three share
    // tool-change section 9.
    const struct
    {
        Dialect dialect;
        QStringList header;
        QStringList expected;
    } cases[] = {{Dialect::Plain, {"H0"}, kPlainTwoPasses},
                 {Dialect::Mach3, {"H1a", "H1b"}, kMach3TwoPasses},
                 {Dialect::EMC2, {"H2"}, kEMC2TwoPasses}};
    for (const auto& c : cases) {
        QStringList expected = c.header + c.expected;
        // Six program lines come before the insertion point, counted after the header: the two
        // opening moves, the path comment, M5, F100 and G0 Z5. The tool-change template line
        // therefore lands just before M3 starts the spindle, with its placeholders expected to
        // read tool 1 and X0 Y0 Z0.
        expected.insert(c.header.size() + 6, "T 1 at X0 Y0 Z0");
        EXPECT_EQ(exampleProgram(c.dialect, 2, config.get()), expected);
    }
}

TEST(LineNumbers, LabelEveryLineAndRunOnIntoTheSubprograms)
{
    const QStringList program = exampleProgram(Dialect::Mach3, 2, nullptr, true);
    ASSERT_EQ(program.size(), kMach3TwoPasses.size());
    for (int i = 0; i < program.size(); ++i) {
        // Labels start at N1000, rise by one per line and are followed by three spaces, so the
        // line count matches the unlabelled table.
        EXPECT_EQ(program[i], QStringLiteral("N%1   ").arg(1000 + i) + kMach3TwoPasses[i]);
    }
    // Index 14 is M30 and index 15 the first subprogram line, so numbering runs on past the
    // program end instead of restarting.
    EXPECT_EQ(program[14], "N1014   M30");
    EXPECT_EQ(program[15], "N1015   (path C definition)");
}

TEST(LineNumbers, HiddenLabelsChangeNothing)
{
    EXPECT_EQ(exampleProgram(Dialect::EMC2, 2, nullptr, false), kEMC2TwoPasses);
}

TEST(Programs, EndWithALineEnd)
{
    const auto tools = exampleTools();
    GCodePainterPlain painter(tools.get(), exampleSettings());
    // Checks the raw text rather than the split lines, so the trailing newline after M30 is seen.
    EXPECT_EQ(runProgram(painter, {}), "G0 Z5  \nG0 X0  Y0  \nM30\n");
}

TEST(Programs, WithoutToolPathsHoldOnlyTheMovesAndTheEnd)
{
    for (Dialect dialect : {Dialect::Plain, Dialect::Mach3, Dialect::EMC2}) {
        const auto tools = exampleTools();
        const auto painter = makePainter(dialect, tools.get(), exampleSettings());
        EXPECT_EQ(programLines(runProgram(*painter, {})),
                  QStringList({"G0 Z5  ", "G0 X0  Y0  ", "M30"}));
    }
}

TEST(Programs, SecondToolPathWithTheSameToolWritesNoToolChange)
{
    for (Dialect dialect : {Dialect::Plain, Dialect::Mach3, Dialect::EMC2}) {
        const auto tools = exampleTools();
        const auto painter = makePainter(dialect, tools.get(), exampleSettings());
        const QStringList program =
            programLines(runProgram(*painter, {pathC(2, "A"), pathC(1, "B")}));
        // Only lines that occur once per tool change are counted, since G0 Z5 also appears in
        // every approach.
        EXPECT_EQ(program.count("M5 (stop spindle)"), 1);
        EXPECT_EQ(program.count("F100"), 1);
        EXPECT_EQ(program.count("M3 S10000"), 1);
    }
}

TEST(Programs, EveryToolPathStartsWithThePassVariableAtZero)
{
    const auto tools = exampleTools();
    GCodePainterEMC2 painter(tools.get(), exampleSettings());
    const QStringList program =
        programLines(runProgram(painter, {pathC(2, "A"), pathC(1, "B"), pathC(2, "C")}));
    EXPECT_EQ(program.count("#30=0"), 3);
    // A single-pass tool path uses no o-words; the next one takes the numbers on.
    EXPECT_EQ(program.count("o30 while [#31 GT 0]"), 1);
    // A takes o30 and o31, single-pass B uses none, and C goes on with o32 and o33.
    EXPECT_EQ(program.count("o32 while [#31 GT 0]"), 1);
    EXPECT_EQ(program.count("o33 if [#31 GT 1]"), 1);
    const int secondStart = program.indexOf("(calling path B )");
    const int secondZero = program.indexOf("#30=0", secondStart);
    ASSERT_GT(secondZero, secondStart);
    // For single-pass B the line after #30=0 is already the body, with no while line between them.
    EXPECT_EQ(program[secondZero + 1], "G1 X10  Y0  Z[-1.5+#30]  ");
}

TEST(Programs, Mach3CallsOneSubprogramPerToolPathInOrder)
{
    const auto tools = exampleTools();
    GCodePainterMach3 painter(tools.get(), exampleSettings());
    const QStringList program =
        programLines(runProgram(painter, {pathC(2, "A"), pathC(1, "B"), pathC(3, "C")}));
    const int end = program.indexOf("M30");
    const QStringList calls = program.filter("M98");
    // Each tool path gets the next subprogram number from 30, with its pass count as L.
    EXPECT_EQ(calls, QStringList({"M98 P30 L2", "M98 P31 L1", "M98 P32 L3"}));
    for (const QString& call : calls) {
        EXPECT_LT(program.indexOf(call), end);
    }
    // M30 is followed by the first definition comment and then O30, so the definitions start two
    // lines after the end.
    EXPECT_EQ(program.indexOf("O30"), end + 2);
    EXPECT_LT(program.indexOf("O30"), program.indexOf("O31"));
    EXPECT_LT(program.indexOf("O31"), program.indexOf("O32"));
    EXPECT_EQ(program.count("M99"), 3);
    // The step line is written once per subprogram, and only for A and C; single-pass B has none.
    EXPECT_EQ(program.count("#30=[#30+-1.5]"), 2);
}

TEST(Programs, PlainWritesTheBodyOncePerPass)
{
    const auto tools = exampleTools();
    GCodePainterPlain painter(tools.get(), exampleSettings());
    const QStringList program = programLines(runProgram(painter, {pathC(3)}));
    // Three passes give three copies of the body but only two steps and two re-approaches, since
    // nothing follows the last pass.
    EXPECT_EQ(program.count("G1 X20  Y0  Z[-1.5+#30]  "), 3);
    EXPECT_EQ(program.count("#30=[#30+-1.5]"), 2);
    EXPECT_EQ(program.count("G0 Z[0+#30]  "), 2);
    EXPECT_EQ(program.last(), "M30");
}

TEST(Programs, NamesInCommentsCannotEndTheCommentOrBreakTheLine)
{
    // The name holds parentheses, a newline, a tab and a carriage return. All are expected to be
    // dropped, leaving "abG0 Z-10c", so the text G0 Z-10 can never start a line of its own.
    const QString name = QStringLiteral("a(b)\nG0 Z-10\tc\r)");
    for (Dialect dialect : {Dialect::Plain, Dialect::Mach3, Dialect::EMC2}) {
        const auto tools = exampleTools();
        const auto painter = makePainter(dialect, tools.get(), exampleSettings());
        const QString text = runProgram(*painter, {pathC(2, name)});
        EXPECT_FALSE(text.contains("\nG0 Z-10")) << text.toStdString();
        EXPECT_FALSE(text.contains('\t'));
        EXPECT_FALSE(text.contains('\r'));
        const QStringList program = programLines(text);
        // Plain writes no calling comment and EMC2 no definition comments, as in the tables above.
        if (dialect != Dialect::Plain) {
            EXPECT_TRUE(program.contains("(calling path abG0 Z-10c )"));
        }
        if (dialect != Dialect::EMC2) {
            EXPECT_TRUE(program.contains("(path abG0 Z-10c definition)"));
            EXPECT_TRUE(program.contains("(end of path abG0 Z-10c definition)"));
        }
    }
}

TEST(Programs, NextToolPathApproachesFromAboveAfterThePasses)
{
    // The second tool path starts where the first one's body ended; after the
    // passes the machine is elsewhere, so it still goes up, across and down.
    for (Dialect dialect : {Dialect::Plain, Dialect::Mach3, Dialect::EMC2}) {
        const auto tools = exampleTools();
        const auto painter = makePainter(dialect, tools.get(), exampleSettings());
        // D has safe depth 1.5 and its pass starts at (20, 0, -1.5), where C's body ends in X and
        // Y. C's second pass ends at Z-3, so D still needs the rise to Z5, the move across and the
        // rapid drop to -1.5.
        const ToolPathCalls second = {
            plannedChain("D", 1, 1.5, Vertex3D(20, 0, -1.5), -1.5, 1),
            [](MyPainter& p) { p.drawLine(Vertex3D(20, 0, -3), Vertex3D(30, 0, -3)); }};
        const QStringList program = programLines(runProgram(*painter, {pathC(2), second}));
        // The first comment naming D depends on the dialect: a calling comment for Mach3 and EMC2,
        // a definition comment for Plain.
        const int start = program.indexOf(QRegularExpression("\\(.*path D.*"));
        ASSERT_GE(start, 0);
        const int zero = program.indexOf("#30=0", start);
        // At least three lines must come before #30=0 for the three-line slice below.
        ASSERT_GE(zero, 3);
        EXPECT_EQ(program.mid(zero - 3, 3), QStringList({"G0 Z5  ", "G0 X20  Y0  ", "G0 Z-1.5  "}));
    }
}

} // namespace
