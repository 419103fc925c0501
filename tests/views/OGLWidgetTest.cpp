#include "GLTestSupport.h"

#include "pathmodel/PathDataModel.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "views/OGLWidget.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A part between (10, 10) and (30, 20).
std::unique_ptr<PathPrimitive> makeRectanglePart()
{
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeLine({10, 10, 0}, {30, 10, 0}));
    add(*part, makeLine({30, 10, 0}, {30, 20, 0}));
    return part;
}

IndexWithTransformations selection(const QModelIndex& index,
                                   std::vector<Transformation> transformations = {})
{
    IndexWithTransformations s;
    s.index = index;
    s.transformations = std::move(transformations);
    return s;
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
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QImage frame() { return view.grabFramebuffer(); }

    QModelIndex addPart(std::unique_ptr<PathPrimitive> part)
    {
        return model.addPath(std::move(part), false);
    }

    void click(int x, int y)
    {
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

    PathDataModel model;
    OGLWidget view;
};

} // namespace

TEST_F(OGLWidgetTest, RunsInACompatibilityContext)
{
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
    OGLWidget bare;
    bare.setFixedSize(200, 100);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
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
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    fresh.grabFramebuffer();
    fresh.grabFramebuffer();
    ASSERT_EQ(grid.count(), 1);
    EXPECT_EQ(grid.at(0).at(0).toDouble(), 5.0);
}

TEST_F(OGLWidgetTest, DrawsThePartAndTheSelectedObjectInTheirColours)
{
    auto part = makeCollection(QStringLiteral("PART"));
    PathPrimitive* line = add(*part, makeLine({-150, -50, 0}, {-100, -50, 0}));
    PathPrimitive* other = add(*part, makeLine({-150, -70, 0}, {-100, -70, 0}));
    const QModelIndex block = addPart(std::move(part));
    view.selectionChanged(block, selection(QModelIndex()));
    QImage image = frame();
    EXPECT_TRUE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kGeometryColour)) << pixelText(image, 160, 340);

    view.selectionChanged(block, selection(model.indexOf(line)));
    image = frame();
    EXPECT_TRUE(colourNear(image, 160, 300, kRed)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kGeometryColour)) << pixelText(image, 160, 340);
    (void)other;
}

TEST_F(OGLWidgetTest, DrawsEnabledToolPathsInTheirToolsColourAndDisabledOnesInGrey)
{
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
    EXPECT_TRUE(colourNear(image, 550, 300, QColor(200, 0, 200))) << pixelText(image, 550, 300);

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
    frame();
    click(400, 200);
    click(500, 100);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(0).at(0).value<Vertex3D>(), Vertex3D(0, 0, 0));
    EXPECT_EQ(picked.at(1).at(0).value<Vertex3D>(), Vertex3D(50, 50, 0));

    QTest::mouseClick(&view, Qt::MiddleButton, Qt::NoModifier, QPoint(500, 100));
    EXPECT_EQ(picked.count(), 2);
}

TEST_F(OGLWidgetTest, ClicksInTheFixedViewsAfterFitting)
{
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
    QTest::mouseMove(&view, QPoint(445, 200));
    QTest::mouseMove(&view, QPoint(490, 200));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(490, 200));
    // Moving after the release turns nothing.
    QTest::mouseMove(&view, QPoint(600, 300));
    frame();

    // A quarter turn about the screen's vertical axis: the screen's right now
    // shows world z and the ground plane is seen edge-on.
    QSignalSpy picked(&view, &OGLWidget::pointSelected);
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
        sendWheel(&view, QPointF(400, 200), QPoint(0, 120));
    }
    EXPECT_NEAR(view.zoom(), 72.9, 1e-9);
    EXPECT_EQ(view.pan(), Vector3D(0, 0, 0));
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
    sendWheel(&view, QPointF(500, 100), QPoint(120, 0));
    EXPECT_EQ(view.zoom(), 100.0);
    EXPECT_EQ(view.pan(), Vector3D(0, 0, 0));

    for (int i = 0; i < 3; ++i) {
        sendWheel(&view, QPointF(400, 200), QPoint(0, 30));
        EXPECT_EQ(view.zoom(), 100.0) << i;
    }
    sendWheel(&view, QPointF(400, 200), QPoint(0, 30));
    EXPECT_NEAR(view.zoom(), 90.0, 1e-9);
    sendWheel(&view, QPointF(400, 200), QPoint(0, 240));
    EXPECT_NEAR(view.zoom(), 72.9, 1e-9);
}

TEST_F(OGLWidgetTest, FittingGivesPanAndZoom)
{
    const QModelIndex block = addPart(makeRectanglePart());
    view.selectionChanged(block, selection(block));
    view.showAll();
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
}

TEST_F(OGLWidgetTest, ZoomStaysUsableForPointsAndHugeParts)
{
    auto part = makeCollection(QStringLiteral("POINT"));
    add(*part, makePoint({5, 5, 0}));
    const QModelIndex point = addPart(std::move(part));
    view.selectionChanged(point, selection(point));
    view.showSelected();
    EXPECT_EQ(view.zoom(), OGLWidget::kMinZoom);
    EXPECT_EQ(view.pan(), Vector3D(-5, -5, 0));
    frame();
    sendWheel(&view, QPointF(400, 200), QPoint(0, -120));
    EXPECT_NEAR(view.zoom(), OGLWidget::kMinZoom * 1.1, 1e-15);

    const QModelIndex empty = addPart(makeCollection(QStringLiteral("EMPTY")));
    view.selectionChanged(empty, selection(empty));
    view.showAll();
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
    QCoreApplication::processEvents();
    paints.count = 0;

    view.invalidateSelection(other);
    view.externalClick(Vertex3D(0, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    view.externalClick(Vertex3D(50, 25, 0));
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

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                warnings << text;
            }
        });
    const QImage image = frame();
    frame();
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 1) << warnings.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Error: block instances nested")))
        << warnings[0].toStdString();
    EXPECT_TRUE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
    EXPECT_TRUE(colourNear(image, 160, 340, kRed)) << pixelText(image, 160, 340);
    EXPECT_TRUE(colourNear(image, 425, 200, kRed)) << pixelText(image, 425, 200);
}
