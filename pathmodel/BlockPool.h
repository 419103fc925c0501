#pragma once

// With AddressSanitizer built in, the pool poisons the blocks it does not
// hand out, and what it serves may be allocated on its own instead.
#include "pathmodel/AddressSanitizer.h"
#include "pathmodel/ChunkList.h"

#include <cstddef>

// Blocks of one size, carved from large chunks, for the objects a drawing
// holds by the hundred thousand (its primitives and their extensions). The
// general allocator spends a header on each block and, on a large import,
// much of the import's time; here a block costs its own size and a few
// instructions, and a freed block is reused before new memory is touched.
// Once the last block is given back (the document is closed) the chunks go
// back too: the next document is then carved from the start of fresh chunks
// in order, instead of from blocks scattered over the old ones. The chunks of
// a large document are huge pages where the system offers them (HugePages).
//
// Single-threaded, like the whole program. A pool has constant
// initialisation and no destructor, so that blocks freed while static
// objects are destroyed still find it.
class BlockPool
{
public:
    // Every block is aligned to this; the objects pooled need no more.
    static constexpr std::size_t kAlignment = 8;

    explicit constexpr BlockPool(std::size_t blockSize) : blockSize_(roundedSize(blockSize)) {}

    void* allocate();
    void deallocate(void* block) noexcept;

    // The blocks handed out and not yet given back, and the chunks now held.
    std::size_t liveBlocks() const { return liveBlocks_; }
    std::size_t chunkCount() const { return chunks_.count(); }

private:
    // A free block holds the link to the next one.
    static constexpr std::size_t roundedSize(std::size_t size)
    {
        const std::size_t least = size < sizeof(void*) ? sizeof(void*) : size;
        return (least + kAlignment - 1) / kAlignment * kAlignment;
    }

    void addChunk();
    void releaseChunks() noexcept;

    std::size_t blockSize_;
    void* freeList_ = nullptr;
    // The part of the newest chunk not yet handed out.
    char* fresh_ = nullptr;
    char* freshEnd_ = nullptr;
    ChunkList chunks_;
    std::size_t liveBlocks_ = 0;
};
