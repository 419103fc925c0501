/*
 * Draws path pieces onto a painter, whole or over a fraction of their length. It also finds the
 * point at a fraction of that length and collects the routes to pieces that carry a tool. Each
 * walk carries the root and a depth, so an insert can lay out its placed copies of a block through
 * PlacedCopies and descend one level into them. Chains and collections are walked part by part,
 * with fractions turned into lengths along the parts. The mode passed down selects paths by
 * whether they have a tool.
 */
#include "pathmodel/PathPrimitive.h"

#include "pathmodel/ArcInfo.h"
#include "pathmodel/CuttingStrategy.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/PlacedCopies.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolPathCollector.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char* const kSource = ".\\PathPrimitive";

// Pieces that are not paths always pass; mode 1 keeps only paths without a tool, mode 2 only those
// with one, any other mode all.
bool passesFilter(const PathPrimitive& p, int mode)
{
    if (!p.isPath()) {
        return true;
    }
    switch (mode) {
    case 1:
        return p.toolId() == 0;
    case 2:
        return p.toolId() != 0;
    default:
        return true;
    }
}

// The signed sweep in degrees. A closed arc whose angles are equal is a full
// circle, as its length says.
double arcSweep(const PathPrimitive& arc)
{
    const double sweep = arc.endAngle() - arc.startAngle();
    if (sweep == 0.0 && arc.isClosed()) {
        return 360.0;
    }
    return sweep;
}

// The point of an arc at length fraction f, its z running linearly from the
// start point's to the end point's.
Vertex3D arcPoint(const PathPrimitive& arc, double f)
{
    // The angle moves by the signed sweep, so a clockwise arc runs backwards in angle; start 0,
    // end 90 and f 0.5 give 45 degrees.
    const double a = degreesToRadians(arc.startAngle() + arcSweep(arc) * f);
    const Vertex3D start = arc.endpoint(false);
    const Vertex3D end = arc.endpoint(true);
    return Vertex3D(arc.center().x() + arc.radius() * std::cos(a),
                    arc.center().y() + arc.radius() * std::sin(a),
                    start.z() + f * (end.z() - start.z()));
}

[[noreturn]] void raiseWrongArgument()
{
    raiseError("wrong argument", kSource, 500);
}

} // namespace

void PathPrimitive::paint(MyPainter* painter, ToolRepository* tools, const PathPrimitive* root,
                          const std::vector<Transformation>& transformations, int mode) const
{
    paintAt(painter, tools, root, transformations, mode, 0);
}

// Collections hand on to their parts before the filter, so each part is filtered by its own kind.
// The transformations apply in order.
void PathPrimitive::paintAt(MyPainter* painter, ToolRepository* tools, const PathPrimitive* root,
                            const std::vector<Transformation>& transformations, int mode,
                            int depth) const
{
    if (type_ == PrimitiveType::COLLECTION) {
        for (const PathPrimitive* child : children_) {
            child->paintAt(painter, tools, root, transformations, mode, depth);
        }
        return;
    }
    if (!passesFilter(*this, mode)) {
        return;
    }
    if (mode == 2 && type_ == PrimitiveType::INSERT) {
        // Element by element the block's tool paths would reach the painter
        // without their passes and tool change; walked like the tree they
        // are cut.
        PlacedCopies copies(*this, root, depth);
        for (int copy = 0; copy < copies.count(); ++copy) {
            copies.at(copy).paintAt(painter, tools, root, transformations, mode, depth + 1);
        }
        return;
    }

    std::unique_ptr<PathPrimitive> placed;
    const PathPrimitive* target = this;
    // The transformations act on a scratch copy owned by placed and freed on return, so this piece
    // itself is not moved.
    if (!transformations.empty()) {
        placed = scratchCopy();
        for (const Transformation& t : transformations) {
            placed->transform(t);
        }
        target = placed.get();
    }

    // In mode 2 every path reaching here has a tool; painted bare it would be
    // cut at full depth in one plunge, without its tool change.
    const bool cutAsWhole = toolId() != 0 && (topLevelToolPath_ || (mode == 2 && isPath()));
    // A tooled top-level tool path, or any tooled path in mode 2, is cut by the strategy for its
    // tool. Everything else is drawn as bare geometry.
    if (cutAsWhole) {
        CuttingStrategy strategy(tools, toolId());
        strategy.cut(target, root, painter);
    } else {
        target->paintPrimitiveAt(painter, root, mode, depth);
    }
}

bool PathPrimitive::holdsTool(const PathPrimitive* root) const
{
    return holdsToolAt(root, 0);
}

// True if this piece, a part below it, or the block an insert places carries a tool. Parts keep
// the depth, while an insert's copy goes one level deeper.
bool PathPrimitive::holdsToolAt(const PathPrimitive* root, int depth) const
{
    if (toolId() != 0) {
        return true;
    }
    if (type_ == PrimitiveType::INSERT) {
        // Every copy places the same block; found as the walks find it.
        PlacedCopies copies(*this, root, depth);
        return copies.count() > 0 && copies.at(0).holdsToolAt(root, depth + 1);
    }
    return std::any_of(children_.begin(), children_.end(),
                       [&](const PathPrimitive* child) { return child->holdsToolAt(root, depth); });
}

void PathPrimitive::paintPrimitive(MyPainter* painter, const PathPrimitive* root, int mode) const
{
    paintPrimitiveAt(painter, root, mode, 0);
}

// Draws bare geometry with no cutting strategy; every part and copy drawn is filtered again by
// mode.
void PathPrimitive::paintPrimitiveAt(MyPainter* painter, const PathPrimitive* root, int mode,
                                     int depth) const
{
    if (!passesFilter(*this, mode)) {
        return;
    }
    switch (type_) {
    case PrimitiveType::LINE:
        painter->drawLine(endpoints_[0], endpoints_[1]);
        break;
    case PrimitiveType::ARC:
        painter->drawArc(
            ArcInfo(center(), radius(), startAngle(), endAngle(), endpoints_[0], endpoints_[1]));
        break;
    case PrimitiveType::POINT:
        painter->drawPoint(center());
        break;
    case PrimitiveType::WAYPOINT:
        painter->drawWaypoint(center());
        break;
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
        for (const PathPrimitive* child : children_) {
            child->paintPrimitiveAt(painter, root, mode, depth);
        }
        break;
    case PrimitiveType::INSERT: {
        PlacedCopies copies(*this, root, depth);
        for (int copy = 0; copy < copies.count(); ++copy) {
            copies.at(copy).paintPrimitiveAt(painter, root, mode, depth + 1);
        }
        break;
    }
    case PrimitiveType::UNKNOWN:
        break;
    }
}

void PathPrimitive::paintRange(MyPainter* painter, const PathPrimitive* root, int mode, double from,
                               double to) const
{
    paintRangeAt(painter, root, mode, from, to, 0);
}

// Paints the stretch between fractions from and to of this piece's length. Both are clamped to
// 0..1, and a from past to raises an error. Stretches shorter than kPointTolerance are skipped.
void PathPrimitive::paintRangeAt(MyPainter* painter, const PathPrimitive* root, int mode,
                                 double from, double to, int depth) const
{
    if (!passesFilter(*this, mode)) {
        return;
    }
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (from > to) {
        raiseError("at this time feature not supported", kSource, 305);
    }

    switch (type_) {
    case PrimitiveType::LINE: {
        const Vertex3D d = endpoints_[1] - endpoints_[0];
        if (d.length() * (to - from) < kPointTolerance) {
            return;
        }
        // A line of length 10 painted from 0.2 to 0.5 draws from 2 to 5 along it.
        painter->drawLine(endpoints_[0] + d * from, endpoints_[0] + d * to);
        break;
    }
    case PrimitiveType::ARC: {
        const double sweep = arcSweep(*this) * (to - from);
        if (std::fabs(radius() * degreesToRadians(sweep)) < kPointTolerance) {
            return;
        }
        // At fraction 0 or 1 the stored end points are used rather than recomputed ones.
        const Vertex3D a = isNearZero(from) ? endpoints_[0] : arcPoint(*this, from);
        const Vertex3D b = isNearZero(to - 1.0) ? endpoints_[1] : arcPoint(*this, to);
        if (isNearZero(sweep)) {
            // A controller runs an arc whose ends coincide as a full circle;
            // over so small a sweep the chord is the arc.
            painter->drawLine(a, b);
            return;
        }
        const double fromAngle = startAngle() + arcSweep(*this) * from;
        const double toAngle = startAngle() + arcSweep(*this) * to;
        painter->drawArc(ArcInfo(center(), radius(), fromAngle, toAngle, a, b));
        break;
    }
    case PrimitiveType::POINT:
        painter->drawPoint(center());
        break;
    case PrimitiveType::WAYPOINT:
        painter->drawWaypoint(center());
        break;
    case PrimitiveType::INSERT: {
        // The copies of an array follow each other as the parts of a chain
        // of equal length would.
        PlacedCopies copies(*this, root, depth);
        const int n = copies.count();
        if (n == 0) {
            break;
        }
        // The stretch in units of copies. With n=4, from 0.3 and to 0.6, a=1.2 and b=2.4, so copy
        // 1 is painted from 0.2 to 1 and copy 2 from 0 to 0.4. The min with n-1 keeps from=1 on
        // the last copy.
        const double a = from * n;
        const double b = to * n;
        const int first = std::min(static_cast<int>(std::floor(a)), n - 1);
        const int last = std::max(first, std::min(static_cast<int>(std::ceil(b)) - 1, n - 1));
        for (int copy = first; copy <= last; ++copy) {
            const double u = std::clamp(a - copy, 0.0, 1.0);
            const double w = std::clamp(b - copy, 0.0, 1.0);
            copies.at(copy).paintRangeAt(painter, root, mode, u, w, depth + 1);
        }
        break;
    }
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        const double total = length();
        const double a = total * from;
        const double b = total * to;
        double acc = 0.0;
        for (const PathPrimitive* child : children_) {
            const double m = child->length();
            if (m <= 0.0) {
                // A part without length (a point, a waypoint) has no fraction
                // of its own: within the stretch it is painted whole.
                if (acc > b) {
                    break;
                }
                if (acc >= a) {
                    child->paintRangeAt(painter, root, mode, 0.0, 1.0, depth);
                }
                continue;
            }
            // A part ending before the stretch begins is passed over; acc sums the lengths before
            // the current part.
            if (acc < a && a > acc + m) {
                acc += m;
                continue;
            }
            // Parts of 4 and 6 painted from 0.2 to 0.7 give a=2 and b=7. The first part is painted
            // from 0.5 to 1 and the second from 0 to 0.5, where w below 1 ends the walk.
            const double u = acc < a ? (a - acc) / m : 0.0;
            const double w = acc + m < b ? 1.0 : (b - acc) / m;
            child->paintRangeAt(painter, root, mode, u, w, depth);
            if (w < 1.0) {
                break;
            }
            acc += m;
        }
        break;
    }
    case PrimitiveType::UNKNOWN:
        break;
    }
}

Vertex3D PathPrimitive::pointAt(const PathPrimitive* root, double t) const
{
    // Drops t's whole part: 2.25 and -0.75 both give 0.25, and 1 gives 0, the start.
    return pointAtFraction(root, t - std::floor(t), 0);
}

Vertex3D PathPrimitive::pointAtFraction(const PathPrimitive* root, double f, int depth) const
{
    switch (type_) {
    case PrimitiveType::LINE:
        return endpoints_[0] + (endpoints_[1] - endpoints_[0]) * f;
    case PrimitiveType::ARC:
        return arcPoint(*this, f);
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        return center();
    case PrimitiveType::INSERT: {
        // The copies of an array follow each other as in paintRange.
        PlacedCopies copies(*this, root, depth);
        const int n = copies.count();
        if (n == 0) {
            raiseWrongArgument();
        }
        // With n=4 and f=0.6, f*n=2.4 picks copy 2 at 0.4; f=1 picks the last copy at 1.
        const int copy = std::min(static_cast<int>(std::floor(f * n)), n - 1);
        return copies.at(copy).pointAtFraction(root, std::min(f * n - copy, 1.0), depth + 1);
    }
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        if (children_.empty()) {
            raiseWrongArgument();
        }
        const double target = length() * f;
        double acc = 0.0;
        for (const PathPrimitive* child : children_) {
            // A part without length holds no stretch to find the point in.
            const double m = child->length();
            if (m <= 0.0 || acc + m < target) {
                acc += m;
                continue;
            }
            // At the exact end of a part the fraction is 1 and the answer is
            // that part's end, where the next part begins.
            return child->pointAtFraction(root, std::min((target - acc) / m, 1.0), depth);
        }
        // Left here: a container without length, or a target that rounding
        // put beyond the sum of the parts.
        if (target <= 0.0) {
            return children_.front()->pointAtFraction(root, 0.0, depth);
        }
        return children_.back()->pointAtFraction(root, 1.0, depth);
    }
    case PrimitiveType::UNKNOWN:
        break;
    }
    raiseWrongArgument();
}

void PathPrimitive::visitToolPaths(ToolPathCollector& collector, const PathPrimitive* root) const
{
    visitToolPathsAt(collector, root, 0);
}

void PathPrimitive::visitToolPathsAt(ToolPathCollector& collector, const PathPrimitive* root,
                                     int depth) const
{
    // currentPath is pushed with this id here and popped on exit, so the two must stay paired for
    // the ids to form the route from the walk's start. A tooled piece records that route and no
    // parts below it are visited.
    collector.currentPath.append(id_);
    if (toolId() != 0) {
        collector.paths.append(collector.currentPath);
    } else if (!isPath()) {
        for (const PathPrimitive* child : children_) {
            child->visitToolPathsAt(collector, root, depth);
        }
    }
    if (type_ == PrimitiveType::INSERT) {
        const PathPrimitive* block = blockOfInsert(root, depth);
        // A block once found without tool paths is remembered and not walked again for later
        // inserts of it; found is the count before the walk.
        if (block != nullptr && !collector.blocksWithoutToolPaths.contains(block)) {
            const qsizetype found = collector.paths.size();
            block->visitToolPathsAt(collector, root, depth + 1);
            if (collector.paths.size() == found) {
                collector.blocksWithoutToolPaths.insert(block);
            }
        }
    }
    collector.currentPath.removeLast();
}

ChainInfo PathPrimitive::makeChainInfo() const
{
    // A piece with a parent is named after both, its own name first.
    const QString chainName =
        parent_ != nullptr ? name_.text() + " - " + parent_->name_.text() : name_.text();
    // The chain's height is the top z of its bounding box.
    ChainInfo chain(chainName, closed_, endpoints_[0], endpoints_[1], boundingBox().max().z(),
                    workSafeDepth(), toolId());
    chain.setFeedFactor(feedOverride());
    return chain;
}
