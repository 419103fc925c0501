#include "pathmodel/BlockPool.h"

#include "pathmodel/HugePages.h"

#include <algorithm>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// The first chunk is small, so that a few primitives made while no document
// is open cost little; each further one is sixteen times as large, up to the
// largest size, one huge page: from there on a chunk is filled by a single
// page fault. Few steps, since the chunks below that size come from the
// general allocator, and each of their pages costs a fault of its own.
constexpr std::size_t kFirstChunkBytes = std::size_t(16) << 10;
constexpr std::size_t kLargestChunkBytes = HugePages::kSize;
constexpr std::size_t kChunkGrowth = 16;

} // namespace

void* BlockPool::allocate()
{
    void* block;
    if (freeList_ != nullptr) {
        block = freeList_;
        POOL_UNPOISON(block, blockSize_);
        freeList_ = *static_cast<void**>(block);
        // Freed blocks lie scattered and are seldom in the cache: the next
        // one is asked for now, so that taking it (and the constructor's
        // first access to it) need not wait for memory.
        __builtin_prefetch(freeList_, 1);
    } else {
        if (static_cast<std::size_t>(freshEnd_ - fresh_) < blockSize_) {
            addChunk();
        }
        block = fresh_;
        fresh_ += blockSize_;
        POOL_UNPOISON(block, blockSize_);
    }
    ++liveBlocks_;
    return block;
}

void BlockPool::deallocate(void* block) noexcept
{
    if (block == nullptr) {
        return;
    }
    *static_cast<void**>(block) = freeList_;
    freeList_ = block;
    POOL_POISON(block, blockSize_);
    if (--liveBlocks_ == 0) {
        releaseChunks();
    }
}

void BlockPool::addChunk()
{
    std::size_t size = kFirstChunkBytes;
    if (chunks_ != nullptr) {
        size = std::min(chunks_->size * kChunkGrowth, kLargestChunkBytes);
    }
    if (size < sizeof(Chunk) + blockSize_) {
        size = sizeof(Chunk) + blockSize_;
    }
    void* memory = HugePages::allocate(size);
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->next = chunks_;
    chunk->size = size;
    chunks_ = chunk;
    ++chunkCount_;

    // The rest of the previous chunk (less than one block) is given up.
    fresh_ = static_cast<char*>(memory) + sizeof(Chunk);
    freshEnd_ = fresh_ + (size - sizeof(Chunk)) / blockSize_ * blockSize_;
    POOL_POISON(fresh_, static_cast<std::size_t>(freshEnd_ - fresh_));
}

void BlockPool::releaseChunks() noexcept
{
    while (chunks_ != nullptr) {
        Chunk* chunk = chunks_;
        chunks_ = chunk->next;
        POOL_UNPOISON(chunk, chunk->size);
        HugePages::release(chunk, chunk->size);
    }
    chunkCount_ = 0;
    freeList_ = nullptr;
    fresh_ = nullptr;
    freshEnd_ = nullptr;
}
