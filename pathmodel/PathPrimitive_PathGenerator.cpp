#include "pathmodel/BoxIndex.h"
#include "pathmodel/ClearanceTree.h"
#include "pathmodel/ClosestPoint.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/IntersectionList.h"
#include "pathmodel/Intersections.h"
#include "pathmodel/LeafDistance.h"
#include "pathmodel/Matrix3x3.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <unordered_map>

namespace {

// Where the loop removal cuts a piece: side 1 opens a kept run, side 0
// closes one.
struct CutPoint
{
    const PathPrimitive* other = nullptr;
    const PathPrimitive* part = nullptr;
    double position = 0.0;
    Vertex3D point;
    int side = 0;
};

// The loop removal's working record of one piece. Its neighbours, the
// pieces whose boxes overlap its own, are kept for all pieces together.
struct OffsetSegment
{
    PathPrimitive* part = nullptr;
    std::vector<CutPoint> cuts;
    BoundingBox box;
};

using ChainFilter = std::function<bool(const PathPrimitive&)>;

bool isLeafType(PrimitiveType type)
{
    return type == PrimitiveType::LINE || type == PrimitiveType::ARC ||
           type == PrimitiveType::POINT;
}

bool isPointType(PrimitiveType type)
{
    return type == PrimitiveType::POINT || type == PrimitiveType::WAYPOINT;
}

// The pieces of a chain in path order, through the chains nested in it; a
// point inside a contour is no part of its outline.
std::vector<const PathPrimitive*> pathLeaves(const PathPrimitive& chain)
{
    std::vector<const PathPrimitive*> leaves;
    std::vector<std::pair<const PathPrimitive*, int>> stack{{&chain, 0}};
    while (!stack.empty()) {
        auto& [at, next] = stack.back();
        if (next >= at->childCount()) {
            stack.pop_back();
            continue;
        }
        const PathPrimitive* child = at->childAt(next++);
        if (child->type() == PrimitiveType::CHAIN) {
            stack.emplace_back(child, 0);
        } else if (!isPointType(child->type())) {
            leaves.push_back(child);
        }
    }
    return leaves;
}

// The arc through new end points that turns as far, the same way, as arc.
std::unique_ptr<PathPrimitive> arcThrough(const PathPrimitive& arc, const Vertex3D& from,
                                          const Vertex3D& to)
{
    const double sweep = arc.endAngle() - arc.startAngle();
    const double half = degreesToRadians(std::fabs(sweep)) / 2.0;
    const double chordX = to.x() - from.x();
    const double chordY = to.y() - from.y();
    const double chord = std::hypot(chordX, chordY);
    const double radius = chord / (2.0 * std::sin(half));
    // The centre lies left of the chord for a counter-clockwise arc of less
    // than half a turn, right of it for a clockwise one, and across for more.
    const double across = radius * std::cos(half) * (sweep > 0.0 ? 1.0 : -1.0) / chord;
    const Vertex3D centre((from.x() + to.x()) / 2.0 - chordY * across,
                          (from.y() + to.y()) / 2.0 + chordX * across, arc.center().z());
    double start = radiansToDegrees(std::atan2(from.y() - centre.y(), from.x() - centre.x()));
    start += 360.0 * std::round((arc.startAngle() - start) / 360.0);
    auto reshaped = std::make_unique<PathPrimitive>();
    reshaped->initArc(centre, radius, start, start + sweep);
    reshaped->setTool(arc.toolId(), arc.feedOverride());
    return reshaped;
}

// The pieces of a chain, as pathLeaves gives them, made to meet exactly where
// they meet only within the chaining tolerance. Offsetting pieces whose ends
// miss each other at a slight bend moves their crossing by the gap over the
// bend, off the pieces, and the offset falls apart there. Ends within the
// point tolerance are taken to one point (a line's end moves, else the arc
// that turns least is reshaped): no offset comes nearer the contour for it by
// as much as the gouge clearance. Farther apart, a line bridges the gap, as
// the contour runs for the machine and as the drawing's own closing line
// would.
class JoinedLeaves
{
public:
    JoinedLeaves(const PathPrimitive& chain, bool closed, bool join) : leaves_(pathLeaves(chain))
    {
        if (!join) {
            return;
        }
        const int count = static_cast<int>(leaves_.size());
        std::vector<std::pair<int, std::unique_ptr<PathPrimitive>>> bridges;
        for (int i = 0; i + 1 < count || (closed && count >= 2 && i < count); ++i) {
            const int next = (i + 1) % count;
            const Vertex3D end = leaves_[i]->endpoint(true);
            const Vertex3D start = leaves_[next]->endpoint(false);
            if (end.x() == start.x() && end.y() == start.y() && end.z() == start.z()) {
                continue;
            }
            if (end == start) {
                snap(i, next);
                continue;
            }
            auto bridge = std::make_unique<PathPrimitive>();
            bridge->initLine(end, start);
            bridge->setTool(leaves_[i]->toolId(), leaves_[i]->feedOverride());
            bridges.emplace_back(i, std::move(bridge));
        }
        if (bridges.empty()) {
            return;
        }
        std::vector<const PathPrimitive*> withBridges;
        withBridges.reserve(leaves_.size() + bridges.size());
        auto bridge = bridges.begin();
        for (int i = 0; i < count; ++i) {
            withBridges.push_back(leaves_[i]);
            for (; bridge != bridges.end() && bridge->first == i; ++bridge) {
                withBridges.push_back(bridge->second.get());
                made_.push_back(std::move(bridge->second));
            }
        }
        leaves_ = std::move(withBridges);
    }

    const std::vector<const PathPrimitive*>& leaves() const { return leaves_; }

private:
    // Makes the end of leaf i and the start of leaf next one point.
    void snap(int i, int next)
    {
        const PathPrimitive& before = *leaves_[i];
        const PathPrimitive& after = *leaves_[next];
        const Vertex3D end = before.endpoint(true);
        const Vertex3D start = after.endpoint(false);
        if (before.type() == PrimitiveType::LINE && before.endpoint(false) != start) {
            replace(i, line(before, before.endpoint(false), start));
        } else if (after.type() == PrimitiveType::LINE && end != after.endpoint(true)) {
            replace(next, line(after, end, after.endpoint(true)));
        } else if (isReshapable(before) && (!isReshapable(after) || turn(before) <= turn(after))) {
            replace(i, arcThrough(before, before.endpoint(false), start));
        } else if (isReshapable(after)) {
            replace(next, arcThrough(after, end, after.endpoint(true)));
        }
    }

    static std::unique_ptr<PathPrimitive> line(const PathPrimitive& like, const Vertex3D& from,
                                               const Vertex3D& to)
    {
        auto moved = std::make_unique<PathPrimitive>();
        moved->initLine(from, to);
        moved->setTool(like.toolId(), like.feedOverride());
        return moved;
    }

    static double turn(const PathPrimitive& arc)
    {
        return std::fabs(arc.endAngle() - arc.startAngle());
    }

    static bool isReshapable(const PathPrimitive& leaf)
    {
        return leaf.type() == PrimitiveType::ARC && !leaf.isClosed() && turn(leaf) < 360.0 &&
               leaf.endpoint(false) != leaf.endpoint(true);
    }

    void replace(int i, std::unique_ptr<PathPrimitive> leaf)
    {
        leaves_[i] = leaf.get();
        made_.push_back(std::move(leaf));
    }

    std::vector<const PathPrimitive*> leaves_;
    std::vector<std::unique_ptr<PathPrimitive>> made_;
};

bool insideXY(const BoundingBox& inner, const BoundingBox& outer, double tolerance)
{
    return inner.min().x() >= outer.min().x() - tolerance &&
           inner.min().y() >= outer.min().y() - tolerance &&
           inner.max().x() <= outer.max().x() + tolerance &&
           inner.max().y() <= outer.max().y() + tolerance;
}

// Decides which offset results a machinist may be given: none that comes
// closer to the source of the offset than the offset allows (it would cut
// into the part), and, for a later pocket ring, none that reaches beyond the
// ring it came from (rings that grow never end).
class OffsetGuard
{
public:
    OffsetGuard(const PathPrimitive& source, double offset, bool mustNotGrow)
        : source_(source), offset_(std::fabs(offset)),
          clearance_(std::fabs(offset) - kGougeClearance), mustNotGrow_(mustNotGrow)
    {
    }

    bool accepts(const PathPrimitive& candidate) const
    {
        if (mustNotGrow_) {
            if (!sourceBox_.isValid()) {
                sourceBox_ = source_.boundingBox();
            }
            if (!insideXY(candidate.boundingBox(), sourceBox_, kRingGrowthTolerance)) {
                return false;
            }
        }
        return !comesTooClose(candidate);
    }

    bool comesTooClose(const PathPrimitive& candidate) const
    {
        return comesCloserThan(candidate, clearance_);
    }

    // Whether candidate keeps the clearance from the source with room to
    // spare beyond rounding: then so does every shape that strays from it
    // by no more than room.
    bool keepsClearance(const PathPrimitive& candidate, double room) const
    {
        const Vertex3D at = candidate.endpoint(false);
        const double rounding =
            kClearanceRounding * (1.0 + std::fabs(at.x()) + std::fabs(at.y()) + offset_);
        return !comesCloserThan(candidate, clearance_ + room + rounding);
    }

    const PathPrimitive& source() const { return source_; }
    double offset() const { return offset_; }

    // Whether candidate comes nearer the source than the offset less slack.
    bool comesTooClose(const PathPrimitive& candidate, double slack) const
    {
        return comesCloserThan(candidate, offset_ - slack);
    }

    // How near the source a stretch of a raw piece must surely lie for the
    // fan construction to leave it out.
    double sureLimit() const { return clearance_ - kSurelyTooCloseMargin; }

    // A leaf of the source about as near to point as the nearest, if
    // nearer than sureLimit(). Any such leaf shows a run too close; one that
    // leaves at least four fifths of the nearest one's room below the limit
    // shows it nearly as far, and on a contour far finer than the offset,
    // where many leaves lie at almost the same distance, costs a fraction
    // of the walk that finds the nearest.
    const PathPrimitive* nearLeaf(const Vertex3D& point) const
    {
        constexpr double kNearLeafShare = 0.25;
        if (sureLimit() <= 0.0) {
            return nullptr;
        }
        // Moved to each place asked about: making a point names it, which
        // costs more than the question.
        if (!probe_) {
            probe_ = std::make_unique<PathPrimitive>();
            probe_->initPoint(point);
        }
        probe_->translate(point - probe_->center());
        return ClearanceTree::nearestLeaf(*probe_, tree(), sureLimit(), kNearLeafShare);
    }

private:
    bool comesCloserThan(const PathPrimitive& candidate, double limit) const
    {
        if (limit <= 0.0) {
            return false;
        }
        if (!sourceTree_) {
            sourceTree_ = std::make_unique<ClearanceTree>(source_);
        }
        // Parts of pieces are asked about one by one: they need no tree.
        switch (candidate.type()) {
        case PrimitiveType::LINE:
        case PrimitiveType::ARC:
        case PrimitiveType::POINT:
        case PrimitiveType::WAYPOINT:
            return ClearanceTree::leafComesCloser(candidate, *sourceTree_, limit, nearLeaf_);
        default:
            return ClearanceTree(candidate).comesCloser(*sourceTree_, limit);
        }
    }

    const ClearanceTree& tree() const
    {
        if (!sourceTree_) {
            sourceTree_ = std::make_unique<ClearanceTree>(source_);
        }
        return *sourceTree_;
    }

    // The point that nearLeaf moves about.
    mutable std::unique_ptr<PathPrimitive> probe_;
    const PathPrimitive& source_;
    double offset_;
    double clearance_;
    bool mustNotGrow_;
    mutable BoundingBox sourceBox_;
    mutable std::unique_ptr<ClearanceTree> sourceTree_;
    // The leaf of the source that the last part found too close came near.
    mutable int nearLeaf_ = -1;
};

// Finds the chains whose start or end may lie near a point. While there
// are few chains it offers them all; beyond that it keeps a hash of grid
// cells no smaller than the chaining tolerance. Entries are never removed;
// callers test the chains' present end points.
class ChainEndIndex
{
public:
    explicit ChainEndIndex(const std::vector<std::unique_ptr<PathPrimitive>>& chains)
        : chains_(chains)
    {
    }

    // Tells that a chain's end points may have moved (or that it is new).
    void changed(int chain)
    {
        if (indexed_) {
            addEnds(chain);
        }
    }

    // Candidates for having an end near a or b, ascending.
    std::vector<int> near(const Vertex3D& a, const Vertex3D& b)
    {
        std::vector<int> found;
        if (!indexed_ && chains_.size() <= kScanLimit) {
            for (int i = 0; i < static_cast<int>(chains_.size()); ++i) {
                found.push_back(i);
            }
            return found;
        }
        if (!indexed_) {
            indexed_ = true;
            for (int i = 0; i < static_cast<int>(chains_.size()); ++i) {
                addEnds(i);
            }
        }
        for (const Vertex3D& p : {a, b}) {
            const std::int64_t cx = cellOf(p.x());
            const std::int64_t cy = cellOf(p.y());
            for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
                for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
                    const auto it = cells_.find(keyOf(x, y));
                    if (it != cells_.end()) {
                        found.insert(found.end(), it->second.begin(), it->second.end());
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    static constexpr double kCell = 2.0 * kChainTolerance;
    static constexpr std::size_t kScanLimit = 16;

    void addEnds(int chain)
    {
        add(chain, chains_[chain]->endpoint(false));
        add(chain, chains_[chain]->endpoint(true));
    }

    void add(int chain, const Vertex3D& p)
    {
        std::vector<int>& cell = cells_[keyOf(cellOf(p.x()), cellOf(p.y()))];
        // A chain growing through a cell comes by again and again.
        if (cell.empty() || cell.back() != chain) {
            cell.push_back(chain);
        }
    }

    static std::int64_t cellOf(double v)
    {
        const double c = std::floor(v / kCell);
        return std::isfinite(c) ? static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15)) : 0;
    }
    static std::uint64_t keyOf(std::int64_t x, std::int64_t y)
    {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
               static_cast<std::uint64_t>(y);
    }

    const std::vector<std::unique_ptr<PathPrimitive>>& chains_;
    bool indexed_ = false;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

bool touchesEnd(const PathPrimitive& part, const PathPrimitive& chain)
{
    const Vertex3D ps = part.endpoint(false);
    const Vertex3D pe = part.endpoint(true);
    return pointsNear(ps, chain.endpoint(true)) || pointsNear(pe, chain.endpoint(false)) ||
           pointsNear(ps, chain.endpoint(false)) || pointsNear(pe, chain.endpoint(true));
}

// A chain too short to cut, or one that a fan of crossings has left with
// ends closed onto each other within a box the machine cannot tell from a
// point.
bool tooSmallToCut(const PathPrimitive& chain)
{
    if (chain.childCount() == 0 || chain.length() <= kMinimumOffsetLength) {
        return true;
    }
    const BoundingBox box = chain.boundingBox();
    return box.max().x() - box.min().x() <= kMinimumOffsetLength &&
           box.max().y() - box.min().y() <= kMinimumOffsetLength;
}

// Puts the chains that are whole paths and that filter (if any) accepts into
// container; dropped counts the others that are not too small to matter.
int keepChains(PathPrimitive& container, std::vector<std::unique_ptr<PathPrimitive>>& chains,
               bool sourceClosed, const ChainFilter& filter, int* dropped)
{
    int kept = 0;
    for (std::unique_ptr<PathPrimitive>& chain : chains) {
        if (tooSmallToCut(*chain)) {
            continue;
        }
        if ((sourceClosed && !chain->isClosed()) || (filter && !filter(*chain))) {
            if (dropped != nullptr) {
                ++*dropped;
            }
            continue;
        }
        if (container.append(chain)) {
            ++kept;
        }
    }
    if (kept == 1) {
        container.flatten();
    }
    return kept;
}

// Regroups the pieces of container into chains by their end points and
// keeps those that are whole paths and that filter (if any) accepts.
int regroupChains(PathPrimitive& container, bool sourceClosed, const ChainFilter& filter,
                  int* dropped = nullptr)
{
    OwnedPrimitiveList pieces;
    container.takeChildren(pieces);

    std::vector<std::unique_ptr<PathPrimitive>> chains;
    ChainEndIndex ends(chains);
    int counter = 0;
    for (std::unique_ptr<PathPrimitive>& piece : pieces) {
        int target = -1;
        // Pieces mostly continue the first chain; then no other is asked.
        if (!chains.empty() && !chains[0]->isClosed() && chains[0]->childCount() > 0 &&
            touchesEnd(*piece, *chains[0])) {
            target = 0;
        }
        for (int c : target == 0 ? std::vector<int>()
                                 : ends.near(piece->endpoint(false), piece->endpoint(true))) {
            // A closed chain is a finished ring: nothing more joins it.
            if (!chains[c]->isClosed() && chains[c]->childCount() > 0 &&
                touchesEnd(*piece, *chains[c])) {
                target = c;
                break;
            }
        }
        if (target < 0) {
            auto chain = std::make_unique<PathPrimitive>();
            chain->initChain();
            chain->setName(PathPrimitive::defaultName(PrimitiveType::CHAIN, counter, 1));
            ++counter;
            chain->setTool(piece->toolId(), piece->feedOverride());
            target = static_cast<int>(chains.size());
            chains.push_back(std::move(chain));
        }
        if (chains[target]->append(piece)) {
            ends.changed(target);
        }
    }

    for (int d = 0; d < static_cast<int>(chains.size()); ++d) {
        PathPrimitive& joined = *chains[d];
        if (joined.childCount() == 0) {
            continue;
        }
        int after = -1;
        while (!joined.isClosed()) {
            const Vertex3D start = joined.endpoint(false);
            const Vertex3D end = joined.endpoint(true);
            int next = -1;
            bool reversed = false;
            for (int g : ends.near(start, end)) {
                const PathPrimitive& other = *chains[g];
                if (g <= after || g == d || other.childCount() == 0 || other.isClosed()) {
                    continue;
                }
                if (pointsNear(other.endpoint(false), end) ||
                    pointsNear(other.endpoint(false), start)) {
                    next = g;
                    break;
                }
                if (pointsNear(other.endpoint(true), start) ||
                    pointsNear(other.endpoint(true), end)) {
                    next = g;
                    reversed = true;
                    break;
                }
            }
            if (next < 0) {
                break;
            }
            if (reversed) {
                chains[next]->reverse();
            }
            OwnedPrimitiveList moved;
            chains[next]->takeChildren(moved);
            for (std::unique_ptr<PathPrimitive>& part : moved) {
                joined.append(part);
            }
            ends.changed(d);
            after = next;
        }
    }

    return keepChains(container, chains, sourceClosed, filter, dropped);
}

void appendCornerArc(PathPrimitive& result, const PathPrimitive& before, const PathPrimitive& after,
                     double offset, const GenerationParams& params, const QString& namePattern,
                     int& counter)
{
    double arcStart = 0.0;
    double arcEnd = 0.0;
    if (!cornerArcAngles(before.endTangent(true), after.endTangent(false), offset, arcStart,
                         arcEnd)) {
        return;
    }
    auto arc = std::make_unique<PathPrimitive>();
    arc->setTool(params.tool, params.feedFactor);
    arc->initArc(before.endpoint(true), std::fabs(offset), arcStart, arcEnd);
    arc->setName(namePattern.arg(counter));
    ++counter;
    result.append(arc);
}

bool sameSign(double a, double b)
{
    return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}

std::unique_ptr<PathPrimitive> trimmedClone(const PathPrimitive& piece, const CutPoint* from,
                                            const CutPoint* to)
{
    std::unique_ptr<PathPrimitive> copy = piece.clone(nullptr);
    if (from != nullptr) {
        copy->trim(from->point, ON_PRIMITIVE, 0, from->part);
    }
    if (to != nullptr) {
        copy->trim(to->point, ON_PRIMITIVE, 1, to->part);
    }
    return copy;
}

// The side of a crossing on which the kept path continues, from the
// directions of travel of this piece and of the crossing piece there.
int cutSide(double tangentThis, double tangentOther, double offset)
{
    const double delta = tangentOther - tangentThis;
    if ((delta > 0.0 && delta < 180.0) || delta < -180.0) {
        return offset >= 0.0 ? 1 : 0;
    }
    return offset <= 0.0 ? 1 : 0;
}

bool isTouch(double tangentThis, double tangentOther)
{
    const double turn = std::fmod(std::fabs(tangentOther - tangentThis), 180.0);
    return turn < kTouchAngleTolerance || 180.0 - turn < kTouchAngleTolerance;
}

// Puts cut in its place along the piece, unless the piece is already cut
// there; answers whether it did.
bool insertCut(std::vector<CutPoint>& cuts, const CutPoint& cut)
{
    const auto at = std::lower_bound(
        cuts.begin(), cuts.end(), cut.position,
        [](const CutPoint& other, double position) { return other.position < position; });
    if ((at != cuts.end() && isNearZero(at->position - cut.position)) ||
        (at != cuts.begin() && isNearZero(std::prev(at)->position - cut.position))) {
        return false;
    }
    cuts.insert(at, cut);
    return true;
}

// The places where the pieces cross each other, with the side on which the
// kept path goes on; made counts them.
std::vector<OffsetSegment> findCuts(const std::vector<PathPrimitive*>& pieces, double offset,
                                    bool closed, int& made)
{
    const int count = static_cast<int>(pieces.size());
    std::vector<OffsetSegment> segments(count);
    std::vector<BoundingBox> boxes;
    boxes.reserve(count);
    for (int i = 0; i < count; ++i) {
        segments[i].part = pieces[i];
        segments[i].box = pieces[i]->boundingBox();
        boxes.push_back(segments[i].box);
    }
    const BoxIndex::OverlapLists neighbours = BoxIndex(std::move(boxes)).overlapLists();

    // Consecutive pieces (cyclically for a closed path) meet at their shared
    // end; that meeting is the path itself, not a crossing.
    const auto follows = [count, closed](int from, int to) {
        return to == from + 1 || (closed && count > 1 && from == count - 1 && to == 0);
    };
    made = 0;
    for (int s = 0; s < count; ++s) {
        OffsetSegment& segment = segments[s];
        for (int k = neighbours.offsets[s]; k < neighbours.offsets[s + 1]; ++k) {
            const int t = neighbours.items[k];
            const PathPrimitive* neighbour = segments[t].part;
            const IntersectionList found = segment.part->intersections(neighbour);
            if (found.onBothCount() == 0) {
                continue;
            }
            const std::vector<IntersectionItem> crossings =
                found.filter(ON_PRIMITIVE, ON_PRIMITIVE);
            for (const IntersectionItem& item : crossings) {
                if ((follows(s, t) && item.point == segment.part->endpoint(true) &&
                     item.point == neighbour->endpoint(false)) ||
                    (follows(t, s) && item.point == segment.part->endpoint(false) &&
                     item.point == neighbour->endpoint(true))) {
                    continue;
                }
                const double tangentThis = item.a->tangentAngle(item.point, nullptr);
                const double tangentOther = item.b->tangentAngle(item.point, nullptr);
                if (crossings.size() == 1 && isTouch(tangentThis, tangentOther)) {
                    continue;
                }
                CutPoint cut;
                cut.other = item.b;
                cut.part = item.a;
                cut.position = item.positionA;
                cut.point = item.point;
                cut.side = cutSide(tangentThis, tangentOther, offset);
                if (insertCut(segment.cuts, cut)) {
                    ++made;
                }
            }
        }
    }
    return segments;
}

// Walks the cuts in path order and keeps the runs from a cut where the kept
// side begins to one where it ends.
OwnedPrimitiveList walkBySides(std::vector<OffsetSegment>& segments, bool closed)
{
    const int count = static_cast<int>(segments.size());
    if (!closed) {
        CutPoint begin;
        begin.position = 0.0;
        begin.point = segments.front().part->endpoint(false);
        begin.side = 1;
        segments.front().cuts.insert(segments.front().cuts.begin(), begin);
        CutPoint end;
        end.position = segments.back().part->length();
        end.point = segments.back().part->endpoint(true);
        end.side = 0;
        segments.back().cuts.push_back(end);
    }

    OwnedPrimitiveList kept;
    enum class WalkState
    {
        NONE,
        INSIDE,
        OUTSIDE
    };
    WalkState state = WalkState::NONE;
    int firstSegment = -1;
    const CutPoint* firstCut = nullptr;
    int runSegment = -1;
    const CutPoint* runCut = nullptr;
    for (int s = 0; s < count; ++s) {
        for (const CutPoint& cut : segments[s].cuts) {
            if (state == WalkState::NONE) {
                firstSegment = s;
                firstCut = &cut;
                if (cut.side == 1) {
                    state = WalkState::INSIDE;
                    runSegment = s;
                    runCut = &cut;
                } else {
                    state = WalkState::OUTSIDE;
                }
            } else if (state == WalkState::INSIDE) {
                if (cut.side == 1) {
                    runSegment = s;
                    runCut = &cut;
                    continue;
                }
                state = WalkState::OUTSIDE;
                if (runSegment == s) {
                    kept.push_back(trimmedClone(*segments[s].part, runCut, &cut));
                } else {
                    kept.push_back(trimmedClone(*segments[runSegment].part, runCut, nullptr));
                    for (int i = runSegment + 1; i < s; ++i) {
                        kept.push_back(segments[i].part->clone(nullptr));
                    }
                    kept.push_back(trimmedClone(*segments[s].part, nullptr, &cut));
                }
            } else if (cut.side == 1) {
                state = WalkState::INSIDE;
                runSegment = s;
                runCut = &cut;
            }
        }
    }
    if (closed && state == WalkState::INSIDE && firstCut->side == 0) {
        kept.push_back(trimmedClone(*segments[runSegment].part, runCut, nullptr));
        for (int i = runSegment + 1; i < count; ++i) {
            kept.push_back(segments[i].part->clone(nullptr));
        }
        OwnedPrimitiveList front;
        for (int i = 0; i < firstSegment; ++i) {
            front.push_back(segments[i].part->clone(nullptr));
        }
        front.push_back(trimmedClone(*segments[firstSegment].part, nullptr, firstCut));
        std::move(kept.begin(), kept.end(), std::back_inserter(front));
        kept = std::move(front);
    }

    return kept;
}

// Keeps every part of a piece between two cuts that does not come too close
// to the source, whatever the sides of the cuts say.
OwnedPrimitiveList keepClearParts(const std::vector<OffsetSegment>& segments,
                                  const OffsetGuard& guard)
{
    OwnedPrimitiveList kept;
    for (const OffsetSegment& segment : segments) {
        const CutPoint* from = nullptr;
        for (std::size_t i = 0; i <= segment.cuts.size(); ++i) {
            const CutPoint* to = i < segment.cuts.size() ? &segment.cuts[i] : nullptr;
            std::unique_ptr<PathPrimitive> part = trimmedClone(*segment.part, from, to);
            from = to;
            if (part->type() != PrimitiveType::POINT && !guard.comesTooClose(*part)) {
                kept.push_back(std::move(part));
            }
        }
    }
    return kept;
}

// Cuts the pieces where they cross the circle of the offset's radius around
// an end of an open source. Where the source bends tightly near its end, an
// offset piece runs on into that circle and comes too close to the source's
// end; without the cut, its clear part before the circle would go too.
void cutAtEndCircle(std::vector<OffsetSegment>& segments, const Vertex3D& sourceEnd, double offset)
{
    PathPrimitive circle;
    circle.initCircle(sourceEnd, offset);
    const BoundingBox circleBox = circle.boundingBox();
    for (OffsetSegment& segment : segments) {
        if (!segment.box.overlapsXY(circleBox)) {
            continue;
        }
        const double length = segment.part->length();
        const IntersectionList found = segment.part->intersections(&circle);
        for (const IntersectionItem& item : found.filter(ON_PRIMITIVE, ON_PRIMITIVE)) {
            if (item.positionA <= kPointTolerance || item.positionA >= length - kPointTolerance) {
                continue;
            }
            CutPoint cut;
            cut.part = item.a;
            cut.position = item.positionA;
            cut.point = item.point;
            insertCut(segment.cuts, cut);
        }
    }
}

// Drops, again and again, the short parts with an end that meets no other
// part (except at the given ends of an open path): the stubs that run on past
// a crossing by less than the clearance can tell.
void dropLooseParts(OwnedPrimitiveList& parts, const std::vector<Vertex3D>& fixedEnds)
{
    const int count = static_cast<int>(parts.size());
    std::vector<Vertex3D> ends(2 * count);
    std::vector<BoundingBox> boxes(2 * count);
    const Vertex3D reach(kChainTolerance, kChainTolerance, 0.0);
    for (int i = 0; i < count; ++i) {
        for (int e = 0; e < 2; ++e) {
            ends[2 * i + e] = parts[i]->endpoint(e == 1);
            boxes[2 * i + e] = BoundingBox(ends[2 * i + e] - reach, ends[2 * i + e] + reach);
        }
    }
    const BoxIndex::OverlapLists near = BoxIndex(boxes).overlapLists();
    const auto meets = [&](int e, int f) { return pointsNear(ends[e], ends[f]); };
    // Only other parts count, and the part's own other end when it is a
    // closed circle; a stub shorter than the tolerance does not hold itself.
    std::vector<int> degree(2 * count, 0);
    for (int e = 0; e < 2 * count; ++e) {
        for (int k = near.offsets[e]; k < near.offsets[e + 1]; ++k) {
            const int f = near.items[k];
            if (f / 2 != e / 2 && meets(e, f)) {
                ++degree[e];
            }
        }
        if (parts[e / 2]->isClosed()) {
            ++degree[e];
        }
        for (const Vertex3D& fixed : fixedEnds) {
            if (pointsNear(ends[e], fixed)) {
                ++degree[e];
            }
        }
    }
    // Longer parts are never dropped, so that a ring broken somewhere is not
    // eaten away from the break.
    std::vector<bool> isStub(count);
    for (int i = 0; i < count; ++i) {
        isStub[i] = parts[i]->length() < kLooseStubLength;
    }
    std::vector<bool> alive(count, true);
    std::vector<int> pending;
    for (int i = 0; i < count; ++i) {
        if (isStub[i] && (degree[2 * i] == 0 || degree[2 * i + 1] == 0)) {
            pending.push_back(i);
        }
    }
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        if (!alive[i]) {
            continue;
        }
        alive[i] = false;
        for (int e = 2 * i; e < 2 * i + 2; ++e) {
            for (int k = near.offsets[e]; k < near.offsets[e + 1]; ++k) {
                const int f = near.items[k];
                if (f / 2 != i && alive[f / 2] && meets(e, f) && --degree[f] == 0 &&
                    isStub[f / 2]) {
                    pending.push_back(f / 2);
                }
            }
        }
    }
    OwnedPrimitiveList kept;
    for (int i = 0; i < count; ++i) {
        if (alive[i]) {
            kept.push_back(std::move(parts[i]));
        }
    }
    parts = std::move(kept);
}

// A crossing of an offset piece with another, at the same point on both.
struct PieceCut
{
    double position = 0.0;
    Vertex3D point;
};

// Where two line pieces cross, found without the point tolerance of the
// general routine: short, nearly parallel offset pieces lie within that
// tolerance of each other all along, and it would place their crossing at one
// of their ends, off the other line. Lines that overlap along a stretch
// (parallel) do not cross; the ends of a piece count up to rounding.
bool crossLines(const PathPrimitive& a, const PathPrimitive& b, PieceCut& onA, PieceCut& onB)
{
    const Vertex3D a0 = a.endpoint(false);
    const Vertex3D b0 = b.endpoint(false);
    const double rx = a.endpoint(true).x() - a0.x();
    const double ry = a.endpoint(true).y() - a0.y();
    const double sx = b.endpoint(true).x() - b0.x();
    const double sy = b.endpoint(true).y() - b0.y();
    const double lengthA = std::hypot(rx, ry);
    const double lengthB = std::hypot(sx, sy);
    const double denominator = rx * sy - ry * sx;
    if (!(std::fabs(denominator) > 1e-12 * lengthA * lengthB)) {
        return false;
    }
    const double qx = b0.x() - a0.x();
    const double qy = b0.y() - a0.y();
    const double ta = (qx * sy - qy * sx) / denominator;
    const double tb = (qx * ry - qy * rx) / denominator;
    const double slackA = kLineCrossingSlack / lengthA;
    const double slackB = kLineCrossingSlack / lengthB;
    if (ta < -slackA || ta > 1.0 + slackA || tb < -slackB || tb > 1.0 + slackB) {
        return false;
    }
    const double clampedA = std::clamp(ta, 0.0, 1.0);
    const Vertex3D point(a0.x() + rx * clampedA, a0.y() + ry * clampedA,
                         a0.z() + (a.endpoint(true).z() - a0.z()) * clampedA);
    onA = {clampedA * lengthA, point};
    onB = {std::clamp(tb, 0.0, 1.0) * lengthB, point};
    return true;
}

// Gives shape the geometry of the part of piece between two of its cuts.
void shapeBetween(const PathPrimitive& piece, const PieceCut& from, const PieceCut& to,
                  PathPrimitive& shape)
{
    if (piece.type() == PrimitiveType::LINE) {
        shape.initLine(from.point, to.point);
        return;
    }
    const double length = piece.length();
    const double sweep = piece.endAngle() - piece.startAngle();
    const auto angleAt = [&](double position) {
        return piece.startAngle() + sweep * std::clamp(position / length, 0.0, 1.0);
    };
    shape.initArc(piece.center(), piece.radius(), angleAt(from.position), angleAt(to.position));
}

// The part of piece between two of its cuts, keeping its name and tool.
std::unique_ptr<PathPrimitive> partBetween(const PathPrimitive& piece, const PieceCut& from,
                                           const PieceCut& to)
{
    std::unique_ptr<PathPrimitive> part = piece.clone(nullptr);
    shapeBetween(piece, from, to, *part);
    part->setName(piece.name());
    return part;
}

// How far the parts of piece between its cuts may lie from the piece: an arc
// part keeps its circle, but a line part runs between cut points that were
// placed on the crossing piece, off this one by its rounding.
double strayFrom(const PathPrimitive& piece, const PieceCut* first, const PieceCut* last)
{
    if (piece.type() != PrimitiveType::LINE) {
        return 0.0;
    }
    const Vertex3D a = piece.endpoint(false);
    const Vertex3D b = piece.endpoint(true);
    double stray = 0.0;
    for (const PieceCut* cut = first; cut != last; ++cut) {
        stray = std::max(stray, segmentDistanceXY(cut->point, cut->point, a, b));
    }
    return stray;
}

// The cuts of all pieces in one block, each piece's in order along it:
// those of piece i are cuts[offsets[i]] up to cuts[offsets[i + 1]]. A list
// per piece would cost an allocation per piece of a finely divided contour.
struct PieceCuts
{
    std::vector<int> offsets;
    std::vector<PieceCut> cuts;
    const PieceCut* begin(int piece) const { return cuts.data() + offsets[piece]; }
    const PieceCut* end(int piece) const { return cuts.data() + offsets[piece + 1]; }
};

// The cut pieces' parts that keep their clearance, as plain records: a
// part is made only once a ring takes it, so that those left out as stubs
// or within one point are never made.
class ClearParts
{
public:
    ClearParts(const std::vector<PathPrimitive*>& pieces, const PieceCuts& cuts,
               const OffsetGuard& guard)
        : pieces_(pieces), cuts_(cuts), guard_(guard)
    {
    }

    // Takes the part of piece from its cut before to (an index into the
    // block of cuts) to that cut.
    void add(int piece, int to) { parts_.push_back({piece, to}); }

    int size() const { return static_cast<int>(parts_.size()); }
    const Vertex3D& start(int p) const { return cuts_.cuts[parts_[p].to - 1].point; }
    const Vertex3D& end(int p) const { return cuts_.cuts[parts_[p].to].point; }
    const PathPrimitive& piece(int p) const { return *pieces_[parts_[p].piece]; }
    int pieceIndex(int p) const { return parts_[p].piece; }
    // Whether part p starts at the very cut where part p - 1 ends.
    bool startsWherePreviousEnds(int p) const { return parts_[p].to - 1 == parts_[p - 1].to; }
    const std::vector<PathPrimitive*>& pieces() const { return pieces_; }

    std::unique_ptr<PathPrimitive> make(int p) const
    {
        return partBetween(piece(p), cuts_.cuts[parts_[p].to - 1], cuts_.cuts[parts_[p].to]);
    }

    // Whether part p comes nearer the source than the offset by more than
    // crossing parts may; asked only where parts meet in a fan or a ring
    // would start.
    bool isDoubtful(int p)
    {
        if (doubtful_.empty()) {
            doubtful_.assign(parts_.size(), -1);
        }
        if (doubtful_[p] < 0) {
            shapeBetween(piece(p), cuts_.cuts[parts_[p].to - 1], cuts_.cuts[parts_[p].to], shape_);
            doubtful_[p] = guard_.comesTooClose(shape_, kCrossingPartClearance) ? 1 : 0;
        }
        return doubtful_[p] == 1;
    }

private:
    struct Part
    {
        int piece;
        int to;
    };

    const std::vector<PathPrimitive*>& pieces_;
    const PieceCuts& cuts_;
    const OffsetGuard& guard_;
    std::vector<Part> parts_;
    std::vector<signed char> doubtful_;
    PathPrimitive shape_;
};

// A point of groupNearPoints in its grid cell; points sort by cell alone,
// which is all the grouping asks of their order.
struct PlacedPoint
{
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    int index = 0;
    bool sameCell(const PlacedPoint& other) const { return cx == other.cx && cy == other.cy; }
    bool operator<(const PlacedPoint& other) const
    {
        return cx < other.cx || (cx == other.cx && cy < other.cy);
    }
};

// The points in a grid of cells as wide as the point tolerance (near points
// lie in the same or a neighbouring cell), sorted by cell, column by column:
// the points of a cell are one run, the next cell up follows it, and the
// runs of the next column that neighbour it come in the same order.
std::vector<PlacedPoint> pointsByCell(const std::vector<Vertex3D>& points)
{
    const auto cellOf = [](double v) {
        const double c = std::floor(v / kPointTolerance);
        return std::isfinite(c) ? static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15)) : 0;
    };
    std::vector<PlacedPoint> placed(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        placed[i] = {cellOf(points[i].x()), cellOf(points[i].y()), static_cast<int>(i)};
    }
    std::sort(placed.begin(), placed.end());
    return placed;
}

// Joins the cut points that lie within the point tolerance of each other
// (also through others) or that links pairs, and answers, for every point,
// the first of its group.
std::vector<int> groupNearPoints(const std::vector<Vertex3D>& points,
                                 const std::vector<std::pair<int, int>>& links)
{
    const int count = static_cast<int>(points.size());
    std::vector<int> parent(count);
    for (int i = 0; i < count; ++i) {
        parent[i] = i;
    }
    const auto root = [&parent](int i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    const auto join = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a != b) {
            parent[std::max(a, b)] = std::min(a, b);
        }
    };
    const auto near = [&points](int a, int b) {
        return std::fabs(points[a].x() - points[b].x()) <= kPointTolerance &&
               std::fabs(points[a].y() - points[b].y()) <= kPointTolerance;
    };
    // Most cut points stand several times in the list (both pieces of a
    // crossing, both parts beside a cut): equal ones, all in one cell, are
    // joined to the first of them there, and only that one is compared
    // further.
    std::vector<PlacedPoint> placed = pointsByCell(points);
    std::size_t distinctCount = 0;
    std::size_t cellFirst = 0;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const PlacedPoint at = placed[k];
        if (distinctCount == 0 || !at.sameCell(placed[distinctCount - 1])) {
            cellFirst = distinctCount;
        }
        const Vertex3D& p = points[at.index];
        const auto equal = std::find_if(
            placed.begin() + cellFirst, placed.begin() + distinctCount, [&](const PlacedPoint& d) {
                return points[d.index].x() == p.x() && points[d.index].y() == p.y();
            });
        if (equal != placed.begin() + distinctCount) {
            join(equal->index, at.index);
        } else {
            placed[distinctCount++] = at;
        }
    }
    const std::vector<PlacedPoint>& distinct = placed;
    // Each pair of neighbouring cells is looked at once, from the lower: the
    // cell itself, the one above it and the three of the next column.
    const auto joinNear = [&](std::size_t first, std::size_t last, std::size_t from,
                              std::size_t to) {
        for (std::size_t a = first; a < last; ++a) {
            for (std::size_t b = std::max(from, a + 1); b < to; ++b) {
                if (near(distinct[a].index, distinct[b].index)) {
                    join(distinct[a].index, distinct[b].index);
                }
            }
        }
    };
    const auto cellEnd = [&](std::size_t from, std::int64_t cx, std::int64_t cy) {
        while (from < distinctCount && distinct[from].cx == cx && distinct[from].cy == cy) {
            ++from;
        }
        return from;
    };
    std::size_t nextColumn = 0;
    for (std::size_t first = 0; first < distinctCount;) {
        const std::int64_t cx = distinct[first].cx;
        const std::int64_t cy = distinct[first].cy;
        const std::size_t last = cellEnd(first, cx, cy);
        joinNear(first, last, first, last);
        joinNear(first, last, last, cellEnd(last, cx, cy + 1));
        while (nextColumn < distinctCount &&
               (distinct[nextColumn].cx < cx + 1 ||
                (distinct[nextColumn].cx == cx + 1 && distinct[nextColumn].cy < cy - 1))) {
            ++nextColumn;
        }
        std::size_t to = nextColumn;
        while (to < distinctCount && distinct[to].cx == cx + 1 && distinct[to].cy <= cy + 1) {
            ++to;
        }
        joinNear(first, last, nextColumn, to);
        first = last;
    }
    for (const auto& link : links) {
        join(link.first, link.second);
    }
    for (int i = 0; i < count; ++i) {
        parent[i] = root(i);
    }
    return parent;
}

// The parts at each point, in part order, in one block: fill calls its
// argument add(point, part) for every entry, in order.
class PartsByPoint
{
public:
    PartsByPoint() = default;
    template <typename Fill> PartsByPoint(std::size_t pointCount, const Fill& fill)
    {
        offsets_.assign(pointCount + 1, 0);
        fill([this](int point, int) { ++offsets_[point + 1]; });
        for (std::size_t i = 1; i <= pointCount; ++i) {
            offsets_[i] += offsets_[i - 1];
        }
        items_.resize(offsets_.back());
        std::vector<int> next(offsets_.begin(), offsets_.end() - 1);
        fill([&](int point, int part) { items_[next[point]++] = part; });
    }

    struct Range
    {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };
    Range at(int point) const
    {
        return {items_.data() + offsets_[point], items_.data() + offsets_[point + 1]};
    }

private:
    std::vector<int> offsets_;
    std::vector<int> items_;
};

// Whether two pieces run on one line, or one way round one circle.
bool sameCarrier(const PathPrimitive& a, const PathPrimitive& b)
{
    if (a.type() != b.type()) {
        return false;
    }
    if (a.type() == PrimitiveType::LINE) {
        return true;
    }
    return a.center() == b.center() && isNearZero(a.radius() - b.radius()) &&
           sameSign(a.endAngle() - a.startAngle(), b.endAngle() - b.startAngle());
}

// Marks as used every part that runs between the same two points on the
// same carrier as an earlier one: pieces that lie over each other, as the
// offsets of a stretch the path runs back over do, give the same part more
// than once.
void dropRepeatedParts(const ClearParts& parts, const std::vector<int>& node,
                       std::vector<bool>& used)
{
    std::unordered_map<std::uint64_t, std::vector<int>> byEnds;
    for (int p = 0; p < parts.size(); ++p) {
        if (used[p]) {
            continue;
        }
        const std::uint64_t key = static_cast<std::uint64_t>(node[2 * p]) << 32 |
                                  static_cast<std::uint32_t>(node[2 * p + 1]);
        std::vector<int>& alike = byEnds[key];
        const bool repeated = std::any_of(alike.begin(), alike.end(), [&](int q) {
            return sameCarrier(parts.piece(p), parts.piece(q));
        });
        if (repeated) {
            used[p] = true;
        } else {
            alike.push_back(p);
        }
    }
}

// Chains the parts end to end into closed rings; false when some part
// leads nowhere, unless open runs are left out: then a run that closes no
// ring is dropped, and parts that lie over each other count once. Stubs
// are left out. A doubtful part is taken only where no other goes on, and
// no ring starts with one. The end of each piece that joints names is one
// point with the start of the next piece.
bool closeIntoRings(ClearParts& parts, const std::vector<int>& joints,
                    std::vector<std::unique_ptr<PathPrimitive>>& rings, bool leaveOpenRuns)
{
    const int partCount = parts.size();
    const std::vector<PathPrimitive*>& pieces = parts.pieces();
    // The points where the parts end. A part that starts where the one
    // before it ends shares its point: one point, it needs no grouping.
    std::vector<Vertex3D> points;
    points.reserve(2 * (partCount + joints.size()));
    std::vector<int> node(2 * partCount);
    // Where the first kept part of each piece starts and its last one ends.
    std::vector<int> firstPoint(pieces.size(), -1);
    std::vector<int> lastPoint(pieces.size(), -1);
    for (int p = 0; p < partCount; ++p) {
        if (p == 0 || !parts.startsWherePreviousEnds(p)) {
            points.push_back(parts.start(p));
        }
        node[2 * p] = static_cast<int>(points.size()) - 1;
        points.push_back(parts.end(p));
        node[2 * p + 1] = static_cast<int>(points.size()) - 1;
        const int piece = parts.pieceIndex(p);
        if (firstPoint[piece] < 0) {
            firstPoint[piece] = node[2 * p];
        }
        lastPoint[piece] = node[2 * p + 1];
    }
    // The ends of a joint are mostly those of the parts beside it: equal
    // points are one point anyway.
    const auto pointOf = [&points](int known, const Vertex3D& at) {
        if (known >= 0 && points[known].x() == at.x() && points[known].y() == at.y()) {
            return known;
        }
        points.push_back(at);
        return static_cast<int>(points.size()) - 1;
    };
    std::vector<std::pair<int, int>> links;
    links.reserve(joints.size());
    for (int i : joints) {
        const int next = (i + 1) % static_cast<int>(pieces.size());
        const int end = pointOf(lastPoint[i], pieces[i]->endpoint(true));
        links.emplace_back(end, pointOf(firstPoint[next], pieces[next]->endpoint(false)));
    }
    const std::vector<int> group = groupNearPoints(points, links);
    for (int& at : node) {
        at = group[at];
    }
    std::vector<bool> used(partCount, false);
    // A part within one point is no more than that point; a part that no
    // other part leads to, or that leads to none, is a stub past a crossing.
    const std::size_t nodeCount = points.size();
    std::vector<int> arriving(nodeCount, 0);
    std::vector<int> departing(nodeCount, 0);
    for (int p = 0; p < partCount; ++p) {
        if (node[2 * p] == node[2 * p + 1]) {
            used[p] = true;
            continue;
        }
        ++departing[node[2 * p]];
        ++arriving[node[2 * p + 1]];
    }
    if (leaveOpenRuns) {
        dropRepeatedParts(parts, node, used);
        std::fill(arriving.begin(), arriving.end(), 0);
        std::fill(departing.begin(), departing.end(), 0);
        for (int p = 0; p < partCount; ++p) {
            if (!used[p]) {
                ++departing[node[2 * p]];
                ++arriving[node[2 * p + 1]];
            }
        }
    }
    std::vector<int> stubs;
    const auto isStub = [&](int p) {
        return !used[p] && (arriving[node[2 * p]] == 0 || departing[node[2 * p + 1]] == 0);
    };
    for (int p = 0; p < partCount; ++p) {
        if (isStub(p)) {
            stubs.push_back(p);
        }
    }
    PartsByPoint touching;
    if (!stubs.empty()) {
        touching = PartsByPoint(nodeCount, [&](const auto& add) {
            for (int p = 0; p < partCount; ++p) {
                if (!used[p]) {
                    add(node[2 * p], p);
                    add(node[2 * p + 1], p);
                }
            }
        });
    }
    // What the stubs add up to: a ring broken somewhere is eaten away from
    // the break, part after part, as if it were one long stub.
    double eaten = 0.0;
    while (!stubs.empty()) {
        const int p = stubs.back();
        stubs.pop_back();
        if (!isStub(p)) {
            continue;
        }
        used[p] = true;
        eaten += (parts.end(p) - parts.start(p)).length();
        --departing[node[2 * p]];
        --arriving[node[2 * p + 1]];
        for (int end = 2 * p; end < 2 * p + 2; ++end) {
            for (int q : touching.at(node[end])) {
                if (isStub(q)) {
                    stubs.push_back(q);
                }
            }
        }
    }
    const PartsByPoint leaving(nodeCount, [&](const auto& add) {
        for (int p = 0; p < partCount; ++p) {
            if (!used[p]) {
                add(node[2 * p], p);
            }
        }
    });
    // Of the parts that leave a point, the one that starts nearest where the
    // ring has got to: a point may gather cuts from a wider place than the
    // chaining tolerance.
    const auto nextFrom = [&](int at, const Vertex3D& here) {
        int open = 0;
        int only = -1;
        for (int p : leaving.at(at)) {
            if (!used[p] && open++ == 0) {
                only = p;
            }
        }
        if (open <= 1) {
            return only;
        }
        int best = -1;
        bool bestDoubtful = false;
        double bestDistance = 0.0;
        for (int p : leaving.at(at)) {
            if (used[p]) {
                continue;
            }
            const double distance = (parts.start(p) - here).length();
            const bool doubtful = parts.isDoubtful(p);
            const bool better = best < 0 || (bestDoubtful && !doubtful) ||
                                (bestDoubtful == doubtful && distance < bestDistance);
            if (better) {
                best = p;
                bestDoubtful = doubtful;
                bestDistance = distance;
            }
        }
        return best;
    };
    // Joins the ring's end to a point beyond the chaining tolerance with a
    // line: both ends keep their clearance and lie within one point's group.
    const auto bridgeTo = [&](PathPrimitive& ring, const Vertex3D& to, const PathPrimitive& like) {
        const Vertex3D from = ring.endpoint(true);
        if (ring.childCount() == 0 || pointsNear(from, to)) {
            return;
        }
        auto bridge = std::make_unique<PathPrimitive>();
        bridge->initLine(from, to);
        bridge->setTool(like.toolId(), like.feedOverride());
        ring.append(bridge);
    };
    for (int first = 0; first < partCount; ++first) {
        if (used[first] || parts.isDoubtful(first)) {
            continue;
        }
        auto ring = std::make_unique<PathPrimitive>();
        ring->initChain();
        ring->setName(
            PathPrimitive::defaultName(PrimitiveType::CHAIN, static_cast<int>(rings.size()), 1));
        ring->setTool(parts.piece(first).toolId(), parts.piece(first).feedOverride());
        int p = first;
        const Vertex3D ringStart = parts.start(first);
        bool closes = true;
        while (true) {
            used[p] = true;
            const int at = node[2 * p + 1];
            bridgeTo(*ring, parts.start(p), parts.piece(p));
            std::unique_ptr<PathPrimitive> part = parts.make(p);
            if (!ring->append(part)) {
                closes = false;
                break;
            }
            if (at == node[2 * first]) {
                break;
            }
            p = nextFrom(at, ring->endpoint(true));
            if (p < 0) {
                closes = false;
                break;
            }
        }
        if (closes) {
            bridgeTo(*ring, ringStart, *ring->childAt(0));
            closes = ring->isClosed();
        }
        if (closes) {
            rings.push_back(std::move(ring));
        } else if (!leaveOpenRuns) {
            return false;
        }
    }
    if (leaveOpenRuns) {
        return true;
    }
    // Stubs past the crossings are short beside the rings they leave; where
    // more was eaten than the rings hold, what is left is a fragment of a
    // broken ring (or nothing), not the offset.
    double kept = 0.0;
    for (const std::unique_ptr<PathPrimitive>& ring : rings) {
        kept += ring->length();
    }
    return eaten <= kept;
}

// The stretch of a piece between two positions along it, as a ball that
// holds all of it.
struct Ball
{
    Vertex3D centre;
    double radius = 0.0;
};

Ball stretchBall(const PathPrimitive& piece, double from, double to)
{
    const double length = piece.length();
    const double middle = (from + to) / 2.0 / length;
    if (piece.type() == PrimitiveType::LINE) {
        const Vertex3D a = piece.endpoint(false);
        return {a + (piece.endpoint(true) - a) * middle, (to - from) / 2.0};
    }
    // Positions along an arc map to angles as its parts are shaped; a point
    // at angle phi from the middle of the stretch lies 2 r sin(phi / 2) away.
    const double sweep = piece.endAngle() - piece.startAngle();
    const double halfTurns = std::min((to - from) / piece.radius(), 2.0 * kPi) / 4.0;
    return {piece.center() +
                PathPrimitive::pointOnCircle(piece.radius(), piece.startAngle() + sweep * middle),
            2.0 * piece.radius() * std::sin(halfTurns)};
}

// The point at a position along a piece, as its parts are shaped.
Vertex3D pointAlong(const PathPrimitive& piece, double position)
{
    const double fraction = std::clamp(position / piece.length(), 0.0, 1.0);
    if (piece.type() == PrimitiveType::LINE) {
        const Vertex3D a = piece.endpoint(false);
        return a + (piece.endpoint(true) - a) * fraction;
    }
    const double sweep = piece.endAngle() - piece.startAngle();
    return piece.center() +
           PathPrimitive::pointOnCircle(piece.radius(), piece.startAngle() + sweep * fraction);
}

// How far the points of a stretch of a piece (of at most half a turn) may
// lie from the segment between its ends.
double stretchSagitta(const PathPrimitive& piece, double length)
{
    if (piece.type() == PrimitiveType::LINE) {
        return 0.0;
    }
    return piece.radius() * (1.0 - std::cos(length / piece.radius() / 2.0));
}

// A leaf of the source that is nearer than the limit to a stretch of a raw
// piece, as the segment between the leaf's ends and how far the leaf strays
// from it: measures to it bound those to the leaf from above.
struct Witness
{
    Vertex3D from;
    Vertex3D to;
    double stray = 0.0;
};

Witness witnessOf(const PathPrimitive& leaf)
{
    if (leaf.type() == PrimitiveType::LINE) {
        return {leaf.endpoint(false), leaf.endpoint(true), 0.0};
    }
    if (leaf.type() != PrimitiveType::ARC) {
        return {leaf.center(), leaf.center(), 0.0};
    }
    const double sweep = leaf.isClosed() ? 360.0 : std::fabs(leaf.endAngle() - leaf.startAngle());
    const double stray = sweep <= 180.0
                             ? leaf.radius() * (1.0 - std::cos(degreesToRadians(sweep / 2.0)))
                             : 2.0 * leaf.radius();
    return {leaf.endpoint(false), leaf.endpoint(true), stray + kPointTolerance};
}

// The length of the run from one end of piece that surely comes too close
// to the source: 0 when that end keeps its clearance. Each leaf of the
// source found near where the run has got to carries it as far as that leaf
// alone shows it: distance to a segment only grows away from its nearest
// point, so a stretch is as near as its ends and its bulge allow.
double tooCloseRun(const PathPrimitive& piece, bool fromEnd, const OffsetGuard& guard)
{
    constexpr int kMaxLeaves = 16;
    constexpr int kHalvings = 24;
    const double length = piece.length();
    const double limit = guard.sureLimit();
    const auto at = [&](double run) { return pointAlong(piece, fromEnd ? length - run : run); };
    double run = 0.0;
    for (int leaves = 0; leaves < kMaxLeaves && run < length; ++leaves) {
        const Vertex3D start = at(run);
        const PathPrimitive* leaf = guard.nearLeaf(start);
        if (leaf == nullptr) {
            break;
        }
        const Witness w = witnessOf(*leaf);
        const double fromStart = segmentDistanceXY(start, start, w.from, w.to);
        const auto shown = [&](double end) {
            const double stretch = end - run;
            if (piece.type() == PrimitiveType::ARC && stretch / piece.radius() > kPi) {
                return false;
            }
            const Vertex3D p = at(end);
            return std::max(fromStart, segmentDistanceXY(p, p, w.from, w.to)) + w.stray +
                       stretchSagitta(piece, stretch) <
                   limit;
        };
        if (shown(length)) {
            return length;
        }
        double reached = run;
        double beyond = length;
        for (int i = 0; i < kHalvings; ++i) {
            const double middle = (reached + beyond) / 2.0;
            (shown(middle) ? reached : beyond) = middle;
        }
        // Near where the clearance is kept, each leaf carries the run ever
        // less far: what is left there is too little to matter.
        const bool stalled = reached - run < kSurelyTooCloseMargin;
        run = reached;
        if (stalled) {
            break;
        }
    }
    return run;
}

// Pieces longer than this overlap so many others that the search is worth
// narrowing for them: several times as long as the middle piece.
double longPieceLength(const std::vector<PathPrimitive*>& pieces)
{
    constexpr double kLongPieceFactor = 8.0;
    std::vector<double> lengths;
    lengths.reserve(pieces.size());
    for (const PathPrimitive* piece : pieces) {
        lengths.push_back(piece->length());
    }
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return kLongPieceFactor * *middle;
}

// Whether a point can be located on every piece: locating one on a piece of
// no extent gives up, and then the construction must give up as it always
// has.
bool allLocatable(const std::vector<PathPrimitive*>& pieces)
{
    return std::none_of(pieces.begin(), pieces.end(), [](const PathPrimitive* piece) {
        return piece->type() == PrimitiveType::LINE
                   ? piece->endpoint(false) == piece->endpoint(true)
                   : isNearZero(piece->endAngle() - piece->startAngle());
    });
}

// Where the crossings of a piece have to be looked for: the ball that holds
// its stretch between the runs at either end that surely come too close to
// the source, and the box of that ball grown by the margin; false when all
// of the piece does. A part that comes too close is never kept, and so a
// crossing there only divides parts that are not kept either. The ball's
// radius stays negative where the piece is searched whole.
bool searchBox(const PathPrimitive& piece, const OffsetGuard& guard, BoundingBox& box, Ball& ball)
{
    ball.radius = -1.0;
    const double length = piece.length();
    const bool shaped = piece.type() == PrimitiveType::LINE ||
                        std::fabs(piece.endAngle() - piece.startAngle()) < 360.0;
    if (!(length > 0.0) || !shaped) {
        box = piece.boundingBox();
        return true;
    }
    const double from = tooCloseRun(piece, false, guard);
    if (from >= length) {
        return false;
    }
    const double to = length - tooCloseRun(piece, true, guard);
    if (from >= to) {
        return false;
    }
    ball = stretchBall(piece, from, to);
    const double grow = ball.radius + kSurelyTooCloseMargin;
    box = BoundingBox(ball.centre - Vertex3D(grow, grow, 0.0),
                      ball.centre + Vertex3D(grow, grow, 0.0));
    return true;
}

// Whether a and b (not both lines) may cross within the balls of their
// searched stretches. Where a piece is trimmed, the long pieces of a contour
// much finer than the offset overlap many others near where they cross, and
// locating each crossing on both pieces costs far more than finding the
// points. The crossings that intersections() would give are made from these
// very points, so a point outside a ball grown by the margin and the
// tolerance is a crossing where that piece surely comes too close: it lies
// farther than a crossing is ever placed off the piece from every position
// in the searched stretch.
bool mayCrossWhereSearched(const PathPrimitive& a, const Ball& ballA, const PathPrimitive& b,
                           const Ball& ballB)
{
    if (ballA.radius < 0.0 && ballB.radius < 0.0) {
        return true;
    }
    const IntersectionResult raw = intersectCurveCircle(a, b);
    const auto within = [](const Vertex3D& point, const Ball& ball) {
        const double reach = ball.radius + kSurelyTooCloseMargin + 2 * kPointTolerance;
        return ball.radius < 0.0 ||
               std::hypot(point.x() - ball.centre.x(), point.y() - ball.centre.y()) <= reach;
    };
    for (int k = 0; k < raw.count; ++k) {
        if (within(raw.points[k], ballA) && within(raw.points[k], ballB)) {
            return true;
        }
    }
    return false;
}

// Sorts cuts by their position, keeping the order of those at one position.
// Most pieces have a few cuts: sorting them in place spares the buffer that
// a stable sort takes each time.
void sortAlong(PieceCut* first, PieceCut* last)
{
    constexpr std::ptrdiff_t kFewCuts = 16;
    const auto before = [](const PieceCut& a, const PieceCut& b) {
        return a.position < b.position;
    };
    if (last - first > kFewCuts) {
        std::stable_sort(first, last, before);
        return;
    }
    for (PieceCut* next = first + 1; next < last; ++next) {
        PieceCut* at = next;
        const PieceCut moving = *next;
        for (; at != first && before(moving, *(at - 1)); --at) {
            *at = *(at - 1);
        }
        *at = moving;
    }
}

// Every piece's cuts, its ends and then its crossings (piece, cut) in the
// order found, sorted along it; cuts at one position keep that order.
PieceCuts cutsAlong(const std::vector<PathPrimitive*>& pieces,
                    const std::vector<std::pair<int, PieceCut>>& crossings)
{
    const int count = static_cast<int>(pieces.size());
    PieceCuts result;
    result.offsets.assign(count + 1, 0);
    for (int i = 0; i < count; ++i) {
        result.offsets[i + 1] = 2;
    }
    for (const auto& crossing : crossings) {
        ++result.offsets[crossing.first + 1];
    }
    for (int i = 0; i < count; ++i) {
        result.offsets[i + 1] += result.offsets[i];
    }
    result.cuts.resize(result.offsets.back());
    std::vector<int> next(result.offsets.begin(), result.offsets.end() - 1);
    for (int i = 0; i < count; ++i) {
        result.cuts[next[i]++] = {0.0, pieces[i]->endpoint(false)};
        result.cuts[next[i]++] = {pieces[i]->length(), pieces[i]->endpoint(true)};
    }
    for (const auto& [piece, cut] : crossings) {
        result.cuts[next[piece]++] = cut;
    }
    for (int i = 0; i < count; ++i) {
        sortAlong(result.cuts.data() + result.offsets[i],
                  result.cuts.data() + result.offsets[i + 1]);
    }
    return result;
}

// The crossings of the pieces with each other, as (piece, cut) in the order
// found; tooClose marks the pieces that surely come too close to the source
// all along, whose crossings are not looked for.
std::vector<std::pair<int, PieceCut>> findCrossings(const std::vector<PathPrimitive*>& pieces,
                                                    const OffsetGuard& guard,
                                                    std::vector<bool>& tooClose)
{
    const int count = static_cast<int>(pieces.size());
    std::vector<BoundingBox> boxes;
    boxes.reserve(count);
    for (const PathPrimitive* piece : pieces) {
        boxes.push_back(piece->boundingBox());
    }
    // On a contour with features much finer than the offset, most of the
    // raw pieces (the corner arcs above all) reach far into where no part is
    // kept, and there they would cross each other everywhere. Leaving those
    // stretches out changes no part that is kept; the pairs looked at stay
    // among those whose whole boxes overlap, in the same order.
    std::vector<int> searched;
    std::vector<BoundingBox> searchBoxes;
    std::vector<Ball> balls(count);
    const bool prune = allLocatable(pieces);
    const double longer = longPieceLength(pieces);
    for (int i = 0; i < count; ++i) {
        BoundingBox box = boxes[i];
        balls[i].radius = -1.0;
        if (!prune || !(pieces[i]->length() > longer) ||
            searchBox(*pieces[i], guard, box, balls[i])) {
            searched.push_back(i);
            searchBoxes.push_back(box);
        } else {
            tooClose[i] = true;
        }
    }
    const BoxIndex::OverlapLists neighbours = BoxIndex(std::move(searchBoxes)).laterOverlapLists();
    std::vector<std::pair<int, PieceCut>> crossings;
    for (std::size_t n = 0; n < searched.size(); ++n) {
        const int s = searched[n];
        for (int k = neighbours.offsets[n]; k < neighbours.offsets[n + 1]; ++k) {
            const int t = searched[neighbours.items[k]];
            if (!boxes[t].overlapsXY(boxes[s])) {
                continue;
            }
            if (pieces[s]->type() == PrimitiveType::LINE &&
                pieces[t]->type() == PrimitiveType::LINE) {
                PieceCut onS;
                PieceCut onT;
                if (crossLines(*pieces[s], *pieces[t], onS, onT)) {
                    crossings.emplace_back(s, onS);
                    crossings.emplace_back(t, onT);
                }
                continue;
            }
            if (!mayCrossWhereSearched(*pieces[s], balls[s], *pieces[t], balls[t])) {
                continue;
            }
            const IntersectionList found = pieces[s]->intersections(pieces[t]);
            for (const IntersectionItem& item : found.filter(ON_PRIMITIVE, ON_PRIMITIVE)) {
                crossings.emplace_back(s, PieceCut{item.positionA, item.point});
                crossings.emplace_back(t, PieceCut{item.positionB, item.point});
            }
        }
    }
    return crossings;
}

// Rebuilds the rings of a closed offset from its raw pieces where many of
// them cross in a fan: every piece is cut at every crossing with any other,
// at the one point found for both, so that the parts meet exactly; the parts
// that keep their clearance from the source are the outline, and they close
// into rings end to end. Nearly tangent pieces place their crossings only
// roughly, so a part that comes closer by no more than the gouge clearance
// is kept as doubtful, for where the ring would otherwise end. Answers false
// when the parts do not close.
bool ringsFromClearParts(const std::vector<PathPrimitive*>& pieces, const OffsetGuard& guard,
                         std::vector<std::unique_ptr<PathPrimitive>>& rings,
                         bool inPathOrder = true)
{
    const int count = static_cast<int>(pieces.size());
    std::vector<int> joints;
    for (int i = 0; i < count; ++i) {
        const PathPrimitive& piece = *pieces[i];
        if ((piece.type() != PrimitiveType::LINE && piece.type() != PrimitiveType::ARC) ||
            piece.isClosed()) {
            return false;
        }
        // Consecutive pieces meet within the chaining tolerance where the
        // corner between them is too small for an arc of its own.
        if (inPathOrder &&
            pointsNear(piece.endpoint(true), pieces[(i + 1) % count]->endpoint(false))) {
            joints.push_back(i);
        }
    }
    std::vector<bool> tooClose(count, false);
    // The crossings are let go once sorted into the cuts.
    const PieceCuts cuts = cutsAlong(pieces, findCrossings(pieces, guard, tooClose));

    // Only the parts that are kept are taken; the others are judged by their
    // shape alone.
    ClearParts parts(pieces, cuts, guard);
    PathPrimitive shape;
    for (int i = 0; i < count; ++i) {
        if (tooClose[i]) {
            continue;
        }
        const PieceCut* along = cuts.begin(i);
        const std::size_t cutCount = static_cast<std::size_t>(cuts.end(i) - along);
        // Most pieces that are cut keep their clearance all along: asked
        // about once, they need no asking part by part.
        const bool clearPiece =
            cutCount > 2 &&
            guard.keepsClearance(*pieces[i], strayFrom(*pieces[i], along, cuts.end(i)));
        for (std::size_t j = 1; j < cutCount; ++j) {
            if (!(along[j].position > along[j - 1].position)) {
                continue;
            }
            if (!clearPiece) {
                shapeBetween(*pieces[i], along[j - 1], along[j], shape);
                if (guard.comesTooClose(shape)) {
                    continue;
                }
            }
            parts.add(i, cuts.offsets[i] + static_cast<int>(j));
        }
    }
    if (closeIntoRings(parts, joints, rings, !inPathOrder)) {
        return true;
    }
    rings.clear();
    return false;
}

std::unique_ptr<PathPrimitive> emptyCollectionLike(const PathPrimitive& model)
{
    auto c = std::make_unique<PathPrimitive>();
    c->initCollection();
    c->setName(model.name());
    c->setTool(model.toolId(), model.feedOverride());
    c->setWorkSafeDepth(model.workSafeDepth());
    return c;
}

// Whether a closed source is made of many pieces shorter than the offset, as
// a spline or a fine polyline arrives: then many offset pieces cross in fans
// wherever the contour bends, and the sides of single crossings no longer
// tell which runs to keep.
bool isFinelyDivided(const PathPrimitive& source, double offset)
{
    int shortPieces = 0;
    for (const PathPrimitive* child : pathLeaves(source)) {
        if (child->length() < std::fabs(offset) && ++shortPieces >= kFineContourPieces) {
            return true;
        }
    }
    return false;
}

// The rings of a closed offset from the parts of its raw pieces that keep
// their clearance; false when they do not close into rings.
bool clearRings(const PathPrimitive& raw, const OffsetGuard& guard, const ChainFilter& accepts,
                std::pair<std::unique_ptr<PathPrimitive>, int>& result)
{
    try {
        std::vector<std::unique_ptr<PathPrimitive>> rings;
        if (!ringsFromClearParts(raw.children(), guard, rings)) {
            return false;
        }
        std::unique_ptr<PathPrimitive> kept = emptyCollectionLike(raw);
        int dropped = 0;
        const int count = keepChains(*kept, rings, true, accepts, &dropped);
        if (dropped != 0) {
            return false;
        }
        result = {std::move(kept), count};
        return true;
    } catch (const ErrorException&) {
        return false;
    }
}

// How far the direction from p turns along a leaf, in radians: the leaf's
// share of the winding number of a closed contour about p.
double turnAbout(const PathPrimitive& leaf, const Vertex3D& p)
{
    const Vertex3D a = leaf.endpoint(false) - p;
    const Vertex3D b = leaf.endpoint(true) - p;
    const double principal =
        std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
    if (leaf.type() != PrimitiveType::ARC) {
        return principal;
    }
    const Vertex3D c = leaf.center() - p;
    // From outside its circle an arc is seen within less than half a turn;
    // from inside, the direction turns with the arc all the way round.
    if (std::hypot(c.x(), c.y()) >= leaf.radius()) {
        return principal;
    }
    const double sweep = leaf.endAngle() - leaf.startAngle();
    if (leaf.isClosed()) {
        return sweep > 0.0 ? kTwoPi : -kTwoPi;
    }
    if (sweep > 0.0 && principal < 0.0) {
        return principal + kTwoPi;
    }
    if (sweep < 0.0 && principal > 0.0) {
        return principal - kTwoPi;
    }
    return principal;
}

// Whether a closed contour winds round p.
bool windsRound(const std::vector<const PathPrimitive*>& contour, const Vertex3D& p)
{
    double turn = 0.0;
    for (const PathPrimitive* leaf : contour) {
        turn += turnAbout(*leaf, p);
    }
    return std::lround(turn / kTwoPi) != 0;
}

// The area a closed contour encloses, positive when it runs counter-clockwise.
double signedArea(const std::vector<const PathPrimitive*>& contour)
{
    double twice = 0.0;
    for (const PathPrimitive* leaf : contour) {
        const Vertex3D a = leaf->endpoint(false);
        const Vertex3D b = leaf->endpoint(true);
        twice += a.x() * b.y() - b.x() * a.y();
        if (leaf->type() == PrimitiveType::ARC) {
            const double sweep = degreesToRadians(leaf->endAngle() - leaf->startAngle());
            twice += leaf->radius() * leaf->radius() * (sweep - std::sin(sweep));
        }
    }
    return twice / 2.0;
}

// Whether a closed contour encloses nothing: it runs out and back over the
// same stretches, as a panel edge drawn twice does, and so has neither an
// inside nor a direction. Its area is nothing beside its length, which a
// figure eight's opposite loops also give; but there the middle of a piece
// lies on no piece that runs back over it.
bool enclosesNothing(const std::vector<const PathPrimitive*>& contour)
{
    if (contour.size() < 2) {
        return false;
    }
    double length = 0.0;
    for (const PathPrimitive* leaf : contour) {
        length += leaf->length();
    }
    if (!(std::fabs(signedArea(contour)) <= kPointTolerance * length)) {
        return false;
    }
    const Vertex3D reach(kChainTolerance, kChainTolerance, 0.0);
    std::vector<BoundingBox> boxes;
    boxes.reserve(contour.size());
    for (const PathPrimitive* leaf : contour) {
        const BoundingBox box = leaf->boundingBox();
        boxes.emplace_back(box.min() - reach, box.max() + reach);
    }
    const BoxIndex index(std::move(boxes));
    std::vector<int> near;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const PathPrimitive& leaf = *contour[i];
        const Vertex3D middle = pointAlong(leaf, leaf.length() / 2.0);
        const double direction = leaf.tangentAngle(middle, nullptr);
        index.overlapping(BoundingBox(middle, middle), near);
        const bool runsBack = std::any_of(near.begin(), near.end(), [&](int j) {
            if (static_cast<std::size_t>(j) == i) {
                return false;
            }
            const ClosestPoint on = contour[j]->closestPoint(middle);
            if (!(on.distance < kChainTolerance)) {
                return false;
            }
            const double turn = contour[j]->tangentAngle(on.point, nullptr) - direction;
            return std::fabs(turn - 180.0 - 360.0 * std::round((turn - 180.0) / 360.0)) <=
                   kRunBackAngle;
        });
        if (!runsBack) {
            return false;
        }
    }
    return true;
}

// The rings of a closed contour's offset made as the boundary of all points
// within the offset of its path, for where offsetting piece by piece leaves
// none: a contour that runs back over itself or crosses itself in a loop
// smaller than the offset has stretches whose offset lies on the other side
// of the path, and corners whose round lies on the side that is cut away.
// Every piece is offset to both sides, and every joint gets the arc of the
// offset about it on the outer side of its turn, each running with the path
// within reach on the side the offset leaves it; the parts that keep their
// clearance close into the rings, and those that lie on the offset's side of
// the contour are kept; a contour that encloses nothing has no side, and all
// rings are kept. Answers no container when none closes.
std::pair<std::unique_ptr<PathPrimitive>, int>
ringsAroundPath(const std::vector<const PathPrimitive*>& contour, GenerationParams params,
                double offset, const OffsetGuard& guard, const ChainFilter& accepts, bool hasInside)
{
    if (contour.empty() || isNearZero(offset)) {
        return {nullptr, 0};
    }
    const double area = signedArea(contour);
    const bool inside = hasInside && (offset < 0.0) == (area > 0.0);
    const BoundingBox box = guard.source().boundingBox();
    // A point inside the contour lies no farther from it than from the
    // nearer side of its box.
    if (inside && 2.0 * std::fabs(offset) >=
                      std::min(box.max().x() - box.min().x(), box.max().y() - box.min().y())) {
        return {nullptr, 0};
    }
    const QString fitterName = QCoreApplication::translate("QObject", "fitter %1");
    GenerationParams across = params;
    across.pocketing = false;
    across.offset = -offset;
    OwnedPrimitiveList pieces;
    int counter = 0;
    const auto add = [&](std::unique_ptr<PathPrimitive> piece, bool reversed) {
        if (!piece || piece->isDegenerate()) {
            return;
        }
        if (reversed) {
            piece->reverse();
        }
        piece->setName(piece->name() + QLatin1Char(' ') + QString::number(counter++));
        pieces.push_back(std::move(piece));
    };
    const double radius = std::fabs(offset);
    // A line without extent has no direction, and nothing of the region
    // about it is not about its neighbours' joint as well.
    std::vector<const PathPrimitive*> path;
    path.reserve(contour.size());
    for (const PathPrimitive* leaf : contour) {
        const Vertex3D a = leaf->endpoint(false);
        const Vertex3D b = leaf->endpoint(true);
        if (leaf->type() != PrimitiveType::LINE || a.x() != b.x() || a.y() != b.y()) {
            path.push_back(leaf);
        }
    }
    const int count = static_cast<int>(path.size());
    for (int i = 0; i < count; ++i) {
        const PathPrimitive& leaf = *path[i];
        const PathPrimitive& next = *path[(i + 1) % count];
        add(leaf.generateOffsetPath(params, nullptr), false);
        add(leaf.generateOffsetPath(across, nullptr), true);
        // Of the circle about the joint, a point behind the direction in
        // which the piece before arrives lies nearer than the offset to that
        // piece, and a point ahead of the direction in which the next one
        // leaves lies nearer to that one: only the arc between the two
        // pieces' offsets on the outer side of the turn can bound the
        // region. A turn right back has that half circle ahead.
        const double tangentIn = leaf.endTangent(true);
        const double tangentOut = next.endTangent(false);
        double turn = tangentOut - tangentIn;
        turn -= 360.0 * std::round(turn / 360.0);
        const double from = turn >= 0.0 ? tangentIn - 90.0 : tangentOut + 90.0;
        const double to = from + std::fabs(turn);
        auto arc = std::make_unique<PathPrimitive>();
        arc->setTool(params.tool, params.feedFactor);
        if (offset > 0.0) {
            arc->initArc(leaf.endpoint(true), radius, from, to);
        } else {
            arc->initArc(leaf.endpoint(true), radius, to, from);
        }
        if (arc->isDegenerate()) {
            continue;
        }
        arc->setName(fitterName.arg(counter++));
        pieces.push_back(std::move(arc));
    }
    std::vector<PathPrimitive*> raw;
    raw.reserve(pieces.size());
    for (const std::unique_ptr<PathPrimitive>& piece : pieces) {
        raw.push_back(piece.get());
    }
    try {
        std::vector<std::unique_ptr<PathPrimitive>> rings;
        if (!ringsFromClearParts(raw, guard, rings, false)) {
            return {nullptr, 0};
        }
        rings.erase(std::remove_if(rings.begin(), rings.end(),
                                   [&](const std::unique_ptr<PathPrimitive>& ring) {
                                       return windsRound(contour, ring->endpoint(false)) != inside;
                                   }),
                    rings.end());
        auto kept = std::make_unique<PathPrimitive>();
        kept->initCollection();
        kept->setTool(params.tool, params.feedFactor);
        kept->setWorkSafeDepth(params.safeDepth);
        const int made = keepChains(*kept, rings, true, accepts, nullptr);
        return {std::move(kept), made};
    } catch (const ErrorException&) {
        return {nullptr, 0};
    }
}

// Cuts the loops out of the raw offset pieces and regroups what is left into
// chains (as buildChains leaves them); answers the container and the number
// of chains. Walking by the sides of the cuts alone goes wrong where many
// pieces cross in a fan (a bend tighter than the offset, finely divided): it
// keeps runs that cut into the part or breaks the ring, which then has to be
// dropped. For a closed source that is finely divided, and wherever the walk
// fails, the parts between the cuts are kept by their clearance from the
// source instead.
std::pair<std::unique_ptr<PathPrimitive>, int> cleanUpOffset(std::unique_ptr<PathPrimitive> raw,
                                                             double offset, bool closed,
                                                             const OffsetGuard& guard)
{
    const ChainFilter accepts = [&guard](const PathPrimitive& chain) {
        return guard.accepts(chain);
    };
    std::pair<std::unique_ptr<PathPrimitive>, int> cleared;
    const bool fine = closed && offset != 0.0 && isFinelyDivided(guard.source(), offset);
    // Parts within the doubt of the clearance everywhere close into no ring;
    // the walk may still find one that keeps it.
    const bool clearedFine = fine && clearRings(*raw, guard, accepts, cleared);
    if (clearedFine && cleared.second > 0) {
        return cleared;
    }
    // Where the parts of a finely divided contour do not close into rings
    // the contour folds over itself somewhere (a cusp, a tiny loop or a
    // stretch that runs back): the turn it makes there is spread over
    // joints that each turn the other way, so no corner arc rounds it, and
    // the walk by the sides of the crossings breaks the ring or keeps a
    // fragment of it. The rings round the path are made for such contours.
    if (fine && !clearedFine) {
        return {nullptr, 0};
    }
    int made = 0;
    std::vector<OffsetSegment> segments;
    if (offset != 0.0) {
        segments = findCuts(raw->children(), offset, closed, made);
    }
    if (made == 0) {
        const int count = regroupChains(*raw, closed, accepts);
        return {std::move(raw), count};
    }
    std::unique_ptr<PathPrimitive> walked;
    int count = 0;
    int dropped = 0;
    try {
        std::vector<OffsetSegment> sided = segments;
        OwnedPrimitiveList bySides = walkBySides(sided, closed);
        walked = emptyCollectionLike(*raw);
        walked->appendAll(bySides);
        count = regroupChains(*walked, closed, accepts, &dropped);
    } catch (const ErrorException&) {
        // Only the parts kept by their clearance can stand in for it now.
        if (clearedFine) {
            return cleared;
        }
        if (!closed) {
            throw;
        }
        // Pieces that the walk cannot chain are no ring; the rings round
        // the path are made instead.
        if (fine || !clearRings(*raw, guard, accepts, cleared)) {
            return {nullptr, 0};
        }
        return cleared;
    }
    if (dropped == 0 && (count > 0 || !closed)) {
        return {std::move(walked), count};
    }
    // Only a result that holds together replaces the walk's; pieces that
    // cannot be chained after all leave the walk's result standing.
    if (closed) {
        if (clearedFine || (!fine && clearRings(*raw, guard, accepts, cleared))) {
            return cleared;
        }
        return {std::move(walked), count};
    }
    try {
        const PathPrimitive& source = guard.source();
        cutAtEndCircle(segments, source.endpoint(false), guard.offset());
        cutAtEndCircle(segments, source.endpoint(true), guard.offset());
        OwnedPrimitiveList clear = keepClearParts(segments, guard);
        // The open path ends where its first and last clear parts end: the
        // pieces at either end may be cut short or gone.
        std::vector<Vertex3D> fixedEnds;
        if (!clear.empty()) {
            fixedEnds.push_back(clear.front()->endpoint(false));
            fixedEnds.push_back(clear.back()->endpoint(true));
        }
        dropLooseParts(clear, fixedEnds);
        std::unique_ptr<PathPrimitive> kept = emptyCollectionLike(*raw);
        kept->appendAll(clear);
        int alsoDropped = 0;
        const int keptCount = regroupChains(*kept, closed, accepts, &alsoDropped);
        if (alsoDropped == 0) {
            return {std::move(kept), keptCount};
        }
    } catch (const ErrorException&) {
    }
    return {std::move(walked), count};
}

} // namespace

void deleteRange(std::vector<PathPrimitive*>& list, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(list.size()));
    if (first >= last) {
        return;
    }
    for (int i = first; i < last; ++i) {
        deleteTree(list[i], nullptr);
    }
    list.erase(list.begin() + first, list.begin() + last);
}

bool PathPrimitive::leavesRoomInside(double side, double distance) const
{
    std::vector<const PathPrimitive*> leaves;
    if (type_ == PrimitiveType::CHAIN) {
        leaves = pathLeaves(*this);
    } else if (type_ == PrimitiveType::ARC && isClosed()) {
        leaves.push_back(this);
    }
    if (leaves.empty() || isNearZero(side) ||
        (leaves.front()->endpoint(false) - leaves.back()->endpoint(true)).length() >
            kChainTolerance) {
        return false;
    }
    const double area = signedArea(leaves);
    // A positive offset moves to the right of travel: into a clockwise ring.
    if (area == 0.0 || (side > 0.0) == (area > 0.0)) {
        return false;
    }
    const ClearanceTree tree(*this);
    const double limit = std::fabs(distance) + kPocketRoomTolerance;
    PathPrimitive probe;
    // The distance is asked first: it is the cheaper test, and points
    // outside the ring mostly lie near it.
    const auto roomAt = [&](const Vertex3D& p) {
        probe.initPoint(p);
        return !ClearanceTree::leafComesCloser(probe, tree, limit) && windsRound(leaves, p);
    };
    // Set in from the middle of a piece a little beyond the limit: the
    // middle of a slot barely wider than twice the distance is found there,
    // however fine a grid would have to be to hit it.
    const double inset = (std::fabs(distance) + 2.0 * kPocketRoomTolerance) * (side > 0.0 ? 1 : -1);
    const std::size_t stride =
        leaves.size() / static_cast<std::size_t>(kPocketRoomPieceSamples) + 1;
    for (std::size_t i = 0; i < leaves.size(); i += stride) {
        const PathPrimitive& leaf = *leaves[i];
        Vertex3D p;
        if (leaf.type() == PrimitiveType::ARC) {
            const double grow = leaf.endAngle() < leaf.startAngle() ? -inset : inset;
            const double angle = degreesToRadians((leaf.startAngle() + leaf.endAngle()) / 2.0);
            const double r = leaf.radius() + grow;
            p = leaf.center() + Vertex3D(r * std::cos(angle), r * std::sin(angle), 0.0);
        } else {
            const Vertex3D a = leaf.endpoint(false);
            const Vertex3D b = leaf.endpoint(true);
            const Vertex3D along(b.x() - a.x(), b.y() - a.y(), 0.0);
            if (isNearZero(along.length())) {
                continue;
            }
            const Vertex3D normal = rotationAboutZ(-kPi / 2.0) * along.normalized();
            p = (a + b) * 0.5 + normal * inset;
        }
        if (roomAt(p)) {
            return true;
        }
    }
    const BoundingBox box = boundingBox();
    const double dx = (box.max().x() - box.min().x()) / kPocketRoomGrid;
    const double dy = (box.max().y() - box.min().y()) / kPocketRoomGrid;
    for (int i = 0; i < kPocketRoomGrid; ++i) {
        for (int j = 0; j < kPocketRoomGrid; ++j) {
            if (roomAt(Vertex3D(box.min().x() + (i + 0.5) * dx, box.min().y() + (j + 0.5) * dy,
                                0.0))) {
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<PathPrimitive> PathPrimitive::generateOffsetPath(GenerationParams params,
                                                                 bool* split) const
{
    if (split != nullptr) {
        *split = false;
    }
    const bool laterPocketPass = params.pocketing && params.step != 0;
    const double offset = laterPocketPass ? params.pocketingOffset : params.offset;
    const bool topLevel = params.level == 0;
    // Pocket rings must move the way the first ring went, or they never end.
    if (topLevel && laterPocketPass &&
        (isNearZero(params.pocketingOffset) || !sameSign(params.pocketingOffset, params.offset))) {
        return nullptr;
    }
    const bool mustNotGrow = topLevel && laterPocketPass;
    params.level = params.level + 1;

    auto result = std::make_unique<PathPrimitive>();
    result->setWorkSafeDepth(params.safeDepth);
    result->setTool(params.tool, params.feedFactor);

    switch (type_) {
    case PrimitiveType::LINE: {
        // The normal lies in the XY plane whatever the line's slope.
        const Vertex3D along(endpoints_[1].x() - endpoints_[0].x(),
                             endpoints_[1].y() - endpoints_[0].y(), 0.0);
        const Vertex3D normal = rotationAboutZ(-kPi / 2.0) * along.normalized();
        result->initLine(endpoints_[0] + normal * offset, endpoints_[1] + normal * offset);
        // Inside a chain a short piece still counts: without it the offsets
        // of its neighbours would not meet.
        if (topLevel && result->length() <= kMinimumOffsetLength) {
            return nullptr;
        }
        break;
    }
    case PrimitiveType::ARC: {
        const double grow = endAngle() < startAngle() ? -offset : offset;
        const double r = radius() + grow;
        if (r <= 0.0) {
            return nullptr;
        }
        result->initArc(center(), r, startAngle(), endAngle());
        if (topLevel && result->length() <= kMinimumOffsetLength) {
            return nullptr;
        }
        break;
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        if (isNearZero(offset)) {
            result->initPoint(center());
        } else {
            result->initCircle(center(), offset);
            if (result->length() <= kMinimumOffsetLength) {
                return nullptr;
            }
        }
        break;
    case PrimitiveType::CHAIN: {
        result->initCollection();
        int counter = 0;
        const PathPrimitive* first = nullptr;
        const PathPrimitive* previous = nullptr;
        int pathCount = 0;
        const QString fitterName = QCoreApplication::translate("QObject", "fitter %1");
        // A chain inside the chain (a polyline among lines, as a drawing
        // arrives) is a stretch of the same path: its pieces are offset and
        // cleaned up with the others, not as a whole of their own.
        // Without an offset the pieces are only regrouped, which takes them
        // as they meet; a later pocket ring is made from a ring that the
        // offset itself has made to hold together.
        const JoinedLeaves path(*this, closed_, offset != 0.0 && !mustNotGrow);
        for (const PathPrimitive* child : path.leaves()) {
            ++pathCount;
            if (first == nullptr) {
                first = child;
            }
            // Every joint gets its corner, centred on the joint, also next to
            // a child without an offset, so that the pieces still meet.
            if (previous != nullptr && offset != 0.0) {
                appendCornerArc(*result, *previous, *child, offset, params, fitterName, counter);
            }
            std::unique_ptr<PathPrimitive> piece = child->generateOffsetPath(params, nullptr);
            if (piece) {
                piece->setName(piece->name() + QLatin1Char(' ') + QString::number(counter));
                ++counter;
                result->append(piece);
            }
            previous = child;
        }
        if (closed_ && pathCount >= 2 && offset != 0.0) {
            appendCornerArc(*result, *previous, *first, offset, params, fitterName, counter);
        }
        const OffsetGuard guard(*this, offset, mustNotGrow);
        const ChainFilter accepts = [&guard](const PathPrimitive& chain) {
            return guard.accepts(chain);
        };
        const bool empty =
            closed_ && offset != 0.0 && !mustNotGrow && enclosesNothing(path.leaves());
        // A contour that encloses nothing has no pocket to clear, and its
        // outline is the ring round its path whichever side is asked for.
        if (empty && params.pocketing) {
            return nullptr;
        }
        std::pair<std::unique_ptr<PathPrimitive>, int> offsetRings;
        if (empty) {
            offsetRings = ringsAroundPath(path.leaves(), params, offset, guard, accepts, false);
        } else {
            offsetRings = cleanUpOffset(std::move(result), offset, closed_, guard);
        }
        auto& [cleaned, chains] = offsetRings;
        // An offset that could be there is made another way. A later pocket
        // ring that is not there ends the pocket; one whose parts did not
        // close (no container came back) is made the other way too, or the
        // pocket would end with area left uncut.
        if (chains == 0 && !empty && closed_ && offset != 0.0 && (!mustNotGrow || !cleaned)) {
            // A ring made from the parts of a finely divided contour may
            // meet itself only within the chaining tolerance where it
            // gathered many crossings into one point.
            const JoinedLeaves joined(*this, closed_, mustNotGrow);
            auto around = ringsAroundPath(mustNotGrow ? joined.leaves() : path.leaves(), params,
                                          offset, guard, accepts, true);
            if (around.second > 0) {
                cleaned = std::move(around.first);
                chains = around.second;
            }
        }
        if (chains == 0) {
            return nullptr;
        }
        result = std::move(cleaned);
        if (chains == 1) {
            result->type_ = PrimitiveType::CHAIN;
        } else if (split != nullptr) {
            *split = true;
        }
        break;
    }
    case PrimitiveType::COLLECTION: {
        result->initCollection();
        int counter = 0;
        for (const PathPrimitive* child : children_) {
            std::unique_ptr<PathPrimitive> piece = child->generateOffsetPath(params, nullptr);
            if (piece) {
                piece->setName(piece->name() + QStringLiteral(" %1").arg(counter));
                ++counter;
                result->append(piece);
            }
        }
        break;
    }
    case PrimitiveType::UNKNOWN:
    case PrimitiveType::INSERT:
        return nullptr;
    }

    if (mustNotGrow && type_ != PrimitiveType::CHAIN &&
        !OffsetGuard(*this, offset, true).accepts(*result)) {
        return nullptr;
    }
    if (topLevel && !params.pocketing) {
        result->setTopLevelToolPath(true);
    }
    if (topLevel && (!params.pocketing || params.step == 0)) {
        result->translate(Vertex3D(0.0, 0.0, -params.endDepth));
    }
    return result;
}

void PathPrimitive::removeOffsetLoops(double offset, bool closed)
{
    if (type_ == PrimitiveType::LINE || type_ == PrimitiveType::ARC ||
        type_ == PrimitiveType::POINT) {
        return;
    }
    int made = 0;
    std::vector<OffsetSegment> segments = findCuts(children_.list(), offset, closed, made);
    if (made == 0) {
        return;
    }
    OwnedPrimitiveList kept = walkBySides(segments, closed);
    OwnedPrimitiveList old;
    takeChildren(old);
    old.clear();
    appendAll(kept);
}

int PathPrimitive::buildChains(bool sourceClosed)
{
    return regroupChains(*this, sourceClosed, ChainFilter());
}

void PathPrimitive::flatten(OwnedPrimitiveList* out)
{
    OwnedPrimitiveList taken;
    takeChildren(taken);
    OwnedPrimitiveList collected;
    OwnedPrimitiveList& leaves = out != nullptr ? *out : collected;
    for (std::unique_ptr<PathPrimitive>& child : taken) {
        if (isLeafType(child->type_)) {
            leaves.push_back(std::move(child));
        } else {
            child->flatten(&leaves);
        }
    }
    if (out == nullptr) {
        appendAll(collected);
    }
}

int PathPrimitive::splitAtGaps()
{
    const int count = childCount();
    if (count < 2) {
        return 1;
    }
    std::vector<std::pair<int, int>> runs;
    int runStart = 0;
    for (int i = 1; i < count; ++i) {
        PathPrimitive* previous = children_[i - 1];
        PathPrimitive* current = children_[i];
        if (current->endpoint(false) == previous->endpoint(true)) {
            continue;
        }
        const IntersectionList found = previous->intersections(current);
        if (found.onBothCount() > 0) {
            const IntersectionItem last = found.filter(ON_PRIMITIVE, ON_PRIMITIVE).back();
            previous->trim(last.point, ON_PRIMITIVE, 1, last.a);
            current->trim(last.point, ON_PRIMITIVE, 0, last.b);
        } else {
            runs.emplace_back(runStart, i);
            runStart = i;
        }
    }
    if (runs.empty()) {
        return 1;
    }
    const bool wraps = children_.back()->endpoint(true) == children_.front()->endpoint(false);

    OwnedPrimitiveList pieces;
    takeChildren(pieces);
    const auto newChain = [this](int number) {
        auto chain = std::make_unique<PathPrimitive>();
        chain->initChain();
        chain->setName(defaultName(PrimitiveType::CHAIN, number, 1));
        chain->setTool(toolId(), feedOverride());
        return chain;
    };
    std::vector<std::unique_ptr<PathPrimitive>> chains;
    for (const auto& run : runs) {
        auto chain = newChain(static_cast<int>(chains.size()));
        for (int i = run.first; i < run.second; ++i) {
            chain->append(pieces[i]);
        }
        chains.push_back(std::move(chain));
    }
    if (wraps) {
        for (int i = count - 1; i >= runStart; --i) {
            chains.front()->append(pieces[i]);
        }
    } else {
        auto chain = newChain(static_cast<int>(chains.size()));
        for (int i = runStart; i < count; ++i) {
            chain->append(pieces[i]);
        }
        chains.push_back(std::move(chain));
    }
    if (chains.size() == 1) {
        OwnedPrimitiveList leaves;
        chains.front()->takeChildren(leaves);
        appendAll(leaves);
        return 1;
    }
    int made = 0;
    for (std::unique_ptr<PathPrimitive>& chain : chains) {
        if (append(chain)) {
            ++made;
        }
    }
    return made;
}

void PathPrimitive::trimAtCrossings(double offset)
{
    const int count = childCount();
    OwnedPrimitiveList clones;
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<PathPrimitive> copy = children_[i]->clone(nullptr);
        for (int j = 0; j < count && copy->type_ != PrimitiveType::POINT; ++j) {
            if (j == i) {
                continue;
            }
            const IntersectionList found = copy->intersections(children_[j]);
            for (const IntersectionItem& item : found.filter(ON_PRIMITIVE, ON_PRIMITIVE)) {
                // An earlier trim may already have cut this place away.
                if (copy->type_ == PrimitiveType::POINT || !copy->contains(item.point) ||
                    item.point == copy->endpoint(false) || item.point == copy->endpoint(true)) {
                    continue;
                }
                crossed = true;
                const double tangentThis = item.a->tangentAngle(item.point, nullptr);
                const double tangentOther = item.b->tangentAngle(item.point, nullptr);
                const bool keepsAfter = cutSide(tangentThis, tangentOther, offset) == 1;
                copy->trim(item.point, ON_PRIMITIVE, keepsAfter ? 0 : 1, item.a);
            }
        }
        clones.push_back(std::move(copy));
    }
    if (!crossed) {
        return;
    }
    OwnedPrimitiveList old;
    takeChildren(old);
    old.clear();
    appendAll(clones);
}

void PathPrimitive::removeLoop()
{
    for (int a = 0; a < static_cast<int>(children_.size()); ++a) {
        const Vertex3D end = children_[a]->endpoint(true);
        int b = -1;
        for (int i = 0; i < static_cast<int>(children_.size()); ++i) {
            if (i != a && children_[i]->endpoint(false) == end) {
                b = i;
                break;
            }
        }
        if (b < 0) {
            continue;
        }
        if (b < a) {
            deleteRange(children_.edit(), a + 1, static_cast<int>(children_.size()));
            deleteRange(children_.edit(), 0, b);
            break;
        }
        deleteRange(children_.edit(), a + 1, b);
    }
    refreshEndpointsFromChildren();
    notifyParent();
}
