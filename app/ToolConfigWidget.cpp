/*
 * Builds the tool page's editors and keeps them in step with a ToolRepository. refresh loads the
 * chosen tool and the common values into the editors while their signals are disconnected. The
 * slots write each user edit straight back and emit toolParamChanged. Tools are numbered from 1 in
 * the repository and sit at row number minus one in the editable list. Without a repository the
 * editors are disabled and the slots return early.
 */
#include "app/ToolConfigWidget.h"

#include "app/ColorButton.h"
#include "app/NumberSpinBox.h"
#include "app/Prompter.h"
#include "app/TypedFields.h"
#include "app/Vertex3DSpinBox.h"
#include "pathmodel/ToolRepository.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every number field has 0 as its lower bound; the maximum and the starting value differ per
// field, such as 1000 and 1 for the rapid-move height.
NumberSpinBox* newSpinBox(double maximum, double value)
{
    auto* box = new NumberSpinBox;
    box->setRange(0.0, maximum);
    box->setValue(value);
    return box;
}

// One labelled line; a stretch of 5 lets the name field take most of the spare width.
void addRow(QVBoxLayout* layout, const QString& label, QWidget* editor, int editorStretch = 0)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    row->addWidget(editor, editorStretch);
    layout->addLayout(row);
}

// A number field of the tool table, in its row and named by its label.
void addValueRow(QVBoxLayout* layout, const QString& label, NumberSpinBox* field)
{
    // The label text also serves as the field's role, paired with TypedFields::ToolTable.
    field->setRole(label, TypedFields::ToolTable);
    addRow(layout, label, field);
}

} // namespace

ToolConfigWidget::ToolConfigWidget(QWidget* parent)
    : QWidget(parent), toolList_(new QComboBox),
      createButton_(new QPushButton(tr("Create new Tool"))), scDepth_(newSpinBox(1000.0, 0.0)),
      feed_(newSpinBox(10000.0, 0.0)), plungeRampLength_(newSpinBox(10000.0, 0.0)),
      spindleSpeed_(newSpinBox(100000.0, 0.0)), colorButton_(new ColorButton(Qt::black)),
      g00Height_(newSpinBox(1000.0, 1.0)), toolChangeLocation_(new Vertex3DSpinBox)
{
    // Editable so the current line's text can be retyped as the tool's new name; InsertAtCurrent
    // makes Return replace the current line instead of adding one.
    toolList_->setEditable(true);
    toolList_->setInsertPolicy(QComboBox::InsertAtCurrent);
    // The field renames the chosen tool: Return keeps the name typed even
    // when another tool has it, and nothing completes it to another's name.
    toolList_->setDuplicatesEnabled(true);
    toolList_->setCompleter(nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("- Tool specific -")), 0, Qt::AlignHCenter);
    addRow(layout, tr("Tool Name"), toolList_, 5);
    addValueRow(layout, tr("max single cut depth"), scDepth_);
    addValueRow(layout, tr("feed rate"), feed_);
    addValueRow(layout, tr("plunge ramp length (per depth unit)"), plungeRampLength_);
    addValueRow(layout, tr("Spindle speed"), spindleSpeed_);
    addRow(layout, tr("display color"), colorButton_);
    layout->addWidget(createButton_);
    layout->addSpacing(4);
    layout->addWidget(new QLabel(tr("- Common values -")), 0, Qt::AlignHCenter);
    addValueRow(layout, tr("fast move (G00) height"), g00Height_);
    layout->addSpacing(4);
    const QString location = tr("Tool change location");
    toolChangeLocation_->setRole(location, TypedFields::ToolTable);
    layout->addWidget(new QLabel(location), 0, Qt::AlignHCenter);
    layout->addWidget(toolChangeLocation_, 0, Qt::AlignHCenter);
    layout->addStretch(5);

    // Wired before the first refresh, which disconnects and reconnects them; with no repository,
    // refresh only disables the editors and leaves them wired.
    connectEditors(true);
    // However a rename ends, by Return, by leaving the field or by picking a
    // line, the list offers every tool by its name as it is now.
    connect(toolList_->lineEdit(), &QLineEdit::editingFinished, this,
            &ToolConfigWidget::showToolNames);
    connect(toolList_, &QComboBox::activated, this, &ToolConfigWidget::showToolNames);
    refresh(true);
}

ToolConfigWidget::~ToolConfigWidget()
{
    // The field loses the focus while the page's children are torn down,
    // after this page's own part is gone.
    disconnect(toolList_->lineEdit(), nullptr, this, nullptr);
}

void ToolConfigWidget::connectEditors(bool on)
{
    // Connects or disconnects the same set of sender, signal and slot, so refresh can silence
    // exactly what it later restores; a second connect without a disconnect would run each slot
    // twice per edit.
    const auto wire = [this, on](auto* sender, auto signal, auto slot) {
        if (on) {
            connect(sender, signal, this, slot);
        } else {
            disconnect(sender, signal, this, slot);
        }
    };
    wire(colorButton_, &QPushButton::clicked, &ToolConfigWidget::selectColor);
    wire(toolList_, &QComboBox::currentIndexChanged, &ToolConfigWidget::selectTool);
    // Only what the user types renames: picking a line puts its text into
    // the field as well.
    wire(toolList_->lineEdit(), &QLineEdit::textEdited, &ToolConfigWidget::toolNameChanged);
    wire(scDepth_, &QDoubleSpinBox::valueChanged, &ToolConfigWidget::scDepthChanged);
    wire(feed_, &QDoubleSpinBox::valueChanged, &ToolConfigWidget::feedRateChange);
    wire(plungeRampLength_, &QDoubleSpinBox::valueChanged,
         &ToolConfigWidget::plungeRampLengthChanged);
    wire(spindleSpeed_, &QDoubleSpinBox::valueChanged, &ToolConfigWidget::spindleSpeedChanged);
    wire(createButton_, &QPushButton::clicked, &ToolConfigWidget::createNewTool);
    wire(g00Height_, &QDoubleSpinBox::valueChanged, &ToolConfigWidget::g00HeightChanged);
    wire(toolChangeLocation_, &Vertex3DSpinBox::valueChanged,
         &ToolConfigWidget::ToolChangeLocationChanged);
}

void ToolConfigWidget::setEditorsEnabled(bool enabled)
{
    for (QWidget* editor : std::initializer_list<QWidget*>{toolList_, createButton_, scDepth_,
                                                           feed_, plungeRampLength_, spindleSpeed_,
                                                           colorButton_, g00Height_}) {
        editor->setEnabled(enabled);
    }
}

void ToolConfigWidget::setToolRepository(ToolRepository* repository)
{
    repository_ = repository;
    refresh(true);
}

void ToolConfigWidget::refresh(bool refill)
{
    if (repository_ == nullptr) {
        setEditorsEnabled(false);
        return;
    }
    setEditorsEnabled(true);
    // The editors are silenced while they are loaded, so setting their values neither writes into
    // the table nor emits toolParamChanged.
    connectEditors(false);
    if (refill) {
        toolList_->clear();
        for (int number = 1; number <= repository_->count(); ++number) {
            toolList_->addItem(repository_->tool(number)->name());
        }
        // With refill the last row is chosen: with four tools, index 3, which is tool number 4.
        toolList_->setCurrentIndex(repository_->count() - 1);
    }
    const int n = currentToolId();
    // A list left with no current row (index -1, number 0) is rebuilt once; the refill call skips
    // this check, so the recursion stops there.
    if (n == 0 && !refill) {
        refresh(true);
        return;
    }
    const ToolDefinition* tool = repository_->tool(n);
    // Brings each row's text in line with the table's names before the values are shown.
    showToolNames();
    scDepth_->setValue(tool->scDepth());
    feed_->setValue(tool->feed());
    plungeRampLength_->setValue(tool->plungeRampLen());
    spindleSpeed_->setValue(tool->spindleSpeed());
    colorButton_->setColor(tool->renderColor());
    g00Height_->setValue(repository_->g00Height());
    toolChangeLocation_->setValue(repository_->toolChangeLocation());
    connectEditors(true);
}

void ToolConfigWidget::showToolNames()
{
    if (repository_ == nullptr) {
        return;
    }
    // Walks only the rows present in both the list and the table, so neither is indexed past its
    // end, and rewrites a row only when its text differs.
    for (int number = 1; number <= std::min(repository_->count(), toolList_->count()); ++number) {
        const QString name = repository_->tool(number)->name();
        if (toolList_->itemText(number - 1) != name) {
            toolList_->setItemText(number - 1, name);
        }
    }
}

int ToolConfigWidget::currentToolId() const
{
    // Row r of the list is tool r+1; no current row gives 0, and so does a row beyond the table's
    // end.
    const int n = toolList_->currentIndex() + 1;
    return repository_ != nullptr && n >= 1 && n <= repository_->count() ? n : 0;
}

ToolDefinition* ToolConfigWidget::currentTool() const
{
    return repository_->tool(currentToolId());
}

void ToolConfigWidget::selectColor()
{
    // The dialog starts at white, not at the tool's colour; cancelling leaves both the button and
    // the tool as they were.
    const QColor color = Prompter::instance().colour(nullptr, Qt::white);
    if (!color.isValid()) {
        return;
    }
    colorButton_->setColor(color);
    if (repository_ == nullptr) {
        return;
    }
    currentTool()->setRenderColor(color);
    emit toolParamChanged(currentToolId());
}

// The row argument is unused: refresh(false) reads the current row itself.
void ToolConfigWidget::selectTool(int)
{
    if (repository_ != nullptr) {
        refresh(false);
    }
}

void ToolConfigWidget::toolNameChanged(const QString& text)
{
    // A name typed while no tool is chosen is not stored.
    if (repository_ == nullptr || currentToolId() == 0) {
        return;
    }
    currentTool()->setName(text);
    emit toolParamChanged(currentToolId());
    emit toolRenamed(currentToolId());
}

// Shared by the four number slots: the member-function pointer picks which value of the chosen
// tool is set, for example &ToolDefinition::setFeed for the feed field.
void ToolConfigWidget::setToolValue(void (ToolDefinition::*setter)(double), double value)
{
    if (repository_ == nullptr) {
        return;
    }
    (currentTool()->*setter)(value);
    emit toolParamChanged(currentToolId());
}

void ToolConfigWidget::scDepthChanged(double value)
{
    setToolValue(&ToolDefinition::setScDepth, value);
}

void ToolConfigWidget::feedRateChange(double value)
{
    setToolValue(&ToolDefinition::setFeed, value);
}

void ToolConfigWidget::plungeRampLengthChanged(double value)
{
    setToolValue(&ToolDefinition::setPlungeRampLen, value);
}

void ToolConfigWidget::spindleSpeedChanged(double value)
{
    setToolValue(&ToolDefinition::setSpindleSpeed, value);
}

void ToolConfigWidget::createNewTool()
{
    if (repository_ == nullptr) {
        return;
    }
    repository_->createNewTool();
    // The list is rebuilt so that it holds the new tool and chooses the last row.
    refresh(true);
    emit newToolCreated();
}

void ToolConfigWidget::g00HeightChanged(double value)
{
    // Only a value that differs from the table's is stored, so an equal value neither writes nor
    // emits.
    if (repository_ == nullptr || value == repository_->g00Height()) {
        return;
    }
    repository_->setG00Height(value);
    emit toolParamChanged(-1);
}

void ToolConfigWidget::ToolChangeLocationChanged(Vertex3D value)
{
    // Compared with Vertex3D's own equality; an unchanged location stores nothing and emits
    // nothing.
    if (repository_ == nullptr || value == repository_->toolChangeLocation()) {
        return;
    }
    repository_->setToolChangeLocation(value);
    emit toolParamChanged(-1);
}
