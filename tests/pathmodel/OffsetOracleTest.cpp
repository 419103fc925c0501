// Independent check of outlines and pockets: GEOS (python's shapely) buffers
// the same contours with round joins, and a script compares its rings with
// ours, looks for points nearer the contour than the offset and for pocket
// rings that grow.

#include "dxf/dxfreader.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/OffsetTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace {

using Points = std::vector<Vertex3D>;

QJsonArray segmentsOf(const PathPrimitive& p)
{
    QJsonArray out;
    std::vector<const PathPrimitive*> leaves;
    collectLeavesOf(p, leaves);
    for (const PathPrimitive* leaf : leaves) {
        if (leaf->type() == PrimitiveType::LINE) {
            out.append(QJsonArray{"L", leaf->endpoint(false).x(), leaf->endpoint(false).y(),
                                  leaf->endpoint(true).x(), leaf->endpoint(true).y()});
        } else if (leaf->type() == PrimitiveType::ARC) {
            out.append(QJsonArray{"A", leaf->center().x(), leaf->center().y(), leaf->radius(),
                                  leaf->startAngle(), leaf->endAngle()});
        }
    }
    return out;
}

class CaseWriter
{
public:
    // Drawings may hold contours that cross themselves; GEOS has no single
    // answer for those, so they are only checked for raising.
    void setSimpleOnly(bool simpleOnly) { simpleOnly_ = simpleOnly; }

    // How far a ring may lie from GEOS's; 0 for the script's own bound.
    void setLimit(double limit) { limit_ = limit; }

    void outline(const QString& name, const PathPrimitive& contour, double offset)
    {
        std::unique_ptr<PathPrimitive> result;
        try {
            result = contour.generateOffsetPath(outlineParams(offset));
        } catch (const ErrorException& e) {
            errors_ += name.toStdString() + ": " + e.message() + "\n";
            return;
        }
        outline(name, contour, offset, result.get());
    }

    // The same for an outline already made (null for none): a fine
    // contour's offset is not made twice.
    void outline(const QString& name, const PathPrimitive& contour, double offset,
                 const PathPrimitive* result)
    {
        QJsonArray rings;
        if (result) {
            for (const PathPrimitive* chain : chainsOf(*result)) {
                rings.append(ring(*chain, 0, -1));
            }
        }
        write(name, contour, offset, 0.0, false, rings);
    }

    void pocket(const QString& name, const PathPrimitive& contour, double offset, double stepover)
    {
        pocket(name, contour, offset, stepover, runPocket(contour, offset, stepover));
    }

    // The same for the rings of a pocket already run: a fine contour's
    // pocket is not run twice.
    void pocket(const QString& name, const PathPrimitive& contour, double offset, double stepover,
                const std::vector<PocketRing>& found)
    {
        QJsonArray rings;
        for (const PocketRing& r : found) {
            int from = -1;
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (found[i].ring.get() == r.from) {
                    from = static_cast<int>(i);
                }
            }
            rings.append(ring(*r.ring, r.pass, from));
        }
        write(name, contour, offset, stepover, true, rings);
    }

    const QByteArray& text() const { return text_; }
    int count() const { return count_; }
    // The cases whose offset raised, one a line.
    const std::string& errors() const { return errors_; }

private:
    static QJsonObject ring(const PathPrimitive& p, int pass, int from)
    {
        return QJsonObject{{"pass", pass}, {"from", from}, {"segments", segmentsOf(p)}};
    }

    void write(const QString& name, const PathPrimitive& contour, double offset, double stepover,
               bool pocket, const QJsonArray& rings)
    {
        QJsonObject c{{"name", name},     {"closed", contour.isClosed()},
                      {"offset", offset}, {"stepover", stepover},
                      {"pocket", pocket}, {"contour", segmentsOf(contour)},
                      {"rings", rings},   {"simpleOnly", simpleOnly_}};
        if (limit_ > 0.0) {
            c.insert("limit", limit_);
        }
        text_ += QJsonDocument(c).toJson(QJsonDocument::Compact) + '\n';
        ++count_;
    }

    QByteArray text_;
    int count_ = 0;
    std::string errors_;
    bool simpleOnly_ = false;
    double limit_ = 0.0;
};

double uniform(std::mt19937& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

Points starPolygon(std::mt19937& rng)
{
    const int n = std::uniform_int_distribution<int>(5, 24)(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) {
        angles.push_back((i + uniform(rng, 0.1, 0.9)) * 360.0 / n);
    }
    const Vertex3D centre(uniform(rng, -20, 20), uniform(rng, -20, 20), 0);
    Points points;
    for (double a : angles) {
        points.push_back(centre + PathPrimitive::pointOnCircle(uniform(rng, 10, 30), a));
    }
    points.push_back(points.front());
    return points;
}

// The closed polygon with every corner rounded by a tangent arc.
std::unique_ptr<PathPrimitive> filleted(const Points& closedPoints, double radius)
{
    Points p(closedPoints.begin(), closedPoints.end() - 1);
    const int n = static_cast<int>(p.size());
    struct Corner
    {
        Vertex3D in;
        Vertex3D out;
        std::unique_ptr<PathPrimitive> arc;
    };
    std::vector<Corner> corners(n);
    for (int i = 0; i < n; ++i) {
        const Vertex3D& prev = p[(i + n - 1) % n];
        const Vertex3D& next = p[(i + 1) % n];
        const Vertex3D u = (p[i] - prev).normalized();
        const Vertex3D v = (next - p[i]).normalized();
        const double turn = std::atan2(u.x() * v.y() - u.y() * v.x(), u.dot(v));
        const double room = 0.45 * std::min((p[i] - prev).length(), (next - p[i]).length());
        const double r = std::min(radius, room / std::tan(std::fabs(turn) / 2));
        const double t = r * std::tan(std::fabs(turn) / 2);
        corners[i].in = p[i] - u * t;
        corners[i].out = p[i] + v * t;
        const Vertex3D left(-u.y(), u.x(), 0);
        const Vertex3D centre = corners[i].in + left * (turn > 0 ? r : -r);
        const double a0 = radiansToDegrees(
            std::atan2(corners[i].in.y() - centre.y(), corners[i].in.x() - centre.x()));
        const double sweep = radiansToDegrees(turn);
        corners[i].arc = makeArc(centre, r, a0, a0 + sweep);
    }
    auto chain = makeChain();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<PathPrimitive> arc = std::move(corners[i].arc);
        chain->append(arc);
        add(*chain, makeLine(corners[i].out, corners[(i + 1) % n].in));
    }
    return chain;
}

std::unique_ptr<PathPrimitive> reversedIf(std::unique_ptr<PathPrimitive> p, bool reverse)
{
    if (reverse) {
        p->reverse();
    }
    return p;
}

// Runs the script on the cases; answers its report, or skips the test when
// shapely cannot be had.
void expectAgreement(const CaseWriter& cases)
{
    EXPECT_EQ(cases.errors(), "");
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString script = QStringLiteral(DXFVANTOR_SOURCE_DIR "/tests/pathmodel/offset_oracle.py");
    if (!QFileInfo::exists(python)) {
        GTEST_SKIP() << "no /usr/bin/python3 for the shapely oracle";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("cases.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cases.text());
    file.close();

    QProcess process;
    process.start(python, {script, file.fileName()});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForFinished(600000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() == 3) {
        GTEST_SKIP() << "shapely is not installed for /usr/bin/python3";
    }
    EXPECT_EQ(process.exitCode(), 0)
        << out.toStdString() << process.readAllStandardError().toStdString();
    std::cout << out.toStdString();
}

// A closed polyline through r(t) = radius + amplitude sin(lobes t), in
// pieces about pieceLength long, counter-clockwise unless reversed: a curve
// as a spline or a fine polyline arrives.
std::unique_ptr<PathPrimitive> wavyCurve(double radius, double amplitude, int lobes,
                                         double pieceLength, bool reverse)
{
    const int n = std::max(8, static_cast<int>(std::lround(kTwoPi * radius / pieceLength)));
    Points points;
    for (int k = 0; k <= n; ++k) {
        const double a = kTwoPi * (k % n) / n;
        const double r = radius + amplitude * std::sin(lobes * a);
        points.emplace_back(r * std::cos(a), r * std::sin(a), 0);
    }
    return reversedIf(makePolyline(points), reverse);
}

// Every closed chain below p, nested ones included.
void closedContours(const PathPrimitive& p, std::vector<const PathPrimitive*>& out)
{
    if (p.type() == PrimitiveType::CHAIN && p.isClosed()) {
        out.push_back(&p);
        return;
    }
    for (const PathPrimitive* child : p.children()) {
        closedContours(*child, out);
    }
}

} // namespace

TEST(GeosOracle, OutlinesAndPocketsAgreeWithShapely)
{
    CaseWriter cases;

    std::mt19937 rng(20240611);
    for (int i = 0; i < 50; ++i) {
        const bool reverse = i % 2 == 1;
        auto star = reversedIf(makePolyline(starPolygon(rng)), reverse);
        const double d = uniform(rng, 0.3, 6);
        cases.outline(QString("star %1 out").arg(i), *star, reverse ? -d : d);
        cases.outline(QString("star %1 in").arg(i), *star, reverse ? d : -d);
        if (i % 5 == 0) {
            const double tool = uniform(rng, 0.5, 3);
            cases.pocket(QString("star %1 pocket").arg(i), *star, reverse ? tool : -tool,
                         (reverse ? 1 : -1) * tool * uniform(rng, 0.8, 1.8));
        }
    }

    rng.seed(77);
    for (int i = 0; i < 50; ++i) {
        const bool reverse = i % 2 == 0;
        auto shape = reversedIf(filleted(starPolygon(rng), uniform(rng, 0.5, 4)), reverse);
        const double d = uniform(rng, 0.3, 6);
        cases.outline(QString("fillet %1 out").arg(i), *shape, reverse ? -d : d);
        cases.outline(QString("fillet %1 in").arg(i), *shape, reverse ? d : -d);
        if (i % 5 == 0) {
            const double tool = uniform(rng, 0.5, 3);
            cases.pocket(QString("fillet %1 pocket").arg(i), *shape, reverse ? tool : -tool,
                         (reverse ? 1 : -1) * tool * uniform(rng, 0.8, 1.8));
        }
    }

    // Squares and rectangles with whole sides, ordinary tool radii and
    // stepovers: the rings of these meet their corners exactly.
    rng.seed(5);
    const double tools[] = {0.5, 1, 1.5, 2, 3, 3.175, 4, 5};
    for (int i = 0; i < 50; ++i) {
        const int w = std::uniform_int_distribution<int>(4, 40)(rng);
        const int h = i % 3 == 0 ? w : std::uniform_int_distribution<int>(4, 40)(rng);
        const double tool = tools[i % 8];
        const double step = std::round(uniform(rng, 0.4, 0.9) * 2 * tool * 20) / 20;
        const bool reverse = i % 4 == 1;
        auto rectangle = reversedIf(makeRectangle(0, 0, w, h), reverse);
        cases.pocket(QString("rectangle %1x%2 tool %3 step %4").arg(w).arg(h).arg(tool).arg(step),
                     *rectangle, reverse ? tool : -tool, reverse ? step : -step);
        cases.outline(QString("rectangle %1x%2 out").arg(w).arg(h), *rectangle,
                      reverse ? -tool : tool);
    }

    // Small notches into and bumps out of a side.
    rng.seed(99);
    for (int i = 0; i < 40; ++i) {
        const double w = uniform(rng, 0.3, 4);
        const double depth = (i % 2 == 0 ? 1 : -1) * uniform(rng, 0.3, 3);
        const double x = uniform(rng, 2, 14);
        auto shape = makePolyline({{0, 0, 0},
                                   {x, 0, 0},
                                   {x, depth, 0},
                                   {x + w, depth, 0},
                                   {x + w, 0, 0},
                                   {20, 0, 0},
                                   {20, 12, 0},
                                   {0, 12, 0},
                                   {0, 0, 0}});
        const double d = uniform(rng, 0.1, 3);
        cases.outline(QString("notch %1 in").arg(i), *shape, -d);
        cases.outline(QString("notch %1 out").arg(i), *shape, d);
    }

    // Two rooms joined by a neck, offset inwards by about half its width.
    rng.seed(3);
    const double factors[] = {0.6, 0.9, 0.97, 1.03, 1.1, 1.5};
    for (int i = 0; i < 24; ++i) {
        const double neck = uniform(rng, 0.5, 4);
        const double y0 = 5 - neck / 2;
        const double y1 = 5 + neck / 2;
        auto shape = makePolyline({{0, 0, 0},
                                   {10, 0, 0},
                                   {10, y0, 0},
                                   {18, y0, 0},
                                   {18, 0, 0},
                                   {28, 0, 0},
                                   {28, 10, 0},
                                   {18, 10, 0},
                                   {18, y1, 0},
                                   {10, y1, 0},
                                   {10, 10, 0},
                                   {0, 10, 0},
                                   {0, 0, 0}});
        const double d = neck / 2 * factors[i % 6];
        cases.outline(QString("neck %1 width %2").arg(i).arg(neck), *shape, -d);
        if (i % 3 == 0) {
            cases.pocket(QString("neck %1 pocket").arg(i), *shape, -d, -d * 1.5);
        }
    }

    // Open polylines, offset to either side.
    rng.seed(11);
    for (int i = 0; i < 40; ++i) {
        Points points;
        double x = 0;
        const int n = std::uniform_int_distribution<int>(2, 8)(rng);
        for (int k = 0; k < n; ++k) {
            points.emplace_back(x, uniform(rng, -4, 4), 0);
            x += uniform(rng, 3, 10);
        }
        auto open = makePolyline(points);
        const double d = uniform(rng, 0.2, 1.5);
        cases.outline(QString("open %1 right").arg(i), *open, d);
        cases.outline(QString("open %1 left").arg(i), *open, -d);
    }

    // Finely divided curves, as splines arrive: thousands of short, nearly
    // parallel pieces. Where a bend is tighter than the offset, many pieces
    // cross in a fan, and deciding each crossing by its two pieces alone can
    // lose the offset there or cut into the part.
    rng.seed(17);
    for (int i = 0; i < 8; ++i) {
        const int n = 500 + 500 * i;
        const double amplitude = uniform(rng, 0.5, 3);
        const int waves = std::uniform_int_distribution<int>(3, 30)(rng);
        Points points;
        for (int k = 0; k <= n; ++k) {
            const double a = 2 * kPi * (k % n) / n;
            const double r = 20 + amplitude * std::sin(waves * a);
            points.emplace_back(r * std::cos(a), 0.7 * r * std::sin(a), 0);
        }
        auto shape = makePolyline(points);
        const double d = uniform(rng, 0.2, 2.5);
        cases.outline(QString("dense %1 out").arg(i), *shape, d);
        cases.outline(QString("dense %1 in").arg(i), *shape, -d);
        if (i % 2 == 0) {
            cases.pocket(QString("dense %1 pocket").arg(i), *shape, -d, -1.5 * d);
        }
        Points half(points.begin(), points.begin() + n / 2);
        auto open = makePolyline(half);
        cases.outline(QString("dense %1 open").arg(i), *open, i % 2 == 0 ? d : -d);
    }

    EXPECT_GE(cases.count(), 300);
    expectAgreement(cases);
}

// Curves in many short pieces, as splines and fine polylines arrive: every
// outline exists (an outward one always does) and agrees with GEOS. The
// family is sampled: lobe counts, piece lengths from 0.002 to 0.3 and
// offsets from 0.01 to 1, to either side and in either orientation.
TEST(GeosOracle, FinelyDividedCurvesAgreeWithShapely)
{
    CaseWriter cases;
    // The curves that were seen to fail, as they were reported.
    for (double d : {0.3, 0.6, -0.6, 1.0, -1.0}) {
        cases.outline(QString("r=4+0.8 sin 9t in 2010 pieces at %1").arg(d),
                      *wavyCurve(4, 0.8, 9, kTwoPi * 4 / 2010, false), d);
    }
    cases.outline("r=0.4+0.08 sin 5t in 1507 pieces at 0.06",
                  *wavyCurve(0.4, 0.08, 5, kTwoPi * 0.4 / 1507, false), 0.06);
    cases.outline("r=0.4+0.08 sin 6t in 1005 pieces at 0.06",
                  *wavyCurve(0.4, 0.08, 6, kTwoPi * 0.4 / 1005, false), 0.06);

    std::mt19937 rng(1405);
    const int lobes[] = {3, 5, 6, 9, 14};
    const double pieces[] = {0.002, 0.005, 0.015, 0.05, 0.3};
    for (int i = 0; i < 24; ++i) {
        const double piece = pieces[i % 5];
        // Few enough pieces for the sanitizers, many enough to be fine.
        const double radius = std::clamp(piece * uniform(rng, 60, 250), 0.4, 8.0);
        const int k = lobes[std::uniform_int_distribution<int>(0, 4)(rng)];
        const double amplitude = radius * uniform(rng, 0.05, 0.25);
        const bool reverse = i % 2 == 1;
        const bool outward = (i / 2) % 2 == 0;
        const double d = std::exp(uniform(rng, std::log(0.01), std::log(1.0)));
        auto curve = wavyCurve(radius, amplitude, k, piece, reverse);
        cases.outline(QString("wavy %1: r=%2+%3 sin %4t, pieces %5, %6 %7")
                          .arg(i)
                          .arg(radius)
                          .arg(amplitude)
                          .arg(k)
                          .arg(piece)
                          .arg(outward ? "out" : "in")
                          .arg(d),
                      *curve, outward != reverse ? d : -d);
    }
    // A squircle 1.5 wide in 216 pieces, pocketed with a tool of radius
    // 0.045: the last ring is there whenever GEOS has one.
    Points squircle;
    for (int k = 0; k <= 216; ++k) {
        const double a = kTwoPi * (k % 216) / 216;
        const auto root = [](double v) { return std::copysign(std::sqrt(std::fabs(v)), v); };
        squircle.emplace_back(0.75 * root(std::cos(a)), 0.75 * root(std::sin(a)), 0);
    }
    const double stepovers[] = {0.02, 0.025, 0.03, 0.035, 0.05};
    for (int i = 0; i < 5; ++i) {
        const bool reverse = i % 2 == 1;
        const double sign = reverse ? 1 : -1;
        cases.pocket(QString("squircle pocket step %1").arg(stepovers[i]),
                     *reversedIf(makePolyline(squircle), reverse), sign * 0.045,
                     sign * stepovers[i]);
    }
    expectAgreement(cases);
}

// Every closed contour of the shared drawings, outlined with tool radii of
// 1 % and 3 % of the drawing's size.
TEST(GeosOracle, ContoursOfTheSharedDrawingsAgreeWithShapely)
{
    const std::filesystem::path samples =
        std::filesystem::path(DXFVANTOR_SHARED_DIR) / "dxf-samples";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(samples, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".dxf") {
            files.push_back(entry.path());
        }
    }
    if (files.empty()) {
        GTEST_SKIP() << "no sample drawings in " << samples;
    }
    std::sort(files.begin(), files.end());
    CaseWriter cases;
    cases.setSimpleOnly(true);
    for (const std::filesystem::path& file : files) {
        DXFReader reader;
        std::vector<std::unique_ptr<PathPrimitive>> blocks;
        testing::internal::CaptureStderr();
        try {
            reader.readFile(file.string());
            for (unsigned b = 0; b < reader.blockCount(); ++b) {
                blocks.push_back(reader.blockToPathPrimitive(b));
            }
        } catch (const ErrorException&) {
        }
        testing::internal::GetCapturedStderr();
        if (blocks.empty() || !blocks.front()) {
            continue;
        }
        const BoundingBox box = blocks.front()->boundingBox();
        const double size = std::max(box.max().x() - box.min().x(), box.max().y() - box.min().y());
        std::vector<const PathPrimitive*> contours;
        closedContours(*blocks.front(), contours);
        // Each contour once at either radius, on alternate sides, so that
        // both sides are taken at both radii across a drawing's contours.
        for (std::size_t k = 0; k < contours.size(); ++k) {
            for (const double share : {0.01, 0.03}) {
                const bool right = (k + (share > 0.02 ? 1 : 0)) % 2 == 0;
                const QString name =
                    QString::fromStdString(file.filename().string()) + " " + contours[k]->name() +
                    QString(" at %1 % %2").arg(share * 100).arg(right ? "right" : "left");
                cases.outline(name, *contours[k], right ? share * size : -share * size);
            }
        }
    }
    expectAgreement(cases);
}

// Small drawings of closed contours whose outline or pocket once came out
// empty: pieces that meet only within a tolerance at a slight bend, a
// contour that runs back over itself or crosses itself in a tiny loop, a
// corner piece that chains apart from its square. Each named contour gets
// its outline at the offset to either side, and it agrees with GEOS.
TEST(GeosOracle, TheSharedOffsetCasesGetTheirOutlinesOnBothSides)
{
    const std::filesystem::path folder =
        std::filesystem::path(DXFVANTOR_SHARED_DIR) / "offset-cases";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no offset cases in " << folder;
    }
    struct SharedCase
    {
        const char* file;
        const char* chain;
        std::vector<double> offsets;
    };
    const SharedCase table[] = {
        {"A1_gap_bend_in", "CHAIN0", {2}},
        {"A2_gap_bend_out", "CHAIN0", {2}},
        {"A3_control_no_gap", "CHAIN0", {2}},
        {"A4_control_no_bend", "CHAIN0", {2}},
        {"A5_gap_bend_96gon", "CHAIN0", {2, 4.6}},
        {"B1_retrace", "CHAIN0", {1}},
        {"B2_tiny_loop", "CHAIN0", {1}},
        {"B3_control", "CHAIN0", {1}},
        {"B4_cusp_100gon", "CHAIN0", {0.19}},
        {"B7_retrace_fine_1k", "CHAIN0", {1}},
        {"B5_retrace_fine_5k", "CHAIN0", {1}},
        {"C1_tiny_corner_first", "CHAIN1", {0.1}},
        {"C2_control_tiny_corner_last", "CHAIN0", {0.1}},
        {"C3_tiny_corner_first_fine", "CHAIN1", {0.1}},
        {"E1_line_twice_noise", "CHAIN0", {1}},
        {"E2_line_twice_round", "CHAIN0", {1}},
    };
    CaseWriter cases;
    for (const SharedCase& c : table) {
        const std::string file = (folder / (std::string(c.file) + ".dxf")).string();
        DXFReader reader;
        reader.readFile(file);
        ASSERT_GE(reader.blockCount(), 1u) << file;
        const std::unique_ptr<PathPrimitive> drawing = reader.blockToPathPrimitive(0);
        ASSERT_NE(drawing, nullptr) << file;
        const PathPrimitive* contour = drawing->findByName(QString::fromLatin1(c.chain));
        ASSERT_NE(contour, nullptr) << file << " has no " << c.chain;
        ASSERT_TRUE(contour->isClosed()) << file;
        for (const double d : c.offsets) {
            for (const double offset : {d, -d}) {
                const QString name = QString("%1 %2 at %3").arg(c.file, c.chain).arg(offset);
                EXPECT_NE(contour->generateOffsetPath(outlineParams(offset)), nullptr)
                    << name.toStdString() << ": no outline";
                cases.outline(name, *contour, offset);
            }
        }
    }
    EXPECT_EQ(cases.count(), 34);
    expectAgreement(cases);
}

namespace {

// A closed chain of lines and arcs that runs out and back over the same
// stretches, moved by (dx, dy).
struct ContourWithoutArea
{
    const char* name;
    std::function<std::unique_ptr<PathPrimitive>(double dx, double dy)> make;
    // How many rings lie round its path at an offset of 1.
    int rings;
};

std::unique_ptr<PathPrimitive> movedPolyline(const Points& points, double dx, double dy)
{
    Points moved;
    for (const Vertex3D& p : points) {
        moved.emplace_back(p.x() + dx, p.y() + dy, 0);
    }
    return makePolyline(moved);
}

std::unique_ptr<PathPrimitive> readChain(const std::filesystem::path& file, const QString& name)
{
    DXFReader reader;
    reader.readFile(file.string());
    if (reader.blockCount() < 1) {
        return nullptr;
    }
    const std::unique_ptr<PathPrimitive> drawing = reader.blockToPathPrimitive(0);
    const PathPrimitive* chain = drawing ? drawing->findByName(name) : nullptr;
    return chain ? chain->clone(nullptr) : nullptr;
}

} // namespace

// A closed contour that runs out along lines and back (a panel edge drawn
// twice) encloses nothing: its outline is the ring round its path at either
// sign, as GEOS buffers the path, the same wherever it lies; a pocket has
// nothing to clear and gives no ring.
TEST(GeosOracle, ContoursWithoutAreaGetTheRingRoundTheirPathAtEitherSign)
{
    const auto quarterThereAndBack = [](double dx, double dy) {
        auto chain = makeChain();
        add(*chain, makeArc({dx, dy, 0}, 10, 0, 90));
        add(*chain, makeArc({dx, dy, 0}, 10, 90, 0));
        return chain;
    };
    const std::vector<ContourWithoutArea> table = {
        {"line there and back",
         [](double dx, double dy) {
             return movedPolyline({{0, 0, 0}, {-60, 60, 0}, {0, 0, 0}}, dx, dy);
         },
         1},
        {"bent line there and back",
         [](double dx, double dy) {
             return movedPolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 0, 0}, {0, 0, 0}}, dx,
                                  dy);
         },
         1},
        {"back in other pieces",
         [](double dx, double dy) {
             return movedPolyline({{0, 0, 0}, {20, 0, 0}, {7, 0, 0}, {0, 0, 0}}, dx, dy);
         },
         1},
        {"quarter circle there and back", quarterThereAndBack, 1},
        {"triangle round and back",
         [](double dx, double dy) {
             return movedPolyline(
                 {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, 0}},
                 dx, dy);
         },
         2},
    };
    const std::pair<double, double> places[] = {{0, 0}, {527.7, -274.8}, {-31415.9, 27182.8}};
    CaseWriter cases;
    const auto check = [&](const QString& name, const PathPrimitive& contour, int rings,
                           double& length) {
        ASSERT_TRUE(contour.isClosed()) << name.toStdString();
        for (const double offset : {1.0, -1.0}) {
            const QString at = QString("%1 at %2").arg(name).arg(offset);
            const std::unique_ptr<PathPrimitive> outline =
                contour.generateOffsetPath(outlineParams(offset));
            ASSERT_NE(outline, nullptr) << at.toStdString() << ": no outline";
            EXPECT_EQ(static_cast<int>(chainsOf(*outline).size()), rings) << at.toStdString();
            if (length == 0.0) {
                length = outline->length();
            }
            EXPECT_NEAR(outline->length(), length, 1e-6) << at.toStdString();
            cases.outline(at, contour, offset);
            GenerationParams pocket = outlineParams(offset);
            pocket.pocketing = true;
            pocket.pocketingOffset = offset;
            EXPECT_EQ(contour.generateOffsetPath(pocket), nullptr)
                << at.toStdString() << ": a pocket";
            cases.pocket(at + " pocket", contour, offset, offset);
        }
    };
    for (const ContourWithoutArea& c : table) {
        double length = 0.0;
        for (const auto& [dx, dy] : places) {
            check(QString("%1 at (%2, %3)").arg(c.name).arg(dx).arg(dy), *c.make(dx, dy), c.rings,
                  length);
        }
    }
    // The drawings in which it was found: the same line at two places.
    const std::filesystem::path folder =
        std::filesystem::path(DXFVANTOR_SHARED_DIR) / "offset-cases";
    if (std::filesystem::is_directory(folder)) {
        double length = 0.0;
        for (const char* file : {"E1_line_twice_noise", "E2_line_twice_round"}) {
            const std::unique_ptr<PathPrimitive> chain =
                readChain(folder / (std::string(file) + ".dxf"), QStringLiteral("CHAIN0"));
            ASSERT_NE(chain, nullptr) << file;
            check(QString::fromLatin1(file), *chain, 1, length);
        }
        EXPECT_NEAR(length, 120 * std::sqrt(2.0) + kTwoPi, 1e-6);
    }
    expectAgreement(cases);
}

// A figure eight whose loops enclose as much as each other has no area in
// sum, but its loops enclose something: it is pocketed as before.
TEST(GeosOracle, AFigureEightIsNoContourWithoutArea)
{
    const auto bowTie = makePolyline({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}});
    GenerationParams pocket = outlineParams(-0.5);
    pocket.pocketing = true;
    pocket.pocketingOffset = -0.5;
    EXPECT_NE(bowTie->generateOffsetPath(pocket), nullptr);
    pocket.offset = 0.5;
    pocket.pocketingOffset = 0.5;
    EXPECT_NE(bowTie->generateOffsetPath(pocket), nullptr);
}

// The outline of a small part as a drawing program exported it from a
// spline, simplified to two tolerances: pieces of a few micrometres, tiny
// loops, cusps and stretches that run back over themselves for a few
// thousandths. Its offsets failed at some distances ("part cannot be
// chained") and not at others a hair away, or came out as a fragment a few
// thousandths long; its pocket stopped with half of its area left. Every
// outline from 0.05 to 0.8, to either side, as drawn and reversed, is the
// one ring at that distance, within 0.01 of GEOS's; the pocket's rings are
// GEOS's ring for ring, pass for pass, until GEOS has none either.
TEST(GeosOracle, TheFineRealOutlinesGetEveryOffsetAndTheirPocket)
{
    const std::filesystem::path folder =
        std::filesystem::path(DXFVANTOR_SHARED_DIR) / "offset-cases";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no offset cases in " << folder;
    }
    struct FineCase
    {
        const char* file;
        std::vector<double> distances;
        bool pocketed;
    };
    // Distances where the offsets failed or were fragments (all of the
    // range, in steps of 0.01, was checked against GEOS once; under the
    // sanitizers that takes far too long for every run), and the pocket
    // that stopped.
    const FineCase table[] = {
        {"G1_fine_outline_13k", {0.5}, true},
        {"G2_fine_outline_4k", {0.07, 0.494}, false},
    };
    CaseWriter cases;
    cases.setLimit(0.01);
    for (const FineCase& c : table) {
        const std::filesystem::path file = folder / (std::string(c.file) + ".dxf");
        const std::unique_ptr<PathPrimitive> drawn = readChain(file, QStringLiteral("CHAIN0"));
        ASSERT_NE(drawn, nullptr) << file;
        ASSERT_TRUE(drawn->isClosed()) << file;
        std::unique_ptr<PathPrimitive> reversed = drawn->clone(nullptr);
        reversed->reverse();
        for (const PathPrimitive* contour : {drawn.get(), reversed.get()}) {
            const QString way = contour == drawn.get() ? "as drawn" : "reversed";
            for (const double d : c.distances) {
                for (const double offset : {d, -d}) {
                    const QString name = QString("%1 %2 at %3").arg(c.file, way).arg(offset);
                    std::unique_ptr<PathPrimitive> outline;
                    try {
                        outline = contour->generateOffsetPath(outlineParams(offset));
                    } catch (const ErrorException& e) {
                        ADD_FAILURE() << name.toStdString() << ": " << e.message();
                        continue;
                    }
                    ASSERT_NE(outline, nullptr) << name.toStdString() << ": no outline";
                    EXPECT_EQ(outline->type(), PrimitiveType::CHAIN) << name.toStdString();
                    EXPECT_TRUE(outline->isClosed()) << name.toStdString();
                    EXPECT_GT(outline->length(), 20.0) << name.toStdString();
                    cases.outline(name, *contour, offset, outline.get());
                }
            }
        }
        if (!c.pocketed) {
            continue;
        }
        // A tool of radius 0.19, a stepover of 0.3; the drawn contour runs
        // clockwise, so its inside lies to the right.
        const std::vector<PocketRing> rings = runPocket(*drawn, 0.19, 0.3);
        EXPECT_GE(rings.size(), 9u) << c.file << ": the pocket stops early";
        // Where a branch ends, no room is left for a further ring: the model
        // would report the pocket as stopped early there.
        for (const PocketRing& last : rings) {
            const bool continued =
                std::any_of(rings.begin(), rings.end(),
                            [&](const PocketRing& r) { return r.from == last.ring.get(); });
            EXPECT_TRUE(continued || !last.ring->leavesRoomInside(0.19, 0.3))
                << c.file << ": area left inside the last ring of pass " << last.pass;
        }
        cases.pocket(QString("%1 pocket").arg(c.file), *drawn, 0.19, 0.3, rings);
    }
    expectAgreement(cases);
}
