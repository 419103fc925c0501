/*
 * Splits every request by size: HugePages::kSize and more goes to HugePages, which maps
 * huge-page-aligned blocks of its own, and anything smaller goes to the standard new/delete
 * resource.
 */
#include "pathmodel/HugePageResource.h"

#include "pathmodel/HugePages.h"

HugePageResource* HugePageResource::instance()
{
    static HugePageResource resource;
    return &resource;
}

void* HugePageResource::do_allocate(std::size_t bytes, std::size_t alignment)
{
    // A large block is aligned to a whole huge page, which no object needs
    // more than.
    if (bytes >= HugePages::kSize) {
        return HugePages::allocate(bytes);
    }
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void HugePageResource::do_deallocate(void* block, std::size_t bytes, std::size_t alignment)
{
    // Deallocation repeats the allocation's size test, so each block returns to the source it came
    // from.
    if (bytes >= HugePages::kSize) {
        HugePages::discard(block, bytes);
        return;
    }
    std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
}

bool HugePageResource::do_is_equal(const std::pmr::memory_resource& other) const noexcept
{
    // Only the single instance compares equal to itself.
    return this == &other;
}
