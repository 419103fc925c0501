#include "views/LineArrays.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Lines kept open at once for pieces to continue; the pieces of the passes of
// a tool path arrive interleaved.
constexpr std::size_t kOpenLines = 8;

constexpr std::size_t kNoSegment = static_cast<std::size_t>(-1);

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

const char* const kFragmentShader = R"(#version 120
varying float depth;
void main()
{
    gl_FragColor = gl_Color;
    gl_FragDepth = depth;
}
)";

bool sameVertex(const Vertex3D& a, const Vertex3D& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

unsigned char colourByte(double c)
{
    return static_cast<unsigned char>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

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

} // namespace

bool LineArrays::Style::operator==(const Style& other) const
{
    return colour == other.colour && sameStipple(other);
}

bool LineArrays::Style::sameStipple(const Style& other) const
{
    return stipple == other.stipple && factor == other.factor && pattern == other.pattern;
}

LineArrays::LineArrays(const std::array<double, 4>& viewport, const Matrix4D& projection,
                       const Matrix4D& modelview)
    : viewport_(viewport), projection_(projection), modelview_(modelview)
{
    open_.reserve(kOpenLines + 1);
}

void LineArrays::setColor(double red, double green, double blue)
{
    style_.colour = {red, green, blue};
}

void LineArrays::disableStipple()
{
    style_.stipple = false;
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
    closeAll();
    runs_.push_back({style_, segmentCount(), 0});
}

void LineArrays::line(const Vertex3D& from, const Vertex3D& to)
{
    useCurrentStyle();
    extend(lineEndingAt(from), to);
}

void LineArrays::screenLine(const Vertex3D& anchor, const Vertex3D& from, const Vertex3D& to)
{
    useCurrentStyle();
    screen_.push_back(
        {segmentCount(),
         {static_cast<float>(anchor.x()), static_cast<float>(anchor.y()),
          static_cast<float>(anchor.z()), static_cast<float>(from.x()),
          static_cast<float>(from.y()), static_cast<float>(from.z()), static_cast<float>(to.x()),
          static_cast<float>(to.y()), static_cast<float>(to.z())}});
    writeSegment(anchor + from, anchor + to);
}

void LineArrays::rescale(double factor)
{
    for (const ScreenSegment& s : screen_) {
        float* p = &positions_[6 * s.segment];
        for (int i = 0; i < 6; ++i) {
            p[i] = static_cast<float>(s.shape[i % 3] + s.shape[3 + i] * factor);
        }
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
        close(open_.front());
        open_.erase(open_.begin());
    }
    OpenLine line;
    line.kept = p;
    line.last = p;
    open_.push_back(line);
    return open_.back();
}

void LineArrays::extend(OpenLine& line, const Vertex3D& p)
{
    line.last = p;
    const double d = (p - line.kept).length();
    if (d < thinning_) {
        line.pending = true;
        if (d > line.farDistance) {
            line.far = p;
            line.farDistance = d;
        }
        return;
    }
    line.lastSegment = segmentCount();
    writeSegment(line.kept, p);
    line.kept = p;
    line.pending = false;
    line.farDistance = 0.0;
}

void LineArrays::close(OpenLine& line)
{
    if (!line.pending) {
        return;
    }
    if (line.lastSegment != kNoSegment) {
        // The vertices left out at the end all lie near the last one kept:
        // the last segment ends at the line's end instead.
        float* end = &positions_[6 * line.lastSegment + 3];
        end[0] = static_cast<float>(line.last.x());
        end[1] = static_cast<float>(line.last.y());
        end[2] = static_cast<float>(line.last.z());
    } else if (line.farDistance > (line.last - line.kept).length()) {
        // A line that comes back near its start (a small closed contour)
        // keeps its furthest vertex, so that it does not shrink to nothing.
        writeSegment(line.kept, line.far);
        writeSegment(line.far, line.last);
    } else {
        writeSegment(line.kept, line.last);
    }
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
    for (const Vertex3D& p : {from, to}) {
        positions_.push_back(static_cast<float>(p.x()));
        positions_.push_back(static_cast<float>(p.y()));
        positions_.push_back(static_cast<float>(p.z()));
    }
    ++runs_.back().count;
}

void LineArrays::finish()
{
    closeAll();
    dropCoveredSegments();
    gatherStipples();
}

void LineArrays::dropCoveredSegments()
{
    const std::size_t count = segmentCount();
    if (count == 0) {
        runs_.clear();
        return;
    }
    // An open-addressed table of the segments met so far from the end,
    // unstippled ones only: those cover what they draw over. A segment of a
    // fixed size on the screen is entered by its anchor and offsets, marked
    // by the top bit, and covers only one of the same shape, which stays the
    // same at every zoom.
    std::size_t size = 16;
    while (size < 2 * count) {
        size *= 2;
    }
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    constexpr std::uint32_t kScreen = 0x80000000u;
    std::vector<std::uint32_t> table(size, kEmpty);
    std::vector<char> keep(count, 1);
    const float* positions = positions_.data();
    std::size_t screen = screen_.size();
    for (std::size_t r = runs_.size(); r-- > 0;) {
        const Run& run = runs_[r];
        for (std::size_t k = run.first + run.count; k-- > run.first;) {
            while (screen > 0 && screen_[screen - 1].segment > k) {
                --screen;
            }
            const bool sized = screen > 0 && screen_[screen - 1].segment == k;
            const float* shape = sized ? screen_[screen - 1].shape.data() : positions + 6 * k;
            std::size_t slot = (sized ? hashFloats<9>(shape) : hashFloats<6>(shape)) & (size - 1);
            bool covered = false;
            while (table[slot] != kEmpty) {
                const std::uint32_t entry = table[slot];
                if (sized && (entry & kScreen) != 0) {
                    covered = std::memcmp(screen_[entry & ~kScreen].shape.data(), shape,
                                          9 * sizeof(float)) == 0;
                } else if (!sized && (entry & kScreen) == 0) {
                    covered = std::memcmp(positions + 6 * std::size_t(entry), shape,
                                          6 * sizeof(float)) == 0;
                }
                if (covered) {
                    break;
                }
                slot = (slot + 1) & (size - 1);
            }
            if (covered) {
                keep[k] = 0;
            } else if (!run.style.stipple) {
                table[slot] = sized ? static_cast<std::uint32_t>(screen - 1) | kScreen
                                    : static_cast<std::uint32_t>(k);
            }
        }
    }

    std::vector<Run> runs;
    std::size_t written = 0;
    std::size_t screenRead = 0;
    std::size_t screenWritten = 0;
    for (const Run& run : runs_) {
        if (runs.empty() || runs.back().style != run.style) {
            runs.push_back({run.style, written, 0});
        }
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            const bool sized = screenRead < screen_.size() && screen_[screenRead].segment == k;
            if (sized) {
                ++screenRead;
            }
            if (keep[k] == 0) {
                continue;
            }
            if (sized) {
                screen_[screenWritten] = screen_[screenRead - 1];
                screen_[screenWritten++].segment = written;
            }
            if (written != k) {
                std::memmove(&positions_[6 * written], &positions_[6 * k], 6 * sizeof(float));
            }
            ++written;
            ++runs.back().count;
        }
        if (runs.back().count == 0) {
            runs.pop_back();
        }
    }
    positions_.resize(6 * written);
    screen_.resize(screenWritten);
    runs_ = std::move(runs);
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
    std::size_t first = 0;
    for (Draw& d : stipples_) {
        d.first = first;
        first += d.count;
    }

    std::vector<float> positions(positions_.size());
    colours_.assign(8 * segmentCount(), 255);
    order_.resize(2 * segmentCount());
    std::vector<std::size_t> cursor(stipples_.size());
    for (std::size_t s = 0; s < stipples_.size(); ++s) {
        cursor[s] = stipples_[s].first;
    }
    inOrder_.clear();
    std::size_t screen = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Run& run = runs_[r];
        const std::size_t to = cursor[stippleOfRun[r]];
        cursor[stippleOfRun[r]] += run.count;
        for (; screen < screen_.size() && screen_[screen].segment < run.first + run.count;
             ++screen) {
            screen_[screen].segment = screen_[screen].segment - run.first + to;
        }
        std::copy_n(positions_.begin() + static_cast<std::ptrdiff_t>(6 * run.first), 6 * run.count,
                    positions.begin() + static_cast<std::ptrdiff_t>(6 * to));
        const std::array<unsigned char, 3> rgb = {colourByte(run.style.colour[0]),
                                                  colourByte(run.style.colour[1]),
                                                  colourByte(run.style.colour[2])};
        for (std::size_t v = 2 * to; v < 2 * (to + run.count); ++v) {
            std::copy(rgb.begin(), rgb.end(),
                      colours_.begin() + static_cast<std::ptrdiff_t>(4 * v));
            order_[v] = static_cast<float>(r + 1);
        }
        run.first = to;
        if (!inOrder_.empty() && inOrder_.back().style.sameStipple(run.style) &&
            inOrder_.back().first + inOrder_.back().count == to) {
            inOrder_.back().count += run.count;
        } else {
            inOrder_.push_back({run.style, to, run.count});
        }
    }
    positions_ = std::move(positions);
    runs_.shrink_to_fit();
}

std::unique_ptr<QOpenGLShaderProgram> LineArrays::makeOrderingProgram()
{
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
        !program->link() || program->attributeLocation("order") < 0) {
        return nullptr;
    }
    return program;
}

void LineArrays::draw(QOpenGLShaderProgram* ordering) const
{
    if (positions_.empty()) {
        return;
    }
    if (ordering == nullptr || runs_.size() >= kMaxOrderedRuns) {
        drawInOrder();
        return;
    }
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ARRAY_BUFFER, 0);
    ordering->bind();
    ordering->setUniformValue("scale", 1.0f / static_cast<float>(runs_.size() + 1));
    const int order = ordering->attributeLocation("order");
    ordering->enableAttributeArray(order);
    ordering->setAttributeArray(order, GL_FLOAT, order_.data(), 1);
    enableArrays();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_TRUE);
    drawEach(stipples_);
    glDisable(GL_DEPTH_TEST);
    disableArrays();
    ordering->disableAttributeArray(order);
    ordering->release();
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

void LineArrays::drawEach(const std::vector<Draw>& draws)
{
    for (const Draw& d : draws) {
        if (d.style.stipple) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(d.style.factor, d.style.pattern);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
        glDrawArrays(GL_LINES, static_cast<GLint>(2 * d.first), static_cast<GLsizei>(2 * d.count));
    }
    glDisable(GL_LINE_STIPPLE);
}

void LineArrays::drawInOrder() const
{
    enableArrays();
    drawEach(inOrder_);
    disableArrays();
}

std::vector<LineArrays::Segment> LineArrays::segments() const
{
    std::vector<Segment> out;
    out.reserve(segmentCount());
    for (const Run& run : runs_) {
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            const float* p = &positions_[6 * k];
            out.push_back({{p[0], p[1], p[2]},
                           {p[3], p[4], p[5]},
                           {colourByte(run.style.colour[0]), colourByte(run.style.colour[1]),
                            colourByte(run.style.colour[2])},
                           run.style.stipple});
        }
    }
    return out;
}
