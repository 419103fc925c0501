/*
 * Tests the spline evaluator against referenceBasis and referencePoint, a direct recursive form of
 * the basis definition, and expects bit-for-bit equal results on random, repeated, unsorted and
 * widely unequal knot vectors. Further tests check the constructor's count errors, errors where
 * the weighted sum vanishes or basis terms overflow, and a degree-25 curve. The DXFEntity_Spline
 * tests build the entity through DXFEntityFactory from group codes and compare its samples, 24 per
 * control point over knot p to knot n, with pointAt.
 */
#include "dxf/Spline.h"
#include "dxf/DXFEntity.h"
#include "dxf/DXFEntity_Spline.h"
#include "pathmodel/ErrorException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The two-fold recursion exactly as the basis functions are defined, for
// comparing the evaluator with.
double referenceBasis(const std::vector<double>& k, int i, int p, double u)
{
    // An index outside 0 to m - p - 2 for m knots gives 0; for example, with 6 knots and degree 2,
    // only i = 0, 1 and 2 can be non-zero.
    if (i < 0 || i >= static_cast<int>(k.size()) - p - 1) {
        return 0.0;
    }
    if (p == 0) {
        // Both ends of the span are inclusive, so a u on an interior knot lies in two spans at
        // once, and the evaluator has to match that.
        return k[i] <= u && u <= k[i + 1] ? 1.0 : 0.0;
    }
    double a = 0.0;
    // A zero-length span makes its term 0 instead of 0/0. The ratio is formed before the product,
    // and the exact-equality tests rely on the evaluator keeping this order of operations.
    if (k[i + p] - k[i] != 0.0) {
        a = referenceBasis(k, i, p - 1, u) * ((u - k[i]) / (k[i + p] - k[i]));
    }
    double b = 0.0;
    if (k[i + p + 1] - k[i + 1] != 0.0) {
        b = referenceBasis(k, i + 1, p - 1, u) * ((k[i + p + 1] - u) / (k[i + p + 1] - k[i + 1]));
    }
    return a + b;
}

// The weighted sum over every control point.
Vector3D referencePoint(const Spline& s, double u)
{
    // The point is the sum of w·N·P divided by the sum of w·N. A zero weight sum gives non-finite
    // coordinates here instead of an error.
    Vector3D sum(0, 0, 0);
    double weightSum = 0.0;
    for (std::size_t i = 0; i < s.controlPoints().size(); ++i) {
        const double b = referenceBasis(s.knots(), static_cast<int>(i), s.degree(), u);
        sum = sum + s.controlPoints()[i] * s.weights()[i] * b;
        weightSum = weightSum + b * s.weights()[i];
    }
    return sum * (1.0 / weightSum);
}

// This checks each coordinate separately, within an absolute tolerance.
void expectNear(const Vector3D& actual, const Vector3D& expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Control points in a box of 200 around the origin with weights of 0.2 to 3.
void addRandomPoints(std::mt19937& random, int count, std::vector<Vector3D>& points,
                     std::vector<double>& weights)
{
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    // The weights are positive, so a weighted sum is zero only where every basis value is zero.
    std::uniform_real_distribution<double> weight(0.2, 3.0);
    for (int i = 0; i < count; ++i) {
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        weights.push_back(weight(random));
    }
}

// The points are defaults, the knots are zeros and the weights are 1, so only the checks on degree
// and counts are exercised. The result is the thrown message, or "no error".
std::string errorOf(int degree, std::size_t points, std::size_t knots, std::size_t weights)
{
    try {
        Spline(degree, std::vector<Vector3D>(points), std::vector<double>(knots),
               std::vector<double>(weights, 1.0));
    } catch (const ErrorException& e) {
        return e.message();
    }
    return "no error";
}

TEST(Spline, DegreeOneIsTheControlPolygon)
{
    // With clamped knots 0, 0, 1, 1, degree 1 is linear interpolation: u = 0.25 gives 0.75·(0,0) +
    // 0.25·(2,4) = (0.5, 1). These are exact binary fractions, so equality can be exact.
    const Spline line(1, std::list<Vector3D>{{0, 0, 0}, {2, 4, 0}}, std::list<double>{0, 0, 1, 1},
                      std::list<double>{1, 1});
    EXPECT_EQ(line.pointAt(0.25), Vector3D(0.5, 1, 0));
    EXPECT_EQ(line.pointAt(1.0), Vector3D(2, 4, 0));
    EXPECT_EQ(line.pointAt(0.0), Vector3D(0, 0, 0));
}

TEST(Spline, RationalQuarterCircle)
{
    // A weight of 1/√2 on the middle point turns the quadratic into an exact circular arc. At u =
    // 0.5 the basis values are 0.25, 0.5 and 0.25, giving x = (0.25 + 0.3536) / 0.8536 ≈ 0.7071.
    const Spline quarter(2, std::vector<Vector3D>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                         std::vector<double>{0, 0, 0, 1, 1, 1},
                         std::vector<double>{1, 0.7071067811865476, 1});
    expectNear(quarter.pointAt(0.5), Vector3D(0.7071067811865475, 0.7071067811865475, 0), 1e-15);
    EXPECT_EQ(quarter.pointAt(0.0), Vector3D(1, 0, 0));
    EXPECT_EQ(quarter.pointAt(1.0), Vector3D(0, 1, 0));
}

TEST(Spline, InteriorKnotGivesNoJump)
{
    // Degree 3 with 5 points needs 9 knots; the single interior knot at 0.5 keeps the curve
    // continuous, so points 1e-9 on either side must lie within 1e-7 of it.
    const Spline curve(3,
                       std::list<Vector3D>{{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 2, 0}, {4, 0, 0}},
                       std::list<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    const Vector3D below = curve.pointAt(0.5 - 1e-9);
    const Vector3D at = curve.pointAt(0.5);
    const Vector3D above = curve.pointAt(0.5 + 1e-9);
    expectNear(at, below, 1e-7);
    expectNear(at, above, 1e-7);
}

TEST(Spline, ChecksItsCounts)
{
    // For degree 3 and 3 points, 7 knots is 3 + 3 + 1; one knot or one weight fewer is refused.
    EXPECT_EQ(errorOf(3, 3, 7, 3), "no error");
    EXPECT_EQ(errorOf(3, 3, 6, 3), "Error: wrong argument in file .\\Spline line number 71");
    EXPECT_EQ(errorOf(3, 3, 7, 2), "Error: wrong argument in file .\\Spline line number 73");
    // Negative degrees would recurse for ever, very high ones for ages.
    EXPECT_EQ(errorOf(-1, 3, 3, 3), "Error: wrong argument in file .\\Spline line number 75");
    // Both calls have consistent counts (27 + 26 + 1 = 54 and 26 + 25 + 1 = 52), so only the
    // degree decides: 25 is accepted and 26 is refused.
    EXPECT_EQ(errorOf(26, 27, 54, 27), "Error: wrong argument in file .\\Spline line number 75");
    EXPECT_EQ(errorOf(25, 26, 52, 26), "no error");
}

TEST(Spline, BasisOutsideTheKnotVectorIsZero)
{
    // For 6 knots and degree 2, indexes -1 and 3 lie outside 0 to 2, and degrees -1 and 6 cannot
    // be formed from 6 knots; all four must give 0.
    const Spline s(2, std::vector<Vector3D>(3), std::vector<double>{0, 0, 0, 1, 1, 1});
    EXPECT_EQ(s.basis(-1, 2, 0.5), 0.0);
    EXPECT_EQ(s.basis(3, 2, 0.5), 0.0);
    EXPECT_EQ(s.basis(0, -1, 0.5), 0.0);
    EXPECT_EQ(s.basis(0, 6, 0.5), 0.0);
}

// The evaluator must give the very values of the recursive definition, also
// for repeated, unsorted and unnormalised knots.
TEST(Spline, MatchesTheRecursiveDefinitionExactly)
{
    // The fixed seed makes every trial the same on every run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> knotStep(0, 3);
    for (int trial = 0; trial < 60; ++trial) {
        // The degree runs from 0 to 6 with one to five more points than degree + 1. Every third
        // trial starts at -2.5, and the steps are quarters from 0 to 0.75, so the knots stay exact
        // binary fractions and repeat wherever a step is 0.
        const int degree = trial % 7;
        const int pointCount = degree + 1 + trial % 5;
        std::vector<Vector3D> points;
        std::vector<double> weights;
        addRandomPoints(random, pointCount, points, weights);
        std::vector<double> knots;
        double knot = trial % 3 == 0 ? -2.5 : 0.0;
        for (int i = 0; i < pointCount + degree + 1; ++i) {
            knots.push_back(knot);
            knot += 0.25 * knotStep(random); // repeats where the step is 0
        }
        if (trial % 10 == 9) {
            // Every tenth trial swaps the second knot with the second-to-last one.
            std::swap(knots[1], knots[knots.size() - 2]); // unsorted
        }
        const Spline spline(degree, points, knots, weights);
        // The index runs from -1 to pointCount to include one index past each end.
        for (int i = -1; i <= pointCount; ++i) {
            // The last two values may fall outside the knot range, where both definitions must
            // give 0.
            for (double u : {knots.front(), knots[knots.size() / 2], knots.back(), 0.3, 1.7}) {
                EXPECT_EQ(spline.basis(i, degree, u), referenceBasis(knots, i, degree, u));
            }
        }
        for (int step = 0; step <= 40; ++step) {
            // u walks the valid range from knot p to knot n in 40 equal steps.
            const double u = knots[degree] + (knots[pointCount] - knots[degree]) * step / 40.0;
            double weightSum = 0.0;
            for (int i = 0; i < pointCount; ++i) {
                weightSum += referenceBasis(knots, i, degree, u) * weights[i];
            }
            // Parameters where the weighted sum is zero are left out, because there pointAt throws
            // while the reference gives no number.
            if (weightSum == 0.0) {
                continue;
            }
            const Vector3D expected = referencePoint(spline, u);
            const Vector3D actual = spline.pointAt(u);
            EXPECT_EQ(actual, expected) << "trial " << trial << " u " << u;
        }
    }
}

// Spans of very different lengths give large ratios in the basis terms; a
// point must still be the reference's to the last bit, with u anywhere in
// the range, on a knot or next to one.
TEST(Spline, MatchesTheRecursiveDefinitionWithUnequalSpans)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<int> exponent(-9, 4);
    for (int trial = 0; trial < 40; ++trial) {
        const int degree = 1 + trial % 5;
        const int pointCount = degree + 2 + trial % 4;
        std::vector<Vector3D> points;
        std::vector<double> weights;
        addRandomPoints(random, pointCount, points, weights);
        // Degree + 1 knots at -3 clamp the start, and the interior steps are powers of ten from
        // 1e-9 to 1e4, so neighbouring spans can differ by 13 orders of magnitude. The resize then
        // repeats the last knot + 1 up to n + p + 1 knots; for example, degree 1 with 3 points
        // gives -3, -3, a, a + 1, a + 1.
        std::vector<double> knots(static_cast<std::size_t>(degree) + 1, -3.0);
        while (static_cast<int>(knots.size()) < pointCount) {
            knots.push_back(knots.back() + std::pow(10.0, exponent(random)));
        }
        knots.resize(static_cast<std::size_t>(pointCount + degree + 1), knots.back() + 1.0);
        const Spline spline(degree, points, knots, weights);
        std::vector<double> parameters;
        // For each knot from p to n, the test takes the knot itself, the nearest double on each
        // side, and a point 1e-7 beyond it. Values outside the valid range are dropped below.
        for (int i = degree; i <= pointCount; ++i) {
            const double k = knots[static_cast<std::size_t>(i)];
            parameters.insert(parameters.end(),
                              {k, std::nextafter(k, -10.0), std::nextafter(k, 1e9), k + 1e-7});
        }
        for (double u : parameters) {
            if (u < knots[degree] || u > knots[pointCount]) {
                continue;
            }
            const Vector3D expected = referencePoint(spline, u);
            const Vector3D actual = spline.pointAt(u);
            EXPECT_EQ(actual.x(), expected.x()) << "trial " << trial << " u " << u;
            EXPECT_EQ(actual.y(), expected.y()) << "trial " << trial << " u " << u;
            EXPECT_EQ(actual.z(), expected.z()) << "trial " << trial << " u " << u;
        }
    }
}

// A span too short for its neighbours' distances makes terms that are 0 times
// infinity in the definition; the point is then no number, and an error.
TEST(Spline, OverflowingBasisTermsStayAnError)
{
    // The 1e-320 span is subnormal, so (0.5 - 0) / 1e-320 overflows to infinity, and multiplying
    // it by a zero basis value gives NaN in the reference. pointAt must throw instead of returning
    // that.
    const std::vector<double> knots = {0.0, 0.0, 1e-320, 1.0, 1.0, 1.0};
    const std::vector<Vector3D> points = {Vector3D(0, 0, 0), Vector3D(1, 1, 0), Vector3D(2, 0, 0)};
    const Spline spline(2, points, knots);
    ASSERT_TRUE(std::isnan(referencePoint(spline, 0.5).x()));
    EXPECT_THROW(spline.pointAt(0.5), ErrorException);
}

TEST(Spline, HighDegreesEvaluateInReasonableTime)
{
    std::vector<Vector3D> points;
    // Twenty-six zeros and twenty-six ones make a clamped degree-25 curve with 26 points at x = i.
    // Its interior x must lie strictly between 0 and 25, and its end points are exact.
    std::vector<double> knots(26, 0.0);
    for (int i = 0; i < 26; ++i) {
        points.emplace_back(i, i % 2, 0);
        knots.push_back(1.0);
    }
    const Spline s(25, points, knots);
    EXPECT_EQ(s.pointAt(0.0), Vector3D(0, 0, 0));
    EXPECT_EQ(s.pointAt(1.0), Vector3D(25, 1, 0));
    // With the two-fold recursion of referenceBasis, each basis value would take on the order of
    // 2^25 calls, so these 999 evaluations test the speed of the evaluator.
    for (int k = 1; k < 1000; ++k) {
        const Vector3D p = s.pointAt(k / 1000.0);
        EXPECT_TRUE(p.x() > 0 && p.x() < 25);
    }
}

TEST(Spline, PointWithoutWeightedSumIsAnError)
{
    const Spline s(1, std::vector<Vector3D>{{0, 0, 0}, {1, 1, 0}}, std::vector<double>{0, 0, 1, 1});
    // Outside [0, 1] every basis value is 0, so the weighted sum is zero and pointAt throws this
    // message.
    for (double u : {-0.5, 1.5}) {
        try {
            s.pointAt(u);
            FAIL() << u;
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.message(),
                      "Error: spline cannot be evaluated in file .\\Spline line number 110");
        }
    }
}

// Group 71 carries the degree, each 40 a knot, and each 10/20 pair the x and y of a control point,
// written with 17 digits so they read back exactly. The factory's result is taken to be a
// DXFEntity_Spline for the SPLINE kind.
std::unique_ptr<DXFEntity_Spline> dxfSpline(int degree, const std::vector<double>& knots,
                                            const std::vector<std::pair<double, double>>& points)
{
    DXFGroupList groups = {{"71", std::to_string(degree)}};
    char text[64];
    for (double k : knots) {
        std::snprintf(text, sizeof text, "%.17g", k);
        groups.push_back({"40", text});
    }
    for (const auto& p : points) {
        std::snprintf(text, sizeof text, "%.17g", p.first);
        groups.push_back({"10", text});
        std::snprintf(text, sizeof text, "%.17g", p.second);
        groups.push_back({"20", text});
    }
    std::unique_ptr<DXFEntity> entity = DXFEntityFactory().create("SPLINE", groups);
    return std::unique_ptr<DXFEntity_Spline>(static_cast<DXFEntity_Spline*>(entity.release()));
}

// Knots on [0, 1]: the samples are the points at k / (24 x control points).
TEST(DXFEntity_Spline, SamplesAClampedUnitKnotVectorAtEqualSteps)
{
    const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const std::vector<std::pair<double, double>> points = {{0, 0}, {1, 2}, {2, -1}, {3, 2}, {4, 0}};
    const auto entity = dxfSpline(3, knots, points);
    std::vector<Vector3D> controls;
    for (const auto& p : points) {
        controls.emplace_back(p.first, p.second, 0);
    }
    const Spline spline(3, controls, knots);
    // Five control points give n = 120 steps of 1/120 and 121 samples.
    const std::size_t n = 24 * points.size();
    ASSERT_EQ(entity->points().size(), n + 1);
    const double s = 1.0 / static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vector3D expected = spline.pointAt(static_cast<double>(k) * s);
        EXPECT_EQ(entity->points()[k].x(), expected.x());
        EXPECT_EQ(entity->points()[k].y(), expected.y());
    }
    // The last sample is compared with the end control point itself, not with pointAt.
    EXPECT_EQ(entity->points()[n].x(), 4.0);
    EXPECT_EQ(entity->points()[n].y(), 0.0);
}

// Other knot vectors are sampled over their own valid range, from knot p to
// knot n, so the whole curve is kept.
TEST(DXFEntity_Spline, SamplesTheKnotVectorsValidRange)
{
    struct Case
    {
        std::vector<double> knots;
    };
    // Degree 2 with 5 points needs 8 knots, and the valid range runs from knots[2] to knots[5];
    // for the unclamped case that is -1 to 2.
    const Case cases[] = {
        {{0, 0, 0, 17.27, 34.55, 69.11, 69.11, 69.11}},      // beyond 1
        {{-0.2979, -0.2979, -0.2979, -0.1, -0.05, 0, 0, 0}}, // below 0
        {{-3, -2, -1, 0, 1, 2, 3, 4}},                       // unclamped: from knot 2 to knot 5
    };
    const std::vector<std::pair<double, double>> points = {{0, 0}, {1, 3}, {3, 3}, {4, 1}, {6, 0}};
    for (const Case& c : cases) {
        const auto entity = dxfSpline(2, c.knots, points);
        std::vector<Vector3D> controls;
        for (const auto& p : points) {
            controls.emplace_back(p.first, p.second, 0);
        }
        const Spline spline(2, controls, c.knots);
        ASSERT_EQ(entity->points().size(), 24u * 5u + 1u);
        const Vector3D first = spline.pointAt(c.knots[2]);
        const Vector3D last = spline.pointAt(c.knots[5]);
        EXPECT_EQ(entity->points().front().x(), first.x());
        EXPECT_EQ(entity->points().front().y(), first.y());
        EXPECT_EQ(entity->points().back().x(), last.x());
        EXPECT_EQ(entity->points().back().y(), last.y());
        // When the first knot equals knots[2], the start is clamped.
        if (c.knots.front() == c.knots[2]) {
            // Clamped: the curve starts and ends at the end control points.
            EXPECT_NEAR(entity->points().front().x(), 0.0, 1e-12);
            EXPECT_NEAR(entity->points().back().x(), 6.0, 1e-12);
        }
        // Equal parameter steps: the middle sample is the middle parameter.
        const Vector3D middle = spline.pointAt((c.knots[2] + c.knots[5]) / 2);
        // Sample 60 of 120 lies halfway through the range; the tolerance allows for the sampled
        // parameter being computed differently.
        EXPECT_NEAR(entity->points()[60].x(), middle.x(), 1e-9);
        EXPECT_NEAR(entity->points()[60].y(), middle.y(), 1e-9);
    }
}

} // namespace
