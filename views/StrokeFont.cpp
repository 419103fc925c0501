/*
 * Keeps the stroke glyphs as tables and draws text through a line sink, scaling each stroke from
 * tenth-of-height units around a moving pen. Each draw call emits its glyph's strokes as separate
 * lines relative to the pen and then advances it, so consecutive calls lay glyphs out left to
 * right. setPosition places the pen and sets the height before drawing. drawNumber formats a value
 * and maps its characters onto those glyph calls.
 */
#include "views/StrokeFont.h"

#include "views/GLLineSink.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <vector>

// One glyph: its strokes in drawing order and its advance, in tenths of the
// character height.
struct StrokeGlyph
{
    struct Stroke
    {
        double x0, y0, x1, y1;
    };
    std::vector<Stroke> strokes;
    // Added to the pen's x after drawing; digits are five units wide, so an advance of 7 leaves a
    // gap of two units.
    double advance;
};

namespace {

using Glyph = StrokeGlyph;

// Indexed by the digit's value, so kDigits[3] draws a 3.
const Glyph kDigits[10] = {
    {{{0, 1, 0, 9},
      {0, 9, 1, 10},
      {1, 10, 4, 10},
      {4, 10, 5, 9},
      {5, 9, 5, 1},
      {5, 1, 4, 0},
      {4, 0, 1, 0},
      {1, 0, 0, 1},
      {0, 1, 5, 9}},
     7},
    {{{1, 6, 4, 10}, {4, 10, 4, 0}, {3, 0, 5, 0}}, 7},
    {{{0, 9, 1, 10},
      {1, 10, 4, 10},
      {4, 10, 5, 9},
      {5, 9, 5, 6},
      {5, 6, 0, 0},
      {0, 0, 5, 0},
      {5, 0, 5, 2}},
     7},
    {{{0, 9, 1, 10},
      {1, 10, 4, 10},
      {4, 10, 5, 9},
      {5, 9, 5, 6},
      {5, 6, 4, 5},
      {4, 5, 3, 5},
      {4, 5, 5, 4},
      {5, 4, 5, 1},
      {5, 1, 4, 0},
      {4, 0, 1, 0},
      {1, 0, 0, 1}},
     7},
    {{{3, 10, 0, 5}, {0, 5, 5, 5}, {3, 7, 3, 0}}, 7},
    {{{5, 10, 0, 10},
      {0, 10, 0, 6},
      {0, 6, 4, 6},
      {4, 6, 5, 5},
      {5, 5, 5, 1},
      {5, 1, 4, 0},
      {4, 0, 1, 0},
      {1, 0, 0, 1}},
     7},
    {{{5, 9, 4, 10},
      {4, 10, 1, 10},
      {1, 10, 0, 9},
      {0, 9, 0, 1},
      {0, 1, 1, 0},
      {1, 0, 4, 0},
      {4, 0, 5, 1},
      {5, 1, 5, 5},
      {5, 5, 4, 6},
      {4, 6, 1, 6},
      {1, 6, 0, 5}},
     7},
    {{{0, 9, 0, 10}, {0, 10, 5, 10}, {5, 10, 0, 0}}, 7},
    {{{4, 10, 1, 10},
      {1, 10, 0, 9},
      {0, 9, 0, 6},
      {0, 6, 1, 5},
      {1, 5, 4, 5},
      {4, 5, 5, 6},
      {5, 6, 5, 9},
      {5, 9, 4, 10},
      {1, 5, 0, 4},
      {0, 4, 0, 1},
      {0, 1, 1, 0},
      {1, 0, 4, 0},
      {4, 0, 5, 1},
      {5, 1, 5, 4},
      {5, 4, 4, 5}},
     7},
    {{{5, 5, 1, 5},
      {1, 5, 0, 6},
      {0, 6, 0, 9},
      {0, 9, 1, 10},
      {1, 10, 4, 10},
      {4, 10, 5, 9},
      {5, 9, 5, 1},
      {5, 1, 4, 0},
      {4, 0, 1, 0},
      {1, 0, 0, 1}},
     7},
};

const Glyph kPoint = {{{0, 0, 0, 1}}, 3};
const Glyph kComma = {{{1, 1, 0, -3}}, 4};
const Glyph kMinus = {{{0, 5, 3, 5}}, 5};
const Glyph kOpeningParenthesis = {{{3, 10, 0, 7}, {0, 7, 0, 3}, {0, 3, 3, 0}}, 5};
const Glyph kClosingParenthesis = {{{0, 10, 3, 7}, {3, 7, 3, 3}, {3, 3, 0, 0}}, 5};
const Glyph kLetterX = {{{0, 5, 5, 0}, {0, 0, 5, 5}}, 7};
const Glyph kStar = {{{0, 3.5, 4, 6.5}, {0, 6.5, 4, 3.5}, {2, 7.5, 2, 2.5}}, 6};
// No strokes, just an advance: a space between numbers.
const Glyph kBlank = {{}, 5};

// The longest text of a number that is drawn.
constexpr int kMaxNumberLength = 64;

} // namespace

StrokeFont::StrokeFont(GLLineSink* sink) : sink_(sink) {}

void StrokeFont::setPosition(const Vertex3D& pen, double height)
{
    pen_ = pen;
    height_ = height;
}

void StrokeFont::segment(double x0, double y0, double x1, double y1)
{
    // With height 5 a unit is 0.5, so the stroke (0, 1)-(0, 9) runs from pen+(0, 0.5) to pen+(0,
    // 4.5), and z stays the pen's.
    const double unit = height_ / 10.0;
    sink_->line(pen_ + Vertex3D(x0 * unit, y0 * unit, 0.0),
                pen_ + Vertex3D(x1 * unit, y1 * unit, 0.0));
}

void StrokeFont::draw(const StrokeGlyph& glyph)
{
    for (const StrokeGlyph::Stroke& s : glyph.strokes) {
        segment(s.x0, s.y0, s.x1, s.y1);
    }
    pen_.rx() += glyph.advance * height_ / 10.0;
}

void StrokeFont::drawDigit(int digit)
{
    // Values outside 0..9 neither draw nor move the pen.
    if (digit >= 0 && digit <= 9) {
        draw(kDigits[digit]);
    }
}

void StrokeFont::drawPoint()
{
    draw(kPoint);
}

void StrokeFont::drawComma()
{
    draw(kComma);
}

void StrokeFont::drawMinus()
{
    draw(kMinus);
}

void StrokeFont::drawOpeningParenthesis()
{
    draw(kOpeningParenthesis);
}

void StrokeFont::drawClosingParenthesis()
{
    draw(kClosingParenthesis);
}

void StrokeFont::drawLetterX()
{
    draw(kLetterX);
}

void StrokeFont::drawStar()
{
    draw(kStar);
}

void StrokeFont::drawBlank()
{
    draw(kBlank);
}

void StrokeFont::drawNumber(double value, int decimals)
{
    // Large enough for every double in fixed notation; only the first
    // kMaxNumberLength characters are drawn.
    char text[512];
    // Negative decimals become 0, and more than 100 become 100.
    const std::to_chars_result r = std::to_chars(
        text, text + sizeof(text), value, std::chars_format::fixed, std::clamp(decimals, 0, 100));
    // If formatting fails, nothing is drawn and the pen does not move.
    const int length = r.ec == std::errc() ? static_cast<int>(r.ptr - text) : 0;
    for (int i = 0; i < std::min(length, kMaxNumberLength); ++i) {
        const char c = text[i];
        // -1.5 with two decimals gives "-1.50": minus, 1, point, 5, 0, moving the pen by 5 + 7 + 3
        // + 7 + 7 = 29 tenths of the height. Infinity and NaN come out as letters, which have no
        // glyph and are skipped like any other character.
        if (c >= '0' && c <= '9') {
            drawDigit(c - '0');
        } else if (c == '.') {
            drawPoint();
        } else if (c == ',') {
            drawComma();
        } else if (c == '-') {
            drawMinus();
        }
    }
}

void StrokeFont::drawCoordinates(double x, double y, double z)
{
    drawOpeningParenthesis();
    drawNumber(x, 2);
    drawBlank();
    drawNumber(y, 2);
    drawBlank();
    drawNumber(z, 2);
    drawClosingParenthesis();
}

void StrokeFont::drawDimensions(double a, double b, double c)
{
    drawOpeningParenthesis();
    drawNumber(a, 2);
    // Stars separate the three values, with no blanks around them.
    drawStar();
    drawNumber(b, 2);
    drawStar();
    drawNumber(c, 2);
    drawClosingParenthesis();
}

void StrokeFont::drawAllGlyphs()
{
    // Digits first, then the punctuation, in the order the glyph tables are declared.
    for (int d = 0; d <= 9; ++d) {
        drawDigit(d);
    }
    drawPoint();
    drawComma();
    drawMinus();
    drawOpeningParenthesis();
    drawClosingParenthesis();
    drawLetterX();
    drawStar();
}
