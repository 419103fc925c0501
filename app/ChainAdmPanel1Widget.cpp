#include "app/ChainAdmPanel1Widget.h"

#include "app/ChainDataDisp.h"
#include "app/PathGeneratorParamWidget.h"
#include "pathmodel/PathDataModel.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

ChainAdmPanel1Widget::ChainAdmPanel1Widget(QWidget* parent)
    : QWidget(parent), treeView_(new QTreeView), properties_(new ChainDataDisp),
      generator_(new PathGeneratorParamWidget), tabs_(new QTabWidget)
{
    treeView_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Every row is one line of text. Without this the view measures the text
    // of every row above the one it shows or selects, after each reset: for
    // a document of 100,000 parts most of an import.
    treeView_->setUniformRowHeights(true);

    tabs_->addTab(properties_, tr("Path properites"));
    tabs_->addTab(generator_, tr("Path generator"));

    auto* layout = new QVBoxLayout;
    layout->addWidget(treeView_);
    layout->addWidget(tabs_);
    setLayout(layout);

    connect(properties_, &ChainDataDisp::focusOnObject, this, &ChainAdmPanel1Widget::focusOnObject);
    connect(generator_, &PathGeneratorParamWidget::focusOnObject, this,
            &ChainAdmPanel1Widget::focusOnObject);
    connect(properties_, &ChainDataDisp::coordiantesChangedSignal, this,
            &ChainAdmPanel1Widget::coordiantesChangedSlot);
    connect(treeView_, &QTreeView::doubleClicked, this,
            &ChainAdmPanel1Widget::treeViewDoubleClicked);
}

void ChainAdmPanel1Widget::setModel(PathDataModel* model)
{
    for (const QMetaObject::Connection& connection : std::as_const(modelConnections_))
        disconnect(connection);
    modelConnections_.clear();

    model_ = model;
    treeView_->setModel(model);
    properties_->setModel(model);
    generator_->setModel(model);
    if (model == nullptr)
        return;

    QItemSelectionModel* selection = treeView_->selectionModel();
    modelConnections_ = {
        connect(model, &PathDataModel::invalidateSelection, properties_,
                &ChainDataDisp::invalidateSelection),
        connect(model, &PathDataModel::pathDataChanged, properties_,
                &ChainDataDisp::pathDataChanged),
        connect(model, &PathDataModel::invalidateSelection, generator_,
                &PathGeneratorParamWidget::invalidateSelection),
        connect(model, &PathDataModel::pathDataChanged, generator_,
                &PathGeneratorParamWidget::pathDataChanged),
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                &ChainAdmPanel1Widget::treeViewSelectionChanged),
    };
}

void ChainAdmPanel1Widget::treeViewSelectionChanged(const QItemSelection& selected,
                                                    const QItemSelection& deselected)
{
    if (model_ == nullptr)
        return;
    IndexWithTransformations object;
    object.index = shownObject(selected);
    // The two pages show the object before the selection travels on.
    const QItemSelection shown =
        object.index.isValid() ? QItemSelection(object.index, object.index) : QItemSelection();
    properties_->selectionExtChanged(shown, deselected);
    generator_->selectionExtChanged(shown, deselected);
    emit selectionChanged(model_->topLevelIndex(object.index), object);
}

QModelIndex ChainAdmPanel1Widget::shownObject(const QItemSelection& selected) const
{
    if (!selected.isEmpty())
        return selected.indexes().constFirst();
    // An import selects every part it adds; a click on one of them then only
    // takes the others out of the selection, and the part clicked, now the
    // current one, is the one to show.
    const QItemSelectionModel* selection = treeView_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current))
        return current;
    const QModelIndexList left = selection->selectedIndexes();
    return left.isEmpty() ? QModelIndex() : left.constFirst();
}

void ChainAdmPanel1Widget::focusOnObject(QModelIndex index, bool select)
{
    QItemSelectionModel* selection = treeView_->selectionModel();
    if (selection == nullptr)
        return;
    if (select) {
        selection->clearSelection();
        selection->select(index, QItemSelectionModel::Select);
    }
    treeView_->scrollTo(index);
}

void ChainAdmPanel1Widget::select(QModelIndex sel)
{
    QItemSelectionModel* selection = treeView_->selectionModel();
    if (selection == nullptr)
        return;
    selection->select(QItemSelection(sel, sel), QItemSelectionModel::Select);
    treeView_->scrollTo(sel);
}

void ChainAdmPanel1Widget::selectEach(const QList<QModelIndex>& indexes)
{
    QItemSelectionModel* selection = treeView_->selectionModel();
    QList<QModelIndex> valid;
    valid.reserve(indexes.size());
    std::copy_if(indexes.begin(), indexes.end(), std::back_inserter(valid),
                 [](const QModelIndex& index) { return index.isValid(); });
    if (selection == nullptr || valid.isEmpty())
        return;
    // The indexes before the last join the selection quietly, in runs of
    // rows: selected one by one, each would be merged into all selected
    // before it and reported to every page, for an import of many parts time
    // growing with the square of their number.
    QItemSelection before;
    for (int i = 0; i + 1 < valid.size(); ++i) {
        const QModelIndex& index = valid[i];
        if (!before.isEmpty()) {
            const QItemSelectionRange& run = before.last();
            if (run.parent() == index.parent() && run.bottom() + 1 == index.row() &&
                run.left() == index.column() && run.right() == index.column()) {
                before.last() = QItemSelectionRange(run.topLeft(), index);
                continue;
            }
        }
        before.append(QItemSelectionRange(index));
    }
    if (!before.isEmpty()) {
        const QSignalBlocker quiet(selection);
        selection->select(before, QItemSelectionModel::Select);
    }
    select(valid.last());
}

void ChainAdmPanel1Widget::toolInfoChanged()
{
    generator_->reloadToolList();
}

void ChainAdmPanel1Widget::updateFields()
{
    generator_->reloadToolList();
}

void ChainAdmPanel1Widget::pointSelectedSlot(Vertex3D point)
{
    properties_->pointSelectedSlot(point);
}

void ChainAdmPanel1Widget::coordiantesChangedSlot(Vertex3D point)
{
    emit coordiantesChangedSignal(point);
}

void ChainAdmPanel1Widget::deleteCurrentPath()
{
    properties_->deletePath();
}

void ChainAdmPanel1Widget::treeViewDoubleClicked(QModelIndex index)
{
    emit objectDoubleClicked(index);
}
