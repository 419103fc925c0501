#pragma once

#include "pathmodel/Vertex3D.h"

class GLLineSink;
struct StrokeGlyph;

// Draws the dimension labels of the 3-D view as line segments in world space,
// so that they zoom and turn with the drawing. Each glyph is a fixed list of
// strokes on a grid of tenths of the character height (x 0..5, y 0..10; the
// comma reaches down to -3), drawn in a plane parallel to XY at the pen's z,
// after which the pen moves right by the glyph's advance. The colour is
// whatever was set before.
class StrokeFont
{
public:
    explicit StrokeFont(GLLineSink* sink);

    void setPosition(const Vertex3D& pen, double height);
    Vertex3D position() const { return pen_; }
    double height() const { return height_; }

    // One stroke relative to the pen, in tenths of the height; the pen stays.
    void segment(double x0, double y0, double x1, double y1);

    // The glyphs; digit is 0..9 (other values draw nothing).
    void drawDigit(int digit);
    void drawPoint();
    void drawComma();
    void drawMinus();
    void drawOpeningParenthesis();
    void drawClosingParenthesis();
    void drawLetterX();
    void drawStar();
    void drawBlank();

    // The value in fixed notation with the given number of decimals, always
    // with a point, whatever the user's locale; at most 64 characters of it
    // are drawn and characters without a glyph are skipped.
    void drawNumber(double value, int decimals);
    // "(x y z)" and "(a*b*c)", each number with two decimals.
    void drawCoordinates(double x, double y, double z);
    void drawDimensions(double a, double b, double c);
    // Every glyph but the blank in one row: a sample of the font.
    void drawAllGlyphs();

private:
    void draw(const StrokeGlyph& glyph);

    GLLineSink* sink_;
    Vertex3D pen_;
    double height_ = 1.0;
};
