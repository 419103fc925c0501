/*
 * Keeps one block: its name and base point, taken from its header groups, and the entities it owns
 * in file order. INSERT entities are also listed on their own as they are added, and both lists
 * are emptied together when the block goes.
 */
#include "dxf/DXFBlock.h"

#include "dxf/DXFEntity.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFNumber.h"

DXFBlock::DXFBlock() = default;

DXFBlock::DXFBlock(const std::string& name, const Vertex3D& basePoint)
    : name_(name), basePoint_(basePoint)
{
}

DXFBlock::~DXFBlock()
{
    deleteEntities();
}

void DXFBlock::parseHeader(DXFGroupRange groups)
{
    for (const DXFGroupView& group : groups) {
        // Groups 2 and 3 both name the block; whichever comes later in the header wins.
        if (group.code == 2 || group.code == 3) {
            name_ = group.value;
        } else if (group.code == 10) {
            basePoint_.setX(dxfDouble(group.value));
        } else if (group.code == 20) {
            basePoint_.setY(dxfDouble(group.value));
        } else if (group.code == 30) {
            basePoint_.setZ(dxfDouble(group.value));
        }
    }
}

void DXFBlock::addEntity(DXFEntity* entity)
{
    entities_.push_back(entity);
    if (entity->type() == DXFEntityType::Insert) {
        // The kind check is what makes the downcast to DXFEntity_Insert valid.
        inserts_.push_back(static_cast<const DXFEntity_Insert*>(entity));
    }
}

void DXFBlock::deleteEntities()
{
    for (DXFEntity* entity : entities_) {
        delete entity;
    }
    entities_.clear();
    // inserts_ points into the entities just deleted, so it is emptied with them.
    inserts_.clear();
}
