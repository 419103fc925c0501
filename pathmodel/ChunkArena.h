#pragma once

// With AddressSanitizer built in, the arena poisons the room it has not
// handed out, and what it serves may be allocated on its own instead.
#include "pathmodel/AddressSanitizer.h"
#include "pathmodel/ChunkList.h"

#include <cstddef>

// Blocks of any size, carved one after another from large chunks, for objects
// of many sizes that a large drawing holds by the hundred thousand and that
// all go together (the entities a drawing is read into). Unlike BlockPool, a
// block given back is not reused: once the last one is given back, the
// chunks go back to the system together (HugePages::discard). Each block
// costs its own size and no header, and the blocks lie in the order they
// were made. The chunks of a large drawing are huge pages where the system
// offers them (HugePages), so that filling them costs one page fault for
// 2 MiB instead of one for every 4 KiB.
//
// Single-threaded, like the whole program. An arena has constant
// initialisation and no destructor, so that blocks freed while static
// objects are destroyed still find it.
class ChunkArena
{
public:
    // Every block is aligned to this; the objects placed need no more.
    static constexpr std::size_t kAlignment = ChunkList::kAlignment;

    constexpr ChunkArena() = default;

    void* allocate(std::size_t size);
    void deallocate(void* block, std::size_t size) noexcept;

    // The blocks handed out and not yet given back, and the chunks now held.
    std::size_t liveBlocks() const { return liveBlocks_; }
    std::size_t chunkCount() const { return chunks_.count(); }

private:
    static constexpr std::size_t roundedSize(std::size_t size)
    {
        const std::size_t least = size > 0 ? size : 1;
        return (least + kAlignment - 1) / kAlignment * kAlignment;
    }

    void addChunk(std::size_t blockSize);
    void releaseChunks() noexcept;

    // The part of the newest chunk not yet handed out.
    char* fresh_ = nullptr;
    char* freshEnd_ = nullptr;
    ChunkList chunks_;
    std::size_t liveBlocks_ = 0;
};
