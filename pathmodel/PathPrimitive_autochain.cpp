#include "pathmodel/AutoChain.h"

#include "pathmodel/EndpointGraph.h"
#include "pathmodel/ErrorException.h"

#include <cstdint>

void PathPrimitive::registerEndpoints(EndpointGraph& graph)
{
    if (closed_) {
        return;
    }
    for (int end = 0; end < 2; ++end) {
        endpointNodes_[static_cast<std::size_t>(end)] = nullptr;
        EndpointNode* node = graph.nodeFor(endpoints_[static_cast<std::size_t>(end)]);
        node->refs.push_back(EndpointRef{this, end});
        endpointNodes_[static_cast<std::size_t>(end)] = node;
    }
}

namespace {

bool isEmptyContainer(const PathPrimitive& p)
{
    return (p.isChain() || p.isCollection()) && p.childCount() == 0;
}

// Takes the first reference to p away from the node; true when that left the
// node without references.
bool dropReferenceTo(EndpointNode& node, const PathPrimitive* p)
{
    for (auto ref = node.refs.begin(); ref != node.refs.end(); ++ref) {
        if (ref->primitive == p) {
            node.refs.erase(ref);
            return node.refs.empty();
        }
    }
    return false;
}

// The open paths waiting for their chain, owned until a chain takes them, in
// an address table (open addressing, at most half full) through which the
// walk finds the owner of a part it reaches.
class WaitingPrimitives
{
public:
    explicit WaitingPrimitives(std::size_t capacity)
    {
        std::size_t slotCount = 16;
        while (slotCount < 2 * capacity) {
            slotCount *= 2;
        }
        slots_.resize(slotCount);
    }

    void add(std::unique_ptr<PathPrimitive> p)
    {
        std::size_t slot = slotOf(p.get());
        while (slots_[slot].key != nullptr) {
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot].key = p.get();
        slots_[slot].owner = std::move(p);
    }

    std::unique_ptr<PathPrimitive>& ownerOf(const PathPrimitive* p)
    {
        std::size_t slot = slotOf(p);
        while (slots_[slot].key != p) {
            slot = (slot + 1) & (slots_.size() - 1);
        }
        return slots_[slot].owner;
    }

private:
    // The key stays when the owner hands the part on, so that the probe
    // sequences of other parts remain intact.
    struct Slot
    {
        const PathPrimitive* key = nullptr;
        std::unique_ptr<PathPrimitive> owner;
    };

    std::size_t slotOf(const PathPrimitive* p) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return static_cast<std::size_t>((address >> 4) * 0x9E3779B97F4A7C15ULL >> 20) &
               (slots_.size() - 1);
    }

    std::vector<Slot> slots_;
};

class ChainWalk
{
public:
    ChainWalk(EndpointGraph& graph, WaitingPrimitives& waiting, OwnedPrimitiveList& refused)
        : graph_(graph), waiting_(waiting), refused_(refused), remaining_(graph.nodeCount())
    {
    }

    bool done() const { return remaining_ <= 0; }

    // Grows one chain from the first node in graph order that still has
    // references: first along the way its first reference leads, then, unless
    // that closed the chain, from the same node the other way.
    void grow(PathPrimitive& chain)
    {
        while (cursor_ < graph_.nodeCount() && graph_.node(cursor_).refs.empty()) {
            ++cursor_;
        }
        if (cursor_ == graph_.nodeCount()) {
            raiseError("baaaad shit happened!!!", ".\\PathPrimitive_PathGenerator", 61);
        }
        EndpointNode* const startNode = &graph_.node(cursor_);
        walkFrom(startNode, chain);
        if (!chain.isClosed() && !startNode->refs.empty()) {
            walkFrom(startNode, chain);
        }
    }

private:
    void walkFrom(EndpointNode* node, PathPrimitive& chain)
    {
        do {
            const EndpointRef ref = node->refs.front();
            node->refs.erase(node->refs.begin());
            if (node->refs.empty()) {
                --remaining_;
            }
            offer(ref.primitive, chain);
            node = ref.primitive->endpointNode(1 - ref.end);
            if (dropReferenceTo(*node, ref.primitive)) {
                --remaining_;
            }
        } while (!chain.isClosed() && !node->refs.empty());
    }

    // A part the chain refuses is kept aside until the walk is over: the
    // graph still names it.
    void offer(const PathPrimitive* p, PathPrimitive& chain)
    {
        std::unique_ptr<PathPrimitive> part = std::move(waiting_.ownerOf(p));
        if (!chain.append(part)) {
            refused_.push_back(std::move(part));
        }
    }

    EndpointGraph& graph_;
    WaitingPrimitives& waiting_;
    OwnedPrimitiveList& refused_;
    int remaining_;
    // Nodes never regain references, so the search for the first node with
    // references resumes where the last one stopped.
    int cursor_ = 0;
};

} // namespace

std::unique_ptr<PathPrimitive> autoChain(OwnedPrimitiveList primitives)
{
    auto result = std::make_unique<PathPrimitive>();
    result->initCollection();
    result->setName(QStringLiteral("Source collection"));
    int counter = 0;

    EndpointGraph graph;
    graph.reserve(primitives.size());
    WaitingPrimitives waiting(primitives.size());
    for (std::unique_ptr<PathPrimitive>& p : primitives) {
        if (!p || isEmptyContainer(*p)) {
            p.reset();
            continue;
        }
        if (p->isOpenPath()) {
            p->registerEndpoints(graph);
            waiting.add(std::move(p));
            continue;
        }
        p->setName(PathPrimitive::defaultName(p->type(), counter, 0));
        p->appendBlockName();
        if (!result->append(p)) {
            p.reset();
        }
        ++counter;
    }

    OwnedPrimitiveList refused;
    std::vector<PathPrimitive*> chains;
    ChainWalk walk(graph, waiting, refused);
    while (!walk.done()) {
        auto chain = std::make_unique<PathPrimitive>();
        chain->initChain();
        chain->setName(PathPrimitive::defaultName(PrimitiveType::CHAIN, counter, 0));
        ++counter;
        PathPrimitive* const grown = chain.get();
        result->append(chain);
        chains.push_back(grown);
        walk.grow(*grown);
    }

    for (PathPrimitive* chain : chains) {
        if (chain->childCount() == 0) {
            result->removeChild(chain);
        }
    }
    return result;
}
