#pragma once

#include "pathmodel/BoundingBox.h"
#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/Vertex3D.h"

#include <QFrame>
#include <QModelIndex>
#include <QString>

class MyQtPainter;
class PathDataModel;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

// A flat view of the selected part: its geometry, its disabled and enabled
// tool paths, the selected object and the marker, drawn with QPainter. A
// click moves the marker and reports the point; the wheel zooms about the
// cursor. Without a selection it shows the first part of the document.
class MyGraphicWidget : public QFrame
{
    Q_OBJECT

public:
    explicit MyGraphicWidget(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);

signals:
    void pointSelected(Vertex3D coords);

public slots:
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void externalClick(Vertex3D coords);
    void showAll();
    void showSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void paintPart(MyQtPainter& painter);

    PathDataModel* model_ = nullptr;
    BoundingBox viewArea_;
    QModelIndex block_;
    IndexWithTransformations object_;
    Vertex3D marker_;
    // A failed walk repeats with every repaint; its text is written once.
    QString lastError_;
};
