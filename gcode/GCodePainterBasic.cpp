#include "gcode/GCodePainterBasic.h"

#include "gcode/GCodeConfig.h"
#include "gcode/GCodeNumber.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolRepository.h"

#include <cmath>

namespace {

// An arc whose end lies on its start is a full circle only with this sweep.
constexpr double kFullCircleDegrees = 360.0 - kPointTolerance;

QString coordinate(double value)
{
    return formatGCodeNumber(isNearZero(value) ? 0.0 : value);
}

bool sameXY(const Vertex3D& a, const Vertex3D& b)
{
    return Vertex3D(a.x(), a.y(), 0.0) == Vertex3D(b.x(), b.y(), 0.0);
}

} // namespace

GCodePainterBasic::GCodePainterBasic(ToolRepository* repository, GCodeSettings settings)
    : MyPainter(repository), repository(repository), ijkRelative(settings.ijkRelative),
      firstVariable(settings.firstVariable), macroNumber(settings.firstMacro),
      lineNumber(settings.firstLine), showLineNumbers(settings.showLineNumbers),
      config(settings.config)
{
}

GCodePainterBasic::~GCodePainterBasic() = default;

double GCodePainterBasic::rapidHeight() const
{
    return repository->g00Height();
}

double GCodePainterBasic::feedOf(int toolNumber) const
{
    return repository->tool(toolNumber)->feed() * chainInfo.feedFactor();
}

QString GCodePainterBasic::formatCoordinates(const Vertex3D& point, int mode) const
{
    switch (mode) {
    case FeedMove:
        return QStringLiteral("X%1  Y%2  Z[%3+#%4]  ")
            .arg(coordinate(point.x()), coordinate(point.y()), coordinate(point.z()),
                 QString::number(firstVariable));
    case PassLevel:
        return QStringLiteral("Z[%1+#%2]  ")
            .arg(coordinate(point.z()), QString::number(firstVariable));
    case Across:
        return QStringLiteral("X%1  Y%2  ").arg(coordinate(point.x()), coordinate(point.y()));
    case Centre:
        return QStringLiteral("I%1  J%2  ").arg(coordinate(point.x()), coordinate(point.y()));
    case UpDown:
        return QStringLiteral("Z%1  ").arg(coordinate(point.z()));
    default:
        return QString();
    }
}

void GCodePainterBasic::emitMove(const QString& prefix, const Vertex3D& point, int mode)
{
    emitLine(prefix + formatCoordinates(point, mode));
}

void GCodePainterBasic::emitFeed(double feed)
{
    lastFeed = formatGCodeNumber(feed);
    emitLine(QStringLiteral("F") + lastFeed);
}

void GCodePainterBasic::setPosition(const Vertex3D& p)
{
    position = p;
    positionInvalid = false;
}

Vertex3D GCodePainterBasic::currentPosition() const
{
    return position;
}

void GCodePainterBasic::rapidTo(Vertex3D target)
{
    if (!positionInvalid && position.equals(target, kPainterTolerance)) {
        return;
    }
    // A rapid move never ends below the safe level of the tool path.
    const double safeLevel = -chainInfo.safeDepth();
    if (target.z() < safeLevel) {
        target.setZ(safeLevel);
    }
    if (!positionInvalid && position == target) {
        return;
    }
    const double height = rapidHeight();
    emitMove(QStringLiteral("G0 "), Vertex3D(0.0, 0.0, height), UpDown);
    emitMove(QStringLiteral("G0 "), target, Across);
    setPosition(Vertex3D(target.x(), target.y(), height));
    if (position != target) {
        emitMove(QStringLiteral("G0 "), target, UpDown);
    }
    position = target;
}

void GCodePainterBasic::drawLine(Vertex3D from, Vertex3D to)
{
    rapidTo(from);
    if (position != from) {
        emitMove(QStringLiteral("G1 "), from, FeedMove);
    }
    emitMove(QStringLiteral("G1 "), to, FeedMove);
    position = to;
}

void GCodePainterBasic::drawPoint(Vertex3D p)
{
    rapidTo(p);
    if (position != p) {
        emitMove(QStringLiteral("G1 "), p, FeedMove);
    }
    position = p;
}

void GCodePainterBasic::drawWaypoint(Vertex3D p)
{
    rapidTo(Vertex3D(p.x(), p.y(), rapidHeight()));
}

void GCodePainterBasic::drawArc(ArcInfo arc)
{
    const Vertex3D start = arc.startPoint();
    const Vertex3D end = arc.endPoint();
    rapidTo(start);
    // Where the controller stands once the arc begins.
    Vertex3D here = position;
    if (position != start) {
        emitMove(QStringLiteral("G1 "), start, FeedMove);
        here = start;
    }

    // A controller cuts a full circle for an arc that ends where it starts, so
    // that form is kept for real full circles only.
    const bool fullCircle = std::fabs(arc.endAngle() - arc.startAngle()) >= kFullCircleDegrees;
    const bool endsHere =
        sameXY(end, here) || formatCoordinates(end, Across) == formatCoordinates(here, Across);
    if (!fullCircle && endsHere) {
        if (end != here && formatCoordinates(end, FeedMove) != formatCoordinates(here, FeedMove)) {
            emitMove(QStringLiteral("G1 "), end, FeedMove);
            position = end;
        } else {
            position = here;
        }
        return;
    }

    const QString direction =
        arc.startAngle() < arc.endAngle() ? QStringLiteral("G3 ") : QStringLiteral("G2 ");
    // A relative centre is read by the controller from where the arc begins,
    // which is past the bridging feed move when one was written.
    const Vertex3D centre = ijkRelative ? arc.centre() - here : arc.centre();
    emitLine(direction + formatCoordinates(end, FeedMove) + formatCoordinates(centre, Centre));
    position = end;
}

void GCodePainterBasic::moveAtSafeHeight(Vertex3D target, bool noOutput)
{
    target.setZ(rapidHeight());
    if (noOutput) {
        setPosition(target);
    } else {
        rapidTo(target);
    }
}

void GCodePainterBasic::changeTool(int toolNumber, int templateSlot)
{
    const double feed = feedOf(toolNumber);
    if (toolNumber == currentTool) {
        // The feed factor of this tool path must hold even without a change.
        if (formatGCodeNumber(feed) != lastFeed) {
            emitFeed(feed);
        }
        return;
    }
    const QString up = QStringLiteral("G0 Z") + formatGCodeNumber(rapidHeight());
    // The spindle stops only with the cutter out of the material.
    if (positionInvalid || std::fabs(position.z() - rapidHeight()) > kPainterTolerance) {
        emitLine(up);
    }
    emitLine(QStringLiteral("M5 (stop spindle)"));
    emitFeed(feed);
    emitLine(up);
    positionInvalid = true;
    if (config != nullptr) {
        const Vertex3D location = repository->toolChangeLocation();
        emitLines(config->toolChangeLines(templateSlot, toolNumber, location.x(), location.y(),
                                          location.z()));
    }
    emitLine(QStringLiteral("M3 S") +
             formatGCodeNumber(repository->tool(toolNumber)->spindleSpeed()));
    currentTool = toolNumber;
}

void GCodePainterBasic::emitStepBlock()
{
    const Vertex3D start = chainInfo.passStart();
    emitLine(
        QStringLiteral("#%1=[#%1+%2]")
            .arg(QString::number(firstVariable), formatGCodeNumber(chainInfo.passOffset().z())));
    emitMove(QStringLiteral("G0 "), Vertex3D(start.x(), start.y(), rapidHeight()), UpDown);
    emitMove(QStringLiteral("G0 "), start, Across);
    emitMove(QStringLiteral("G0 "), start, PassLevel);
}

QString GCodePainterBasic::commentName(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || category == QChar::Other_Control ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            continue;
        }
        cleaned.append(c);
    }
    return cleaned;
}

QString GCodePainterBasic::assemble(QStringList& lines)
{
    QString text;
    while (!lines.isEmpty()) {
        const QString line = lines.takeFirst();
        const QString label = QStringLiteral("N%1   ").arg(lineNumber++);
        if (showLineNumbers) {
            text += label;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}
