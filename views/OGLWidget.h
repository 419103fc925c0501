#pragma once

#include "pathmodel/BoundingBox.h"
#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/Vertex3D.h"
#include "pathmodel/vec3D.h"
#include "views/Matrix4D.h"

#include <QModelIndex>
#include <QOpenGLWidget>
#include <QPoint>
#include <QSet>
#include <QRgb>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class LineArrays;
class QOpenGLShaderProgram;
class OGLPainter;
class PathDataModel;
class PathPrimitive;

// The 3-D view of the selected part: its geometry, its disabled tool paths in
// grey, its enabled ones in their tools' colours with passes and rapid moves,
// the selected object in red with its bounding box, a green marker, the axes
// and a grid. An orthographic camera is turned by dragging with the right
// button, zoomed with the wheel and set to three fixed views; a left click
// reports the point of the ground plane z = 0 under the cursor.
//
// Everything is drawn in paintGL; the slots and mouse handlers only change
// the camera or the selection and ask for a repaint. What the painter draws is
// recorded into vertex arrays once for each state of the document, the
// selection, the marker and the tools' colours, and drawn again from them
// while the view is turned, moved or zoomed by less than a factor of
// kRecordedZoomRange either way, where only the chevrons, crosses and
// axes are set to the new zoom; the grid, which follows the view's centre, is
// drawn anew every time. The selected object is recorded first, on its own,
// and drawn over the rest, which leaves out what the selection covers: most
// often the selected part drawn in its own colours under its red.
class OGLWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    // Every zoom, fitted or wheeled, stays within these.
    static constexpr double kMinZoom = 0.001;
    static constexpr double kMaxZoom = 10000000.0;
    // The lines recorded for one zoom serve every zoom up to this factor
    // larger or smaller: their chords then stray at most a pixel from the
    // arcs (kViewChordError at the recorded zoom), and their thinned vertices
    // half a pixel from the pieces.
    static constexpr double kRecordedZoomRange = 2.0;

    explicit OGLWidget(QWidget* parent = nullptr);
    ~OGLWidget() override;

    void setModel(PathDataModel* model);

    // Half the world extent across the shorter side of the widget.
    double zoom() const { return zoom_; }
    // The translation applied before the rotation: the camera turns about
    // the world point -pan.
    Vector3D pan() const { return pan_; }
    Matrix4D rotation() const { return rotation_; }
    // The lines recorded for the last frame; null before the first one and
    // after a change. The selection's are drawn over the scene's; null also
    // where nothing is selected.
    const LineArrays* recordedScene() const { return scene_.get(); }
    const LineArrays* recordedSelection() const { return selection_.get(); }

signals:
    void pointSelected(Vertex3D coords);
    void gridSizeChanged(double step);

public slots:
    void showAll();
    void showSelected();
    void showFront();
    void showLeft();
    void showTop();
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void externalClick(Vertex3D coords);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // What the recorded scene was made for, besides the document, the
    // selection and the zoom: changes of the first two drop it, and so does
    // a zoom too far from the one it was recorded for. The tools' colours,
    // depths per pass and ramp lengths are compared every frame, so that a
    // change of a tool shows even where nobody tells the view of it.
    struct SceneKey
    {
        double width = 0.0;
        double height = 0.0;
        Vector3D marker;
        double rapidHeight = 0.0;
        std::vector<QRgb> toolColours;
        std::vector<double> toolDepths;

        bool operator==(const SceneKey& other) const
        {
            return width == other.width && height == other.height && marker == other.marker &&
                   rapidHeight == other.rapidHeight && toolColours == other.toolColours &&
                   toolDepths == other.toolDepths;
        }
    };

    void setupProjection();
    SceneKey sceneKey(const std::array<double, 4>& viewport) const;
    void recordScene(const std::array<double, 4>& viewport);
    void forgetScene();
    // Records what the painter draws into new arrays, made with room for
    // the segments of the last such recording.
    std::unique_ptr<LineArrays> record(const std::array<double, 4>& viewport,
                                       std::size_t& lastCount, LineArrays* cover,
                                       const std::function<void(OGLPainter&)>& paint);
    // Leaves out the part's own walk where the selection covers all of it.
    void paintScene(OGLPainter& painter, bool partCovered);
    void paintSelection(OGLPainter& painter, const PathPrimitive* object);
    // Widget pixels (y downwards) to world coordinates with the camera of the
    // last repaint.
    Matrix4D screenToWorld() const;
    Vector3D unproject(double x, double y) const;
    Vector3D pickOnGround(double x, double y) const;
    void fit(const BoundingBox& box, bool keepOrigin);
    BoundingBox boxOf(const PathPrimitive* primitive,
                      const std::vector<Transformation>& transformations);
    void setZoom(double zoom);
    // Runs one step of drawing or of a command; an error it raises is
    // written to the console, once per distinct text, and the view carries
    // on; false then. Memory that runs out inside a step that another step
    // runs ends the outermost one.
    bool guarded(const std::function<void()>& step);

    Matrix4D modelview_;
    double zoom_ = 100.0;
    Matrix4D rotation_;
    Vector3D pan_;
    QPoint lastMousePosition_;
    bool rotating_ = false;
    PathDataModel* model_ = nullptr;
    QModelIndex block_;
    IndexWithTransformations object_;
    double lastGridStep_ = -1.0;
    Vector3D marker_;
    // The projection as the last camera set-up left it, so that picking and
    // rotating work outside paintGL, where the context is not current.
    Matrix4D projection_;
    // Wheel units not yet turned into a zoom step (one step per 120).
    int wheelRemainder_ = 0;
    QSet<QString> reportedErrors_;
    int guardDepth_ = 0;
    std::unique_ptr<LineArrays> scene_;
    // The selected object in red, recorded before the scene so that the
    // scene leaves out what it covers, and drawn over it.
    std::unique_ptr<LineArrays> selection_;
    SceneKey sceneKey_;
    // The box of the primitive last asked for without transformations, until
    // the next change.
    const PathPrimitive* boxOwner_ = nullptr;
    BoundingBox box_;
    // The zoom the scene was recorded for, and the one its lines of a fixed
    // size on the screen were last set for.
    double recordedZoom_ = 0.0;
    double scaledZoom_ = 0.0;
    std::size_t lastSegmentCount_ = 0;
    std::size_t lastSelectionCount_ = 0;
    // Draw the scene in one call for each stipple, the second the stippled
    // segments; null where the context cannot run them.
    std::unique_ptr<QOpenGLShaderProgram> ordering_;
    std::unique_ptr<QOpenGLShaderProgram> stippling_;
    bool depthChecked_ = false;
};
