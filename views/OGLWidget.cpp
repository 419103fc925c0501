/*
 * Shows the document in a Qt OpenGL view: the marker, axes, bounding box, part and its disabled
 * and enabled tool paths, plus the selection, are recorded into LineArrays through an OGLPainter
 * and the recording is redrawn each frame with the current turn and pan. It is recorded again when
 * the SceneKey changes, when the zoom leaves kRecordedZoomRange about the recorded zoom, or after
 * forgetScene, which each model signal and selection change calls; in between it is only rescaled.
 * The grid is drawn afresh every frame. Mouse and wheel change rotation_, pan_ and zoom_, which
 * setupProjection turns into the matrices used for drawing and for picking, and all such work runs
 * through guarded.
 */
#include "views/OGLWidget.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/SamePrimitive.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "views/LineArrays.h"
#include "views/OGLPainter.h"

#include <QDebug>
#include <QMouseEvent>
#include <QOpenGLShaderProgram>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace {

// Wheel units of one zoom step (one notch of a common mouse wheel).
constexpr int kWheelStep = 120;

Vertex3D toVertex(const Vector3D& v)
{
    return {v.x(), v.y(), v.z()};
}

} // namespace

OGLWidget::OGLWidget(QWidget* parent) : QOpenGLWidget(parent) {}

// The programs belong to the GL context, so it is made current to release them; nothing is done
// when none were made or both were dropped.
OGLWidget::~OGLWidget()
{
    if (ordering_ || stippling_) {
        makeCurrent();
        ordering_.reset();
        stippling_.reset();
        doneCurrent();
    }
}

void OGLWidget::setModel(PathDataModel* model)
{
    if (model_ != nullptr) {
        // Drops every connection from the old model to this widget.
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    // Forgotten before the null check so no recording of an old model survives.
    forgetScene();
    if (model_ == nullptr) {
        return;
    }
    // The recorded scene follows every change of the document, also those
    // made while the display panel passes nothing on; a repaint comes only
    // through the slots.
    const auto forget = [this] { forgetScene(); };
    connect(model_, &PathDataModel::pathDataChanged, this, forget);
    connect(model_, &PathDataModel::toolPathListChanged, this, forget);
    connect(model_, &PathDataModel::invalidateSelection, this, forget);
    connect(model_, &QAbstractItemModel::modelReset, this, forget);
    connect(model_, &QAbstractItemModel::dataChanged, this, forget);
    connect(model_, &QAbstractItemModel::layoutChanged, this, forget);
    connect(model_, &QAbstractItemModel::rowsInserted, this, forget);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model_, &QAbstractItemModel::rowsMoved, this, forget);
}

void OGLWidget::forgetScene()
{
    // boxOwner_ is cleared too, so boxOf measures again after any change.
    scene_.reset();
    selection_.reset();
    boxOwner_ = nullptr;
}

BoundingBox OGLWidget::boxOf(const PathPrimitive* primitive,
                             const std::vector<Transformation>& transformations)
{
    // Only the untransformed box is cached, keyed by the primitive's pointer.
    if (!transformations.empty()) {
        return primitive->transformedBoundingBox(transformations);
    }
    // Show All after an import and the frame that follows ask for the box of
    // the same part; it is kept until the document or the selection changes.
    if (primitive != boxOwner_) {
        box_ = primitive->boundingBox();
        boxOwner_ = primitive;
    }
    return box_;
}

void OGLWidget::initializeGL()
{
    glClearColor(0.9f, 0.9f, 0.9f, 0.0f);
    // depthChecked_ is reset so the first frame checks the depth buffer of this context.
    glClearDepth(0.0);
    ordering_ = LineArrays::makeOrderingProgram();
    stippling_ = LineArrays::makeOrderingProgram(true);
    depthChecked_ = false;
}

void OGLWidget::resizeGL(int w, int h)
{
    const qreal ratio = devicePixelRatio();
    // Qt gives w and h in logical pixels; the GL viewport needs device pixels.
    glViewport(0, 0, static_cast<GLsizei>(w * ratio), static_cast<GLsizei>(h * ratio));
}

void OGLWidget::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At least one pixel each way, so the ratios never divide by zero.
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // zoom_ is half the extent of the shorter side: at 800 by 400 and zoom 10, x spans ±20 and y
    // ±10.
    if (w > h) {
        glOrtho(-zoom_ * w / h, zoom_ * w / h, -zoom_, zoom_, -2000.0, 2000.0);
    } else {
        glOrtho(-zoom_, zoom_, -zoom_ * h / w, zoom_ * h / w, -2000.0, 2000.0);
    }
    projection_.readGL(GL_PROJECTION_MATRIX);

    glMatrixMode(GL_MODELVIEW);
    // Turn first, then the pan, loaded into GL and kept in modelview_ for picking.
    modelview_ = rotation_;
    modelview_.translate(pan_.x(), pan_.y(), pan_.z());
    modelview_.loadGL(GL_MODELVIEW_MATRIX);
}

void OGLWidget::paintGL()
{
    if (!depthChecked_) {
        // The order of the recorded lines goes through the depth buffer
        // where there is one; elsewhere they are drawn one stipple after the
        // other.
        GLint depthBits = 0;
        // Checked once per context; with fewer than 24 depth bits both programs are dropped and
        // the recordings are drawn with null programs.
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        if (depthBits < 24) {
            ordering_.reset();
            stippling_.reset();
        }
        depthChecked_ = true;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setupProjection();
    if (model_ == nullptr) {
        return;
    }
    std::array<double, 4> viewport{};
    glGetDoublev(GL_VIEWPORT, viewport.data());
    guarded([&] {
        // The grid has its own arrays each frame and does not depend on the recorded scene;
        // gridSizeChanged is emitted only when the step changes.
        LineArrays grid(viewport, projection_, modelview_);
        OGLPainter painter(model_->toolRepository(), &grid);
        const double step = painter.drawGrid(zoom_);
        if (step != lastGridStep_) {
            lastGridStep_ = step;
            emit gridSizeChanged(step);
        }
        grid.finish();
        grid.draw(nullptr);
    });
    // A scene that could not be recorded is tried again at the next frame.
    const SceneKey key = sceneKey(viewport);
    const double zoomed = zoom_ / recordedZoom_;
    // The negated tests also re-record on NaN. With a range of 2 and a recording at zoom 10, zoom
    // 15 only rescales by 1.5, while zoom 25 records again.
    if (!scene_ || !(key == sceneKey_) || !(zoomed <= kRecordedZoomRange) ||
        !(zoomed >= 1.0 / kRecordedZoomRange)) {
        sceneKey_ = key;
        recordedZoom_ = zoom_;
        recordScene(viewport);
    } else if (zoom_ != scaledZoom_) {
        guarded([&] {
            scene_->rescale(zoomed);
            if (selection_) {
                selection_->rescale(zoomed);
            }
        });
    }
    scaledZoom_ = zoom_;
    if (!scene_) {
        return;
    }
    guarded([&] {
        scene_->draw(ordering_.get(), stippling_.get());
        if (selection_) {
            // The depth buffer is cleared so the selection lies over the scene.
            glClear(GL_DEPTH_BUFFER_BIT);
            selection_->draw(ordering_.get(), stippling_.get());
        }
    });
}

OGLWidget::SceneKey OGLWidget::sceneKey(const std::array<double, 4>& viewport) const
{
    SceneKey key;
    key.width = viewport[2];
    key.height = viewport[3];
    key.marker = marker_;
    const ToolRepository* tools = model_->toolRepository();
    key.rapidHeight = tools->g00Height();
    // Tool numbers run from 1 to count; colour, depth and ramp length of every tool take part, so
    // changing any of them records again.
    for (int i = 1; i <= tools->count(); ++i) {
        const ToolDefinition* tool = tools->tool(i);
        key.toolColours.push_back(tool->renderColor().rgb());
        key.toolDepths.push_back(tool->scDepth());
        key.toolDepths.push_back(tool->plungeRampLen());
    }
    return key;
}

void OGLWidget::recordScene(const std::array<double, 4>& viewport)
{
    // The selection is recorded first so the scene can take it as its cover.
    selection_.reset();
    const PathPrimitive* object =
        object_.index.isValid() ? model_->primitiveFromIndex(object_.index) : nullptr;
    bool partCovered = false;
    if (object != nullptr && block_.isValid()) {
        bool firstChevronLeftOut = true;
        selection_ = record(viewport, lastSelectionCount_, nullptr, [&](OGLPainter& painter) {
            paintSelection(painter, object);
            firstChevronLeftOut = painter.firstChevronLeftOut();
        });
        // Without the selection the scene is dropped too, and the next frame tries both again.
        if (!selection_) {
            scene_.reset();
            return;
        }
        // The part in its colours lies wholly under the selection where the
        // selection is the part as it stands and no path of it has a tool, so
        // that both walks draw the same pieces, and where the selection's
        // first piece has its chevron, which the part's walk, starting at the
        // marker, may draw.
        if (object == model_->primitiveFromIndex(block_) && object_.transformations.empty() &&
            !firstChevronLeftOut) {
            // A throw in holdsTool leaves partCovered false, so the part is drawn.
            guarded([&] { partCovered = !object->holdsTool(model_->root()); });
        }
    }
    scene_ = record(viewport, lastSegmentCount_, selection_.get(),
                    [&](OGLPainter& painter) { paintScene(painter, partCovered); });
    // Without its scene the selection is not drawn either.
    if (!scene_) {
        selection_.reset();
    }
}

// The inner guard keeps what paint drew before an ordinary error; a memory error there is rethrown
// to the outer guard, which then discards the whole recording. lastCount is set to the new size,
// or 0 after a failure.
std::unique_ptr<LineArrays> OGLWidget::record(const std::array<double, 4>& viewport,
                                              std::size_t& lastCount, LineArrays* cover,
                                              const std::function<void(OGLPainter&)>& paint)
{
    std::unique_ptr<LineArrays> arrays;
    // Memory that runs out anywhere in here leaves no recording, rather than
    // a picture with parts missing.
    if (!guarded([&] {
            // Recorded without the turn and the pan of the view, which the
            // frames apply as they draw it: only the zoom decides how finely
            // it is drawn.
            arrays = std::make_unique<LineArrays>(viewport, projection_, Matrix4D());
            // A scene recorded again is mostly as large as the last one: its
            // arrays are not copied as they grow.
            arrays->reserve(lastCount);
            arrays->setCover(cover);
            OGLPainter painter(model_->toolRepository(), arrays.get());
            // kViewThinning is in pixels; pixelLength is ten pixels in world units, so this is the
            // same distance in world units.
            arrays->setThinning(kViewThinning * painter.pixelLength() / 10.0);
            guarded([&] { paint(painter); });
            arrays->finish();
        })) {
        lastCount = 0;
        return nullptr;
    }
    lastCount = arrays->segmentCount();
    return arrays;
}

void OGLWidget::paintScene(OGLPainter& painter, bool partCovered)
{
    // Marker and axes first, then geometry mode 0 for the box and the part, with rapid moves
    // hidden.
    painter.setPaintMode(4);
    painter.drawPoint(toVertex(marker_));
    painter.drawAxes();
    painter.setPaintMode(0);
    painter.setShowTravel(false);

    ToolRepository* tools = model_->toolRepository();
    const PathPrimitive* root = model_->root();
    const PathPrimitive* object =
        object_.index.isValid() ? model_->primitiveFromIndex(object_.index) : nullptr;
    if (object != nullptr) {
        guarded([&] { painter.drawBoundingBox(boxOf(object, object_.transformations)); });
    }
    if (!block_.isValid()) {
        return;
    }
    const PathPrimitive* part = model_->primitiveFromIndex(block_);
    const ToolPathList* list = model_->toolPathList();
    if (!partCovered) {
        guarded([&] { part->paint(&painter, tools, root, {}, 1); });
    }

    // Disabled tool paths in mode 2 without rapid moves; each entry has its own guard so one
    // failing path leaves the others drawn, and the outer guard covers entriesFor.
    painter.setPaintMode(2);
    painter.setShowTravel(false);
    guarded([&] {
        for (const IndexWithTransformations& entry : list->entriesFor(part, false)) {
            guarded([&] {
                model_->primitiveFromIndex(entry.index)
                    ->paint(&painter, tools, root, entry.transformations, 2);
            });
        }
    });

    painter.setPaintMode(1);
    // Turning travel on suppresses the next move, but the silent move to the rapid height over the
    // origin clears that, so the move to the first enabled path is drawn, and the closing move
    // draws the way back.
    painter.setShowTravel(true);
    painter.moveAtSafeHeight(Vertex3D(0.0, 0.0, 0.0), true);
    guarded([&] {
        for (const IndexWithTransformations& entry : list->entriesFor(part, true)) {
            guarded([&] {
                model_->primitiveFromIndex(entry.index)
                    ->paint(&painter, tools, root, entry.transformations, 2);
            });
        }
    });
    painter.moveAtSafeHeight(Vertex3D(0.0, 0.0, 0.0), false);
    painter.setShowTravel(false);
}

void OGLWidget::paintSelection(OGLPainter& painter, const PathPrimitive* object)
{
    // Drawn as it would be after the scene, which leaves the painter at the
    // rapid-move height above the origin, travel not shown.
    painter.setPaintMode(3);
    // noOutput also clears the suppression left by any earlier setShowTravel call.
    painter.moveAtSafeHeight(Vertex3D(0.0, 0.0, 0.0), true);
    guarded([&] {
        object->paint(&painter, model_->toolRepository(), model_->root(), object_.transformations,
                      0);
    });
}

// guardDepth_ counts nesting: a memory error is rethrown while an outer guard exists, so the
// outermost guard takes it. Each message is warned once for the life of the widget; exceptions of
// other types pass through.
bool OGLWidget::guarded(const std::function<void()>& step)
{
    QString error;
    ++guardDepth_;
    try {
        step();
        --guardDepth_;
        return true;
    } catch (const std::bad_alloc&) {
        --guardDepth_;
        // The whole recording goes, not only the step that met it.
        if (guardDepth_ > 0) {
            throw;
        }
        error = tr("There is not enough memory to draw the view; it stays empty.");
    } catch (const ErrorException& e) {
        --guardDepth_;
        error = QString::fromStdString(e.message());
    } catch (const InfoException& e) {
        --guardDepth_;
        error = QString::fromStdString(e.message());
    } catch (const std::exception& e) {
        --guardDepth_;
        error = QString::fromUtf8(e.what());
    }
    if (!reportedErrors_.contains(error)) {
        reportedErrors_.insert(error);
        qWarning().noquote() << error;
    }
    return false;
}

Matrix4D OGLWidget::screenToWorld() const
{
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // The same pixel mapping the painter builds, in logical pixels from the centre with y
    // downwards; the inverse goes from screen to world.
    Matrix4D p = projection_;
    p.scale(w / 2.0, -h / 2.0, 1.0);
    return (p * modelview_).inverse();
}

Vector3D OGLWidget::unproject(double x, double y) const
{
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // The widget position is taken at screen depth 0.
    return screenToWorld().transform(Vector3D(x - w / 2.0, y - h / 2.0, 0.0));
}

Vector3D OGLWidget::pickOnGround(double x, double y) const
{
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // Two screen directions 100 pixels long span the screen plane; their cross product is the view
    // direction, along which r slides down to z = 0. With the ground seen edge-on, its z is simply
    // dropped.
    const Matrix4D b = screenToWorld();
    const double sx = x - w / 2.0;
    const double sy = y - h / 2.0;
    const Vector3D r = b.transform(Vector3D(sx, sy, 0.0));
    const Vector3D a = b.transform(Vector3D(sx + 100.0, sy, 0.0)) - r;
    const Vector3D c = b.transform(Vector3D(sx, sy + 100.0, 0.0)) - r;
    const Vector3D n = a.cross(c);
    if (isNearZero(n.z())) {
        return {r.x(), r.y(), 0.0};
    }
    return r + n * (-r.z() / n.z());
}

void OGLWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF at = event->position();
        // picked stays false when picking throws, so nothing is emitted.
        bool picked = false;
        Vector3D point;
        guarded([&] {
            point = pickOnGround(at.x(), at.y());
            picked = true;
        });
        if (picked) {
            emit pointSelected(toVertex(point));
        }
    } else if (event->button() == Qt::RightButton) {
        lastMousePosition_ = event->position().toPoint();
        rotating_ = true;
    }
    event->accept();
}

void OGLWidget::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    rotating_ = false;
}

void OGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!rotating_) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const int dx = at.x() - lastMousePosition_.x();
    const int dy = at.y() - lastMousePosition_.y();
    lastMousePosition_ = at;
    guarded([&] {
        const double cx = width() / 2.0;
        const double cy = height() / 2.0;
        const Vector3D c = unproject(cx, cy);
        // The axes are found by unprojecting one-pixel steps, so they follow the current turn: one
        // degree per pixel moved, horizontal movement about the screen's vertical and vertical
        // movement about its horizontal.
        const Vector3D down = (unproject(cx, cy + 1.0) - c).normalized();
        const Vector3D right = (unproject(cx + 1.0, cy) - c).normalized();
        rotation_.rotate(degreesToRadians(-dx), down);
        rotation_.rotate(degreesToRadians(dy), right);
    });
    update();
}

void OGLWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Partial deltas add up until a whole notch: 50 three times gives 150, one step and a
    // remainder of 30; C++ division truncates, so the remainder keeps the delta's sign.
    wheelRemainder_ += delta;
    const int steps = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= steps * kWheelStep;
    if (steps == 0) {
        return;
    }
    const QPointF at = event->position();
    guarded([&] {
        // Both points are taken once before the loop; each step zooms by 0.9 in or 1.1 out and
        // moves the pan a tenth of the way from the cursor point towards the centre, keeping the
        // pan at z 0.
        const Vector3D a = unproject(at.x(), at.y());
        const Vector3D c = unproject(width() / 2, height() / 2);
        for (int i = 0; i < std::abs(steps); ++i) {
            setZoom(zoom_ * (steps > 0 ? 0.9 : 1.1));
            const Vector3D moved = pan_ + (c - a) / 10.0;
            pan_ = Vector3D(moved.x(), moved.y(), 0.0);
        }
    });
    update();
}

void OGLWidget::setZoom(double zoom)
{
    // kMinZoom and kMaxZoom bound every zoom, from the wheel and from fit.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
}

void OGLWidget::fit(const BoundingBox& box, bool keepOrigin)
{
    Vertex3D lo = box.min();
    Vertex3D hi = box.max();
    if (keepOrigin) {
        // keepOrigin widens the box in x and y to include the origin.
        lo = Vertex3D(std::min(lo.x(), 0.0), std::min(lo.y(), 0.0), lo.z());
        hi = Vertex3D(std::max(hi.x(), 0.0), std::max(hi.y(), 0.0), hi.z());
    }
    pan_ = Vector3D(-(lo.x() + hi.x()) / 2.0, -(lo.y() + hi.y()) / 2.0, 0.0);
    // The zoom becomes the x-y diagonal, which setupProjection shows as half the shorter side: a
    // 30 by 40 box gets zoom 50 and ±50 on that side.
    setZoom(std::hypot(hi.x() - lo.x(), hi.y() - lo.y()));
    update();
}

void OGLWidget::showAll()
{
    if (model_ == nullptr || !block_.isValid()) {
        return;
    }
    // The part's untransformed box, widened to the origin.
    guarded([this] { fit(boxOf(model_->primitiveFromIndex(block_), {}), true); });
}

void OGLWidget::showSelected()
{
    if (model_ == nullptr || !object_.index.isValid()) {
        return;
    }
    guarded([this] {
        fit(boxOf(model_->primitiveFromIndex(object_.index), object_.transformations), false);
    });
}

void OGLWidget::showTop()
{
    rotation_.setIdentity();
    update();
}

void OGLWidget::showFront()
{
    rotation_.setIdentity();
    rotation_.rotateX(kPi / 2.0);
    update();
}

void OGLWidget::showLeft()
{
    rotation_.setIdentity();
    rotation_.rotateY(-kPi / 2.0);
    rotation_.rotateX(kPi / 2.0);
    rotation_.rotateZ(kPi);
    update();
}

void OGLWidget::selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject)
{
    block_ = selectedblock;
    object_ = selectedobject;
    // The recording and the cached box refer to the old selection, so both are forgotten.
    forgetScene();
    update();
}

void OGLWidget::pathDataChanged()
{
    forgetScene();
    update();
}

void OGLWidget::invalidateSelection(QModelIndex invalidindex)
{
    // Computed first so that both indices are checked even when the object's index is cleared.
    const bool blockGone = forgetIfDeleted(block_, invalidindex);
    if (forgetIfDeleted(object_.index, invalidindex) || blockGone) {
        forgetScene();
        update();
    }
}

void OGLWidget::externalClick(Vertex3D coords)
{
    const Vector3D marker(coords.x(), coords.y(), coords.z());
    // Redrawn only on a change; the marker is part of the SceneKey, so the next frame records
    // again.
    if (marker != marker_) {
        marker_ = marker;
        update();
    }
}
