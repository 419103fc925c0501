/*
 * Draws the path painter's strokes with QPainter on a widget, mapping world points to pixels
 * through a ScreenTransform set by setViewArea. The paint mode picks the pen colour. Travel lines
 * and direction arrows change the pen briefly and restore it through setPaintMode(paintMode_).
 * position_ follows the end of the last stroke, and travelTo draws the move from it to the start
 * of the next stroke, unless travel is hidden or was just switched.
 */
#include "views/MyQtPainter.h"

#include "pathmodel/Matrix3x3.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"
#include "views/ScreenTransform.h"

#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QWidget>

#include <cmath>

namespace {

// QPainter takes arc angles in sixteenths of a degree, as int.
int sixteenths(double degrees)
{
    // Truncates toward zero: 0.07 degrees gives 1.12, so 1.
    return static_cast<int>(std::trunc(degrees * 16.0));
}

} // namespace

MyQtPainter::MyQtPainter(ToolRepository* tools, QWidget* widget)
    : MyPainter(tools), painter_(std::make_unique<QPainter>(widget)),
      transform_(std::make_unique<ScreenTransform>(widget))
{
    // A default area and colour until the caller sets its own.
    setViewArea(Vertex3D(100, 100, 0), Vertex3D(250, 250, 100));
    setPaintMode(1);
}

MyQtPainter::~MyQtPainter() = default;

void MyQtPainter::setViewArea(const Vertex3D& min, const Vertex3D& max)
{
    transform_->setArea(min, max);
}

void MyQtPainter::setPaintMode(int mode)
{
    QColor colour;
    switch (mode) {
    case 0:
        // Mode 0 keeps both the stored mode and the pen.
        return;
    case 1:
        colour = QColor(100, 100, 255);
        break;
    case 2:
        colour = tools->tool(toolNumber_)->renderColor();
        break;
    case 3:
        colour = QColor(160, 160, 160);
        break;
    case 4:
        // Magenta when a tool is set, red for tool 0.
        colour = toolNumber_ != 0 ? QColor(255, 0, 255) : QColor(255, 0, 0);
        break;
    case 5:
        colour = QColor(0, 255, 0);
        break;
    case 6:
        colour = QColor(255, 50, 255);
        break;
    case 7:
        colour = QColor(200, 200, 200);
        break;
    case 8:
        colour = QColor(255, 50, 10);
        break;
    default:
        colour = QColor(0, 0, 0);
        break;
    }
    // Stored so the colour can be restored after arrows and travel lines, and recomputed when the
    // tool changes.
    paintMode_ = mode;
    painter_->setPen(QPen(colour));
}

void MyQtPainter::setShowTravel(bool on)
{
    if (on != showTravel_) {
        // A change hides only the next travel line; travelTo clears the flag.
        travelSuppressed_ = true;
    }
    showTravel_ = on;
}

void MyQtPainter::setTool(int toolNumber)
{
    if (toolNumber != toolNumber_) {
        toolNumber_ = toolNumber;
        // Modes 2 and 4 depend on the tool, so the pen is set again.
        setPaintMode(paintMode_);
    }
}

void MyQtPainter::beginChain(ChainInfo chain)
{
    chain_ = chain;
    setTool(chain_.tool());
}

void MyQtPainter::endChain()
{
    if (!showTravel_ || chain_.isLoop()) {
        return;
    }
    const double depthPerPass = tools->tool(chain_.tool())->scDepth();
    // Example: with a top of -5, a safe depth of 1 and 2 per pass, 5 > 3, so the move from the
    // current position back to the chain's start is drawn.
    if (-chain_.top() > chain_.safeDepth() + depthPerPass) {
        travelTo(chain_.chainStart());
        // The next travel line then starts from the chain's end.
        position_ = chain_.chainEnd();
    }
}

void MyQtPainter::drawLine(Vertex3D from, Vertex3D to)
{
    painter_->drawLine(transform_->toScreen(from), transform_->toScreen(to));
    if (arrowMode_ != 0) {
        // The arrow is drawn before position_ moves, so in arrow mode 2 a stroke that starts where
        // the last one ended gets no arrow.
        drawDirectionArrow(from, to - from);
    }
    // The travel to this line's start is drawn after the line itself, still from the previous
    // position_.
    travelTo(from);
    travelSuppressed_ = false;
    position_ = to;
}

void MyQtPainter::drawPoint(Vertex3D p)
{
    const QPoint s = transform_->toScreen(p);
    painter_->drawLine(s.x() - 3, s.y(), s.x() + 3, s.y());
    painter_->drawLine(s.x(), s.y() - 3, s.x(), s.y() + 3);
    travelTo(p);
    position_ = p;
}

void MyQtPainter::drawWaypoint(Vertex3D p)
{
    const QPoint s = transform_->toScreen(p);
    // 5760 sixteenths is a full circle, 6 pixels across.
    painter_->drawArc(s.x() - 3, s.y() - 3, 6, 6, 0, 5760);
    travelTo(p);
    position_ = p;
}

void MyQtPainter::drawArc(ArcInfo arc)
{
    const Vertex3D centre = arc.centre();
    const double radius = arc.radius();
    // The circle's bounding square, 2r pixels on a side, placed from its corner at the smallest x
    // and largest y.
    const double side = 2.0 * transform_->lengthToScreen(radius);
    const QPoint corner =
        transform_->toScreen(Vertex3D(centre.x() - radius, centre.y() + radius, 0.0));
    // Example: an arc from 30 to 120 degrees passes a start of 480 and a span of 1440; a negative
    // span draws clockwise.
    painter_->drawArc(QRectF(corner, QSizeF(side, side)), sixteenths(arc.startAngle()),
                      sixteenths(arc.endAngle() - arc.startAngle()));

    const Vertex3D s = PathPrimitive::pointOnCircle(radius, arc.startAngle());
    const Vertex3D e = PathPrimitive::pointOnCircle(radius, arc.endAngle());
    if (arrowMode_ != 0) {
        const double turn = arc.endAngle() > arc.startAngle() ? 90.0 : -90.0;
        // The tangent at the start: the radius vector turned 90 degrees toward the direction of
        // travel.
        drawDirectionArrow(centre + s, rotationAboutZ(degreesToRadians(turn)) * s);
    }
    // pointOnCircle gives offsets from the centre, so the centre is added to each.
    travelTo(centre + s);
    position_ = centre + e;
}

Vertex3D MyQtPainter::currentPosition() const
{
    return position_;
}

void MyQtPainter::drawDirectionArrow(const Vertex3D& at, const Vertex3D& direction)
{
    if (arrowMode_ == 2 && position_ == at) {
        return;
    }
    // A stroke of no length has no direction to show.
    const double screenLength = transform_->lengthToScreen(direction.length());
    if (!(screenLength > 0.0) || !std::isfinite(screenLength)) {
        return;
    }
    painter_->setPen(QPen(QColor(120, 120, 120)));
    // Scaled to 10 pixels on screen: a direction 40 pixels long is divided by 4.
    const Vertex3D d = direction / (screenLength / 10.0);
    const Vertex3D tip = at + d;
    const QPoint tipOnScreen = transform_->toScreen(tip);
    for (const double angle : {15.0, -15.0}) {
        // Two barbs, -d turned 15 degrees each way, running back from the tip.
        const Vertex3D back = rotationAboutZ(degreesToRadians(angle)) * (-d);
        painter_->drawLine(transform_->toScreen(tip + back), tipOnScreen);
    }
    setPaintMode(paintMode_);
}

void MyQtPainter::travelTo(const Vertex3D& target)
{
    // Drawn only for a real move, with travel shown and not just switched; position_ and the flag
    // are updated either way.
    if (position_ != target && showTravel_ && !travelSuppressed_) {
        painter_->setPen(
            QPen(QColor(80, 255, 80), 1, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
        painter_->drawLine(transform_->toScreen(position_), transform_->toScreen(target));
        setPaintMode(paintMode_);
    }
    travelSuppressed_ = false;
    position_ = target;
}
