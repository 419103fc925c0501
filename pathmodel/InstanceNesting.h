#pragma once

#include <QHash>
#include <QString>

#include <vector>

class PathPrimitive;

// How deep the walks of a document follow its block instances, worked out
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
class InstanceNesting
{
public:
    enum class Fault
    {
        None,
        // Some walk would meet an INSERT kMaxInsertDepth levels deep.
        TooDeep,
        // An INSERT leads back into a block that holds it.
        Cycle
    };

    // parts: the top-level parts of the document, in their order under the
    // root; rootName: the name of that root.
    InstanceNesting(const std::vector<const PathPrimitive*>& parts, const QString& rootName);

    // The first fault, looking at the parts in order.
    Fault fault() const { return fault_; }
    // The INSERT to blame: for TooDeep the one the walk would refuse, the
    // first kMaxInsertDepth levels deep; for a cycle the one that closes it.
    // Null without a fault. Leaving it out removes this fault, though others
    // may remain.
    const PathPrimitive* offendingInsert() const { return offending_; }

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
    };

    void check();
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
    Fault fault_ = Fault::None;
    const PathPrimitive* offending_ = nullptr;
};
