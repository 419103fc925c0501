#pragma once

#include "pathmodel/HugePageAllocator.h"
#include "views/GLLineSink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLShaderProgram;

// Lines recorded once and drawn again from vertex arrays as often as the view
// repaints: the painter's output for one state of the document, the selection
// and the zoom, which turning and moving the view do not change. Everything
// is kept in world coordinates, so the camera of each frame applies.
//
// Two things make the arrays smaller than what the painter sends, neither of
// which shows in the picture:
// - Pieces that continue one another in one colour form a line; a vertex of
//   it that lies closer than the thinning distance to the last vertex kept is
//   left out, so a line of pieces far smaller than a pixel becomes a few
//   segments; its last segment ends where the pieces end. The line never
//   strays further than twice that distance from the pieces, whatever the
//   turn of the view.
// - Arrays drawn later over these ones (the selection, drawn in red over the
//   part in its own colours) may be set as their cover: a segment that the
//   cover draws unstippled between the same two points covers every pixel of
//   it, and it is not recorded.
//
// Later lines draw over earlier ones. With the ordering program the arrays
// are drawn one stipple after the other: where the stipples interleave in the
// painter's order, every segment carries its place in it as its depth, and
// the depth test lets the later one win. Without it they are drawn in the
// painter's order, one stipple for each change of it. Either way the
// segments go to OpenGL in calls of a fixed size.
class LineArrays : public GLLineSink
{
public:
    // The camera the painter reads while recording.
    LineArrays(const std::array<double, 4>& viewport, const Matrix4D& projection,
               const Matrix4D& modelview);

    // World distance below which a vertex of a line is left out; 0 keeps
    // every vertex.
    void setThinning(double distance) { thinning_ = distance; }
    // Makes room for this many segments.
    void reserve(std::size_t segments) { positions_.reserve(6 * segments); }
    // The finished arrays to be drawn over these ones, which must outlive the
    // recording; see above.
    void setCover(LineArrays* cover);

    std::array<double, 4> viewport() const override { return viewport_; }
    Matrix4D projection() const override { return projection_; }
    Matrix4D modelview() const override { return modelview_; }

    void setColor(double red, double green, double blue) override;
    void disableStipple() override;
    void enableStipple(int factor, unsigned short pattern) override;
    void line(const Vertex3D& from, const Vertex3D& to) override;
    // Written as it comes, never thinned or joined to another line.
    void screenLine(const Vertex3D& anchor, const Vertex3D& from, const Vertex3D& to) override;
    void beginStrip() override;
    void stripVertex(const Vertex3D& p) override;
    void endStrip() override;

    // Ends the recording: the open lines are written and the arrays laid out
    // for drawing. Nothing may be recorded after it.
    void finish();

    // The program that draws the arrays in one call for each stipple, made
    // in the current context; null where the context cannot run it. The
    // stippling one draws the stippled segments, dashed as the line stipple
    // dashes them, without the fixed pipeline's stipple.
    static std::unique_ptr<QOpenGLShaderProgram> makeOrderingProgram(bool stippling = false);

    // Draws the finished arrays into the current context with its matrices.
    // With the ordering program, where the stipples interleave in the
    // painter's order, the depth test is used for the order, on a depth
    // buffer cleared to 0, and left off afterwards; without one (or when
    // there are too many changes of colour for the depth buffer) the
    // segments are drawn in order. The stippled ones are drawn with the
    // stippling program where there is one. Stippling is left off.
    void draw(QOpenGLShaderProgram* ordering, QOpenGLShaderProgram* stippling = nullptr) const;

    // Sets the segments of a fixed size on the screen for a zoom `factor`
    // times the one they were recorded for (a world length of a pixel
    // `factor` times as large); everything else stays as recorded.
    void rescale(double factor);

    std::size_t segmentCount() const { return positions_.size() / 6; }
    // The ends of the segments, three coordinates each, as they are drawn.
    const HugePageVector<float>& positions() const { return positions_; }
    // The changes of colour or stipple in the painter's order, plus one.
    std::size_t runCount() const { return runs_.size(); }

    // A drawn segment with its colour (bytes) and stipple, for tests.
    struct Segment
    {
        std::array<float, 3> from;
        std::array<float, 3> to;
        std::array<unsigned char, 3> colour;
        bool stipple;
    };
    // The segments in the painter's order.
    std::vector<Segment> segments() const;

private:
    // The colour as the arrays hold it, so that colours that differ by less
    // than a step of a byte make one run.
    struct Style
    {
        std::array<unsigned char, 3> colour{0, 0, 0};
        bool stipple = false;
        int factor = 0;
        unsigned short pattern = 0;

        bool operator==(const Style& other) const;
        bool operator!=(const Style& other) const { return !(*this == other); }
        bool sameStipple(const Style& other) const;
    };
    // Segments [first, first + count) of one style. While recording they
    // follow each other; once finished the runs of one stipple are gathered.
    struct Run
    {
        Style style;
        std::size_t first;
        std::size_t count;
    };
    // Segments [first, first + count), all of one stipple.
    struct Draw
    {
        Style style;
        std::size_t first;
        std::size_t count;
    };
    // A line being thinned: the last vertex kept, the last one received,
    // and among those received since, the one furthest from the kept one
    // with the square of its distance.
    // Its last segment, from heldFrom to kept, is held back until the line
    // goes on or closes, since closing may move its end.
    struct OpenLine
    {
        Vertex3D kept;
        Vertex3D last;
        Vertex3D far;
        double farSquared = 0.0;
        bool pending = false;
        bool held = false;
        Vertex3D heldFrom;
    };

    // Where in the cover's segments the next segment recorded is looked for
    // first: the recording mostly runs through the cover's segments in their
    // order.
    struct CoverCursor
    {
        std::size_t segment = 0;
        // The first of the cover's segments of a fixed size on the screen at
        // or after that one.
        std::size_t screen = 0;
    };

    // A segment of a fixed size on the screen: its place in the arrays, and
    // its anchor and the offsets of its ends at the recorded zoom.
    struct ScreenSegment
    {
        std::size_t segment;
        std::array<float, 9> shape;
    };

    // Starts a new run when the style changed since the last segment.
    void useCurrentStyle();
    // The open line that ends exactly at p, made the most recent one, or a
    // new one starting there.
    OpenLine& lineEndingAt(const Vertex3D& p);
    void extend(OpenLine& line, const Vertex3D& p);
    void close(OpenLine& line);
    void closeAll();
    void writeSegment(const Vertex3D& from, const Vertex3D& to);
    void appendSegment(const std::array<float, 6>& ends);
    // Whether the cover holds the segment between these ends or, for one of
    // a fixed size on the screen, of this shape (anchor and offsets).
    bool covered(const float* ends, const float* shape);
    // Of a finished cover: whether it holds such a segment unstippled,
    // looked for at the cursor and a few segments on first, through the
    // index then; the cursor moves past the one found.
    bool holds(const float* ends, const float* shape, CoverCursor& cursor);
    bool holdsAt(const float* ends, const float* shape, const CoverCursor& cursor) const;
    void step(CoverCursor& cursor) const;
    void buildIndex();
    bool stippledAt(std::size_t segment) const;
    // Joins the runs of one style that follow each other once the covered
    // segments are left out, and drops the empty ones.
    void joinRuns();
    void gatherStipples();
    // The ends of every stippled segment on both its vertices, in the order
    // of the stippled draws.
    void layOutStippleEnds();
    // Points the fixed pipeline's vertex and colour arrays at the segments,
    // and turns them off again.
    void enableArrays() const;
    static void disableArrays();
    // Draws the segments of each in turn with its stipple; leaves stippling off.
    static void drawEach(const std::vector<Draw>& draws);
    void drawInOrder() const;

    std::array<double, 4> viewport_;
    Matrix4D projection_;
    Matrix4D modelview_;
    double thinning_ = 0.0;

    Style style_;
    HugePageVector<Run> runs_;
    HugePageVector<float> positions_;
    std::vector<OpenLine> open_;
    // In the order of their segments.
    HugePageVector<ScreenSegment> screen_;
    bool stripStarts_ = false;
    Vertex3D stripPrevious_;
    LineArrays* cover_ = nullptr;
    CoverCursor coverCursor_;
    // Of a cover: an open-addressed table of its unstippled segments, each
    // entry a fingerprint of the segment's hash in the high half and the
    // segment (or, with the top bit, the segment of a fixed size on the
    // screen) in the low one.
    HugePageVector<std::uint64_t> index_;

    // Laid out by finish: two entries a segment, one for each end.
    HugePageVector<std::uint32_t> colours_;
    HugePageVector<float> order_;
    std::vector<Draw> stipples_;
    HugePageVector<float> stippleEnds_;
    // Whether a segment of a fixed size on the screen is stippled, so that
    // its ends change with the zoom.
    bool stippledScreen_ = false;
    std::vector<Draw> inOrder_;
};
