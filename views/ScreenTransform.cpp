/*
 * Maps world x/y to widget pixels and back for a flat view: setArea derives one uniform scale and
 * two offsets, which toScreen applies and toWorld inverts, using the height taken at construction.
 */
#include "views/ScreenTransform.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any screen, yet safely inside int: a world point miles off the
// shown area must not overflow the pixel conversion.
constexpr double kPixelLimit = 1.0e9;

int toPixel(double v)
{
    // NaN fails both comparisons as well, so it lands on the lower limit.
    if (!(v > -kPixelLimit)) {
        return static_cast<int>(-kPixelLimit);
    }
    if (!(v < kPixelLimit)) {
        return static_cast<int>(kPixelLimit);
    }
    return static_cast<int>(std::trunc(v));
}

} // namespace

ScreenTransform::ScreenTransform(const QWidget* widget)
    : width_(std::max(widget->width(), 1)), height_(std::max(widget->height(), 1))
{
}

void ScreenTransform::setArea(Vertex3D min, Vertex3D max)
{
    if (min.x() == max.x()) {
        min.setX(min.x() - 1.0);
        max.setX(max.x() + 1.0);
    }
    if (min.y() == max.y()) {
        min.setY(min.y() - 1.0);
        max.setY(max.y() + 1.0);
    }
    areaMin_ = min;
    areaMax_ = max;
    const double extentX = max.x() - min.x();
    const double extentY = max.y() - min.y();
    const double scaleX = 0.9 * width_ / extentX;
    const double scaleY = 0.9 * height_ / extentY;
    offsetX_ = -min.x() + 0.05 * extentX;
    offsetY_ = -min.y() + 0.05 * extentY;
    // The smaller scale keeps the proportions: a 200 x 100 widget showing 0..10 each way gives 18
    // and 9, so 9 pixels per unit.
    scale_ = std::min(scaleX, scaleY);
}

QPoint ScreenTransform::toScreen(const Vertex3D& p) const
{
    // Screen y grows downwards, hence the subtraction from the height.
    return QPoint(toPixel((p.x() + offsetX_) * scale_),
                  toPixel(height_ - (p.y() + offsetY_) * scale_));
}

Vertex3D ScreenTransform::toWorld(const QPointF& q) const
{
    return Vertex3D(q.x() / scale_ - offsetX_, (height_ - q.y()) / scale_ - offsetY_, 0.0);
}
