/*
 * Checks StrokeFont, which draws glyphs as line segments through a GLLineSink and moves a pen to
 * the right by each glyph's advance. A RecordingLineSink captures the segments. draw runs a body
 * on a fresh font at the origin with height 10, so glyph units equal world units. Most tests
 * compare a composite call such as drawNumber or drawCoordinates with the same glyphs drawn one by
 * one, and compare the pen's travel with sums of glyph advances. The last test switches the C
 * locale to one with a decimal comma and expects numbers to be drawn with a point all the same.
 */
#include "RecordingLineSink.h"

#include "views/StrokeFont.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The segments and the pen's travel of one drawing at the origin with height
// 10, so that glyph units are world units.
struct Drawing
{
    // These are copied out of the sink, so they outlive it.
    std::vector<SinkShape> shapes;
    // The pen's x after drawing; since the pen starts at 0, this is the total advance.
    double advance = 0.0;
};

Drawing draw(const std::function<void(StrokeFont&)>& body)
{
    RecordingLineSink sink;
    StrokeFont font(&sink);
    font.setPosition(Vertex3D(0.0, 0.0, 0.0), 10.0);
    body(font);
    return {sink.shapes, font.position().x()};
}

// Only the points of each shape are compared, in order; strip flags and styles are ignored.
bool sameSegments(const std::vector<SinkShape>& a, const std::vector<SinkShape>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].points != b[i].points) {
            return false;
        }
    }
    return true;
}

// A locale whose decimal separator is a comma, made for this process when the
// system has none installed. False when none can be had.
bool useCommaLocale(QTemporaryDir& dir)
{
    // First an installed locale is tried.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        return true;
    }
    // Otherwise a locale is compiled into the temporary directory. QProcess::execute returns a
    // negative value only when localedef cannot be started or crashes; a run that fails in any
    // other way still ends in the setlocale check below.
    if (!dir.isValid() || QProcess::execute(QStringLiteral("localedef"),
                                            {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                             QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                             dir.filePath(QStringLiteral("de_DE.UTF-8"))}) < 0) {
        return false;
    }
    // LOCPATH points the C library at the compiled locale, so it must be set before the next
    // setlocale call.
    setenv("LOCPATH", QFile::encodeName(dir.path()).constData(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace

TEST(StrokeFontTest, StrokesAreTenthsOfTheHeightFromThePen)
{
    RecordingLineSink sink;
    StrokeFont font(&sink);
    // Height 2 makes one glyph unit 0.2. The minus at glyph y 5 lands at 50 + 1 = 51 and ends 3
    // units, or 0.6, to the right. Its advance of 5 units moves the pen to 101.
    font.setPosition(Vertex3D(100.0, 50.0, -2.0), 2.0);
    font.drawMinus();
    ASSERT_EQ(sink.shapes.size(), 1u);
    EXPECT_EQ(sink.shapes[0].points[0], Vertex3D(100.0, 51.0, -2.0));
    EXPECT_EQ(sink.shapes[0].points[1], Vertex3D(100.6, 51.0, -2.0));
    EXPECT_DOUBLE_EQ(font.position().x(), 101.0);
    EXPECT_EQ(font.position().y(), 50.0);

    sink.clear();
    // segment draws relative to the pen, which is now at 101, and does not move it: 5·0.2 and
    // 10·0.2 give the end point 102, 52.
    font.segment(0, 0, 5, 10);
    EXPECT_EQ(sink.shapes[0].points[1], Vertex3D(102.0, 52.0, -2.0));
    EXPECT_DOUBLE_EQ(font.position().x(), 101.0);
}

TEST(StrokeFontTest, GlyphTableStaysInItsCellExceptTheComma)
{
    const Drawing all = draw([](StrokeFont& f) { f.drawAllGlyphs(); });
    // 10 digits of 7, point 3, comma 4, minus 5, parentheses 5 each, x 7, star 6.
    EXPECT_DOUBLE_EQ(all.advance, 105.0);
    EXPECT_EQ(all.shapes.size(), 94u);

    const Drawing comma = draw([](StrokeFont& f) { f.drawComma(); });
    ASSERT_EQ(comma.shapes.size(), 1u);
    // The comma's tail ends 3 units below the baseline, outside the cell that the other glyphs
    // keep to.
    EXPECT_EQ(comma.shapes[0].points[1], Vertex3D(0.0, -3.0, 0.0));

    for (int d = 0; d <= 9; ++d) {
        const Drawing digit = draw([d](StrokeFont& f) { f.drawDigit(d); });
        EXPECT_DOUBLE_EQ(digit.advance, 7.0) << d;
        for (const SinkShape& s : digit.shapes) {
            for (const Vertex3D& p : s.points) {
                // Each digit must stay inside the 5 by 10 cell; the remaining 2 units of its
                // advance of 7 are spacing.
                EXPECT_TRUE(p.x() >= 0.0 && p.x() <= 5.0 && p.y() >= 0.0 && p.y() <= 10.0)
                    << "digit " << d;
            }
        }
    }
    const Drawing four = draw([](StrokeFont& f) { f.drawDigit(4); });
    ASSERT_EQ(four.shapes.size(), 3u);
    EXPECT_EQ(four.shapes[0].points, (std::vector<Vertex3D>{{3, 10, 0}, {0, 5, 0}}));
    EXPECT_EQ(four.shapes[1].points, (std::vector<Vertex3D>{{0, 5, 0}, {5, 5, 0}}));
    EXPECT_EQ(four.shapes[2].points, (std::vector<Vertex3D>{{3, 7, 0}, {3, 0, 0}}));

    const Drawing star = draw([](StrokeFont& f) { f.drawStar(); });
    ASSERT_EQ(star.shapes.size(), 3u);
    EXPECT_EQ(star.shapes[0].points, (std::vector<Vertex3D>{{0, 3.5, 0}, {4, 6.5, 0}}));
    EXPECT_EQ(star.shapes[2].points, (std::vector<Vertex3D>{{2, 7.5, 0}, {2, 2.5, 0}}));

    const Drawing blank = draw([](StrokeFont& f) { f.drawBlank(); });
    EXPECT_TRUE(blank.shapes.empty());
    EXPECT_DOUBLE_EQ(blank.advance, 5.0);
}

TEST(StrokeFontTest, NumbersDrawTheirCharactersGlyphByGlyph)
{
    // −12.5 with two decimals prints as −12.50: the minus of 5, four digits of 7 and the point of
    // 3 add up to 36.
    const Drawing number = draw([](StrokeFont& f) { f.drawNumber(-12.5, 2); });
    const Drawing glyphs = draw([](StrokeFont& f) {
        f.drawMinus();
        f.drawDigit(1);
        f.drawDigit(2);
        f.drawPoint();
        f.drawDigit(5);
        f.drawDigit(0);
    });
    EXPECT_TRUE(sameSegments(number.shapes, glyphs.shapes));
    EXPECT_DOUBLE_EQ(number.advance, 5 + 7 + 7 + 3 + 7 + 7);

    // The decimals come from the argument and round like printf.
    const Drawing rounded = draw([](StrokeFont& f) { f.drawNumber(2.345, 1); });
    const Drawing expected = draw([](StrokeFont& f) {
        f.drawDigit(2);
        f.drawPoint();
        f.drawDigit(3);
    });
    EXPECT_TRUE(sameSegments(rounded.shapes, expected.shapes));
}

TEST(StrokeFontTest, LabelsHaveTheirWidths)
{
    const Drawing dims = draw([](StrokeFont& f) { f.drawDimensions(1, 2, 3); });
    EXPECT_DOUBLE_EQ(dims.advance, 94.0);

    // Each number is printed with two decimals: 12.50 takes 31, −3.00 takes 29 and 0.00 takes 24.
    // The blanks and parentheses take 5 each.
    const Drawing coords = draw([](StrokeFont& f) { f.drawCoordinates(12.5, -3, 0); });
    const Drawing glyphs = draw([](StrokeFont& f) {
        f.drawOpeningParenthesis();
        f.drawNumber(12.5, 2);
        f.drawBlank();
        f.drawNumber(-3, 2);
        f.drawBlank();
        f.drawNumber(0, 2);
        f.drawClosingParenthesis();
    });
    EXPECT_TRUE(sameSegments(coords.shapes, glyphs.shapes));
    EXPECT_DOUBLE_EQ(coords.advance, 5 + 31 + 5 + 29 + 5 + 24 + 5);
}

TEST(StrokeFontTest, LongAndUnprintableNumbers)
{
    // 1e100 has 101 digits before the point; only 64 characters are drawn.
    const Drawing huge = draw([](StrokeFont& f) { f.drawNumber(1e100, 2); });
    EXPECT_DOUBLE_EQ(huge.advance, 64 * 7.0);

    // Infinity draws nothing and leaves the pen in place. With a minus sign, the minus is the only
    // glyph drawn.
    const Drawing infinity = draw([](StrokeFont& f) { f.drawNumber(HUGE_VAL, 2); });
    EXPECT_TRUE(infinity.shapes.empty());
    EXPECT_EQ(infinity.advance, 0.0);
    const Drawing minusInfinity = draw([](StrokeFont& f) { f.drawNumber(-HUGE_VAL, 2); });
    EXPECT_EQ(minusInfinity.shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(minusInfinity.advance, 5.0);
}

TEST(StrokeFontTest, NumbersIgnoreTheUsersLocale)
{
    QTemporaryDir dir;
    // The name is copied into a string because the pointer that setlocale returns may be
    // overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!useCommaLocale(dir)) {
        GTEST_SKIP() << "no locale with a decimal comma can be had here";
    }
    const Drawing number = draw([](StrokeFont& f) { f.drawNumber(1.5, 2); });
    // The locale is restored before the expected drawing, so that drawing and later tests run in
    // the previous locale.
    std::setlocale(LC_ALL, previous.c_str());
    const Drawing expected = draw([](StrokeFont& f) {
        f.drawDigit(1);
        f.drawPoint();
        f.drawDigit(5);
        f.drawDigit(0);
    });
    EXPECT_TRUE(sameSegments(number.shapes, expected.shapes));
}
