/*
 * Shows the object selected in the path tree as a one-column table of its property texts, with
 * buttons that delete it, swap its direction, centre it on zero or on a typed point, or make a
 * local copy of an insert. current_ is the object shown. selectionExtChanged sets it,
 * invalidateSelection clears it, and each change of the path data refreshes the table and buttons
 * from the model. Each command checks the model's matching can-test before it runs inside
 * runCommand. Row 0's cell renames the object; while a rename runs, refreshes are put off to the
 * event loop through refreshLater.
 */
#include "app/ChainDataDisp.h"

#include "app/ErrorBox.h"
#include "app/TypedFields.h"
#include "app/Vertex3DSpinBox.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/SamePrimitive.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

ChainDataDisp::ChainDataDisp(QWidget* parent)
    : QWidget(parent), table_(new QTableWidget), deleteButton_(new QPushButton(tr("Delete"))),
      swapButton_(new QPushButton(tr("Swap direction"))),
      zeroButton_(new QPushButton(tr("Center on ZERO"))),
      pointButton_(new QPushButton(tr("Center on point"))),
      copyButton_(new QPushButton(tr("Create local copy"))), pointEditor_(new Vertex3DSpinBox)
{
    // The role ties the editor to the PointTarget use, which moveToPoint settles before it reads
    // the point.
    pointEditor_->setRole(tr("Center on point"), TypedFields::PointTarget);
    table_->setColumnCount(1);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->setMinimumWidth(100);
    table_->setColumnWidth(0, 150);

    auto* grid = new QGridLayout;
    grid->addWidget(deleteButton_, 0, 0);
    grid->addWidget(swapButton_, 0, 1);
    grid->addWidget(pointButton_, 1, 0);
    grid->addWidget(zeroButton_, 1, 1);
    grid->addWidget(pointEditor_, 2, 0, 1, 2);
    grid->addWidget(copyButton_, 3, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(table_);
    layout->addLayout(grid);
    setLayout(layout);

    connect(swapButton_, &QPushButton::clicked, this, &ChainDataDisp::swapDirection);
    connect(deleteButton_, &QPushButton::clicked, this, &ChainDataDisp::deletePath);
    connect(zeroButton_, &QPushButton::clicked, this, &ChainDataDisp::moveToZero);
    connect(pointButton_, &QPushButton::clicked, this, &ChainDataDisp::moveToPoint);
    connect(copyButton_, &QPushButton::clicked, this, &ChainDataDisp::createInstance);
    connect(pointEditor_, &Vertex3DSpinBox::valueChanged, this,
            &ChainDataDisp::coordiantesChangedSlot);
    connect(table_, &QTableWidget::cellChanged, this, &ChainDataDisp::tableCellChanged);

    // No model is set yet, so this disables every button and empties the table.
    refresh();
}

void ChainDataDisp::setModel(PathDataModel* model)
{
    model_ = model;
}

void ChainDataDisp::refresh()
{
    // Cleared first, so a queued refreshLater that runs after this direct refresh finds nothing to
    // do.
    refreshPending_ = false;
    // Filling the table must not raise cellChanged, which would reach tableCellChanged and try a
    // rename.
    const QSignalBlocker blocker(table_);
    if (model_ == nullptr || !current_.isValid()) {
        for (QPushButton* button :
             {deleteButton_, swapButton_, zeroButton_, pointButton_, copyButton_})
            button->setEnabled(false);
        table_->clear();
        table_->setRowCount(0);
        return;
    }
    // A reset of the model may have left the held row out of date.
    current_ = model_->indexOf(model_->primitiveFromIndex(current_));

    deleteButton_->setEnabled(model_->canDelete(current_));
    swapButton_->setEnabled(model_->canSwapDirection(current_));
    zeroButton_->setEnabled(model_->canMove(current_));
    pointButton_->setEnabled(model_->canMove(current_));
    copyButton_->setEnabled(model_->isInsert(current_));

    const PathPrimitive* primitive = model_->primitiveFromIndex(current_);
    const int rows = primitive->propertyCount();
    table_->clear();
    table_->setRowCount(rows);
    // The texts walk the part's instances, which a broken document can make fail.
    runCommand(this, [&] {
        QStringList headers;
        for (int row = 0; row < rows; ++row)
            headers << primitive->propertyText(row, true);
        table_->setVerticalHeaderLabels(headers);

        for (int row = 0; row < rows; ++row) {
            auto* item =
                new QTableWidgetItem(primitive->propertyText(row, false, model_->toolRepository()));
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            // Only row 0, the name, can be edited, and only when the model allows a rename;
            // tableCellChanged ignores every other row.
            if (row == 0 && model_->canRename(current_))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            table_->setItem(row, 0, item);
        }
    });
}

void ChainDataDisp::refreshLater()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // Several calls before the event loop comes round give one refresh.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshPending_)
                refresh();
        },
        Qt::QueuedConnection);
}

void ChainDataDisp::selectionExtChanged(const QItemSelection& selected, const QItemSelection&)
{
    const QModelIndexList indexes = selected.indexes();
    // Only the first selected index is shown; an empty selection clears the page.
    current_ = indexes.isEmpty() ? QModelIndex() : indexes.first();
    refresh();
}

void ChainDataDisp::pathDataChanged()
{
    // Inside a rename the signal comes while the table is still handling its own cellChanged. A
    // refresh now would clear the table and delete the item being read, so it is put off.
    if (editingCell_)
        refreshLater();
    else
        refresh();
}

void ChainDataDisp::invalidateSelection(QModelIndex invalidindex)
{
    // Only the loss of the object shown clears the page.
    if (!samePrimitive(invalidindex, current_))
        return;
    current_ = QModelIndex();
    refresh();
}

void ChainDataDisp::swapDirection()
{
    if (model_ == nullptr || !model_->canSwapDirection(current_))
        return;
    runCommand(this, [this] { model_->swapDirection(current_); });
}

void ChainDataDisp::deletePath()
{
    if (model_ == nullptr || !model_->canDelete(current_))
        return;
    // Taken before the removal, since current_ names nothing afterwards.
    const QModelIndex parent = model_->parent(current_);
    if (!runCommand(this, [this] { model_->removePath(current_); }))
        return;
    const QModelIndex first = model_->index(0, 0, parent);
    // Focus goes to the first remaining sibling, or to the parent when the removed path was its
    // only child; false leaves the tree's selection alone.
    emit focusOnObject(first.isValid() ? first : parent, false);
}

void ChainDataDisp::moveToZero()
{
    if (model_ == nullptr || !model_->canMove(current_))
        return;
    // The z of zero keeps the part at its height.
    centreOn(0.0, 0.0, 0.0);
}

void ChainDataDisp::moveToPoint()
{
    if (model_ == nullptr || !model_->canMove(current_) ||
        !TypedFields::instance().settle(this, TypedFields::PointTarget))
        return;
    const Vertex3D point = pointEditor_->value();
    centreOn(point.x(), point.y(), point.z());
}

void ChainDataDisp::centreOn(double x, double y, double z)
{
    // The box's height is left alone: tool paths lowered by their depth put
    // the box below zero, and lifting them would make the program cut less
    // deep than planned. Only the point's own z moves the part.
    runCommand(this, [&] {
        const BoundingBox box = model_->primitiveFromIndex(current_)->boundingBox();
        // Worked example: a box from (0,0,-2) to (10,4,0) has its centre at (5,2,-1); centring on
        // (20,10,3) translates by (15,8,3), with z taken from the point alone.
        const Vertex3D centre = (box.min() + box.max()) / 2.0;
        model_->translate(current_, Vertex3D(x - centre.x(), y - centre.y(), z));
    });
}

void ChainDataDisp::createInstance()
{
    if (model_ == nullptr || !model_->isInsert(current_))
        return;
    QModelIndex copy;
    runCommand(this, [&] { copy = model_->createLocalCopy(current_); });
    // copy stays invalid when the command failed, and then nothing is focused.
    if (copy.isValid())
        emit focusOnObject(copy, true);
    // Runs whether or not a copy was made, so the buttons and texts match the model after the
    // attempt.
    refresh();
}

void ChainDataDisp::pointSelectedSlot(Vertex3D coords)
{
    pointEditor_->setValue(coords);
}

void ChainDataDisp::tableCellChanged(int row, int column)
{
    if (model_ == nullptr || !current_.isValid() || row != 0)
        return;
    const QTableWidgetItem* item = table_->item(row, column);
    // Text equal to the stored name, as when an edit is left unchanged, does nothing.
    if (item == nullptr || item->text() == model_->nameOf(current_))
        return;
    // The flag covers the rename, so the pathDataChanged it raises only queues a refresh.
    editingCell_ = true;
    if (model_->canRename(current_))
        runCommand(this, [&] { model_->setName(current_, item->text()); });
    editingCell_ = false;
    // The cell shows the stored name again, whether the rename was taken or not.
    refreshLater();
}

void ChainDataDisp::coordiantesChangedSlot(Vertex3D coords)
{
    emit coordiantesChangedSignal(coords);
}
