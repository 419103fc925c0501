// Frames of the 3-D view on large drawings, in the real widget of the display
// panel on the X server of the run (xvfb-run, Mesa's software renderer), each
// beside a yardstick in the same run: the segments the view drew before it
// kept its vertex arrays (64 table steps a turn of every arc, a chevron
// wherever a piece does not continue, the selected part a second time), drawn
// from one plain vertex array in the same context with the same camera.
//
// A frame is timed until its picture is read back (grabFramebuffer), so the
// renderer's own work is counted. "first" frames follow a change of the
// document, "steady" ones a turn of the view by one degree, "wheel" ones a
// step of the wheel.
//
// The benchmarks named "drawing..." work on the drawing
// that DXFVANTOR_BENCH_DRAWING names (such as those that
// ../shared/bench-drawings/make_big.py writes), or on the generated one of
// 20,000 entities; with the argument 1, with an outline of every closed contour
// generated and accepted as the path generator page does it. The view is 800 x
// 400 pixels, or as DXFVANTOR_BENCH_VIEW gives it (WIDTHxHEIGHT).
//
// Run under xvfb-run: xvfb-run -a -s "-screen 0 1920x1080x24" build-release/bench/bench_view

#include "bench/BenchApplication.h"
#include "bench/LargeDrawing.h"
#include "bench/OutlinedDrawing.h"
#include "dxf/dxfreader.h"
#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"
#include "views/GraphicDisplayControl.h"
#include "views/LineArrays.h"
#include "views/OGLWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QWheelEvent>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchdrawing::LargeDrawing;

// The size of the view: 800 x 400 pixels, or as DXFVANTOR_BENCH_VIEW gives it
// ("867x684" is the view in the program's window of 1300 x 800).
QSize viewSize()
{
    const QByteArray given = qgetenv("DXFVANTOR_BENCH_VIEW");
    const QList<QByteArray> parts = given.split('x');
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) {
        return {parts[0].toInt(), parts[1].toInt()};
    }
    return {800, 400};
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the view sent before: every line once per pass, every arc through the
// table points of 5.625 degrees, crosses for points, and a chevron of two
// segments wherever a line or an arc does not start where the last ended.
class TableSegments : public MyPainter
{
public:
    explicit TableSegments(ToolRepository* tools, double pixelLength)
        : MyPainter(tools), pixelLength_(pixelLength)
    {
    }

    void beginChain(ChainInfo chain) override
    {
        passCount_ = chain.passCount();
        passOffset_ = chain.passOffset();
    }
    void endChain() override
    {
        passCount_ = 1;
        passOffset_ = Vertex3D();
    }
    void drawLine(Vertex3D from, Vertex3D to) override
    {
        chevron(from, to - from);
        position_ = to;
        for (int k = 0; k < passCount_; ++k) {
            add(from + passOffset_ * k, to + passOffset_ * k);
        }
    }
    void drawPoint(Vertex3D p) override { cross(p); }
    void drawWaypoint(Vertex3D p) override { cross(p); }
    void drawArc(ArcInfo arc) override
    {
        constexpr double kStep = 360.0 / 64.0;
        const double a0 = arc.startAngle();
        const double a1 = arc.endAngle();
        const Vertex3D s = arc.startPoint();
        const Vertex3D e = arc.endPoint();
        const Vertex3D c = arc.centre();
        chevron(s, Vertex3D(-(s - c).y(), (s - c).x(), 0.0));
        position_ = e;
        if (a0 == a1) {
            return;
        }
        const int first = static_cast<int>(std::floor(a0 / kStep));
        const int last = static_cast<int>(std::floor(a1 / kStep));
        const int from = a1 > a0 ? first + 1 : first;
        const int to = a1 > a0 ? last : last + 1;
        const int step = a1 > a0 ? 1 : -1;
        for (int k = 0; k < passCount_; ++k) {
            Vertex3D previous = s + passOffset_ * k;
            for (int j = from; step > 0 ? j <= to : j >= to; j += step) {
                const double a = j * kStep * M_PI / 180.0;
                const Vertex3D p(c.x() + arc.radius() * std::cos(a),
                                 c.y() + arc.radius() * std::sin(a), s.z() + passOffset_.z() * k);
                add(previous, p);
                previous = p;
            }
            add(previous, e + passOffset_ * k);
        }
    }

    std::vector<float> vertices;

private:
    void add(const Vertex3D& a, const Vertex3D& b)
    {
        for (const Vertex3D& p : {a, b}) {
            vertices.push_back(static_cast<float>(p.x()));
            vertices.push_back(static_cast<float>(p.y()));
            vertices.push_back(static_cast<float>(p.z()));
        }
    }
    void chevron(const Vertex3D& at, const Vertex3D& direction)
    {
        if (position_.equals(at, 0.001) || direction.length() == 0.0) {
            return;
        }
        const Vertex3D d = direction / direction.length() * pixelLength_;
        add(at + d, at - d + Vertex3D(-d.y(), d.x(), 0.0) * 0.26);
        add(at + d, at - d - Vertex3D(-d.y(), d.x(), 0.0) * 0.26);
    }
    void cross(const Vertex3D& p)
    {
        position_ = p;
        add(p - Vertex3D(pixelLength_, 0, 0), p + Vertex3D(pixelLength_, 0, 0));
        add(p - Vertex3D(0, pixelLength_, 0), p + Vertex3D(0, pixelLength_, 0));
    }

    double pixelLength_;
    Vertex3D position_;
    int passCount_ = 1;
    Vertex3D passOffset_;
};

// The display panel with an imported drawing, its drawing part selected as
// the import leaves it (as the part and as the selected object) and fitted.
class Scene
{
public:
    explicit Scene(int entities) : drawing_(std::in_place, entities)
    {
        show(drawing_->path());
    }

    explicit Scene(const std::string& path) { show(path); }

    void show(const std::string& path)
    {
        panel_.setModel(&model_);
        view_ = panel_.findChild<OGLWidget*>();
        view_->setFixedSize(viewSize());
        panel_.show();
        if (!QTest::qWaitForWindowExposed(&panel_)) {
            std::fprintf(stderr, "the view was never shown: run under xvfb-run\n");
            std::exit(1);
        }

        DXFReader reader;
        reader.readFile(path);
        std::unique_ptr<PathPrimitive> part = reader.blockToPathPrimitive(0);
        part_ = model_.addPath(std::move(part), true);
        select();
        view_->showAll();
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = threadSeconds();
        view_->grabFramebuffer();
        importFrameCpu_ = threadSeconds() - cpu;
        importFrameWall_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }

    // The first frame after the import, in fresh memory as the user meets
    // it: seconds on the clock and of the calling thread's CPU.
    double importFrameWall() const { return importFrameWall_; }
    double importFrameCpu() const { return importFrameCpu_; }

    // An outline of every closed contour of the part, as the path generator
    // page makes and accepts it.
    void outlineEveryContour()
    {
        model_.toolRepository()->tool(1)->setScDepth(1.0);
        benchdrawing::generateOutlines(model_, part_, true);
        panel_.pathDataChanged();
        select();
    }

    void select()
    {
        IndexWithTransformations object;
        object.index = part_;
        panel_.selectionChanged(part_, object);
    }

    // One degree about the screen's vertical axis, back and forth.
    void turn()
    {
        const QPointF from(view_->width() / 2, view_->height() / 2);
        const QPointF to(from.x() + 1 - 2 * (turns_++ % 2), from.y());
        QMouseEvent press(QEvent::MouseButtonPress, from, view_->mapToGlobal(from), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, view_->mapToGlobal(to), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, view_->mapToGlobal(to), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view_, &press);
        QApplication::sendEvent(view_, &move);
        QApplication::sendEvent(view_, &release);
    }

    // One step of the wheel at the centre of the view, in or out.
    void wheel(bool in)
    {
        const QPointF at(view_->width() / 2, view_->height() / 2);
        QWheelEvent event(at, view_->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_, &event);
    }

    void frame() { benchmark::DoNotOptimize(view_->grabFramebuffer()); }

    // The segments the view drew in its last frame, as they lie in its arrays.
    std::vector<float> recordedSegments() const
    {
        std::vector<float> out;
        for (const LineArrays* arrays : {view_->recordedScene(), view_->recordedSelection()}) {
            if (arrays != nullptr) {
                out.insert(out.end(), arrays->positions().begin(), arrays->positions().end());
            }
        }
        return out;
    }

    // The segments the view drew before, for the selected part.
    std::vector<float> tableSegments() const
    {
        const double pixelLength = 20.0 * view_->zoom() / std::min(view_->width(), view_->height());
        TableSegments segments(model_.toolRepository(), pixelLength);
        const PathPrimitive* part = model_.primitiveFromIndex(part_);
        part->paint(&segments, model_.toolRepository(), model_.root(), {}, 1);
        part->paint(&segments, model_.toolRepository(), model_.root(), {}, 0);
        return segments.vertices;
    }

    // The segments from one vertex array, with the view's camera, in the
    // view's own context.
    void drawPlain(const std::vector<float>& vertices)
    {
        view_->makeCurrent();
        const double ratio = view_->devicePixelRatio();
        glViewport(0, 0, static_cast<GLsizei>(view_->width() * ratio),
                   static_cast<GLsizei>(view_->height() * ratio));
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double w = view_->width();
        const double h = view_->height();
        const double zoom = view_->zoom();
        glOrtho(-zoom * w / h, zoom * w / h, -zoom, zoom, -2000.0, 2000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(view_->pan().x(), view_->pan().y(), view_->pan().z());
        glColor3d(0.4, 0.4, 1.0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
        view_->doneCurrent();
    }

private:
    std::optional<LargeDrawing> drawing_;
    PathDataModel model_;
    GraphicDisplayControl panel_;
    OGLWidget* view_ = nullptr;
    QModelIndex part_;
    int turns_ = 0;
    double importFrameWall_ = 0.0;
    double importFrameCpu_ = 0.0;
};

// The scenes live until the end of main, while the application does.
std::map<int, std::unique_ptr<Scene>> scenes;

Scene& scene(int entities)
{
    std::unique_ptr<Scene>& s = scenes[entities];
    if (!s) {
        s = std::make_unique<Scene>(entities);
    }
    return *s;
}

void frameFirst(benchmark::State& state)
{
    Scene& s = scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.select();
        s.frame();
    }
}

void frameSteady(benchmark::State& state)
{
    Scene& s = scene(static_cast<int>(state.range(0)));
    s.frame();
    for (auto _ : state) {
        s.turn();
        s.frame();
    }
}

void yardstick(benchmark::State& state)
{
    Scene& s = scene(static_cast<int>(state.range(0)));
    const std::vector<float> vertices = s.tableSegments();
    for (auto _ : state) {
        s.drawPlain(vertices);
    }
    state.counters["segments"] = static_cast<double>(vertices.size() / 6);
}

// The drawing named in the environment, or the generated one of 20,000
// entities, as the import leaves it; and the same with an outline of every
// contour.
Scene& drawing(bool outlined)
{
    static benchdrawing::BenchDrawing file(20000);
    std::unique_ptr<Scene>& s = scenes[outlined ? -2 : -1];
    if (!s) {
        s = std::make_unique<Scene>(file.path());
        if (outlined) {
            s->outlineEveryContour();
        }
        s->frame();
    }
    return *s;
}

void drawingFirst(benchmark::State& state)
{
    Scene& s = drawing(state.range(0) != 0);
    for (auto _ : state) {
        s.select();
        s.frame();
    }
    state.counters["segments"] = static_cast<double>(s.recordedSegments().size() / 6);
    if (state.range(0) == 0) {
        state.counters["import_frame_ms"] = 1000.0 * s.importFrameWall();
        state.counters["import_frame_cpu_ms"] = 1000.0 * s.importFrameCpu();
    }
}

// The segments of the first frame drawn from one plain vertex array, with
// the camera of the view: what the renderer alone takes for them.
void drawingPlain(benchmark::State& state)
{
    Scene& s = drawing(state.range(0) != 0);
    s.select();
    s.frame();
    const std::vector<float> vertices = s.recordedSegments();
    for (auto _ : state) {
        s.drawPlain(vertices);
    }
    state.counters["segments"] = static_cast<double>(vertices.size() / 6);
}

void drawingSteady(benchmark::State& state)
{
    Scene& s = drawing(state.range(0) != 0);
    s.frame();
    for (auto _ : state) {
        s.turn();
        s.frame();
    }
}

// Steps of the wheel in and out by turns, which stay within the zoom the
// lines were recorded for.
void drawingWheel(benchmark::State& state)
{
    Scene& s = drawing(state.range(0) != 0);
    s.frame();
    bool in = true;
    for (auto _ : state) {
        s.wheel(in);
        in = !in;
        s.frame();
    }
}

// Eight steps in, then eight out, and so on: every seventh step or so leaves
// the range of zooms the lines were recorded for and records them anew.
void drawingWheelRuns(benchmark::State& state)
{
    Scene& s = drawing(state.range(0) != 0);
    s.frame();
    int step = 0;
    for (auto _ : state) {
        s.wheel(step++ % 16 < 8);
        s.frame();
    }
}

BENCHMARK(drawingFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(drawingPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(drawingSteady)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(drawingWheel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(drawingWheelRuns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(32);
BENCHMARK(yardstick)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(frameFirst)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(frameSteady)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return benchapp::runBenchmarks(argc, argv, nullptr, [] { scenes.clear(); });
}
