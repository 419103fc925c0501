#pragma once

#include "pathmodel/PathPrimitive.h"

#include <cstddef>
#include <utility>
#include <vector>

// Visits top and every primitive below it, each before its parts: the order
// in which their blocks open in a project file. Stops once visit answers
// false, and answers whether it went through to the end. The walk keeps a
// stack of its own, as deep as the tree and not as wide: a tree may nest
// deeper than the program's stack, and a collection may hold a great many
// parts.
template <typename Visit> bool walkPreOrder(const PathPrimitive& top, Visit&& visit)
{
    if (!visit(top)) {
        return false;
    }
    // The way down to the primitive at hand, each with the index of its next
    // part.
    std::vector<std::pair<const PathPrimitive*, std::size_t>> way{{&top, 0}};
    while (!way.empty()) {
        auto& [primitive, next] = way.back();
        const std::vector<PathPrimitive*>& children = primitive->children();
        if (next == children.size()) {
            way.pop_back();
            continue;
        }
        const PathPrimitive* child = children[next++];
        if (!visit(*child)) {
            return false;
        }
        way.emplace_back(child, 0);
    }
    return true;
}
