#pragma once

#include "pathmodel/Vertex3D.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QWidget>

class PathDataModel;
class QPushButton;
class QTableWidget;
class Vertex3DSpinBox;

// The "Path properites" page: the properties of the primitive selected in the
// tree, its name for editing, and the commands that delete, reverse, centre
// or turn it into a local copy. Every change goes through the document model;
// the page keeps only the selected index.
class ChainDataDisp : public QWidget
{
    Q_OBJECT

public:
    explicit ChainDataDisp(QWidget* parent = nullptr);

    // Stores the model; the page shows it from the next refresh on.
    void setModel(PathDataModel* model);
    void refresh();

signals:
    void focusOnObject(QModelIndex index, bool select);
    void coordiantesChangedSignal(Vertex3D coords);

public slots:
    void selectionExtChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void swapDirection();
    void deletePath();
    void moveToZero();
    void moveToPoint();
    void createInstance();
    void pointSelectedSlot(Vertex3D coords);
    void tableCellChanged(int row, int column);

private slots:
    void coordiantesChangedSlot(Vertex3D coords);

private:
    // Refreshes once the event that is running has finished, so that a table
    // cell never disappears under its own edit.
    void refreshLater();
    void centreOn(double x, double y, double z);

    QModelIndex current_;
    PathDataModel* model_ = nullptr;
    QTableWidget* table_;
    QPushButton* deleteButton_;
    QPushButton* swapButton_;
    QPushButton* zeroButton_;
    QPushButton* pointButton_;
    QPushButton* copyButton_;
    Vertex3DSpinBox* pointEditor_;
    bool editingCell_ = false;
    bool refreshPending_ = false;
};
