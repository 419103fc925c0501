#pragma once

#include "pathmodel/IndexWithTransformations.h"

#include <QModelIndex>
#include <QWidget>

class PathDataModel;
class PathPrimitive;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The tool-path list of the part last selected: one line per tool path in
// cutting order, each with a check box that switches it on or off, and
// buttons that move the current line and switch all lines. The lines are
// rebuilt from the model's tool-path lists whenever they change.
class ToolPathListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ToolPathListWidget(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);

signals:
    void pathListSelectionChanged(IndexWithTransformations selectedobject);

public slots:
    void resetPathListWidget();
    void moveUP();
    void moveDOWN();
    void clearSelection();
    void activateAll();
    void deactivateAll();
    void selectToopLevelCollection(QModelIndex collection);

private slots:
    void currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void itemDataChanged(QListWidgetItem* item);

private:
    // The part whose list is shown, looked up by its id each time: null when
    // none was chosen or it has been deleted since.
    const PathPrimitive* collection() const;
    bool hasCollection() const { return model_ != nullptr && collectionId_ != 0; }
    QListWidgetItem* makeLine(const PathPrimitive* part, int row) const;
    void moveCurrent(bool up);
    void setAllActive(bool active);

    QListWidget* list_;
    QPushButton* moveUpButton_;
    QPushButton* moveDownButton_;
    QPushButton* enableAllButton_;
    QPushButton* disableAllButton_;
    PathDataModel* model_ = nullptr;
    // Held by id, not by pointer: a deleted part is then never read, and a
    // new part built at the same address is not taken for the old one.
    unsigned collectionId_ = 0;
};
