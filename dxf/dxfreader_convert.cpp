#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/DXFEntityConverter.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/dxfreader.h"
#include "pathmodel/AutoChain.h"
#include "pathmodel/PathPrimitive.h"

#include <QString>

#include <map>
#include <utility>

namespace {

// The block instances that close a cycle of blocks: walking the blocks depth
// first, in file order, through their instances in file order, the instances
// that lead back to a block still being walked. The path model would follow
// such an instance forever.
std::set<const DXFEntity*> findCycleClosingInserts(const std::vector<DXFBlock*>& blocks)
{
    // A block instance finds the first block of its name.
    std::map<std::string, std::size_t> indexOfName;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        indexOfName.emplace(blocks[b]->name(), b);
    }
    std::vector<std::vector<std::pair<const DXFEntity*, std::size_t>>> instances(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const DXFEntity* entity : blocks[b]->entities()) {
            if (const auto* insert = dynamic_cast<const DXFEntity_Insert*>(entity)) {
                const auto target = indexOfName.find(insert->blockName());
                if (target != indexOfName.end()) {
                    instances[b].emplace_back(insert, target->second);
                }
            }
        }
    }

    enum class State
    {
        Unseen,
        Walking,
        Done
    };
    std::vector<State> state(blocks.size(), State::Unseen);
    std::set<const DXFEntity*> closing;
    // The walk keeps its own stack: nested blocks may go deeper than the
    // program's stack would.
    std::vector<std::pair<std::size_t, std::size_t>> stack; // block, next instance
    for (std::size_t root = 0; root < blocks.size(); ++root) {
        if (state[root] != State::Unseen) {
            continue;
        }
        state[root] = State::Walking;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [block, next] = stack.back();
            if (next == instances[block].size()) {
                state[block] = State::Done;
                stack.pop_back();
                continue;
            }
            const auto [insert, target] = instances[block][next++];
            if (state[target] == State::Walking) {
                closing.insert(insert);
            } else if (state[target] == State::Unseen) {
                state[target] = State::Walking;
                stack.emplace_back(target, 0);
            }
        }
    }
    return closing;
}

} // namespace

std::unique_ptr<PathPrimitive>
DXFBlock::toPathPrimitive(const Vertex3D& offset,
                          const std::set<const DXFEntity*>& cycleClosingInserts) const
{
    DXFEntityConverter converter(name_, cycleClosingInserts);
    OwnedPrimitiveList products;
    for (const DXFEntity* entity : entities_) {
        std::unique_ptr<PathPrimitive> product = converter.toPathPrimitive(*entity);
        if (product) {
            products.push_back(std::move(product));
        }
    }
    converter.finish();
    // Only now: the pieces that VERTEX entities added to a polyline move with
    // its chain.
    for (const std::unique_ptr<PathPrimitive>& product : products) {
        product->translate(offset);
    }
    return autoChain(std::move(products));
}

std::unique_ptr<PathPrimitive> DXFReader::blockToPathPrimitive(unsigned index) const
{
    if (index >= blocks_.size()) {
        return nullptr;
    }
    const DXFBlock& block = *blocks_[index];
    std::unique_ptr<PathPrimitive> collection =
        block.toPathPrimitive(-block.basePoint(), cycleClosingInserts());
    collection->setName(QString::fromStdString(block.name()));
    return collection;
}

const std::set<const DXFEntity*>& DXFReader::cycleClosingInserts() const
{
    // The blocks do not change once there are any: a reader reads one file.
    if (!cycleClosingInserts_) {
        cycleClosingInserts_ = findCycleClosingInserts(blocks_);
    }
    return *cycleClosingInserts_;
}
