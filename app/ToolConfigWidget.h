#pragma once

#include "pathmodel/Vertex3D.h"

#include <QWidget>

class ColorButton;
class NumberSpinBox;
class QComboBox;
class QPushButton;
class ToolDefinition;
class ToolRepository;
class Vertex3DSpinBox;

// The page of the tools: edits the document's tool table in place. The tool
// chosen in the list shows its name and values; the rapid-move height and the
// tool-change location are common to all tools. Every edit is written at once
// and announced by toolParamChanged.
class ToolConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ToolConfigWidget(QWidget* parent = nullptr);
    ~ToolConfigWidget() override;

    void setToolRepository(ToolRepository* repository);
    // Loads the editors from the table without writing anything back; with
    // refill the list of names is built anew and its last tool chosen.
    void refresh(bool refill);
    // The chosen tool's number, or 0 when none is chosen.
    int currentToolId() const;

signals:
    // A tool's values changed (its number), or a common value (-1).
    void toolParamChanged(int toolId);
    void newToolCreated();
    // A tool got another name (its number): lists that offer tools by name
    // must show the new one.
    void toolRenamed(int toolId);

private slots:
    void selectColor();
    void selectTool(int index);
    void toolNameChanged(const QString& text);
    void scDepthChanged(double value);
    void feedRateChange(double value);
    void plungeRampLengthChanged(double value);
    void spindleSpeedChanged(double value);
    void g00HeightChanged(double value);
    void ToolChangeLocationChanged(Vertex3D value);
    void createNewTool();
    void showToolNames();

private:
    void connectEditors(bool on);
    void setEditorsEnabled(bool enabled);
    ToolDefinition* currentTool() const;
    void setToolValue(void (ToolDefinition::*setter)(double), double value);

    QComboBox* toolList_;
    QPushButton* createButton_;
    NumberSpinBox* scDepth_;
    NumberSpinBox* feed_;
    NumberSpinBox* plungeRampLength_;
    NumberSpinBox* spindleSpeed_;
    ColorButton* colorButton_;
    NumberSpinBox* g00Height_;
    ToolRepository* repository_ = nullptr;
    Vertex3DSpinBox* toolChangeLocation_;
};
