/*
 * Geometric queries and edits on path primitives: containment, length, tangent directions,
 * trimming, closest point, and building chains and collections out of owned parts. Each query
 * switches on the primitive's type, and chains and collections answer by recursing into their
 * children. Arcs are read through center, radius and start and end angles in degrees, and lines
 * through their two endpoints. Edits keep a container's endpoints_ and closed_ in step with its
 * children; trim and append end by calling notifyParent, and insertChild calls
 * childEndpointsChanged. A part passes from its unique_ptr into the raw children_ list only once
 * it has been placed.
 */
#include "pathmodel/PathPrimitive.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace {

// Source name passed to raiseError by the geometry routines; kNodeSource is used by addPoint and
// insertChild.
const char* const kSource = ".\\PathPrimitive_tools";
const char* const kNodeSource = ".\\PathPrimitive";

// Only chains and collections hold children; append and insertChild refuse every other type.
bool isContainerType(PrimitiveType type)
{
    return type == PrimitiveType::CHAIN || type == PrimitiveType::COLLECTION;
}

// The direction from one point to another in the XY plane, in degrees in
// [0, 360). Coinciding points have no direction: the zero-division error.
double planeDirection(const Vertex3D& from, const Vertex3D& to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    if (dx == 0.0 && dy == 0.0) {
        Vertex3D().normalized();
    }
    // atan2 gives (-180, 180] after conversion; for example dx = 0, dy = -1 gives -90, which the
    // next step turns into 270.
    double a = radiansToDegrees(std::atan2(dy, dx));
    if (a < 0.0) {
        a += 360.0;
    }
    // A tiny negative angle rounds up to a whole turn, which is 0.
    if (a >= 360.0) {
        a = 0.0;
    }
    return a;
}

// Ignores z, so two points stacked vertically are at distance 0.
double planeDistance(const Vertex3D& a, const Vertex3D& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Restores a container's auto-connect type when one insertion is over,
// however it ends.
class AutoConnectRestorer
{
public:
    AutoConnectRestorer(PathPrimitive& container, AutoConnectType type)
        : container_(container), previous_(container.autoConnectType())
    {
        container_.setAutoConnectType(type);
    }
    ~AutoConnectRestorer() { container_.setAutoConnectType(previous_); }
    AutoConnectRestorer(const AutoConnectRestorer&) = delete;
    AutoConnectRestorer& operator=(const AutoConnectRestorer&) = delete;

private:
    PathPrimitive& container_;
    AutoConnectType previous_;
};

} // namespace

// Each axis is checked on its own against the tolerance, so the near region is a box and not a
// sphere; a difference of exactly kChainTolerance on any axis counts as not near.
bool pointsNear(const Vertex3D& a, const Vertex3D& b)
{
    return std::fabs(a.x() - b.x()) < kChainTolerance &&
           std::fabs(a.y() - b.y()) < kChainTolerance && std::fabs(a.z() - b.z()) < kChainTolerance;
}

// ---------------------------------------------------------------------------
// Points, angles and containment

Vertex3D PathPrimitive::pointOnCircle(double radius, double degrees)
{
    // The point lies on a circle about the origin in the XY plane; callers add the center
    // themselves.
    const double a = degreesToRadians(degrees);
    return {radius * std::cos(a), radius * std::sin(a), 0.0};
}

double PathPrimitive::angleOfPoint(const Vertex3D& p) const
{
    // Raises through planeDirection when p coincides with the center in XY.
    return planeDirection(center(), p);
}

bool PathPrimitive::isAngleOnArc(double degrees) const
{
    // A closed arc is a full circle, so every angle lies on it.
    if (closed_) {
        return true;
    }
    // Measured from the lower of the two angles, so that any turn of
    // either angle or of the angle asked about is handled alike.
    const double low = std::min(startAngle(), endAngle());
    const double sweep = std::fabs(endAngle() - startAngle());
    // Example: start 350, end 380. Then low is 350 and sweep is 30. For 10 degrees, fmod(-340,
    // 360) is -340, which becomes 20, and 20 <= 30, so the angle is on the arc.
    double offset = std::fmod(degrees - low, 360.0);
    if (offset < 0.0) {
        offset += 360.0;
    }
    return offset <= sweep;
}

bool PathPrimitive::isPointOnArc(const Vertex3D& p) const
{
    const double a = angleOfPoint(p);
    // Both the radial distance and the angle must match; z is not compared.
    return isNearZero(planeDistance(center(), p) - radius()) && isAngleOnArc(a);
}

bool PathPrimitive::isPointOnLine(const Vertex3D& p) const
{
    const Vertex3D d = endpoints_[1] - endpoints_[0];
    const Vertex3D u = d.normalized();
    const double len = d.length();
    const Vertex3D rel = p - endpoints_[0];
    // t is the distance of p's projection from the first endpoint, measured along the line.
    // Anything projecting before the start or past the end is rejected before the exact
    // comparison.
    const double t = u.dot(rel);
    if (t < 0.0 || t > len) {
        return false;
    }
    return u * t == rel;
}

bool PathPrimitive::contains(const Vertex3D& p) const
{
    switch (type_) {
    case PrimitiveType::LINE:
        return isPointOnLine(p);
    case PrimitiveType::ARC:
        return isPointOnArc(p);
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        // A point or waypoint contains only its own center.
        return p == center();
    case PrimitiveType::CHAIN:
        return std::any_of(children_.begin(), children_.end(),
                           [&p](const PathPrimitive* child) { return child->contains(p); });
    // Collections, inserts and unknown types never report containment.
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::COLLECTION:
    case PrimitiveType::INSERT:
        break;
    }
    return false;
}

double PathPrimitive::length() const
{
    switch (type_) {
    case PrimitiveType::LINE:
        return (endpoints_[1] - endpoints_[0]).length();
    case PrimitiveType::ARC:
        // Equal angles are a whole circle only when the arc is closed;
        // otherwise they are an arc of no length.
        if (!closed_ && startAngle() == endAngle()) {
            return 0.0;
        }
        // Circumference times the fraction of a turn. If arcSpan gives 90 for radius 2, the result
        // is 2 × 2π × 90 / 360 = π.
        return std::fabs(radius() * kTwoPi *
                         arcSpan(startAngle(), endAngle(), endAngle() >= startAngle()) / 360.0);
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        double sum = 0.0;
        for (const PathPrimitive* child : children_) {
            sum += child->length();
        }
        return sum;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        break;
    }
    return 0.0;
}

// ---------------------------------------------------------------------------
// Directions of travel

double PathPrimitive::tangentAngle(const Vertex3D& p, const PathPrimitive* sub) const
{
    switch (type_) {
    case PrimitiveType::LINE:
        return planeDirection(endpoints_[0], endpoints_[1]);
    case PrimitiveType::ARC: {
        // The tangent is perpendicular to the radius. An arc with start <= end runs
        // counterclockwise, so a point at 0 degrees gives 90. The next step flips that to 270 for
        // an arc running the other way.
        double a = angleOfPoint(p) + 90.0;
        if (a >= 360.0) {
            a -= 360.0;
        }
        if (startAngle() > endAngle()) {
            a += 180.0;
            if (a >= 360.0) {
                a -= 360.0;
            }
        }
        return a;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        return 0.0;
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
        // A container has no single direction; the caller must name the child whose tangent is
        // wanted, and that child must be a direct member.
        if (sub == nullptr) {
            raiseError("subprimititve for tangent calculation not defined", kSource, 712);
        }
        if (std::find(children_.begin(), children_.end(), sub) == children_.end()) {
            raiseError("cannot calculate tangent - object not in chain", kSource, 720);
        }
        return sub->tangentAngle(p, nullptr);
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        break;
    }
    raiseError("feature not supported", kSource, 706);
}

double PathPrimitive::endTangent(bool atEnd) const
{
    switch (type_) {
    case PrimitiveType::LINE:
    case PrimitiveType::ARC:
    case PrimitiveType::POINT:
        return tangentAngle(endpoint(atEnd), nullptr);
    case PrimitiveType::CHAIN:
        if (!children_.empty()) {
            // A chain's travel starts with its first child's start and ends with its last child's
            // end. An empty chain falls through to the error.
            return atEnd ? children_.back()->endTangent(true)
                         : children_.front()->endTangent(false);
        }
        break;
    case PrimitiveType::WAYPOINT:
    case PrimitiveType::COLLECTION:
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        break;
    }
    raiseError("feature not supported", kSource, 771);
}

bool cornerArcAngles(double tangentIn, double tangentOut, double offset, double& arcStart,
                     double& arcEnd)
{
    // g is the turn from the incoming to the outgoing direction, kept in [0, 360]. A positive
    // offset needs a connecting arc only on turns over 180 or of 0; a negative offset needs one
    // only under 180. Example: in 0, out 90, positive offset gives g = 270, so an arc is needed.
    double g = 180.0 - tangentIn + tangentOut;
    if (g < 0.0) {
        g += 360.0;
    }
    if (g > 360.0) {
        g -= 360.0;
    }
    const bool needed = (offset > 0.0 && (g > 180.0 || g == 0.0)) || (offset < 0.0 && g < 180.0);
    if (!needed) {
        return false;
    }
    double s = 0.0;
    double e = 0.0;
    // The arc runs between the two normals on the offset side. For in 0, out 90 and a positive
    // offset, s = -90 and e = 0. End keeps above start for a positive offset and below it for a
    // negative one.
    if (offset >= 0.0) {
        s = tangentIn - 90.0;
        e = tangentOut - 90.0;
        if (s > e) {
            e += 360.0;
        }
    } else {
        s = tangentIn + 90.0;
        e = tangentOut + 90.0;
        if (s < e) {
            s += 360.0;
        }
    }
    // Shifts both angles together by a whole turn when both lie outside [0, 360], so the span
    // stays unchanged.
    if (s > 360.0 && e > 360.0) {
        s -= 360.0;
        e -= 360.0;
    }
    if (s < 0.0 && e < 0.0) {
        s += 360.0;
        e += 360.0;
    }
    arcStart = s;
    arcEnd = e;
    return true;
}

// ---------------------------------------------------------------------------
// Trimming

void PathPrimitive::collapseToPoint(const Vertex3D& p)
{
    type_ = PrimitiveType::POINT;
    setCenter(p);
    // A point has no parts; a chain that shrank to one keeps none.
    deleteChildren();
}

void PathPrimitive::trim(const Vertex3D& p, int kind, int whichEnd, const PathPrimitive* sub)
{
    if (type_ == PrimitiveType::COLLECTION) {
        raiseError("cannot trimm collections!!!", kSource, 777);
    }
    // whichEnd 0 moves the start; any other value moves the end.
    const std::size_t moved = whichEnd == 0 ? 0 : 1;
    // Trimming to where the end already is changes nothing and notifies no one.
    if (p == endpoints_[moved]) {
        return;
    }
    if (type_ == PrimitiveType::CHAIN && kind != ON_PRIMITIVE) {
        raiseError("cannot trimm chains", kSource, 782);
    }

    if (kind == ON_PRIMITIVE) {
        switch (type_) {
        case PrimitiveType::LINE:
            endpoints_[moved] = p;
            break;
        case PrimitiveType::ARC: {
            const double d = angleOfPoint(p);
            Extension& arc = extension();
            // The direction of the arc, start below or above end, is kept while one angle is
            // replaced. Example: start 30, end 120 and the end moved to 10: the end becomes 10,
            // then 370, and the span of 340 stays under a turn.
            if (arc.endAngle > arc.startAngle) {
                (moved == 0 ? arc.startAngle : arc.endAngle) = d;
                if (arc.endAngle < arc.startAngle) {
                    arc.endAngle += 360.0;
                }
                if (arc.endAngle - arc.startAngle > 360.0) {
                    arc.endAngle -= 360.0;
                }
            } else {
                (moved == 0 ? arc.startAngle : arc.endAngle) = d;
                if (arc.startAngle < arc.endAngle) {
                    arc.startAngle += 360.0;
                }
                if (arc.startAngle - arc.endAngle > 360.0) {
                    arc.startAngle -= 360.0;
                }
            }
            endpoints_[moved] = p;
            // An arc whose span is now exactly one turn counts as closed.
            closed_ =
                arc.endAngle == arc.startAngle + 360.0 || arc.endAngle == arc.startAngle - 360.0;
            break;
        }
        case PrimitiveType::CHAIN: {
            if (sub == nullptr) {
                raiseError("subprimititve to trimm not defined", kSource, 887);
            }
            // The part itself first: a copy of it, or a copy of a part since
            // deleted whose address sub now has, may come earlier.
            auto cut = std::find(children_.begin(), children_.end(), sub);
            if (cut == children_.end()) {
                cut =
                    std::find_if(children_.begin(), children_.end(),
                                 [sub](const PathPrimitive* c) { return c->cloneSource() == sub; });
            }
            if (cut == children_.end()) {
                raiseError("cannot trimm - object not in chain", kSource, 895);
            }
            PathPrimitive* child = *cut;
            // Moving the end drops every part after the cut one; moving the start drops every part
            // before it. The chain owns these parts and deletes them.
            if (moved == 1) {
                for (auto it = cut + 1; it != children_.end(); ++it) {
                    delete *it;
                }
                children_.erase(cut + 1, children_.end());
            } else {
                for (auto it = children_.begin(); it != cut; ++it) {
                    delete *it;
                }
                children_.erase(children_.begin(), cut);
            }
            child->trim(p, ON_PRIMITIVE, whichEnd, nullptr);
            // The cut child may already have ended at p and so have told
            // nothing; the chain's ends must follow the parts it kept.
            refreshEndpointsFromChildren();
            break;
        }
        case PrimitiveType::POINT:
        case PrimitiveType::WAYPOINT:
        case PrimitiveType::UNKNOWN:
        case PrimitiveType::INSERT:
        case PrimitiveType::COLLECTION:
            return;
        }
        // A primitive trimmed down to no extent is turned into a point at that place.
        if (endpoints_[0] == endpoints_[1]) {
            collapseToPoint(endpoints_[0]);
        }
        notifyParent();
        return;
    }

    // A point before the start reached by the moving end, or after the end reached by the moving
    // start, leaves nothing of the primitive. It shrinks to the end that stays. Other combinations
    // leave it unchanged.
    if (kind == BEFORE_START && moved == 1) {
        setEndAngle(startAngle());
        endpoints_[1] = endpoints_[0];
        collapseToPoint(endpoints_[0]);
        notifyParent();
    } else if (kind == AFTER_END && moved == 0) {
        setStartAngle(endAngle());
        endpoints_[0] = endpoints_[1];
        collapseToPoint(endpoints_[1]);
        notifyParent();
    }
}

// ---------------------------------------------------------------------------
// Closest point

ClosestPoint PathPrimitive::closestPoint(const Vertex3D& q) const
{
    ClosestPoint result;
    switch (type_) {
    case PrimitiveType::LINE: {
        const Vertex3D d = endpoints_[1] - endpoints_[0];
        // Projection is done in XY. Example: line (0,0)-(4,0) and q = (1,3): t = 4·1/4 = 1, so the
        // point is p0 + d·(1/4) = (1,0). Below kPointTolerance the line is treated as its first
        // endpoint.
        const double len = std::hypot(d.x(), d.y());
        if (len < kPointTolerance) {
            result.point = endpoints_[0];
        } else {
            const double t =
                (d.x() * (q.x() - endpoints_[0].x()) + d.y() * (q.y() - endpoints_[0].y())) / len;
            if (t < 0.0) {
                result.point = endpoints_[0];
            } else if (t > len) {
                result.point = endpoints_[1];
            } else {
                result.point = endpoints_[0] + d * (t / len);
            }
        }
        break;
    }
    case PrimitiveType::ARC: {
        // q's direction from the center is projected onto the circle at the center's height. Off
        // the arc, the endpoint nearer that projection is taken.
        const double a = degreesToRadians(angleOfPoint(q));
        const Vertex3D c(center().x() + radius() * std::cos(a),
                         center().y() + radius() * std::sin(a), center().z());
        if (isPointOnArc(c)) {
            result.point = c;
        } else {
            result.point = planeDistance(c, endpoints_[0]) < planeDistance(c, endpoints_[1])
                               ? endpoints_[0]
                               : endpoints_[1];
        }
        break;
    }
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        // The nearest child's own result is returned, naming the child as primitive. An empty
        // container returns a default-constructed result.
        bool first = true;
        for (const PathPrimitive* child : children_) {
            const ClosestPoint candidate = child->closestPoint(q);
            if (first || candidate.distance < result.distance) {
                result = candidate;
                first = false;
            }
        }
        return result;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        result.point = center();
        break;
    }
    result.distance = planeDistance(q, result.point);
    result.primitive = this;
    return result;
}

// ---------------------------------------------------------------------------
// Chaining

bool PathPrimitive::append(std::unique_ptr<PathPrimitive>& part)
{
    if (finalised_) {
        raiseError("chain already finalised - does not accept another primitves", kSource, 1643);
    }
    if (!isContainerType(type_)) {
        raiseError("object of wrong type - operation not supported", kSource, 1645);
    }
    // A null or degenerate part (points and waypoints excepted) is refused with false, and the
    // caller keeps it.
    if (!part) {
        return false;
    }
    if (part->isDegenerate() && part->type_ != PrimitiveType::POINT &&
        part->type_ != PrimitiveType::WAYPOINT) {
        return false;
    }
    PathPrimitive* p = part.get();
    // Grow geometrically: reserving one more each time would copy the whole
    // list on every append. A connecting line and the part both fit before
    // either goes in, so that an allocation that fails leaves the chain as it
    // was; otherwise room made ahead by reserveParts is used up to the last.
    const std::size_t incoming = autoConnectType_ == AutoConnectType::LINE ? 2 : 1;
    if (children_.capacity() < children_.size() + incoming) {
        children_.reserve(2 * children_.size() + 2);
    }

    // Collections, chains that auto-connect, and the first part are appended without checking
    // geometry. Otherwise the part must touch one end of the chain and is reversed where needed so
    // that travel continues.
    if (children_.empty() || type_ == PrimitiveType::COLLECTION ||
        autoConnectType_ != AutoConnectType::NONE) {
        if (children_.empty()) {
            endpoints_ = p->endpoints_;
        } else {
            if (autoConnectType_ == AutoConnectType::LINE && endpoints_[1] != p->endpoints_[0]) {
                // The connector goes in through this same function. Its start equals the chain's
                // current end, so no further connector is made, and room for it was reserved
                // above.
                auto connector = std::make_unique<PathPrimitive>();
                connector->initLine(endpoints_[1], p->endpoints_[0]);
                connector->setTool(p->toolId(), p->feedOverride());
                append(connector);
            }
            endpoints_[1] = p->endpoints_[1];
        }
        children_.push_back(p);
    } else if (pointsNear(endpoints_[1], p->endpoints_[0])) {
        children_.push_back(p);
        endpoints_[1] = p->endpoints_[1];
    } else if (pointsNear(endpoints_[1], p->endpoints_[1])) {
        // End meets end: the part is reversed so that its start meets the chain's end.
        p->reverse();
        children_.push_back(p);
        endpoints_[1] = p->endpoints_[1];
    } else if (pointsNear(endpoints_[0], p->endpoints_[1])) {
        // The part's end meets the chain's start, so it is put in front unchanged.
        children_.insert(children_.begin(), p);
        endpoints_[0] = p->endpoints_[0];
    } else if (pointsNear(endpoints_[0], p->endpoints_[0])) {
        p->reverse();
        children_.insert(children_.begin(), p);
        endpoints_[0] = p->endpoints_[0];
    } else {
        raiseError("part cannot be chained", kSource, 1707);
    }

    // Ownership is taken only after the part is in children_. An error raised before this leaves
    // the part with the caller.
    part.release();
    p->parent_ = this;
    closed_ = pointsNear(endpoints_[0], endpoints_[1]);
    notifyParent();
    return true;
}

bool PathPrimitive::append(std::unique_ptr<PathPrimitive>& part, AutoConnectType autoConnect)
{
    // The restorer puts back the previous auto-connect type even when append raises.
    const AutoConnectRestorer restorer(*this, autoConnect);
    return append(part);
}

int PathPrimitive::appendAll(OwnedPrimitiveList& list)
{
    int taken = 0;
    // Parts taken are released, which leaves null entries in list. Removing those leaves only the
    // refused parts with the caller, both on success and on an error, which is then rethrown.
    const auto dropTaken = [&list] {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    };
    try {
        for (std::unique_ptr<PathPrimitive>& part : list) {
            if (append(part)) {
                ++taken;
            }
        }
    } catch (...) {
        dropTaken();
        throw;
    }
    dropTaken();
    return taken;
}

void PathPrimitive::addPoint(const Vertex3D& p)
{
    if (type_ != PrimitiveType::CHAIN) {
        raiseError("object of wrong type - operation not supported", kNodeSource, 678);
    }
    if (hasPendingPoint_) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(pendingPoint(), p);
        append(line);
    }
    rareFields().pendingPoint = p;
    hasPendingPoint_ = true;
}

bool PathPrimitive::insertChild(const PathPrimitive* reference, bool before,
                                std::unique_ptr<PathPrimitive>& part)
{
    if (!isContainerType(type_)) {
        raiseError("object of wrong type - operation not supported", kNodeSource, 694);
    }
    // An unknown reference or a null part returns false and leaves part with the caller.
    const int index = indexOfChild(reference);
    if (index < 0 || !part) {
        return false;
    }
    const int at = before ? index : index + 1;
    // In a chain the new part must meet its neighbours exactly, end to start on both sides. A
    // collection takes it anywhere.
    if (type_ == PrimitiveType::CHAIN) {
        const PathPrimitive* left = childAt(at - 1);
        const PathPrimitive* right = childAt(at);
        if (left != nullptr && left->endpoints_[1] != part->endpoints_[0]) {
            return false;
        }
        if (right != nullptr && part->endpoints_[1] != right->endpoints_[0]) {
            return false;
        }
    }
    PathPrimitive* p = part.get();
    children_.insert(children_.begin() + at, p);
    part.release();
    p->parent_ = this;
    childEndpointsChanged(p);
    return true;
}
