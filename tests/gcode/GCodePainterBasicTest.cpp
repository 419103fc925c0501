/*
 * Checks the G-code number writer and the painter base that turns lines, points, arcs, rapid moves
 * and tool changes into G-code lines. LinePainter is the smallest subclass: it opens the protected
 * helpers, sends every emitted line into one list and keeps the current chain, so a test can read
 * back exactly what one call wrote. The number tests fix the format with a table of cases and
 * compare it against Qt's fixed-point formatting over many random values. They also check that
 * gcodeNumbersMayMatch never calls two numbers apart when their texts are alike. The painter tests
 * use exampleTools and exampleSettings, whose values appear in the expected lines as Z5, F100 and
 * S10000.
 */
#include "GCodeTestSupport.h"

#include "gcode/GCodeNumber.h"
#include "pathmodel/ErrorException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

// The base with the smallest possible dialect: every line in one list.
class LinePainter : public GCodePainterBasic
{
public:
    using GCodePainterBasic::formatCoordinates;
    using GCodePainterBasic::GCodePainterBasic;
    using GCodePainterBasic::rapidTo;
    using GCodePainterBasic::setPosition;

    // Tool changes go through the base's changeTool, so the tool-change tests below see the base's
    // own lines.
    void setTool(int toolNumber) override { changeTool(toolNumber, 0); }
    void beginChain(ChainInfo chain) override { chainInfo = chain; }
    void endChain() override { chainInfo = ChainInfo(); }
    void emitLine(QString line) override { lines.append(line); }
    void emitLines(QStringList more) override { lines.append(more); }
    // The program text is assembled from this one list, so it holds every line in the order it was
    // emitted.
    QString finishProgram() override { return assemble(lines); }

    // Lines written by f alone.
    QStringList linesOf(const std::function<void()>& f)
    {
        // Clearing first keeps lines from earlier calls, such as a setTool before the call, out of
        // the result.
        lines.clear();
        f();
        return lines;
    }

    QStringList lines;
};

class PainterBase : public ::testing::Test
{
protected:
    // tools is declared before painter, so it is built first and painter gets a pointer to a live
    // repository; the order of declaration decides this, not the initializer list.
    PainterBase() : tools(exampleTools()), painter(tools.get(), exampleSettings()) {}

    std::unique_ptr<ToolRepository> tools;
    LinePainter painter;
};

struct NumberCase
{
    double value;
    const char* text;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.text;
}

class NumberFormat : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberFormat, SixSignificantDigitsAndAtLeastFourDecimalsNeverInExponentForm)
{
    EXPECT_EQ(formatGCodeNumber(GetParam().value), GetParam().text);
}

// Examples of the rule in the test name: 0.1234567 keeps six significant digits as 0.123457;
// 0.00006 gets ten decimals, which trim to 0.00006; 1234567 and 1e20 get no decimals and no
// exponent; 0.000099999999 rounds up into a new digit as 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberFormat,
    ::testing::Values(NumberCase{0.0, "0"}, NumberCase{100.0, "100"}, NumberCase{-1.5, "-1.5"},
                      NumberCase{0.1234567, "0.123457"}, NumberCase{123456.0, "123456"},
                      NumberCase{0.0001, "0.0001"}, NumberCase{0.00006, "0.00006"},
                      NumberCase{-0.00006, "-0.00006"}, NumberCase{1234567.0, "1234567"},
                      NumberCase{-1234567.0, "-1234567"}, NumberCase{1.5e6, "1500000"},
                      NumberCase{999999.5, "999999.5"}, NumberCase{0.000123456789, "0.000123457"},
                      NumberCase{1e-10, "0.0000000001"}, NumberCase{1e20, "100000000000000000000"},
                      NumberCase{0.000099999999, "0.0001"}, NumberCase{1234.5678, "1234.5678"},
                      NumberCase{-1234.56789, "-1234.5679"}, NumberCase{123.456789, "123.4568"},
                      NumberCase{12.3456789, "12.3457"}, NumberCase{99999.99999, "100000"},
                      NumberCase{2500.00004, "2500"}));

// The text as Qt's number formatting gives it, which programs were written with
// before the numbers got their own writer: a value halfway between two results
// rounds away from zero.
QString qtFormatted(double value)
{
    // Decimals are 5 minus the value's power of ten, but at least 4. For 123.456789 the power is
    // 2, so max(4, 3) = 4 decimals give 123.4568. For 0.000123456789 the power is -4, so 9
    // decimals give 0.000123457.
    int decimals = 4;
    if (value != 0.0) {
        decimals = std::max(4, 5 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    }
    QString text = QString::number(value, 'f', decimals);
    // The loop stops at the decimal point, so zeros of the whole part stay: 100.0000 becomes
    // "100." and then "100", and 2500.00004 becomes "2500".
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

TEST(NumberFormat, WritesWhatQtsFormattingWrote)
{
    std::vector<double> values = {0.03125,      -0.03125,
                                  1.03125,      12208.28125,
                                  0.6494140625, 0.5,
                                  2.5,          -0.0,
                                  1e300,        -1.7976931348623157e308,
                                  4.9e-324,     2.2250738585072014e-308,
                                  0.00015,      123.45675,
                                  1e15,         1.0 / 3.0,
                                  999999.5,     0.000095};
    // Where the count of decimals changes, where rounding carries into a new
    // digit, and at the edges of the writing in 64-bit integers.
    values.insert(values.end(), {9.9999999999999982, 10.999999999999998, 11.0, 9.999995,
                                 0.99999949999999994, 0.0999999999999999, 99999.99995, -99999.99995,
                                 99999999999999.98, 1e14, 1.23e-11, 1.5e-12, 9.99999999999e-13});
    // A fixed seed keeps the 200000 values the same on every run, so a failure repeats. Dividing
    // by up to 2^23 in case 0 gives exact binary ties, and case 3 spans factors from 1e-15 to
    // 1e14.
    std::mt19937_64 random(16);
    for (int i = 0; i < 200000; ++i) {
        switch (i % 4) {
        case 0: // binary fractions, where halfway values are common
            values.push_back(std::ldexp(static_cast<double>(random() % 100000),
                                        -static_cast<int>(random() % 24)));
            break;
        case 1:
            values.push_back(static_cast<double>(random() % 10000000) / 1e4 - 500.0);
            break;
        case 2:
            values.push_back(std::uniform_real_distribution<double>(-1e4, 1e4)(random));
            break;
        default:
            values.push_back(std::pow(10.0, static_cast<int>(random() % 30) - 15) *
                             std::uniform_real_distribution<double>(-10, 10)(random));
            break;
        }
    }
    for (const double v : values) {
        // ASSERT stops at the first difference. Seventeen significant digits are enough to give
        // back the exact double that failed.
        ASSERT_EQ(formatGCodeNumber(v), qtFormatted(v)) << std::setprecision(17) << v;
    }
}

// The painter compares points by their texts and skips writing them for
// numbers this says are apart: two numbers written alike must never be.
TEST(NumberFormat, NumbersWrittenAlikeAreNeverTakenForApart)
{
    std::mt19937_64 random(7);
    int alike = 0;
    for (int i = 0; i < 200000; ++i) {
        const double a = std::pow(10.0, static_cast<int>(random() % 20) - 6) *
                         std::uniform_real_distribution<double>(-10, 10)(random);
        // b lies within 3e-4 of a, about the rounding step of small numbers, so many pairs write
        // alike.
        const double b = a + std::uniform_real_distribution<double>(-3e-4, 3e-4)(random);
        if (formatGCodeNumber(a) == formatGCodeNumber(b)) {
            ++alike;
            ASSERT_TRUE(gcodeNumbersMayMatch(a, b)) << std::setprecision(17) << a << " " << b;
        }
    }
    // More than 1000 alike pairs shows the assertion above was actually reached often. The fixed
    // pairs show that a small visible gap or an opposite sign counts as apart, while a value that
    // is not finite counts as a possible match.
    EXPECT_GT(alike, 1000);
    EXPECT_FALSE(gcodeNumbersMayMatch(1.0, 1.001));
    EXPECT_FALSE(gcodeNumbersMayMatch(-1234.5, 1234.5));
    EXPECT_TRUE(gcodeNumbersMayMatch(std::numeric_limits<double>::infinity(), 1.0));
    EXPECT_TRUE(gcodeNumbersMayMatch(std::numeric_limits<double>::quiet_NaN(), 1.0));
}

TEST(NumberFormat, RefusesNumbersThatAreNotFinite)
{
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        try {
            formatGCodeNumber(v);
            FAIL() << "no exception for " << v;
        } catch (const ErrorException& e) {
            // Only part of the message is checked: it must contain "not finite".
            EXPECT_NE(e.message().find("not finite"), std::string::npos) << e.message();
        }
    }
}

TEST_F(PainterBase, CoordinateWords)
{
    const Vertex3D p(0.00004, -0.00005, -1.5);
    EXPECT_EQ(painter.formatCoordinates(p, 0), "X0  Y0  Z[-1.5+#30]  ");
    EXPECT_EQ(painter.formatCoordinates(p, 1), "Z[-1.5+#30]  ");
    EXPECT_EQ(painter.formatCoordinates(Vertex3D(0.00006, 1234567, 0), 2), "X0.00006  Y1234567  ");
    EXPECT_EQ(painter.formatCoordinates(Vertex3D(-2, 3.25, 0), 3), "I-2  J3.25  ");
    EXPECT_EQ(painter.formatCoordinates(p, 4), "Z-1.5  ");
    EXPECT_EQ(painter.formatCoordinates(p, 5), "");
    EXPECT_EQ(painter.formatCoordinates(p, -1), "");
}

TEST_F(PainterBase, CoordinatesThatAreNotFiniteNeverReachTheProgram)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::function<void(LinePainter&)> calls[] = {
        [&](LinePainter& p) { p.drawLine(Vertex3D(0, 0, 0), Vertex3D(nan, 0, 0)); },
        [&](LinePainter& p) { p.drawLine(Vertex3D(inf, 0, 0), Vertex3D(1, 0, 0)); },
        [&](LinePainter& p) { p.drawPoint(Vertex3D(0, 0, -inf)); },
        [&](LinePainter& p) {
            p.drawArc(ArcInfo(Vertex3D(nan, 0, 0), 5, 0, 90, Vertex3D(5, 0, 0), Vertex3D(0, 5, 0)));
        },
        [&](LinePainter& p) { p.moveAtSafeHeight(Vertex3D(0, nan, 0), false); },
    };
    for (const auto& call : calls) {
        // Each call starts from a painter standing at the safe height with an empty list. It must
        // throw before any line holding nan or inf is emitted.
        painter.moveAtSafeHeight(Vertex3D(0, 0, 0), true);
        painter.lines.clear();
        EXPECT_THROW(call(painter), ErrorException);
        EXPECT_FALSE(painter.lines.join(' ').contains("nan", Qt::CaseInsensitive));
        EXPECT_FALSE(painter.lines.join(' ').contains("inf", Qt::CaseInsensitive));
    }
    // A safe height that is not finite also throws, even with finite target coordinates.
    tools->setG00Height(nan);
    EXPECT_THROW(painter.moveAtSafeHeight(Vertex3D(0, 0, 0), false), ErrorException);
}

TEST_F(PainterBase, RapidMoveWithinTheToleranceWritesNothing)
{
    // No axis moves by more than about 0.001, so no line is written and the position stays at the
    // old point rather than taking the target.
    painter.setPosition(Vertex3D(1, 1, 1));
    EXPECT_TRUE(
        painter.linesOf([&] { painter.rapidTo(Vertex3D(1.0009, 0.9991, 1.001)); }).isEmpty());
    EXPECT_EQ(painter.currentPosition(), Vertex3D(1, 1, 1));
}

TEST_F(PainterBase, RapidMoveAfterAToolChangeGoesUpAcrossAndDown)
{
    painter.setPosition(Vertex3D(1, 1, 1));
    // After a tool change the same tiny move is written in full: up to the rapid height, across,
    // then down to the target Z. setTool's own lines were cleared by linesOf.
    painter.setTool(1);
    EXPECT_EQ(painter.linesOf([&] { painter.rapidTo(Vertex3D(1.0009, 1, 1)); }),
              QStringList({"G0 Z5  ", "G0 X1.0009  Y1  ", "G0 Z1  "}));
}

TEST_F(PainterBase, RapidMoveToTheRapidHeightHasNoThirdLine)
{
    painter.setPosition(Vertex3D(0, 0, 0));
    // The target Z equals the rapid height of 5, so the lift already reaches it and no drop is
    // written. The position takes the target.
    EXPECT_EQ(painter.linesOf([&] { painter.rapidTo(Vertex3D(7, 8, 5)); }),
              QStringList({"G0 Z5  ", "G0 X7  Y8  "}));
    EXPECT_EQ(painter.currentPosition(), Vertex3D(7, 8, 5));
}

TEST_F(PainterBase, LineBelowTheSafeLevelIsFedDownFromIt)
{
    painter.beginChain(plannedChain("L", 1, 1.0, Vertex3D(0, 0, -1), -1, 1));
    painter.setPosition(Vertex3D(0, 0, 5));
    // The rapid drop stops at Z-1, above the cut depth of -2, and the cut is then fed in with G1
    // at the start and end points.
    EXPECT_EQ(painter.linesOf([&] { painter.drawLine(Vertex3D(3, 4, -2), Vertex3D(6, 4, -2)); }),
              QStringList({"G0 Z5  ", "G0 X3  Y4  ", "G0 Z-1  ", "G1 X3  Y4  Z[-2+#30]  ",
                           "G1 X6  Y4  Z[-2+#30]  "}));
    EXPECT_EQ(painter.currentPosition(), Vertex3D(6, 4, -2));
}

TEST_F(PainterBase, PointIsFedDownToAndWaypointStaysAtTheRapidHeight)
{
    painter.setPosition(Vertex3D(0, 0, 5));
    // With no chain, the point's rapid drop stops at Z0 and then feeds to -3. A waypoint moves
    // only at the rapid height and ignores its Z of -20, so the position keeps Z 5.
    EXPECT_EQ(painter.linesOf([&] { painter.drawPoint(Vertex3D(2, 2, -3)); }),
              QStringList({"G0 Z5  ", "G0 X2  Y2  ", "G0 Z0  ", "G1 X2  Y2  Z[-3+#30]  "}));
    EXPECT_EQ(painter.linesOf([&] { painter.drawWaypoint(Vertex3D(9, 9, -20)); }),
              QStringList({"G0 Z5  ", "G0 X9  Y9  "}));
    EXPECT_EQ(painter.currentPosition(), Vertex3D(9, 9, 5));
}

struct ArcCase
{
    const char* name;
    int ijkRelative;
    ArcInfo arc;
    QStringList expected;
};

void PrintTo(const ArcCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArcLines : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P(ArcLines, AreWritten)
{
    auto tools = exampleTools();
    GCodeSettings settings = exampleSettings();
    settings.ijkRelative = GetParam().ijkRelative;
    LinePainter painter(tools.get(), settings);
    // Standing at the arc's start, at its depth.
    painter.setPosition(GetParam().arc.startPoint());
    painter.drawArc(GetParam().arc);
    EXPECT_EQ(painter.lines, GetParam().expected);
    // With nothing written the tool stays where it was.
    const ArcInfo& arc = GetParam().arc;
    // When nothing is written the painter stays at the arc's start instead of taking its end
    // point.
    EXPECT_EQ(painter.currentPosition(),
              GetParam().expected.isEmpty() ? arc.startPoint() : arc.endPoint());
}

// Shared centre for the arc cases. Absolute centre words write it as I10 J0; relative words write
// centre minus start, so a start of (15, 0) gives I-5.
const Vertex3D kC(10, 0, 0);

// A falling angle gives G2 and a rising one G3. A 360-degree sweep, or a sweep within tolerance of
// a full turn, is kept as one circle. Zero or near-full sweeps that end apart from the start, and
// arcs whose end is written like their start, write nothing. An end written like the start but at
// another depth becomes a G1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcLines,
    ::testing::Values(
        ArcCase{"Clockwise",
                0,
                ArcInfo(kC, 5, 90, 0, Vertex3D(10, 5, 0), Vertex3D(15, 0, 0)),
                {"G2 X15  Y0  Z[0+#30]  I10  J0  "}},
        ArcCase{"CounterClockwise",
                0,
                ArcInfo(kC, 5, 0, 90, Vertex3D(15, 0, 0), Vertex3D(10, 5, 0)),
                {"G3 X10  Y5  Z[0+#30]  I10  J0  "}},
        ArcCase{"RelativeCentre",
                1,
                ArcInfo(kC, 5, 0, 90, Vertex3D(15, 0, 0), Vertex3D(10, 5, 0)),
                {"G3 X10  Y5  Z[0+#30]  I-5  J0  "}},
        ArcCase{"RampedHelix",
                0,
                ArcInfo(kC, 5, 0, 90, Vertex3D(15, 0, -1), Vertex3D(10, 5, -1.25)),
                {"G3 X10  Y5  Z[-1.25+#30]  I10  J0  "}},
        ArcCase{"FullCircleKept",
                0,
                ArcInfo(kC, 5, 0, 360, Vertex3D(15, 0, -1), Vertex3D(15, 0, -1)),
                {"G3 X15  Y0  Z[-1+#30]  I10  J0  "}},
        ArcCase{"FullCircleWithinTolerance",
                1,
                ArcInfo(kC, 5, 360, 0.00004, Vertex3D(15, 0, -1), Vertex3D(15, 0, -1)),
                {"G2 X15  Y0  Z[-1+#30]  I-5  J0  "}},
        ArcCase{"ZeroSweepWritesNothing",
                0,
                ArcInfo(kC, 5, 45, 45, Vertex3D(13.5355, 3.5355, 0), Vertex3D(13.5355, 3.5355, 0)),
                {}},
        ArcCase{"AlmostFullCircleWritesNothing",
                0,
                ArcInfo(kC, 5, 0, 359.9999, Vertex3D(15, 0, 0), Vertex3D(15, -0.00001, 0)),
                {}},
        ArcCase{"SameWrittenEndAtAnotherDepthIsALine",
                0,
                ArcInfo(kC, 5, 0, 0.0001, Vertex3D(15, 0, -1), Vertex3D(15, 0.00004, -2)),
                {"G1 X15  Y0  Z[-2+#30]  "}},
        ArcCase{"EndWrittenLikeTheStartIsNoCircle",
                0,
                ArcInfo(Vertex3D(1000, 100, 0), 234.5678, 180, 180.00005,
                        Vertex3D(765.43216, 100, 0), Vertex3D(765.43224, 100.00004, 0)),
                {}}),
    [](const ::testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST_F(PainterBase, ArcApproachFeedsDownToItsStart)
{
    painter.setPosition(Vertex3D(0, 0, 5));
    // The arc's start at depth -2 is approached like a point: a rapid drop to Z0, a feed down,
    // then G2 because the angle falls from 180 to 90.
    painter.drawArc(ArcInfo(kC, 5, 180, 90, Vertex3D(5, 0, -2), Vertex3D(10, 5, -2)));
    EXPECT_EQ(painter.lines,
              QStringList({"G0 Z5  ", "G0 X5  Y0  ", "G0 Z0  ", "G1 X5  Y0  Z[-2+#30]  ",
                           "G2 X10  Y5  Z[-2+#30]  I10  J0  "}));
}

TEST_F(PainterBase, ToolChangeWithoutTemplateWritesFourLinesAtTheRapidHeight)
{
    // moveAtSafeHeight ignores the target Z of -7 and stands at the rapid height. The change then
    // writes stop, feed, lift and start, and changing to the same tool again writes nothing.
    painter.moveAtSafeHeight(Vertex3D(3, 4, -7), true);
    EXPECT_EQ(painter.currentPosition(), Vertex3D(3, 4, 5));
    EXPECT_EQ(painter.linesOf([&] { painter.setTool(1); }),
              QStringList({"M5 (stop spindle)", "F100", "G0 Z5", "M3 S10000"}));
    EXPECT_TRUE(painter.linesOf([&] { painter.setTool(1); }).isEmpty());
}

TEST_F(PainterBase, ToolChangeLiftsTheCutterBeforeTheSpindleStops)
{
    // A second tool makes tool 2 exist. After cutting at -2 the change first lifts to Z5 before
    // M5, and tool 2 starts at its own spindle speed of S100.
    tools->createNewTool();
    painter.moveAtSafeHeight(Vertex3D(0, 0, 0), true);
    painter.setTool(1);
    painter.drawLine(Vertex3D(0, 0, -2), Vertex3D(10, 0, -2));
    EXPECT_EQ(painter.linesOf([&] { painter.setTool(2); }),
              QStringList({"G0 Z5", "M5 (stop spindle)", "F100", "G0 Z5", "M3 S100"}));

    // Where the tool stands is not known at all: lift as well.
    LinePainter fresh(tools.get(), exampleSettings());
    // A painter that has not moved yet also starts its tool change with the lift.
    EXPECT_EQ(fresh.linesOf([&] { fresh.setTool(1); }).first(), "G0 Z5");
}

TEST_F(PainterBase, SameToolWithAnotherFeedFactorWritesItsFeed)
{
    painter.moveAtSafeHeight(Vertex3D(0, 0, 0), true);
    painter.beginChain(plannedChain("A", 1, 0, Vertex3D(), -1, 1, 1.0));
    painter.setTool(1);
    painter.endChain();

    painter.beginChain(plannedChain("B", 1, 0, Vertex3D(), -1, 1, 0.5));
    // The written feed is the chain's factor times the tool's feed: 0.5 × 100 gives F50. The same
    // factor again writes nothing, and going back to 1.0 writes F100.
    EXPECT_EQ(painter.linesOf([&] { painter.setTool(1); }), QStringList({"F50"}));
    painter.endChain();

    painter.beginChain(plannedChain("C", 1, 0, Vertex3D(), -1, 1, 0.5));
    EXPECT_TRUE(painter.linesOf([&] { painter.setTool(1); }).isEmpty());
    painter.endChain();

    painter.beginChain(plannedChain("D", 1, 0, Vertex3D(), -1, 1, 1.0));
    EXPECT_EQ(painter.linesOf([&] { painter.setTool(1); }), QStringList({"F100"}));
}

TEST_F(PainterBase, ToolChangeFillsTheTemplateLines)
{
    RecordingReporter reporter;
    QTemporaryDir dir;
    QFile file(dir.filePath("t.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the template, XYZTC after G0 becomes the tool-change location, and each XXX becomes the
    // tool number. The template lines go between the lift to Z5 and M3. Here 0.00001 keeps its
    // digits and the words are joined by single spaces, unlike in coordinate words.
    file.write("%begin 0 toolchange\nG0 XYZTC\nTXXX M6 (XXX)\n%end 0 toolchange\n");
    file.close();
    GCodeConfig config(dir.filePath("t.cfg"), &reporter);
    tools->setToolChangeLocation(Vertex3D(0.00001, -1234567, 50));
    LinePainter withTemplate(tools.get(), exampleSettings(&config));
    withTemplate.moveAtSafeHeight(Vertex3D(0, 0, 0), true);
    EXPECT_EQ(withTemplate.linesOf([&] { withTemplate.setTool(1); }),
              QStringList({"M5 (stop spindle)", "F100", "G0 Z5", "G0 X0.00001 Y-1234567 Z50",
                           "T1 M6 (1)", "M3 S10000"}));
}

} // namespace
