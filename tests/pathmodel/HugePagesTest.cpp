#include "pathmodel/HugePages.h"
#include "pathmodel/AddressSanitizer.h"
#include "pathmodel/BlockPool.h"
#include "pathmodel/HugePageAllocator.h"
#include "pathmodel/HugePageResource.h"
#include "support/HugePageState.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <vector>

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kHuge = HugePages::kSize;

bool aligned(const void* block, std::size_t unit)
{
    return reinterpret_cast<std::uintptr_t>(block) % unit == 0;
}

} // namespace

// Every size gives memory that holds what is written into all of it; a large
// block starts on a huge-page boundary.
TEST(HugePages, BlocksOfEverySizeHoldTheirBytes)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4096), kHuge - 1,
                                   kHuge, kHuge + 1, 3 * kHuge + 12345}) {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(HugePages::allocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(aligned(block, alignof(std::max_align_t)));
        if (size >= kHuge) {
            EXPECT_TRUE(aligned(block, kHuge));
        }
        for (std::size_t i = 0; i < size; ++i) {
            block[i] = static_cast<unsigned char>(i * 7);
        }
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < size; ++i) {
            wrong += block[i] != static_cast<unsigned char>(i * 7) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
        HugePages::release(block, size);
    }
    HugePages::release(nullptr, kHuge);
    HugePages::release(nullptr, 10);
}

TEST(HugePages, LargeBlocksAskForHugePages)
{
    if (!hugepagestate::offered()) {
        GTEST_SKIP() << "the system offers no transparent huge pages";
    }
    const std::size_t size = 2 * kHuge + 100;
    auto* block = static_cast<char*>(HugePages::allocate(size));
    std::memset(block, 1, size);
    EXPECT_EQ(hugepagestate::eligible(block), 1);
    EXPECT_EQ(hugepagestate::eligible(block + size - 1), 1);
    HugePages::release(block, size);
}

// A large text that the general allocator gave out is marked as it is; what
// it holds stays.
TEST(HugePages, AdviceMarksTheMemoryOfALargeText)
{
    if (!hugepagestate::offered()) {
        GTEST_SKIP() << "the system offers no transparent huge pages";
    }
    QString text(static_cast<qsizetype>(3 * kHuge / sizeof(QChar)), QLatin1Char('G'));
    const std::size_t bytes = static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
    HugePages::advise(text.constData(), bytes);
    EXPECT_EQ(hugepagestate::eligible(text.constData() + text.size() / 2), 1);
    EXPECT_EQ(text.count(QLatin1Char('G')), text.size());
    // Too little to hold a huge page: nothing is asked.
    HugePages::advise(text.constData(), 100);
    HugePages::advise(nullptr, 3 * kHuge);
}

// The primitive pool carves a large document from huge pages.
TEST(HugePages, ThePoolOfALargeDocumentLiesInHugePages)
{
    BlockPool pool(104);
    std::vector<void*> blocks;
    // Enough to fill the growing chunks up to the first of a huge page.
    for (std::size_t i = 0; i < 4 * kHuge / 104; ++i) {
        blocks.push_back(pool.allocate());
        std::memset(blocks.back(), 3, 104);
    }
    if (hugepagestate::offered()) {
        EXPECT_EQ(hugepagestate::eligible(blocks.back()), 1);
    }
    for (void* block : blocks) {
        pool.deallocate(block);
    }
    EXPECT_EQ(pool.chunkCount(), 0u);
}

// A large block given back serves the next that asks for as many huge pages;
// what is kept stays within its limit.
TEST(HugePages, BlocksGivenBackServeAgain)
{
    const std::size_t size = 3 * kHuge + 5;
    void* first = HugePages::allocate(size);
    std::memset(first, 5, size);
    const std::size_t keptBefore = HugePages::keptBytes();
    HugePages::release(first, size);
    EXPECT_EQ(HugePages::keptBytes(), keptBefore + 4 * kHuge);
    // Another number of huge pages does not take it; the same number does.
    void* larger = HugePages::allocate(5 * kHuge);
    EXPECT_NE(larger, first);
    void* again = HugePages::allocate(4 * kHuge);
    EXPECT_EQ(again, first);
    EXPECT_EQ(HugePages::keptBytes(), keptBefore);
    std::memset(again, 6, 4 * kHuge);
    HugePages::release(again, 4 * kHuge);
    HugePages::release(larger, 5 * kHuge);

    // More than the limit given back: the rest goes back to the system.
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < HugePages::kKeptLimit / kHuge + 8; ++i) {
        blocks.push_back(HugePages::allocate(kHuge));
    }
    for (void* block : blocks) {
        HugePages::release(block, kHuge);
    }
    EXPECT_LE(HugePages::keptBytes(), HugePages::kKeptLimit);
    EXPECT_GE(HugePages::keptBytes() + kHuge, HugePages::kKeptLimit);
}

// A table dropped goes back to the system and is not kept for reuse.
TEST(HugePages, ADiscardedBlockIsNotKept)
{
    const std::size_t keptBefore = HugePages::keptBytes();
    for (const std::size_t size : {std::size_t(100), kHuge, 3 * kHuge + 5}) {
        auto* block = static_cast<unsigned char*>(HugePages::allocate(size));
        std::memset(block, 7, size);
        HugePages::discard(block, size);
        EXPECT_EQ(HugePages::keptBytes(), keptBefore) << size;
    }
    HugePages::discard(nullptr, kHuge);
}

// The auto-chaining's tables: a vector that grows through every size keeps
// its elements, and once large lies in memory that asks for huge pages; so
// does a large buffer of the arena over HugePageResource.
TEST(HugePages, LargeTablesAndArenasAskForHugePages)
{
    const std::size_t keptBefore = HugePages::keptBytes();
    {
        HugePageVector<int> table;
        const int count = static_cast<int>(3 * kHuge / sizeof(int));
        for (int i = 0; i < count; ++i) {
            table.push_back(i * 3);
        }
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(table[static_cast<std::size_t>(i)], i * 3) << i;
        }
        EXPECT_TRUE(aligned(table.data(), kHuge));
        if (hugepagestate::offered()) {
            EXPECT_EQ(hugepagestate::eligible(table.data()), 1);
        }

        std::pmr::monotonic_buffer_resource arena(HugePageResource::instance());
        auto* small = static_cast<char*>(arena.allocate(100, 64));
        EXPECT_TRUE(aligned(small, 64));
        std::memset(small, 1, 100);
        auto* large = static_cast<char*>(arena.allocate(2 * kHuge, 64));
        std::memset(large, 2, 2 * kHuge);
        if (hugepagestate::offered()) {
            EXPECT_EQ(hugepagestate::eligible(large), 1);
        }
        EXPECT_EQ(small[99], 1);
    }
    EXPECT_EQ(HugePages::keptBytes(), keptBefore);
}

#ifdef DXFVANTOR_ADDRESS_SANITIZER

// The room a large block is rounded up to is no part of it.
TEST(HugePages, TheRoomBeyondALargeBlockIsPoisoned)
{
    const std::size_t size = kHuge + 10;
    auto* block = static_cast<char*>(HugePages::allocate(size));
    EXPECT_EQ(__asan_region_is_poisoned(block, size), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block + size));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 2 * kHuge - 1));
    HugePages::release(block, size);
    // Kept for reuse, it is out of reach until handed out again.
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    auto* again = static_cast<char*>(HugePages::allocate(size));
    ASSERT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, size), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(again + size));
    HugePages::release(again, size);
}

#endif
