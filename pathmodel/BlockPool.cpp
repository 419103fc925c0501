#include "pathmodel/BlockPool.h"

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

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
    // The rest of the previous chunk (less than one block) is given up.
    const ChunkList::Room room = chunks_.add(blockSize_);
    fresh_ = room.begin;
    freshEnd_ = fresh_ + static_cast<std::size_t>(room.end - room.begin) / blockSize_ * blockSize_;
    POOL_POISON(fresh_, static_cast<std::size_t>(freshEnd_ - fresh_));
}

void BlockPool::releaseChunks() noexcept
{
    chunks_.releaseAll(ChunkList::Return::Kept);
    freeList_ = nullptr;
    fresh_ = nullptr;
    freshEnd_ = nullptr;
}
