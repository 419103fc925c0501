#pragma once

#include <QHash>
#include <QString>

#include <vector>

class PathPrimitive;

// How deep the walks of a document follow its block instances, how many
// copies of blocks they place and how far those copies reach, worked out
// before any walk runs. Every walk that passes an INSERT into its block counts
// one level and raises once an INSERT lies kMaxInsertDepth levels deep; a cycle
// of blocks would raise the same way, from whatever walk meets it first. A
// file or a drawing that would fail like that is to be refused or mended as it
// comes in, not halfway through changing the document.
//
// An INSERT finds its block as the walks find it: the first part of the
// document with the block's name that does not hold the INSERT; inside the
// copy of a block that a drawing walk places, the first part of that name
// whatever it holds, or the document root itself when the name is the
// root's. Every INSERT of a part counts, wherever it lies in the part.
//
// A walk of a part visits every piece of every copy its instances place,
// through every level of nesting; no part may place more than
// kMaxPlacedCopies copies nor more than kMaxPlacedPieces pieces in them, and
// no copy may lie beyond the finite numbers. Nor may a primitive lie
// kMaxTreeDepth levels below the document root, where a project file could
// not hold it.
//
// Every command that could change which block an instance finds, what a
// block holds or how deep the tree goes asks here first, with the document as
// the command would leave it: the parts in their new order and without those
// it deletes, and the Edit it makes within them.
class InstanceNesting
{
public:
    // A change within the parts that is not made yet.
    struct Edit
    {
        // The part takes this name.
        const PathPrimitive* renamedPart = nullptr;
        QString newName;
        // The INSERT gives its place in the tree to the replacement.
        const PathPrimitive* replacedInsert = nullptr;
        const PathPrimitive* replacement = nullptr;
    };

    enum class Fault
    {
        None,
        // A primitive would lie kMaxTreeDepth levels below the root.
        TreeTooDeep,
        // Some walk would meet an INSERT kMaxInsertDepth levels deep.
        TooDeep,
        // An INSERT leads back into a block that holds it.
        Cycle,
        // A part would place more than kMaxPlacedCopies copies of blocks.
        TooManyCopies,
        // A part would place more than kMaxPlacedPieces pieces.
        TooManyPieces,
        // A copy would lie beyond the finite numbers.
        OutOfRange
    };

    // parts: the top-level parts of the document, in their order under the
    // root; rootName: the name of that root.
    InstanceNesting(const std::vector<const PathPrimitive*>& parts, const QString& rootName,
                    const Edit& edit);
    InstanceNesting(const std::vector<const PathPrimitive*>& parts, const QString& rootName)
        : InstanceNesting(parts, rootName, Edit{})
    {
    }

    // The first fault, looking at the parts in order.
    Fault fault() const { return fault_; }
    // The INSERT to blame: for TooDeep the one the walk would refuse, the
    // first kMaxInsertDepth levels deep; for a cycle the one that closes it;
    // for too many copies or pieces the one that takes its part beyond the
    // bound, the innermost first; for a copy out of range the one that places
    // it; for a tree too deep the replaced INSERT when its replacement goes
    // too deep, else null. Null without a fault. Leaving it out removes this
    // fault, though others may remain.
    const PathPrimitive* offendingInsert() const { return offending_; }
    // The part that holds it (the edited part for a replacement), null
    // without one.
    const PathPrimitive* offendingPart() const;

    // What is wrong, for a message; empty without a fault.
    QString faultText() const;
    // The same, naming the instance, its block and its part.
    QString faultTextNamingInstance() const;
    // Whether the fault is one of the bounds on what a part places, which
    // leaving the instance out mends for good.
    bool isOverBound() const;

private:
    enum Mode
    {
        // The parts as they stand in the tree.
        InTree = 0,
        // Copies of the parts, placed by a drawing walk.
        Placed = 1
    };
    static constexpr int kNoBlock = -1;
    static constexpr int kRoot = -2;

    struct Part
    {
        const PathPrimitive* primitive;
        std::vector<const PathPrimitive*> inserts;
        // How far the part's own geometry reaches from the origin.
        double reach;
        // The part's own pieces, its instances left aside.
        long long pieces;
    };

    // What a walk of a part places below it.
    struct Placement
    {
        long long copies = 0;
        // The pieces of the copies placed.
        long long pieces = 0;
        // How far the placed geometry reaches from the part's origin, the
        // part's own included.
        double reach = 0.0;
    };

    // The parts' own pieces, instances and reach, and how deep their trees go.
    void gather(const std::vector<const PathPrimitive*>& parts, const Edit& edit);
    void check();
    void checkPlacements();
    // The part's instances find their blocks as own says, and the instances
    // below them as below says. False after a fault.
    bool sumPlacements(int part, Mode own, Mode below, Placement& result);
    bool placementOf(int part, Mode mode, Placement& result);
    int blockOf(int part, const PathPrimitive* insert, Mode mode) const;
    // The most instance levels a walk of the part goes through below the
    // part itself; above counts the levels the walk already passed on its
    // way there. -1 after a fault.
    int levelsBelow(int part, Mode mode, int above);
    // Records a TooDeep fault for an INSERT at depth above whose block has
    // levels below it: the INSERT to blame lies on the deepest way down.
    void tooDeep(const PathPrimitive* insert, int block, Mode mode, int above);

    std::vector<Part> parts_;
    QHash<QString, std::vector<int>> partsByName_;
    QString rootName_;
    std::vector<int> levels_[2];
    std::vector<bool> walking_[2];
    // The INSERT of each part that gives it its levels.
    std::vector<const PathPrimitive*> deepest_[2];
    std::vector<Placement> placements_[2];
    std::vector<bool> placed_[2];
    Fault fault_ = Fault::None;
    const PathPrimitive* offending_ = nullptr;
    Edit edit_;
};
