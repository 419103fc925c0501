/*
 * Checks whether the parts of a document, as an edit would leave them, nest their block instances
 * soundly and within bounds. gather walks each part's subtree once, with the edit's replacement
 * INSERT and new part name applied, and records the part's INSERTs, its pieces and the farthest
 * distance they reach from the origin. check then measures nesting depth in two modes: InTree for
 * the parts as they stand, and Placed for the copies a drawing walk makes. Each mode keeps a memo
 * and on-path flags to find cycles. Only if that passes does checkPlacements sum copies, pieces
 * and reach. The first fault and the INSERT it blames stay in fault_ and offending_ for the text
 * methods.
 */
#include "pathmodel/InstanceNesting.h"

#include "pathmodel/BlockArray.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Without squares that would overflow for coordinates far below the largest.
double distanceFromOrigin(const Vertex3D& p)
{
    return std::hypot(p.x(), p.y(), p.z());
}

} // namespace

InstanceNesting::InstanceNesting(const std::vector<const PathPrimitive*>& parts,
                                 const QString& rootName, const Edit& edit)
    : rootName_(rootName), edit_(edit)
{
    // gather may already set TreeTooDeep; the tables below hold one slot per gathered part for
    // each mode from InTree to Placed.
    gather(parts, edit);
    for (int mode = InTree; mode <= Placed; ++mode) {
        levels_[mode].assign(parts_.size(), -1);
        walking_[mode].assign(parts_.size(), false);
        deepest_[mode].assign(parts_.size(), nullptr);
        placements_[mode].assign(parts_.size(), Placement{});
        placed_[mode].assign(parts_.size(), false);
    }
    if (fault_ == Fault::None) {
        check();
    }
    if (fault_ == Fault::None) {
        checkPlacements();
    }
}

void InstanceNesting::gather(const std::vector<const PathPrimitive*>& parts, const Edit& edit)
{
    parts_.reserve(parts.size());
    struct Step
    {
        const PathPrimitive* primitive;
        // The root lies at depth 0, the parts at 1.
        int depth;
        bool replacing;
    };
    std::vector<Step> way;
    for (const PathPrimitive* part : parts) {
        Part entry{part, {}, 0.0, 0};
        way.push_back({part, 1, false});
        while (!way.empty()) {
            Step step = way.back();
            way.pop_back();
            // Where the walk meets the replaced INSERT it takes the replacement instead, and every
            // step below inherits replacing, so a fault found there can name that INSERT.
            if (step.primitive == edit.replacedInsert && edit.replacement != nullptr) {
                step.primitive = edit.replacement;
                step.replacing = true;
            }
            const PathPrimitive& p = *step.primitive;
            // Only the first fault is kept, but the walk still completes, so every part gets its
            // entry.
            if (step.depth >= kMaxTreeDepth && fault_ == Fault::None) {
                fault_ = Fault::TreeTooDeep;
                offending_ = step.replacing ? edit.replacedInsert : nullptr;
            }
            // An INSERT is listed rather than counted; only a leaf that is no INSERT counts as a
            // piece.
            if (p.isInsert()) {
                entry.inserts.push_back(&p);
            } else if (p.childCount() == 0) {
                ++entry.pieces;
                // The center distance plus |radius| bounds every point of a circle about the
                // center, so arcs are covered as well as both end points.
                entry.reach =
                    std::max({entry.reach, distanceFromOrigin(p.endpoint(false)),
                              distanceFromOrigin(p.endpoint(true)),
                              distanceFromOrigin(p.center()) + std::fabs(p.radius())});
            }
            // Backwards, so that the parts come off the stack in their order.
            const std::vector<PathPrimitive*>& children = p.children();
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                way.push_back({*child, step.depth + 1, step.replacing});
            }
        }
        // A renamed part is filed under its new name, and parts that share a name keep their order
        // in the list.
        const QString& name = part == edit.renamedPart ? edit.newName : part->name();
        partsByName_[name].push_back(static_cast<int>(parts_.size()));
        parts_.push_back(std::move(entry));
    }
}

QString InstanceNesting::faultText() const
{
    // Every fault whose text reads offending_ is one that sets it together with fault_; None
    // answers an empty text.
    switch (fault_) {
    case Fault::None:
        break;
    case Fault::TreeTooDeep:
        return QStringLiteral("primitives would lie %1 levels below the document root, deeper "
                              "than a project file holds")
            .arg(kMaxTreeDepth);
    case Fault::TooDeep:
        return QStringLiteral("block instances nest more than %1 levels deep").arg(kMaxInsertDepth);
    case Fault::Cycle:
        return QStringLiteral("the instance of block \"%1\" leads back into itself")
            .arg(offending_->insertedBlock());
    case Fault::TooManyCopies:
        return QStringLiteral("the instance of block \"%1\" makes its part place more than %2 "
                              "copies of blocks")
            .arg(offending_->insertedBlock())
            .arg(kMaxPlacedCopies);
    case Fault::TooManyPieces:
        return QStringLiteral("the instance of block \"%1\" makes its part place more than %2 "
                              "pieces in copies of blocks")
            .arg(offending_->insertedBlock())
            .arg(kMaxPlacedPieces);
    case Fault::OutOfRange:
        return QStringLiteral("the instance of block \"%1\" places copies beyond the range of "
                              "the numbers")
            .arg(offending_->insertedBlock());
    }
    return QString();
}

const PathPrimitive* InstanceNesting::offendingPart() const
{
    if (offending_ == nullptr) {
        return nullptr;
    }
    // An INSERT gathered from a part's subtree belongs to that part.
    for (const Part& part : parts_) {
        if (std::find(part.inserts.begin(), part.inserts.end(), offending_) != part.inserts.end()) {
            return part.primitive;
        }
    }
    // The replaced INSERT itself, or one inside its replacement.
    for (const PathPrimitive* up = edit_.replacedInsert; up != nullptr; up = up->parent()) {
        if (up->parent() == nullptr || up->parent()->parent() == nullptr) {
            return up;
        }
    }
    return nullptr;
}

QString InstanceNesting::faultTextNamingInstance() const
{
    const PathPrimitive* part = offendingPart();
    // Falls back to the plain text when no instance or part can be named.
    if (offending_ == nullptr || part == nullptr) {
        return faultText();
    }
    const QString partName = part == edit_.renamedPart ? edit_.newName : part->name();
    return QStringLiteral("the instance \"%1\" in part \"%2\": %3")
        .arg(offending_->name(), partName, faultText());
}

bool InstanceNesting::isOverBound() const
{
    return fault_ == Fault::TooManyCopies || fault_ == Fault::TooManyPieces ||
           fault_ == Fault::OutOfRange;
}

// Only once the nesting is known to be sound: every walk below then ends.
void InstanceNesting::checkPlacements()
{
    // Stops at the first part whose sums break a bound; placements_ keeps what was already summed,
    // so blocks met again are not summed twice.
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        Placement placement;
        // The walk that lists the tool paths, then a drawing walk.
        if (!placementOf(part, InTree, placement) ||
            !sumPlacements(part, InTree, Placed, placement)) {
            return;
        }
    }
}

bool InstanceNesting::placementOf(int part, Mode mode, Placement& result)
{
    const auto index = static_cast<std::size_t>(part);
    // Memoised per mode: a part is summed at most once in each mode unless a fault stops it first.
    if (!placed_[mode][index]) {
        if (!sumPlacements(part, mode, mode, placements_[mode][index])) {
            return false;
        }
        placed_[mode][index] = true;
    }
    result = placements_[mode][index];
    return true;
}

bool InstanceNesting::sumPlacements(int part, Mode own, Mode below, Placement& result)
{
    const Part& entry = parts_[static_cast<std::size_t>(part)];
    Placement sum;
    sum.reach = entry.reach;
    sum.pieces = entry.pieces;
    // Only the pieces in placed copies are counted here; the bound applies to them alone, and the
    // part's own pieces are added in sum.pieces.
    long long placedPieces = 0;
    for (const PathPrimitive* insert : entry.inserts) {
        const int block = blockOf(part, insert, own);
        // A missing block places nothing.
        if (block < 0) {
            continue;
        }
        Placement inner;
        if (!placementOf(block, below, inner)) {
            return false;
        }
        // The farthest reach of this INSERT: its center, plus the spread of its array, plus the
        // farthest point of the block it places.
        const double reach = distanceFromOrigin(insert->center()) +
                             arraySpread(insert->insertColumns(), insert->insertRows(),
                                         insert->insertColumnSpacing(),
                                         insert->insertRowSpacing()) +
                             inner.reach;
        // Written as a negated <= so that both infinity and NaN count as out of range.
        if (!(reach <= std::numeric_limits<double>::max())) {
            fault_ = Fault::OutOfRange;
            offending_ = insert;
            return false;
        }
        // inner.copies is within the bound, so this stays far within the
        // range of the type.
        const long long copies = static_cast<long long>(insert->arrayCopies()) * (1 + inner.copies);
        // Compared as a difference, so sum.copies + copies is never formed past the bound.
        if (copies > kMaxPlacedCopies - sum.copies) {
            fault_ = Fault::TooManyCopies;
            offending_ = insert;
            return false;
        }
        // Neither factor is beyond what the memory could hold, but their
        // product may be beyond the type.
        const long long arrayCopies = insert->arrayCopies();
        // Division keeps the test within the type; for example, a block with 4 pieces and
        // arrayCopies 3 places 12 pieces.
        if (inner.pieces > 0 && arrayCopies > (kMaxPlacedPieces - placedPieces) / inner.pieces) {
            fault_ = Fault::TooManyPieces;
            offending_ = insert;
            return false;
        }
        placedPieces += arrayCopies * inner.pieces;
        sum.copies += copies;
        sum.pieces = entry.pieces + placedPieces;
        sum.reach = std::max(sum.reach, reach);
    }
    result = sum;
    return true;
}

void InstanceNesting::check()
{
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        // The walk that lists the tool paths follows the parts as they stand.
        if (levelsBelow(part, InTree, 0) < 0) {
            return;
        }
        // A drawing walk places a copy of the block of each INSERT it meets,
        // and goes on in that copy.
        for (const PathPrimitive* insert : parts_[static_cast<std::size_t>(part)].inserts) {
            const int block = blockOf(part, insert, InTree);
            if (block < 0) {
                continue;
            }
            // Counting starts at 1 for the INSERT just met; in Placed mode a name may resolve to
            // the part itself or to the root, which levelsBelow reports as Cycle.
            const int below = levelsBelow(block, Placed, 1);
            if (below < 0) {
                return;
            }
            if (1 + below > kMaxInsertDepth) {
                tooDeep(insert, block, Placed, 0);
                return;
            }
        }
    }
}

int InstanceNesting::blockOf(int part, const PathPrimitive* insert, Mode mode) const
{
    const QString& name = insert->insertedBlock();
    // A placed copy is not part of the tree, so the root is no ancestor of it.
    if (mode == Placed && name == rootName_) {
        return kRoot;
    }
    const auto candidates = partsByName_.constFind(name);
    if (candidates == partsByName_.cend()) {
        return kNoBlock;
    }
    // In the tree, an INSERT naming its own part resolves to another part of that name, if any; a
    // placed copy takes the first part of the name, itself included.
    for (const int candidate : *candidates) {
        if (mode == Placed || candidate != part) {
            return candidate;
        }
    }
    return kNoBlock;
}

int InstanceNesting::levelsBelow(int part, Mode mode, int above)
{
    const auto index = static_cast<std::size_t>(part);
    // A part measured once before answers from the memo at once.
    if (levels_[mode][index] >= 0) {
        return levels_[mode][index];
    }
    // walking_ marks the parts on the current path; meeting one of them again is a cycle.
    walking_[mode][index] = true;
    int most = 0;
    for (const PathPrimitive* insert : parts_[index].inserts) {
        // above counts the INSERT levels over this part's INSERTs; once it reaches the limit, any
        // INSERT here is one level too deep.
        if (above >= kMaxInsertDepth) {
            fault_ = Fault::TooDeep;
            offending_ = insert;
            return -1;
        }
        const int block = blockOf(part, insert, mode);
        if (block == kRoot || (block >= 0 && walking_[mode][static_cast<std::size_t>(block)])) {
            fault_ = Fault::Cycle;
            offending_ = insert;
            return -1;
        }
        int below = 0;
        if (block >= 0) {
            below = levelsBelow(block, mode, above + 1);
            if (below < 0) {
                return -1;
            }
            // The whole chain: the levels above, this INSERT, and the deepest chain below its
            // block.
            if (above + 1 + below > kMaxInsertDepth) {
                tooDeep(insert, block, mode, above);
                return -1;
            }
        }
        // deepest_ keeps the INSERT that starts the longest chain, so tooDeep can follow it down
        // later.
        if (1 + below > most) {
            most = 1 + below;
            deepest_[mode][index] = insert;
        }
    }
    walking_[mode][index] = false;
    // For example, a part without INSERTs measures 0, and one whose only INSERT names such a part
    // measures 1.
    levels_[mode][index] = most;
    return most;
}

void InstanceNesting::tooDeep(const PathPrimitive* insert, int block, Mode mode, int above)
{
    fault_ = Fault::TooDeep;
    offending_ = insert;
    int depth = above;
    int part = block;
    // Follows deepest_ one level per step from the block; with depth starting at above, offending_
    // ends at the INSERT one level past kMaxInsertDepth, or at the last INSERT of a chain that
    // ends sooner.
    while (depth < kMaxInsertDepth && part >= 0 &&
           deepest_[mode][static_cast<std::size_t>(part)] != nullptr) {
        offending_ = deepest_[mode][static_cast<std::size_t>(part)];
        ++depth;
        part = blockOf(part, offending_, mode);
    }
}
