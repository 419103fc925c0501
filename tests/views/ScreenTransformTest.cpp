/*
 * Checks how ScreenTransform fits a world area into a widget. The expected numbers follow these
 * rules: the scale is 0.9 times the smaller of widget size over area size, the offsets move the
 * area's minimum to a margin of 5% of its span, and y grows downward on screen. Each case builds a
 * transform through transformFor and compares its scale, offsets, pixel mapping and inverse
 * mapping with values worked out by hand. A parameterised suite then feeds empty widgets and areas
 * and expects every result to stay finite.
 */
#include "views/ScreenTransform.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

ScreenTransform transformFor(int width, int height, const Vertex3D& min, const Vertex3D& max)
{
    QWidget widget;
    widget.resize(width, height);
    ScreenTransform t(&widget);
    t.setArea(min, max);
    return t;
}

TEST(ScreenTransform, HeightLimitsTheScaleOfAWideWidget)
{
    // 300/100 = 3 is less than 500/100 = 5, so the scale is 0.9·3 = 2.7. Then x = (0 + 5)·2.7 =
    // 13.5 gives pixel 13, and y = 300 − 13.5 = 286.5 gives pixel 286.
    const ScreenTransform t = transformFor(500, 300, {0, 0, 0}, {100, 100, 0});
    EXPECT_DOUBLE_EQ(t.scale(), 2.7);
    EXPECT_DOUBLE_EQ(t.offsetX(), 5.0);
    EXPECT_DOUBLE_EQ(t.offsetY(), 5.0);
    EXPECT_EQ(t.toScreen({0, 0, 0}), QPoint(13, 286));
    EXPECT_EQ(t.toScreen({100, 100, 0}), QPoint(283, 16));
    EXPECT_EQ(t.toScreen({100, 100, -40}), QPoint(283, 16)) << "z plays no part";
    EXPECT_DOUBLE_EQ(t.lengthToScreen(10.0), 27.0);
    EXPECT_DOUBLE_EQ(t.lengthToWorld(27.0), 10.0);

    // The point 13.5, 286.5 is where world 0,0 lands before truncation to a pixel, so it maps back
    // exactly.
    const Vertex3D back = t.toWorld(QPointF(13.5, 286.5));
    EXPECT_NEAR(back.x(), 0.0, 1e-12);
    EXPECT_NEAR(back.y(), 0.0, 1e-12);
    EXPECT_EQ(back.z(), 0.0);
}

TEST(ScreenTransform, WidthLimitsTheScaleOfATallWidget)
{
    // Width now limits the scale: 0.9·300/100 = 2.7. The offset 50 + 5 puts x −50 at 5 world units
    // from the edge.
    const ScreenTransform t = transformFor(300, 500, {-50, 0, 0}, {50, 100, 0});
    EXPECT_DOUBLE_EQ(t.scale(), 2.7);
    EXPECT_DOUBLE_EQ(t.offsetX(), 55.0);
    EXPECT_EQ(t.toScreen({-50, 0, 0}), QPoint(13, 486));
}

TEST(ScreenTransform, AnAreaWithoutWidthIsWidenedByOneUnitEachSide)
{
    // A vertical line: x from 4 to 6 after widening, so the height limits.
    const ScreenTransform t = transformFor(500, 300, {5, 0, 0}, {5, 10, 0});
    EXPECT_DOUBLE_EQ(t.scale(), 27.0);
    // Each offset is minus the widened minimum plus 5% of the span: −4 + 0.05·2 for x, and 0 +
    // 0.05·10 for y.
    EXPECT_DOUBLE_EQ(t.offsetX(), -4.0 + 0.1);
    EXPECT_DOUBLE_EQ(t.offsetY(), 0.5);

    // A single point: a square of two units round it.
    const ScreenTransform p = transformFor(500, 300, {5, 5, 0}, {5, 5, 0});
    EXPECT_DOUBLE_EQ(p.scale(), 0.9 * 300 / 2);
    // With scale 135, x 4 lands at (4 − 3.9)·135 = 13.5, the same corner pixel as in the first
    // test.
    EXPECT_EQ(p.toScreen({4, 4, 0}), QPoint(13, 286));
}

struct EmptyCase
{
    const char* what;
    int width;
    int height;
    Vertex3D min;
    Vertex3D max;
};

// GoogleTest calls this to name each case in its output instead of printing the struct's bytes.
void PrintTo(const EmptyCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScreenTransformEmpty : public ::testing::TestWithParam<EmptyCase>
{
};

TEST_P(ScreenTransformEmpty, NeverDividesByZero)
{
    const EmptyCase& c = GetParam();
    const ScreenTransform t = transformFor(c.width, c.height, c.min, c.max);
    EXPECT_TRUE(std::isfinite(t.scale()) && t.scale() != 0.0) << t.scale();
    const Vertex3D w = t.toWorld(QPointF(3, 7));
    EXPECT_TRUE(std::isfinite(w.x()) && std::isfinite(w.y())) << w.x() << " " << w.y();
    EXPECT_TRUE(std::isfinite(t.lengthToWorld(10.0)));
    // Far off the area, the pixel stays a number inside int.
    const QPoint far = t.toScreen({1e300, -1e300, 0});
    EXPECT_GT(far.x(), 0);
    EXPECT_GT(far.y(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenTransformEmpty,
    ::testing::Values(EmptyCase{"empty widget", 0, 0, {0, 0, 0}, {100, 100, 0}},
                      EmptyCase{"empty widget and area", 0, 0, {0, 0, 0}, {0, 0, 0}},
                      EmptyCase{"widget without height", 500, 0, {0, 0, 0}, {100, 100, 0}},
                      EmptyCase{"widget without width", 0, 300, {5, 0, 0}, {5, 10, 0}}));

} // namespace
