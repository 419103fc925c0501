#pragma once

#include "dxf/DXFGroup.h"
#include "dxf/DXFNumber.h"
#include "pathmodel/Vertex3D.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The kinds of entity the importer understands.
enum class DXFEntityType
{
    Unknown,
    Line,
    Circle,
    Arc,
    Ellipse,
    LWPolyLine,
    Point,
    PolyLine,
    Vertex,
    SeqEnd,
    Insert,
    Spline
};

// An entity of a DXF drawing, made from the groups between its group 0 and the
// next one. Each kind the importer understands derives from this class and
// picks the group codes it knows out of the list.
//
// Parsing raises ErrorException for content that cannot be used (a number out
// of range, a curve that cannot be evaluated); the reader then skips the entity
// and reports why.
class DXFEntity
{
public:
    DXFEntity();
    virtual ~DXFEntity();

    DXFEntity(const DXFEntity&) = delete;
    DXFEntity& operator=(const DXFEntity&) = delete;

    // A drawing's entities, of every kind, lie one after another in an arena
    // of their own (see ChunkArena): they are made by the hundred thousand
    // and all go when the reader goes.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Reads the common groups; every kind then reads its own.
    virtual void parse(DXFGroupRange groups);

    // The name of a kind as the factory knows it ("LINE", "ARC", ...;
    // "UNKNOWN" for Unknown).
    static const std::string& kindName(DXFEntityType type);

    // The entity's kind, for code that handles each kind its own way, and its
    // name. Unlike typeName, no group of the entity changes them.
    DXFEntityType type() const { return type_; }
    const std::string& kind() const { return kindName(type_); }

    const std::string& typeName() const { return typeName_; }
    bool inModelSpace() const { return inModelSpace_; }
    const std::string& layer() const { return layer_; }
    double thickness() const { return thickness_; }

protected:
    explicit DXFEntity(DXFEntityType type);

    // What the base parse does, for the kinds' parses to run first.
    void parseCommon(DXFGroupRange groups);

    // Stores the group in the matching coordinate of the point; false when the
    // group is none of the three.
    static bool readPoint(const DXFGroupView& group, int xCode, int yCode, int zCode,
                          Vertex3D& point)
    {
        if (group.code == xCode) {
            point.setX(dxfDouble(group.value));
        } else if (group.code == yCode) {
            point.setY(dxfDouble(group.value));
        } else if (group.code == zCode) {
            point.setZ(dxfDouble(group.value));
        } else {
            return false;
        }
        return true;
    }

    // Stores a group of the extrusion direction (210, 220, 230) in the vector.
    static bool readExtrusion(const DXFGroupView& group, Vertex3D& extrusion)
    {
        return readPoint(group, 210, 220, 230, extrusion);
    }

    template <class Entity> static std::unique_ptr<DXFEntity> createParsed(DXFGroupRange groups)
    {
        std::unique_ptr<DXFEntity> entity(new Entity);
        entity->parse(groups);
        return entity;
    }

private:
    DXFEntityType type_;
    std::string typeName_;
    bool inModelSpace_ = true;
    std::string layer_;
    double thickness_ = 0.0;
};

// Makes entities by name. Names are compared exactly; a name without a class
// is refused with InfoException.
class DXFEntityFactory
{
public:
    using Creator = std::unique_ptr<DXFEntity> (*)(DXFGroupRange);

    DXFEntityFactory();

    std::unique_ptr<DXFEntity> create(const std::string& name, const DXFGroupList& groups) const;
    // The same for groups that lie elsewhere, such as in the reader's buffer.
    std::unique_ptr<DXFEntity> createFrom(const std::string& name, DXFGroupRange groups) const;

private:
    // A drawing holds a handful of kinds: looked for one by one, each name
    // is mostly told apart by its length alone.
    std::vector<std::pair<std::string, Creator>> creators_;
};
