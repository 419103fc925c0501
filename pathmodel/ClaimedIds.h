#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The ids a project file gives its primitives. A large file claims millions
// of ids and looks each up once, as it is claimed. Saved ids come from one
// counter and lie close together, though not near 0 in a file saved late in
// a long session: they are kept as one bit each, in pages made when an id of
// their range is first claimed, so that a range without ids costs nothing.
// A page is made only while the pages stay within some bits per id claimed;
// the other ids (a hand-edited or hostile file that scatters them) go to an
// open-addressing table.
//
// Only whether an id is claimed is kept, not where: that would grow with the
// file by far more than the bits.
class ClaimedIds
{
public:
    // Claims id; false when it was claimed before.
    bool claim(unsigned id);
    bool contains(unsigned id) const;
    unsigned highest() const { return highest_; }
    std::size_t size() const { return count_; }
    // The memory held, in bytes.
    std::size_t bytes() const;
    void clear();

private:
    using Word = std::uint64_t;
    static constexpr unsigned kPageShift = 18;
    static constexpr std::size_t kPageIds = std::size_t(1) << kPageShift;
    static constexpr std::size_t kPageWords = kPageIds / 64;

    // The page that holds id's bit, null while there is none.
    Word* pageOf(unsigned id) const;
    // Makes the page for id, if the pages may grow; null if not.
    Word* makePage(unsigned id);
    bool inSparse(unsigned id) const;
    std::size_t sparseSlotOf(unsigned id) const;
    void addSparse(unsigned id);
    void growSparse();

    // By id / kPageIds, up to the highest page made.
    std::vector<std::unique_ptr<Word[]>> pages_;
    std::size_t pagesMade_ = 0;
    // 0 marks an empty slot: id 0 itself is kept apart.
    std::vector<unsigned> sparse_;
    std::size_t sparseCount_ = 0;
    bool sparseZero_ = false;
    // The table takes the top bits of a 64-bit hash: as many as index it.
    int shift_ = 64;
    std::size_t count_ = 0;
    unsigned highest_ = 0;
};
