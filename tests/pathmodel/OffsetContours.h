#pragma once

#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <cmath>
#include <memory>
#include <vector>

// The contours the offset benchmarks time, shared with the tests that keep
// their offsets unchanged.

// A closed chain of lines through the points, the last joined to the first.
inline std::unique_ptr<PathPrimitive> closedChain(const std::vector<Vertex3D>& points)
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(points[i], points[(i + 1) % points.size()]);
        chain->append(line);
    }
    return chain;
}

// A closed counter-clockwise polyline through r(t) = radius + amplitude
// sin(lobes t) in the given number of pieces.
inline std::unique_ptr<PathPrimitive> polarCurve(int pieces, double radius, double amplitude,
                                                 int lobes)
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    const auto at = [=](int i) {
        const double a = 2 * kPi * (i % pieces) / pieces;
        const double r = radius + amplitude * std::sin(lobes * a);
        return Vertex3D(r * std::cos(a), r * std::sin(a), 0);
    };
    for (int i = 0; i < pieces; ++i) {
        auto line = std::make_unique<PathPrimitive>();
        line->initLine(at(i), at(i + 1));
        chain->append(line);
    }
    return chain;
}

// A circle of radius 50 with 40 waves of amplitude 3 round it, whose valleys
// are tighter than an offset of 1, so that both sides get loops to remove.
inline std::unique_ptr<PathPrimitive> wavyContour(int pieces)
{
    return polarCurve(pieces, 50, 3, 40);
}

// r(t) = 4 + 0.8 sin 9t, as a spline arrives: pieces much shorter than
// offsets of 0.3.
inline std::unique_ptr<PathPrimitive> finelyDividedCurve(int pieces)
{
    return polarCurve(pieces, 4, 0.8, 9);
}

// A closed counter-clockwise gear of radius 50 with a quarter of the given
// number of pieces as teeth (flank, tip, flank, root), each as tall as half
// its pitch: finer teeth the more pieces.
inline std::unique_ptr<PathPrimitive> gearContour(int pieces)
{
    const int teeth = pieces / 4;
    const double pitch = 2 * kPi / teeth;
    const double root = 50;
    const double tip = root + 0.5 * root * pitch;
    const auto at = [](double radius, double angle) {
        return Vertex3D(radius * std::cos(angle), radius * std::sin(angle), 0);
    };
    std::vector<Vertex3D> points;
    for (int t = 0; t < teeth; ++t) {
        const double a = t * pitch;
        points.push_back(at(root, a));
        points.push_back(at(tip, a + 0.25 * pitch));
        points.push_back(at(tip, a + 0.5 * pitch));
        points.push_back(at(root, a + 0.75 * pitch));
    }
    return closedChain(points);
}

// The square of side 10 from the origin, counter-clockwise, each side in the
// given number of pieces; with retrace, its bottom side runs to x = 5, back
// to 4.998 and on, as a spline's cusp comes out: a contour that runs back
// over itself.
inline std::unique_ptr<PathPrimitive> dividedSquare(int piecesPerSide, bool retrace)
{
    const double step = 10.0 / piecesPerSide;
    std::vector<Vertex3D> points;
    for (int k = 0; k < piecesPerSide; ++k) {
        points.emplace_back(k * step, 0, 0);
        if (retrace && k == piecesPerSide / 2) {
            points.emplace_back(4.998, 0, 0);
        }
    }
    for (int k = 0; k < piecesPerSide; ++k) {
        points.emplace_back(10, k * step, 0);
    }
    for (int k = 0; k < piecesPerSide; ++k) {
        points.emplace_back(10 - k * step, 10, 0);
    }
    for (int k = 0; k < piecesPerSide; ++k) {
        points.emplace_back(0, 10 - k * step, 0);
    }
    return closedChain(points);
}
