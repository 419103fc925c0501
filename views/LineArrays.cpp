/*
 * Records what the painter sends into flat arrays of float line ends, grouped into runs of one
 * colour and stipple. Vertices closer than thinning_ are left out while up to eight lines stay
 * open to be continued. Segments that a cover (another finished LineArrays) already holds are
 * skipped; a cursor follows the cover in order and falls back to a hash index. finish() closes the
 * open lines, merges the runs and regroups them by stipple, so that each stipple is drawn by one
 * call. The depth buffer then keeps the painter's order, using each run's number as its depth.
 * rescale, draw and segments read the layout that finish() produces.
 */
#include "views/LineArrays.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Lines kept open at once for pieces to continue; the pieces of the passes of
// a tool path arrive interleaved.
constexpr std::size_t kOpenLines = 8;

// Segments drawn by one call: the renderer's memory for a call then stays
// the same, however many there are.
constexpr std::size_t kSegmentsPerCall = std::size_t(1) << 14;

// Segments of a cover passed over when the one recorded is not the next of
// them: a chevron that one of them has and the other has not.
constexpr std::size_t kCoverSkips = 3;

// The index of a cover's segments.
constexpr std::uint64_t kEmptySlot = ~std::uint64_t(0);
// An index slot holds the low half of the hash, shifted into its high 32 bits as the fingerprint,
// and the entry in its low 32 bits. A slot of all ones is empty.
constexpr std::uint64_t kFingerprintBits = 0xFFFFFFFF00000000ull;
// Set in an entry, this bit marks a number into screen_; clear, the entry is a segment number.
// Both kinds of number must therefore stay below 2^31.
constexpr std::uint32_t kScreenEntry = 0x80000000u;

// The depth buffer tells this many places in the order apart with room to
// spare (24 bits, and single floats on the way).
constexpr std::size_t kMaxOrderedRuns = std::size_t(1) << 22;

// The vertices as the fixed pipeline places them, the colours as given, and
// the place in the order as the depth.
const char* const kVertexShader = R"(#version 120
attribute float order;
uniform float scale;
varying float depth;
void main()
{
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
    depth = order * scale;
}
)";

// With GL_GREATER, a fragment of a later run has a greater depth than an earlier run's fragment at
// the same pixel, and so stays on top whatever order the draws come in.
const char* const kFragmentShader = R"(#version 120
varying float depth;
void main()
{
    gl_FragColor = gl_Color;
    gl_FragDepth = depth;
}
)";

// The same for stippled segments, whose dashes Mesa's software renderer would
// make one by one on the processor, as lines of their own. Each vertex
// carries both ends of its segment. A fragment is counted along the longer
// axis of the window from where the segment enters the view, as the
// stipple counts: to the step where the segment leaves the diamond about the
// fragment's centre, which is where a dash drawn as a line of its own would
// draw it.
const char* const kStippleVertexShader = R"(#version 120
attribute float order;
attribute vec3 segmentStart;
attribute vec3 segmentEnd;
uniform float scale;
uniform vec4 viewport;
varying float depth;
varying vec2 startPixel;
varying vec2 endPixel;
vec2 toPixels(vec4 c)
{
    return (c.xy / c.w * 0.5 + 0.5) * viewport.zw + viewport.xy;
}
// Narrows [t.x, t.y] to where f, going from fa to fb, is not negative.
vec2 clipped(vec2 t, float fa, float fb)
{
    if (fa < 0.0) {
        t.x = max(t.x, fa / (fa - fb));
    }
    if (fb < 0.0) {
        t.y = min(t.y, fa / (fa - fb));
    }
    return t;
}
void main()
{
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
    depth = order * scale;
    vec4 a = gl_ModelViewProjectionMatrix * vec4(segmentStart, 1.0);
    vec4 b = gl_ModelViewProjectionMatrix * vec4(segmentEnd, 1.0);
    vec2 t = vec2(0.0, 1.0);
    t = clipped(t, a.w + a.x, b.w + b.x);
    t = clipped(t, a.w - a.x, b.w - b.x);
    t = clipped(t, a.w + a.y, b.w + b.y);
    t = clipped(t, a.w - a.y, b.w - b.y);
    t = clipped(t, a.w + a.z, b.w + b.z);
    t = clipped(t, a.w - a.z, b.w - b.z);
    startPixel = toPixels(mix(a, b, t.x));
    endPixel = toPixels(mix(a, b, t.y));
}
)";

// The kept bit is chosen by the step count divided by factor, modulo 16. For example, with factor
// 2 and along + leaves = 5.3, the step is 5 and the bit is floor(5 / 2) = 2, so a pattern of 4
// keeps the fragment.
const char* const kStippleFragmentShader = R"(#version 120
uniform float pattern;
uniform float factor;
varying float depth;
varying vec2 startPixel;
varying vec2 endPixel;
void main()
{
    vec2 d = endPixel - startPixel;
    vec2 from = gl_FragCoord.xy - startPixel;
    bool xMajor = abs(d.x) >= abs(d.y);
    float run = xMajor ? d.x : d.y;
    float rise = xMajor ? d.y : d.x;
    float fromMajor = xMajor ? from.x : from.y;
    float fromMinor = xMajor ? from.y : from.x;
    // Along the segment from its start to the fragment's centre, the
    // segment's slope, and its offset across it from the centre.
    float along = fromMajor * sign(run);
    float slope = rise / abs(run);
    float offset = rise / run * fromMajor - fromMinor;
    float leaves = (0.5 - offset) / (1.0 + slope);
    if (offset + slope * leaves < 0.0) {
        leaves = (0.5 + offset) / (1.0 - slope);
    }
    float bit = mod(floor(floor(along + leaves) / factor), 16.0);
    if (mod(floor(pattern / exp2(bit)), 2.0) < 0.5) {
        discard;
    }
    gl_FragColor = gl_Color;
    gl_FragDepth = depth;
}
)";

// The comparison is exact, so a line is continued only where a point repeats bit for bit.
bool sameVertex(const Vertex3D& a, const Vertex3D& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Rounded half up: what std::lround gives for these values, without its call
// for every colour the painter sets.
unsigned char colourByte(double c)
{
    // Out-of-range values are clamped first. For example, 0.5 gives 127.5 + 0.5 = 128, and 1.2
    // gives 255.
    return static_cast<unsigned char>(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5);
}

// The hash works on the bit patterns of the floats, which matches the memcmp the lookups use. For
// example, 0.0 and -0.0 hash apart.
template <std::size_t N> std::uint64_t hashFloats(const float* p)
{
    std::array<std::uint32_t, N> bits;
    std::memcpy(bits.data(), p, sizeof bits);
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t b : bits) {
        h = (h ^ b) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

// The high half of the hash picks the slot, the low half is the fingerprint.
std::size_t slotOf(std::uint64_t hash, std::size_t size)
{
    // Scales the top 32 bits onto [0, size) without a division. For example, a top half of
    // 0x80000000 with size 100 gives slot 50.
    return static_cast<std::size_t>(((hash >> 32) * size) >> 32);
}

// Segments [first, first + count) of the arrays set, as lines.
void drawSegments(std::size_t first, std::size_t count)
{
    // Each segment is two vertices. For example, 20000 segments are drawn by one call of 16384
    // segments and one of 3616.
    for (std::size_t done = 0; done < count; done += kSegmentsPerCall) {
        glDrawArrays(GL_LINES, static_cast<GLint>(2 * (first + done)),
                     static_cast<GLsizei>(2 * std::min(kSegmentsPerCall, count - done)));
    }
}

double squaredLength(const Vertex3D& v)
{
    return v.x() * v.x() + v.y() * v.y() + v.z() * v.z();
}

// Makes room for n more entries. A recording mostly fills fresh memory, and
// the arrays grow fourfold: a copy touches every page of the new block, and
// the pages of its room not yet written cost nothing.
template <typename T> void growFor(HugePageVector<T>& v, std::size_t n)
{
    if (v.size() + n > v.capacity()) {
        // For example, an empty array asked for 6 entries reserves 1024. A full array of 1024
        // grows to 4096.
        v.reserve(std::max(4 * v.capacity(), v.size() + std::max<std::size_t>(n, 1024)));
    }
}

std::array<float, 6> toFloats(const Vertex3D& from, const Vertex3D& to)
{
    return {static_cast<float>(from.x()), static_cast<float>(from.y()),
            static_cast<float>(from.z()), static_cast<float>(to.x()),
            static_cast<float>(to.y()),   static_cast<float>(to.z())};
}

} // namespace

// Runs split where this differs, so a colour change starts a new run.
bool LineArrays::Style::operator==(const Style& other) const
{
    return colour == other.colour && sameStipple(other);
}

// Colour is left out: the draws group runs by stipple alone.
bool LineArrays::Style::sameStipple(const Style& other) const
{
    return stipple == other.stipple && factor == other.factor && pattern == other.pattern;
}

LineArrays::LineArrays(const std::array<double, 4>& viewport, const Matrix4D& projection,
                       const Matrix4D& modelview)
    : viewport_(viewport), projection_(projection), modelview_(modelview)
{
    // lineEndingAt never leaves more than kOpenLines lines here, so the list is never reallocated.
    open_.reserve(kOpenLines + 1);
}

void LineArrays::setColor(double red, double green, double blue)
{
    // Quantising to bytes here lets two colours that give the same bytes compare equal, so they
    // share a run.
    style_.colour = {colourByte(red), colourByte(green), colourByte(blue)};
}

void LineArrays::disableStipple()
{
    style_.stipple = false;
    // Zeroing factor and pattern makes every unstippled style equal in sameStipple, whatever
    // pattern came before.
    style_.factor = 0;
    style_.pattern = 0;
}

void LineArrays::enableStipple(int factor, unsigned short pattern)
{
    style_.stipple = true;
    style_.factor = factor;
    style_.pattern = pattern;
}

void LineArrays::useCurrentStyle()
{
    if (!runs_.empty() && runs_.back().style == style_) {
        return;
    }
    // The open lines are closed before the new run is pushed. Their held segments are then counted
    // in the run whose style they were drawn with.
    closeAll();
    growFor(runs_, 1);
    // Runs are contiguous: each one starts where the segments written so far end, and
    // appendSegment adds only to the last run.
    runs_.push_back({style_, segmentCount(), 0});
}

void LineArrays::line(const Vertex3D& from, const Vertex3D& to)
{
    useCurrentStyle();
    // A from point that ends an open line continues that line, and the new segment is thinned with
    // it. Otherwise a new line starts at from.
    extend(lineEndingAt(from), to);
}

void LineArrays::screenLine(const Vertex3D& anchor, const Vertex3D& from, const Vertex3D& to)
{
    useCurrentStyle();
    // The anchor and both offsets are kept apart, so that rescale can place the ends again. Screen
    // segments are never thinned.
    const ScreenSegment segment = {segmentCount(),
                                   {static_cast<float>(anchor.x()), static_cast<float>(anchor.y()),
                                    static_cast<float>(anchor.z()), static_cast<float>(from.x()),
                                    static_cast<float>(from.y()), static_cast<float>(from.z()),
                                    static_cast<float>(to.x()), static_cast<float>(to.y()),
                                    static_cast<float>(to.z())}};
    // Passing the shape means only a cover screen segment with the same anchor and offsets counts
    // as a match.
    if (covered(nullptr, segment.shape.data())) {
        return;
    }
    growFor(screen_, 1);
    screen_.push_back(segment);
    // The ends are first written at a zoom factor of 1.
    appendSegment(toFloats(anchor + from, anchor + to));
}

void LineArrays::rescale(double factor)
{
    for (const ScreenSegment& s : screen_) {
        float* p = &positions_[6 * s.segment];
        for (int i = 0; i < 6; ++i) {
            // i % 3 picks the anchor coordinate, and shape[3 + i] runs through from and then to.
            // For example, i = 4 gives anchor y + to.y * factor.
            p[i] = static_cast<float>(s.shape[i % 3] + s.shape[3 + i] * factor);
        }
    }
    if (stippledScreen_) {
        // The stipple shader reads copies of the ends, so these copies must be laid out again
        // whenever the ends move.
        layOutStippleEnds();
    }
}

void LineArrays::beginStrip()
{
    stripStarts_ = true;
}

void LineArrays::stripVertex(const Vertex3D& p)
{
    useCurrentStyle();
    if (stripStarts_) {
        // The first vertex of a strip creates no segment: it only finds or opens the line that the
        // next vertex extends. A strip that begins where an earlier line ended joins that line.
        lineEndingAt(p);
    } else {
        extend(lineEndingAt(stripPrevious_), p);
    }
    stripStarts_ = false;
    stripPrevious_ = p;
}

void LineArrays::endStrip()
{
    stripStarts_ = false;
}

LineArrays::OpenLine& LineArrays::lineEndingAt(const Vertex3D& p)
{
    // The search starts with the most recently used line. A found line moves to the back, so the
    // front always holds the line unused for longest.
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (sameVertex(open_[i].last, p)) {
            if (i + 1 != open_.size()) {
                const OpenLine found = open_[i];
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
                open_.push_back(found);
            }
            return open_.back();
        }
    }
    if (open_.size() == kOpenLines) {
        // The evicted line is closed first, so its held and pending points are written before it
        // is lost.
        close(open_.front());
        open_.erase(open_.begin());
    }
    OpenLine line;
    line.kept = p;
    line.last = p;
    open_.push_back(line);
    // The returned reference stays valid only until the next call that changes open_.
    return open_.back();
}

void LineArrays::extend(OpenLine& line, const Vertex3D& p)
{
    line.last = p;
    const double d = squaredLength(p - line.kept);
    // A point within thinning_ of the last kept point is left out, and the furthest such point is
    // remembered. When thinning_ is zero, no point is left out.
    if (d < thinning_ * thinning_) {
        line.pending = true;
        if (d > line.farSquared) {
            line.far = p;
            line.farSquared = d;
        }
        return;
    }
    if (line.held) {
        // The last segment is held back rather than written, so that close can stretch it to the
        // line's true end. For example, with kept points 0, 1 and 2 on x, reaching 2 writes 0 to 1
        // and holds 1 to 2.
        writeSegment(line.heldFrom, line.kept);
    }
    line.held = true;
    line.heldFrom = line.kept;
    line.kept = p;
    line.pending = false;
    line.farSquared = 0.0;
}

void LineArrays::close(OpenLine& line)
{
    if (line.held) {
        // The vertices left out at the end all lie near the last one kept:
        // the last segment ends at the line's end instead.
        writeSegment(line.heldFrom, line.pending ? line.last : line.kept);
    } else if (!line.pending) {
        // A line that never moved from its first point writes nothing.
        return;
    } else if (line.farSquared > squaredLength(line.last - line.kept)) {
        // A line that comes back near its start (a small closed contour)
        // keeps its furthest vertex, so that it does not shrink to nothing.
        writeSegment(line.kept, line.far);
        writeSegment(line.far, line.last);
    } else {
        writeSegment(line.kept, line.last);
    }
    // After reset, a second close of the same line writes nothing.
    line.held = false;
    line.pending = false;
}

void LineArrays::closeAll()
{
    for (OpenLine& line : open_) {
        close(line);
    }
    open_.clear();
}

void LineArrays::writeSegment(const Vertex3D& from, const Vertex3D& to)
{
    const std::array<float, 6> ends = toFloats(from, to);
    // When the cover holds the segment, it is dropped and the cover's cursor moves past it.
    if (!covered(ends.data(), nullptr)) {
        appendSegment(ends);
    }
}

void LineArrays::appendSegment(const std::array<float, 6>& ends)
{
    growFor(positions_, 6);
    positions_.insert(positions_.end(), ends.begin(), ends.end());
    // Assumes useCurrentStyle has pushed a run.
    ++runs_.back().count;
}

void LineArrays::finish()
{
    // Order matters: closing writes the last segments, joinRuns needs every count, and
    // gatherStipples lays out the merged runs.
    closeAll();
    joinRuns();
    gatherStipples();
}

void LineArrays::setCover(LineArrays* cover)
{
    cover_ = cover;
    // Matching starts again from the cover's first segment. holds reads the cover's stipples_,
    // which its finish fills.
    coverCursor_ = CoverCursor();
}

bool LineArrays::covered(const float* ends, const float* shape)
{
    return cover_ != nullptr && cover_->holds(ends, shape, coverCursor_);
}

bool LineArrays::stippledAt(std::size_t segment) const
{
    // Before finish, stipples_ is empty, so no segment counts as stippled.
    for (const Draw& d : stipples_) {
        if (segment >= d.first && segment < d.first + d.count) {
            return d.style.stipple;
        }
    }
    return false;
}

bool LineArrays::holdsAt(const float* ends, const float* shape, const CoverCursor& cursor) const
{
    // Stippled cover segments never match: they are drawn dashed, which a solid segment would not
    // hide.
    if (cursor.segment >= segmentCount() || stippledAt(cursor.segment)) {
        return false;
    }
    const bool sized =
        cursor.screen < screen_.size() && screen_[cursor.screen].segment == cursor.segment;
    // A screen segment matches only a screen segment of the same shape, and a plain segment only a
    // plain one with the same ends.
    if (shape != nullptr) {
        return sized &&
               std::memcmp(screen_[cursor.screen].shape.data(), shape, 9 * sizeof(float)) == 0;
    }
    return !sized && std::memcmp(&positions_[6 * cursor.segment], ends, 6 * sizeof(float)) == 0;
}

void LineArrays::step(CoverCursor& cursor) const
{
    // Keeps cursor.screen at the first screen segment at or after cursor.segment.
    if (cursor.screen < screen_.size() && screen_[cursor.screen].segment == cursor.segment) {
        ++cursor.screen;
    }
    ++cursor.segment;
}

bool LineArrays::holds(const float* ends, const float* shape, CoverCursor& cursor)
{
    CoverCursor next = cursor;
    // Tries the cursor's segment and the kCoverSkips after it, four places in all. On a match, the
    // cursor moves just past it; otherwise it is left unchanged.
    for (std::size_t skipped = 0; skipped <= kCoverSkips; ++skipped) {
        if (holdsAt(ends, shape, next)) {
            step(next);
            cursor = next;
            return true;
        }
        step(next);
    }
    // Left out of their order: looked for through an index of them, made
    // the first time that happens where the recording has followed them for
    // a while. Before they start (the other lines of the scene) and after
    // their end that costs more than it leaves out.
    if (index_.empty()) {
        if (cursor.segment == 0 || cursor.segment >= segmentCount()) {
            return false;
        }
        buildIndex();
    }
    const std::uint64_t hash = shape != nullptr ? hashFloats<9>(shape) : hashFloats<6>(ends);
    // Probing runs on until an empty slot. The table has at least 16 more slots than entries, so
    // one is always reached.
    const std::uint64_t fingerprint = hash << 32;
    for (std::size_t slot = slotOf(hash, index_.size()); index_[slot] != kEmptySlot;
         slot = slot + 1 == index_.size() ? 0 : slot + 1) {
        if ((index_[slot] & kFingerprintBits) != fingerprint) {
            continue;
        }
        const auto entry = static_cast<std::uint32_t>(index_[slot]);
        if (shape != nullptr && (entry & kScreenEntry) != 0) {
            const std::size_t screen = entry & ~kScreenEntry;
            if (std::memcmp(screen_[screen].shape.data(), shape, 9 * sizeof(float)) == 0) {
                cursor.screen = screen + 1;
                cursor.segment = screen_[screen].segment + 1;
                return true;
            }
        } else if (shape == nullptr && (entry & kScreenEntry) == 0) {
            if (std::memcmp(&positions_[6 * std::size_t(entry)], ends, 6 * sizeof(float)) == 0) {
                cursor.segment = std::size_t(entry) + 1;
                // Moves the screen cursor to the first screen segment numbered at or after the new
                // cursor segment.
                cursor.screen = static_cast<std::size_t>(
                    std::partition_point(
                        screen_.begin(), screen_.end(),
                        [&cursor](const ScreenSegment& s) { return s.segment < cursor.segment; }) -
                    screen_.begin());
                return true;
            }
        }
    }
    return false;
}

void LineArrays::buildIndex()
{
    if (!index_.empty()) {
        return;
    }
    std::size_t solid = 0;
    for (const Draw& d : stipples_) {
        if (!d.style.stipple) {
            solid += d.count;
        }
    }
    if (solid == 0) {
        return;
    }
    // One entry per unstippled segment, in a table half as large again plus 16 slots.
    index_.assign(solid + solid / 2 + 16, kEmptySlot);
    // The slots are fetched ahead of their turn: the table is far larger than
    // the caches.
    constexpr std::size_t kAhead = 16;
    std::array<std::uint64_t, kAhead> hashes{};
    std::array<std::uint32_t, kAhead> entries{};
    std::size_t queued = 0;
    // Linear probing from the slot chosen by the hash's high half.
    const auto insert = [this](std::uint64_t hash, std::uint32_t entry) {
        std::size_t slot = slotOf(hash, index_.size());
        while (index_[slot] != kEmptySlot) {
            slot = slot + 1 == index_.size() ? 0 : slot + 1;
        }
        index_[slot] = (hash << 32) | entry;
    };
    std::size_t screen = 0;
    for (std::size_t k = 0; k < segmentCount(); ++k) {
        const bool sized = screen < screen_.size() && screen_[screen].segment == k;
        if (sized) {
            ++screen;
        }
        if (stippledAt(k)) {
            continue;
        }
        const std::uint64_t hash = sized ? hashFloats<9>(screen_[screen - 1].shape.data())
                                         : hashFloats<6>(&positions_[6 * k]);
        __builtin_prefetch(&index_[slotOf(hash, index_.size())]);
        // Each slot is prefetched and filled 16 entries later. For example, with 20 entries, the
        // first 4 are inserted inside the loop and the other 16 after it.
        const std::size_t q = queued++ % kAhead;
        if (queued > kAhead) {
            insert(hashes[q], entries[q]);
        }
        hashes[q] = hash;
        entries[q] = sized ? static_cast<std::uint32_t>(screen - 1) | kScreenEntry
                           : static_cast<std::uint32_t>(k);
    }
    for (std::size_t i = queued > kAhead ? queued - kAhead : 0; i < queued; ++i) {
        insert(hashes[i % kAhead], entries[i % kAhead]);
    }
}

void LineArrays::joinRuns()
{
    // Compacts the runs in place. It drops runs with no segments (a style set but nothing drawn,
    // or everything covered) and merges neighbours of equal style. The runs are contiguous, so
    // merged counts stay contiguous.
    std::size_t kept = 0;
    for (const Run& run : runs_) {
        if (run.count == 0) {
            continue;
        }
        if (kept > 0 && runs_[kept - 1].style == run.style) {
            runs_[kept - 1].count += run.count;
        } else {
            runs_[kept++] = run;
        }
    }
    runs_.resize(kept);
}

void LineArrays::gatherStipples()
{
    // The stipples in the order they first appear, each with its segments.
    std::vector<std::size_t> stippleOfRun(runs_.size());
    stipples_.clear();
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        std::size_t s = 0;
        while (s < stipples_.size() && !stipples_[s].style.sameStipple(runs_[r].style)) {
            ++s;
        }
        if (s == stipples_.size()) {
            stipples_.push_back({runs_[r].style, 0, 0});
        }
        stipples_[s].count += runs_[r].count;
        stippleOfRun[r] = s;
    }
    // Each stipple's segments form one block, in the order the stipples first appear.
    std::size_t first = 0;
    for (Draw& d : stipples_) {
        d.first = first;
        first += d.count;
    }

    // Where each run goes: after the runs of its stipple before it.
    std::vector<std::size_t> target(runs_.size());
    std::vector<std::size_t> cursor(stipples_.size());
    for (std::size_t s = 0; s < stipples_.size(); ++s) {
        cursor[s] = stipples_[s].first;
    }
    bool moves = false;
    // For example, runs A (solid, 3), B (dashed, 2) and C (solid, 4) give the targets A 0, C 3 and
    // B 7. B moves from 3, so the order is needed.
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        target[r] = cursor[stippleOfRun[r]];
        cursor[stippleOfRun[r]] += runs_[r].count;
        moves = moves || target[r] != runs_[r].first;
    }

    // Written in the order they are drawn, each entry once. Where the
    // stipples follow each other in the painter's order, drawing them in turn
    // keeps it, and the places in it are not needed.
    HugePageVector<float> positions;
    if (moves) {
        positions.reserve(positions_.size());
    }
    colours_.clear();
    colours_.reserve(2 * segmentCount());
    order_.clear();
    if (moves) {
        order_.reserve(2 * segmentCount());
    }
    for (std::size_t s = 0; s < stipples_.size(); ++s) {
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            if (stippleOfRun[r] != s) {
                continue;
            }
            const Run& run = runs_[r];
            if (moves) {
                const auto from = positions_.begin() + static_cast<std::ptrdiff_t>(6 * run.first);
                positions.insert(positions.end(), from,
                                 from + static_cast<std::ptrdiff_t>(6 * run.count));
            }
            const std::array<unsigned char, 4> rgba = {run.style.colour[0], run.style.colour[1],
                                                       run.style.colour[2], 255};
            std::uint32_t colour = 0;
            std::memcpy(&colour, rgba.data(), sizeof colour);
            // One 32-bit colour per vertex, with its bytes in RGBA order as glColorPointer reads
            // them with GL_UNSIGNED_BYTE.
            colours_.insert(colours_.end(), 2 * run.count, colour);
            if (moves) {
                // A run's place in the order is r + 1. In the example, C (3) is drawn before B
                // (2), yet where they overlap, B fails GL_GREATER and C stays on top, as the
                // painter drew it.
                order_.insert(order_.end(), 2 * run.count, static_cast<float>(r + 1));
            }
        }
    }
    if (moves) {
        positions_ = std::move(positions);
    }

    inOrder_.clear();
    std::size_t screen = 0;
    // Walks the runs in the painter's order. It moves each screen segment's number along with its
    // run, and builds inOrder_, the painter's order over the new layout, for drawInOrder.
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Run& run = runs_[r];
        const std::size_t to = target[r];
        for (; screen < screen_.size() && screen_[screen].segment < run.first + run.count;
             ++screen) {
            screen_[screen].segment = screen_[screen].segment - run.first + to;
        }
        run.first = to;
        if (!inOrder_.empty() && inOrder_.back().style.sameStipple(run.style) &&
            inOrder_.back().first + inOrder_.back().count == to) {
            inOrder_.back().count += run.count;
        } else {
            inOrder_.push_back({run.style, to, run.count});
        }
    }
    runs_.shrink_to_fit();
    // Tells rescale whether any screen segment is dashed, so that the copied ends must follow it.
    stippledScreen_ = std::any_of(screen_.begin(), screen_.end(),
                                  [this](const ScreenSegment& s) { return stippledAt(s.segment); });
    layOutStippleEnds();
}

std::unique_ptr<QOpenGLShaderProgram> LineArrays::makeOrderingProgram(bool stippling)
{
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex,
                                          stippling ? kStippleVertexShader : kVertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                          stippling ? kStippleFragmentShader : kFragmentShader) ||
        !program->link() || program->attributeLocation("order") < 0) {
        // A null program makes draw fall back: without ordering it draws in order, and without
        // stippling it uses the fixed stipple.
        return nullptr;
    }
    if (stippling && (program->attributeLocation("segmentStart") < 0 ||
                      program->attributeLocation("segmentEnd") < 0)) {
        return nullptr;
    }
    return program;
}

void LineArrays::draw(QOpenGLShaderProgram* ordering, QOpenGLShaderProgram* stippling) const
{
    if (positions_.empty()) {
        return;
    }
    // Past kMaxOrderedRuns, the depth buffer could no longer tell the runs apart.
    if (ordering == nullptr || runs_.size() >= kMaxOrderedRuns) {
        drawInOrder();
        return;
    }
    // With no buffer bound, the pointers below address client memory.
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // Run r gets depth (r + 1) * scale. For example, 3 runs give 0.25, 0.5 and 0.75.
    const float scale = 1.0f / static_cast<float>(runs_.size() + 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const bool ordered = !order_.empty();
    if (ordered) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_TRUE);
    }
    std::size_t stippled = 0;
    for (const Draw& d : stipples_) {
        const bool dashed = d.style.stipple && stippling != nullptr;
        QOpenGLShaderProgram* program = dashed ? stippling : ordering;
        program->bind();
        program->setUniformValue("scale", scale);
        // Every array from the draw's first vertex on.
        glVertexPointer(3, GL_FLOAT, 0, positions_.data() + 6 * d.first);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data() + 2 * d.first);
        const int order = program->attributeLocation("order");
        if (ordered) {
            program->enableAttributeArray(order);
            program->setAttributeArray(order, GL_FLOAT, order_.data() + 2 * d.first, 1);
        } else {
            // Without moves, every run has the same order and the depth test stays off: the draws
            // come in the painter's order.
            program->setAttributeValue(order, 1.0f);
        }
        const int start = dashed ? program->attributeLocation("segmentStart") : -1;
        const int end = dashed ? program->attributeLocation("segmentEnd") : -1;
        if (dashed) {
            // stippleEnds_ holds 12 floats per stippled segment, in the order of stipples_, so the
            // count drawn so far locates this draw's block.
            const float* ends = stippleEnds_.data() + 12 * stippled;
            program->enableAttributeArray(start);
            program->enableAttributeArray(end);
            program->setAttributeArray(start, GL_FLOAT, ends, 3, 6 * sizeof(float));
            program->setAttributeArray(end, GL_FLOAT, ends + 3, 3, 6 * sizeof(float));
            program->setUniformValue("viewport", QVector4D(static_cast<float>(viewport[0]),
                                                           static_cast<float>(viewport[1]),
                                                           static_cast<float>(viewport[2]),
                                                           static_cast<float>(viewport[3])));
            program->setUniformValue("pattern", static_cast<GLfloat>(d.style.pattern));
            program->setUniformValue("factor", static_cast<GLfloat>(std::max(d.style.factor, 1)));
        } else if (d.style.stipple) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(d.style.factor, d.style.pattern);
        }
        drawSegments(0, d.count);
        // Turned off after each draw, so a stipple never carries over into the next one.
        glDisable(GL_LINE_STIPPLE);
        if (dashed) {
            program->disableAttributeArray(start);
            program->disableAttributeArray(end);
        }
        program->disableAttributeArray(order);
        program->release();
        if (d.style.stipple) {
            stippled += d.count;
        }
    }
    glDisable(GL_DEPTH_TEST);
    disableArrays();
}

void LineArrays::layOutStippleEnds()
{
    // Each stippled segment's two ends are written once for each of its vertices, so both vertices
    // carry the whole segment.
    stippleEnds_.clear();
    for (const Draw& d : stipples_) {
        if (!d.style.stipple) {
            continue;
        }
        for (std::size_t k = d.first; k < d.first + d.count; ++k) {
            const float* p = &positions_[6 * k];
            stippleEnds_.insert(stippleEnds_.end(), p, p + 6);
            stippleEnds_.insert(stippleEnds_.end(), p, p + 6);
        }
    }
}

void LineArrays::enableArrays() const
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions_.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data());
}

void LineArrays::disableArrays()
{
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Stippled draws turn the fixed stipple on, and the others turn it off.
void LineArrays::drawEach(const std::vector<Draw>& draws)
{
    for (const Draw& d : draws) {
        if (d.style.stipple) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(d.style.factor, d.style.pattern);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
        drawSegments(d.first, d.count);
    }
    glDisable(GL_LINE_STIPPLE);
}

void LineArrays::drawInOrder() const
{
    enableArrays();
    drawEach(inOrder_);
    disableArrays();
}

// Runs keep the painter's order after finish, so the segments come out in it, each with its run's
// colour and stipple.
std::vector<LineArrays::Segment> LineArrays::segments() const
{
    std::vector<Segment> out;
    out.reserve(segmentCount());
    for (const Run& run : runs_) {
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            const float* p = &positions_[6 * k];
            out.push_back(
                {{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, run.style.colour, run.style.stipple});
        }
    }
    return out;
}
