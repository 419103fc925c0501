#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/DXFEntityConverter.h"
#include "dxf/DXFEntity_Arc.h"
#include "dxf/DXFEntity_Circle.h"
#include "dxf/DXFEntity_Ellipse.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_Point.h"
#include "dxf/DXFEntity_Spline.h"
#include "dxf/DXFEntity_Vertex.h"
#include "dxf/dxfreader.h"
#include "pathmodel/AutoChain.h"
#include "pathmodel/BlockArray.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace {

double distanceFromOrigin(const Vertex3D& p)
{
    return std::hypot(p.x(), p.y(), p.z());
}

// A bound on how far from the origin the geometry of an entity reaches once
// converted; block instances count for nothing here. Each bulged piece of a
// polyline stays within max(1, |bulge|) half chords of its chord's middle.
double entityReach(const DXFEntity& entity)
{
    double reach = 0.0;
    double bulge = 0.0;
    switch (entity.type()) {
    case DXFEntityType::Line: {
        const auto& line = static_cast<const DXFEntity_Line&>(entity);
        return std::max(distanceFromOrigin(line.start()), distanceFromOrigin(line.end()));
    }
    case DXFEntityType::Point:
        return distanceFromOrigin(static_cast<const DXFEntity_Point&>(entity).location());
    case DXFEntityType::Arc: {
        const auto& arc = static_cast<const DXFEntity_Arc&>(entity);
        return distanceFromOrigin(arc.centre()) + std::fabs(arc.radius());
    }
    case DXFEntityType::Circle: {
        const auto& circle = static_cast<const DXFEntity_Circle&>(entity);
        return distanceFromOrigin(circle.centre()) + std::fabs(circle.radius());
    }
    case DXFEntityType::Ellipse: {
        const auto& ellipse = static_cast<const DXFEntity_Ellipse&>(entity);
        return distanceFromOrigin(ellipse.centre()) +
               distanceFromOrigin(ellipse.majorAxis()) * std::max(1.0, std::fabs(ellipse.ratio()));
    }
    case DXFEntityType::LWPolyLine: {
        const auto& polyline = static_cast<const DXFEntity_LWPolyLine&>(entity);
        for (const Vertex3D& v : polyline.vertices()) {
            reach = std::max(reach, distanceFromOrigin(v));
        }
        for (double b : polyline.bulges()) {
            bulge = std::max(bulge, std::fabs(b));
        }
        break;
    }
    case DXFEntityType::Vertex: {
        const auto& vertex = static_cast<const DXFEntity_Vertex&>(entity);
        reach = distanceFromOrigin(vertex.location());
        bulge = std::fabs(vertex.bulge());
        break;
    }
    case DXFEntityType::Spline:
        for (const Vertex3D& v : static_cast<const DXFEntity_Spline&>(entity).points()) {
            reach = std::max(reach, distanceFromOrigin(v));
        }
        break;
    case DXFEntityType::PolyLine:
    case DXFEntityType::SeqEnd:
    case DXFEntityType::Insert:
    case DXFEntityType::Unknown:
        break;
    }
    // A bulged piece joins two points within reach of the origin, so its
    // middle is within reach and its half chord no longer than reach.
    return bulge == 0.0 ? reach : reach * (1.0 + std::max(1.0, bulge));
}

// The block instances the document could not place: those that close a cycle
// of blocks, those that would nest instances deeper than the document follows
// them, those that would place geometry beyond the finite numbers and those
// that would take the copies their block places, counted through every level
// of nesting, beyond kMaxPlacedCopies. A block
// instance finds its block by name among the parts of the document, where a
// block that converts to nothing is missing and the instance's own block may
// be passed over; so each instance is taken to lead to every block of its
// name. The blocks are walked depth first, in file order, through their
// instances in file order: an instance that leads back to a block still being
// walked closes a cycle; of a chain nested too deep, the outermost instance
// goes; of the instances of a block that place too many copies together, the
// ones that would go beyond the bound, in file order. How far a placed block
// reaches is bounded by the distance of the instance from the origin, plus how
// far its array spreads, plus the block's own reach, whatever the rotation.
RefusedInserts findRefusedInserts(const std::vector<DXFBlock*>& blocks)
{
    std::map<std::string, std::vector<std::size_t>> blocksOfName;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        blocksOfName[blocks[b]->name()].push_back(b);
    }
    struct Instance
    {
        const DXFEntity* insert;
        const std::vector<std::size_t>* targets;
    };
    std::vector<std::vector<Instance>> instances(blocks.size());
    std::vector<bool> targeted(blocks.size(), false);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const DXFEntity_Insert* insert : blocks[b]->inserts()) {
            const auto targets = blocksOfName.find(insert->blockName());
            if (targets != blocksOfName.end()) {
                instances[b].push_back({insert, &targets->second});
                for (std::size_t target : targets->second) {
                    targeted[target] = true;
                }
            }
        }
    }
    // How far the geometry of a block reaches from its base point, its own
    // entities first, then with its instances once it is done. Only the reach
    // of a block that some instance places is ever looked at: the others,
    // such as the drawing's own entities, are not gone through.
    std::vector<double> reach(blocks.size(), 0.0);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (!targeted[b]) {
            continue;
        }
        for (const DXFEntity* entity : blocks[b]->entities()) {
            if (entity->type() != DXFEntityType::Insert) {
                reach[b] = std::max(reach[b], entityReach(*entity));
            }
        }
        reach[b] += distanceFromOrigin(blocks[b]->basePoint());
    }

    enum class State
    {
        Unseen,
        Walking,
        Done
    };
    std::vector<State> state(blocks.size(), State::Unseen);
    // The longest chain of instances that starts in a block that is done,
    // and the copies of blocks it places.
    std::vector<int> depth(blocks.size(), 0);
    std::vector<long long> copies(blocks.size(), 0);
    RefusedInserts refused;

    // The walk keeps its own stack: nested blocks may go deeper than the
    // program's stack would.
    struct Frame
    {
        std::size_t block;
        std::size_t instance;
        std::size_t target;
    };
    std::vector<Frame> stack;
    for (std::size_t root = 0; root < blocks.size(); ++root) {
        if (state[root] != State::Unseen) {
            continue;
        }
        state[root] = State::Walking;
        stack.push_back({root, 0, 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const std::vector<Instance>& own = instances[frame.block];
            if (frame.instance == own.size()) {
                for (const Instance& instance : own) {
                    if (refused.count(instance.insert) != 0) {
                        continue;
                    }
                    int nested = 0;
                    double placedReach = 0.0;
                    long long copiesBelow = 0;
                    for (std::size_t target : *instance.targets) {
                        nested = std::max(nested, depth[target] + 1);
                        placedReach = std::max(placedReach, reach[target]);
                        copiesBelow = std::max(copiesBelow, copies[target]);
                    }
                    const auto* insert = static_cast<const DXFEntity_Insert*>(instance.insert);
                    placedReach += distanceFromOrigin(insert->insertionPoint()) +
                                   arraySpread(insert->columnCount(), insert->rowCount(),
                                               insert->columnSpacing(), insert->rowSpacing()) +
                                   distanceFromOrigin(blocks[frame.block]->basePoint());
                    // At most kMaxArrayCount squared times one more than the
                    // bound: far within the range of the type.
                    const long long placed =
                        arrayCopyCount(insert->columnCount(), insert->rowCount()) *
                        (1 + copiesBelow);
                    if (nested > kMaxInsertDepth) {
                        refused.emplace(instance.insert, InsertRefusal::NestedTooDeep);
                    } else if (!(placedReach <= std::numeric_limits<double>::max())) {
                        refused.emplace(instance.insert, InsertRefusal::OutOfRange);
                    } else if (placed > kMaxPlacedCopies - copies[frame.block]) {
                        refused.emplace(instance.insert, InsertRefusal::TooManyCopies);
                    } else {
                        depth[frame.block] = std::max(depth[frame.block], nested);
                        reach[frame.block] = std::max(reach[frame.block], placedReach);
                        copies[frame.block] += placed;
                    }
                }
                state[frame.block] = State::Done;
                stack.pop_back();
                continue;
            }
            const Instance& instance = own[frame.instance];
            if (frame.target == instance.targets->size()) {
                ++frame.instance;
                frame.target = 0;
                continue;
            }
            const std::size_t target = (*instance.targets)[frame.target++];
            if (state[target] == State::Walking) {
                refused.emplace(instance.insert, InsertRefusal::ClosesCycle);
                ++frame.instance;
                frame.target = 0;
            } else if (state[target] == State::Unseen) {
                state[target] = State::Walking;
                stack.push_back({target, 0, 0});
            }
        }
    }
    return refused;
}

} // namespace

std::unique_ptr<PathPrimitive> DXFBlock::toPathPrimitive(const Vertex3D& offset,
                                                         const RefusedInserts& refusedInserts,
                                                         DXFSkippedEntities& skipped) const
{
    DXFEntityConverter converter(name_, refusedInserts, skipped);
    HugePageVector<std::pair<const DXFEntity*, std::unique_ptr<PathPrimitive>>> made;
    made.reserve(entities_.size());
    for (const DXFEntity* entity : entities_) {
        std::unique_ptr<PathPrimitive> product = converter.toPathPrimitive(*entity);
        if (product) {
            made.emplace_back(entity, std::move(product));
        }
    }
    converter.finish();
    // Only now: the pieces that VERTEX entities added to a polyline move with
    // its chain.
    OwnedPrimitiveList products;
    products.reserve(made.size());
    for (auto& [entity, product] : made) {
        if (converter.place(*product, entity->kind(), offset)) {
            products.push_back(std::move(product));
        }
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
        block.toPathPrimitive(-block.basePoint(), refusedInserts(), skipped_);
    collection->setName(QString::fromStdString(block.name()));
    return collection;
}

const RefusedInserts& DXFReader::refusedInserts() const
{
    // The blocks do not change once there are any: a reader reads one file.
    if (!refusedInserts_) {
        refusedInserts_ = findRefusedInserts(blocks_);
    }
    return *refusedInserts_;
}
