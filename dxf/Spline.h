#pragma once

#include "pathmodel/vec3D.h"

#include <list>
#include <vector>

// A non-uniform rational B-spline curve: control points with weights over a
// knot vector. The knots are kept in the order given, neither sorted nor
// normalised. Construction raises ErrorException "wrong argument" when the
// counts do not fit or the degree is out of range; a constructed spline does
// not change.
class Spline
{
public:
    // Higher degrees occur in no drawing and only cost time.
    static constexpr int kMaxDegree = 25;

    Spline(int degree, const std::list<Vector3D>& controlPoints, const std::list<double>& knots,
           const std::list<double>& weights);
    // Every weight 1.
    Spline(int degree, const std::list<Vector3D>& controlPoints, const std::list<double>& knots);
    Spline(int degree, const std::vector<Vector3D>& controlPoints, const std::vector<double>& knots,
           const std::vector<double>& weights);
    // Every weight 1.
    Spline(int degree, const std::vector<Vector3D>& controlPoints,
           const std::vector<double>& knots);

    // The basis function N(i, p) at u (Cox-de Boor, both ends of a degree-0
    // span included); 0 for an index outside the knot vector.
    double basis(int i, int p, double u) const;

    // The point of the curve at u. Raises ErrorException where the weighted sum
    // is 0 (u outside the knots' range, weights that cancel) or the point is
    // not finite.
    Vector3D pointAt(double u) const;

    int degree() const { return degree_; }
    const std::vector<Vector3D>& controlPoints() const { return controlPoints_; }
    const std::vector<double>& knots() const { return knots_; }
    const std::vector<double>& weights() const { return weights_; }

private:
    void setup(int degree, std::vector<Vector3D> controlPoints, std::vector<double> knots,
               std::vector<double> weights);

    std::vector<Vector3D> controlPoints_;
    std::vector<double> knots_;
    std::vector<double> weights_;
    int degree_ = 0;
    // Non-decreasing knots let a point find its spans by bisection.
    bool knotsSorted_ = false;
    // Sorted, finite knots whose spans are not too unequal let a point skip
    // the basis terms that are known to be zero.
    bool ratiosBounded_ = false;
};
