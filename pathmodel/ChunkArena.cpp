/*
 * Hands out blocks by moving a pointer through the newest chunk, and frees them only all together.
 * deallocate just counts blocks down, and the last block given back returns every chunk to the
 * system.
 */
#include "pathmodel/ChunkArena.h"

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ARENA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ARENA_POISON(address, size) ((void)(address), (void)(size))
#define ARENA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

void* ChunkArena::allocate(std::size_t size)
{
    // Sizes round up to ChunkList::kAlignment: 20 bytes take 32, and 0 takes 16.
    const std::size_t blockSize = roundedSize(size);
    if (static_cast<std::size_t>(freshEnd_ - fresh_) < blockSize) {
        addChunk(blockSize);
    }
    void* block = fresh_;
    fresh_ += blockSize;
    // Only the bytes asked for are unpoisoned, so the rounding padding stays poisoned.
    ARENA_UNPOISON(block, size);
    ++liveBlocks_;
    return block;
}

void ChunkArena::deallocate(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    // The block is never reused, so poisoning it makes any later use of it show up under
    // AddressSanitizer.
    ARENA_POISON(block, size);
    if (--liveBlocks_ == 0) {
        releaseChunks();
    }
}

// The new chunk holds at least blockSize bytes of room, so the block that asked for it always
// fits.
void ChunkArena::addChunk(std::size_t blockSize)
{
    // The rest of the previous chunk (less than this block) is given up.
    const ChunkList::Room room = chunks_.add(blockSize);
    fresh_ = room.begin;
    freshEnd_ = room.end;
    ARENA_POISON(fresh_, static_cast<std::size_t>(freshEnd_ - fresh_));
}

void ChunkArena::releaseChunks() noexcept
{
    chunks_.releaseAll(ChunkList::Return::ToTheSystem);
    fresh_ = nullptr;
    freshEnd_ = nullptr;
}
