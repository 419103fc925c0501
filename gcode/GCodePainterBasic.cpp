/*
 * Writes the moves, tool changes and pass steps that every dialect shares, building each move line
 * in a stack buffer and handing it to the dialect through emitLine. The controller's place is kept
 * in position, and positionInvalid is set wherever it is unknown (at the start, after a tool
 * change, after a tool path), so moves are left out only when the place is known. Z words of
 * cutting moves are written relative to the pass variable #firstVariable, so one body of lines
 * serves every pass once emitStepBlock raises that variable.
 */
#include "gcode/GCodePainterBasic.h"

#include "gcode/GCodeConfig.h"
#include "gcode/GCodeNumber.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolRepository.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// An arc whose end lies on its start is a full circle only with this sweep.
constexpr double kFullCircleDegrees = 360.0 - kPointTolerance;

// Room for one line of moves: a prefix and five numbers with their words.
constexpr int kLineRoom = 6 * kGCodeNumberMaxLength + 64;

// Copies the text without its terminating null and answers the new end; lines are built from such
// ends, never from a terminator.
char* put(char* out, const char* text)
{
    while (*text != '\0') {
        *out++ = *text++;
    }
    return out;
}

// A value isNearZero accepts is written as 0, so a tiny leftover gives "0" rather than a sign and
// a long run of decimals.
char* putCoordinate(char* out, double value)
{
    return writeGCodeNumber(isNearZero(value) ? 0.0 : value, out);
}

char* putInteger(char* out, int value)
{
    return std::to_chars(out, out + 12, value).ptr;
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

// Example for FeedMove with point (10, 2.5, -1) and firstVariable 30: "X10  Y2.5  Z[-1+#30]  ".
// Every form ends in two spaces, so forms can follow one another in a line as drawArc does; an
// unknown mode writes nothing.
char* GCodePainterBasic::writeCoordinates(char* out, const Vertex3D& point, int mode) const
{
    switch (mode) {
    case FeedMove:
        out = putCoordinate(put(out, "X"), point.x());
        out = putCoordinate(put(out, "  Y"), point.y());
        out = putCoordinate(put(out, "  Z["), point.z());
        return put(putInteger(put(out, "+#"), firstVariable), "]  ");
    case PassLevel:
        out = putCoordinate(put(out, "Z["), point.z());
        return put(putInteger(put(out, "+#"), firstVariable), "]  ");
    case Across:
        out = putCoordinate(put(out, "X"), point.x());
        return put(putCoordinate(put(out, "  Y"), point.y()), "  ");
    case Centre:
        out = putCoordinate(put(out, "I"), point.x());
        return put(putCoordinate(put(out, "  J"), point.y()), "  ");
    case UpDown:
        return put(putCoordinate(put(out, "Z"), point.z()), "  ");
    default:
        return out;
    }
}

QString GCodePainterBasic::formatCoordinates(const Vertex3D& point, int mode) const
{
    char text[kLineRoom];
    return QString::fromLatin1(text, writeCoordinates(text, point, mode) - text);
}

// Compares the words the mode writes, as text, so points that round to the same digits count as
// equal.
bool GCodePainterBasic::sameCoordinates(const Vertex3D& a, const Vertex3D& b, int mode) const
{
    // Most points compared are far apart: their texts are not written.
    const bool writesXY = mode == FeedMove || mode == Across || mode == Centre;
    const bool writesZ = mode == FeedMove || mode == PassLevel || mode == UpDown;
    if ((writesXY &&
         (!gcodeNumbersMayMatch(a.x(), b.x()) || !gcodeNumbersMayMatch(a.y(), b.y()))) ||
        (writesZ && !gcodeNumbersMayMatch(a.z(), b.z()))) {
        return false;
    }
    char textA[kLineRoom];
    char textB[kLineRoom];
    const char* endA = writeCoordinates(textA, a, mode);
    const char* endB = writeCoordinates(textB, b, mode);
    return std::string_view(textA, endA - textA) == std::string_view(textB, endB - textB);
}

void GCodePainterBasic::emitText(const char* begin, const char* end)
{
    // Assigned, not built anew: the line's memory serves every line.
    lineText_ = QLatin1StringView(begin, end - begin);
    emitLine(lineText_);
}

void GCodePainterBasic::emitMove(const char* prefix, const Vertex3D& point, int mode)
{
    char text[kLineRoom];
    emitText(text, writeCoordinates(put(text, prefix), point, mode));
}

// The F text is kept so that changeTool can tell whether the same tool's feed would be written
// differently.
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

// Travel goes up to rapid height, across, then down. The first check uses the target as given,
// within kPainterTolerance; the second uses it after raising z to the safe level. Example:
// safeDepth 2 and target z -5 give z -2, where position then ends; the callers feed the rest of
// the way down. The Z up line is written even when the tool is already at that height.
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
    emitMove("G0 ", Vertex3D(0.0, 0.0, height), UpDown);
    emitMove("G0 ", target, Across);
    setPosition(Vertex3D(target.x(), target.y(), height));
    if (position != target) {
        emitMove("G0 ", target, UpDown);
    }
    position = target;
}

void GCodePainterBasic::drawLine(Vertex3D from, Vertex3D to)
{
    rapidTo(from);
    // The rapid may have stopped at the safe level above from.
    if (position != from) {
        emitMove("G1 ", from, FeedMove);
    }
    emitMove("G1 ", to, FeedMove);
    position = to;
}

void GCodePainterBasic::drawPoint(Vertex3D p)
{
    rapidTo(p);
    if (position != p) {
        emitMove("G1 ", p, FeedMove);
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
        emitMove("G1 ", start, FeedMove);
        here = start;
    }

    // A controller cuts a full circle for an arc that ends where it starts, so
    // that form is kept for real full circles only.
    const bool fullCircle = std::fabs(arc.endAngle() - arc.startAngle()) >= kFullCircleDegrees;
    // An arc that is not a full circle but ends where it begins, in Vertex3D terms or in written X
    // and Y, would be cut as a full circle; it becomes a straight feed to end, or no line when end
    // is also written as here.
    const bool endsHere = sameXY(end, here) || sameCoordinates(end, here, Across);
    if (!fullCircle && endsHere) {
        if (end != here && !sameCoordinates(end, here, FeedMove)) {
            emitMove("G1 ", end, FeedMove);
            position = end;
        } else {
            position = here;
        }
        return;
    }

    // A relative centre is read by the controller from where the arc begins,
    // which is past the bridging feed move when one was written.
    const Vertex3D centre = ijkRelative ? arc.centre() - here : arc.centre();
    char text[kLineRoom];
    // startAngle < endAngle is counter-clockwise (G3), otherwise clockwise (G2). Example with
    // ijkRelative, centre (5, 5) and here (10, 5): the line ends in "I-5  J0  ".
    char* p = put(text, arc.startAngle() < arc.endAngle() ? "G3 " : "G2 ");
    p = writeCoordinates(writeCoordinates(p, end, FeedMove), centre, Centre);
    emitText(text, p);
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

// For another tool: up to rapid height unless known to be there, spindle stop, the new feed, up
// again, the template lines with the change location, then spindle start at the tool's speed.
// positionInvalid makes the next rapidTo write all its moves.
void GCodePainterBasic::changeTool(int toolNumber, int templateSlot)
{
    // feedOf reads chainInfo, so the dialects assign the tool path before calling setTool.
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

// Example: firstVariable 30 and pass offset z -0.5 give "#30=[#30+-0.5]", then Z at rapid height,
// X Y of the pass start and its Z relative to #30. position is not updated here; the dialects mark
// it invalid in endChain.
void GCodePainterBasic::emitStepBlock()
{
    const Vertex3D start = chainInfo.passStart();
    emitLine(
        QStringLiteral("#%1=[#%1+%2]")
            .arg(QString::number(firstVariable), formatGCodeNumber(chainInfo.passOffset().z())));
    emitMove("G0 ", Vertex3D(start.x(), start.y(), rapidHeight()), UpDown);
    emitMove("G0 ", start, Across);
    emitMove("G0 ", start, PassLevel);
}

// Parentheses would end or open the comment early and control or line separator characters would
// break the line. Example: "Pocket (A)" becomes "Pocket A".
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

// lineNumber is passed by reference, so a later call continues the numbering.
QString GCodePainterBasic::assemble(std::initializer_list<GCodeLines*> lists)
{
    return GCodeLines::take(lists, lineNumber, showLineNumbers);
}

QString GCodePainterBasic::assemble(QStringList& lines)
{
    GCodeLines text;
    text.append(lines);
    lines.clear();
    return assemble({&text});
}
