#pragma once

#include "dxf/DXFEntityConverter.h"
#include "dxf/DXFGroup.h"
#include "pathmodel/HugePageAllocator.h"
#include "pathmodel/Vertex3D.h"

#include <memory>
#include <string>
#include <vector>

class DXFEntity;
class DXFEntity_Insert;
class DXFSkippedEntities;
class PathPrimitive;

// One block of a drawing: the drawing's own entities or one block definition.
// The block owns its entities.
class DXFBlock
{
public:
    DXFBlock();
    DXFBlock(const std::string& name, const Vertex3D& basePoint);
    ~DXFBlock();

    DXFBlock(const DXFBlock&) = delete;
    DXFBlock& operator=(const DXFBlock&) = delete;

    // Takes the name and the base point from the groups of a BLOCK header.
    void parseHeader(DXFGroupRange groups);

    // Appends the entity; the block takes ownership.
    void addEntity(DXFEntity* entity);

    std::string name() const { return name_; }
    Vertex3D basePoint() const { return basePoint_; }

    // The entities in file order, still owned by the block.
    const HugePageVector<DXFEntity*>& entities() const { return entities_; }
    // Its block instances (INSERT entities) among them, in file order: those
    // are looked for across all blocks, which would otherwise mean visiting
    // every entity of a large drawing.
    const std::vector<const DXFEntity_Insert*>& inserts() const { return inserts_; }

    // Conversion into path primitives (dxfreader_convert.cpp): the block's
    // geometry moved by offset and chained, as a new COLLECTION. The block
    // instances among refusedInserts are left out; every entity left out is
    // reported to skipped.
    std::unique_ptr<PathPrimitive> toPathPrimitive(const Vertex3D& offset,
                                                   const RefusedInserts& refusedInserts,
                                                   DXFSkippedEntities& skipped) const;

private:
    void deleteEntities();

    // A large drawing's list lies in huge pages.
    HugePageVector<DXFEntity*> entities_;
    std::vector<const DXFEntity_Insert*> inserts_;
    std::string name_;
    Vertex3D basePoint_;
};
