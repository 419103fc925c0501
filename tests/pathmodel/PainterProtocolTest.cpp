/*
 * Checks the text MyPainter writes to standard output and the values held by the ChainInfo record.
 * Each traced case builds a painter over its own empty ToolRepository, captures stdout around one
 * or more calls and compares the whole captured text. The constructor is expected to throw
 * ErrorException when no repository is given. The ChainInfo tests pin the values of a default
 * record, what the seven-argument constructor stores, and that reset() brings back the defaults
 * while keeping the chain's start and end points.
 */
#include "pathmodel/ArcInfo.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/ToolRepository.h"

#include <gtest/gtest.h>

#include <functional>

TEST(MyPainter, RefusesAMissingRepository)
{
    // FAIL is reached only if the constructor returns normally; the whole message text is compared
    // exactly, including its file and position part.
    try {
        MyPainter painter(nullptr);
        FAIL() << "no exception";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.message(),
                  "Error: Tool repository not defined in file .\\MyPainter line number 51");
    }
}

// One row of the parametrised trace test: a label, the calls to make on a fresh painter, and the
// exact stdout those calls must produce.
struct TraceCase
{
    // Also used as the generated test name, so each label must be unique.
    const char* what;
    std::function<void(MyPainter&)> call;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so a failing
// case is reported by its label rather than by the raw bytes of the struct.
void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.what;
}

class MyPainterTrace : public ::testing::TestWithParam<TraceCase>
{
};

TEST_P(MyPainterTrace, WritesTheLine)
{
    ToolRepository tools;
    // Capture starts only after the painter is built, so only the output of the case's own calls
    // is compared.
    MyPainter painter(&tools);
    ::testing::internal::CaptureStdout();
    GetParam().call(painter);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllOperations, MyPainterTrace,
    ::testing::Values(
        TraceCase{"line", [](MyPainter& p) { p.drawLine(Vertex3D(0, 0, 0), Vertex3D(10, 0, -1)); },
                  "PAINTER LINE [0,0,0]-[10,0,-1]\n"},
        TraceCase{"point", [](MyPainter& p) { p.drawPoint(Vertex3D(1.5, -2, 0.25)); },
                  "PAINTER POINT [1.5,-2,0.25]\n"},
        TraceCase{"waypoint", [](MyPainter& p) { p.drawWaypoint(Vertex3D(3, 4, 5)); },
                  "PAINTER WAYPOINT [3,4,5]\n"},
        TraceCase{"arc",
                  [](MyPainter& p) {
                      // In the expected text the first vertex is printed in brackets, the second
                      // argument after D:, and the two angles after B: and E:. The negative end
                      // angle appears unchanged, and the last two vertices do not appear at all.
                      p.drawArc(ArcInfo(Vertex3D(1, 2, 0), 2.5, 90, -45, Vertex3D(1, 4.5, 0),
                                        Vertex3D(2.76777, 0.232233, 0)));
                  },
                  "PAINTER ARC [1,2,0]D:2.5 B:90 E:-45\n"},
        TraceCase{"open chain",
                  [](MyPainter& p) {
                      // The name is printed as given, spaces included. An open chain has no loop
                      // marker. With tool 1 and an empty repository, nothing follows "in ".
                      p.beginChain(ChainInfo("C - PART", false, Vertex3D(0, 0, 0),
                                             Vertex3D(10, 0, 0), 0, 0, 1));
                  },
                  "CHAIN C - PART from [0,0,0] to [10,0,0] in \n"},
        TraceCase{"closed chain",
                  [](MyPainter& p) {
                      // A true loop flag adds " (loop)" after the end point, here with equal start
                      // and end points.
                      p.beginChain(
                          ChainInfo("R", true, Vertex3D(1, 1, -2), Vertex3D(1, 1, -2), -2, 0, 1));
                  },
                  "CHAIN R from [1,1,-2] to [1,1,-2] (loop) in \n"},
        TraceCase{"silent operations",
                  [](MyPainter& p) {
                      // These three calls are expected to write nothing at all, so the captured
                      // text must be empty.
                      p.setTool(3);
                      p.endChain();
                      p.moveAtSafeHeight(Vertex3D(1, 2, 3), false);
                  },
                  ""}),
    [](const ::testing::TestParamInfo<TraceCase>& info) {
        // gtest names may not contain spaces, so each space in the label becomes an underscore;
        // for example "open chain" becomes open_chain.
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ') {
                c = '_';
            }
        }
        return name;
    });

TEST(MyPainter, CurrentPositionIsTheOriginWhateverWasDrawn)
{
    ToolRepository tools;
    MyPainter painter(&tools);
    ::testing::internal::CaptureStdout();
    // Output is captured only to keep it out of the test log, and it is thrown away unchecked.
    painter.drawLine(Vertex3D(5, 5, 5), Vertex3D(7, 8, 9));
    painter.moveAtSafeHeight(Vertex3D(3, 3, 3), true);
    ::testing::internal::GetCapturedStdout();
    // Neither the drawn line nor the safe-height move changes the reported position from the
    // origin.
    EXPECT_EQ(painter.currentPosition(), Vertex3D(0, 0, 0));
}

TEST(ChainInfo, FreshRecordIsTheDummy)
{
    const ChainInfo c;
    // A default record is named "dummy", uses tool 0, has zero depths, is open, has feed factor 1
    // and one pass, and starts at the origin.
    EXPECT_EQ(c.name(), "dummy");
    EXPECT_EQ(c.tool(), 0);
    EXPECT_EQ(c.safeDepth(), 0.0);
    EXPECT_EQ(c.top(), 0.0);
    EXPECT_FALSE(c.isLoop());
    EXPECT_EQ(c.feedFactor(), 1.0);
    EXPECT_EQ(c.passCount(), 1);
    EXPECT_EQ(c.chainStart(), Vertex3D(0, 0, 0));
    EXPECT_EQ(c.passOffset(), Vertex3D(0, 0, 0));
}

TEST(ChainInfo, ConstructorStoresTheSevenValuesWithOnePass)
{
    // The arguments are, in order: name, loop flag, chain start, chain end, top, safe depth, tool.
    // Feed factor and pass count are not among them and read back as 1.0 and 1, and the pass
    // points stay at the origin.
    const ChainInfo c("P", true, Vertex3D(1, 2, 3), Vertex3D(4, 5, 6), -3, 1.5, 2);
    EXPECT_EQ(c.name(), "P");
    EXPECT_TRUE(c.isLoop());
    EXPECT_EQ(c.chainStart(), Vertex3D(1, 2, 3));
    EXPECT_EQ(c.chainEnd(), Vertex3D(4, 5, 6));
    EXPECT_EQ(c.top(), -3.0);
    EXPECT_EQ(c.safeDepth(), 1.5);
    EXPECT_EQ(c.tool(), 2);
    EXPECT_EQ(c.feedFactor(), 1.0);
    EXPECT_EQ(c.passCount(), 1);
    EXPECT_EQ(c.passStart(), Vertex3D(0, 0, 0));
    EXPECT_EQ(c.passLevelPoint(), Vertex3D(0, 0, 0));
}

TEST(ChainInfo, ResetKeepsOnlyTheEndPoints)
{
    ChainInfo c("P", true, Vertex3D(1, 2, 3), Vertex3D(4, 5, 6), -3, 1.5, 2);
    c.setFeedFactor(0.5);
    // The count of 3 is read back as passCount and the second vertex as passLevelPoint.
    c.setPasses(Vertex3D(1, 2, -1.5), Vertex3D(4, 5, -2.5), Vertex3D(0, 0, -1), 3);
    // The copy is taken before reset, so it shows that copying carries the pass data and feed
    // factor while the reset below changes only c.
    const ChainInfo copy = c;
    EXPECT_EQ(copy.passCount(), 3);
    EXPECT_EQ(copy.passLevelPoint(), Vertex3D(4, 5, -2.5));
    EXPECT_EQ(copy.feedFactor(), 0.5);

    // Every value returns to its default except the chain start and end, which still hold the
    // constructor's points.
    c.reset();
    EXPECT_EQ(c.name(), "dummy");
    EXPECT_EQ(c.tool(), 0);
    EXPECT_EQ(c.safeDepth(), 0.0);
    EXPECT_EQ(c.top(), 0.0);
    EXPECT_FALSE(c.isLoop());
    EXPECT_EQ(c.feedFactor(), 1.0);
    EXPECT_EQ(c.passCount(), 1);
    EXPECT_EQ(c.passStart(), Vertex3D(0, 0, 0));
    EXPECT_EQ(c.passLevelPoint(), Vertex3D(0, 0, 0));
    EXPECT_EQ(c.passOffset(), Vertex3D(0, 0, 0));
    EXPECT_EQ(c.chainStart(), Vertex3D(1, 2, 3));
    EXPECT_EQ(c.chainEnd(), Vertex3D(4, 5, 6));
}
