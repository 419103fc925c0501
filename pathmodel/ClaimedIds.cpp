#include "pathmodel/ClaimedIds.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kFirstSparseSize = 1024;

// The array grows to cover an id below this, for count ids claimed: its
// memory stays within a few times what the ids need.
std::size_t denseRoom(std::size_t count)
{
    return 4 * count + 65536;
}

} // namespace

int ClaimedIds::claim(unsigned id, int line)
{
    if (id >= denseSize() && id < denseRoom(count_ + 1)) {
        growDense(id);
    }
    if (id >= denseSize()) {
        return claimSparse(id, line);
    }
    int& first = denseLine(id);
    if (first != 0) {
        return first;
    }
    first = line;
    ++count_;
    highest_ = std::max(highest_, id);
    return 0;
}

int ClaimedIds::lineOf(unsigned id) const
{
    if (id < denseSize()) {
        const std::unique_ptr<int[]>& page = pages_[id / kPageIds];
        return page ? page[id % kPageIds] : 0;
    }
    return sparse_.empty() ? 0 : sparse_[sparseSlotOf(id)].line;
}

void ClaimedIds::clear()
{
    pages_.clear();
    sparse_.clear();
    sparseCount_ = 0;
    shift_ = 64;
    count_ = 0;
    highest_ = 0;
}

int& ClaimedIds::denseLine(unsigned id)
{
    std::unique_ptr<int[]>& page = pages_[id / kPageIds];
    if (!page) {
        page = std::make_unique<int[]>(kPageIds);
    }
    return page[id % kPageIds];
}

void ClaimedIds::growDense(unsigned id)
{
    // At least doubled: each growth moves the ids of the table that the
    // array comes to cover, which must not happen claim after claim.
    pages_.resize(std::max<std::size_t>(id / kPageIds + 1, 2 * pages_.size()));
    // The ids of the table that the array now covers move into it.
    if (sparseCount_ == 0) {
        return;
    }
    std::vector<Slot> old;
    old.swap(sparse_);
    sparseCount_ = 0;
    shift_ = 64;
    for (const Slot& entry : old) {
        if (entry.line == 0) {
            continue;
        }
        if (entry.id < denseSize()) {
            denseLine(entry.id) = entry.line;
        } else {
            if (2 * (sparseCount_ + 1) > sparse_.size()) {
                growSparse();
            }
            sparse_[sparseSlotOf(entry.id)] = entry;
            ++sparseCount_;
        }
    }
}

std::size_t ClaimedIds::sparseSlotOf(unsigned id) const
{
    // Fibonacci hashing spreads ids that lie close together over the whole
    // table; then the first empty or matching slot onwards.
    const std::size_t mask = sparse_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((id * UINT64_C(0x9E3779B97F4A7C15)) >> shift_);
    while (sparse_[slot].line != 0 && sparse_[slot].id != id) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

int ClaimedIds::claimSparse(unsigned id, int line)
{
    // At most half full: the runs a lookup walks stay short.
    if (2 * (sparseCount_ + 1) > sparse_.size()) {
        growSparse();
    }
    Slot& slot = sparse_[sparseSlotOf(id)];
    if (slot.line != 0) {
        return slot.line;
    }
    slot = {id, line};
    ++sparseCount_;
    ++count_;
    highest_ = std::max(highest_, id);
    return 0;
}

void ClaimedIds::growSparse()
{
    std::vector<Slot> old(std::max(kFirstSparseSize, 2 * sparse_.size()));
    old.swap(sparse_);
    shift_ = 64;
    for (std::size_t size = sparse_.size(); size > 1; size /= 2) {
        --shift_;
    }
    for (const Slot& entry : old) {
        if (entry.line != 0) {
            sparse_[sparseSlotOf(entry.id)] = entry;
        }
    }
}
