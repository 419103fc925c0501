#pragma once

#include "pathmodel/Vertex3D.h"

// An arc as a painter receives it. startAngle < endAngle runs counter-clockwise,
// startAngle > endAngle clockwise; the angles (degrees) are not kept in 0..360.
// The end points may lie at different depths (a ramp); the centre's z has no
// meaning.
class ArcInfo
{
public:
    ArcInfo() = default;
    ArcInfo(const Vertex3D& centre, double radius, double startAngle, double endAngle,
            const Vertex3D& startPoint, const Vertex3D& endPoint)
        : centre_(centre), radius_(radius), startAngle_(startAngle), endAngle_(endAngle),
          startPoint_(startPoint), endPoint_(endPoint)
    {
    }

    Vertex3D centre() const { return centre_; }
    double radius() const { return radius_; }
    double startAngle() const { return startAngle_; }
    double endAngle() const { return endAngle_; }
    Vertex3D startPoint() const { return startPoint_; }
    Vertex3D endPoint() const { return endPoint_; }

    void setCentre(const Vertex3D& centre) { centre_ = centre; }
    void setRadius(double radius) { radius_ = radius; }
    void setStartAngle(double startAngle) { startAngle_ = startAngle; }
    void setEndAngle(double endAngle) { endAngle_ = endAngle; }
    void setStartPoint(const Vertex3D& startPoint) { startPoint_ = startPoint; }
    void setEndPoint(const Vertex3D& endPoint) { endPoint_ = endPoint; }

private:
    Vertex3D centre_;
    double radius_ = 0.0;
    double startAngle_ = 0.0;
    double endAngle_ = 0.0;
    Vertex3D startPoint_;
    Vertex3D endPoint_;
};
