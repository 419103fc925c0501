#pragma once

#include "gcode/GCodeSettings.h"
#include "pathmodel/IndexWithTransformations.h"

#include <QModelIndex>
#include <QWidget>

class GCodeConfig;
class IntegerSpinBox;
class PathDataModel;
class ProgramSettings;
class QCheckBox;
class GCodeView;
class QComboBox;
class QPushButton;

// The "G code" tab: the program of the enabled tool paths of the selected
// part in the chosen dialect, rebuilt whenever the selection, the document or
// one of the panel's settings changes, and saved to a file. While its tab is
// hidden it follows the selection but builds nothing.
class GCodeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GCodeWidget(QWidget* parent = nullptr);

    void setModel(PathDataModel* model);
    void setSettings(ProgramSettings* settings);
    void setConfig(GCodeConfig* config);

    // The dialect of the combo box: 0 Plain, 1 MACH3, 2 EMC2.
    int dialect() const;
    // Whether the view holds a program (and not a message) that Save writes.
    bool hasProgram() const { return hasProgram_; }

public slots:
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void settingsChanged();
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void setIgnoreFlag(bool flag);
    void save();

private:
    void regenerate();
    GCodeSettings currentSettings() const;
    QString buildProgram() const;
    void showMessage(const QString& message);

    QComboBox* codeTypeCombo;
    GCodeView* codeView;
    QModelIndex selectedBlock;
    PathDataModel* model = nullptr;
    IntegerSpinBox* firstVariableSpin;
    IntegerSpinBox* firstMacroSpin;
    IntegerSpinBox* firstLineSpin;
    QCheckBox* showLineNumbersCheck;
    QPushButton* saveButton;
    ProgramSettings* settings = nullptr;
    GCodeConfig* config = nullptr;
    bool ignoreFlag = false;
    bool hasProgram_ = false;
    bool regenerating_ = false;
    // The program the view shows, kept for Save and to tell whether a new
    // one differs from it; the view shares it.
    QString program_;
};
