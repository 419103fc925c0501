/*
 * Reads a SPLINE entity and samples it. parse() takes flags, degree, stated counts, tolerances,
 * knots and weights in file order, and joins x and y groups into control points, fit points and
 * the two tangents. Once every group is read, sample() checks degree, control points and knot
 * order, builds a Spline and evaluates it at equal parameter steps into points_, raising
 * ErrorException where it cannot.
 */
#include "dxf/DXFEntity_Spline.h"

#include "dxf/DXFNumber.h"
#include "dxf/Spline.h"
#include "pathmodel/ErrorException.h"

#include <algorithm>

namespace {

const char* const kSource = ".\\DXFEntity";

// Where the point being formed goes; its later x or y group chooses, so a 10 followed by a 21
// makes a fit point.
enum class Destination
{
    None,
    StartTangent,
    EndTangent,
    ControlPoints,
    FitPoints
};

Vertex3D toVertex(const Vector3D& v)
{
    return {v.x(), v.y(), v.z()};
}

} // namespace

DXFEntity_Spline::DXFEntity_Spline() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_Spline::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_Spline>(groups);
}

void DXFEntity_Spline::parse(DXFGroupRange groups)
{
    parseCommon(groups);
    // A point is formed by an x group and a y group in either order; the later
    // of the two decides where it goes.
    Vertex3D pending;
    bool xRead = false;
    bool yRead = false;
    Destination destination = Destination::None;
    for (const DXFGroupView& group : groups) {
        // A value of 9 gives closed and planar.
        if (group.code == 70) {
            const int flags = dxfInt(group.value);
            closed_ = (flags & 1) != 0;
            periodic_ = (flags & 2) != 0;
            rational_ = (flags & 4) != 0;
            planar_ = (flags & 8) != 0;
            linear_ = (flags & 16) != 0;
        } else if (group.code == 71) {
            degree_ = dxfInt(group.value);
        } else if (group.code == 72) {
            knotCount_ = dxfInt(group.value);
        } else if (group.code == 73) {
            controlPointCount_ = dxfInt(group.value);
        } else if (group.code == 74) {
            fitPointCount_ = dxfInt(group.value);
        } else if (group.code == 42) {
            knotTolerance_ = dxfDouble(group.value);
        } else if (group.code == 43) {
            controlPointTolerance_ = dxfDouble(group.value);
        } else if (group.code == 44) {
            fitTolerance_ = dxfDouble(group.value);
        } else if (group.code == 40) {
            // Knots and weights are appended as they come; the stated counts are kept apart and
            // not compared with these lists here.
            knots_.push_back(dxfDouble(group.value));
        } else if (group.code == 41) {
            weights_.push_back(dxfDouble(group.value));
        } else if (group.code == 10 || group.code == 11 || group.code == 12 || group.code == 13) {
            pending.setX(dxfDouble(group.value));
            xRead = true;
            destination = group.code == 10   ? Destination::ControlPoints
                          : group.code == 11 ? Destination::FitPoints
                          : group.code == 12 ? Destination::StartTangent
                                             : Destination::EndTangent;
        } else if (group.code == 20 || group.code == 21 || group.code == 22 || group.code == 23) {
            pending.setY(dxfDouble(group.value));
            yRead = true;
            destination = group.code == 20   ? Destination::ControlPoints
                          : group.code == 21 ? Destination::FitPoints
                          : group.code == 22 ? Destination::StartTangent
                                             : Destination::EndTangent;
        }
        if (xRead && yRead) {
            switch (destination) {
            case Destination::StartTangent:
                startTangent_ = pending;
                break;
            case Destination::EndTangent:
                endTangent_ = pending;
                break;
            case Destination::ControlPoints:
                controlPoints_.push_back(pending);
                break;
            case Destination::FitPoints:
                fitPoints_.push_back(pending);
                break;
            case Destination::None:
                break;
            }
            // Reset after each stored point, so every pair stands alone; a second x before its y
            // overwrites the first.
            xRead = false;
            yRead = false;
            destination = Destination::None;
        }
    }
    // Sampled only after every group, so a degree or knot given after the points still counts.
    sample();
}

void DXFEntity_Spline::sample()
{
    if (degree_ < 1 || degree_ > Spline::kMaxDegree) {
        raiseError("spline degree out of range", kSource, 82);
    }
    if (controlPoints_.empty()) {
        raiseError("spline without control points", kSource, 83);
    }
    std::vector<Vector3D> points;
    points.reserve(controlPoints_.size());
    for (const Vertex3D& p : controlPoints_) {
        points.emplace_back(p.x(), p.y(), p.z());
    }
    // Weights count only at exactly one per control point: with five control points and four
    // weights, the unweighted Spline is built.
    const Spline spline = weights_.size() == controlPoints_.size()
                              ? Spline(degree_, points, knots_, weights_)
                              : Spline(degree_, points, knots_);
    // Knots out of order make no B-spline, and every point of such a curve
    // would have to be looked for in every span.
    if (!std::is_sorted(knots_.begin(), knots_.end())) {
        raiseError("spline knots out of order", kSource, 85);
    }

    // The curve is defined from knot p to knot n; a knot vector on [0, 1] is
    // sampled at exactly the parameters k / steps.
    const std::size_t n = controlPoints_.size();
    // For degree 3, four control points and knots 0 0 0 0 1 1 1 1, first is knots_[3] = 0 and last
    // is knots_[4] = 1.
    const double first = knots_[static_cast<std::size_t>(degree_)];
    const double last = knots_[n];
    // After the order check only equal ends reach here; they leave no range, so every step would
    // be zero.
    if (!(last > first)) {
        raiseError("spline cannot be evaluated", kSource, 84);
    }
    // The example above gives 24 x 4 = 96 steps of 1/96 each, and 97 points.
    const std::size_t steps = kSegmentsPerControlPoint * n;
    const double step = (last - first) / static_cast<double>(steps);
    points_.reserve(steps + 1);
    for (std::size_t k = 0; k < steps; ++k) {
        points_.push_back(toVertex(spline.pointAt(first + static_cast<double>(k) * step)));
    }
    // Evaluated at last itself rather than at first + steps x step, which rounding could leave
    // just short of the end.
    points_.push_back(toVertex(spline.pointAt(last)));
}
