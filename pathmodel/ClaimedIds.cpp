#include "pathmodel/ClaimedIds.h"

#include <algorithm>

namespace {

constexpr std::size_t kFirstSparseSize = 1024;

// The pages may hold this many bits per id claimed, and a few pages more
// whatever the number: ids that lie up to this far apart on average, as the
// ids of a long session may, still cost less than the table's 8 to 16 bytes
// each, and ids scattered by hand cannot make a page each.
constexpr std::size_t kBitsPerId = 64;
constexpr std::size_t kFreePages = 2;

} // namespace

ClaimedIds::Word* ClaimedIds::pageOf(unsigned id) const
{
    const std::size_t index = id >> kPageShift;
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

ClaimedIds::Word* ClaimedIds::makePage(unsigned id)
{
    if ((pagesMade_ + 1) * kPageIds > kBitsPerId * (count_ + 1) + kFreePages * kPageIds) {
        return nullptr;
    }
    const std::size_t index = id >> kPageShift;
    if (index >= pages_.size()) {
        pages_.resize(index + 1);
    }
    pages_[index] = std::make_unique<Word[]>(kPageWords);
    ++pagesMade_;
    return pages_[index].get();
}

bool ClaimedIds::claim(unsigned id)
{
    Word* page = pageOf(id);
    const Word bit = Word(1) << (id % 64);
    const std::size_t word = (id % kPageIds) / 64;
    if ((page != nullptr && (page[word] & bit) != 0) || inSparse(id)) {
        return false;
    }
    if (page == nullptr) {
        page = makePage(id);
    }
    if (page != nullptr) {
        page[word] |= bit;
    } else {
        addSparse(id);
    }
    ++count_;
    highest_ = std::max(highest_, id);
    return true;
}

bool ClaimedIds::contains(unsigned id) const
{
    const Word* page = pageOf(id);
    if (page != nullptr && (page[(id % kPageIds) / 64] >> (id % 64) & 1) != 0) {
        return true;
    }
    return inSparse(id);
}

std::size_t ClaimedIds::bytes() const
{
    return pages_.capacity() * sizeof(pages_[0]) + pagesMade_ * kPageWords * sizeof(Word) +
           sparse_.capacity() * sizeof(sparse_[0]);
}

void ClaimedIds::clear()
{
    pages_.clear();
    pagesMade_ = 0;
    sparse_.clear();
    sparseCount_ = 0;
    sparseZero_ = false;
    shift_ = 64;
    count_ = 0;
    highest_ = 0;
}

// An id claimed before its page was made stays in the table: the table is
// asked as well.
bool ClaimedIds::inSparse(unsigned id) const
{
    if (id == 0) {
        return sparseZero_;
    }
    return sparseCount_ != 0 && sparse_[sparseSlotOf(id)] == id;
}

std::size_t ClaimedIds::sparseSlotOf(unsigned id) const
{
    // Fibonacci hashing spreads ids that lie close together over the whole
    // table; then the first empty or matching slot onwards.
    const std::size_t mask = sparse_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((id * UINT64_C(0x9E3779B97F4A7C15)) >> shift_);
    while (sparse_[slot] != 0 && sparse_[slot] != id) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void ClaimedIds::addSparse(unsigned id)
{
    if (id == 0) {
        sparseZero_ = true;
        return;
    }
    // At most half full: the runs a lookup walks stay short.
    if (2 * (sparseCount_ + 1) > sparse_.size()) {
        growSparse();
    }
    sparse_[sparseSlotOf(id)] = id;
    ++sparseCount_;
}

void ClaimedIds::growSparse()
{
    std::vector<unsigned> old(std::max(kFirstSparseSize, 2 * sparse_.size()));
    old.swap(sparse_);
    shift_ = 64;
    for (std::size_t size = sparse_.size(); size > 1; size /= 2) {
        --shift_;
    }
    for (const unsigned id : old) {
        if (id != 0) {
            sparse_[sparseSlotOf(id)] = id;
        }
    }
}
