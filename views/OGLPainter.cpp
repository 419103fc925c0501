/*
 * Turns the tree walk into lines on a GLLineSink for the 3-D view: every line, point, arc and
 * waypoint is drawn once per depth pass of the current chain, passes lying too close on the screen
 * to the first are skipped, and rapid moves are drawn up, over and down at the rapid-move height.
 * The constructor reads the camera from the sink once to fix the view centre and the world length
 * of ten pixels, which sizes chevrons, crosses, arc division and pass thinning. position_ follows
 * the tool: each primitive first travels to its start and then leaves position_ at its end, so
 * chevrons can be left out where a piece continues from the last. beginChain must come before a
 * tool path's pieces so chain_ holds its pass count and offset, and endChain resets it.
 */
#include "views/OGLPainter.h"

#include "pathmodel/Matrix3x3.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolRepository.h"
#include "views/GLLineSink.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

// The table of the arcs of the old fixed division; an arc now takes every
// point of it, every second, fourth or eighth point, or the points of a table
// two or four times as fine, as its size on the screen needs. The finest
// table keeps arcs within half a pixel up to a radius of 6,600 pixels; beyond
// that, zoomed far into a large drawing, every arc of it would otherwise take
// thousands of segments that the screen shows only a few of.
constexpr int kTableSize = 64;
// The bounds arcSteps keeps to; the upper one is also the size of the finest table, so every
// division of 8 to 256 steps reads it with a whole stride, e.g. 64 steps take every fourth entry.
constexpr int kMinArcSteps = 8;
constexpr int kMaxArcSteps = 256;

// The sines and cosines of the finest table's steps, shared by every painter;
// every coarser table's steps are among them.
struct ArcTable
{
    // Entry i holds the sine and cosine of i/256 of a turn; i = 64 is a quarter turn, with sine 1
    // and cosine 0.
    ArcTable()
    {
        for (int i = 0; i < kMaxArcSteps; ++i) {
            const double angle = i * kTwoPi / kMaxArcSteps;
            sine[i] = std::sin(angle);
            cosine[i] = std::cos(angle);
        }
    }
    std::array<double, kMaxArcSteps> sine;
    std::array<double, kMaxArcSteps> cosine;
};

// A function-local static, built on the first call and shared afterwards; C++ makes that first
// construction happen once even across threads.
const ArcTable& arcTable()
{
    static const ArcTable table;
    return table;
}

// Ascending candidate grid spacings; drawGrid takes the first that is at least a thirtieth of the
// zoom.
constexpr std::array<double, 9> kGridSteps = {0.1, 0.5, 1, 5, 10, 50, 100, 500, 1000};

// Passes the lines drawn through it on as lines of a fixed size on the screen
// about one anchor.
class AnchoredSink : public GLLineSink
{
public:
    // Only line is changed: every state call and the view matrices pass straight through, and each
    // line goes on as a screenLine about anchor_ with its ends as offsets from it.
    AnchoredSink(GLLineSink* sink, const Vertex3D& anchor) : sink_(sink), anchor_(anchor) {}

    std::array<double, 4> viewport() const override { return sink_->viewport(); }
    Matrix4D projection() const override { return sink_->projection(); }
    Matrix4D modelview() const override { return sink_->modelview(); }
    void setColor(double red, double green, double blue) override
    {
        sink_->setColor(red, green, blue);
    }
    void disableStipple() override { sink_->disableStipple(); }
    void enableStipple(int factor, unsigned short pattern) override
    {
        sink_->enableStipple(factor, pattern);
    }
    void line(const Vertex3D& from, const Vertex3D& to) override
    {
        sink_->screenLine(anchor_, from - anchor_, to - anchor_);
    }
    // Strips become lines between consecutive vertices; previous_ is cleared at both ends so one
    // strip never joins the next.
    void beginStrip() override { previous_.reset(); }
    void stripVertex(const Vertex3D& p) override
    {
        if (previous_) {
            line(*previous_, p);
        }
        previous_ = p;
    }
    void endStrip() override { previous_.reset(); }

private:
    GLLineSink* sink_;
    Vertex3D anchor_;
    std::optional<Vertex3D> previous_;
};

} // namespace

// Scaling the projection by half the viewport size turns clip coordinates into pixels; the inverse
// maps pixel (0,0) to viewCentre_ and a point ten pixels to the right gives pixelLength_. Calling
// arcTable here builds the table before the first arc needs it.
OGLPainter::OGLPainter(ToolRepository* tools, GLLineSink* sink)
    : MyPainter(tools), sink_(sink), labelFont_(sink)
{
    const std::array<double, 4> viewport = sink_->viewport();
    Matrix4D projection = sink_->projection();
    projection.scale(viewport[2] / 2.0, -viewport[3] / 2.0, viewport[2] / 2.0);
    // Maps a world point to pixels from the viewport's centre, y downwards.
    const Matrix4D toPixels = projection * sink_->modelview();
    const Matrix4D fromPixels = toPixels.inverse();
    viewCentre_ = fromPixels.transform(Vector3D(0.0, 0.0, 0.0));
    pixelLength_ = (fromPixels.transform(Vector3D(10.0, 0.0, 0.0)) - viewCentre_).length();
    arcTable();
}

// C++ % keeps the sign of the dividend, so -1 % 64 is -1 and is lifted to 63; 65 gives 1.
int OGLPainter::wrapIndex(int i, int tableSize)
{
    const int r = i % tableSize;
    return r < 0 ? r + tableSize : r;
}

// pixels is the radius on the screen; the largest gap between a chord of an n-step division and
// the arc is pixels * (1 - cos(pi/n)). The count starts at 64, halves while the coarser division
// still keeps within kViewChordError, otherwise doubles until it does or reaches 256. At a limit
// of half a pixel, a radius of 100 pixels stops at 32 steps (about 0.48 pixel; 16 steps would
// stray 1.9).
int OGLPainter::arcSteps(double radius) const
{
    const double pixels = std::abs(radius) * 10.0 / pixelLength_;
    const auto chordError = [pixels](int steps) { return pixels * (1.0 - std::cos(kPi / steps)); };
    int steps = kTableSize;
    while (steps > kMinArcSteps && chordError(steps / 2) <= kViewChordError) {
        steps /= 2;
    }
    while (steps < kMaxArcSteps && chordError(steps) > kViewChordError) {
        steps *= 2;
    }
    return steps;
}

void OGLPainter::setTool(int toolNumber)
{
    toolNumber_ = toolNumber;
}

void OGLPainter::setPaintMode(int mode)
{
    paintMode_ = mode;
}

// A change sets travelSuppressed_ so the next travelTo draws nothing; travelTo clears it again.
void OGLPainter::setShowTravel(bool on)
{
    if (on != showTravel_) {
        travelSuppressed_ = true;
    }
    showTravel_ = on;
}

// Kind 0 is the pen of the paint mode, any other kind a fixed pen: 1 chevrons, 2 rapid moves, 3
// waypoints, selection and axes, 4 grid, 5 box, 6 labels. Stipple is turned off first, so only
// kinds 2 and 5 draw stippled; a paint mode outside 0 to 4 keeps the previous colour.
void OGLPainter::applyColor(int kind)
{
    sink_->disableStipple();
    switch (kind) {
    case 0:
        switch (paintMode_) {
        case 0:
            sink_->setColor(0.4, 0.4, 1.0);
            break;
        case 1: {
            // Tool colours are 0 to 255 per channel; the sink takes 0 to 1.
            const QColor c = tools->tool(toolNumber_)->renderColor();
            sink_->setColor(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0);
            break;
        }
        case 2:
            sink_->setColor(0.6, 0.6, 0.6);
            break;
        case 3:
            sink_->setColor(1.0, 0.0, 0.0);
            break;
        case 4:
            sink_->setColor(0.0, 1.0, 0.0);
            break;
        default:
            break;
        }
        break;
    case 1:
        sink_->setColor(0.4, 0.4, 0.4);
        break;
    case 2:
        sink_->setColor(0.0, 0.8, 0.0);
        sink_->enableStipple(1, 0x8F8F);
        break;
    case 3:
        sink_->setColor(0.0, 1.0, 0.0);
        break;
    case 4:
        sink_->setColor(1.0, 1.0, 1.0);
        break;
    case 5:
        sink_->setColor(0.2, 0.2, 0.0);
        sink_->enableStipple(1, 0x8A8A);
        break;
    case 6:
        sink_->setColor(0.4, 0.4, 0.0);
        break;
    default:
        sink_->setColor(0.0, 0.0, 0.0);
        break;
    }
}

// Draws only for a move to somewhere new with travel shown and not suppressed: a chevron halfway
// along the rapid-height stretch, then per shown pass the lift, the move over and the drop, each
// pass shifted by the pass offset. Suppression is cleared and position_ set whether anything was
// drawn or not.
void OGLPainter::travelTo(const Vertex3D& target)
{
    if (!position_.equals(target, kPainterTolerance) && showTravel_ && !travelSuppressed_) {
        const double h = tools->g00Height();
        const Vertex3D a(position_.x(), position_.y(), h);
        const Vertex3D b(target.x(), target.y(), h);
        drawDirectionArrow((a + b) / 2.0, b - a, 1);
        applyColor(2);
        Vertex3D p = position_;
        Vertex3D t = target;
        for (int k = 0; k < chain_.passCount(); ++k) {
            if (passShows(k)) {
                const Vertex3D up(p.x(), p.y(), h);
                const Vertex3D over(t.x(), t.y(), h);
                sink_->line(p, up);
                sink_->line(up, over);
                sink_->line(over, t);
            }
            p += chain_.passOffset();
            t += chain_.passOffset();
        }
    }
    travelSuppressed_ = false;
    position_ = target;
}

bool OGLPainter::passShows(int k) const
{
    // Pass 0 always shows; pass k shows when its offset from the first, in pixels, reaches
    // kViewThinning. With ten pixels per world unit and an offset of 0.5, pass 1 lies 5 pixels
    // away.
    return k == 0 || (chain_.passOffset() * k).length() * 10.0 / pixelLength_ >= kViewThinning;
}

void OGLPainter::drawDirectionArrow(const Vertex3D& at, const Vertex3D& direction, int colorKind)
{
    // Mode 2 leaves out the chevron of a piece that starts where the last one ended; callers draw
    // the chevron before travelTo moves position_.
    if (arrowMode_ == 2 && position_.equals(at, kPainterTolerance)) {
        return;
    }
    applyColor(colorKind);
    const double l = direction.length();
    // A zero-length direction has no heading: the pen is set but no chevron drawn.
    if (isNearZero(l)) {
        return;
    }
    // Scaled to ten pixels; each stroke runs from the tip ten pixels ahead of at to a point ten
    // pixels behind it, turned 15 degrees one way or the other.
    const Vertex3D d = direction / l * pixelLength_;
    // The turns of the chevron's two strokes, made once: a drawing has a
    // chevron for nearly every piece.
    static const Matrix3x3 left = rotationAboutZ(degreesToRadians(15.0));
    static const Matrix3x3 right = rotationAboutZ(degreesToRadians(-15.0));
    sink_->screenLine(at, d, -(left * d));
    sink_->screenLine(at, d, -(right * d));
}

// Only the painter's first primitive is recorded, and only lines and arcs (piece true) can count
// as left out; it must run before travelTo moves position_.
void OGLPainter::noteFirst(const Vertex3D& start, bool piece)
{
    if (!drawnAny_) {
        drawnAny_ = true;
        firstChevronLeftOut_ =
            piece && arrowMode_ == 2 && position_.equals(start, kPainterTolerance);
    }
}

void OGLPainter::drawLine(Vertex3D from, Vertex3D to)
{
    noteFirst(from, true);
    // The chevron and noteFirst compare with position_ before travelTo moves it to from; in the
    // other order every line would look continued.
    if (arrowMode_ != 0) {
        drawDirectionArrow(from, to - from, 1);
    }
    travelTo(from);
    position_ = to;
    applyColor(0);
    for (int k = 0; k < chain_.passCount(); ++k) {
        if (passShows(k)) {
            sink_->line(from, to);
        }
        from += chain_.passOffset();
        to += chain_.passOffset();
    }
}

void OGLPainter::drawCross(Vertex3D p)
{
    // pixelLength_ is ten pixels, so each arm reaches ten pixels from the point and the cross
    // spans twenty, at any zoom.
    const double l = pixelLength_;
    for (int k = 0; k < chain_.passCount(); ++k) {
        if (passShows(k)) {
            sink_->screenLine(p, Vertex3D(-l, 0.0, 0.0), Vertex3D(l, 0.0, 0.0));
            sink_->screenLine(p, Vertex3D(0.0, -l, 0.0), Vertex3D(0.0, l, 0.0));
        }
        p += chain_.passOffset();
    }
}

void OGLPainter::drawPoint(Vertex3D p)
{
    noteFirst(p, false);
    travelTo(p);
    position_ = p;
    applyColor(0);
    drawCross(p);
}

void OGLPainter::drawWaypoint(Vertex3D p)
{
    noteFirst(p, false);
    travelTo(p);
    position_ = p;
    // Waypoints take the fixed pen of kind 3 whatever the paint mode.
    applyColor(3);
    drawCross(p);
}

void OGLPainter::drawArc(ArcInfo arc)
{
    const double a0 = arc.startAngle();
    const double a1 = arc.endAngle();
    const double r = arc.radius();
    const Vertex3D c = arc.centre();
    Vertex3D s = arc.startPoint();
    Vertex3D e = arc.endPoint();
    noteFirst(s, true);

    if (arrowMode_ != 0) {
        // Angles are in degrees; the chevron follows the radius turned a quarter turn towards
        // travel, anticlockwise when the end angle is larger.
        const double turn = degreesToRadians(a1 > a0 ? 90.0 : -90.0);
        drawDirectionArrow(s, rotationAboutZ(turn) * (s - c), 1);
    }
    travelTo(s);
    position_ = e;
    applyColor(0);
    // A zero sweep still travels and sets the position but draws no strip.
    if (a1 == a0) {
        return;
    }

    // The table points strictly between the end angles' table steps, in the
    // direction of travel; a point may coincide with an end point.
    const int steps = arcSteps(r);
    const int stride = kMaxArcSteps / steps;
    const double tableStep = 360.0 / steps;
    // With 32 steps (11.25 degrees) and an arc from 10 to 50, first is 0 and last 4, so j runs 1
    // to 4 (11.25 to 45); from 50 to 10, j runs 4 down to 1. Negative angles give negative j,
    // which wrapIndex folds into the table.
    const int first = static_cast<int>(std::floor(a0 / tableStep));
    const int last = static_cast<int>(std::floor(a1 / tableStep));
    const int from = a1 > a0 ? first + 1 : first;
    const int to = a1 > a0 ? last : last + 1;
    const int step = a1 > a0 ? 1 : -1;
    const ArcTable& table = arcTable();
    for (int k = 0; k < chain_.passCount(); ++k) {
        if (!passShows(k)) {
            s += chain_.passOffset();
            e += chain_.passOffset();
            continue;
        }
        sink_->beginStrip();
        sink_->stripVertex(s);
        for (int j = from; step > 0 ? j <= to : j >= to; j += step) {
            const int i = wrapIndex(j, steps) * stride;
            // z follows the angle linearly, so a helical arc rises evenly: from z 0 to -4 over 10
            // to 50 degrees, the point at 22.5 lies at -1.25.
            const double z = s.z() + (j * tableStep - a0) * (e.z() - s.z()) / (a1 - a0);
            sink_->stripVertex(Vertex3D(c.x() + r * table.cosine[i], c.y() + r * table.sine[i], z));
        }
        sink_->stripVertex(e);
        sink_->endStrip();
        s += chain_.passOffset();
        e += chain_.passOffset();
    }
}

void OGLPainter::moveAtSafeHeight(Vertex3D target, bool noOutput)
{
    // The target is lifted to the rapid height; with noOutput the painter jumps there without
    // drawing and clears suppression, so the next travel is drawn.
    target.setZ(tools->g00Height());
    if (noOutput) {
        position_ = target;
        travelSuppressed_ = false;
    } else {
        travelTo(target);
    }
}

void OGLPainter::beginChain(ChainInfo chain)
{
    // The first travel and the moves between passes run under the previous chain_. Each later pass
    // is reached from the level point of the one before; three passes give two such moves.
    // position_ is then put back to the first pass start so the first piece continues from it.
    travelTo(chain.passStart());
    // The moves between the passes run under the previous record, whose pass
    // count is 1 outside a tool path.
    const Vertex3D remembered = position_;
    for (int i = 1; i < chain.passCount(); ++i) {
        position_ = chain.passLevelPoint() + chain.passOffset() * (i - 1);
        travelTo(chain.passStart() + chain.passOffset() * i);
    }
    position_ = remembered;
    chain_ = chain;
    setTool(chain.tool());
}

void OGLPainter::endChain()
{
    // The painter stands at the chain's end, not at the end of the last pass drawn.
    position_ = chain_.chainEnd();
    chain_.reset();
}

void OGLPainter::drawAxes()
{
    // Kind 3 turns the stipple off before the three fixed colours; each axis is fifty pixels long
    // on the screen at any zoom.
    applyColor(3);
    const double l = 5.0 * pixelLength_;
    const Vertex3D origin(0.0, 0.0, 0.0);
    sink_->setColor(1.0, 0.0, 0.0);
    sink_->screenLine(origin, Vertex3D(), Vertex3D(l, 0.0, 0.0));
    sink_->setColor(0.0, 1.0, 0.0);
    sink_->screenLine(origin, Vertex3D(), Vertex3D(0.0, l, 0.0));
    sink_->setColor(0.0, 0.0, 1.0);
    sink_->screenLine(origin, Vertex3D(), Vertex3D(0.0, 0.0, l));
}

double OGLPainter::drawGrid(double zoom)
{
    // Zoom 100 wants at least 3.33, so the step is 5; beyond zoom 30000 the largest step stays.
    double step = kGridSteps.back();
    for (double s : kGridSteps) {
        if (s >= zoom / 30.0) {
            step = s;
            break;
        }
    }
    // The centre snaps towards zero to a multiple of the step, so lines sit on whole steps as the
    // view pans.
    const double cx = step * std::trunc(viewCentre_.x() / step);
    const double cy = step * std::trunc(viewCentre_.y() / step);
    applyColor(4);
    const double b = 2.0 * zoom;

    // The lines on either side of the centre lie at k * step < b.
    double n = std::floor(b / step);
    if (n * step >= b) {
        n -= 1.0;
    }
    if (!(1.0 + 2.0 * n <= kMaxGridLines)) {
        return step;
    }
    sink_->line(Vertex3D(cx - b, cy, 0.0), Vertex3D(cx + b, cy, 0.0));
    sink_->line(Vertex3D(cx, cy - b, 0.0), Vertex3D(cx, cy + b, 0.0));
    for (int k = 1; k <= static_cast<int>(n); ++k) {
        const double e = k * step;
        sink_->line(Vertex3D(cx - b, cy + e, 0.0), Vertex3D(cx + b, cy + e, 0.0));
        sink_->line(Vertex3D(cx - b, cy - e, 0.0), Vertex3D(cx + b, cy - e, 0.0));
        sink_->line(Vertex3D(cx + e, cy - b, 0.0), Vertex3D(cx + e, cy + b, 0.0));
        sink_->line(Vertex3D(cx - e, cy - b, 0.0), Vertex3D(cx - e, cy + b, 0.0));
    }
    return step;
}

void OGLPainter::drawBoundingBox(const BoundingBox& box)
{
    applyColor(5);
    const Vertex3D lo = box.min();
    Vertex3D hi = box.max();
    // The top is lifted to at least zero, so a box wholly below the ground still reaches it, and
    // the stated height includes that lift.
    if (hi.z() < 0.0) {
        hi.setZ(0.0);
    }
    const std::array<Vertex3D, 4> corners = {
        Vertex3D(lo.x(), lo.y(), 0.0), Vertex3D(hi.x(), lo.y(), 0.0), Vertex3D(hi.x(), hi.y(), 0.0),
        Vertex3D(lo.x(), hi.y(), 0.0)};
    for (double z : {lo.z(), hi.z()}) {
        for (int i = 0; i < 4; ++i) {
            const Vertex3D& a = corners[i];
            const Vertex3D& b = corners[(i + 1) % 4];
            sink_->line(Vertex3D(a.x(), a.y(), z), Vertex3D(b.x(), b.y(), z));
        }
    }
    for (const Vertex3D& a : corners) {
        sink_->line(Vertex3D(a.x(), a.y(), lo.z()), Vertex3D(a.x(), a.y(), hi.z()));
    }

    applyColor(6);
    const Vertex3D size = hi - lo;
    const Vertex3D below = lo;
    const Vertex3D above = lo + Vertex3D(0.0, size.y(), 0.0);
    // Label height is a fortieth of the box width: the low corner's coordinates below the box, its
    // size above.
    double h = size.x() / 40.0;
    if (!isNearZero(h)) {
        labelFont_.setPosition(below - Vertex3D(0.0, 1.2 * h, 0.0), h);
        labelFont_.drawCoordinates(lo.x(), lo.y(), lo.z());
        labelFont_.setPosition(above + Vertex3D(0.0, 0.2 * h, 0.0), h);
        labelFont_.drawDimensions(size.x(), size.y(), size.z());
        return;
    }
    // A box without width gets labels of a fixed size on the screen, each
    // about its corner.
    h = pixelLength_;
    // Each label gets its own anchored sink and font, so it keeps a screen size of ten pixels
    // about its own corner.
    AnchoredSink belowSink(sink_, below);
    StrokeFont belowFont(&belowSink);
    belowFont.setPosition(below - Vertex3D(0.0, 1.2 * h, 0.0), h);
    belowFont.drawCoordinates(lo.x(), lo.y(), lo.z());
    AnchoredSink aboveSink(sink_, above);
    StrokeFont aboveFont(&aboveSink);
    aboveFont.setPosition(above + Vertex3D(0.0, 0.2 * h, 0.0), h);
    aboveFont.drawDimensions(size.x(), size.y(), size.z());
}
