#pragma once

#include <cstddef>
#include <memory_resource>

// The memory behind the arenas a step builds and drops again (the nodes and
// reference lists of the auto-chaining graph): a buffer of HugePages::kSize
// or more lies in memory of its own that asks for huge pages (HugePages), a
// smaller one comes from the general allocator.
class HugePageResource : public std::pmr::memory_resource
{
public:
    // The one instance; it holds nothing of its own.
    static HugePageResource* instance();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override;
};
