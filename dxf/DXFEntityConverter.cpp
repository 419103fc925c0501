#include "dxf/DXFEntityConverter.h"

#include "dxf/DXFEntity.h"
#include "dxf/DXFEntity_Arc.h"
#include "dxf/DXFEntity_Circle.h"
#include "dxf/DXFEntity_Ellipse.h"
#include "dxf/DXFEntity_Insert.h"
#include "dxf/DXFEntity_LWPolyLine.h"
#include "dxf/DXFEntity_Line.h"
#include "dxf/DXFEntity_Point.h"
#include "dxf/DXFEntity_PolyLine.h"
#include "dxf/DXFEntity_Spline.h"
#include "dxf/DXFEntity_Vertex.h"
#include "dxf/DXFNumber.h"
#include "dxf/DXFSkippedEntities.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"
#include "pathmodel/Matrix3x3.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"

#include <QString>

#include <cmath>

namespace {

const char* const kSource = ".\\DXFEntityConverter";

// Segments of a whole turn of an ellipse; a part of a turn gets its share.
constexpr int kEllipseSegmentsPerTurn = 128;
constexpr int kMinEllipseSegments = 4;

// Whether geometry written in the plane of this extrusion direction is
// mirrored in world coordinates: no for (0, 0, 1), yes for (0, 0, -1). Any
// other plane is refused: the path model works in the XY plane.
bool isMirrored(const Vertex3D& extrusion)
{
    const double length = extrusion.length();
    if (length > 0.0 && std::isfinite(length) &&
        std::fabs(extrusion.x() / length) <= kAngleTolerance &&
        std::fabs(extrusion.y() / length) <= kAngleTolerance) {
        return extrusion.z() < 0.0;
    }
    raiseError("extrusion direction not supported", kSource, 101);
}

// A point of a plane with extrusion (0, 0, -1) in world coordinates.
Vertex3D toWorld(const Vertex3D& p, bool mirrored)
{
    return mirrored ? Vertex3D(-p.x(), p.y(), -p.z()) : p;
}

bool isFinite(const Vertex3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Whether a box and its size lie within the finite numbers. A line from
// -9e307 to 9e307 has finite end points but no finite length or direction:
// every computation that measures it (offsets, boxes, the pieces of its tool
// path) gives infinities and NaNs.
bool isFinite(const BoundingBox& box)
{
    return !box.isValid() ||
           (isFinite(box.min()) && isFinite(box.max()) && isFinite(box.max() - box.min()));
}

// Far below the largest number: no length or box made of numbers this small
// leaves the finite numbers, so drawings of any real size are never measured
// twice.
constexpr double kSafeMagnitude = 1e300;

bool isSafe(const Vertex3D& v)
{
    return std::fabs(v.x()) <= kSafeMagnitude && std::fabs(v.y()) <= kSafeMagnitude &&
           std::fabs(v.z()) <= kSafeMagnitude;
}

// Whether the length of a line or an arc, and the box of an arc, lie within
// the finite numbers (a line's box does when its length does). The length is
// computed so that it overflows only where it is itself beyond the numbers.
bool isMeasurable(const PathPrimitive& p)
{
    if (p.type() == PrimitiveType::LINE) {
        const Vertex3D d = p.endpoint(true) - p.endpoint(false);
        return isSafe(d) || (isFinite(d) && std::isfinite(std::hypot(d.x(), d.y(), d.z())));
    }
    if (p.type() == PrimitiveType::ARC) {
        if (isSafe(p.center()) && std::fabs(p.radius()) <= kSafeMagnitude) {
            return true;
        }
        const double span =
            !p.isClosed() && p.startAngle() == p.endAngle()
                ? 0.0
                : arcSpan(p.startAngle(), p.endAngle(), p.endAngle() >= p.startAngle());
        return std::isfinite(std::fabs(p.radius()) * degreesToRadians(span)) &&
               isFinite(p.boundingBox());
    }
    return true;
}

// Geometry that overflowed while it was computed, or that cannot be measured,
// is not converted. The children are not looked at: every piece of a chain is
// checked as it is appended, and its builder checks the extent of the whole.
void requireFiniteFields(const PathPrimitive& p)
{
    if (!isFinite(p.endpoint(false)) || !isFinite(p.endpoint(true)) || !isFinite(p.center()) ||
        !std::isfinite(p.radius()) || !std::isfinite(p.startAngle()) ||
        !std::isfinite(p.endAngle()) || !isMeasurable(p)) {
        raiseNumberOutOfRange();
    }
}

// The fields of a whole tree, once it was moved.
void requireFiniteTree(const PathPrimitive& p)
{
    requireFiniteFields(p);
    for (const PathPrimitive* child : p.children()) {
        requireFiniteTree(*child);
    }
}

// And the extent of a chain as a whole.
void requireFinite(const PathPrimitive& p)
{
    requireFiniteTree(p);
    if (p.type() == PrimitiveType::CHAIN && !isFinite(p.boundingBox())) {
        raiseNumberOutOfRange();
    }
}

// Whether adding the offset changes no number at all: adding -0 leaves every
// number as it is, while adding +0 would turn -0 into +0. The offset of a block
// whose base point is the origin is (-0, -0, -0).
bool isIdentityOffset(const Vertex3D& offset)
{
    const auto unchanging = [](double c) { return c == 0.0 && std::signbit(c); };
    return unchanging(offset.x()) && unchanging(offset.y()) && unchanging(offset.z());
}

// The part from a to b: a line, or for a bulge other than 0 the arc whose
// included angle is 4 atan(bulge), counter-clockwise for a positive bulge. An
// arc too flat to be told from its chord stays a line.
std::unique_ptr<PathPrimitive> segment(const Vertex3D& a, const Vertex3D& b, double bulge)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (bulge != 0.0 && (dx != 0.0 || dy != 0.0)) {
        // The centre lies on the perpendicular through the chord's midpoint,
        // (1 - bulge^2) / (4 bulge) chord lengths to the left of the chord.
        const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
        const Vertex3D centre(0.5 * (a.x() + b.x()) - dy * k, 0.5 * (a.y() + b.y()) + dx * k,
                              a.z());
        const double radius = std::hypot(dx, dy) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
        const double start = radiansToDegrees(std::atan2(a.y() - centre.y(), a.x() - centre.x()));
        auto arc = std::make_unique<PathPrimitive>();
        arc->initArc(centre, radius, start, start + radiansToDegrees(4.0 * std::atan(bulge)));
        if (!arc->isDegenerate()) {
            return arc;
        }
    }
    auto line = std::make_unique<PathPrimitive>();
    line->initLine(a, b);
    return line;
}

std::unique_ptr<PathPrimitive> newChain()
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    return chain;
}

} // namespace

// Builds a chain point by point. A point equal to the last point kept is left
// out; every other point is joined to the last point kept, so that a piece the
// chain would refuse never opens a gap in it.
class DXFEntityConverter::PointChain
{
public:
    explicit PointChain(PathPrimitive& chain) : chain_(chain) {}

    PathPrimitive& chain() const { return chain_; }

    // The point, then the bulge of the piece from it to the next point.
    void add(const Vertex3D& p, double bulge = 0.0)
    {
        if (!hasPoint_) {
            first_ = p;
            last_ = p;
            hasPoint_ = true;
        } else if (p != last_) {
            appendPiece(last_, p, bulge_);
            last_ = p;
        }
        bulge_ = bulge;
    }

    // The piece back to the first point, unless the chain already ends there.
    void close()
    {
        if (hasPoint_ && first_ != last_) {
            appendPiece(last_, first_, bulge_);
            last_ = first_;
        }
    }

    // Raises "number out of range" when the pieces together reach across more
    // than the finite numbers, each of them measurable as it may be.
    void requireFiniteExtent() const
    {
        if (!hasFiniteExtent()) {
            raiseNumberOutOfRange();
        }
    }
    bool hasFiniteExtent() const { return !hasPiece_ || isFinite(high_ - low_); }

private:
    void appendPiece(const Vertex3D& a, const Vertex3D& b, double bulge)
    {
        std::unique_ptr<PathPrimitive> piece = segment(a, b, bulge);
        requireFiniteFields(*piece);
        if (piece->type() == PrimitiveType::ARC) {
            const BoundingBox box = piece->boundingBox();
            extend(box.min());
            extend(box.max());
        } else {
            extend(a);
            extend(b);
        }
        chain_.append(piece);
    }

    void extend(const Vertex3D& p)
    {
        if (!hasPiece_) {
            low_ = p;
            high_ = p;
            hasPiece_ = true;
            return;
        }
        low_ = Vertex3D(std::min(low_.x(), p.x()), std::min(low_.y(), p.y()),
                        std::min(low_.z(), p.z()));
        high_ = Vertex3D(std::max(high_.x(), p.x()), std::max(high_.y(), p.y()),
                         std::max(high_.z(), p.z()));
    }

    PathPrimitive& chain_;
    Vertex3D first_;
    Vertex3D last_;
    bool hasPoint_ = false;
    double bulge_ = 0.0;
    // The box of the pieces so far.
    Vertex3D low_;
    Vertex3D high_;
    bool hasPiece_ = false;
};

DXFEntityConverter::DXFEntityConverter(std::string blockName, const RefusedInserts& refusedInserts,
                                       DXFSkippedEntities& skipped)
    : blockName_(std::move(blockName)), refusedInserts_(refusedInserts), skipped_(skipped)
{
}

DXFEntityConverter::~DXFEntityConverter() = default;

std::unique_ptr<PathPrimitive> DXFEntityConverter::toPathPrimitive(const DXFEntity& entity)
{
    const bool partOfPolyLine =
        entity.type() == DXFEntityType::Vertex || entity.type() == DXFEntityType::SeqEnd;
    if (!partOfPolyLine) {
        finish();
    }
    try {
        std::unique_ptr<PathPrimitive> product = convert(entity);
        if (product) {
            requireFiniteFields(*product);
        }
        return product;
    } catch (const ErrorException& e) {
        reportSkipped(entity.kind(), e.message());
    } catch (const InfoException& e) {
        reportSkipped(entity.kind(), e.message());
    }
    return nullptr;
}

bool DXFEntityConverter::place(PathPrimitive& product, const std::string& kind,
                               const Vertex3D& offset) const
{
    if (beyondNumbers_.count(&product) != 0) {
        try {
            raiseNumberOutOfRange();
        } catch (const ErrorException& e) {
            reportSkipped(kind, e.message());
        }
        return false;
    }
    // Each product was checked when it was made; a pass over every primitive
    // that changes nothing is worth skipping in a large drawing.
    if (isIdentityOffset(offset)) {
        return true;
    }
    product.translate(offset);
    try {
        requireFinite(product);
    } catch (const ErrorException& e) {
        reportSkipped(kind, e.message());
        return false;
    }
    return true;
}

void DXFEntityConverter::finish()
{
    try {
        endPolyLine();
    } catch (const ErrorException& e) {
        reportSkipped("SEQEND", e.message());
    }
}

std::unique_ptr<PathPrimitive> DXFEntityConverter::convert(const DXFEntity& entity)
{
    switch (entity.type()) {
    case DXFEntityType::Line: {
        const auto& line = static_cast<const DXFEntity_Line&>(entity);
        auto p = std::make_unique<PathPrimitive>();
        p->initLine(line.start(), line.end());
        return p;
    }
    case DXFEntityType::Point: {
        auto p = std::make_unique<PathPrimitive>();
        p->initPoint(static_cast<const DXFEntity_Point&>(entity).location());
        return p;
    }
    case DXFEntityType::Arc:
        return convertArc(static_cast<const DXFEntity_Arc&>(entity));
    case DXFEntityType::Circle:
        return convertCircle(static_cast<const DXFEntity_Circle&>(entity));
    case DXFEntityType::Ellipse:
        return convertEllipse(static_cast<const DXFEntity_Ellipse&>(entity));
    case DXFEntityType::LWPolyLine:
        return convertLWPolyLine(static_cast<const DXFEntity_LWPolyLine&>(entity));
    case DXFEntityType::Spline:
        return convertSpline(static_cast<const DXFEntity_Spline&>(entity));
    case DXFEntityType::Insert:
        return convertInsert(static_cast<const DXFEntity_Insert&>(entity));
    case DXFEntityType::PolyLine:
        return beginPolyLine(static_cast<const DXFEntity_PolyLine&>(entity));
    case DXFEntityType::Vertex:
        addVertex(static_cast<const DXFEntity_Vertex&>(entity));
        return nullptr;
    case DXFEntityType::SeqEnd:
        endPolyLine();
        return nullptr;
    case DXFEntityType::Unknown:
        break;
    }
    return nullptr;
}

// DXF arcs run counter-clockwise from start to end, the entity's end angle is
// never below its start angle. Mirrored, the arc runs the other way round:
// its angles become 180 degrees minus the other end's.
std::unique_ptr<PathPrimitive> DXFEntityConverter::convertArc(const DXFEntity_Arc& arc) const
{
    const bool mirrored = isMirrored(arc.extrusion());
    double start = arc.startAngle();
    double end = arc.endAngle();
    if (mirrored) {
        const double mirroredStart = 180.0 - end;
        end = 180.0 - start;
        start = mirroredStart;
    }
    auto p = std::make_unique<PathPrimitive>();
    p->initArc(toWorld(arc.centre(), mirrored), arc.radius(), start, end);
    return p;
}

std::unique_ptr<PathPrimitive>
DXFEntityConverter::convertCircle(const DXFEntity_Circle& circle) const
{
    const bool mirrored = isMirrored(circle.extrusion());
    auto p = std::make_unique<PathPrimitive>();
    p->initCircle(toWorld(circle.centre(), mirrored), circle.radius());
    return p;
}

// The centre and the major axis of an ellipse are world coordinates; the
// extrusion direction decides on which side of the major axis the minor axis
// lies, and so which way the parameter runs.
std::unique_ptr<PathPrimitive>
DXFEntityConverter::convertEllipse(const DXFEntity_Ellipse& ellipse) const
{
    const bool mirrored = isMirrored(ellipse.extrusion());
    const Vertex3D centre = ellipse.centre();
    const Vertex3D major = ellipse.majorAxis();
    const Vertex3D minor =
        rotationAboutZ(mirrored ? -kPi / 2.0 : kPi / 2.0) * major * ellipse.ratio();
    const auto at = [&](double t) { return centre + major * std::cos(t) + minor * std::sin(t); };

    // The entity's span never exceeds a whole turn.
    const double span = ellipse.endParam() - ellipse.startParam();
    int n = std::abs(static_cast<int>(span / kTwoPi * kEllipseSegmentsPerTurn));
    if (n < kMinEllipseSegments) {
        n = kMinEllipseSegments;
    }
    const double step = span / n;

    // One piece at most per step.
    std::unique_ptr<PathPrimitive> chain = newChain();
    chain->reserveParts(static_cast<std::size_t>(n));
    PointChain points(*chain);
    double t = ellipse.startParam();
    points.add(at(t));
    for (int i = 0; i < n; ++i) {
        t += step;
        points.add(at(t));
    }
    points.requireFiniteExtent();
    chain->finalise();
    return chain;
}

std::unique_ptr<PathPrimitive>
DXFEntityConverter::convertLWPolyLine(const DXFEntity_LWPolyLine& polyline) const
{
    const DXFEntityList<Vertex3D>& vertices = polyline.vertices();
    if (vertices.size() < 2) {
        raiseInfo("LWPolyline with less than 2 vertices - WTF???", ".\\DXFEntity", 291);
    }
    const bool mirrored = isMirrored(polyline.extrusion());
    std::unique_ptr<PathPrimitive> chain = newChain();
    // One piece at most per side.
    chain->reserveParts(polyline.closed() ? vertices.size() : vertices.size() - 1);
    PointChain points(*chain);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Mirrored, a counter-clockwise bulge turns clockwise.
        const double bulge = polyline.bulges()[i];
        points.add(toWorld(vertices[i], mirrored), mirrored ? -bulge : bulge);
    }
    if (polyline.closed()) {
        points.close();
    }
    points.requireFiniteExtent();
    chain->finalise();
    return chain;
}

std::unique_ptr<PathPrimitive>
DXFEntityConverter::convertSpline(const DXFEntity_Spline& spline) const
{
    std::unique_ptr<PathPrimitive> chain = newChain();
    // One piece at most per sampled point after the first.
    if (!spline.points().empty()) {
        chain->reserveParts(spline.points().size() - 1);
    }
    PointChain points(*chain);
    for (const Vertex3D& p : spline.points()) {
        points.add(p);
    }
    points.requireFiniteExtent();
    chain->finalise();
    return chain;
}

// The path model places a block instance by a rotation and an offset only.
std::unique_ptr<PathPrimitive>
DXFEntityConverter::convertInsert(const DXFEntity_Insert& insert) const
{
    if (insert.blockName() == "ROOT") {
        raiseError("block instance of the document root", kSource, 102);
    }
    const auto refused = refusedInserts_.find(&insert);
    if (refused != refusedInserts_.end()) {
        switch (refused->second) {
        case InsertRefusal::ClosesCycle:
            raiseError("block instance would close a cycle of blocks", kSource, 103);
        case InsertRefusal::NestedTooDeep:
            raiseError("block instances nested more than " + std::to_string(kMaxInsertDepth) +
                           " levels deep",
                       kSource, 106);
        case InsertRefusal::OutOfRange:
            raiseNumberOutOfRange();
        case InsertRefusal::TooManyCopies:
            raiseError("block instance would make its part place more than " +
                           std::to_string(kMaxPlacedCopies) + " copies of blocks",
                       kSource, 107);
        }
    }
    if (isMirrored(insert.extrusion())) {
        raiseError("mirrored block instance cannot be placed", kSource, 104);
    }
    // The z factor only scales heights, and flat blocks are written with any
    // z factor, 0 included.
    const Vertex3D scale = insert.scale();
    if (std::fabs(scale.x() - 1.0) > kScaleTolerance ||
        std::fabs(scale.y() - 1.0) > kScaleTolerance) {
        raiseError("scaled block instance cannot be placed", kSource, 105);
    }
    auto p = std::make_unique<PathPrimitive>();
    p->initInsert(QString::fromStdString(insert.blockName()), insert.insertionPoint(),
                  insert.rotation(), insert.columnCount(), insert.rowCount(),
                  insert.columnSpacing(), insert.rowSpacing());
    return p;
}

// The VERTEX entities of a POLYLINE that is left out find no chain and go
// with it.
std::unique_ptr<PathPrimitive> DXFEntityConverter::beginPolyLine(const DXFEntity_PolyLine& polyline)
{
    // A 3-D polyline lies in world coordinates; a 2-D one in the plane of its
    // extrusion direction.
    constexpr std::size_t k3DPolyLineFlag = 3;
    const bool mirrored = !polyline.flags()[k3DPolyLineFlag] && isMirrored(polyline.extrusion());
    std::unique_ptr<PathPrimitive> chain = newChain();
    polyLine_ = std::make_unique<PointChain>(*chain);
    polyLineClosed_ = polyline.closed();
    polyLineMirrored_ = mirrored;
    return chain;
}

void DXFEntityConverter::addVertex(const DXFEntity_Vertex& vertex)
{
    if (!polyLine_ || vertex.splineFrameControlPoint()) {
        return;
    }
    const double bulge = polyLineMirrored_ ? -vertex.bulge() : vertex.bulge();
    polyLine_->add(toWorld(vertex.location(), polyLineMirrored_), bulge);
}

void DXFEntityConverter::endPolyLine()
{
    if (!polyLine_) {
        return;
    }
    std::unique_ptr<PointChain> polyLine = std::move(polyLine_);
    if (polyLineClosed_) {
        polyLine->close();
    }
    polyLine->chain().finalise();
    // The chain was handed out with the POLYLINE: it is left out when it is
    // placed.
    if (!polyLine->hasFiniteExtent()) {
        beyondNumbers_.insert(&polyLine->chain());
    }
}

void DXFEntityConverter::reportSkipped(const std::string& kind, const std::string& reason) const
{
    skipped_.add("DXF block \"" + blockName_ + "\": " + kind + " skipped: " + reason, reason);
}
