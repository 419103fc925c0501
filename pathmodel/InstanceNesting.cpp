#include "pathmodel/InstanceNesting.h"

#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PreOrderWalk.h"
#include "pathmodel/Tolerances.h"

InstanceNesting::InstanceNesting(const std::vector<const PathPrimitive*>& parts,
                                 const QString& rootName)
    : rootName_(rootName)
{
    parts_.reserve(parts.size());
    for (const PathPrimitive* part : parts) {
        Part entry{part, {}};
        walkPreOrder(*part, [&entry](const PathPrimitive& p) {
            if (p.isInsert()) {
                entry.inserts.push_back(&p);
            }
            return true;
        });
        partsByName_[part->name()].push_back(static_cast<int>(parts_.size()));
        parts_.push_back(std::move(entry));
    }
    for (int mode = InTree; mode <= Placed; ++mode) {
        levels_[mode].assign(parts_.size(), -1);
        walking_[mode].assign(parts_.size(), false);
        deepest_[mode].assign(parts_.size(), nullptr);
    }
    check();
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
    if (levels_[mode][index] >= 0) {
        return levels_[mode][index];
    }
    walking_[mode][index] = true;
    int most = 0;
    for (const PathPrimitive* insert : parts_[index].inserts) {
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
            if (above + 1 + below > kMaxInsertDepth) {
                tooDeep(insert, block, mode, above);
                return -1;
            }
        }
        if (1 + below > most) {
            most = 1 + below;
            deepest_[mode][index] = insert;
        }
    }
    walking_[mode][index] = false;
    levels_[mode][index] = most;
    return most;
}

void InstanceNesting::tooDeep(const PathPrimitive* insert, int block, Mode mode, int above)
{
    fault_ = Fault::TooDeep;
    offending_ = insert;
    int depth = above;
    int part = block;
    while (depth < kMaxInsertDepth && part >= 0 &&
           deepest_[mode][static_cast<std::size_t>(part)] != nullptr) {
        offending_ = deepest_[mode][static_cast<std::size_t>(part)];
        ++depth;
        part = blockOf(part, offending_, mode);
    }
}
