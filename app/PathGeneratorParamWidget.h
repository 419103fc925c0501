#pragma once

#include <QItemSelection>
#include <QModelIndex>
#include <QWidget>

class NumberSpinBox;
class PathDataModel;
class PathPrimitive;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The "Path generator" page: generates outline or pocket tool paths for the
// item selected in the tree, one pass per Generate, and keeps or removes
// them with Accept or Cancel.
//
// States: 0 nothing to generate from; 1 a source is selected and no
// generation is open; 2 a generation is open and finished; 3 a pocketing
// generation is open and has passes left.
class PathGeneratorParamWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PathGeneratorParamWidget(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);

signals:
    void focusOnObject(QModelIndex index, bool select);

public slots:
    void selectionExtChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void generateChildPath();
    void pocketingFlagChanged();
    void accept();
    void cancel();
    void reloadToolList();

private:
    void applyStates();
    // Names the contours of the last first pass that got no tool path.
    QString withoutToolPathText(double offset) const;
    // What the last pass's unfinished pockets are told by.
    QString pocketStopText() const;
    // The block parts whose contours the block instances in source place,
    // by name.
    QStringList blocksPlacedBy(const PathPrimitive& source) const;
    void endGeneration(bool keep);

    NumberSpinBox* endDepth_;
    NumberSpinBox* safeDepth_;
    QComboBox* tool_;
    NumberSpinBox* feedPercent_;
    QLineEdit* namePrefix_;
    NumberSpinBox* offset_;
    NumberSpinBox* pocketingOffset_;
    QCheckBox* pocketing_;
    QPushButton* generate_;
    QPushButton* accept_;
    QPushButton* cancel_;
    QModelIndex source_;
    int state_ = 0;
    PathDataModel* model_ = nullptr;
};
