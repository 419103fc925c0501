#pragma once

#include "pathmodel/Vertex3D.h"

#include <memory_resource>
#include <vector>

class PathPrimitive;

// One end of a primitive as the auto-chaining graph sees it.
class EndpointRef
{
public:
    PathPrimitive* primitive = nullptr; // not owned
    int end = 0;                        // 0 the start point, 1 the end point
};

// One distinct end point of the auto-chaining graph: the primitive ends that
// touch it, in the order they were registered, and the first end point
// registered here. The graph hands its nodes a memory resource of its own, so
// that a graph of many nodes is built and dropped without a heap call per
// node.
class EndpointNode
{
public:
    explicit EndpointNode(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : refs(memory)
    {
    }

    std::pmr::vector<EndpointRef> refs;
    Vertex3D point;
};
