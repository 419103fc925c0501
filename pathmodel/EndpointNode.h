#pragma once

#include "pathmodel/Vertex3D.h"

#include <cstddef>
#include <cstdint>

class PathPrimitive;

// One end of a primitive as the auto-chaining graph sees it.
class EndpointRef
{
public:
    PathPrimitive* primitive = nullptr; // not owned
    int end = 0;                        // 0 the start point, 1 the end point
};

// The references of one node, in the order they were entered. The first two,
// the usual number where two ends meet, are kept in the list itself, so that a
// node and its references share one cache line; the graph that owns the node
// moves longer lists into memory of its own and alone adds to a list.
class EndpointRefList
{
public:
    EndpointRefList() : storage_() {}
    EndpointRefList(const EndpointRefList&) = delete;
    EndpointRefList& operator=(const EndpointRefList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const EndpointRef& operator[](std::size_t i) const { return data()[i]; }
    const EndpointRef& front() const { return data()[0]; }
    const EndpointRef* begin() const { return data(); }
    const EndpointRef* end() const { return data() + size_; }

private:
    friend class EndpointGraph;

    static constexpr std::uint32_t kInline = 2;

    const EndpointRef* data() const
    {
        return capacity_ == kInline ? storage_.inline_ : storage_.heap_;
    }
    EndpointRef* data() { return capacity_ == kInline ? storage_.inline_ : storage_.heap_; }

    union Storage {
        // The inline references are the active member until the list first
        // outgrows them; the pointer then takes over for good.
        Storage() : inline_() {}
        EndpointRef inline_[kInline];
        EndpointRef* heap_;
    } storage_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
};

// One distinct end point of the auto-chaining graph: the primitive ends that
// touch it, in the order they were registered, and the first end point
// registered here. Exactly one cache line, which the search for a point and
// the registration of an end both touch.
class alignas(64) EndpointNode
{
public:
    EndpointRefList refs;
    Vertex3D point;
};
