#include "dxf/DXFLineSource.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/HugePages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text, std::size_t pieceSize)
{
    std::istringstream in(text);
    DXFLineSource source(in, pieceSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (source.next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

std::string errorOf(const std::string& text, std::size_t pieceSize)
{
    try {
        linesOf(text, pieceSize);
    } catch (const ErrorException& e) {
        return e.message();
    }
    return "no error";
}

struct LineCase
{
    std::string text;
    std::vector<std::string> lines;
};

const std::string kLongest(DXFLineSource::kMaxLineLength, 'x');
const char* const kTooLong = "Error: line too long in file .\\dxfreader line number 60";

// Pieces of one byte, of a few bytes (so that lines and line ends straddle
// them) and of the size a file is read in.
const std::size_t kPieceSizes[] = {1, 2, 3, 5, DXFLineSource::kPieceSize};

TEST(DXFLineSource, SplitsAtLineFeedsWhereverThePiecesEnd)
{
    const LineCase cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nbc\n\ndef", {"a", "bc", "", "def"}},
        {"0\r\nLINE\r\n", {"0\r", "LINE\r"}}, // the carriage return is the reader's to drop
        {"  8\t\n\n\n", {"  8\t", "", ""}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
        {kLongest + "\ny", {kLongest, "y"}},
        {"y\n" + kLongest, {"y", kLongest}},
    };
    for (const LineCase& c : cases) {
        for (std::size_t pieceSize : kPieceSizes) {
            SCOPED_TRACE(c.text.substr(0, 20) + " in pieces of " + std::to_string(pieceSize));
            EXPECT_EQ(linesOf(c.text, pieceSize), c.lines);
        }
    }
}

TEST(DXFLineSource, RefusesALineLongerThanOneMebibyteWithOrWithoutItsLineFeed)
{
    for (std::size_t pieceSize : kPieceSizes) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(errorOf("0\n" + kLongest + "x", pieceSize), kTooLong);
        EXPECT_EQ(errorOf("0\n" + kLongest + "x\n1\n", pieceSize), kTooLong);
        // The carriage return of a line end counts.
        EXPECT_EQ(errorOf(kLongest + "\r\n", pieceSize), kTooLong);
    }
}

// Line feeds are found wherever they stand among the bytes read at once,
// next to any byte value (those with the high bit set, and those one above
// or below a line feed, included).
TEST(DXFLineSource, FindsEveryLineFeedWhateverTheBytesAroundIt)
{
    const char fillers[] = {'a', '\x0b', '\x09', '\x8a', '\xff', '\x80', '\0', '\r', '\x0e'};
    std::string text;
    std::vector<std::string> expected;
    for (int length = 0; length < 150; ++length) {
        std::string line;
        for (int i = 0; i < length % 75; ++i) {
            line += fillers[(length + i) % sizeof fillers];
        }
        expected.push_back(line);
        text += line + "\n";
    }
    for (std::size_t skip = 0; skip < 8; ++skip) {
        for (std::size_t pieceSize : kPieceSizes) {
            SCOPED_TRACE(std::to_string(skip) + " bytes skipped, pieces of " +
                         std::to_string(pieceSize));
            std::vector<std::string> lines =
                linesOf(std::string(skip, 'x') + "\n" + text, pieceSize);
            ASSERT_FALSE(lines.empty());
            lines.erase(lines.begin());
            EXPECT_EQ(lines, expected);
        }
    }
}

// While held, lines are moved by the refills but never overwritten: each is
// found again, whole, by its offset; the lines before the hold may go.
TEST(DXFLineSource, HeldLinesSurviveTheRefillsThatFollowThem)
{
    std::string text = "before\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back(std::to_string(i * 7919) + (i % 3 == 0 ? std::string(40, 'x') : ""));
        text += expected.back() + "\n";
    }
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
        SCOPED_TRACE(pieceSize);
        std::istringstream in(text);
        DXFLineSource source(in, pieceSize);
        std::string_view line;
        ASSERT_TRUE(source.next(line));
        source.hold();
        std::vector<std::pair<std::size_t, std::size_t>> where;
        while (source.next(line)) {
            where.emplace_back(source.heldOffset(line), line.size());
        }
        ASSERT_EQ(where.size(), expected.size());
        for (std::size_t i = 0; i < where.size(); ++i) {
            ASSERT_EQ(std::string_view(source.heldStart() + where[i].first, where[i].second),
                      expected[i])
                << i;
        }
    }
}

// Held lines that outgrow a huge page: the buffer grows into memory of its
// own, and every line comes back whole.
TEST(DXFLineSource, HeldLinesLargerThanAHugePageComeBackWhole)
{
    std::string text;
    std::vector<std::string> expected;
    while (text.size() < 3 * HugePages::kSize) {
        expected.push_back(std::to_string(expected.size() * 7919) + std::string(25, 'y'));
        text += expected.back() + "\n";
    }
    std::istringstream in(text);
    DXFLineSource source(in);
    std::string_view line;
    source.hold();
    std::vector<std::pair<std::size_t, std::size_t>> where;
    while (source.next(line)) {
        where.emplace_back(source.heldOffset(line), line.size());
    }
    ASSERT_EQ(where.size(), expected.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < where.size(); ++i) {
        wrong +=
            std::string_view(source.heldStart() + where[i].first, where[i].second) != expected[i]
                ? 1
                : 0;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(DXFLineSource, PiecesOfOneByteLeaveTheRestOfTheStreamUnread)
{
    std::istringstream in("10\n1.5\n20\n");
    {
        DXFLineSource source(in, 1);
        std::string_view line;
        ASSERT_TRUE(source.next(line));
        EXPECT_EQ(line, "10");
    }
    std::string rest;
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest, "1.5\n20\n");
}

} // namespace
