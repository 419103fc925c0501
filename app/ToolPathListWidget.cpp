/*
 * Shows the tool-path lists of one part, named by collectionId_, as a list widget and writes the
 * user's edits back to them. resetPathListWidget rebuilds every line from the model through
 * makeLine. The move buttons, the enable and disable buttons and the check boxes change the lists
 * through runCommand, each looking the part up again with collection(). currentItemChanged sets
 * which move buttons work and passes the selected path on. setModel must come first, since the
 * slots that read the lists return early while model_ is null.
 */
#include "app/ToolPathListWidget.h"

#include "app/ErrorBox.h"

#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ToolPathListWidget::ToolPathListWidget(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)),
      moveUpButton_(new QPushButton(tr("Move UP"), this)),
      moveDownButton_(new QPushButton(tr("Move DOWN"), this)),
      enableAllButton_(new QPushButton(tr("Enable all"), this)),
      disableAllButton_(new QPushButton(tr("Disable all"), this))
{
    // Both stay off until a line is current; currentItemChanged turns them on from the lists' move
    // flags.
    moveUpButton_->setEnabled(false);
    moveDownButton_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    auto* moveRow = new QHBoxLayout;
    moveRow->addWidget(moveUpButton_);
    moveRow->addWidget(moveDownButton_);
    layout->addLayout(moveRow);
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(enableAllButton_);
    switchRow->addWidget(disableAllButton_);
    layout->addLayout(switchRow);

    connect(moveUpButton_, &QPushButton::clicked, this, &ToolPathListWidget::moveUP);
    connect(moveDownButton_, &QPushButton::clicked, this, &ToolPathListWidget::moveDOWN);
    connect(enableAllButton_, &QPushButton::clicked, this, &ToolPathListWidget::activateAll);
    connect(disableAllButton_, &QPushButton::clicked, this, &ToolPathListWidget::deactivateAll);
    connect(list_, &QListWidget::currentItemChanged, this, &ToolPathListWidget::currentItemChanged);
    connect(list_, &QListWidget::itemChanged, this, &ToolPathListWidget::itemDataChanged);
}

void ToolPathListWidget::setModel(PathDataModel* model)
{
    model_ = model;
}

const PathPrimitive* ToolPathListWidget::collection() const
{
    if (!hasCollection()) {
        return nullptr;
    }
    const PathPrimitive* root = model_->root();
    // The root is matched by its own id first; any other id is looked up through findChildById
    // from the root.
    if (collectionId_ == root->id()) {
        return root;
    }
    return root->findChildById(collectionId_, root);
}

QListWidgetItem* ToolPathListWidget::makeLine(const PathPrimitive* part, int row) const
{
    const ToolPathList* lists = model_->toolPathList();
    auto* item = new QListWidgetItem;
    if (!lists->selectionAt(part, row).index.isValid()) {
        // The tree lost this tool path without the lists being brought in
        // step yet (a project file naming paths it does not hold, say).
        item->setText(tr("missing tool path"));
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        // Without the check box the line cannot be switched, and itemDataChanged passes it over.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        return item;
    }
    const QList<QModelIndex> way =
        model_->resolveIdPath(lists->idPathAt(part, row), &ToolPathList::isInsertOrHasTool);
    const QModelIndex toolPath = way.last();
    const ToolDefinition* tool = model_->toolRepository()->tool(model_->toolOf(toolPath));
    QString text = QStringLiteral("%1 (%2)").arg(model_->nameOf(toolPath), tool->name());
    // Every index of the way before the tool path is appended, nearest first: with nameOf giving
    // A, B and T for a way of three, the line reads "T (tool) via B via A".
    for (int i = way.size() - 2; i >= 0; --i) {
        text += tr(" via %1").arg(model_->nameOf(way.at(i)));
    }
    item->setText(text);
    item->setForeground(tool->renderColor());
    item->setCheckState(lists->isActive(part, row) ? Qt::Checked : Qt::Unchecked);
    return item;
}

void ToolPathListWidget::resetPathListWidget()
{
    if (model_ == nullptr) {
        return;
    }
    // The list is cleared before the part is looked up, so a part that is gone or not chosen
    // leaves the list empty.
    list_->clear();
    const PathPrimitive* part = collection();
    if (part == nullptr) {
        return;
    }
    runCommand(this, [&] {
        // Widget row i is made from row i of the lists, in their order; moveCurrent, setAllActive
        // and itemDataChanged pass widget rows straight to the lists on that ground.
        const int count = model_->toolPathList()->count(part);
        for (int row = 0; row < count; ++row) {
            list_->addItem(makeLine(part, row));
        }
    });
}

void ToolPathListWidget::moveCurrent(bool up)
{
    if (!hasCollection()) {
        return;
    }
    const int row = list_->currentRow();
    // When runCommand answers false, the current row is left as it is.
    if (!runCommand(this, [&] { model_->toolPathList()->move(collection(), row, up); })) {
        return;
    }
    // The current line follows the moved path: moving row 3 up makes row 2 current.
    list_->setCurrentRow(up ? row - 1 : row + 1);
}

void ToolPathListWidget::moveUP()
{
    moveCurrent(true);
}

void ToolPathListWidget::moveDOWN()
{
    moveCurrent(false);
}

void ToolPathListWidget::clearSelection()
{
    list_->setCurrentRow(-1);
}

void ToolPathListWidget::setAllActive(bool active)
{
    if (!hasCollection()) {
        return;
    }
    // Each switch may rebuild the lines, so the part is looked up afresh.
    runCommand(this, [&] {
        // The count is read again on each pass, so the loop stays within the list however a switch
        // changes it.
        for (int row = 0; row < model_->toolPathList()->count(collection()); ++row) {
            model_->toolPathList()->setActive(collection(), row, active);
        }
    });
}

void ToolPathListWidget::activateAll()
{
    setAllActive(true);
}

void ToolPathListWidget::deactivateAll()
{
    setAllActive(false);
}

void ToolPathListWidget::selectToopLevelCollection(QModelIndex collection)
{
    if (model_ == nullptr) {
        return;
    }
    const unsigned id = model_->primitiveFromIndex(collection)->id();
    // Choosing the part already shown does not rebuild the list, so its current line stays.
    if (id == collectionId_) {
        return;
    }
    collectionId_ = id;
    resetPathListWidget();
}

void ToolPathListWidget::currentItemChanged(QListWidgetItem*, QListWidgetItem*)
{
    if (!hasCollection()) {
        return;
    }
    const PathPrimitive* part = collection();
    const int row = list_->currentRow();
    const int flags = model_->toolPathList()->moveFlags(part, row);
    // Bit value 2 allows a move up and 1 a move down: flags 3 turn on both buttons, flags 1 only
    // Move DOWN.
    moveUpButton_->setEnabled((flags & 2) != 0);
    moveDownButton_->setEnabled((flags & 1) != 0);
    emit pathListSelectionChanged(model_->toolPathList()->selectionAt(part, row));
}

void ToolPathListWidget::itemDataChanged(QListWidgetItem* item)
{
    // Lines without a check box are the missing tool paths of makeLine; their changes are not
    // written to the lists.
    if (!hasCollection() || item == nullptr || !(item->flags() & Qt::ItemIsUserCheckable)) {
        return;
    }
    runCommand(this, [&] {
        model_->toolPathList()->setActive(collection(), list_->row(item),
                                          item->checkState() == Qt::Checked);
    });
}
