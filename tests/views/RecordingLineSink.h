/*
 * Records what a painter sends to a GLLineSink instead of drawing it, and supplies a camera the
 * test sets, so painting code can be checked without a display. Each colour or stipple call
 * changes one current style. Each line or strip begun copies that style into a new SinkShape
 * appended to shapes, so later style changes leave earlier shapes as they were. Tests read shapes
 * directly or through lines() and strips(), which split them by kind.
 */
#pragma once

#include "pathmodel/Vertex3D.h"
#include "views/GLLineSink.h"

#include <array>
#include <vector>

// The colour and stipple in force when something was drawn.
struct SinkStyle
{
    // Each channel stays -1 until setColor is called, so a test can tell a shape drawn before any
    // colour was set.
    double red = -1.0;
    double green = -1.0;
    double blue = -1.0;
    bool stipple = false;
    int factor = 0;
    unsigned short pattern = 0;

    // The comparison is exact, so the expected values must be the very doubles the painter passed.
    bool hasColor(double r, double g, double b) const
    {
        return red == r && green == g && blue == b;
    }
};

// One separate segment (strip false) or one whole line strip.
struct SinkShape
{
    bool strip = false;
    std::vector<Vertex3D> points;
    SinkStyle style;
};

// A sink that keeps everything the painter sends, with a camera set by the
// test, so that the painter runs without a display.
class RecordingLineSink : public GLLineSink
{
public:
    std::array<double, 4> viewport() const override { return viewportValue; }
    Matrix4D projection() const override { return projectionValue; }
    Matrix4D modelview() const override { return modelviewValue; }

    // The calls are also counted, so a test can check how often the colour changed and not only
    // its last value.
    void setColor(double red, double green, double blue) override
    {
        style.red = red;
        style.green = green;
        style.blue = blue;
        ++colorCalls;
    }
    void disableStipple() override
    {
        style.stipple = false;
        style.factor = 0;
        style.pattern = 0;
    }
    void enableStipple(int factor, unsigned short pattern) override
    {
        style.stipple = true;
        style.factor = factor;
        style.pattern = pattern;
    }
    void line(const Vertex3D& from, const Vertex3D& to) override
    {
        shapes.push_back({false, {from, to}, style});
    }
    void beginStrip() override { shapes.push_back({true, {}, style}); }
    // Points are added to the newest shape, so beginStrip must come first; on an empty list back()
    // is undefined.
    void stripVertex(const Vertex3D& p) override { shapes.back().points.push_back(p); }
    void endStrip() override {}

    std::vector<SinkShape> lines() const { return select(false); }
    std::vector<SinkShape> strips() const { return select(true); }
    // Only the shapes are dropped; the current style and colorCalls carry over.
    void clear() { shapes.clear(); }

    std::array<double, 4> viewportValue{0.0, 0.0, 800.0, 400.0};
    Matrix4D projectionValue;
    Matrix4D modelviewValue;

    SinkStyle style;
    int colorCalls = 0;
    std::vector<SinkShape> shapes;

private:
    // Copies the matching shapes in the order they were drawn.
    std::vector<SinkShape> select(bool strip) const
    {
        std::vector<SinkShape> out;
        for (const SinkShape& s : shapes) {
            if (s.strip == strip) {
                out.push_back(s);
            }
        }
        return out;
    }
};

// The matrix glOrtho multiplies the current one with.
inline Matrix4D orthoMatrix(double left, double right, double bottom, double top, double nearPlane,
                            double farPlane)
{
    Matrix4D m;
    // Indices are row then column, with the translation in column 3. With left 0 and right 800, x
    // 800 maps to 2/800·800 − 800/800 = 1 and x 0 maps to −1.
    m.setElement(0, 0, 2.0 / (right - left));
    m.setElement(1, 1, 2.0 / (top - bottom));
    m.setElement(2, 2, -2.0 / (farPlane - nearPlane));
    m.setElement(0, 3, -(right + left) / (right - left));
    m.setElement(1, 3, -(top + bottom) / (top - bottom));
    m.setElement(2, 3, -(farPlane + nearPlane) / (farPlane - nearPlane));
    return m;
}
