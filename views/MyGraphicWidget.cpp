/*
 * Paints the selected part of a path document flat with MyQtPainter, and turns mouse input into a
 * marker and a changed view area. The slots store the model, the selection or the marker and ask
 * for a repaint. paintEvent builds a new painter each time, sets it to viewArea_, and lets
 * paintPart draw the part, its tool paths, the selected object and the marker in that order, so
 * later drawings lie over earlier ones. viewArea_ is read by painting, clicks and the wheel: the
 * wheel changes it, and showAll and showSelected replace it with a bounding box.
 */
#include "views/MyGraphicWidget.h"

#include "pathmodel/CuttingStrategy.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/SamePrimitive.h"
#include "pathmodel/ToolPathList.h"
#include "views/MyQtPainter.h"
#include "views/ScreenTransform.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QWheelEvent>

#include <memory>

MyGraphicWidget::MyGraphicWidget(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box);
    resize(500, 300);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(QStringLiteral("white")));
    setPalette(p);
    // Auto-filling with the Window role paints the white background before paintEvent draws.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

void MyGraphicWidget::setModel(PathDataModel* model)
{
    model_ = model;
    update();
}

void MyGraphicWidget::selectionChanged(QModelIndex selectedblock,
                                       IndexWithTransformations selectedobject)
{
    block_ = selectedblock;
    object_ = selectedobject;
    update();
}

void MyGraphicWidget::pathDataChanged()
{
    update();
}

void MyGraphicWidget::invalidateSelection(QModelIndex invalidindex)
{
    // Computed before the condition so that both calls always run; with the block's call first
    // inside the ||, the object's call would be skipped whenever the block's returned true.
    const bool blockGone = forgetIfDeleted(block_, invalidindex);
    // The object would otherwise be painted after its primitive is deleted.
    if (forgetIfDeleted(object_.index, invalidindex) || blockGone) {
        update();
    }
}

void MyGraphicWidget::externalClick(Vertex3D coords)
{
    // An equal point would repaint the same picture.
    if (coords != marker_) {
        marker_ = coords;
        update();
    }
}

void MyGraphicWidget::showAll()
{
    // Without a model or a part there is no box to fit, and the view stays as it is.
    if (model_ == nullptr || !block_.isValid()) {
        return;
    }
    const BoundingBox box = model_->primitiveFromIndex(block_)->boundingBox();
    if (box != viewArea_) {
        viewArea_ = box;
    }
    update();
}

void MyGraphicWidget::showSelected()
{
    if (model_ == nullptr || !object_.index.isValid()) {
        return;
    }
    const BoundingBox box =
        model_->primitiveFromIndex(object_.index)->transformedBoundingBox(object_.transformations);
    if (box != viewArea_) {
        viewArea_ = box;
    }
    update();
}

void MyGraphicWidget::paintEvent(QPaintEvent* event)
{
    if (model_ != nullptr) {
        // The frame paints with a painter of its own, and a widget is meant
        // to have one painter at a time: this one ends with this block.
        MyQtPainter painter(model_->toolRepository(), this);
        painter.setViewArea(viewArea_.min(), viewArea_.max());
        painter.setPaintMode(1);
        painter.setShowTravel(false);
        if (!block_.isValid()) {
            // Stored in block_, so later repaints keep showing this part until selectionChanged
            // replaces it.
            block_ = model_->topLevelIndex(QModelIndex());
        }
        if (block_.isValid()) {
            try {
                paintPart(painter);
            } catch (const ErrorException& e) {
                const QString text = QString::fromStdString(e.message());
                // A new text replaces the remembered one, so two errors that alternate are both
                // written on every repaint.
                if (text != lastError_) {
                    lastError_ = text;
                    qWarning().noquote() << text;
                }
            }
        }
    }
    QFrame::paintEvent(event);
}

void MyGraphicWidget::paintPart(MyQtPainter& painter)
{
    ToolRepository* tools = model_->toolRepository();
    const PathPrimitive* root = model_->root();
    const PathPrimitive* part = model_->primitiveFromIndex(block_);
    const ToolPathList* toolPaths = model_->toolPathList();

    // The part comes first, in mode 1's colour, so everything after it draws over it.
    part->paint(&painter, tools, root, {}, 1);

    // The tool paths returned for the part with the flag false are only painted, in grey and
    // without travel, and not cut.
    painter.setPaintMode(3);
    painter.setShowTravel(false);
    for (const IndexWithTransformations& entry : toolPaths->entriesFor(part, false)) {
        model_->primitiveFromIndex(entry.index)
            ->paint(&painter, tools, root, entry.transformations, 2);
    }

    // Switching travel on suppresses the first travel line, so no dashed line joins the end of the
    // grey paths to the first cut.
    painter.setPaintMode(2);
    painter.setShowTravel(true);
    for (const IndexWithTransformations& entry : toolPaths->entriesFor(part, true)) {
        const PathPrimitive* toolPath = model_->primitiveFromIndex(entry.index);
        // A tool path reached through block instances is cut where they
        // place it, on a copy.
        std::unique_ptr<PathPrimitive> placed;
        // Without transformations the stored path is cut as it is, and no clone is made.
        if (!entry.transformations.empty()) {
            placed = toolPath->clone();
            // Applied in list order; transform is called on the clone only, never on toolPath.
            for (const Transformation& t : entry.transformations) {
                placed->transform(t);
            }
        }
        CuttingStrategy strategy(tools, toolPath->toolId());
        strategy.cut(placed != nullptr ? placed.get() : toolPath, root, &painter);
    }
    // Travel goes off again so that the selected object and the marker draw no dashed lines.
    painter.setShowTravel(false);

    if (object_.index.isValid()) {
        // Mode 4 draws the selection over the part and its paths, in red or, when a tool is set,
        // in magenta.
        painter.setPaintMode(4);
        model_->primitiveFromIndex(object_.index)
            ->paint(&painter, tools, root, object_.transformations, 0);
    }

    painter.setPaintMode(5);
    // Mode 5 draws the marker last, as a green cross.
    painter.drawPoint(marker_);
}

void MyGraphicWidget::mousePressEvent(QMouseEvent* event)
{
    ScreenTransform transform(this);
    transform.setArea(viewArea_.min(), viewArea_.max());
    // Only x and y follow the click; the marker keeps its z.
    const Vertex3D at = transform.toWorld(event->position());
    marker_.setX(at.x());
    marker_.setY(at.y());
    update();
    emit pointSelected(marker_);
}

void MyGraphicWidget::wheelEvent(QWheelEvent* event)
{
    // A horizontal scroll turns neither way.
    const int delta = event->angleDelta().y();
    if (model_ == nullptr || delta == 0) {
        event->ignore();
        return;
    }
    ScreenTransform transform(this);
    transform.setArea(viewArea_.min(), viewArea_.max());
    const Vertex3D w = transform.toWorld(event->position());
    const Vertex3D c = (viewArea_.min() + viewArea_.max()) / 2.0;
    Vertex3D size = viewArea_.max() - viewArea_.min();
    // Only an area with no extent on any axis becomes a unit cube; an area flat on one axis keeps
    // that axis at 0.
    if (size == Vertex3D(0, 0, 0)) {
        size = Vertex3D(1, 1, 1);
    }
    size = size * (delta > 0 ? 0.85 : 1.15);
    // The centre moves 15% of the way toward the cursor. Example: x runs from 0 to 100 with the
    // cursor at 80; one step in moves the centre from 50 to 54.5 and shrinks the width to 85,
    // giving 12 to 97.
    const Vertex3D centre = c + (w - c) * 0.15;
    viewArea_ = BoundingBox(centre - size / 2.0, centre + size / 2.0);
    update();
    event->accept();
}
