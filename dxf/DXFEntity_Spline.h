#pragma once

#include "dxf/DXFEntity.h"
#include "dxf/DXFEntityAllocator.h"

#include <vector>

// A NURBS curve. Parsing also samples the curve (see points()), so a spline
// that cannot be evaluated is refused with ErrorException while the file is
// read: a degree outside 1 ... 25, no control points (fit points only), a knot
// count that does not fit the control points, knots out of order, or a
// parameter where the weighted sum is 0 or the point is not finite.
class DXFEntity_Spline : public DXFEntity
{
public:
    // The curve is sampled in this many equal parameter steps per control point.
    static constexpr int kSegmentsPerControlPoint = 24;

    DXFEntity_Spline();

    static constexpr DXFEntityType kType = DXFEntityType::Spline;
    static std::string entityName() { return kindName(kType); }
    static std::unique_ptr<DXFEntity> create(DXFGroupRange groups);

    void parse(DXFGroupRange groups) override;

    bool closed() const { return closed_; }
    bool periodic() const { return periodic_; }
    bool rational() const { return rational_; }
    bool planar() const { return planar_; }
    bool linear() const { return linear_; }
    int degree() const { return degree_; }
    // The counts the file states; the lists themselves are counted instead.
    int knotCount() const { return knotCount_; }
    int controlPointCount() const { return controlPointCount_; }
    int fitPointCount() const { return fitPointCount_; }
    double knotTolerance() const { return knotTolerance_; }
    double controlPointTolerance() const { return controlPointTolerance_; }
    double fitTolerance() const { return fitTolerance_; }
    const std::vector<double>& knots() const { return knots_; }
    const std::vector<double>& weights() const { return weights_; }
    // z is always 0 for these points and tangents.
    const std::vector<Vertex3D>& controlPoints() const { return controlPoints_; }
    const std::vector<Vertex3D>& fitPoints() const { return fitPoints_; }
    Vertex3D startTangent() const { return startTangent_; }
    Vertex3D endTangent() const { return endTangent_; }

    // The curve at kSegmentsPerControlPoint x (number of control points) + 1
    // equally spaced parameters over the knot vector's valid range, from knot
    // p to knot n (p the degree, n the number of control points), both ends
    // included. The weights are used when there is one per control point,
    // otherwise every weight is 1.
    const DXFEntityList<Vertex3D>& points() const { return points_; }

private:
    void sample();

    bool closed_ = false;
    bool periodic_ = false;
    bool rational_ = false;
    bool planar_ = false;
    bool linear_ = false;
    int degree_ = 3;
    int knotCount_ = 0;
    int controlPointCount_ = 0;
    int fitPointCount_ = 0;
    double knotTolerance_ = 0.0000001;
    double controlPointTolerance_ = 0.0000001;
    double fitTolerance_ = 0.0000001;
    std::vector<double> knots_;
    std::vector<double> weights_;
    std::vector<Vertex3D> controlPoints_;
    std::vector<Vertex3D> fitPoints_;
    Vertex3D startTangent_;
    Vertex3D endTangent_;
    DXFEntityList<Vertex3D> points_;
};
