#include "pathmodel/BlockPool.h"
#include "pathmodel/PathPrimitive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Each block filled with a pattern of its own, so that overlapping blocks or
// a link written into a live block show as a changed byte.
void fill(void* block, std::size_t size, int seed)
{
    std::memset(block, seed & 0xFF, size);
}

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

} // namespace

class BlockPoolSizes : public ::testing::TestWithParam<std::size_t>
{
};

// Blocks are aligned, never overlap, keep what is written into them while
// others come and go, and span several chunks (the larger sizes do not fit
// the first chunk more than once or at all).
TEST_P(BlockPoolSizes, BlocksAreAlignedDisjointAndKeepTheirContents)
{
    const std::size_t size = GetParam();
    BlockPool pool(size);
    std::vector<void*> blocks;
    // Enough to need more than the first chunk of 16 KiB.
    const int count = static_cast<int>(3 * 16384 / size) + 3;
    for (int i = 0; i < count; ++i) {
        void* block = pool.allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % BlockPool::kAlignment, 0u);
        fill(block, size, i);
        blocks.push_back(block);
    }
    EXPECT_GT(pool.chunkCount(), 1u);
    // Every other block back, then as many again: the freed ones are reused
    // and the others stay untouched.
    for (int i = 0; i < count; i += 2) {
        pool.deallocate(blocks[i]);
    }
    for (int i = 0; i < count; i += 2) {
        blocks[i] = pool.allocate();
        fill(blocks[i], size, i);
    }
    std::set<std::uintptr_t> starts;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(holds(blocks[i], size, i)) << "block " << i;
        starts.insert(reinterpret_cast<std::uintptr_t>(blocks[i]));
    }
    ASSERT_EQ(starts.size(), blocks.size());
    for (auto it = starts.begin(), next = std::next(it); next != starts.end(); ++it, ++next) {
        EXPECT_GE(*next - *it, size);
    }
    EXPECT_EQ(pool.liveBlocks(), static_cast<std::size_t>(count));
    for (void* block : blocks) {
        pool.deallocate(block);
    }
}

INSTANTIATE_TEST_SUITE_P(BlockPool, BlockPoolSizes,
                         ::testing::Values(1, 8, 13, 72, 104, 6000, 40000));

TEST(BlockPool, FreedBlockIsReusedBeforeFreshMemory)
{
    BlockPool pool(104);
    void* kept = pool.allocate();
    void* first = pool.allocate();
    void* second = pool.allocate();
    pool.deallocate(first);
    pool.deallocate(second);
    // The last one given back comes first.
    EXPECT_EQ(pool.allocate(), second);
    EXPECT_EQ(pool.allocate(), first);
    EXPECT_EQ(pool.chunkCount(), 1u);
    pool.deallocate(first);
    pool.deallocate(second);
    pool.deallocate(kept);
}

TEST(BlockPool, ChunksGoBackWithTheLastBlockOnly)
{
    BlockPool pool(104);
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) {
        blocks.push_back(pool.allocate());
    }
    const std::size_t chunks = pool.chunkCount();
    ASSERT_GT(chunks, 2u);
    void* last = blocks.front();
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        pool.deallocate(blocks[i]);
    }
    EXPECT_EQ(pool.chunkCount(), chunks);
    EXPECT_EQ(pool.liveBlocks(), 1u);
    pool.deallocate(last);
    EXPECT_EQ(pool.chunkCount(), 0u);
    EXPECT_EQ(pool.liveBlocks(), 0u);

    // And the pool serves again afterwards.
    void* again = pool.allocate();
    fill(again, 104, 7);
    EXPECT_TRUE(holds(again, 104, 7));
    EXPECT_EQ(pool.chunkCount(), 1u);
    pool.deallocate(again);
    pool.deallocate(nullptr);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

#ifdef DXFVANTOR_ADDRESS_SANITIZER

// Under AddressSanitizer a block is addressable only while it is handed out,
// so that a use after free is still reported.
TEST(BlockPool, OnlyLiveBlocksAreAddressable)
{
    BlockPool pool(104);
    auto* live = static_cast<char*>(pool.allocate());
    auto* freed = static_cast<char*>(pool.allocate());
    pool.deallocate(freed);
    EXPECT_EQ(__asan_region_is_poisoned(live, 104), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(freed));
    EXPECT_TRUE(__asan_address_is_poisoned(freed + 103));
    // The part of the chunk not yet handed out.
    EXPECT_TRUE(__asan_address_is_poisoned(freed + 104));
    EXPECT_EQ(pool.allocate(), freed);
    EXPECT_EQ(__asan_region_is_poisoned(freed, 104), nullptr);
    pool.deallocate(freed);
    pool.deallocate(live);
}

TEST(BlockPoolDeathTest, UseOfADeletedPrimitiveIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Kept so that the pool does not give its chunks back.
            const auto keep = std::make_unique<PathPrimitive>();
            auto* arc = new PathPrimitive;
            arc->initArc({1, 2, 0}, 3.0, 10.0, 80.0);
            delete arc;
            volatile double radius = arc->radius();
            (void)radius;
        },
        "use-after-(poison|free)");
}

#endif
