/*
 * Allocates chunks of growing size through HugePages, links each one through a header at its
 * start, and gives them all back in one walk.
 */
#include "pathmodel/ChunkList.h"

#include "pathmodel/AddressSanitizer.h"
#include "pathmodel/HugePages.h"

#include <algorithm>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kFirstChunkBytes = std::size_t(16) << 10;
constexpr std::size_t kLargestChunkBytes = HugePages::kSize;
constexpr std::size_t kChunkGrowth = 16;

} // namespace

ChunkList::Room ChunkList::add(std::size_t room)
{
    std::size_t size = kFirstChunkBytes;
    if (newest_ != nullptr) {
        // Growth is from the newest chunk's actual size: 16 KiB, then 256 KiB, then 4 MiB, with
        // HugePages::kSize as the cap.
        size = std::min(newest_->size * kChunkGrowth, kLargestChunkBytes);
    }
    // A request larger than the planned size gets a chunk just big enough for the header and its
    // room.
    size = std::max(size, sizeof(Chunk) + room);
    void* memory = HugePages::allocate(size);
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->next = newest_;
    chunk->size = size;
    newest_ = chunk;
    ++count_;
    char* const begin = static_cast<char*>(memory) + sizeof(Chunk);
    return {begin, static_cast<char*>(memory) + size};
}

void ChunkList::releaseAll(Return how) noexcept
{
    while (newest_ != nullptr) {
        Chunk* chunk = newest_;
        // The link is read before the chunk is given back, because the link lives inside the
        // chunk.
        newest_ = chunk->next;
#ifdef DXFVANTOR_ADDRESS_SANITIZER
        ASAN_UNPOISON_MEMORY_REGION(chunk, chunk->size);
#endif
        if (how == Return::Kept) {
            HugePages::release(chunk, chunk->size);
        } else {
            HugePages::discard(chunk, chunk->size);
        }
    }
    count_ = 0;
}
