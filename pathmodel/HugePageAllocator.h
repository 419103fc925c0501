#pragma once

#include "pathmodel/HugePages.h"

#include <cstddef>
#include <vector>

// An allocator for the large tables a step builds and drops again (the
// auto-chaining's grid and lists): from HugePages::kSize on, a table lies in
// memory of its own that asks for huge pages, and filling it costs one page
// fault for 2 MiB instead of one for every 4 KiB; a smaller one comes from
// the general allocator. A table given back goes back to the system at once
// (HugePages::discard).
template <typename T> class HugePageAllocator
{
public:
    using value_type = T;

    static_assert(alignof(T) <= alignof(std::max_align_t),
                  "huge page blocks are not aligned for it");

    HugePageAllocator() noexcept = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(HugePages::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        HugePages::discard(block, count * sizeof(T));
    }

    template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U> bool operator!=(const HugePageAllocator<U>&) const noexcept
    {
        return false;
    }
};

template <typename T> using HugePageVector = std::vector<T, HugePageAllocator<T>>;
