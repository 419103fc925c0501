#include "GLTestSupport.h"
#include "pathmodel/ModelTestSupport.h"

#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "views/MyGraphicWidget.h"
#include "views/MyQtPainter.h"

#include <QImage>
#include <QPicture>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGeometry(100, 100, 255);
const QColor kDisabled(160, 160, 160);
const QColor kSelected(255, 0, 0);
const QColor kArrow(120, 120, 120);
const QColor kToolColour(200, 120, 0);

// Whether the colour is found at the pixel or one pixel either way.
bool colourNear(const QImage& image, QPoint at, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.valid(p) && image.pixelColor(p) == colour) {
                return true;
            }
        }
    }
    return false;
}

int countOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

std::unique_ptr<PathPrimitive> partWith(std::unique_ptr<PathPrimitive> content, const QString& name)
{
    auto part = makeCollection(name);
    add(*part, std::move(content));
    return part;
}

// The widget at its own size, 500 x 300, on a document of one or more parts.
// With the view fitted to a part from (0, 0) to (100, 100), a world point
// (x, y) lies at pixel (trunc((x + 5) * 2.7), trunc(300 - (y + 5) * 2.7)).
class TwoDimensionalView : public ::testing::Test
{
protected:
    TwoDimensionalView()
    {
        QObject::connect(&model, &PathDataModel::invalidateSelection, &view,
                         &MyGraphicWidget::invalidateSelection);
        view.setModel(&model);
    }

    QModelIndex addPart(std::unique_ptr<PathPrimitive> part)
    {
        return model.addPath(std::move(part), false);
    }

    static QPoint pixelOf(double x, double y)
    {
        return QPoint(static_cast<int>((x + 5) * 2.7), static_cast<int>(300 - (y + 5) * 2.7));
    }

    // Selects a part holding the square (0, 0)-(100, 100) and fits the view
    // to it.
    void showSquare()
    {
        const QModelIndex part = addPart(partWith(makeSquare(0, 0, 100), "PART"));
        view.selectionChanged(part, IndexWithTransformations());
        view.showAll();
    }

    bool shownOnScreen()
    {
        return showExposed(view);
    }

    QImage picture() { return view.grab().toImage(); }

    Vertex3D clickAt(QPoint pixel)
    {
        QSignalSpy spy(&view, &MyGraphicWidget::pointSelected);
        QTest::mouseClick(&view, Qt::LeftButton, {}, pixel);
        EXPECT_EQ(spy.count(), 1);
        return spy.isEmpty() ? Vertex3D() : spy.first().first().value<Vertex3D>();
    }

    void wheel(QPointF at, int delta)
    {
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }

    PathDataModel model;
    MyGraphicWidget view;
};

TEST_F(TwoDimensionalView, DrawsTheGeometryInItsPenInsideTheFrame)
{
    showSquare();
    const QImage image = picture();
    ASSERT_EQ(image.size(), QSize(500, 300));

    EXPECT_TRUE(colourNear(image, pixelOf(0, 50), kGeometry));
    EXPECT_TRUE(colourNear(image, pixelOf(50, 100), kGeometry));
    EXPECT_EQ(image.pixelColor(pixelOf(50, 50)), kWhite);
    // The frame is painted after the view's own painter has ended.
    EXPECT_NE(image.pixelColor(0, 150), kWhite);
    EXPECT_NE(image.pixelColor(250, 299), kWhite);
}

TEST_F(TwoDimensionalView, TheFrameIsDrawnOnScreenToo)
{
    showSquare();
    ASSERT_TRUE(shownOnScreen());
    // Painted as on the screen, not rendered: there the widget takes one
    // painter at a time.
    view.repaint();
    const QImage image = view.screen()->grabWindow(view.winId()).toImage();
    ASSERT_EQ(image.size(), QSize(500, 300));
    EXPECT_TRUE(colourNear(image, pixelOf(0, 50), kGeometry));
    EXPECT_NE(image.pixelColor(0, 150), kWhite);
}

TEST_F(TwoDimensionalView, WithoutSelectionShowsTheFirstPart)
{
    addPart(partWith(makeSquare(0, 0, 100), "FIRST"));
    addPart(partWith(makeSquare(0, 0, 50), "SECOND"));
    // The initial area is two units round the origin: 135 pixels per unit,
    // the origin at (148, 151); the first part's lower edge runs right from it.
    const QImage image = picture();
    EXPECT_TRUE(colourNear(image, QPoint(300, 151), kGeometry));
}

TEST_F(TwoDimensionalView, AClickMovesTheMarkerToTheWorldPointAndKeepsItsDepth)
{
    showSquare();
    view.externalClick(Vertex3D(1, 2, 7));
    ASSERT_TRUE(shownOnScreen());

    const Vertex3D p = clickAt(QPoint(148, 151));
    EXPECT_NEAR(p.x(), 148 / 2.7 - 5, 1e-9);
    EXPECT_NEAR(p.y(), (300 - 151) / 2.7 - 5, 1e-9);
    EXPECT_EQ(p.z(), 7.0);

    // The marker is drawn where the click was.
    const QImage image = picture();
    EXPECT_TRUE(colourNear(image, QPoint(148 + 3, 151), QColor(0, 255, 0)));
}

TEST_F(TwoDimensionalView, TheWheelZoomsTowardsTheCursor)
{
    showSquare();
    ASSERT_TRUE(shownOnScreen());

    // At the world origin: the centre moves from (50, 50) to (42.5, 42.5) and
    // the area shrinks to 85 units, so it runs from (0, 0) to (85, 85).
    wheel(QPointF(13.5, 286.5), 120);
    double scale = 0.9 * 300 / 85;
    Vertex3D p = clickAt(QPoint(100, 100));
    EXPECT_NEAR(p.x(), 100 / scale - 0.05 * 85, 1e-9);
    EXPECT_NEAR(p.y(), 200 / scale - 0.05 * 85, 1e-9);

    // Backwards at the centre: the area grows by 15 % about its centre.
    const QPoint centre(static_cast<int>((42.5 + 4.25) * scale),
                        static_cast<int>(300 - (42.5 + 4.25) * scale));
    const Vertex3D atCentre = clickAt(centre);
    wheel(QPointF(centre), -120);
    const Vertex3D c = Vertex3D(42.5, 42.5, 0) + (atCentre - Vertex3D(42.5, 42.5, 0)) * 0.15;
    const double size = 85 * 1.15;
    scale = 0.9 * 300 / size;
    p = clickAt(QPoint(0, 300));
    EXPECT_NEAR(p.x(), c.x() - size / 2 - 0.05 * size, 1e-9);
    EXPECT_NEAR(p.y(), c.y() - size / 2 - 0.05 * size, 1e-9);

    // A horizontal scroll changes nothing.
    wheel(QPointF(centre), 0);
    const Vertex3D again = clickAt(QPoint(0, 300));
    EXPECT_NEAR(again.x(), p.x(), 1e-9);
    EXPECT_NEAR(again.y(), p.y(), 1e-9);
}

TEST_F(TwoDimensionalView, AnEmptyWidgetLeavesAUsableArea)
{
    showSquare();
    view.resize(0, 0);
    wheel(QPointF(0, 0), 120);
    view.resize(500, 300);
    ASSERT_TRUE(shownOnScreen());
    const Vertex3D p = clickAt(QPoint(250, 150));
    EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << p.x() << " " << p.y();
}

// A block holding a square tool path at (20, 40)-(30, 50), placed by an
// instance 40 units to the right inside a part whose geometry spans
// (0, 0)-(100, 100).
class InstancedToolPath : public TwoDimensionalView, public ::testing::WithParamInterface<bool>
{
protected:
    InstancedToolPath()
    {
        model.toolRepository()->tool(1)->setRenderColor(kToolColour);
        auto block = makeCollection(QStringLiteral("BLOCK"));
        // A tool path carries its tool down to every element.
        auto toolPath = makeSquare(20, 40, 10, "TP");
        toolPath->setTool(1, 1.0);
        for (PathPrimitive* line : toolPath->children()) {
            line->setTool(1, 1.0);
        }
        toolPath->setTopLevelToolPath(true);
        add(*block, std::move(toolPath));
        addPart(std::move(block));

        auto part = partWith(makeSquare(0, 0, 100), "PART");
        add(*part, makeInsert(QStringLiteral("BLOCK"), {40, 0, 0}, 0.0));
        partIndex = addPart(std::move(part));
        model.toolPathList()->sync();
        partPrimitive = model.primitiveFromIndex(partIndex);
    }

    QModelIndex partIndex;
    const PathPrimitive* partPrimitive = nullptr;
};

TEST_P(InstancedToolPath, IsDrawnWhereTheInstancePlacesIt)
{
    const bool enabled = GetParam();
    ASSERT_EQ(model.toolPathList()->count(partPrimitive), 1);
    model.toolPathList()->setActive(partPrimitive, 0, enabled);
    view.selectionChanged(partIndex, IndexWithTransformations());
    view.showAll();
    const QImage image = picture();
    const QColor colour = enabled ? kToolColour : kDisabled;

    EXPECT_TRUE(colourNear(image, pixelOf(60, 45), colour));
    EXPECT_TRUE(colourNear(image, pixelOf(70, 47), colour));
    EXPECT_EQ(image.pixelColor(pixelOf(20, 45)), kWhite) << "drawn at the block's own place";
}

INSTANTIATE_TEST_SUITE_P(EnabledAndDisabled, InstancedToolPath, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Enabled" : "Disabled");
                         });

TEST_F(InstancedToolPath, ShowSelectedFitsTheSelectionWhereItIsPlaced)
{
    const IndexWithTransformations entry = model.toolPathList()->selectionAt(partPrimitive, 0);
    ASSERT_TRUE(entry.index.isValid());
    view.selectionChanged(partIndex, entry);
    view.showSelected();
    ASSERT_TRUE(shownOnScreen());
    // The area is (60, 40)-(70, 50): 27 pixels per unit, 0.5 of margin.
    const Vertex3D p = clickAt(QPoint(0, 300));
    EXPECT_NEAR(p.x(), 60 - 0.5, 1e-9);
    EXPECT_NEAR(p.y(), 40 - 0.5, 1e-9);
    const QImage image = picture();
    EXPECT_TRUE(colourNear(image, QPoint(static_cast<int>(0.5 * 27), 150), QColor(255, 0, 255)))
        << "the selected tool path, in the selection's pen for a tool";
}

QStringList* warnings = nullptr;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && warnings != nullptr) {
        *warnings << text;
    }
}

TEST_F(InstancedToolPath, AFailedWalkIsReportedOnceAndTheRestStaysDrawn)
{
    // Five units deep at a millionth per pass: far too many passes to plan.
    model.toolRepository()->tool(1)->setScDepth(1e-6);
    model.root()->childAt(0)->childAt(0)->setWorkSafeDepth(-5.0);
    view.selectionChanged(partIndex, IndexWithTransformations());
    view.showAll();

    QStringList seen;
    warnings = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    QImage image;
    EXPECT_NO_THROW(image = picture());
    EXPECT_NO_THROW(picture());
    qInstallMessageHandler(previous);
    warnings = nullptr;

    EXPECT_TRUE(colourNear(image, pixelOf(0, 50), kGeometry));
    ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    EXPECT_TRUE(seen.first().startsWith("Error: the tool path needs more than"))
        << seen.first().toStdString();
}

// Held indexes keep the row they had; the view must still notice that the
// part they point at is gone, and never paint it after its deletion.
TEST_F(TwoDimensionalView, ForgetsTheSelectionWhenItsPartIsRemovedAfterAnEarlierOne)
{
    addPart(partWith(makeSquare(0, 0, 100), "A"));
    const QModelIndex b = addPart(partWith(makeSquare(0, 0, 100), "B"));
    addPart(partWith(makeSquare(0, 0, 10), "C"));
    IndexWithTransformations object;
    object.index = model.index(0, 0, b);
    ASSERT_TRUE(object.index.isValid());
    view.selectionChanged(b, object);
    view.showAll();
    ASSERT_TRUE(colourNear(picture(), pixelOf(0, 50), kSelected));

    model.removePath(model.index(0, 0));
    EXPECT_TRUE(colourNear(picture(), pixelOf(0, 50), kSelected)) << "B is still selected";

    model.removePath(model.index(0, 0));
    const QImage image = picture();
    EXPECT_EQ(countOf(image, kSelected), 0);
    // With the selection gone the first part, C, is shown in its place.
    EXPECT_TRUE(colourNear(image, pixelOf(0, 5), kGeometry));
    EXPECT_EQ(image.pixelColor(pixelOf(0, 50)), kWhite);
}

// A widget that paints with the view's painter whatever the test asks.
class PainterCanvas : public QWidget
{
public:
    PainterCanvas()
    {
        resize(500, 300);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }

    std::function<void(MyQtPainter&)> draw;
    ToolRepository tools;

protected:
    void paintEvent(QPaintEvent*) override
    {
        MyQtPainter painter(&tools, this);
        painter.setViewArea(Vertex3D(0, 0, 0), Vertex3D(100, 100, 0));
        draw(painter);
    }
};

TEST(MyQtPainter, AStrokeOfNoLengthGetsNoArrow)
{
    PainterCanvas canvas;
    canvas.draw = [](MyQtPainter& painter) {
        painter.drawLine(Vertex3D(50, 50, 0), Vertex3D(50, 50, 0));
        painter.drawArc(
            ArcInfo(Vertex3D(20, 20, 0), 0.0, 0.0, 90.0, Vertex3D(20, 20, 0), Vertex3D(20, 20, 0)));
    };
    const QImage image = canvas.grab().toImage();
    EXPECT_EQ(countOf(image, kArrow), 0);
    // Nor is anything drawn off the widget where a direction divided by its
    // length of zero would send it.
    QPicture picture;
    canvas.render(&picture);
    EXPECT_TRUE(QRect(0, 0, 500, 300).contains(picture.boundingRect()))
        << picture.boundingRect().x() << " " << picture.boundingRect().y();
}

TEST(MyQtPainter, ArrowsMarkOnlyWhereAPathDoesNotContinue)
{
    PainterCanvas canvas;
    canvas.draw = [](MyQtPainter& painter) {
        painter.drawLine(Vertex3D(10, 10, 0), Vertex3D(50, 10, 0));
        painter.drawLine(Vertex3D(50, 10, 0), Vertex3D(50, 50, 0));
    };
    QImage image = canvas.grab().toImage();
    // One chevron of two strokes about 10 pixels long, at the first start.
    const int oneChevron = countOf(image, kArrow);
    EXPECT_GT(oneChevron, 10);
    EXPECT_LT(oneChevron, 30);
    EXPECT_TRUE(colourNear(image, QPoint(static_cast<int>(15 * 2.7) + 9, 300 - 40), kArrow));

    canvas.draw = [](MyQtPainter& painter) {
        painter.drawLine(Vertex3D(10, 10, 0), Vertex3D(50, 10, 0));
        painter.drawLine(Vertex3D(60, 10, 0), Vertex3D(60, 50, 0));
    };
    image = canvas.grab().toImage();
    EXPECT_GT(countOf(image, kArrow), oneChevron);
}

TEST(MyQtPainter, TravelsAreDashedAndTheFirstAfterASwitchIsHidden)
{
    PainterCanvas canvas;
    const QColor travel(80, 255, 80);
    canvas.draw = [](MyQtPainter& painter) {
        painter.setShowTravel(true);
        painter.drawLine(Vertex3D(10, 10, 0), Vertex3D(50, 10, 0));
    };
    EXPECT_EQ(countOf(canvas.grab().toImage(), travel), 0) << "the switch hides the first travel";

    canvas.draw = [](MyQtPainter& painter) {
        painter.setShowTravel(true);
        painter.drawLine(Vertex3D(10, 10, 0), Vertex3D(50, 10, 0));
        painter.drawLine(Vertex3D(50, 90, 0), Vertex3D(10, 90, 0));
    };
    const QImage image = canvas.grab().toImage();
    const int dashes = countOf(image, travel);
    // 80 units of 2.7 pixels, dash-dot: well over a third and under the whole.
    EXPECT_GT(dashes, 80);
    EXPECT_LT(dashes, 200);
}

} // namespace
