#include "dxf/DXFEntity_LWPolyLine.h"

#include "dxf/DXFNumber.h"

DXFEntity_LWPolyLine::DXFEntity_LWPolyLine() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_LWPolyLine::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_LWPolyLine>(groups);
}

void DXFEntity_LWPolyLine::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    // A vertex is formed by a 10 and a 20 in either order; its bulge follows.
    Vertex3D pending;
    bool xRead = false;
    bool yRead = false;
    reserveVertices(groups);
    for (const DXFGroupView& group : groups) {
        if (group.code == 90) {
            vertexCount_ = dxfInt(group.value);
        } else if (group.code == 70) {
            const int flags = dxfInt(group.value);
            closed_ = (flags & 1) != 0;
            plinegen_ = (flags & 128) != 0;
        } else if (group.code == 10) {
            pending.setX(dxfDouble(group.value));
            xRead = true;
        } else if (group.code == 20) {
            pending.setY(dxfDouble(group.value));
            yRead = true;
        } else if (group.code == 42) {
            const double bulge = dxfDouble(group.value);
            if (!bulges_.empty()) {
                bulges_.back() = bulge;
            }
        } else {
            readExtrusion(group, extrusion_);
        }
        if (xRead && yRead) {
            vertices_.push_back(pending);
            bulges_.push_back(0.0);
            xRead = false;
            yRead = false;
        }
    }
}

// Every vertex takes an x group of its own, so their count bounds the
// vertices; the count of group 90 is not trusted, it may be anything. Sized
// once, the two lists are not copied over and again as an outline of many
// corners is read.
void DXFEntity_LWPolyLine::reserveVertices(DXFGroupRange groups)
{
    std::size_t xGroups = 0;
    for (const DXFGroupView& group : groups) {
        if (group.code == 10) {
            ++xGroups;
        }
    }
    vertices_.reserve(xGroups);
    bulges_.reserve(xGroups);
}
