#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"

#include "pathmodel/OffsetContours.h"
#include "pathmodel/OffsetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Every primitive of a result in tree order with its name, kind, closed flag
// and exact numbers, so that any change of a piece or a point shows.
void describe(const PathPrimitive& p, std::string& out)
{
    char numbers[512];
    std::snprintf(numbers, sizeof numbers,
                  " %d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d\n",
                  static_cast<int>(p.type()), p.isClosed() ? 1 : 0, p.endpoint(false).x(),
                  p.endpoint(false).y(), p.endpoint(false).z(), p.endpoint(true).x(),
                  p.endpoint(true).y(), p.endpoint(true).z(), p.center().x(), p.center().y(),
                  p.radius(), p.startAngle(), p.endAngle(), p.childCount());
    out += p.name().toStdString();
    out += numbers;
    for (const PathPrimitive* child : p.children()) {
        describe(*child, out);
    }
}

std::uint64_t fingerprint(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::string outlineText(const PathPrimitive& contour, double offset)
{
    std::string text;
    bool split = false;
    const std::unique_ptr<PathPrimitive> result =
        contour.generateOffsetPath(outlineParams(offset), &split);
    text += split ? "split\n" : "whole\n";
    if (result) {
        describe(*result, text);
    }
    return text;
}

std::string pocketText(const PathPrimitive& contour, double offset, double step)
{
    std::string text;
    for (const PocketRing& ring : runPocket(contour, offset, step)) {
        text += std::to_string(ring.pass) + "\n";
        describe(*ring.ring, text);
    }
    return text;
}

struct Case
{
    const char* name;
    std::function<std::string()> run;
    std::uint64_t expected;
};

template <std::size_t N> void expectFingerprints(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        const std::string text = c.run();
        EXPECT_EQ(fingerprint(text), c.expected)
            << c.name << ": " << std::count(text.begin(), text.end(), '\n') << " lines";
    }
}

// The offsets of the benchmarks' contours, at a size the tests can afford,
// are exactly those the offset code gave before it was made faster.
TEST(OffsetParity, BenchmarkContoursKeepTheirOffsetsPieceForPiece)
{
    const std::unique_ptr<PathPrimitive> wavy = wavyContour(2000);
    const std::unique_ptr<PathPrimitive> gear = gearContour(2000);
    const std::unique_ptr<PathPrimitive> curve = finelyDividedCurve(2000);
    // Finer still, where many more parts lie within the doubt of the
    // clearance.
    const std::unique_ptr<PathPrimitive> finerCurve = finelyDividedCurve(5000);
    const Case cases[] = {
        {"wavy outline outside", [&] { return outlineText(*wavy, 1); }, 2177311055978929916ull},
        {"wavy outline inside", [&] { return outlineText(*wavy, -1); }, 4863153130156270807ull},
        {"wavy pocket", [&] { return pocketText(*wavy, -1, -2); }, 8304398205047116930ull},
        {"gear outline", [&] { return outlineText(*gear, 1); }, 14369059107788666789ull},
        {"gear pocket, coarse step", [&] { return pocketText(*gear, -1, -5); },
         3592328514609955539ull},
        {"fine curve outside", [&] { return outlineText(*curve, 0.3); }, 17166658257598118595ull},
        {"fine curve inside", [&] { return outlineText(*curve, -0.3); }, 8442738441683883498ull},
        {"finer curve outside", [&] { return outlineText(*finerCurve, 0.3); },
         5598788730282263893ull},
        {"finer curve inside", [&] { return outlineText(*finerCurve, -0.3); },
         5875557137304909497ull},
    };
    expectFingerprints(cases);
}

// Contours whose features are so much finer than the offset that most of
// the long corner arcs of their raw offsets come too close to the contour,
// where the fan construction leaves them out of its search for crossings:
// their offsets are exactly those of the search among all pieces.
TEST(OffsetParity, FineFeaturesFarBelowTheOffsetKeepTheirOffsetsPieceForPiece)
{
    const std::unique_ptr<PathPrimitive> gear = gearContour(6000);
    const std::unique_ptr<PathPrimitive> star = polarCurve(3000, 20, 0.6, 300);
    const Case cases[] = {
        {"fine gear outline inside", [&] { return outlineText(*gear, -1); },
         10787724098736478744ull},
        {"fine gear outline outside, wide", [&] { return outlineText(*gear, 3); },
         8325635557956216749ull},
        {"fine gear pocket, coarse step", [&] { return pocketText(*gear, -1, -5); },
         15266759936816061146ull},
        {"fine gear pocket, finer step", [&] { return pocketText(*gear, -1, -2.5); },
         16897128307687634730ull},
        {"spiky star outline inside", [&] { return outlineText(*star, -2); },
         15078130694988909617ull},
        {"spiky star outline outside", [&] { return outlineText(*star, 1.5); },
         12858023300352517036ull},
        {"spiky star pocket", [&] { return pocketText(*star, -0.8, -3); }, 1607025839529862242ull},
    };
    expectFingerprints(cases);
}

// Teeth so fine that the corner arcs of neighbouring valleys cross at a
// shallow angle, each near many others, in the first ring and in those
// after a wide step: the crossings left out of the search there, and the
// leaves taken as nearly the nearest where the search is narrowed, change
// none of the offsets.
TEST(OffsetParity, TeethFarFinerThanTheOffsetKeepTheirOffsetsPieceForPiece)
{
    const std::unique_ptr<PathPrimitive> gear = gearContour(24000);
    const Case cases[] = {
        {"very fine gear outline inside", [&] { return outlineText(*gear, -1); },
         4202629801936380480ull},
        {"very fine gear pocket, wide step", [&] { return pocketText(*gear, -1, -15); },
         10292285566748782393ull},
    };
    expectFingerprints(cases);
}

// The fine curve away from the origin, on both sides of it and off the
// table in height; far away, the grid that groups the parts' end points
// numbers its cells beyond what 32 bits hold. Its offsets are exactly those
// the offset code gave before it grouped them anew.
TEST(OffsetParity, AFineCurveFarFromTheOriginKeepsItsOffsetsPieceForPiece)
{
    const std::unique_ptr<PathPrimitive> near = finelyDividedCurve(2000);
    near->translate(Vertex3D(-12000.5, 8000.25, 3));
    const std::unique_ptr<PathPrimitive> far = finelyDividedCurve(2000);
    far->translate(Vertex3D(-150000.125, 120000.75, -1.5));
    const Case cases[] = {
        {"moved curve outside", [&] { return outlineText(*near, 0.3); }, 3980495942802112260ull},
        {"moved curve inside", [&] { return outlineText(*near, -0.3); }, 2671291834751384623ull},
        {"far curve outside", [&] { return outlineText(*far, 0.3); }, 16749943164570692768ull},
        {"far curve inside", [&] { return outlineText(*far, -0.3); }, 8872589665234988576ull},
    };
    expectFingerprints(cases);
}

} // namespace
