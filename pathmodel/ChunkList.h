#pragma once

#include <cstddef>

// The chunks that a BlockPool or a ChunkArena carves its blocks from, newest
// first. The first chunk is small, so that a few objects made while no
// document is open cost little; each further one is sixteen times as large,
// up to one huge page: from there on a chunk is filled by a single page
// fault. Few steps, since the chunks below that size come from the general
// allocator, and each of their pages costs a fault of its own.
//
// Constant initialisation and no destructor, as its owners have.
class ChunkList
{
public:
    // The room of a chunk starts aligned to this.
    static constexpr std::size_t kAlignment = 16;

    constexpr ChunkList() = default;

    // Adds a chunk with room for at least room bytes and answers its room,
    // [begin, end). Throws std::bad_alloc.
    struct Room
    {
        char* begin;
        char* end;
    };
    Room add(std::size_t room);
    // Gives back every chunk, with AddressSanitizer's poison taken off: kept
    // for the next owner that asks for as many huge pages
    // (HugePages::release), or straight to the system (HugePages::discard).
    enum class Return
    {
        Kept,
        ToTheSystem
    };
    void releaseAll(Return how) noexcept;

    std::size_t count() const { return count_; }

private:
    // Heads every chunk; its room follows.
    struct alignas(kAlignment) Chunk
    {
        Chunk* next;
        std::size_t size;
    };

    Chunk* newest_ = nullptr;
    std::size_t count_ = 0;
};
