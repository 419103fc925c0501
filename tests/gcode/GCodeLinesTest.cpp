/*
 * Checks GCodeLines::take, which joins several line lists into one program text, ends every line
 * with a newline, empties each list it took and moves the caller's line number past the lines
 * taken. When labelled, every line gets an N label. The join cases put the largest list first, in
 * the middle or last, and also cover empty lists and empty lines. Another test shows that appended
 * copies keep their lines after the source list is cleared and refilled. A large program is
 * checked at both ends, by its line count and, where the system offers huge pages, by whether the
 * middle of its text may use them.
 */
#include "gcode/GCodeLines.h"
#include "pathmodel/HugePages.h"
#include "support/HugePageState.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Builds a list from a whole QStringList in one append, as the cases hold their lines.
GCodeLines linesOf(const QStringList& lines)
{
    GCodeLines list;
    list.append(lines);
    return list;
}

struct JoinCase
{
    const char* what;
    QStringList first;
    QStringList second;
    QStringList third;
};

void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << c.what;
}

class LinesJoin : public ::testing::TestWithParam<JoinCase>
{
};

// The program takes over the memory of its largest list; the lists stand in
// their order wherever the largest one is.
TEST_P(LinesJoin, ListsStandInTheirOrderWhicheverIsLargest)
{
    const JoinCase& c = GetParam();
    const QStringList all = c.first + c.second + c.third;
    // Three one-line lists "a", "b", "c" give "a\nb\nc\n". With no lines at all the expected text
    // is a null QString, not a lone newline.
    const QString expected = all.isEmpty() ? QString() : all.join(QLatin1Char('\n')) + "\n";
    for (const bool labelled : {false, true}) {
        GCodeLines a = linesOf(c.first);
        GCodeLines b = linesOf(c.second);
        GCodeLines d = linesOf(c.third);
        // Starting at 7 rather than 1 shows that numbering continues from the caller's value and
        // that take writes back the next free number.
        int lineNumber = 7;
        const QString text = GCodeLines::take({&a, &b, &d}, lineNumber, labelled);
        EXPECT_EQ(lineNumber, 7 + all.size()) << c.what;
        EXPECT_TRUE(a.isEmpty() && b.isEmpty() && d.isEmpty()) << c.what;
        if (!labelled) {
            EXPECT_EQ(text, expected) << c.what;
            continue;
        }
        QString numbered;
        for (int i = 0; i < all.size(); ++i) {
            // Labels have exactly three spaces after the number, so the first line of "largest
            // first" becomes "N7   G0 X100  Y200  ".
            numbered += QStringLiteral("N%1   %2\n").arg(7 + i).arg(all[i]);
        }
        EXPECT_EQ(text, numbered) << c.what;
    }
}

// Tests are named by index because the descriptions hold spaces, which gtest does not allow in
// test names. The last case checks that empty strings still count as lines and that non-ASCII text
// comes through.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesJoin,
    ::testing::Values(
        JoinCase{"largest first", {"G0 X100  Y200  ", "G1 X1  Y2  "}, {"M3"}, {"M30"}},
        JoinCase{"largest in the middle", {"M98 P30 L3"}, {"O30", "G1 X1  Y2  ", "M99"}, {"M30"}},
        JoinCase{"largest last", {"(a)"}, {}, {"O30", "G2 X1  Y2  I0  J1  ", "M99"}},
        JoinCase{"all empty", {}, {}, {}},
        JoinCase{"empty lines", {""}, {"", ""}, {"(\u00e4 \u2205)"}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::to_string(info.index); });

// Plain writes the body of a tool path once per pass and then fills the body
// anew for the next tool path: the copies must keep what they copied.
TEST(Lines, CopiesKeepTheirLinesWhenTheSourceIsFilledAgain)
{
    GCodeLines program;
    GCodeLines body;
    body.append(QStringLiteral("G1 X1  Y1  "));
    program.append(body);
    program.append(body);
    body.clear();
    body.append(QStringLiteral("G1 X2  Y2  "));
    program.append(body);
    // count() counts lines, not appended lists: two copies of one line plus one more line give 3.
    EXPECT_EQ(program.count(), 3);
    int lineNumber = 1;
    EXPECT_EQ(GCodeLines::take({&program}, lineNumber, false),
              "G1 X1  Y1  \nG1 X1  Y1  \nG1 X2  Y2  \n");
    // body still holds its refilled line after program was taken. lineNumber is 4 by now, which an
    // unlabelled take does not show.
    EXPECT_EQ(GCodeLines::take({&body}, lineNumber, false), "G1 X2  Y2  \n");
}

} // namespace

// A program of many megabytes comes out whole, numbered or not, in memory
// that asks for huge pages.
TEST(Lines, ALargeProgramIsWholeAndAsksForHugePages)
{
    // The line count is tied to the huge page size, so the text grows with that size.
    const int count = static_cast<int>(2 * HugePages::kSize / 20);
    for (const bool labelled : {false, true}) {
        SCOPED_TRACE(labelled);
        GCodeLines head;
        GCodeLines body;
        head.append(QStringLiteral("(header)"));
        for (int i = 0; i < count; ++i) {
            body.append(QStringLiteral("G1 X%1 Y1").arg(i));
        }
        int lineNumber = 10;
        const QString text = GCodeLines::take({&head, &body}, lineNumber, labelled);
        // The header adds one line, so 10 + count + 1 is one past the last label, N(10 + count).
        EXPECT_EQ(lineNumber, 10 + count + 1);
        EXPECT_EQ(text.count(QLatin1Char('\n')), count + 1);
        const QString last = QStringLiteral("G1 X%1 Y1\n").arg(count - 1);
        EXPECT_TRUE(
            text.endsWith(labelled ? QStringLiteral("N%1   ").arg(10 + count) + last : last));
        EXPECT_TRUE(text.startsWith(labelled ? QStringLiteral("N10   (header)\n")
                                             : QStringLiteral("(header)\n")));
        // Eligibility is only asked where huge pages are offered, and for a pointer into the
        // middle of the text rather than its start.
        if (hugepagestate::offered()) {
            EXPECT_EQ(hugepagestate::eligible(text.constData() + text.size() / 2), 1);
        }
    }
}
