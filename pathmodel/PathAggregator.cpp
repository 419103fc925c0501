#include "pathmodel/PathAggregator.h"

#include "pathmodel/IntersectionList.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

bool isContainer(const PathPrimitive& p)
{
    return p.type() == PrimitiveType::CHAIN || p.type() == PrimitiveType::COLLECTION;
}

bool isLeaf(const PathPrimitive& p)
{
    return p.type() == PrimitiveType::LINE || p.type() == PrimitiveType::ARC ||
           p.type() == PrimitiveType::POINT;
}

std::unique_ptr<PathPrimitive> newChain()
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    return chain;
}

std::unique_ptr<PathPrimitive> newCollection()
{
    auto collection = std::make_unique<PathPrimitive>();
    collection->initCollection();
    return collection;
}

// Puts a part at the back of the container without the chaining tests. Used
// where the parts are already in path order, so that rebuilding a container
// never reverses, reorders or refuses a part that met its neighbour before. A
// part refused as degenerate is deleted.
void appendInOrder(PathPrimitive& container, std::unique_ptr<PathPrimitive> part)
{
    container.append(part, AutoConnectType::AUTOLINE);
}

void moveChildrenInOrder(PathPrimitive& from, PathPrimitive& to)
{
    OwnedPrimitiveList parts;
    from.takeChildren(parts);
    for (std::unique_ptr<PathPrimitive>& part : parts) {
        appendInOrder(to, std::move(part));
    }
}

// Moves the lines, arcs and points under node into out, depth-first; the
// emptied containers and every other kind are deleted.
void collectLeaves(std::unique_ptr<PathPrimitive> node, OwnedPrimitiveList& out)
{
    if (isLeaf(*node)) {
        out.push_back(std::move(node));
        return;
    }
    if (!isContainer(*node)) {
        return;
    }
    OwnedPrimitiveList children;
    node->takeChildren(children);
    for (std::unique_ptr<PathPrimitive>& child : children) {
        collectLeaves(std::move(child), out);
    }
}

// Replaces the container's children by the pieces below it: nested
// collections are opened, chains and leaves are kept as they are.
void collectPieces(std::unique_ptr<PathPrimitive> node, OwnedPrimitiveList& out)
{
    if (!node->isCollection()) {
        out.push_back(std::move(node));
        return;
    }
    OwnedPrimitiveList children;
    node->takeChildren(children);
    for (std::unique_ptr<PathPrimitive>& child : children) {
        collectPieces(std::move(child), out);
    }
}

void liftPieces(PathPrimitive& container)
{
    OwnedPrimitiveList children;
    container.takeChildren(children);
    OwnedPrimitiveList pieces;
    for (std::unique_ptr<PathPrimitive>& child : children) {
        collectPieces(std::move(child), pieces);
    }
    for (std::unique_ptr<PathPrimitive>& piece : pieces) {
        appendInOrder(container, std::move(piece));
    }
}

// A copy of a container as it was, to put back when an operation that has
// already taken its parts apart raises: an error must not cost the drawing.
class ContainerBackup
{
public:
    explicit ContainerBackup(const PathPrimitive& container)
        : active_(isContainer(container)), type_(container.type()), name_(container.name()),
          closed_(container.isClosed()), finalised_(container.finalised())
    {
        if (!active_) {
            return;
        }
        for (const PathPrimitive* child : container.children()) {
            copies_.push_back(child->clone(nullptr));
        }
    }

    void restore(PathPrimitive& container)
    {
        if (!active_) {
            return;
        }
        OwnedPrimitiveList discarded;
        container.takeChildren(discarded);
        discarded.clear();
        if (type_ == PrimitiveType::CHAIN) {
            container.initChain();
        } else {
            container.initCollection();
        }
        container.setName(name_);
        for (std::unique_ptr<PathPrimitive>& copy : copies_) {
            appendInOrder(container, std::move(copy));
        }
        copies_.clear();
        container.setClosed(closed_);
        if (finalised_) {
            container.finalise();
        }
    }

private:
    bool active_;
    PrimitiveType type_;
    QString name_;
    bool closed_;
    bool finalised_;
    OwnedPrimitiveList copies_;
};

template <typename F> auto restoringOnError(PathPrimitive& container, F&& operation)
{
    ContainerBackup backup(container);
    try {
        return operation();
    } catch (...) {
        backup.restore(container);
        throw;
    }
}

// Appends a part with the chaining rules; a part refused as degenerate is
// deleted.
void appendChained(PathPrimitive& group, std::unique_ptr<PathPrimitive> part)
{
    group.append(part);
}

int joinPassInPlace(PathPrimitive& container, bool closed, double radius)
{
    OwnedPrimitiveList parts;
    container.takeChildren(parts);

    std::vector<std::unique_ptr<PathPrimitive>> groups;
    groups.push_back(newChain());
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        PathAggregator::JoinResult joined =
            PathAggregator::joinPair(*parts[i], *parts[i + 1], radius);
        appendChained(*groups.back(), std::move(parts[i]));
        if (joined.kind == PathAggregator::ARC) {
            appendChained(*groups.back(), std::move(joined.arc));
        } else if (joined.kind == PathAggregator::UNJOINABLE) {
            groups.push_back(newChain());
        }
    }
    if (!parts.empty()) {
        appendChained(*groups.back(), std::move(parts.back()));
    }

    // A group whose parts were all refused as degenerate is no group: as a
    // part of the next pass its meaningless end points would be chained.
    std::vector<std::unique_ptr<PathPrimitive>> kept;
    for (std::unique_ptr<PathPrimitive>& group : groups) {
        if (group->childCount() > 0) {
            kept.push_back(std::move(group));
        }
    }
    groups = std::move(kept);

    if (closed && !groups.empty()) {
        PathPrimitive* first = groups.front()->childAt(0);
        PathPrimitive* last = groups.back()->childAt(groups.back()->childCount() - 1);
        // A single part is not joined with itself: trimming it to its own
        // crossing would shrink it to a point.
        if (first != last) {
            PathAggregator::JoinResult joined = PathAggregator::joinPair(*last, *first, radius);
            if (joined.kind == PathAggregator::ARC) {
                appendChained(*groups.back(), std::move(joined.arc));
            }
            if (groups.size() > 1 && joined.kind != PathAggregator::UNJOINABLE) {
                OwnedPrimitiveList firstParts;
                groups.front()->takeChildren(firstParts);
                for (std::unique_ptr<PathPrimitive>& part : firstParts) {
                    appendChained(*groups.back(), std::move(part));
                }
                groups.erase(groups.begin());
            }
        }
    }

    if (groups.size() >= 2) {
        // Groups hold leaves only, so that a later pass can trim a group at a
        // crossing found on one of its direct children.
        if (!container.isCollection()) {
            container.initCollection();
        }
        const int count = static_cast<int>(groups.size());
        for (std::unique_ptr<PathPrimitive>& group : groups) {
            PathAggregator::flatten(*group);
            appendInOrder(container, std::move(group));
        }
        return count;
    }

    container.initChain();
    if (!groups.empty()) {
        PathAggregator::flatten(*groups.front());
        moveChildrenInOrder(*groups.front(), container);
    }
    return 1;
}

// Cuts the chain's first loop; see PathAggregator::cutLoop.
std::unique_ptr<PathPrimitive> cutFirstLoop(PathPrimitive& chain)
{
    const std::vector<PathPrimitive*>& children = chain.children();
    const std::size_t n = children.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PathPrimitive* p = children[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const PathPrimitive* q = children[j];
            if (p->endpoint(true) == q->endpoint(false) ||
                q->endpoint(true) == p->endpoint(false)) {
                continue;
            }
            const IntersectionList found = p->intersections(q);
            if (found.onBothCount() == 0) {
                continue;
            }
            const IntersectionItem crossing = found.filter(ON_PRIMITIVE, ON_PRIMITIVE).back();
            const Vertex3D x = crossing.point;

            OwnedPrimitiveList parts;
            chain.takeChildren(parts);
            // Copy before trimming: trimming a chain deletes the parts beyond
            // the cut, which the copy still needs.
            std::unique_ptr<PathPrimitive> pCopy = parts[i]->clone(nullptr);
            pCopy->trim(x, ON_PRIMITIVE, 0, crossing.a);
            parts[i]->trim(x, ON_PRIMITIVE, 1, crossing.a);
            std::unique_ptr<PathPrimitive> qCopy = parts[j]->clone(nullptr);
            qCopy->trim(x, ON_PRIMITIVE, 1, crossing.b);
            parts[j]->trim(x, ON_PRIMITIVE, 0, crossing.b);

            std::unique_ptr<PathPrimitive> loop = newChain();
            if (!pCopy->isDegenerate()) {
                appendInOrder(*loop, std::move(pCopy));
            }
            for (std::size_t k = i + 1; k < j; ++k) {
                appendInOrder(*loop, std::move(parts[k]));
            }
            if (!qCopy->isDegenerate()) {
                appendInOrder(*loop, std::move(qCopy));
            }

            for (std::size_t k = 0; k < n; ++k) {
                if (!parts[k] || ((k == i || k == j) && parts[k]->isDegenerate())) {
                    continue;
                }
                appendInOrder(chain, std::move(parts[k]));
            }
            return loop;
        }
    }
    return nullptr;
}

} // namespace

void PathAggregator::aggregate(PathPrimitive& container, bool closed, double radius)
{
    restoringOnError(container, [&] {
        // A pass forms its groups from the previous pass's groups, so the
        // count never rises; stopping as soon as it does not fall ends the
        // repetition in every case.
        int previous = joinPassInPlace(container, closed, radius);
        while (previous > 1) {
            const int count = joinPassInPlace(container, closed, radius);
            if (count >= previous) {
                break;
            }
            previous = count;
        }
        if (groupCount(container) > 1) {
            // Pieces cut out of one group sit in a collection of their own;
            // the longest piece is chosen among all of them, so that the
            // result is one contour and not the pieces of a group side by side.
            liftPieces(container);
            keepLongest(container);
            flatten(container);
        }
        container.initChain();
    });
}

int PathAggregator::joinPass(PathPrimitive& container, bool closed, double radius)
{
    return restoringOnError(container, [&] { return joinPassInPlace(container, closed, radius); });
}

PathAggregator::JoinResult PathAggregator::joinPair(PathPrimitive& a, PathPrimitive& b,
                                                    double radius)
{
    JoinResult result;
    if (a.endpoint(true) == b.endpoint(false)) {
        result.kind = MEET;
        return result;
    }
    const IntersectionList found = a.intersections(&b);
    if (found.onBothCount() > 0) {
        const IntersectionItem crossing = found.filter(ON_PRIMITIVE, ON_PRIMITIVE).back();
        a.trim(crossing.point, ON_PRIMITIVE, 1, crossing.a);
        b.trim(crossing.point, ON_PRIMITIVE, 0, crossing.b);
        result.kind = TRIMMED;
        return result;
    }
    if (found.countMatching(ON_PRIMITIVE | AFTER_END | OFF_ARC,
                            ON_PRIMITIVE | BEFORE_START | OFF_ARC) > 0) {
        result.kind = ARC;
        result.arc = connectingArc(a, b, radius);
        return result;
    }
    result.kind = UNJOINABLE;
    return result;
}

std::unique_ptr<PathPrimitive> PathAggregator::connectingArc(const PathPrimitive& a,
                                                             const PathPrimitive& b, double radius)
{
    const double ta = a.endTangent(true);
    const double tb = b.endTangent(false);
    double s = radius < 0.0 ? ta + 90.0 : ta - 90.0;
    double e = radius < 0.0 ? tb + 90.0 : tb - 90.0;
    const ArcSpans spans = arcSpan(s, e);
    if (spans.clockwise > spans.counterClockwise && e < s) {
        e += 360.0;
    } else if (spans.clockwise < spans.counterClockwise && s < e) {
        s += 360.0;
    }
    const double r = std::fabs(radius);
    const Vertex3D start = a.endpoint(true);
    const double sRadians = degreesToRadians(s);
    const Vertex3D centre(start.x() - r * std::cos(sRadians), start.y() - r * std::sin(sRadians),
                          start.z());
    auto arc = std::make_unique<PathPrimitive>();
    arc->initArc(centre, r, s, e);
    return arc;
}

PathAggregator::ArcSpans PathAggregator::arcSpan(double s, double e)
{
    ArcSpans spans;
    spans.counterClockwise = e > s ? e - s : e + 360.0 - s;
    spans.clockwise = s > e ? s - e : s + 360.0 - e;
    return spans;
}

std::unique_ptr<PathPrimitive> PathAggregator::cutLoop(PathPrimitive& chain)
{
    return cutFirstLoop(chain);
}

std::unique_ptr<PathPrimitive> PathAggregator::splitLoops(std::unique_ptr<PathPrimitive>& chain,
                                                          PathPrimitive* collection)
{
    std::unique_ptr<PathPrimitive> firstLoop = cutLoop(*chain);
    if (!firstLoop) {
        if (collection != nullptr) {
            appendInOrder(*collection, std::move(chain));
        }
        return nullptr;
    }
    std::unique_ptr<PathPrimitive> made;
    if (collection == nullptr) {
        made = newCollection();
        collection = made.get();
    }
    // Depth-first, the remaining chain before its loop, as a recursion would
    // go, without growing the stack with the number of loops.
    std::vector<std::unique_ptr<PathPrimitive>> pending;
    pending.push_back(std::move(firstLoop));
    pending.push_back(std::move(chain));
    while (!pending.empty()) {
        std::unique_ptr<PathPrimitive> piece = std::move(pending.back());
        pending.pop_back();
        if (piece->childCount() == 0) {
            continue;
        }
        std::unique_ptr<PathPrimitive> loop = cutLoop(*piece);
        if (!loop) {
            appendInOrder(*collection, std::move(piece));
            continue;
        }
        pending.push_back(std::move(loop));
        pending.push_back(std::move(piece));
    }
    return made;
}

int PathAggregator::groupCount(PathPrimitive& primitive)
{
    if (primitive.isChain()) {
        return restoringOnError(primitive, [&] {
            std::unique_ptr<PathPrimitive> working = newChain();
            moveChildrenInOrder(primitive, *working);
            std::unique_ptr<PathPrimitive> pieces = splitLoops(working);
            if (!pieces) {
                moveChildrenInOrder(*working, primitive);
                return 1;
            }
            primitive.initCollection();
            moveChildrenInOrder(*pieces, primitive);
            return primitive.childCount();
        });
    }
    if (primitive.isCollection()) {
        int count = 1;
        for (PathPrimitive* child : primitive.children()) {
            count += groupCount(*child);
        }
        return count;
    }
    return 1;
}

void PathAggregator::keepLongest(PathPrimitive& container)
{
    const std::vector<PathPrimitive*>& children = container.children();
    if (children.empty()) {
        return;
    }
    std::size_t longest = 0;
    double longestLength = children[0]->length();
    for (std::size_t i = 1; i < children.size(); ++i) {
        const double length = children[i]->length();
        if (length > longestLength) {
            longest = i;
            longestLength = length;
        }
    }
    OwnedPrimitiveList parts;
    container.takeChildren(parts);
    appendInOrder(container, std::move(parts[longest]));
}

void PathAggregator::flatten(PathPrimitive& container)
{
    OwnedPrimitiveList children;
    container.takeChildren(children);
    OwnedPrimitiveList leaves;
    for (std::unique_ptr<PathPrimitive>& child : children) {
        collectLeaves(std::move(child), leaves);
    }
    for (std::unique_ptr<PathPrimitive>& leaf : leaves) {
        appendInOrder(container, std::move(leaf));
    }
}
