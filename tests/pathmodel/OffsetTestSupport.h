#pragma once

#include "pathmodel/GenerationParams.h"
#include "pathmodel/LeafDistance.h"
#include "pathmodel/PathPrimitive.h"

#include "pathmodel/PrimitiveTestSupport.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// A chain of lines through the points; closed when the first point is
// repeated at the end.
inline std::unique_ptr<PathPrimitive> makePolyline(const std::vector<Vertex3D>& points)
{
    auto chain = makeChain();
    for (std::size_t i = 1; i < points.size(); ++i) {
        add(*chain, makeLine(points[i - 1], points[i]));
    }
    return chain;
}

// The counter-clockwise rectangle with the given corners.
inline std::unique_ptr<PathPrimitive> makeRectangle(double x0, double y0, double x1, double y1)
{
    return makePolyline({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}});
}

inline GenerationParams outlineParams(double offset)
{
    GenerationParams params;
    params.offset = offset;
    return params;
}

inline void collectLeavesOf(const PathPrimitive& p, std::vector<const PathPrimitive*>& out)
{
    if (p.type() == PrimitiveType::CHAIN || p.type() == PrimitiveType::COLLECTION) {
        for (const PathPrimitive* child : p.children()) {
            collectLeavesOf(*child, out);
        }
    } else {
        out.push_back(&p);
    }
}

// The smallest XY distance between any leaf of a and any leaf of b.
inline double pathDistance(const PathPrimitive& a, const PathPrimitive& b)
{
    std::vector<const PathPrimitive*> la;
    std::vector<const PathPrimitive*> lb;
    collectLeavesOf(a, la);
    collectLeavesOf(b, lb);
    double best = std::numeric_limits<double>::infinity();
    for (const PathPrimitive* x : la) {
        for (const PathPrimitive* y : lb) {
            best = std::min(best, leafDistanceXY(*x, *y));
        }
    }
    return best;
}

// The separate chains of an offset result: the result itself, or the chains
// of a COLLECTION of several.
inline std::vector<const PathPrimitive*> chainsOf(const PathPrimitive& result)
{
    if (result.type() == PrimitiveType::COLLECTION) {
        return {result.children().begin(), result.children().end()};
    }
    return {&result};
}

// Runs a whole pocket the way the document model does: the first ring from
// the source, then each further ring from each ring of the pass before, until
// none is left. Answers every ring with its pass number.
struct PocketRing
{
    int pass = 0;
    std::unique_ptr<PathPrimitive> ring;
    const PathPrimitive* from = nullptr;
};

inline std::vector<PocketRing> runPocket(const PathPrimitive& source, double offset,
                                         double stepover, int maxPasses = 1000)
{
    GenerationParams params;
    params.offset = offset;
    params.pocketingOffset = stepover;
    params.pocketing = true;
    std::vector<PocketRing> rings;
    std::vector<const PathPrimitive*> sources{&source};
    for (int pass = 0; !sources.empty() && pass < maxPasses; ++pass) {
        const std::size_t firstNew = rings.size();
        params.step = pass;
        for (const PathPrimitive* from : sources) {
            bool split = false;
            std::unique_ptr<PathPrimitive> result = from->generateOffsetPath(params, &split);
            if (!result) {
                continue;
            }
            if (split) {
                OwnedPrimitiveList parts;
                result->takeChildren(parts);
                for (auto& part : parts) {
                    rings.push_back({pass, std::move(part), from});
                }
            } else {
                rings.push_back({pass, std::move(result), from});
            }
        }
        sources.clear();
        for (std::size_t i = firstNew; i < rings.size(); ++i) {
            sources.push_back(rings[i].ring.get());
        }
    }
    return rings;
}
