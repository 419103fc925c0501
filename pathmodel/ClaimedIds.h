#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The ids a project file gives its primitives, each with the line that gives
// it. A large file claims millions of ids and looks each up once, as it is
// claimed. Saved ids come from one counter and are dense: those up to a few
// times the number claimed are kept in an array indexed by the id, where
// consecutive ids stay together in memory; the others (a hand-edited or hostile
// file) in an open-addressing table. The array is made of pages, each made
// when an id of its range is first claimed: it grows without copying what it
// holds, and a range without ids costs no page.
class ClaimedIds
{
public:
    // Claims id at line (counted from 1) and answers 0; an id claimed before
    // stays with its first line, which is answered.
    int claim(unsigned id, int line);
    // The line that claimed id, 0 when none did.
    int lineOf(unsigned id) const;
    unsigned highest() const { return highest_; }
    std::size_t size() const { return count_; }
    void clear();

private:
    struct Slot
    {
        unsigned id = 0;
        int line = 0; // 0: empty
    };

    // Large enough for the allocator to map each page apart from the heap:
    // freed once the document is loaded, pages leave no holes among its
    // primitives.
    static constexpr std::size_t kPageIds = 65536;

    // The array covers the ids below denseSize, the table holds the others.
    std::size_t denseSize() const { return pages_.size() * kPageIds; }
    int& denseLine(unsigned id);
    void growDense(unsigned id);
    std::size_t sparseSlotOf(unsigned id) const;
    int claimSparse(unsigned id, int line);
    void growSparse();

    // The line of each id, 0: not claimed; a null page claims none of its ids.
    std::vector<std::unique_ptr<int[]>> pages_;
    std::vector<Slot> sparse_;
    std::size_t sparseCount_ = 0;
    // The table takes the top bits of a 64-bit hash: as many as index it.
    int shift_ = 64;
    std::size_t count_ = 0;
    unsigned highest_ = 0;
};
