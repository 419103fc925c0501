#pragma once

#include "pathmodel/Vertex3D.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

class DXFEntity;
class DXFEntity_Arc;
class DXFEntity_Circle;
class DXFEntity_Ellipse;
class DXFEntity_Insert;
class DXFEntity_LWPolyLine;
class DXFEntity_PolyLine;
class DXFEntity_Spline;
class DXFEntity_Vertex;
class DXFSkippedEntities;
class PathPrimitive;

// Why the document could not place a block instance.
enum class InsertRefusal
{
    ClosesCycle,
    NestedTooDeep,
    OutOfRange,
    // Its part would place more copies of blocks than kMaxPlacedCopies.
    TooManyCopies
};
using RefusedInserts = std::map<const DXFEntity*, InsertRefusal>;

// Turns the entities of one block, in file order, into path primitives: lines,
// arcs and circles, points, block instances, and chains for polylines,
// ellipses and splines. A POLYLINE makes a chain that its VERTEX entities
// extend and its SEQEND closes to further parts.
//
// Geometry written in a mirrored plane (extrusion direction (0, 0, -1)) is
// brought into world coordinates. An entity that cannot be converted (another
// extrusion direction, a block instance the model cannot place, a light-weight
// polyline without two vertices, a number beyond what can be computed, a
// piece or a whole whose extent or length is beyond the finite numbers) yields
// nothing and is reported, with its block, its kind and the reason, to the
// skipped entities, which write it on the console.
class DXFEntityConverter
{
public:
    // refusedInserts: the block instances of the file that the document could
    // not place; they are left out. Both must outlive the converter.
    DXFEntityConverter(std::string blockName, const RefusedInserts& refusedInserts,
                       DXFSkippedEntities& skipped);
    ~DXFEntityConverter();

    DXFEntityConverter(const DXFEntityConverter&) = delete;
    DXFEntityConverter& operator=(const DXFEntityConverter&) = delete;

    // The entity's product, owned by the caller, or null: for VERTEX and
    // SEQEND, which work on the chain of their POLYLINE (that chain must stay
    // alive, with the caller, until the next entity that is not a VERTEX),
    // and for an entity left out.
    std::unique_ptr<PathPrimitive> toPathPrimitive(const DXFEntity& entity);

    // Ends a POLYLINE that the block leaves without its SEQEND, as the SEQEND
    // would. Called after the block's last entity.
    void finish();

    // Moves a product of an entity of the given kind by the offset; false,
    // with a report, when that takes it beyond the finite numbers or when it
    // is a POLYLINE's chain that reaches across more than them.
    bool place(PathPrimitive& product, const std::string& kind, const Vertex3D& offset) const;

private:
    class PointChain;

    std::unique_ptr<PathPrimitive> convert(const DXFEntity& entity);
    std::unique_ptr<PathPrimitive> convertArc(const DXFEntity_Arc& arc) const;
    std::unique_ptr<PathPrimitive> convertCircle(const DXFEntity_Circle& circle) const;
    std::unique_ptr<PathPrimitive> convertEllipse(const DXFEntity_Ellipse& ellipse) const;
    std::unique_ptr<PathPrimitive> convertLWPolyLine(const DXFEntity_LWPolyLine& polyline) const;
    std::unique_ptr<PathPrimitive> convertSpline(const DXFEntity_Spline& spline) const;
    std::unique_ptr<PathPrimitive> convertInsert(const DXFEntity_Insert& insert) const;
    std::unique_ptr<PathPrimitive> beginPolyLine(const DXFEntity_PolyLine& polyline);
    void addVertex(const DXFEntity_Vertex& vertex);
    void endPolyLine();

    // The entity of this kind is left out for the reason (an error text).
    void reportSkipped(const std::string& kind, const std::string& reason) const;

    std::string blockName_;
    const RefusedInserts& refusedInserts_;
    DXFSkippedEntities& skipped_;

    // The POLYLINE whose VERTEX entities are arriving.
    std::unique_ptr<PointChain> polyLine_;
    bool polyLineClosed_ = false;
    bool polyLineMirrored_ = false;
    // The chains of POLYLINE entities whose vertices together reach across
    // more than the finite numbers, each piece measurable as it may be.
    std::unordered_set<const PathPrimitive*> beyondNumbers_;
};
