/*
 * Generates the G-code program for the selected part from the document model and shows it in a
 * GCodeView. Every input leads to regenerate: a different selection, a data change, the dialect
 * combo, the number spin boxes, the line-number box, or a change of field marks. regenerate does
 * nothing while the panel is ignored or already regenerating. It builds the program with the
 * painter of the chosen dialect and keeps the text in program_, which Save writes. On any failure
 * the view shows a message instead, program_ is emptied and Save is disabled. setModel,
 * setSettings and setConfig only store pointers; a missing model is reported in the view, and
 * missing settings or configuration are tolerated.
 */
#include "app/GCodeWidget.h"

#include "app/ErrorBox.h"
#include "app/GCodeFile.h"
#include "app/GCodeView.h"
#include "app/IntegerSpinBox.h"
#include "app/ProgramSettings.h"
#include "app/Prompter.h"
#include "app/RememberedPath.h"
#include "app/TypedFields.h"
#include "app/WaitCursor.h"
#include "gcode/GCodeConfig.h"
#include "gcode/GCodePainterEMC2.h"
#include "gcode/GCodePainterMach3.h"
#include "gcode/GCodePainterPlain.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/SamePrimitive.h"
#include "pathmodel/ToolPathList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Indexes of the combo's items, in the order they are added in the constructor; they also choose
// the dialect's painter, its file filter and its remembered file.
constexpr int kPlain = 0;
constexpr int kMach3 = 1;
constexpr int kEmc2 = 2;

// The fields whose values the program is made of.
constexpr unsigned kUses = TypedFields::ToolTable | TypedFields::ProgramOutput;

struct DialectFile
{
    const char* filter;
    const char* suffix;
};

// Any index other than EMC2 or MACH3 falls back to plain text.
DialectFile fileOf(int dialect)
{
    switch (dialect) {
    case kEmc2:
        return {"EMC2 (*.ngc)", "ngc"};
    case kMach3:
        return {"MACH3 (*.tap)", "tap"};
    default:
        return {"Plain (*.txt)", "txt"};
    }
}

// The range is set before the value, because a spin box's default maximum of 99 would clamp the
// default line number of 1000.
IntegerSpinBox* makeSpin(int minimum, int maximum, int value)
{
    auto* spin = new IntegerSpinBox;
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

} // namespace

GCodeWidget::GCodeWidget(QWidget* parent) : QWidget(parent)
{
    codeTypeCombo = new QComboBox;
    codeTypeCombo->addItems({tr("Plain"), tr("MACH3"), tr("EMC2")});
    codeView = new GCodeView;
    firstVariableSpin = makeSpin(1, 128, 30);
    firstMacroSpin = makeSpin(1, 128, 30);
    firstLineSpin = makeSpin(1, 1000000, 1000);
    showLineNumbersCheck = new QCheckBox(tr("Show line numbers"));
    saveButton = new QPushButton(tr("Save"));

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(tr("Code type")));
    typeRow->addWidget(codeTypeCombo);
    typeRow->addSpacing(10);
    typeRow->addWidget(saveButton);
    typeRow->addStretch(2);

    auto* numberRow = new QHBoxLayout;
    const QList<QPair<QString, IntegerSpinBox*>> columns = {
        {tr("First variable nr."), firstVariableSpin},
        {tr("First macro nr."), firstMacroSpin},
        {tr("First line nr."), firstLineSpin}};
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            numberRow->addSpacing(5);
        }
        auto* column = new QVBoxLayout;
        // Each spin box is given its label and the program-output role, one of the kinds of field
        // that kUses takes before a program is made.
        columns[i].second->setRole(columns[i].first, TypedFields::ProgramOutput);
        column->addWidget(new QLabel(columns[i].first));
        column->addWidget(columns[i].second);
        numberRow->addLayout(column);
    }
    numberRow->addWidget(showLineNumbersCheck);
    numberRow->addStretch(2);

    auto* layout = new QVBoxLayout;
    layout->addLayout(typeRow);
    layout->addLayout(numberRow);
    layout->addWidget(codeView, 10);
    setLayout(layout);

    for (IntegerSpinBox* spin : {firstVariableSpin, firstMacroSpin, firstLineSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, &GCodeWidget::settingsChanged);
    }
    connect(codeTypeCombo, &QComboBox::currentIndexChanged, this, &GCodeWidget::settingsChanged);
    connect(showLineNumbersCheck, &QCheckBox::stateChanged, this, &GCodeWidget::settingsChanged);
    connect(saveButton, &QPushButton::clicked, this, &GCodeWidget::save);
    // A field marked or corrected changes what the program can be made of.
    connect(&TypedFields::instance(), &TypedFields::marksChanged, this,
            &GCodeWidget::settingsChanged);

    // No model is set yet, so unless the panel is ignored this first shows "Model not
    // initialised".
    regenerate();
}

void GCodeWidget::setModel(PathDataModel* newModel)
{
    model = newModel;
}

void GCodeWidget::setSettings(ProgramSettings* newSettings)
{
    settings = newSettings;
}

void GCodeWidget::setConfig(GCodeConfig* newConfig)
{
    config = newConfig;
}

int GCodeWidget::dialect() const
{
    const int index = codeTypeCombo->currentIndex();
    // Any other index, including -1 for an empty combo, counts as plain.
    return index == kEmc2 || index == kMach3 ? index : kPlain;
}

void GCodeWidget::selectionChanged(QModelIndex selectedblock, IndexWithTransformations)
{
    // A selection of the same primitive, as samePrimitive judges it, does not rebuild the program.
    if (samePrimitive(selectedblock, selectedBlock)) {
        return;
    }
    selectedBlock = selectedblock;
    regenerate();
}

void GCodeWidget::settingsChanged()
{
    regenerate();
}

void GCodeWidget::pathDataChanged()
{
    regenerate();
}

void GCodeWidget::invalidateSelection(QModelIndex invalidindex)
{
    // Only an invalidation of the part being shown clears the selection; any other index is
    // ignored.
    if (!invalidindex.isValid() || !samePrimitive(invalidindex, selectedBlock)) {
        return;
    }
    selectedBlock = QModelIndex();
    regenerate();
}

void GCodeWidget::setIgnoreFlag(bool flag)
{
    // Repeating the same value does nothing. Clearing the flag regenerates at once, so a panel
    // that becomes visible shows the changes it missed.
    if (flag == ignoreFlag) {
        return;
    }
    ignoreFlag = flag;
    if (!ignoreFlag) {
        regenerate();
    }
}

GCodeSettings GCodeWidget::currentSettings() const
{
    GCodeSettings result;
    // IJK is relative only when the configuration answers exactly 1 for this dialect; without a
    // configuration it is 0.
    result.ijkRelative = config != nullptr && config->isIJKRelative(dialect()) == 1 ? 1 : 0;
    result.firstVariable = firstVariableSpin->value();
    result.firstMacro = firstMacroSpin->value();
    result.firstLine = firstLineSpin->value();
    result.showLineNumbers = showLineNumbersCheck->isChecked();
    result.config = config;
    return result;
}

QString GCodeWidget::buildProgram() const
{
    ToolRepository* tools = model->toolRepository();
    std::unique_ptr<GCodePainterBasic> painter;
    switch (dialect()) {
    case kEmc2:
        painter = std::make_unique<GCodePainterEMC2>(tools, currentSettings());
        break;
    case kMach3:
        painter = std::make_unique<GCodePainterMach3>(tools, currentSettings());
        break;
    default:
        painter = std::make_unique<GCodePainterPlain>(tools, currentSettings());
        break;
    }
    // The program opens and closes with a move at safe height to the origin, around the paths of
    // the part.
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    const PathPrimitive* part = model->primitiveFromIndex(selectedBlock);
    // The tool-path list gives the entries for the selected part, each with its transformations,
    // and each entry's primitive paints itself into the painter.
    for (const IndexWithTransformations& entry : model->toolPathList()->entriesFor(part, true)) {
        model->primitiveFromIndex(entry.index)
            ->paint(painter.get(), tools, model->root(), entry.transformations, 2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter->finishProgram();
}

void GCodeWidget::regenerate()
{
    if (ignoreFlag) {
        return;
    }
    if (model == nullptr) {
        showMessage(tr("Model not initialised"));
        return;
    }
    // With no part selected there is no program to build.
    if (!selectedBlock.isValid()) {
        showMessage(tr("No Toolpaths defined"));
        return;
    }
    // A typed value is taken before the program is made of it, or the
    // program is refused: what the view shows is what Save writes. Taking
    // a value announces it, and the regeneration that asks is the one that
    // makes the program.
    if (regenerating_) {
        return;
    }
    // The flag is restored on every exit, including a thrown error.
    const QScopedValueRollback<bool> regenerating(regenerating_, true);
    // take returns the names of the fields it could not take; any such refusal stops the build.
    const QStringList refused = TypedFields::instance().take(this, kUses);
    if (!refused.isEmpty()) {
        // showMessage disables Save, so the refusal path enables it again just after.
        showMessage(TypedFields::refusalText(refused));
        // Save stays at hand to say why it writes nothing.
        saveButton->setEnabled(true);
        return;
    }
    try {
        WaitCursor wait;
        QString program = buildProgram();
        // A setting that leaves the program as it was ("First line nr." while
        // no line numbers are shown) leaves the view as it was, where the
        // user scrolled it.
        if (!hasProgram_ || program != program_) {
            program_ = std::move(program);
            codeView->setText(program_);
        }
        // Set only after the new text is in place; showMessage clears it again on a later failure.
        hasProgram_ = true;
        saveButton->setEnabled(true);
    } catch (const ErrorException& error) {
        // A failed build replaces the previous program in the view with the message, and
        // showMessage empties program_, so Save cannot write a stale program.
        showMessage(QString::fromStdString(error.message()));
    } catch (const std::bad_alloc&) {
        showMessage(outOfMemoryText());
    }
}

void GCodeWidget::showMessage(const QString& message)
{
    // The message is shown as the view's text, but program_ is cleared and Save is disabled, so a
    // message is never saved as a program.
    codeView->setText(message);
    program_.clear();
    hasProgram_ = false;
    saveButton->setEnabled(false);
}

void GCodeWidget::save()
{
    // Pending typed values are settled first; a false result ends the save.
    if (!TypedFields::instance().settle(this, kUses)) {
        return;
    }
    // After a refusal or a failed build there is no program, so nothing is written.
    if (!hasProgram_) {
        return;
    }
    const int current = dialect();
    const DialectFile file = fileOf(current);
    // The dialog opens in the directory that startDirectoryOf gives for the file remembered for
    // this dialect, or in "." when there are no settings.
    const QString directory =
        settings != nullptr ? startDirectoryOf(settings->ncFile(current)) : QStringLiteral(".");
    const QString fileName = Prompter::instance().saveFileName(
        this, tr("Save G-Code"), directory, QLatin1String(file.filter), QLatin1String(file.suffix));
    // An empty name is taken as a cancel.
    if (fileName.isEmpty()) {
        return;
    }
    // Writes program_, the text being shown, rather than a fresh build. On failure the box names
    // the file by its full path and gives the reason.
    if (!runFileCommand(this, fileName, [&] {
            WaitCursor wait;
            saveGCodeFile(fileName, program_);
        })) {
        return;
    }
    if (settings != nullptr) {
        // The file is remembered per dialect, and only after a successful save.
        settings->setNcFile(fileName, current);
    }
}
