#pragma once

#include "dxf/DXFEntity.h"

#include <cstddef>
#include <vector>

// The lists an entity holds (the points of a polyline or a sampled spline)
// lie in the entities' arena beside the entities themselves: a large drawing
// holds them by the ten thousand, and they go with their entity.
template <typename T> class DXFEntityAllocator
{
public:
    using value_type = T;

    DXFEntityAllocator() noexcept = default;
    template <typename U> DXFEntityAllocator(const DXFEntityAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(DXFEntity::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        DXFEntity::operator delete(block, count * sizeof(T));
    }

    template <typename U> bool operator==(const DXFEntityAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U> bool operator!=(const DXFEntityAllocator<U>&) const noexcept
    {
        return false;
    }
};

template <typename T> using DXFEntityList = std::vector<T, DXFEntityAllocator<T>>;
