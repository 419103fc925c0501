/*
 * Checks the view's frames and its handling of the mouse, wheel and fitting by drawing them at
 * once with grabFramebuffer and reading pixels, where pixel (400 + 2x, 200 - 2y) shows the world
 * point (x, y) at zoom 100. Each OGLWidgetTest case starts from a shown 800 x 400 view on its own
 * model. ImmediateView draws the same part through OGLPainter, one glBegin/glEnd per line, reading
 * the camera of the view under test. The recorded frames are compared with it through
 * unmatchedPixels, which allows a pixel's shift. ArraysView draws a LineArrays with and without
 * its ordering programs, so the two pictures can be compared.
 */
#include "GLTestSupport.h"
#include "ImmediateLineSink.h"

#include "pathmodel/PathDataModel.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "views/LineArrays.h"
#include "views/OGLPainter.h"
#include "views/OGLWidget.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// A part between (10, 10) and (30, 20).
std::unique_ptr<PathPrimitive> makeRectanglePart()
{
    // The L-shaped part's box is (10, 10) to (30, 20): 20 wide, 10 high and centred on (20, 15),
    // as FittingGivesPanAndZoom works out.
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeLine({10, 10, 0}, {30, 10, 0}));
    add(*part, makeLine({30, 10, 0}, {30, 20, 0}));
    return part;
}

// Builds the selected object, with no transformations unless some are given (the fitting and box
// tests pass an angle and an offset).
IndexWithTransformations selection(const QModelIndex& index,
                                   std::vector<Transformation> transformations = {})
{
    IndexWithTransformations s;
    s.index = index;
    s.transformations = std::move(transformations);
    return s;
}

// The view's picture drawn at once through the painter, every line in its own
// glBegin/glEnd, with the camera and the selection of a view: what the view
// showed before it recorded its lines, to compare its frames with.
class ImmediateView : public QOpenGLWidget
{
public:
    // Takes the size the view has then; the fixture has fixed it at 800 x 400, so both pictures
    // share one pixel grid.
    ImmediateView(PathDataModel& model, const OGLWidget& view) : model_(model), view_(view)
    {
        setFixedSize(view.size());
    }

    // The part drawn, the selected object and the marker's point, all set by the test before it
    // grabs a frame; an invalid object.index draws no selection.
    QModelIndex block;
    IndexWithTransformations object;
    Vertex3D marker;

protected:
    // The background the view clears to; any difference in it would count every pixel as
    // unmatched.
    void initializeGL() override { glClearColor(0.9f, 0.9f, 0.9f, 0.0f); }

    // Draws in this order: grid, marker, axes, the selection's box, the part, then the tool-path
    // entries of both lists, and the selection last. Where they overlap, what is drawn later shows
    // on top, so the selection's red covers the part's colours.
    void paintGL() override
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double w = width();
        const double h = height();
        const double zoom = view_.zoom();
        // Half the shorter side spans `zoom` units. At 800 x 400 and zoom 100 this gives x from
        // -200 to 200 and y from -100 to 100, which is two pixels per unit.
        if (w > h) {
            glOrtho(-zoom * w / h, zoom * w / h, -zoom, zoom, -2000.0, 2000.0);
        } else {
            glOrtho(-zoom, zoom, -zoom * h / w, zoom * h / w, -2000.0, 2000.0);
        }
        glMatrixMode(GL_MODELVIEW);
        // The camera is read from the view under test, so the reference follows every turn, pan
        // and zoom of the view.
        Matrix4D modelview = view_.rotation();
        modelview.translate(view_.pan().x(), view_.pan().y(), view_.pan().z());
        modelview.loadGL(GL_MODELVIEW_MATRIX);

        ToolRepository* tools = model_.toolRepository();
        const PathPrimitive* root = model_.root();
        ImmediateLineSink sink;
        OGLPainter painter(tools, &sink);
        painter.drawGrid(zoom);
        painter.setPaintMode(4);
        painter.drawPoint(marker);
        painter.drawAxes();
        painter.setPaintMode(0);
        painter.setShowTravel(false);
        const PathPrimitive* selected =
            object.index.isValid() ? model_.primitiveFromIndex(object.index) : nullptr;
        if (selected != nullptr) {
            painter.drawBoundingBox(selected->transformedBoundingBox(object.transformations));
        }
        const PathPrimitive* part = model_.primitiveFromIndex(block);
        // The whole part, with no transformations of its own, at the paint level of 1.
        part->paint(&painter, tools, root, {}, 1);
        painter.setPaintMode(2);
        painter.setShowTravel(false);
        // Entries listed with false are drawn in paint mode 2, without travel moves.
        for (const IndexWithTransformations& entry :
             model_.toolPathList()->entriesFor(part, false)) {
            model_.primitiveFromIndex(entry.index)
                ->paint(&painter, tools, root, entry.transformations, 2);
        }
        painter.setPaintMode(1);
        painter.setShowTravel(true);
        // The entries listed with true are drawn with travel moves shown, between two moves at
        // safe height above the origin. This draws the rapid moves into the first cut and out of
        // the last one.
        painter.moveAtSafeHeight(Vertex3D(0.0, 0.0, 0.0), true);
        for (const IndexWithTransformations& entry :
             model_.toolPathList()->entriesFor(part, true)) {
            model_.primitiveFromIndex(entry.index)
                ->paint(&painter, tools, root, entry.transformations, 2);
        }
        painter.moveAtSafeHeight(Vertex3D(0.0, 0.0, 0.0), false);
        painter.setShowTravel(false);
        // The selected object is drawn again in mode 3 where its transformations place it, over
        // everything drawn before it.
        if (selected != nullptr) {
            painter.setPaintMode(3);
            selected->paint(&painter, tools, root, object.transformations, 0);
        }
    }

private:
    PathDataModel& model_;
    const OGLWidget& view_;
};

// Recorded lines drawn with the ordering programs or in order, x from -200 to
// 200 and y from -100 to 100.
class ArraysView : public QOpenGLWidget
{
public:
    // The arrays are held by reference and must outlive the view. The fixed 800 x 400 size matches
    // the viewport the tests give LineArrays.
    explicit ArraysView(const LineArrays& arrays) : arrays_(arrays) { setFixedSize(800, 400); }
    ~ArraysView() override
    {
        // The programs are released while this widget's context is current, since their GL objects
        // were made in it.
        makeCurrent();
        program_.reset();
        stippling_.reset();
        doneCurrent();
    }

    // True draws through the ordering programs; false passes no program, so the arrays draw in
    // order.
    bool ordered = true;
    // Both programs must exist. drawnBothWays reports a failure otherwise, since the ordered
    // picture could not be drawn.
    bool hasProgram() const { return program_ != nullptr && stippling_ != nullptr; }

protected:
    void initializeGL() override
    {
        glClearColor(0.9f, 0.9f, 0.9f, 0.0f);
        // The depth buffer is cleared to 0 each frame instead of OpenGL's default of 1.
        glClearDepth(0.0);
        program_ = LineArrays::makeOrderingProgram();
        // The second program, made with true, is the one handed to draw for stippled lines.
        stippling_ = LineArrays::makeOrderingProgram(true);
    }

    void paintGL() override
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The same projection the view has at 800 x 400 and zoom 100, with an identity modelview.
        // Arrays built with identity matrices therefore land on the pixels the view's arithmetic
        // predicts.
        glOrtho(-200, 200, -100, 100, -2000, 2000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The stippling program is passed either way; only the ordering program is left out when
        // `ordered` is false.
        arrays_.draw(ordered ? program_.get() : nullptr, stippling_.get());
    }

private:
    const LineArrays& arrays_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLShaderProgram> stippling_;
};

// The pixels of one picture that have no pixel of the same colour within one
// pixel in the other, either way.
int unmatchedPixels(const QImage& a, const QImage& b)
{
    int unmatched = 0;
    // Both directions are counted, so a line present in only one picture counts against it.
    // Identical pictures, or ones whose lines differ by one pixel, give 0.
    for (const auto& [from, to] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        for (int y = 0; y < from->height(); ++y) {
            for (int x = 0; x < from->width(); ++x) {
                if (!colourNear(*to, x, y, from->pixelColor(x, y))) {
                    ++unmatched;
                }
            }
        }
    }
    return unmatched;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    // Counts pixels within 3 of the colour in each of red, green and blue, ignoring alpha. For
    // example (201, 2, 199) counts for (200, 0, 200), but (204, 0, 200) does not.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 3 &&
                std::abs(c.green() - colour.green()) <= 3 &&
                std::abs(c.blue() - colour.blue()) <= 3) {
                ++count;
            }
        }
    }
    return count;
}

// The view at 800 x 400 pixels and zoom 100 shows x from -200 to 200 and y
// from -100 to 100: pixel (400 + 2x, 200 - 2y) shows the world point (x, y).
class OGLWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setModel(&model);
        view.setFixedSize(800, 400);
        // An assertion in SetUp ends the test before its body runs when the view cannot be shown.
        ASSERT_TRUE(showExposed(view));
    }

    // Renders one frame synchronously and returns its pixels; the tests call it before clicks and
    // wheel steps so the view has drawn with its current camera.
    QImage frame() { return view.grabFramebuffer(); }

    QModelIndex addPart(std::unique_ptr<PathPrimitive> part)
    {
        return model.addPath(std::move(part), false);
    }

    void click(int x, int y)
    {
        // The position is in widget pixels; by the fixture's mapping at zoom 100, (500, 100) is
        // the world point (50, 50).
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

    PathDataModel model;
    OGLWidget view;
};

} // namespace

TEST_F(OGLWidgetTest, RunsInACompatibilityContext)
{
    // The context exists only once a frame has been drawn. It must not be a core profile, since
    // the fixed-function calls in this file (glMatrixMode, glOrtho, glBegin) are not available
    // there.
    frame();
    ASSERT_NE(view.context(), nullptr);
    EXPECT_TRUE(view.context()->isValid());
    EXPECT_NE(view.format().profile(), QSurfaceFormat::CoreProfile);
}

TEST_F(OGLWidgetTest, DrawsBackgroundGridMarkerAndAxes)
{
    const QImage image = frame();
    ASSERT_EQ(image.size(), QSize(800, 400));
    // Half way between grid lines, which are ten pixels apart.
    EXPECT_TRUE(colourNear(image, 605, 105, kBackground)) << pixelText(image, 605, 105);
    EXPECT_FALSE(colourNear(image, 605, 105, kGridColour)) << pixelText(image, 605, 105);
    EXPECT_TRUE(colourNear(image, 600, 105, kGridColour)) << pixelText(image, 600, 105);
    EXPECT_TRUE(colourNear(image, 605, 100, kGridColour)) << pixelText(image, 605, 100);
    // The marker's left arm (ten pixels), then the red x and green y axes
    // (fifty pixels).
    EXPECT_TRUE(colourNear(image, 395, 200, kMarkerColour)) << pixelText(image, 395, 200);
    EXPECT_FALSE(colourNear(image, 385, 200, kMarkerColour)) << pixelText(image, 385, 200);
    EXPECT_TRUE(colourNear(image, 425, 200, kRed)) << pixelText(image, 425, 200);
    EXPECT_TRUE(colourNear(image, 445, 200, kRed)) << pixelText(image, 445, 200);
    EXPECT_FALSE(colourNear(image, 455, 200, kRed)) << pixelText(image, 455, 200);
    EXPECT_TRUE(colourNear(image, 400, 175, kMarkerColour)) << pixelText(image, 400, 175);
}

TEST_F(OGLWidgetTest, NoModelDrawsOnlyTheBackground)
{
    // A 200 x 100 view at zoom 100 shows one unit per pixel. Pixels 100 and 110 are x = 0 and x =
    // 10, where the axes and a grid line would fall; both showing background means neither is
    // drawn.
    OGLWidget bare;
    bare.setFixedSize(200, 100);
    ASSERT_TRUE(showExposed(bare));
    QSignalSpy grid(&bare, &OGLWidget::gridSizeChanged);
    const QImage image = bare.grabFramebuffer();
    EXPECT_TRUE(colourNear(image, 100, 50, kBackground)) << pixelText(image, 100, 50);
    EXPECT_TRUE(colourNear(image, 110, 50, kBackground)) << pixelText(image, 110, 50);
    EXPECT_EQ(grid.count(), 0);
}

TEST_F(OGLWidgetTest, FirstPaintAnnouncesTheGridStepOnce)
{
    OGLWidget fresh;
    fresh.setModel(&model);
    fresh.setFixedSize(800, 400);
    QSignalSpy grid(&fresh, &OGLWidget::gridSizeChanged);
    ASSERT_TRUE(showExposed(fresh));
    // Two frames at the same zoom, and only one announcement, of the 5-unit step.
    fresh.grabFramebuffer();
    fresh.grabFramebuffer();
    ASSERT_EQ(grid.count(), 1);
    EXPECT_EQ(grid.at(0).at(0).toDouble(), 5.0);
}

TEST_F(OGLWidgetTest, DrawsThePartAndTheSelectedObjectInTheirColours)
{
    auto part = makeCollection(QStringLiteral("PART"));
    // Line at y = -50 spans pixels 100 to 200 across on row 300; the other, at y = -70, lies on
    // row 340. Pixel 160 is x = -120 on both.
    PathPrimitive* line = add(*part, makeLine({-150, -50, 0}, {-100, -50, 0}));
    PathPrimitive* other = add(*part, makeLine({-150, -70, 0}, {-100, -70, 0}));
    const QModelIndex block = addPart(std::move(part));
    view.selectionChanged(block, selection(QModelIndex()));
    QImage image = frame();
    EXPECT_TRUE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kGeometryColour)) << pixelText(image, 160, 340);

    // Selecting only the first line turns it red while its neighbour keeps the geometry colour.
    view.selectionChanged(block, selection(model.indexOf(line)));
    image = frame();
    EXPECT_TRUE(colourNear(image, 160, 300, kRed)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kGeometryColour)) << pixelText(image, 160, 340);
    (void)other;
}

TEST_F(OGLWidgetTest, DrawsEnabledToolPathsInTheirToolsColourAndDisabledOnesInGrey)
{
    // Tool 1's colour is set before the part is added, and the path is made a top-level tool path
    // of tool 1. The list's sync then takes it up.
    model.toolRepository()->tool(1)->setRenderColor(QColor(200, 0, 200));
    auto part = makeCollection(QStringLiteral("PART"));
    auto path = makeLine({50, -50, 0}, {100, -50, 0});
    path->setTool(1, 1.0);
    path->setTopLevelToolPath(true);
    add(*part, std::move(path));
    const QModelIndex block = addPart(std::move(part));
    model.toolPathList()->sync();
    view.selectionChanged(block, selection(QModelIndex()));
    QImage image = frame();
    // Pixel (550, 300) is the world point (75, -50), on the tool path.
    EXPECT_TRUE(colourNear(image, 550, 300, QColor(200, 0, 200))) << pixelText(image, 550, 300);

    // Entry 0 of the part is switched off; the next frame draws it in the disabled colour.
    model.toolPathList()->setActive(model.primitiveFromIndex(block), 0, false);
    image = frame();
    EXPECT_TRUE(colourNear(image, 550, 300, kDisabledColour)) << pixelText(image, 550, 300);
}

TEST_F(OGLWidgetTest, BoxOfTheSelectionIsDrawnWhereItsTransformationsPlaceIt)
{
    const QModelIndex block = addPart(makeSquare(0, 0, 20));
    // Placed by an instance 100 to the right and 50 up: x 100..120, y 50..70,
    // pixels 600..640 across and 60..100 down.
    view.selectionChanged(QModelIndex(), selection(block, {{0.0, {100, 50, 0}}}));
    const QImage image = frame();
    int boxPixels = 0;
    int boxPixelsAtHome = 0;
    // Rows 62 to 98 keep off the box's corners. Pixel 440 with rows shifted down by 100 is the
    // square's right edge (x = 20, y 1..19) where the box would be without the offset, so none of
    // it may show there.
    for (int y = 62; y <= 98; ++y) {
        boxPixels += colourNear(image, 600, y, kBoxColour) ? 1 : 0;
        boxPixelsAtHome += colourNear(image, 440, y + 100, kBoxColour) ? 1 : 0;
    }
    EXPECT_GT(boxPixels, 10);
    EXPECT_EQ(boxPixelsAtHome, 0);
}

TEST_F(OGLWidgetTest, LeftClickReportsThePointOfTheGroundPlane)
{
    QSignalSpy picked(&view, &OGLWidget::pointSelected);
    // A frame is drawn before clicking, so the clicks map through a drawn camera.
    frame();
    click(400, 200);
    click(500, 100);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(0).at(0).value<Vertex3D>(), Vertex3D(0, 0, 0));
    EXPECT_EQ(picked.at(1).at(0).value<Vertex3D>(), Vertex3D(50, 50, 0));

    // A middle click reports nothing, so the count stays at the two left clicks.
    QTest::mouseClick(&view, Qt::MiddleButton, Qt::NoModifier, QPoint(500, 100));
    EXPECT_EQ(picked.count(), 2);
}

TEST_F(OGLWidgetTest, ClicksInTheFixedViewsAfterFitting)
{
    // The rectangle part's geometry is in view, with nothing selected. showAll fits a box reaching
    // from the origin to (30, 20), whose centre is (15, 10) and whose diagonal, about 36.06, is
    // the zoom.
    view.selectionChanged(addPart(makeRectanglePart()), selection(QModelIndex()));
    view.showAll();
    const double zoom = view.zoom();
    // World units per pixel are zoom / 200; the pivot is (15, 10, 0).
    const double reach = 100.0 * zoom / 200.0;
    struct Case
    {
        const char* name;
        void (OGLWidget::*preset)();
        Vertex3D expected;
    };
    const Case cases[] = {
        {"top", &OGLWidget::showTop, {15 + reach, 10 + reach, 0}},
        {"front", &OGLWidget::showFront, {15 + reach, 10, 0}},
        {"left", &OGLWidget::showLeft, {15, 10 + reach, 0}},
    };
    for (const Case& c : cases) {
        QSignalSpy picked(&view, &OGLWidget::pointSelected);
        (view.*c.preset)();
        frame();
        click(500, 100);
        ASSERT_EQ(picked.count(), 1) << c.name;
        const Vertex3D p = picked.at(0).at(0).value<Vertex3D>();
        // OpenGL keeps the projection in single precision.
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-4) << c.name;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-4) << c.name;
        EXPECT_NEAR(p.z(), c.expected.z(), 1e-4) << c.name;
        EXPECT_DOUBLE_EQ(view.zoom(), zoom) << c.name;
    }
}

TEST_F(OGLWidgetTest, RightDragTurnsTheViewOneDegreePerPixel)
{
    frame();
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(400, 200));
    // Two moves of 45 pixels each, 90 pixels in all, turn the view by 90 degrees.
    QTest::mouseMove(&view, QPoint(445, 200));
    QTest::mouseMove(&view, QPoint(490, 200));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(490, 200));
    // Moving after the release turns nothing.
    QTest::mouseMove(&view, QPoint(600, 300));
    frame();

    // A quarter turn about the screen's vertical axis: the screen's right now
    // shows world z and the ground plane is seen edge-on.
    QSignalSpy picked(&view, &OGLWidget::pointSelected);
    // After the quarter turn the click's vertical offset still gives world y = 50, while the
    // horizontal one gives no ground-plane x.
    click(500, 100);
    ASSERT_EQ(picked.count(), 1);
    const Vertex3D p = picked.at(0).at(0).value<Vertex3D>();
    EXPECT_NEAR(p.x(), 0.0, 1e-3);
    EXPECT_NEAR(p.y(), 50.0, 1e-3);
    EXPECT_EQ(p.z(), 0.0);
}

TEST_F(OGLWidgetTest, WheelStepsZoomAndPanTowardsTheCursor)
{
    frame();
    for (int i = 0; i < 3; ++i) {
        // Each 120-unit step up multiplies the zoom by 0.9: 100 * 0.9^3 = 72.9. With the cursor at
        // the centre the pan stays zero.
        sendWheel(&view, QPointF(400, 200), QPoint(0, 120));
    }
    EXPECT_NEAR(view.zoom(), 72.9, 1e-9);
    EXPECT_EQ(view.pan(), Vector3D(0, 0, 0));
    // A step down multiplies by 1.1, not by 1 / 0.9: 72.9 * 1.1 = 80.19.
    sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
    EXPECT_NEAR(view.zoom(), 80.19, 1e-9);

    // A tenth of the way towards the point under the cursor, (50, 0) at the
    // last repaint's zoom of 100.
    sendWheel(&view, QPointF(500, 200), QPoint(0, 120));
    EXPECT_NEAR(view.pan().x(), -5.0, 1e-5);
    EXPECT_NEAR(view.pan().y(), 0.0, 1e-5);
    EXPECT_EQ(view.pan().z(), 0.0);
}

TEST_F(OGLWidgetTest, HorizontalWheelDoesNothingAndSmallDeltasAddUp)
{
    frame();
    // A horizontal delta changes neither zoom nor pan.
    sendWheel(&view, QPointF(500, 100), QPoint(120, 0));
    EXPECT_EQ(view.zoom(), 100.0);
    EXPECT_EQ(view.pan(), Vector3D(0, 0, 0));

    for (int i = 0; i < 3; ++i) {
        // Deltas of 30 add up: the first three leave the zoom alone, the fourth completes 120 and
        // makes one step to 90.
        sendWheel(&view, QPointF(400, 200), QPoint(0, 30));
        EXPECT_EQ(view.zoom(), 100.0) << i;
    }
    sendWheel(&view, QPointF(400, 200), QPoint(0, 30));
    EXPECT_NEAR(view.zoom(), 90.0, 1e-9);
    // A delta of 240 is two steps: 90 * 0.81 = 72.9.
    sendWheel(&view, QPointF(400, 200), QPoint(0, 240));
    EXPECT_NEAR(view.zoom(), 72.9, 1e-9);
}

TEST_F(OGLWidgetTest, FittingGivesPanAndZoom)
{
    const QModelIndex block = addPart(makeRectanglePart());
    view.selectionChanged(block, selection(block));
    view.showAll();
    // showAll fits (0, 0) to (30, 20): pan is minus the centre, and the zoom is the diagonal,
    // sqrt(900 + 400). showSelected fits only the part's box, (10, 10) to (30, 20): its centre is
    // (20, 15) and its zoom is sqrt(400 + 100).
    EXPECT_EQ(view.pan(), Vector3D(-15, -10, 0));
    EXPECT_NEAR(view.zoom(), std::sqrt(30.0 * 30.0 + 20.0 * 20.0), 1e-12);
    view.showSelected();
    EXPECT_EQ(view.pan(), Vector3D(-20, -15, 0));
    EXPECT_NEAR(view.zoom(), std::sqrt(20.0 * 20.0 + 10.0 * 10.0), 1e-12);

    // The selected object is fitted where its transformations place it.
    view.selectionChanged(block, selection(block, {{90.0, {100, 0, 0}}}));
    view.showSelected();
    EXPECT_NEAR(view.pan().x(), -85.0, 1e-9);
    EXPECT_NEAR(view.pan().y(), -20.0, 1e-9);

    // Fitted again after the part has moved, to where it lies now.
    view.selectionChanged(block, selection(block));
    view.showAll();
    // After the move the fit is read from the model again without a new selectionChanged. All
    // spans (0, 0) to (130, 20), centred on (65, 10); the part alone is (110, 10) to (130, 20),
    // centred on (120, 15).
    model.translate(block, Vertex3D(100, 0, 0));
    view.showAll();
    EXPECT_EQ(view.pan(), Vector3D(-65, -10, 0));
    view.showSelected();
    EXPECT_EQ(view.pan(), Vector3D(-120, -15, 0));
}

TEST_F(OGLWidgetTest, ZoomStaysUsableForPointsAndHugeParts)
{
    auto part = makeCollection(QStringLiteral("POINT"));
    add(*part, makePoint({5, 5, 0}));
    const QModelIndex point = addPart(std::move(part));
    view.selectionChanged(point, selection(point));
    view.showSelected();
    // A single point has a box with no size, so the zoom is held at kMinZoom and the point is
    // centred. A step out from there multiplies it by 1.1.
    EXPECT_EQ(view.zoom(), OGLWidget::kMinZoom);
    EXPECT_EQ(view.pan(), Vector3D(-5, -5, 0));
    frame();
    sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
    EXPECT_NEAR(view.zoom(), OGLWidget::kMinZoom * 1.1, 1e-15);

    const QModelIndex empty = addPart(makeCollection(QStringLiteral("EMPTY")));
    view.selectionChanged(empty, selection(empty));
    view.showAll();
    // An empty part also fits to kMinZoom instead of to a zoom of zero.
    EXPECT_EQ(view.zoom(), OGLWidget::kMinZoom);
    frame();

    // Far out the grid is left out instead of drawing millions of lines.
    auto huge = makeCollection(QStringLiteral("HUGE"));
    add(*huge, makeLine({0, 0, 0}, {1e9, 0, 0}));
    const QModelIndex far = addPart(std::move(huge));
    view.selectionChanged(far, selection(far));
    QSignalSpy grid(&view, &OGLWidget::gridSizeChanged);
    view.showAll();
    EXPECT_EQ(view.zoom(), OGLWidget::kMaxZoom);
    const QImage image = frame();
    EXPECT_EQ(grid.count(), 1);
    EXPECT_EQ(grid.at(0).at(0).toDouble(), 1000.0);
    EXPECT_TRUE(colourNear(image, 605, 105, kBackground)) << pixelText(image, 605, 105);
    for (int i = 0; i < 3; ++i) {
        sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
    }
    EXPECT_EQ(view.zoom(), OGLWidget::kMaxZoom);
}

TEST_F(OGLWidgetTest, RemovalsAreMatchedByPrimitiveNotByRow)
{
    // Removals reach the view through the model's invalidateSelection signal from here on.
    QObject::connect(&model, &PathDataModel::invalidateSelection, &view,
                     &OGLWidget::invalidateSelection);
    const QModelIndex first = addPart(makeRectanglePart());
    auto part = makeCollection(QStringLiteral("HELD"));
    PathPrimitive* sibling = add(*part, makeLine({0, 0, 0}, {10, 0, 0}));
    PathPrimitive* held = add(*part, makeLine({0, 5, 0}, {10, 5, 0}));
    const QModelIndex block = addPart(std::move(part));
    view.selectionChanged(block, selection(model.indexOf(held)));
    frame();

    // Each removal moves the held primitives up one row; a comparison of
    // whole indexes would keep them and the next repaint would read freed
    // memory.
    model.removePath(model.indexOf(sibling));
    frame();
    model.removePath(model.indexOf(held));
    frame();
    model.removePath(first);
    frame();
    model.removePath(model.indexOf(model.primitiveFromIndex(block)));
    const QImage image = frame();
    EXPECT_TRUE(colourNear(image, 605, 105, kBackground));

    // Nothing is held any more: fitting does nothing.
    view.showAll();
    view.showSelected();
    EXPECT_EQ(view.zoom(), 100.0);
}

TEST_F(OGLWidgetTest, InvalidationAndMarkerRepaintOnlyWhenSomethingChanges)
{
    const QModelIndex block = addPart(makeRectanglePart());
    const QModelIndex other = addPart(makeRectanglePart());
    view.selectionChanged(block, selection(QModelIndex()));
    frame();
    PaintCounter paints(&view);
    // Pending paints are delivered, then forgotten, so only the repaints caused below are counted.
    QCoreApplication::processEvents();
    paints.count = 0;

    // An invalidation of a part the view does not show, and a marker placed where it already is,
    // ask for no repaint.
    view.invalidateSelection(other);
    view.externalClick(Vertex3D(0, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    view.externalClick(Vertex3D(50, 25, 0));
    // The marker moved to (50, 25): one repaint. Pixel (495, 150) is world (47.5, 25), on the
    // marker's left arm.
    ASSERT_TRUE(paints.waitFor(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    const QImage image = frame();
    EXPECT_TRUE(colourNear(image, 495, 150, kMarkerColour)) << pixelText(image, 495, 150);
}

TEST_F(OGLWidgetTest, ErrorWhileDrawingIsReportedOnceAndTheRestIsDrawn)
{
    // Two blocks that insert each other: walking them fails after the first
    // line.
    auto part = makeCollection(QStringLiteral("LOOP"));
    add(*part, makeLine({-150, -50, 0}, {-100, -50, 0}));
    PathPrimitive* second = add(*part, makeLine({-150, -70, 0}, {-100, -70, 0}));
    add(*part, makeInsert(QStringLiteral("OTHER"), {0, 0, 0}, 0.0));
    const QModelIndex block = addPart(std::move(part));
    auto other = makeCollection(QStringLiteral("OTHER"));
    add(*other, makeInsert(QStringLiteral("LOOP"), {0, 0, 0}, 0.0));
    addPart(std::move(other));
    view.selectionChanged(block, selection(model.indexOf(second)));

    // Static so that the lambda can capture nothing and convert to the QtMessageHandler function
    // pointer.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                warnings << text;
            }
        });
    const QImage image = frame();
    // A second frame repeats the walk through the nested blocks; the warning may still appear only
    // once.
    frame();
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 1) << warnings.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Error: block instances nested")))
        << warnings[0].toStdString();
    // The line walked before the error is drawn, the selected second line is red, and the red x
    // axis is still drawn.
    EXPECT_TRUE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kRed)) << pixelText(image, 160, 340);
    EXPECT_TRUE(colourNear(image, 425, 200, kRed)) << pixelText(image, 425, 200);
}

TEST_F(OGLWidgetTest, RecordedFramesShowWhatTheImmediateDrawingShows)
{
    // Lines, arcs and a circle, loose pieces with their chevrons, a point and
    // a waypoint; a disabled tool path and an enabled one cut in passes with
    // rapid moves between them; the circle selected, with its labelled box,
    // and then the whole part, whose red covers its geometry and holds its
    // tool paths drawn bare.
    ToolDefinition* tool = model.toolRepository()->tool(1);
    tool->setRenderColor(QColor(200, 0, 200));
    // A cut depth of 1 with the square lowered to z = -3 makes the enabled path cut in passes. The
    // rapid-move height of 5 sets where the travel moves between passes go.
    tool->setScDepth(1.0);
    model.toolRepository()->setG00Height(5.0);
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeSquare(0, 0, 40));
    PathPrimitive* circle = add(*part, makeCircle({-60, 20, 0}, 25));
    add(*part, makeArc({60, -30, 0}, 15, 0, 200));
    add(*part, makeArc({-120, -20, 0}, 2, 30, 300));
    add(*part, makeLine({-80, -60, 0}, {-40, -60, 0}));
    add(*part, makeLine({-40, -50, 0}, {-80, -50, 0}));
    add(*part, makePoint({90, 50, 0}));
    auto waypoint = std::make_unique<PathPrimitive>();
    waypoint->initWaypoint({100, 60, 0});
    add(*part, std::move(waypoint));
    auto cut = makeSquare(10, -80, 30);
    cut->translate(Vertex3D(0, 0, -3));
    cut->setTool(1, 1.0);
    for (PathPrimitive* piece : cut->children()) {
        piece->setTool(1, 1.0);
    }
    cut->setTopLevelToolPath(true);
    add(*part, std::move(cut));
    auto disabled = makeLine({-150, 70, -1}, {-100, 85, -1});
    disabled->setTool(1, 1.0);
    disabled->setTopLevelToolPath(true);
    add(*part, std::move(disabled));
    const QModelIndex block = addPart(std::move(part));
    model.toolPathList()->sync();
    // Entry 1 is the later tool path, the disabled line, which is drawn in grey. The marker is
    // placed at (-20, 40) in both views.
    model.toolPathList()->setActive(model.primitiveFromIndex(block), 1, false);
    view.externalClick(Vertex3D(-20, 40, 0));

    // The reference reads its camera from `view`, so each step below changes both.
    ImmediateView reference(model, view);
    reference.block = block;
    reference.marker = Vertex3D(-20, 40, 0);

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"top, zoom 100", [] {}},
        {"the selection fitted", [&] { view.showSelected(); }},
        {"zoomed out",
         [&] {
             for (int i = 0; i < 12; ++i) {
                 sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
             }
         }},
        {"everything fitted", [&] { view.showAll(); }},
        {"front", [&] { view.showFront(); }},
        {"turned",
         [&] {
             view.showTop();
             frame();
             QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(400, 200));
             QTest::mouseMove(&view, QPoint(430, 180));
             // The drag turns the view 30 pixels to the right and 20 up from the top view.
             QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(430, 180));
         }},
        {"moved", [&] { sendWheel(&view, QPointF(600, 300), QPoint(0, 120)); }},
    };
    for (const QModelIndex& selected : {model.indexOf(circle), block}) {
        const IndexWithTransformations object = selection(selected);
        view.selectionChanged(block, object);
        reference.object = object;
        // The reference is shown only once; the second selection reuses its window.
        if (!reference.isVisible()) {
            ASSERT_TRUE(showExposed(reference));
        }
        const std::string what = selected == block ? "part selected, " : "circle selected, ";
        for (const Step& step : steps) {
            step.change();
            const QImage recorded = frame();
            const QImage immediate = reference.grabFramebuffer();
            // Zoomed out, the whole part's red thinned to a quarter pixel
            // may end a pixel away from where the pieces end.
            EXPECT_LE(unmatchedPixels(recorded, immediate), selected == block ? 2 : 0)
                << what << step.name;
            EXPECT_GT(pixelsOf(recorded, kRed), 20) << what << step.name;
            // Drawing the recorded frame again changes nothing.
            EXPECT_EQ(frame(), recorded) << what << step.name;
        }
    }

    // In the first view each kind of line shows in its colour.
    view.selectionChanged(block, selection(model.indexOf(circle)));
    // The top view and a fit reset the camera the turned and moved steps left behind.
    view.showTop();
    view.showAll();
    const QImage image = frame();
    EXPECT_GT(pixelsOf(image, kGeometryColour), 100);
    EXPECT_GT(pixelsOf(image, QColor(200, 0, 200)), 20);
    EXPECT_GT(pixelsOf(image, kDisabledColour), 10);
    // Rapid moves, chevrons and the box's labels each have a colour of their own, counted here
    // alongside the part's.
    EXPECT_GT(pixelsOf(image, QColor(0, 204, 0)), 20) << "rapid moves";
    EXPECT_GT(pixelsOf(image, QColor(102, 102, 102)), 20) << "chevrons";
    EXPECT_GT(pixelsOf(image, QColor(102, 102, 0)), 20) << "labels";
    EXPECT_GT(pixelsOf(image, kBoxColour), 20);
}

TEST_F(OGLWidgetTest, APartSelectedWholeShowsWhatTheImmediateDrawingShows)
{
    // A part without tool paths, selected whole: its red covers all of its
    // own colours. Its first line starts somewhere else, at the marker, or at
    // the rapid-move height above the origin, where the red starts and so
    // draws no chevron, while the part in its colours, starting at the
    // marker, does.
    model.toolRepository()->setG00Height(5.0);
    const Vertex3D marker(-20, 40, 0);
    struct Case
    {
        const char* name;
        Vertex3D start;
    };
    const Case cases[] = {
        {"elsewhere", {-60, -30, 0}},
        {"at the marker", marker},
        {"above the origin", {0, 0, 5}},
    };
    // Each case adds another part; earlier ones stay in the model, but only the part held here is
    // drawn by either view.
    for (const Case& c : cases) {
        auto part = makeCollection(QStringLiteral("PART"));
        add(*part, makeLine(c.start, {60, 30, 0}));
        add(*part, makeArc({60, -30, 0}, 15, 0, 200));
        add(*part, makeSquare(-100, -60, 30));
        const QModelIndex block = addPart(std::move(part));
        view.externalClick(marker);
        view.selectionChanged(block, selection(block));

        ImmediateView reference(model, view);
        reference.block = block;
        reference.object = selection(block);
        reference.marker = marker;
        ASSERT_TRUE(showExposed(reference));
        // The first pass compares the top view; the drag after it turns the view for the second.
        // The drag after the second pass is undone by showTop.
        for (const char* turned : {"", ", turned"}) {
            const QImage recorded = frame();
            EXPECT_EQ(unmatchedPixels(recorded, reference.grabFramebuffer()), 0)
                << c.name << turned;
            EXPECT_GT(pixelsOf(recorded, kRed), 100) << c.name << turned;
            QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(400, 200));
            QTest::mouseMove(&view, QPoint(430, 180));
            QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(430, 180));
        }
        view.showTop();
    }
}

TEST_F(OGLWidgetTest, ArcsFollowTheirCircleAtEveryZoom)
{
    // A circle of radius 30 about the origin, drawn with a radius of 6, 60,
    // 300 and about 400 pixels (the last one only in part on the screen).
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeCircle({0, 0, 0}, 30));
    view.selectionChanged(addPart(std::move(part)), selection(QModelIndex()));
    // Radii of 30 units at 200 / zoom pixels per unit: zoom 1000 gives 6 pixels, 100 gives 60, 20
    // gives 300 and 15 gives 400.
    for (double zoom : {1000.0, 100.0, 20.0, 15.0}) {
        // Wheel steps in and out bring the zoom within 5 % of the target; the radius below is
        // worked out from the zoom reached, not from the target.
        while (view.zoom() > zoom * 1.05) {
            sendWheel(&view, QPointF(400, 200), QPoint(0, 120));
        }
        while (view.zoom() < zoom * 0.95) {
            sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
        }
        const QImage image = frame();
        const double scale = 200.0 / view.zoom();
        const double r = 30 * scale;
        int onCircle = 0;
        int missed = 0;
        int offCircle = 0;
        // 720 samples, half a degree apart; those that fall off the image are skipped, which at
        // radius 400 leaves only the arcs crossing the view.
        for (int i = 0; i < 720; ++i) {
            const double a = i * 3.141592653589793 / 360;
            const int x = static_cast<int>(std::lround(400 + r * std::cos(a)));
            const int y = static_cast<int>(std::lround(200 - r * std::sin(a)));
            if (!image.valid(x, y)) {
                continue;
            }
            ++onCircle;
            missed += colourNear(image, x, y, kGeometryColour) ? 0 : 1;
            // Five pixels inside and outside nothing of the circle shows.
            for (double off : {-5.0, 5.0}) {
                const int ox = static_cast<int>(std::lround(400 + (r + off) * std::cos(a)));
                const int oy = static_cast<int>(std::lround(200 - (r + off) * std::sin(a)));
                // Points 5 pixels off the circle must not show it. At radius 6 the inner point
                // (radius 1) is skipped, since it would sit next to the centre.
                if (r + off > 1 && image.valid(ox, oy) &&
                    colourNear(image, ox, oy, kGeometryColour)) {
                    ++offCircle;
                }
            }
        }
        EXPECT_GT(onCircle, 50) << zoom;
        EXPECT_EQ(missed, 0) << zoom;
        EXPECT_EQ(offCircle, 0) << zoom;
    }
}

TEST_F(OGLWidgetTest, ChangesOfTheDocumentSelectionAndMarkerShowAtOnce)
{
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeCircle({0, 0, 0}, 30));
    auto path = makeLine({-150, -50, 0}, {-100, -50, 0});
    path->setTool(1, 1.0);
    path->setTopLevelToolPath(true);
    add(*part, std::move(path));
    const QModelIndex block = addPart(std::move(part));
    model.toolPathList()->sync();
    view.selectionChanged(block, selection(QModelIndex()));
    model.toolRepository()->tool(1)->setRenderColor(QColor(0, 100, 0));
    QImage before = frame();
    // Pixel (160, 300) is the world point (-120, -50), on the tool path.
    EXPECT_TRUE(colourNear(before, 160, 300, QColor(0, 100, 0))) << pixelText(before, 160, 300);
    // A tool's colour changed behind the view's back.
    model.toolRepository()->tool(1)->setRenderColor(QColor(200, 100, 0));
    before = frame();
    EXPECT_TRUE(colourNear(before, 160, 300, QColor(200, 100, 0))) << pixelText(before, 160, 300);

    view.selectionChanged(block, selection(block));
    frame();

    // A change of the document is drawn at once; so is one of a tool's
    // colour or of the marker.
    QObject::connect(&model, &PathDataModel::pathDataChanged, &view, &OGLWidget::pathDataChanged);
    // Moving the circle by 50 puts its right edge at x = 80, pixel 560, which is red since the
    // part is selected whole. Its old edge at x = 30 (pixel 460) must show nothing red.
    model.translate(block, Vertex3D(50, 0, 0));
    QImage image = frame();
    EXPECT_TRUE(colourNear(image, 400 + 2 * 80, 200, kRed)) << pixelText(image, 560, 200);
    EXPECT_FALSE(colourNear(image, 400 + 2 * 30, 200, kRed)) << pixelText(image, 460, 200);

    view.selectionChanged(block, selection(QModelIndex()));
    image = frame();
    EXPECT_TRUE(colourNear(image, 560, 200, kGeometryColour)) << pixelText(image, 560, 200);
    // Marker at (-100, 50) is pixel (200, 100); 195 lies on its left arm.
    view.externalClick(Vertex3D(-100, 50, 0));
    image = frame();
    EXPECT_TRUE(colourNear(image, 195, 100, kMarkerColour)) << pixelText(image, 195, 100);
}

// The arrays drawn with the ordering programs and in order; null pictures
// where the view could not be shown or the programs not made.
std::pair<QImage, QImage> drawnBothWays(const LineArrays& arrays)
{
    // The arrays are borrowed for the view's life; a null pair means it was not shown or the
    // programs were not made.
    ArraysView view(arrays);
    if (!showExposed(view) || !view.hasProgram()) {
        ADD_FAILURE() << "no view with the ordering programs";
        return {};
    }
    const QImage ordered = view.grabFramebuffer();
    // The ordered picture is grabbed first; the second grab draws the same arrays with no ordering
    // program.
    view.ordered = false;
    return {ordered, view.grabFramebuffer()};
}

TEST(LineArraysDrawingTest, OrderedAndInOrderDrawingGiveOnePicture)
{
    // Red, then dashed green across it, then blue over the red, then red
    // over the green: every later line wins where it draws.
    LineArrays arrays({0, 0, 800, 400}, Matrix4D(), Matrix4D());
    arrays.setColor(1, 0, 0);
    arrays.line({-100, 0, 0}, {100, 0, 0});
    arrays.enableStipple(1, 0x8F8F);
    arrays.setColor(0, 0.8, 0);
    arrays.line({-100, 10, 0}, {100, 10, 0});
    // Vertical dashed green line on column 400, at z = 5, above the others in depth. The blue
    // drawn after it at z = 0 still covers it at (400, 200), since later lines win.
    arrays.line({0, -50, 5}, {0, 50, 5});
    arrays.disableStipple();
    arrays.setColor(0.4, 0.4, 1.0);
    // The blue spans pixels 300 to 500 on row 200 over the red; pixel 450 shows it, and pixel 560
    // (x = 80) shows the red beyond it.
    arrays.line({-50, 0, 0}, {50, 0, 0});
    arrays.setColor(1, 0, 0);
    // Red over the left half of the dashed green on row 180; pixel 300 (x = -50) must be red and
    // not green.
    arrays.line({-100, 10, 0}, {0, 10, 0});
    // The arrays are finished before any view draws them.
    arrays.finish();

    const auto [ordered, inOrder] = drawnBothWays(arrays);
    ASSERT_FALSE(ordered.isNull());
    EXPECT_EQ(ordered, inOrder);
    for (const QImage& image : {ordered, inOrder}) {
        EXPECT_TRUE(colourNear(image, 450, 200, kGeometryColour)) << pixelText(image, 450, 200);
        EXPECT_TRUE(colourNear(image, 560, 200, kRed)) << pixelText(image, 560, 200);
        EXPECT_TRUE(colourNear(image, 300, 180, kRed)) << pixelText(image, 300, 180);
        EXPECT_FALSE(colourNear(image, 300, 180, QColor(0, 204, 0))) << pixelText(image, 300, 180);
        // Green is (0, 0.8, 0), that is (0, 204, 0). Its dashes leave more than 100 pixels but
        // fewer than 500 along the two dashed lines.
        EXPECT_GT(pixelsOf(image, QColor(0, 204, 0)), 100);
        // The dashes leave gaps.
        EXPECT_LT(pixelsOf(image, QColor(0, 204, 0)), 500);
    }
}

TEST(LineArraysDrawingTest, StippledLinesOfEverySlopeShowTheFixedPipelinesDashes)
{
    // Both stipples at every slope, either way, at fractional places, some
    // running out of the view; with a factor of 1 and of 3.
    LineArrays arrays({0, 0, 800, 400}, Matrix4D(), Matrix4D());
    arrays.setColor(0, 0.8, 0);
    int k = 0;
    for (const auto& [factor, pattern] :
         {std::pair(1, 0x8F8F), std::pair(1, 0x8A8A), std::pair(3, 0x8F8F)}) {
        arrays.enableStipple(factor, static_cast<unsigned short>(pattern));
        // Angles 0 to 351 in steps of 13, which is 28 lines for each stipple and 84 in all. The
        // same counter k spreads them over a 4 x 3 grid of centres.
        for (int degrees = 0; degrees < 360; degrees += 13, ++k) {
            const double a = degrees * kPi / 180.0;
            // Example, k = 5: the centre is (-150 + 100 + 0.74, -50 + 50 + 0) = (-49.26, 0). Since
            // 5 % 7 is not 0, the length is 20 + 3.1 * 5 = 35.5.
            const Vertex3D centre(-150.0 + 100.0 * (k % 4) + 0.37 * (k % 3),
                                  -50.0 + 50.0 * ((k / 4) % 3) + 0.21 * (k % 5), 0.0);
            // Every seventh line (k = 0, 7, 14, ...) is 400 long and runs out of the view.
            const double length = k % 7 == 0 ? 400.0 : 20.0 + 3.1 * (k % 11);
            arrays.line(centre, centre + Vertex3D(std::cos(a), std::sin(a), 0.0) * length);
        }
    }
    arrays.disableStipple();
    arrays.finish();

    const auto [ordered, inOrder] = drawnBothWays(arrays);
    ASSERT_FALSE(ordered.isNull());
    // Every dash where the fixed pipeline draws it, give or take a pixel at
    // an end that falls on a pixel's edge.
    EXPECT_EQ(unmatchedPixels(ordered, inOrder), 0);
    int differ = 0;
    for (int y = 0; y < ordered.height(); ++y) {
        for (int x = 0; x < ordered.width(); ++x) {
            differ += ordered.pixel(x, y) != inOrder.pixel(x, y) ? 1 : 0;
        }
    }
    // Pixels that differ exactly are allowed only up to 1 % of the green dash pixels of the
    // in-order picture, and there must be over 1000 such pixels for this to mean anything.
    const int dashes = pixelsOf(inOrder, QColor(0, 204, 0));
    EXPECT_GT(dashes, 1000);
    EXPECT_LT(differ, dashes / 100);
}
