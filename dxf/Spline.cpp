#include "dxf/Spline.h"

#include "pathmodel/ErrorException.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const char* const kSource = ".\\Spline";

// Ni,p(u) for i = first ... last from the degree-0 values upwards, in place:
// after level q, values[j] holds N(first + j, q), so that values[i - first]
// ends as Ni,p(u). Each value is computed exactly as the two-fold recursion
// would, without its exponential cost; neighbouring functions share the
// values of their common lower levels. values needs room for
// last - first + p + 1 values.
//
// With skipZeros, the caller vouches that every ratio below is finite (see
// Spline::ratiosBounded_). A term whose lower value is 0 is then a zero, so
// its division is skipped, and so are the values outside the reach of the
// non-zero degree-0 ones, which stay 0. Only the sign of a zero can differ
// from the full computation, which no sum that starts at +0 shows.
void basisRange(const std::vector<double>& k, int first, int last, int p, double u, double* values,
                bool skipZeros)
{
    const int count = last - first + p + 1;
    // The non-zero values of the current level lie in [low, high].
    int low = count;
    int high = -1;
    for (int j = 0; j < count; ++j) {
        const bool inSpan = k[first + j] <= u && u <= k[first + j + 1];
        values[j] = inSpan ? 1.0 : 0.0;
        if (inSpan) {
            low = std::min(low, j);
            high = j;
        }
    }
    if (!skipZeros) {
        low = 0;
        high = count - 1;
    }
    for (int q = 1; q <= p; ++q) {
        // N(i, q) draws on N(i, q - 1) and N(i + 1, q - 1) only.
        low = std::max(low - 1, 0);
        high = std::min(high, count - q - 1);
        for (int j = low; j <= high; ++j) {
            const int index = first + j;
            double a = 0.0;
            const double leftSpan = k[index + q] - k[index];
            if (leftSpan != 0.0 && !(skipZeros && values[j] == 0.0)) {
                a = values[j] * ((u - k[index]) / leftSpan);
            }
            double b = 0.0;
            const double rightSpan = k[index + q + 1] - k[index + 1];
            if (rightSpan != 0.0 && !(skipZeros && values[j + 1] == 0.0)) {
                b = values[j + 1] * ((k[index + q + 1] - u) / rightSpan);
            }
            values[j] = a + b;
        }
    }
}

// Whether every ratio basisRange forms for a parameter within the knots is
// finite: the knots are sorted and finite, and no distance between two of
// them, divided by the shortest non-zero span, overflows (a wide margin
// covers the rounding of the differences).
bool ratiosBounded(const std::vector<double>& k)
{
    if (k.empty() || !std::is_sorted(k.begin(), k.end()) || !std::isfinite(k.front()) ||
        !std::isfinite(k.back())) {
        return false;
    }
    const double range = k.back() - k.front();
    if (!std::isfinite(range)) {
        return false;
    }
    double shortest = 0.0;
    for (std::size_t i = 1; i < k.size(); ++i) {
        const double span = k[i] - k[i - 1];
        if (span > 0.0 && (shortest == 0.0 || span < shortest)) {
            shortest = span;
        }
    }
    return shortest == 0.0 || range / shortest < 1.0e300;
}

template <class Container>
std::vector<typename Container::value_type> toVector(const Container& items)
{
    return std::vector<typename Container::value_type>(items.begin(), items.end());
}

} // namespace

Spline::Spline(int degree, const std::list<Vector3D>& controlPoints, const std::list<double>& knots,
               const std::list<double>& weights)
{
    setup(degree, toVector(controlPoints), toVector(knots), toVector(weights));
}

Spline::Spline(int degree, const std::list<Vector3D>& controlPoints, const std::list<double>& knots)
{
    setup(degree, toVector(controlPoints), toVector(knots),
          std::vector<double>(controlPoints.size(), 1.0));
}

Spline::Spline(int degree, const std::vector<Vector3D>& controlPoints,
               const std::vector<double>& knots, const std::vector<double>& weights)
{
    setup(degree, controlPoints, knots, weights);
}

Spline::Spline(int degree, const std::vector<Vector3D>& controlPoints,
               const std::vector<double>& knots)
{
    setup(degree, controlPoints, knots, std::vector<double>(controlPoints.size(), 1.0));
}

void Spline::setup(int degree, std::vector<Vector3D> controlPoints, std::vector<double> knots,
                   std::vector<double> weights)
{
    const long long pointCount = static_cast<long long>(controlPoints.size());
    if (pointCount != static_cast<long long>(knots.size()) - degree - 1) {
        raiseError("wrong argument", kSource, 71);
    }
    if (controlPoints.size() != weights.size()) {
        raiseError("wrong argument", kSource, 73);
    }
    // A negative degree would never end the recursion of the basis functions.
    if (degree < 0 || degree > kMaxDegree) {
        raiseError("wrong argument", kSource, 75);
    }
    degree_ = degree;
    controlPoints_ = std::move(controlPoints);
    knots_ = std::move(knots);
    weights_ = std::move(weights);
    knotsSorted_ = std::is_sorted(knots_.begin(), knots_.end());
    ratiosBounded_ = ratiosBounded(knots_);
}

double Spline::basis(int i, int p, double u) const
{
    const long long knotCount = static_cast<long long>(knots_.size());
    if (p < 0 || i < 0 || i >= knotCount - p - 1) {
        return 0.0;
    }
    if (p <= kMaxDegree) {
        std::array<double, kMaxDegree + 1> values;
        basisRange(knots_, i, i, p, u, values.data(), false);
        return values[0];
    }
    std::vector<double> values(static_cast<std::size_t>(p) + 1);
    basisRange(knots_, i, i, p, u, values.data(), false);
    return values[0];
}

Vector3D Spline::pointAt(double u) const
{
    Vector3D sum(0.0, 0.0, 0.0);
    double weightSum = 0.0;

    // Ni,p(u) can be non-zero only where one of the degree-0 spans i ... i + p
    // holds u; every other term adds nothing, so only these are summed, in
    // ascending order as the full sum would.
    const int pointCount = static_cast<int>(controlPoints_.size());
    int firstSpan = 0;
    int lastSpan = static_cast<int>(knots_.size()) - 2;
    if (knotsSorted_) {
        // Sorted, the spans holding u are those from the last one starting
        // below u to the last one starting at or below it.
        const auto atLeast = std::lower_bound(knots_.begin(), knots_.end(), u);
        const auto above = std::upper_bound(atLeast, knots_.end(), u);
        firstSpan = std::max(firstSpan, static_cast<int>(atLeast - knots_.begin()) - 1);
        lastSpan = std::min(lastSpan, static_cast<int>(above - knots_.begin()) - 1);
    }
    const bool skipZeros = ratiosBounded_ && knots_.front() <= u && u <= knots_.back();
    int next = 0;
    for (int span = firstSpan; span <= lastSpan; ++span) {
        if (!(knots_[span] <= u && u <= knots_[span + 1])) {
            continue;
        }
        const int first = std::max(next, span - degree_);
        const int last = std::min(span, pointCount - 1);
        if (first <= last) {
            // The degree is at most kMaxDegree (see setup), and there are at
            // most degree + 1 functions.
            std::array<double, 2 * kMaxDegree + 1> values;
            basisRange(knots_, first, last, degree_, u, values.data(), skipZeros);
            for (int i = first; i <= last; ++i) {
                const double b = values[static_cast<std::size_t>(i - first)];
                sum = sum + controlPoints_[i] * weights_[i] * b;
                weightSum = weightSum + b * weights_[i];
            }
        }
        next = std::max(next, last + 1);
    }

    if (weightSum == 0.0) {
        raiseError("spline cannot be evaluated", kSource, 110);
    }
    const Vector3D point = sum * (1.0 / weightSum);
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !std::isfinite(point.z())) {
        raiseError("spline cannot be evaluated", kSource, 110);
    }
    return point;
}
