/*
 * Gives every entity kind a common allocator, a common parse and a factory. Entities are placed in
 * a shared arena, or on the global heap when built with AddressSanitizer, with the size passed
 * back on delete. parseCommon reads the groups all kinds share: subclass name, paper space flag,
 * layer and thickness. The factory fills a name-to-creator table once in its constructor; create
 * turns a group list into views and hands it to createFrom, which calls the creator whose name
 * matches exactly or raises.
 */
#include "dxf/DXFEntity.h"

#include "dxf/DXFEntity_Arc.h"
#include "dxf/DXFEntity_Circle.h"
#include "dxf/DXFEntity_Ellipse.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_Point.h"
#include "dxf/DXFEntity_PolyLine.h"
#include "dxf/DXFEntity_SeqEnd.h"
#include "dxf/DXFEntity_Spline.h"
#include "dxf/DXFEntity_Vertex.h"
#include "dxf/DXFNumber.h"
#include "pathmodel/ChunkArena.h"
#include "pathmodel/ErrorException.h"

namespace {

// Constant-initialised and never destroyed.
ChunkArena entityArena;

// Under AddressSanitizer every entity is allocated on its own: a chunk of the
// arena stays reachable, so a lost entity in it would escape the leak check.
#ifdef DXFVANTOR_ADDRESS_SANITIZER
constexpr bool kInArena = false;
#else
constexpr bool kInArena = true;
#endif

} // namespace

void* DXFEntity::operator new(std::size_t size)
{
    // The size comes from the derived kind being made, so one arena serves entities of every size.
    return kInArena ? entityArena.allocate(size) : ::operator new(size);
}

void DXFEntity::operator delete(void* block, std::size_t size) noexcept
{
    if (kInArena) {
        entityArena.deallocate(block, size);
    } else {
        ::operator delete(block);
    }
}

DXFEntity::DXFEntity() : DXFEntity(DXFEntityType::Unknown) {}

// typeName_ starts as the kind's name, such as "LINE", and keeps it unless a group 100 replaces
// it.
DXFEntity::DXFEntity(DXFEntityType type) : type_(type), typeName_(kindName(type)) {}

const std::string& DXFEntity::kindName(DXFEntityType type)
{
    static const std::string names[] = {"UNKNOWN", "LINE",       "CIRCLE", "ARC",
                                        "ELLIPSE", "LWPOLYLINE", "POINT",  "POLYLINE",
                                        "VERTEX",  "SEQEND",     "INSERT", "SPLINE"};
    // The array follows the enumerators' order: Unknown (0) gives "UNKNOWN", Spline (11) gives
    // "SPLINE".
    return names[static_cast<std::size_t>(type)];
}

DXFEntity::~DXFEntity() = default;

void DXFEntity::parse(DXFGroupRange groups)
{
    parseCommon(groups);
}

void DXFEntity::parseCommon(DXFGroupRange groups)
{
    // The last of several texts counts: each is taken once at the end, an
    // entity names its subclasses in one group after another.
    const std::string_view* typeName = nullptr;
    // These point into the group range and are copied into strings only after the loop, so each
    // string is assigned once however many groups name it.
    const std::string_view* layer = nullptr;
    for (const DXFGroupView& group : groups) {
        switch (group.code) {
        case 100:
            typeName = &group.value;
            break;
        case 67:
            // Only the exact text "1" moves the entity out of model space; any other value leaves
            // the flag as it is.
            if (group.value == "1") {
                inModelSpace_ = false;
            }
            break;
        case 8:
            layer = &group.value;
            break;
        case 39:
            // Each group 39 overwrites the thickness, so the last one counts; dxfDouble may raise
            // for a number it cannot use.
            thickness_ = dxfDouble(group.value);
            break;
        default:
            break;
        }
    }
    if (typeName != nullptr) {
        // With groups 100 "AcDbEntity" then 100 "AcDbLine", typeName_ becomes "AcDbLine".
        typeName_ = *typeName;
    }
    if (layer != nullptr) {
        layer_ = *layer;
    }
}

DXFEntityFactory::DXFEntityFactory()
{
    // The table is searched in this order; every name is distinct, so the order only decides how
    // soon a name is found.
    creators_.emplace_back(DXFEntity_Line::entityName(), &DXFEntity_Line::create);
    creators_.emplace_back(DXFEntity_Circle::entityName(), &DXFEntity_Circle::create);
    creators_.emplace_back(DXFEntity_Arc::entityName(), &DXFEntity_Arc::create);
    creators_.emplace_back(DXFEntity_Ellipse::entityName(), &DXFEntity_Ellipse::create);
    creators_.emplace_back(DXFEntity_LWPolyLine::entityName(), &DXFEntity_LWPolyLine::create);
    creators_.emplace_back(DXFEntity_Point::entityName(), &DXFEntity_Point::create);
    creators_.emplace_back(DXFEntity_PolyLine::entityName(), &DXFEntity_PolyLine::create);
    creators_.emplace_back(DXFEntity_Vertex::entityName(), &DXFEntity_Vertex::create);
    creators_.emplace_back(DXFEntity_SeqEnd::entityName(), &DXFEntity_SeqEnd::create);
    creators_.emplace_back(DXFEntity_Insert::entityName(), &DXFEntity_Insert::create);
    creators_.emplace_back(DXFEntity_Spline::entityName(), &DXFEntity_Spline::create);
}

std::unique_ptr<DXFEntity> DXFEntityFactory::create(const std::string& name,
                                                    const DXFGroupList& groups) const
{
    // The views refer to the strings in groups, which outlive this call.
    return createFrom(name, viewsOf(groups));
}

std::unique_ptr<DXFEntity> DXFEntityFactory::createFrom(const std::string& name,
                                                        DXFGroupRange groups) const
{
    for (const auto& [known, creator] : creators_) {
        if (known == name) {
            return creator(groups);
        }
    }
    // A name with no creator raises InfoException; the function never returns normally for it.
    raiseInfo("Entity " + name + " not supported - yet", ".\\DXFEntity", 776);
}
