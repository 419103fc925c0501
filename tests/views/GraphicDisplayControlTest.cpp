/*
 * Tests the GraphicDisplayControl panel: the order and look of its buttons and grid label, the X,
 * Y, Z and show buttons, holding back updates while its ignore flag is set, and passing clicks in
 * its OGLWidget on as pointSelected. Each test gets a panel bound to a fresh PathDataModel and
 * shown with its view fixed at 800 by 400 pixels. At the default zoom of 100, one pixel is half a
 * unit and the centre (400, 200) is the origin. Pictures are read back from the framebuffer and
 * compared with GLTestSupport's colours.
 */
#include "GLTestSupport.h"

#include "pathmodel/PathDataModel.h"
#include "views/GraphicDisplayControl.h"
#include "views/OGLWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// A part with one line from (-150, -50) to (-100, -50): pixel (160, 300) of
// the view at zoom 100 lies on it.
std::unique_ptr<PathPrimitive> makeLinePart()
{
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeLine({-150, -50, 0}, {-100, -50, 0}));
    return part;
}

class GraphicDisplayControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setModel(&model);
        // The fixture itself forwards the model's invalidateSelection to the panel, and the test
        // of a part deleted while hidden relies on this.
        QObject::connect(&model, &PathDataModel::invalidateSelection, &panel,
                         &GraphicDisplayControl::invalidateSelection);
        view = panel.findChild<OGLWidget*>();
        ASSERT_NE(view, nullptr);
        // The size is fixed before showing, so the first frame already has the size that the
        // tests' pixel positions assume.
        view->setFixedSize(800, 400);
        ASSERT_TRUE(showExposed(panel));
        label = panel.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
    }

    // Returns the first push button whose text matches exactly; with none, it records a failure
    // without ending the test and returns null.
    QPushButton* button(const QString& text)
    {
        for (QPushButton* b : panel.findChildren<QPushButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Lets every repaint the panel asked for happen, and answers how many;
    // waits for the first of them where one is expected.
    int settle(PaintCounter& paints, bool expectPaint = false)
    {
        // Only an expected repaint is waited for; otherwise the test would sit out the whole
        // patience time whenever no paint comes.
        if (expectPaint) {
            EXPECT_TRUE(paints.waitFor(1));
        }
        // Two passes, so an update posted while the first pass runs can still be delivered in the
        // second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int n = paints.count;
        paints.count = 0;
        return n;
    }

    Vertex3D pick(int x, int y)
    {
        QSignalSpy picked(&panel, &GraphicDisplayControl::pointSelected);
        // Renders a frame first, so the click is mapped through the view as it is currently set.
        view->grabFramebuffer();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        EXPECT_EQ(picked.count(), 1);
        return picked.isEmpty() ? Vertex3D() : picked.at(0).at(0).value<Vertex3D>();
    }

    // Declared before the panel, so the panel is destroyed first and never outlives the model it
    // was given.
    PathDataModel model;
    GraphicDisplayControl panel;
    OGLWidget* view = nullptr;
    QLabel* label = nullptr;
};

} // namespace

TEST_F(GraphicDisplayControlTest, ButtonsSitInTheirOrderAboveTheGridLine)
{
    const char* texts[] = {"X", "Y", "Z", "Show All", "Show selected"};
    int previousRight = -1;
    for (const char* text : texts) {
        QPushButton* b = button(QString::fromUtf8(text));
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->x(), previousRight) << text;
        EXPECT_LT(b->y(), label->y()) << text;
        previousRight = b->x() + b->width() - 1;
    }
    EXPECT_GE(button(QStringLiteral("Show All"))->x() -
                  (button(QStringLiteral("Z"))->x() + button(QStringLiteral("Z"))->width()),
              15);
    EXPECT_LT(label->y(), view->y());

    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->backgroundRole(), QPalette::Window);
    EXPECT_EQ(label->palette().color(QPalette::Inactive, QPalette::Window),
              QColor(QStringLiteral("lightGray")));
}

TEST_F(GraphicDisplayControlTest, GridLabelFollowsTheView)
{
    OGLWidget* fresh = nullptr;
    {
        // A second panel, not yet shown, reports an unknown grid until its view has drawn a frame.
        GraphicDisplayControl other;
        other.setModel(&model);
        fresh = other.findChild<OGLWidget*>();
        QLabel* otherLabel = other.findChild<QLabel*>();
        EXPECT_EQ(otherLabel->text(), QStringLiteral("Grid size: unknown"));
        fresh->setFixedSize(800, 400);
        ASSERT_TRUE(showExposed(other));
        // Rendering the first frame sets the label to the grid size at the default zoom.
        fresh->grabFramebuffer();
        EXPECT_EQ(otherLabel->text(), QStringLiteral("Grid size: 5"));
    }
    panel.gridSizeChanged(0.5);
    EXPECT_EQ(label->text(), QStringLiteral("Grid size: 0.5"));
    panel.gridSizeChanged(1000);
    EXPECT_EQ(label->text(), QStringLiteral("Grid size: 1000"));
}

TEST_F(GraphicDisplayControlTest, ViewButtonsSetTheFixedViewsWithoutChangingZoomOrPan)
{
    const QModelIndex block = model.addPath(makeLinePart(), false);
    panel.selectionChanged(block, IndexWithTransformations());
    QTest::mouseClick(button(QStringLiteral("Show All")), Qt::LeftButton);
    const double zoom = view->zoom();
    const Vector3D pan = view->pan();
    // The line and the origin span 150 by 50: the diagonal, about 158.11, is the zoom, and minus
    // the centre (-75, -25) is the pan.
    EXPECT_NEAR(zoom, std::hypot(150.0, 50.0), 1e-9);
    EXPECT_EQ(pan, Vector3D(75, 25, 0));

    // Pixel (500, 100) is 100 pixels right of and above the centre; the zoom covers 200 pixels,
    // half the height, so this is 100 × 158.11 / 200 ≈ 79.06 units.
    const double reach = 100.0 * zoom / 200.0;
    QTest::mouseClick(button(QStringLiteral("X")), Qt::LeftButton);
    Vertex3D p = pick(500, 100);
    EXPECT_NEAR(p.x(), reach - 75, 1e-3) << "front view: x to the right";
    // In the front view, the pixel's height does not move y off the centre's -25.
    EXPECT_NEAR(p.y(), -25, 1e-3);

    QTest::mouseClick(button(QStringLiteral("Y")), Qt::LeftButton);
    p = pick(500, 100);
    EXPECT_NEAR(p.x(), -75, 1e-3) << "view from +X: y to the right";
    EXPECT_NEAR(p.y(), reach - 25, 1e-3);

    QTest::mouseClick(button(QStringLiteral("Z")), Qt::LeftButton);
    p = pick(500, 100);
    EXPECT_NEAR(p.x(), reach - 75, 1e-3) << "top view";
    EXPECT_NEAR(p.y(), reach - 25, 1e-3);

    EXPECT_EQ(view->zoom(), zoom);
    EXPECT_EQ(view->pan(), pan);

    IndexWithTransformations object;
    object.index = block;
    // With the block as the object, Show selected frames the line alone: its length of 50 is the
    // zoom, and minus its midpoint (-125, -50) is the pan.
    panel.selectionChanged(block, object);
    QTest::mouseClick(button(QStringLiteral("Show selected")), Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), 50.0, 1e-9);
    EXPECT_EQ(view->pan(), Vector3D(125, 50, 0));
    view->showTop();
    panel.showAll();
    EXPECT_EQ(view->pan(), pan);
    panel.showSelected();
    EXPECT_EQ(view->pan(), Vector3D(125, 50, 0));
}

TEST_F(GraphicDisplayControlTest, IgnoredUpdatesAreKeptAndShownWhenTheFlagIsCleared)
{
    const QModelIndex block = model.addPath(makeLinePart(), false);
    view->grabFramebuffer();
    // The counter is made after a first frame and drained, so only paints caused by the panel are
    // counted.
    PaintCounter paints(view);
    settle(paints);

    panel.setIgnoreFlag(true);
    panel.selectionChanged(block, IndexWithTransformations());
    panel.pathDataChanged();
    panel.externalClick(Vertex3D(50, 25, 0));
    panel.setIgnoreFlag(true);
    EXPECT_EQ(settle(paints), 0);

    // Clearing the flag passes on the held selection, data change and click, which repaint at
    // least once.
    panel.setIgnoreFlag(false);
    EXPECT_GE(settle(paints, true), 1);
    const QImage image = view->grabFramebuffer();
    EXPECT_TRUE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
    // The held click at (50, 25) is marked near pixel (500, 150), at half a unit a pixel.
    EXPECT_TRUE(colourNear(image, 495, 150, kMarkerColour)) << pixelText(image, 495, 150);
    EXPECT_FALSE(colourNear(image, 395, 200, kMarkerColour)) << pixelText(image, 395, 200);

    // Passed on at once while the flag is clear.
    panel.externalClick(Vertex3D(-50, 25, 0));
    EXPECT_EQ(settle(paints, true), 1);
}

TEST_F(GraphicDisplayControlTest, ClicksInTheViewComeOutOfThePanel)
{
    const Vertex3D p = pick(500, 100);
    EXPECT_EQ(p, Vertex3D(50, 50, 0));
}

TEST_F(GraphicDisplayControlTest, PartDeletedWhileHiddenIsForgottenByPanelAndView)
{
    model.addPath(makeLinePart(), false);
    const QModelIndex block = model.addPath(makeLinePart(), false);
    panel.selectionChanged(block, IndexWithTransformations());
    view->grabFramebuffer();

    panel.setIgnoreFlag(true);
    model.removePath(model.index(0, 0));
    // block was taken before the first removal, so its part is found again through its primitive
    // rather than by its old row.
    model.removePath(model.indexOf(model.primitiveFromIndex(block)));
    // The invalidations reach the view even while the flag is set.
    PaintCounter paints(view);
    settle(paints);
    panel.setIgnoreFlag(false);
    EXPECT_EQ(settle(paints), 0) << "nothing is passed on without a block";
    const QImage image = view->grabFramebuffer();
    EXPECT_TRUE(colourNear(image, 165, 305, kBackground)) << pixelText(image, 165, 305);
    EXPECT_FALSE(colourNear(image, 160, 300, kGeometryColour)) << pixelText(image, 160, 300);
}
