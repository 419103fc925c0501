#include "pathmodel/ChunkArena.h"
#include "pathmodel/HugePages.h"
#include "support/HugePageState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

bool holds(const void* block, std::size_t size, int seed)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(seed & 0xFF)) {
            return false;
        }
    }
    return true;
}

struct Made
{
    void* block;
    std::size_t size;
};

} // namespace

// Blocks of mixed sizes, some larger than the first chunk, are aligned, never
// overlap and keep their contents while others go; the chunks go back with
// the last block only, and the arena serves again afterwards.
TEST(ChunkArena, MixedBlocksAreAlignedDisjointAndGoBackTogether)
{
    ChunkArena arena;
    const std::size_t sizes[] = {1, 8, 24, 72, 100, 1000, 40000, 3 * HugePages::kSize};
    std::vector<Made> made;
    for (int round = 0; round < 400; ++round) {
        for (const std::size_t size : sizes) {
            if (size > 1000 && round % 100 != 0) {
                continue;
            }
            void* block = arena.allocate(size);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % ChunkArena::kAlignment, 0u);
            std::memset(block, static_cast<int>(made.size() & 0xFF), size);
            made.push_back({block, size});
        }
    }
    ASSERT_GT(arena.chunkCount(), 2u);
    EXPECT_EQ(arena.liveBlocks(), made.size());
    // Every other block back: the rest keeps what was written.
    for (std::size_t i = 0; i < made.size(); i += 2) {
        arena.deallocate(made[i].block, made[i].size);
    }
    std::set<std::uintptr_t> starts;
    for (std::size_t i = 1; i < made.size(); i += 2) {
        EXPECT_TRUE(holds(made[i].block, made[i].size, static_cast<int>(i))) << "block " << i;
        starts.insert(reinterpret_cast<std::uintptr_t>(made[i].block));
    }
    EXPECT_EQ(starts.size(), made.size() / 2);
    const std::size_t chunks = arena.chunkCount();
    const std::size_t lastKept = made.size() % 2 == 0 ? made.size() - 1 : made.size() - 2;
    for (std::size_t i = 1; i < lastKept; i += 2) {
        arena.deallocate(made[i].block, made[i].size);
    }
    EXPECT_EQ(arena.chunkCount(), chunks);
    EXPECT_EQ(arena.liveBlocks(), 1u);
    arena.deallocate(made[lastKept].block, made[lastKept].size);
    EXPECT_EQ(arena.chunkCount(), 0u);
    EXPECT_EQ(arena.liveBlocks(), 0u);

    void* again = arena.allocate(64);
    std::memset(again, 9, 64);
    EXPECT_TRUE(holds(again, 64, 9));
    EXPECT_EQ(arena.chunkCount(), 1u);
    arena.deallocate(again, 64);
    arena.deallocate(nullptr, 8);
    EXPECT_EQ(arena.chunkCount(), 0u);
}

// A large arena is carved from huge pages, which go back to the system with
// the last block.
TEST(ChunkArena, ALargeArenaLiesInHugePages)
{
    const std::size_t keptBefore = HugePages::keptBytes();
    ChunkArena arena;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 4 * HugePages::kSize / 88; ++i) {
        blocks.push_back(arena.allocate(88));
        std::memset(blocks.back(), 5, 88);
    }
    if (hugepagestate::offered()) {
        EXPECT_EQ(hugepagestate::eligible(blocks.back()), 1);
    }
    for (void* block : blocks) {
        arena.deallocate(block, 88);
    }
    EXPECT_EQ(arena.chunkCount(), 0u);
    EXPECT_EQ(HugePages::keptBytes(), keptBefore);
}

#ifdef DXFVANTOR_ADDRESS_SANITIZER
// Room not handed out, and a block given back, are out of reach.
TEST(ChunkArena, RoomNotHandedOutIsPoisoned)
{
    ChunkArena arena;
    auto* kept = static_cast<char*>(arena.allocate(40));
    auto* block = static_cast<char*>(arena.allocate(40));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 39));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 48));
    arena.deallocate(block, 40);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(kept));
    arena.deallocate(kept, 40);
}
#endif
