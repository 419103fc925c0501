#include "pathmodel/AutoChain.h"

#include "pathmodel/EndpointGraph.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/HugePageAllocator.h"

#include <vector>

void PathPrimitive::registerEndpoints(EndpointGraph& graph)
{
    if (closed_) {
        return;
    }
    for (int end = 0; end < 2; ++end) {
        endpointNodes_[static_cast<std::size_t>(end)] = nullptr;
        endpointNodes_[static_cast<std::size_t>(end)] =
            graph.addReference(this, end, endpoints_[static_cast<std::size_t>(end)]);
    }
}

void PathPrimitive::prefetchChainingFields() const
{
    const char* first = reinterpret_cast<const char*>(&endpoints_);
    const char* last = reinterpret_cast<const char*>(&id_ + 1) - 1;
    for (const char* p = first; p < last; p += 64) {
        __builtin_prefetch(p);
    }
    __builtin_prefetch(last);
}

namespace {

bool isEmptyContainer(const PathPrimitive& p)
{
    return (p.isChain() || p.isCollection()) && p.childCount() == 0;
}

// The walk over the graph, on a compact copy of its references. A reference
// is the number 2 * piece + end, where piece counts the registered primitives
// in order and indexes the list that owns them until a chain takes them; a
// piece the chain refuses stays in that list and is deleted with it.
//
// Each node is a block of pairs of numbers in one array, the blocks in graph
// order: two pairs of header (the count of references left and the position
// of the first one left; the end of the block) and then one pair per
// reference, in the order they were entered: the reference (-1 once taken)
// and the block of the node at the piece's other end. A step of the walk thus
// reads one small block, which matters once the graph outgrows the cache.
class ChainWalk
{
public:
    ChainWalk(int nodeCount, const HugePageVector<int>& referenceNodes, OwnedPrimitiveList& pieces)
        : pieces_(pieces), remaining_(nodeCount)
    {
        // First the number of references of each node, then where its block
        // starts.
        HugePageVector<int> blockOf(static_cast<std::size_t>(nodeCount), 0);
        for (int node : referenceNodes) {
            ++blockOf[static_cast<std::size_t>(node)];
        }
        blocks_.resize(static_cast<std::size_t>(kHeader * nodeCount) + referenceNodes.size());
        int start = 0;
        for (int& block : blockOf) {
            const int end = start + kHeader + block;
            // The count of references left grows to its value again as they
            // are filled in.
            at(start) = {0, start + kHeader};
            at(start + 1) = {end, 0};
            block = start;
            start = end;
        }
        for (std::size_t ref = 0; ref < referenceNodes.size(); ++ref) {
            const int block = blockOf[static_cast<std::size_t>(referenceNodes[ref])];
            const int other = blockOf[static_cast<std::size_t>(referenceNodes[ref ^ 1])];
            at(block + kHeader + at(block).a) = {static_cast<int>(ref), other};
            ++at(block).a;
        }
    }

    bool done() const { return remaining_ <= 0; }

    // Grows one chain from the first node in graph order that still has
    // references: first along the way its first reference leads, then, unless
    // that closed the chain, from the same node the other way.
    void grow(PathPrimitive& chain)
    {
        while (cursor_ < static_cast<int>(blocks_.size()) && live(cursor_) == 0) {
            cursor_ = endOf(cursor_);
        }
        if (cursor_ == static_cast<int>(blocks_.size())) {
            raiseError("baaaad shit happened!!!", ".\\PathPrimitive_PathGenerator", 61);
        }
        const int start = cursor_;
        walkFrom(start, chain);
        if (!chain.isClosed() && live(start) > 0) {
            walkFrom(start, chain);
        }
    }

private:
    // In the first pair of a header, a is the count of references left and b
    // the position of the first of them; in the second, a is the end of the
    // block. In a reference, a is the reference (-1 once taken) and b the
    // block at the piece's other end.
    struct Pair
    {
        int a;
        int b;
    };
    static constexpr int kHeader = 2;

    Pair& at(int i) { return blocks_[static_cast<std::size_t>(i)]; }
    const Pair& at(int i) const { return blocks_[static_cast<std::size_t>(i)]; }
    int live(int block) const { return at(block).a; }
    int endOf(int block) const { return at(block + 1).a; }

    void walkFrom(int block, PathPrimitive& chain)
    {
        lookahead_.restart(block, -1);
        lookahead_.fill(*this);
        do {
            const Pair taken = takeFirst(block);
            const int piece = taken.a >> 1;
            block = taken.b;
            if (!lookahead_.confirm(piece)) {
                lookahead_.restart(block, piece);
            }
            lookahead_.fill(*this);
            // A piece the chain refuses stays in pieces_ and goes with them.
            chain.append(pieces_[static_cast<std::size_t>(piece)]);
            dropReferenceTo(block, piece);
        } while (!chain.isClosed() && live(block) > 0);
    }

    // A read-only walk a few pieces ahead of the real one, which asks for the
    // memory of the pieces the chain is about to take while the chain is
    // still busy with earlier ones: with many pieces, fetching each of them
    // in turn would dominate. Its guesses only steer those requests; where
    // it guessed wrong (at a junction), it starts again from the real walk.
    class Lookahead
    {
    public:
        void restart(int block, int via)
        {
            block_ = block;
            via_ = via;
            head_ = 0;
            size_ = 0;
            stalled_ = false;
        }

        // Whether piece is the one guessed next; it is then used up.
        bool confirm(int piece)
        {
            if (size_ == 0 || guesses_[head_] != piece) {
                return false;
            }
            head_ = (head_ + 1) % kDepth;
            --size_;
            return true;
        }

        void fill(const ChainWalk& walk)
        {
            while (size_ < kDepth && !stalled_) {
                const Pair* next = walk.firstReferenceExcept(block_, via_);
                if (next == nullptr) {
                    stalled_ = true;
                    return;
                }
                via_ = next->a >> 1;
                block_ = next->b;
                guesses_[(head_ + size_) % kDepth] = via_;
                ++size_;
                walk.fetchPiece(via_);
            }
        }

    private:
        static constexpr int kDepth = 8;
        int guesses_[kDepth] = {};
        int head_ = 0;
        int size_ = 0;
        int block_ = 0;
        int via_ = -1;
        bool stalled_ = true;
    };

    // The block's first reference left to a piece other than via, or null.
    const Pair* firstReferenceExcept(int block, int via) const
    {
        if (live(block) == 0) {
            return nullptr;
        }
        for (int i = at(block).b; i < endOf(block); ++i) {
            const Pair& ref = at(i);
            if (ref.a >= 0 && (ref.a >> 1) != via) {
                return &ref;
            }
        }
        return nullptr;
    }

    void fetchPiece(int piece) const
    {
        pieces_[static_cast<std::size_t>(piece)]->prefetchChainingFields();
    }

    Pair takeFirst(int block)
    {
        Pair& first = at(at(block).b);
        const Pair taken = first;
        first.a = -1;
        loseOne(block);
        return taken;
    }

    // Takes the first reference left to the piece away from the block.
    void dropReferenceTo(int block, int piece)
    {
        for (int i = at(block).b; i < endOf(block); ++i) {
            Pair& ref = at(i);
            if (ref.a >= 0 && (ref.a >> 1) == piece) {
                ref.a = -1;
                loseOne(block);
                return;
            }
        }
    }

    void loseOne(int block)
    {
        Pair& head = at(block);
        if (--head.a == 0) {
            --remaining_;
            return;
        }
        while (at(head.b).a < 0) {
            ++head.b;
        }
    }

    OwnedPrimitiveList& pieces_;
    HugePageVector<Pair> blocks_;
    int remaining_;
    Lookahead lookahead_;
    // Nodes never regain references, so the search for the first node with
    // references resumes where the last one stopped.
    int cursor_ = 0;
};

// How many primitives ahead of the one being registered its memory is asked
// for.
constexpr std::size_t kRegistrationAhead = 8;

} // namespace

std::unique_ptr<PathPrimitive> autoChain(OwnedPrimitiveList primitives)
{
    auto result = std::make_unique<PathPrimitive>();
    result->initCollection();
    result->setName(QStringLiteral("Source collection"));
    int counter = 0;

    EndpointGraph graph;
    graph.reserve(primitives.size());
    // The open paths in the order they entered the graph.
    OwnedPrimitiveList pieces;
    pieces.reserve(primitives.size());
    // The primitives come in input order, seldom their order in memory: each
    // one, and then the grid slots and nodes of its ends, is asked for some
    // steps before it is registered, so that the waits for memory overlap.
    const auto later = [&primitives](std::size_t i) -> const PathPrimitive* {
        return i < primitives.size() ? primitives[i].get() : nullptr;
    };
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        if (const PathPrimitive* coming = later(i + 2 * kRegistrationAhead)) {
            coming->prefetchChainingFields();
        }
        if (const PathPrimitive* coming = later(i + kRegistrationAhead)) {
            graph.prefetch(coming->endpoint(false));
            graph.prefetch(coming->endpoint(true));
        }
        std::unique_ptr<PathPrimitive>& p = primitives[i];
        if (!p || isEmptyContainer(*p)) {
            p.reset();
            continue;
        }
        if (p->isOpenPath()) {
            p->registerEndpoints(graph);
            pieces.push_back(std::move(p));
            continue;
        }
        p->setName(PathPrimitive::defaultName(p->type(), counter, 0));
        p->appendBlockName();
        if (!result->append(p)) {
            p.reset();
        }
        ++counter;
    }

    std::vector<PathPrimitive*> chains;
    ChainWalk walk(graph.nodeCount(), graph.referenceNodes(), pieces);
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
