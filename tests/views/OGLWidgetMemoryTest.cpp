// The view when memory runs out while it records its picture. The
// allocations of the program's own code are made to fail here without any
// help from the program: this executable is linked with the references of
// that code to malloc (behind the recording's arrays) and to operator new
// wrapped (--wrap), and the wrappers below hand each request on to the
// real allocator, which AddressSanitizer still checks, unless the test armed
// them to refuse it. Qt's and the OpenGL driver's own allocations are not
// touched. Rescaling and drawing a recording allocate nothing of the
// program's own: what they could meet is the driver's, which reports it to
// OpenGL and not through an exception.
#include "GLTestSupport.h"

#include "pathmodel/PathDataModel.h"
#include "views/LineArrays.h"
#include "views/OGLWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C" {
void* __real_malloc(std::size_t size);
void* __wrap_malloc(std::size_t size);
void* __real__Znwm(std::size_t size);
void* __wrap__Znwm(std::size_t size);
}

namespace {

// Which requests fail while armed. Requests through malloc (the storage of
// the recording's arrays) count from `minimum` bytes on, those through
// operator new only at exactly `exactly` bytes (0: none); the `failAt`-th
// request counted since arming fails, and with `onward` every one after it.
struct Injection
{
    bool armed = false;
    std::size_t minimum = 0;
    std::size_t exactly = 0;
    int failAt = 1;
    bool onward = false;
    int counted = 0;
    int failed = 0;
    std::size_t firstFailedSize = 0;

    bool refuses(std::size_t size)
    {
        if (!armed) {
            return false;
        }
        ++counted;
        if (counted < failAt || (counted > failAt && !onward)) {
            return false;
        }
        if (failed++ == 0) {
            firstFailedSize = size;
        }
        return true;
    }
};

Injection injection;

} // namespace

extern "C" void* __wrap_malloc(std::size_t size)
{
    if (injection.minimum > 0 && size >= injection.minimum && injection.refuses(size)) {
        return nullptr;
    }
    return __real_malloc(size);
}

extern "C" void* __wrap__Znwm(std::size_t size)
{
    if (injection.exactly > 0 && size == injection.exactly && injection.refuses(size)) {
        throw std::bad_alloc();
    }
    return __real__Znwm(size);
}

namespace {

const QString kOutOfMemory =
    QStringLiteral("There is not enough memory to draw the view; it stays empty.");

// Zigzag lines between y = -50 and y = 50, x from -150 to 150, each
// continuing the last: one line of the recording, every vertex kept. Their arrays are far larger
// than anything else the view allocates in a frame (the grid's hold a few hundred segments).
constexpr int kZigzagLines = 20000;
// Between the largest of everything else and the smallest array of the
// zigzag's recording (its colours, 8 bytes a segment).
constexpr std::size_t kLargeRequest = 128 * 1024;

std::unique_ptr<PathPrimitive> makeZigzag()
{
    auto chain = makeChain();
    chain->setName(QStringLiteral("ZIGZAG"));
    Vertex3D from(-150, -50, 0);
    for (int i = 1; i <= kZigzagLines; ++i) {
        const Vertex3D to(-150.0 + 300.0 * i / kZigzagLines, i % 2 == 0 ? -50.0 : 50.0, 0.0);
        add(*chain, makeLine(from, to));
        from = to;
    }
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeLine({-150, -80, 0}, {-100, -80, 0}));
    add(*part, std::move(chain));
    return part;
}

IndexWithTransformations selection(const QModelIndex& index)
{
    IndexWithTransformations s;
    s.index = index;
    return s;
}

// The pixels that are neither background nor grid.
int drawnPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto near = [](QRgb c, const QColor& k) {
        return std::abs(qRed(c) - k.red()) <= 3 && std::abs(qGreen(c) - k.green()) <= 3 &&
               std::abs(qBlue(c) - k.blue()) <= 3;
    };
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            drawn += near(line[x], kBackground) || near(line[x], kGridColour) ? 0 : 1;
        }
    }
    return drawn;
}

// Collects the warnings written while it lives: the view's messages.
class Warnings
{
public:
    Warnings() { previous_ = qInstallMessageHandler(&Warnings::collect); }
    ~Warnings() { qInstallMessageHandler(previous_); }

    static QStringList& texts()
    {
        static QStringList list;
        return list;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg) {
            texts() << text;
        }
    }

    QtMessageHandler previous_ = nullptr;
};

// The zigzag's part, and the part's first line, small beside the zigzag.
struct Document
{
    Document()
    {
        block = model.addPath(makeZigzag(), false);
        single = model.indexOf(model.primitiveFromIndex(block)->children().front());
    }

    PathDataModel model;
    QModelIndex block;
    QModelIndex single;
};

// The pictures of a view that has all the memory it asks for, with the part
// and each of the objects selected.
std::vector<QImage> referencePictures(Document& document,
                                      const std::vector<IndexWithTransformations>& objects)
{
    OGLWidget reference;
    reference.setModel(&document.model);
    reference.setFixedSize(800, 400);
    if (!showExposed(reference)) {
        ADD_FAILURE() << "the reference view was not shown";
        return {};
    }
    std::vector<QImage> pictures;
    for (const IndexWithTransformations& object : objects) {
        reference.selectionChanged(document.block, object);
        pictures.push_back(reference.grabFramebuffer());
        // The zigzag fills its band in its colours, or in red where selected.
        EXPECT_GT(drawnPixels(pictures.back()), 10000);
    }
    return pictures;
}

// The view at 800 x 400 pixels and zoom 100, showing x from -200 to 200 and y
// from -100 to 100. It reports a message once: a case of its own has a view
// of its own.
class TestView
{
public:
    explicit TestView(Document& document) : document_(document)
    {
        view.setModel(&document.model);
        view.setFixedSize(800, 400);
    }

    // Draws a frame of the view, which need not be shown for it, then
    // selects the part and the object. The view has recorded only the bare
    // scene (marker and axes) yet: its next frame records the zigzag as
    // arrays that grow.
    [[nodiscard]] bool startWith(const IndexWithTransformations& object)
    {
        if (view.grabFramebuffer().isNull()) {
            return false;
        }
        view.selectionChanged(document_.block, object);
        return true;
    }

    // A frame of the view drawn at once by the test; an exception that
    // escaped the view's painting would reach the test here.
    QImage frame()
    {
        try {
            return view.grabFramebuffer();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped the view: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "an exception escaped the view";
        }
        return {};
    }

    void expectEmpty(const QImage& image, const std::string& what)
    {
        ASSERT_EQ(image.size(), QSize(800, 400)) << what;
        EXPECT_EQ(drawnPixels(image), 0) << what;
        // The grid, drawn apart from the recording, stays.
        EXPECT_TRUE(colourNear(image, 600, 105, kGridColour)) << what << pixelText(image, 600, 105);
        EXPECT_EQ(view.recordedScene(), nullptr) << what;
        EXPECT_EQ(view.recordedSelection(), nullptr) << what;
    }

    OGLWidget view;

private:
    Document& document_;
};

class OGLWidgetMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { Warnings::texts().clear(); }
    void TearDown() override { injection = Injection(); }
};

} // namespace

TEST_F(OGLWidgetMemoryTest, MemoryRunningOutWhileRecordingLeavesTheViewEmptyUntilTheNextFrame)
{
    // The steps of a recording where memory may run out, each armed on its
    // own: the request that fails is the n-th counted in the failing frame,
    // and where it can be told its size is checked. A view recorded before
    // records again with room for as many segments as the last time.
    // The objects selected, in the order of the reference pictures.
    enum Selected
    {
        Nothing,
        Part,
        Line
    };
    Document document;
    const std::vector<IndexWithTransformations> objects = {
        selection(QModelIndex()), selection(document.block), selection(document.single)};
    const std::vector<QImage> pictures = referencePictures(document, objects);
    ASSERT_EQ(pictures.size(), objects.size());

    struct Case
    {
        const char* name;
        Selected selected;
        bool recordedBefore;
        bool throughNew;
        int failAt;
        // The size of the request that fails, given the segments of the
        // last scene and selection recorded; 0 where it is not known.
        std::function<std::size_t(std::size_t, std::size_t)> size;
    };
    const Case cases[] = {
        {"creating the scene's arrays", Nothing, false, true, 1,
         [](std::size_t, std::size_t) { return sizeof(LineArrays); }},
        {"growing the scene's arrays while filling them", Nothing, false, false, 1, nullptr},
        {"growing them again", Nothing, false, false, 2, nullptr},
        {"reserving the last scene's size", Nothing, true, false, 1,
         [](std::size_t scene, std::size_t) { return 6 * sizeof(float) * scene; }},
        {"finishing the scene (its colours)", Nothing, true, false, 2,
         [](std::size_t scene, std::size_t) { return 2 * sizeof(std::uint32_t) * scene; }},
        {"creating the selection's arrays", Part, false, true, 1,
         [](std::size_t, std::size_t) { return sizeof(LineArrays); }},
        {"filling the selection", Part, false, false, 1, nullptr},
        {"reserving the last selection's size", Part, true, false, 1,
         [](std::size_t, std::size_t selected) { return 6 * sizeof(float) * selected; }},
        {"finishing the selection", Part, true, false, 2,
         [](std::size_t, std::size_t selected) { return 2 * sizeof(std::uint32_t) * selected; }},
        {"creating the scene's arrays under a selection", Line, false, true, 2,
         [](std::size_t, std::size_t) { return sizeof(LineArrays); }},
        {"filling the scene under a selection", Line, false, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        injection = Injection();
        Warnings::texts().clear();
        TestView tested(document);
        ASSERT_TRUE(tested.startWith(objects[c.selected]));
        const QImage& drawn = pictures[c.selected];
        Warnings warnings;
        std::size_t sceneSegments = 0;
        std::size_t selectionSegments = 0;
        if (c.recordedBefore) {
            EXPECT_EQ(tested.frame(), drawn);
            sceneSegments = tested.view.recordedScene()->segmentCount();
            if (tested.view.recordedSelection() != nullptr) {
                selectionSegments = tested.view.recordedSelection()->segmentCount();
            }
            tested.view.pathDataChanged();
        }

        if (c.throughNew) {
            injection.exactly = sizeof(LineArrays);
        } else {
            injection.minimum = kLargeRequest;
        }
        injection.failAt = c.failAt;
        injection.armed = true;
        const QImage failed = tested.frame();
        injection.armed = false;
        ASSERT_EQ(injection.failed, 1);
        if (c.size) {
            EXPECT_EQ(injection.firstFailedSize, c.size(sceneSegments, selectionSegments));
        }
        tested.expectEmpty(failed, "the frame that ran out");
        EXPECT_EQ(Warnings::texts(), QStringList{kOutOfMemory});

        // With memory again the next frame records and draws it all.
        EXPECT_EQ(tested.frame(), drawn);
        EXPECT_NE(tested.view.recordedScene(), nullptr);
        EXPECT_EQ(tested.view.recordedSelection() != nullptr, c.selected != Nothing);
        EXPECT_EQ(Warnings::texts(), QStringList{kOutOfMemory});
    }
}

TEST_F(OGLWidgetMemoryTest, MemoryRunningOutInAPaintEventStaysInTheView)
{
    // Paint events delivered by the application as the window system asks
    // for them: the failure ends in the view, not in the event loop, while
    // memory stays short and after it is there again.
    Document document;
    const std::vector<QImage> pictures = referencePictures(document, {selection(document.single)});
    ASSERT_EQ(pictures.size(), 1U);
    const QImage& drawn = pictures.front();
    TestView tested(document);
    ASSERT_TRUE(showExposed(tested.view));
    ASSERT_TRUE(tested.startWith(selection(document.single)));
    Warnings warnings;
    PaintCounter paints(&tested.view);
    injection.minimum = kLargeRequest;
    injection.onward = true;
    injection.armed = true;
    try {
        for (int i = 1; i <= 2; ++i) {
            tested.view.pathDataChanged();
            ASSERT_TRUE(paints.waitFor(i));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped into the event loop: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "an exception escaped into the event loop";
    }
    EXPECT_GE(injection.failed, 2);
    tested.expectEmpty(tested.frame(), "while memory is short");
    injection.armed = false;

    try {
        tested.view.update();
        ASSERT_TRUE(paints.waitFor(3));
    } catch (...) {
        ADD_FAILURE() << "an exception escaped into the event loop";
    }
    EXPECT_NE(tested.view.recordedScene(), nullptr);
    EXPECT_EQ(tested.frame(), drawn);
    // Reported once, however many frames ran out.
    EXPECT_EQ(Warnings::texts(), QStringList{kOutOfMemory});
}
