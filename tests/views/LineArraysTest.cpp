/*
 * Tests LineArrays, which records what the painter sends as coloured segments instead of drawing
 * it. Each test feeds setColor, stipple, line, strip and screenLine calls, calls finish, then
 * reads segments(). Thinning merges fine pieces of one colour into fewer segments within a
 * tolerance. A cover array removes the segments it draws solid in the same place, and only
 * screenLine segments change with rescale. Helpers build wavy paths and measure how far segments
 * stray from them.
 */
#include "views/LineArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Segment = LineArrays::Segment;

// An 800 by 400 viewport with identity projection and modelview; a thinning of 0 keeps every piece
// as sent.
LineArrays makeArrays(double thinning)
{
    LineArrays arrays({0, 0, 800, 400}, Matrix4D(), Matrix4D());
    arrays.setThinning(thinning);
    return arrays;
}

Vertex3D toVertex(const std::array<float, 3>& p)
{
    return {p[0], p[1], p[2]};
}

// The distance of p from the segment ab.
double distanceToSegment(const Vertex3D& p, const Vertex3D& a, const Vertex3D& b)
{
    const Vertex3D d = b - a;
    const double l2 = d.dot(d);
    // t is where p projects onto ab, clamped to the segment; a zero-length segment measures from
    // a. For p = (2, 1), a = (0, 0), b = (1, 0): t = 2 clamps to 1, so the distance is |(1, 1)| ≈
    // 1.414.
    const double t = l2 == 0.0 ? 0.0 : std::clamp((p - a).dot(d) / l2, 0.0, 1.0);
    return (p - (a + d * t)).length();
}

// How far the drawn segments stray from the path through the points, and the
// path from the segments.
double strayOf(const std::vector<Segment>& segments, const std::vector<Vertex3D>& path)
{
    // Takes the larger of two one-sided distances: each path point to its nearest segment, then
    // each segment end to its nearest piece of the path. A segment's interior is not checked.
    double worst = 0.0;
    for (const Vertex3D& p : path) {
        double nearest = 1e300;
        for (const Segment& s : segments) {
            nearest = std::min(nearest, distanceToSegment(p, toVertex(s.from), toVertex(s.to)));
        }
        worst = std::max(worst, nearest);
    }
    for (const Segment& s : segments) {
        for (const Vertex3D& p : {toVertex(s.from), toVertex(s.to)}) {
            double nearest = 1e300;
            for (size_t i = 1; i < path.size(); ++i) {
                nearest = std::min(nearest, distanceToSegment(p, path[i - 1], path[i]));
            }
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

// A wavy line of pieces 0.01 long.
std::vector<Vertex3D> finePath(int pieces, double y = 0.0)
{
    std::vector<Vertex3D> path;
    for (int i = 0; i <= pieces; ++i) {
        // Points step 0.01 in x, with a sine of amplitude 0.05 in y and one wave about every 31
        // points, so 500 pieces span 5 units in x.
        path.emplace_back(i * 0.01, y + 0.05 * std::sin(i * 0.2), 0.0);
    }
    return path;
}

} // namespace

TEST(LineArraysTest, WithoutThinningEverySegmentIsKeptInOrderWithItsColour)
{
    LineArrays arrays = makeArrays(0.0);
    // Channels become bytes at ×255: 0.4 → 102, 0.6 → 153, 0.8 → 204.
    arrays.setColor(0.4, 0.4, 1.0);
    arrays.line({0, 0, 0}, {1, 0, 0});
    arrays.line({1, 0, 0}, {1, 1, 0});
    arrays.setColor(0.6, 0.6, 0.6);
    arrays.beginStrip();
    for (const Vertex3D& p : {Vertex3D(5, 5, 0), Vertex3D(6, 5, 0), Vertex3D(6, 6, -1)}) {
        arrays.stripVertex(p);
    }
    arrays.endStrip();
    arrays.enableStipple(1, 0x8F8F);
    arrays.setColor(0.0, 0.8, 0.0);
    arrays.line({0, 0, 0}, {0, 0, 5});
    arrays.finish();

    const std::vector<Segment> s = arrays.segments();
    // Two lines, two segments from the three strip points, and the stippled line.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(toVertex(s[1].from), Vertex3D(1, 0, 0));
    EXPECT_EQ(toVertex(s[1].to), Vertex3D(1, 1, 0));
    EXPECT_EQ(toVertex(s[3].to), Vertex3D(6, 6, -1));
    const std::array<unsigned char, 3> blue{102, 102, 255};
    const std::array<unsigned char, 3> grey{153, 153, 153};
    const std::array<unsigned char, 3> green{0, 204, 0};
    EXPECT_EQ(s[0].colour, blue);
    EXPECT_EQ(s[2].colour, grey);
    EXPECT_EQ(s[4].colour, green);
    EXPECT_FALSE(s[3].stipple);
    EXPECT_TRUE(s[4].stipple);
    // Three runs, as many as the colour and stipple states used.
    EXPECT_EQ(arrays.runCount(), 3u);
}

TEST(LineArraysTest, FinePiecesBecomeFewSegmentsThatStayNearThem)
{
    const double thinning = 0.1;
    const std::vector<Vertex3D> path = finePath(500);
    for (bool strip : {false, true}) {
        LineArrays arrays = makeArrays(thinning);
        arrays.setColor(1, 0, 0);
        if (strip) {
            arrays.beginStrip();
            for (const Vertex3D& p : path) {
                arrays.stripVertex(p);
            }
            arrays.endStrip();
        } else {
            for (size_t i = 1; i < path.size(); ++i) {
                arrays.line(path[i - 1], path[i]);
            }
        }
        arrays.finish();
        const std::vector<Segment> s = arrays.segments();
        // About six units of path at one segment a tenth.
        EXPECT_LT(s.size(), 80u) << strip;
        EXPECT_GT(s.size(), 30u) << strip;
        // The ends are where the pieces end, and the segments join up.
        EXPECT_EQ(toVertex(s.front().from), path.front());
        EXPECT_EQ(toVertex(s.back().to), path.back());
        for (size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i].from, s[i - 1].to) << i;
        }
        // The bound allowed is twice the thinning tolerance, either way round.
        EXPECT_LE(strayOf(s, path), 2 * thinning + 1e-6) << strip;
    }
}

TEST(LineArraysTest, LinesOfInterleavedPassesAreThinnedEachOnItsOwn)
{
    const std::vector<Vertex3D> upper = finePath(300, 1.0);
    const std::vector<Vertex3D> lower = finePath(300, -1.0);
    LineArrays arrays = makeArrays(0.1);
    arrays.setColor(1, 0, 0);
    // Alternating calls between two paths must not break either one into short pieces.
    for (size_t i = 1; i < upper.size(); ++i) {
        arrays.line(upper[i - 1], upper[i]);
        arrays.line(lower[i - 1], lower[i]);
    }
    arrays.finish();
    std::vector<Segment> top;
    std::vector<Segment> bottom;
    for (const Segment& s : arrays.segments()) {
        (s.from[1] > 0 ? top : bottom).push_back(s);
    }
    EXPECT_LT(top.size(), 50u);
    EXPECT_LT(bottom.size(), 50u);
    EXPECT_LE(strayOf(top, upper), 0.2 + 1e-6);
    EXPECT_LE(strayOf(bottom, lower), 0.2 + 1e-6);
}

TEST(LineArraysTest, ASmallClosedContourKeepsItsFurthestPoint)
{
    // A thinning of 1 is larger than the whole circle of radius 0.3.
    LineArrays arrays = makeArrays(1.0);
    arrays.setColor(1, 0, 0);
    std::vector<Vertex3D> circle;
    // 17 points, the last repeating the first at angle 2π.
    for (int i = 0; i <= 16; ++i) {
        const double a = i * 2 * 3.141592653589793 / 16;
        circle.emplace_back(0.3 * std::cos(a), 0.3 * std::sin(a), 0.0);
    }
    arrays.beginStrip();
    for (const Vertex3D& p : circle) {
        arrays.stripVertex(p);
    }
    arrays.endStrip();
    arrays.finish();
    const std::vector<Segment> s = arrays.segments();
    ASSERT_EQ(s.size(), 2u);
    // The first segment runs from (0.3, 0) to point 8, (-0.3, 0), the furthest from the start at
    // 0.6 away; the second returns to the end.
    EXPECT_NEAR((toVertex(s[0].to) - toVertex(s[0].from)).length(), 0.6, 1e-6);
    EXPECT_EQ(toVertex(s[1].to), circle.back());
}

TEST(LineArraysTest, AChangeOfColourEndsALine)
{
    LineArrays arrays = makeArrays(1.0);
    arrays.setColor(1, 0, 0);
    arrays.line({0, 0, 0}, {0.1, 0, 0});
    // The grey line comes between two red pieces that join end to end, so they stay two segments.
    arrays.setColor(0.4, 0.4, 0.4);
    arrays.line({5, 5, 0}, {5, 6, 0});
    arrays.setColor(1, 0, 0);
    arrays.line({0.1, 0, 0}, {0.2, 0, 0});
    arrays.finish();
    const std::vector<Segment> s = arrays.segments();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(toVertex(s[0].to), Vertex3D(0.1, 0, 0));
    EXPECT_EQ(toVertex(s[2].from), Vertex3D(0.1, 0, 0));
}

TEST(LineArraysTest, WhatTheCoverDrawsUnstippledInTheSamePlaceIsLeftOut)
{
    struct Case
    {
        const char* name;
        bool stippled;
        bool coverStippled;
        bool reversed;
        bool left;
    };
    // left means the blue line is left out and only the grey one remains. A solid cover in the
    // same place and direction removes it, even when it is stippled; a stippled cover or a
    // reversed line removes nothing.
    const Case cases[] = {
        {"covered", false, false, false, true},
        {"stippled under a solid one", true, false, false, true},
        {"a stippled one covers nothing", false, true, false, false},
        {"the other way round", false, false, true, false},
    };
    for (const Case& c : cases) {
        LineArrays cover = makeArrays(0.0);
        cover.setColor(1, 0, 0);
        if (c.coverStippled) {
            cover.enableStipple(1, 0x8A8A);
        }
        if (c.reversed) {
            cover.line({10, 0, 0}, {0, 0, 0});
        } else {
            cover.line({0, 0, 0}, {10, 0, 0});
        }
        cover.finish();

        LineArrays arrays = makeArrays(0.0);
        arrays.setCover(&cover);
        arrays.setColor(0.4, 0.4, 1.0);
        if (c.stippled) {
            arrays.enableStipple(1, 0x8F8F);
        }
        arrays.line({0, 0, 0}, {10, 0, 0});
        arrays.disableStipple();
        arrays.setColor(0.4, 0.4, 0.4);
        // Never covered, so it is always the last segment.
        arrays.line({3, 3, 0}, {4, 4, 0});
        arrays.finish();
        const std::vector<Segment> s = arrays.segments();
        EXPECT_EQ(s.size(), c.left ? 1u : 2u) << c.name;
        EXPECT_EQ(toVertex(s.back().from), Vertex3D(3, 3, 0)) << c.name;
    }
}

// The part in its colours with a chevron before every contour, as the scene
// draws it, under the same part in red, as the selection draws it. The
// selection may hold more than the scene (the tool paths of the part, drawn
// bare) and lack a chevron that the scene has, or the other way round.
TEST(LineArraysTest, TheSelectionInRedLeavesNothingOfThePartUnderIt)
{
    const double thinning = 0.05;
    std::vector<std::vector<Vertex3D>> contours;
    // 40 contours of 60 pieces each, 0.5 apart in y.
    for (int i = 0; i < 40; ++i) {
        contours.push_back(finePath(60, 0.5 * i));
    }
    const auto paint = [&](LineArrays& arrays, double r, double g, double b, bool extra,
                           bool firstChevron) {
        for (size_t c = 0; c < contours.size(); ++c) {
            const std::vector<Vertex3D>& path = contours[c];
            // firstChevron decides only the first contour's chevron, so the scene and the
            // selection can differ there.
            if (c > 0 || firstChevron) {
                arrays.setColor(0.4, 0.4, 0.4);
                arrays.screenLine(path.front(), {1, 0, 0}, {0, 1, 0});
            }
            arrays.setColor(r, g, b);
            for (size_t i = 1; i < path.size(); ++i) {
                arrays.line(path[i - 1], path[i]);
            }
            // Every third contour, starting from the second, gets 20 unit pieces out at x = 100
            // that the scene lacks.
            if (extra && c % 3 == 1) {
                for (int k = 0; k < 20; ++k) {
                    arrays.line({100.0 + k, 0.5 * c, 0}, {101.0 + k, 0.5 * c, 0});
                }
            }
        }
    };
    const std::array<unsigned char, 3> red{255, 0, 0};
    const std::array<unsigned char, 3> grey{102, 102, 102};
    for (bool extra : {false, true}) {
        for (bool chevronInScene : {false, true}) {
            LineArrays cover = makeArrays(thinning);
            paint(cover, 1, 0, 0, extra, !chevronInScene);
            cover.finish();
            LineArrays arrays = makeArrays(thinning);
            arrays.setCover(&cover);
            arrays.setColor(0, 1, 0);
            // A green screenLine that the cover never draws; at zoom 1 it starts at (-5, -5) + (1,
            // 0, 0) = (-4, -5, 0).
            arrays.screenLine({-5, -5, 0}, {1, 0, 0}, {0, 1, 0});
            paint(arrays, 0.4, 0.4, 1.0, false, chevronInScene);
            arrays.finish();

            const std::vector<Segment> left = arrays.segments();
            const std::string name = std::string(extra ? "extra" : "same") +
                                     (chevronInScene ? ", chevron in the scene" : "");
            // Only the green line survives, plus the scene's first chevron when the selection
            // lacks it.
            ASSERT_EQ(left.size(), chevronInScene ? 2u : 1u) << name;
            EXPECT_EQ(toVertex(left[0].from), Vertex3D(-4, -5, 0)) << name;
            if (chevronInScene) {
                EXPECT_EQ(left[1].colour, grey) << name;
            }
            size_t reds = 0;
            for (const Segment& s : cover.segments()) {
                reds += s.colour == red ? 1 : 0;
            }
            // The cover itself keeps more than three red segments for each of the 40 contours.
            EXPECT_GT(reds, 40u * 3) << name;
        }
    }
}

TEST(LineArraysTest, SegmentsOfAFixedSizeOnTheScreenFollowTheZoomAndNothingElseDoes)
{
    LineArrays arrays = makeArrays(0.5);
    arrays.setColor(0.4, 0.4, 0.4);
    // A screenLine from p with offsets a and b is the segment from p + a to p + b at zoom 1: here
    // (9, 8) to (8, 9).
    arrays.screenLine({8, 8, 0}, {1, 0, 0}, {0, 1, 0});
    // Drawn again later in the same place.
    arrays.screenLine({5, 5, 0}, {1, 0, 0}, {-1, 0.5, 0});
    // A stippled line between solid ones of one colour: once finished, the
    // later solid ones lie before it in the arrays.
    arrays.setColor(0, 0.8, 0);
    arrays.enableStipple(1, 0x8F8F);
    arrays.line({0, 0, 0}, {10, 0, 0});
    arrays.disableStipple();
    // Pieces shorter than the thinning with a chevron at their end, in the
    // same colour: the chevron is neither thinned nor joined to them. Written
    // as it comes, it lies before the line, which is written as it ends.
    arrays.setColor(0.4, 0.4, 0.4);
    arrays.line({0, 1, 0}, {0.1, 1, 0});
    // A chevron with ends (0.1, 1) and (0.3, 1); the grey pieces on either side of it still join.
    arrays.screenLine({0.1, 1, 0}, {0, 0, 0}, {0.2, 0, 0});
    arrays.line({0.1, 1, 0}, {0.2, 1, 0});
    arrays.line({0.2, 1, 0}, {3, 1, 0});
    arrays.screenLine({5, 5, 0}, {1, 0, 0}, {-1, 0.5, 0});
    // At this zoom in the same place as the last one, but not at others:
    // neither covers the other.
    arrays.line({6, 5, 0}, {4, 5.5, 0});
    // At finish, the three grey pieces become the one segment from (0, 1) to (3, 1), written after
    // the chevron and the repeated screenLine.
    arrays.finish();

    using Ends = std::pair<Vertex3D, Vertex3D>;
    const auto ends = [&arrays] {
        std::vector<Ends> out;
        for (const Segment& s : arrays.segments()) {
            out.emplace_back(toVertex(s.from), toVertex(s.to));
        }
        return out;
    };
    const std::vector<Ends> recorded = ends();
    const std::vector<Ends> expected = {
        {{9, 8, 0}, {8, 9, 0}},   {{6, 5, 0}, {4, 5.5, 0}},   {{0, 0, 0}, {10, 0, 0}},
        {{0.1, 1, 0}, {0.3, 1, 0}}, {{6, 5, 0}, {4, 5.5, 0}}, {{0, 1, 0}, {3, 1, 0}},
        {{6, 5, 0}, {4, 5.5, 0}}};
    EXPECT_EQ(recorded, expected);

    // At zoom 2 the offsets double: (8, 8) + 2 × (1, 0) = (10, 8). The plain line from (6, 5) to
    // (4, 5.5) keeps its ends, though at zoom 1 it matched the last screenLine.
    arrays.rescale(2.0);
    std::vector<Ends> zoomed = expected;
    zoomed[0] = {{10, 8, 0}, {8, 10, 0}};
    zoomed[1] = {{7, 5, 0}, {3, 6, 0}};
    zoomed[3] = {{0.1, 1, 0}, {0.5, 1, 0}};
    zoomed[4] = {{7, 5, 0}, {3, 6, 0}};
    EXPECT_EQ(ends(), zoomed);

    // Back at zoom 1 the ends are exactly as recorded, so offsets are scaled from what was stored,
    // not compounded.
    arrays.rescale(1.0);
    EXPECT_EQ(ends(), expected);
}
