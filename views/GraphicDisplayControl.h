#pragma once

#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/Vertex3D.h"

#include <QModelIndex>
#include <QWidget>

#include <optional>

class OGLWidget;
class PathDataModel;
class QLabel;
class QPushButton;

// The "Graphic" tab: the 3-D view with a row of view buttons above it and a
// line that shows the grid step. It passes the selection, data changes and
// marker moves on to the view unless told to ignore them while its tab is
// hidden; then it keeps them and hands them over when the flag is cleared.
class GraphicDisplayControl : public QWidget
{
    Q_OBJECT

public:
    explicit GraphicDisplayControl(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);

signals:
    void pointSelected(Vertex3D coords);

public slots:
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void externalClick(Vertex3D coords);
    void pointSelectedSlot(Vertex3D coords);
    void showAll();
    void showSelected();
    void setIgnoreFlag(bool flag);
    void gridSizeChanged(double step);

private:
    OGLWidget* view_;
    QPushButton* showAllButton_;
    QPushButton* showSelectedButton_;
    QPushButton* xButton_;
    QPushButton* yButton_;
    QPushButton* zButton_;
    QLabel* gridLabel_;
    bool ignoreFlag_ = false;
    QModelIndex block_;
    IndexWithTransformations object_;
    PathDataModel* model_ = nullptr;
    // A marker move that arrived while updates were ignored.
    std::optional<Vertex3D> pendingMarker_;
};
