#include "pathmodel/HugePages.h"

#include "pathmodel/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define DXFVANTOR_HUGE_PAGES 1
#endif

#ifdef DXFVANTOR_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef DXFVANTOR_HUGE_PAGES

namespace {

std::uintptr_t roundedDown(std::uintptr_t value, std::size_t unit)
{
    return value / unit * unit;
}

std::uintptr_t roundedUp(std::uintptr_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

std::size_t systemPageSize()
{
    static const std::size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t(4096);
    }();
    return size;
}

// What lies beyond the size asked for is no part of the buffer.
void markSize(void* block, std::size_t size, std::size_t mapped)
{
#ifdef DXFVANTOR_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + size, mapped - size);
#else
    (void)block;
    (void)size;
    (void)mapped;
#endif
}

// The mapped blocks given back and kept for the next that asks for as many
// huge pages. Plain data, constant-initialised: blocks given back while
// static objects are destroyed still find it.
struct KeptBlock
{
    void* block;
    std::size_t mapped;
};
constexpr std::size_t kMaxKept = HugePages::kKeptLimit / HugePages::kSize;
KeptBlock kept[kMaxKept];
std::size_t keptCount = 0;
std::size_t keptTotal = 0;

void* takeKept(std::size_t mapped)
{
    for (std::size_t i = keptCount; i-- > 0;) {
        if (kept[i].mapped == mapped) {
            void* block = kept[i].block;
            keptTotal -= mapped;
            kept[i] = kept[--keptCount];
            return block;
        }
    }
    return nullptr;
}

bool keep(void* block, std::size_t mapped)
{
    if (keptCount == kMaxKept || keptTotal + mapped > HugePages::kKeptLimit) {
        return false;
    }
    // The system may take the pages back when it runs short; until then they
    // serve again without being cleared and faulted in anew.
    ::madvise(block, mapped, MADV_FREE);
    kept[keptCount++] = {block, mapped};
    keptTotal += mapped;
    return true;
}

void* mapAligned(std::size_t size)
{
    const std::size_t mapped = roundedUp(size, HugePages::kSize);
    if (void* block = takeKept(mapped)) {
        markSize(block, size, mapped);
        return block;
    }
    // Mapped with a huge page to spare, and the unaligned ends cut off.
    const std::size_t reserved = mapped + HugePages::kSize;
    void* memory =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = roundedUp(start, HugePages::kSize);
    if (aligned > start) {
        ::munmap(memory, aligned - start);
    }
    const std::uintptr_t end = start + reserved;
    if (end > aligned + mapped) {
        ::munmap(reinterpret_cast<void*>(aligned + mapped), end - (aligned + mapped));
    }
    void* block = reinterpret_cast<void*>(aligned);
    // Refused where the system has no transparent huge pages: the memory is
    // then ordinary.
    ::madvise(block, mapped, MADV_HUGEPAGE);
    markSize(block, size, mapped);
    return block;
}

} // namespace

#endif

void* HugePages::allocate(std::size_t size)
{
#ifdef DXFVANTOR_HUGE_PAGES
    if (size >= kSize) {
        return mapAligned(size);
    }
#endif
    void* block = std::malloc(size > 0 ? size : 1);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void HugePages::release(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
#ifdef DXFVANTOR_HUGE_PAGES
    if (size >= kSize) {
        const std::size_t mapped = roundedUp(size, kSize);
#ifdef DXFVANTOR_ADDRESS_SANITIZER
        // Kept, it stays out of reach until it is handed out again.
        ASAN_POISON_MEMORY_REGION(block, mapped);
#endif
        if (keep(block, mapped)) {
            return;
        }
    }
#endif
    discard(block, size);
}

void HugePages::discard(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
#ifdef DXFVANTOR_HUGE_PAGES
    if (size >= kSize) {
        const std::size_t mapped = roundedUp(size, kSize);
#ifdef DXFVANTOR_ADDRESS_SANITIZER
        // Memory mapped there later starts out unpoisoned.
        ASAN_UNPOISON_MEMORY_REGION(block, mapped);
#endif
        ::munmap(block, mapped);
        return;
    }
#endif
    (void)size;
    std::free(block);
}

std::size_t HugePages::keptBytes()
{
#ifdef DXFVANTOR_HUGE_PAGES
    return keptTotal;
#else
    return 0;
#endif
}

std::size_t HugePages::wholePagesFor(std::size_t bytes)
{
    // Room for the headers of the allocators in between (a few dozen bytes).
    constexpr std::size_t kHeaderRoom = 2048;
    if (bytes < kSize) {
        return bytes;
    }
    return (bytes + kHeaderRoom + kSize - 1) / kSize * kSize - kHeaderRoom;
}

void HugePages::advise(const void* begin, std::size_t length) noexcept
{
#ifdef DXFVANTOR_HUGE_PAGES
    if (begin == nullptr || length < kSize) {
        return;
    }
    // The whole pages, so that a buffer the allocator mapped on its own is
    // marked as one: a mapping marked in part is split in two, and could no
    // longer grow in place.
    const std::size_t page = systemPageSize();
    const std::uintptr_t start = roundedDown(reinterpret_cast<std::uintptr_t>(begin), page);
    const std::uintptr_t end = roundedUp(reinterpret_cast<std::uintptr_t>(begin) + length, page);
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)length;
#endif
}

void HugePages::keepFreedMemory()
{
#if defined(__GLIBC__)
    constexpr int kHeapBlocks = 32 << 20;
    constexpr int kKeptTop = 64 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kHeapBlocks);
    ::mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}
