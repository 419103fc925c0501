#pragma once

#include "dxf/DXFEntity.h"
#include "dxf/DXFEntityAllocator.h"

#include <vector>

// A light-weight polyline. Its segment i runs from vertex i to vertex i + 1,
// the closing segment of a closed polyline from the last vertex to the first;
// bulge i belongs to segment i: 0 for a straight segment, otherwise the
// tangent of a quarter of the arc's included angle, positive counter-clockwise.
class DXFEntity_LWPolyLine : public DXFEntity
{
public:
    DXFEntity_LWPolyLine();

    static constexpr DXFEntityType kType = DXFEntityType::LWPolyLine;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    // The count the file states; the vertices themselves are counted instead.
    int vertexCount() const { return vertexCount_; }
    bool closed() const { return closed_; }
    bool plinegen() const { return plinegen_; }
    // z is always 0.
    const DXFEntityList<Vertex3D>& vertices() const { return vertices_; }
    // One per vertex.
    const DXFEntityList<double>& bulges() const { return bulges_; }
    // The normal of the plane the polyline lies in; (0, 0, -1) mirrors it.
    Vertex3D extrusion() const { return extrusion_; }

private:
    void reserveVertices(DXFGroupRange groups);

    int vertexCount_ = 0;
    bool closed_ = false;
    bool plinegen_ = false;
    DXFEntityList<Vertex3D> vertices_;
    DXFEntityList<double> bulges_;
    Vertex3D extrusion_{0.0, 0.0, 1.0};
};
