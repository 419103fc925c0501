#pragma once

#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/Vertex3D.h"

#include <QItemSelection>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QWidget>

class ChainDataDisp;
class PathDataModel;
class PathGeneratorParamWidget;
class QTabWidget;
class QTreeView;

// The "Path Tree" page: the document's primitive tree above the path
// properties and path generator pages. It turns a change of the tree's
// selection into the pair the rest of the program works with (the top-level
// part and the selected object), and relays points, double clicks and
// commands between the administration panel and its two pages.
class ChainAdmPanel1Widget : public QWidget
{
    Q_OBJECT

public:
    explicit ChainAdmPanel1Widget(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);

signals:
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void coordiantesChangedSignal(Vertex3D point);
    void objectDoubleClicked(QModelIndex index);

public slots:
    void toolInfoChanged();
    void pointSelectedSlot(Vertex3D point);
    void updateFields();
    void deleteCurrentPath();
    void select(QModelIndex sel);
    // Selects each index as select does, with one report of the selection:
    // that of the last index, where selecting each in turn would leave the
    // pages.
    void selectEach(const QList<QModelIndex>& indexes);
    void coordiantesChangedSlot(Vertex3D point);

private slots:
    void treeViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void focusOnObject(QModelIndex index, bool select);
    void treeViewDoubleClicked(QModelIndex index);

private:
    // What a change of the tree's selection shows on every page: the item
    // newly selected, or, when the change only took items away, the one
    // still selected that the user last went to.
    QModelIndex shownObject(const QItemSelection& selected) const;

    QTreeView* treeView_;
    ChainDataDisp* properties_;
    PathGeneratorParamWidget* generator_;
    QTabWidget* tabs_;
    PathDataModel* model_ = nullptr;
    QList<QMetaObject::Connection> modelConnections_;
};
