#include "pathmodel/ChunkArena.h"

#include "pathmodel/HugePages.h"

#include <algorithm>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ARENA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ARENA_POISON(address, size) ((void)(address), (void)(size))
#define ARENA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// As in BlockPool: a small first chunk, so that a few objects made while no
// drawing is read cost little; each further one sixteen times as large, up to
// one huge page.
constexpr std::size_t kFirstChunkBytes = std::size_t(16) << 10;
constexpr std::size_t kLargestChunkBytes = HugePages::kSize;
constexpr std::size_t kChunkGrowth = 16;

} // namespace

void* ChunkArena::allocate(std::size_t size)
{
    const std::size_t blockSize = roundedSize(size);
    if (static_cast<std::size_t>(freshEnd_ - fresh_) < blockSize) {
        addChunk(blockSize);
    }
    void* block = fresh_;
    fresh_ += blockSize;
    ARENA_UNPOISON(block, size);
    ++liveBlocks_;
    return block;
}

void ChunkArena::deallocate(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    ARENA_POISON(block, size);
    if (--liveBlocks_ == 0) {
        releaseChunks();
    }
}

void ChunkArena::addChunk(std::size_t blockSize)
{
    std::size_t size = kFirstChunkBytes;
    if (chunks_ != nullptr) {
        size = std::min(chunks_->size * kChunkGrowth, kLargestChunkBytes);
    }
    if (size < sizeof(Chunk) + blockSize) {
        size = sizeof(Chunk) + blockSize;
    }
    void* memory = HugePages::allocate(size);
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->next = chunks_;
    chunk->size = size;
    chunks_ = chunk;
    ++chunkCount_;

    // The rest of the previous chunk (less than this block) is given up.
    fresh_ = static_cast<char*>(memory) + sizeof(Chunk);
    freshEnd_ = static_cast<char*>(memory) + size;
    ARENA_POISON(fresh_, static_cast<std::size_t>(freshEnd_ - fresh_));
}

void ChunkArena::releaseChunks() noexcept
{
    while (chunks_ != nullptr) {
        Chunk* chunk = chunks_;
        chunks_ = chunk->next;
        ARENA_UNPOISON(chunk, chunk->size);
        HugePages::discard(chunk, chunk->size);
    }
    chunkCount_ = 0;
    fresh_ = nullptr;
    freshEnd_ = nullptr;
}
