/*
 * Owns the settings and the document model, builds the path tree, tool-path list and tool pages on
 * that model, and relays their selections, points, tool changes and double clicks outward. The
 * tree and the tool-path list each leave one selected object in selections (tree at 0, list at 1),
 * while currentBlock holds the top-level part; a change of tab emits the stored pair again for the
 * page brought forward. Import, save and load run inside runFileCommand. Import adds every
 * converted block in one call to the model, and load hands the model a project that has already
 * been read. modified_ is set by any signal of change from the model or the tool page. A
 * successful save or load clears it, and maybeSave asks about it before a load.
 */
#include "app/ChainAdmWidget.h"

#include "app/AboutWidget.h"
#include "app/ChainAdmPanel1Widget.h"
#include "app/ErrorBox.h"
#include "app/ProgramSettings.h"
#include "app/Prompter.h"
#include "app/RememberedPath.h"
#include "app/ToolConfigWidget.h"
#include "app/ToolPathListWidget.h"
#include "app/TypedFields.h"
#include "app/WaitCursor.h"
#include "dxf/dxfreader.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/SamePrimitive.h"
#include "pathmodel/ToolRepository.h"

#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The fields whose values the project file holds.
constexpr unsigned kSavedUses = TypedFields::ToolTable;

} // namespace

ChainAdmWidget::ChainAdmWidget(QWidget* parent) : QWidget(parent)
{
    settings_ = new ProgramSettings;
    model_ = new PathDataModel;
    // These two tool values come from the settings here, and the destructor writes the
    // repository's values back to the settings.
    model_->toolRepository()->setToolChangeLocation(settings_->toolChangeLocation());
    model_->toolRepository()->setG00Height(settings_->g00Height());

    // The pages are made without a parent; addTab hands them to the tab widget, which deletes them
    // with itself.
    pathTreePage = new ChainAdmPanel1Widget;
    pathTreePage->setModel(model_);
    toolPathListPage = new ToolPathListWidget;
    toolPathListPage->setModel(model_);
    toolPage = new ToolConfigWidget;
    toolPage->setToolRepository(model_->toolRepository());

    auto* layout = new QVBoxLayout;
    tabs = new QTabWidget;
    tabs->addTab(pathTreePage, tr("Path Tree"));
    tabs->addTab(toolPathListPage, tr("Tool path list"));
    tabs->addTab(toolPage, tr("Tool properites"));
    layout->addWidget(tabs);

    loadButton = new QPushButton(tr("Load file"));
    aboutButton = new QPushButton(tr("About"));
    saveButton = new QPushButton(tr("Save"));
    importButton = new QPushButton(tr("Import DXF"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(loadButton, 0, 0);
    buttons->addWidget(saveButton, 0, 1);
    buttons->addWidget(importButton, 1, 0);
    buttons->addWidget(aboutButton, 1, 1);
    layout->addLayout(buttons);

    connect(loadButton, &QPushButton::clicked, this, &ChainAdmWidget::readFile);
    connect(saveButton, &QPushButton::clicked, this, &ChainAdmWidget::save);
    connect(importButton, &QPushButton::clicked, this, &ChainAdmWidget::importDXF);
    connect(aboutButton, &QPushButton::clicked, this, &ChainAdmWidget::about);
    setLayout(layout);
    connect(toolPage, &ToolConfigWidget::toolParamChanged, toolPathListPage,
            &ToolPathListWidget::resetPathListWidget);
    connect(toolPage, &ToolConfigWidget::toolParamChanged, this,
            &ChainAdmWidget::toolParamChangedSlot);
    connect(model_, &PathDataModel::toolPathListChanged, toolPathListPage,
            &ToolPathListWidget::resetPathListWidget);
    // currentChanged passes the index of the tab brought forward, and pathListTypeChanged uses it
    // to pick the stored selection to emit.
    connect(tabs, &QTabWidget::currentChanged, this, &ChainAdmWidget::pathListTypeChanged);
    connect(toolPathListPage, &ToolPathListWidget::pathListSelectionChanged, this,
            &ChainAdmWidget::pathListSelectionChanged);
    connect(model_, &PathDataModel::invalidateSelection, this,
            &ChainAdmWidget::invalidateSelection);
    connect(toolPage, &ToolConfigWidget::newToolCreated, pathTreePage,
            &ChainAdmPanel1Widget::toolInfoChanged);
    connect(toolPage, &ToolConfigWidget::toolRenamed, pathTreePage,
            &ChainAdmPanel1Widget::toolInfoChanged);
    connect(pathTreePage, &ChainAdmPanel1Widget::selectionChanged, this,
            &ChainAdmWidget::selectionChangedSlot);
    connect(pathTreePage, &ChainAdmPanel1Widget::coordiantesChangedSignal, this,
            &ChainAdmWidget::coordiantesChangedSlot);
    connect(pathTreePage, &ChainAdmPanel1Widget::objectDoubleClicked, this,
            &ChainAdmWidget::objectDoubleClickedSlot);

    // Every change of the document, its tools or its lists is unsaved work.
    connect(model_, &PathDataModel::pathDataChanged, this, &ChainAdmWidget::markModified);
    connect(model_, &PathDataModel::toolPathListChanged, this, &ChainAdmWidget::markModified);
    // Resets and data changes count too, so signals raised while a project loads also set the
    // flag; loadProject clears it again once it is done.
    connect(model_, &PathDataModel::dataChanged, this, &ChainAdmWidget::markModified);
    connect(model_, &PathDataModel::modelReset, this, &ChainAdmWidget::markModified);
    connect(toolPage, &ToolConfigWidget::toolParamChanged, this, &ChainAdmWidget::markModified);
    connect(toolPage, &ToolConfigWidget::newToolCreated, this, &ChainAdmWidget::markModified);
}

ChainAdmWidget::~ChainAdmWidget()
{
    // The pages and tabs are torn down while the document goes: nothing of
    // theirs may reach it or the panels beside this one any more.
    blockSignals(true);
    // The model is blocked before the pages go, so none of its signals reaches a half-destroyed
    // page or this panel.
    model_->blockSignals(true);
    tabs->blockSignals(true);
    for (QWidget* page :
         {static_cast<QWidget*>(pathTreePage), static_cast<QWidget*>(toolPathListPage),
          static_cast<QWidget*>(toolPage)}) {
        page->blockSignals(true);
    }
    // The repository is read before the model is deleted, and the settings are written before they
    // are deleted.
    settings_->setG00Height(model_->toolRepository()->g00Height());
    settings_->setToolChangeLocation(model_->toolRepository()->toolChangeLocation());
    delete settings_;
    // The pages hold the document and their views listen to it: they go
    // before it does.
    delete tabs;
    // The model goes last: the views on the pages, deleted with the tabs, no longer refer to it.
    delete model_;
}

void ChainAdmWidget::deleteCurrentPath()
{
    // Run through runCommand, like the page's own Delete button.
    runCommand(this, [this] { pathTreePage->deleteCurrentPath(); });
}

QModelIndex ChainAdmWidget::addImported(std::unique_ptr<PathPrimitive> primitive, bool focus)
{
    // The new part's index is returned whether or not the tree selects it.
    const QModelIndex index = model_->addPath(std::move(primitive), true);
    if (focus) {
        pathTreePage->select(index);
    }
    return index;
}

bool ChainAdmWidget::maybeSave()
{
    // A value typed into a tool field without Return is part of the work
    // that would be lost; one that cannot be taken stays marked, and Save
    // refuses it.
    TypedFields::instance().take(this, kSavedUses);
    // Without changes nothing is asked. Fields that were taken above may have set modified_
    // through the tool page's signals, which then leads to the question.
    if (!modified_) {
        return true;
    }
    const QMessageBox::StandardButton answer = Prompter::instance().ask(
        this, QMessageBox::Warning, tr("Save changes?"),
        tr("The document has been modified. Do you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Save returns whatever saveProject gives: false when a typed field is refused, the file
    // dialog is cancelled or writing fails.
    if (answer == QMessageBox::Save) {
        return saveProject();
    }
    // Any answer but Discard, Cancel included, keeps the document and stops the caller.
    return answer == QMessageBox::Discard;
}

void ChainAdmWidget::pointSelectedSlot(Vertex3D point)
{
    pathTreePage->pointSelectedSlot(point);
}

void ChainAdmWidget::coordiantesChangedSlot(Vertex3D point)
{
    emit coordiantesChangedSignal(point);
}

void ChainAdmWidget::toolParamChangedSlot(int id)
{
    emit toolParamChanged(id);
}

void ChainAdmWidget::invalidateSelection(QModelIndex invalidindex)
{
    // Each stored object and the current block go through forgetIfDeleted with the index the model
    // reports. A later change of tab, which emits these again, then goes by whatever
    // forgetIfDeleted left.
    for (IndexWithTransformations& selection : selections) {
        forgetIfDeleted(selection.index, invalidindex);
    }
    forgetIfDeleted(currentBlock, invalidindex);
}

void ChainAdmWidget::pathListSelectionChanged(IndexWithTransformations selectedobject)
{
    // Only the list tab's slot changes; the block stays the one the tree last chose.
    selections[1] = selectedobject;
    emit selectionChanged(currentBlock, selections[1]);
}

void ChainAdmWidget::selectionChangedSlot(QModelIndex selectedblock,
                                          IndexWithTransformations selectedobject)
{
    // A choice in the tree sets the block for both tabs and makes the tool-path list show that
    // block's collection.
    currentBlock = selectedblock;
    selections[0] = selectedobject;
    toolPathListPage->selectToopLevelCollection(currentBlock);
    emit selectionChanged(currentBlock, selections[0]);
}

void ChainAdmWidget::pathListTypeChanged(int current)
{
    // Tab 0 is the path tree and tab 1 the tool-path list. The tool tab (2), or -1 when no tab is
    // current, emits nothing, and the right-hand panels keep what they show.
    if (current == 0 || current == 1) {
        emit selectionChanged(currentBlock, selections[current]);
    }
}

void ChainAdmWidget::objectDoubleClickedSlot(QModelIndex index)
{
    emit objectDoubleClickedSignal(index);
}

void ChainAdmWidget::about()
{
    // Parentless and on the stack: exec blocks until the dialog's Ok accepts it, and the dialog is
    // destroyed on return.
    AboutWidget dialog;
    dialog.exec();
}

void ChainAdmWidget::importDXF()
{
    const QString fileName = Prompter::instance().openFileName(
        this, tr("Open DXF File"), startDirectoryOf(settings_->dxfFile()), tr("DXF (*.dxf)"));
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty()) {
        return;
    }
    // The folder is remembered before the import, so even a failed import opens the next dialog
    // there.
    settings_->setDxfFile(fileName);
    runFileCommand(this, fileName, [&] { importFile(fileName); });
}

void ChainAdmWidget::importFile(const QString& fileName)
{
    // The reader lives outside the wait block, so its list of skipped entities is still there for
    // the warning below.
    DXFReader reader;
    QStringList instancesLeftOut;
    {
        // The wait cursor lasts until the closing brace, so both warnings show with the normal
        // cursor.
        WaitCursor wait;
        // encodeName gives the path in the file system's 8-bit encoding, for the reader's
        // std::string.
        reader.readFile(QFile::encodeName(fileName).toStdString());
        // Every block is converted before the first is added, and the model
        // adds them all or none, so a drawing that fails half way adds
        // nothing.
        std::vector<std::unique_ptr<PathPrimitive>> parts;
        for (unsigned block = 0; block < reader.blockCount(); ++block) {
            std::unique_ptr<PathPrimitive> part = reader.blockToPathPrimitive(block);
            // A block that converts to nothing, or to a part without children, is dropped rather
            // than added empty.
            if (part && part->childCount() > 0) {
                parts.push_back(std::move(part));
            }
        }
        // addParts returns the new parts' indexes and fills instancesLeftOut; selectEach selects
        // them all but reports the selection only once, for the last.
        pathTreePage->selectEach(model_->addParts(std::move(parts), true, &instancesLeftOut));
        // Emitted for every import that gets this far, even one that added no parts.
        emit newFileLoaded();
    }
    // What the drawing lost is said once it is in the document, so that the
    // user sees both.
    if (!reader.skipped().empty()) {
        Prompter::instance().warning(this, tr("Entities left out"),
                                     skippedEntitiesText(fileName, reader.skipped()));
    }
    warnOfInstancesLeftOut(fileName, instancesLeftOut);
}

void ChainAdmWidget::warnOfInstancesLeftOut(const QString& fileName, const QStringList& leftOut)
{
    // Nothing is shown when no instance was left out.
    if (leftOut.isEmpty()) {
        return;
    }
    Prompter::instance().warning(
        this, tr("Instances left out"),
        fileLine(fileName) + QLatin1Char('\n') +
            tr("These block instances would make their parts place more than the view and the "
               "G-code can go through in good time, and are left out:") +
            QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
}

// Worked example: with 10 reasons of 3 entities each, the first 8 get a line each, and "other
// reasons: 6" sums the last two.
QString ChainAdmWidget::skippedEntitiesText(const QString& fileName,
                                            const DXFSkippedEntities& skipped)
{
    // A damaged drawing may give a reason for every bad number it holds.
    constexpr std::size_t kShownReasons = 8;
    QStringList lines;
    lines << fileLine(fileName);
    lines << tr("Entities left out: %1").arg(skipped.count());
    const std::vector<DXFSkippedEntities::Reason>& reasons = skipped.reasons();
    const std::size_t shown = std::min(reasons.size(), kShownReasons);
    for (std::size_t r = 0; r < shown; ++r) {
        lines << QStringLiteral("  %1: %2")
                     .arg(QString::fromStdString(reasons[r].text))
                     .arg(reasons[r].count);
    }
    std::size_t others = 0;
    for (std::size_t r = shown; r < reasons.size(); ++r) {
        others += reasons[r].count;
    }
    if (others > 0) {
        lines << QStringLiteral("  ") + tr("other reasons: %1").arg(others);
    }
    // The empty string makes a blank line between the summary and the console lines.
    lines << QString() << tr("On the console:");
    for (const std::string& line : skipped.firstLines()) {
        lines << QString::fromStdString(line);
    }
    // With 250 entities skipped and 20 first lines kept, this adds "... and 230 more lines"; when
    // every line was kept, nothing is added.
    if (skipped.count() > skipped.firstLines().size()) {
        lines << tr("... and %1 more lines").arg(skipped.count() - skipped.firstLines().size());
    }
    return lines.join(QLatin1Char('\n'));
}

void ChainAdmWidget::save()
{
    saveProject();
}

bool ChainAdmWidget::saveProject()
{
    // A typed tool value that cannot be taken stops the save before any file is asked for.
    if (!TypedFields::instance().settle(this, kSavedUses)) {
        return false;
    }
    const QString fileName = Prompter::instance().saveFileName(
        this, tr("Save VNT File"), startDirectoryOf(settings_->projectFile()), tr("VNT (*.vnt)"),
        QStringLiteral("vnt"));
    if (fileName.isEmpty()) {
        return false;
    }
    // When the write fails, neither the remembered file nor the modified flag changes.
    if (!runFileCommand(this, fileName, [&] {
            WaitCursor wait;
            ProjectFile::save(*model_, fileName);
        })) {
        return false;
    }
    // Only a file that was written becomes the project file remembered.
    settings_->setProjectFile(fileName);
    modified_ = false;
    return true;
}

void ChainAdmWidget::readFile()
{
    // The question about unsaved work comes before the file dialog; a cancel or a failed save ends
    // the command.
    if (!maybeSave()) {
        return;
    }
    const QString fileName = Prompter::instance().openFileName(
        this, tr("Open VNT File"), startDirectoryOf(settings_->projectFile()), tr("VNT (*.vnt)"));
    if (fileName.isEmpty()) {
        return;
    }
    // Remembered before loading, so even a load that fails starts the next dialog there.
    settings_->setProjectFile(fileName);
    runFileCommand(this, fileName, [&] { loadProject(fileName); });
}

void ChainAdmWidget::loadProject(const QString& fileName)
{
    // Held in an optional so that it can be dropped for each message box and taken up again
    // afterwards.
    std::optional<WaitCursor> wait(std::in_place);
    // Read and checked as a whole first: a damaged file raises here, before
    // anything of the document has changed.
    ProjectContent content = ProjectFile::read(fileName);
    if (content.outdated) {
        // A question gets the normal cursor.
        wait.reset();
        const QMessageBox::StandardButton answer = Prompter::instance().ask(
            nullptr, QMessageBox::Warning, tr("Deprecated file version"),
            tr("This file is from an outdated version of the program. There is no tool "
               "definition - all tool paths defined in the file will be assigned to the current "
               "\"default\" tool. During import of working paths glitches can occur. Import "
               "anyway?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        // Any answer but Ok leaves the document as it was.
        if (answer != QMessageBox::Ok) {
            return;
        }
        wait.emplace();
    }
    const bool hasParts = content.tree != nullptr;
    const bool hasTools = content.tools != nullptr;
    const bool hasLists = content.hasLists;
    if (!hasParts && !hasTools && !hasLists) {
        // Loading it would change nothing; the user must not take the
        // silence for a project loaded.
        wait.reset();
        Prompter::instance().warning(
            this, tr("No project"),
            fileLine(fileName) + QLatin1Char('\n') +
                tr("This file holds no project: it has no parts, tools or tool-path lists that "
                   "could be read."));
        return;
    }
    const QStringList instancesLeftOut = content.leftOut;
    model_->loadProject(content);

    // The first part is row 0 of the root, taken only when the file had parts and the model now
    // has rows.
    const QModelIndex firstPart =
        hasParts && model_->rowCount() > 0 ? model_->index(0, 0) : QModelIndex();
    if (hasTools) {
        toolPage->refresh(true);
        // updateFields makes the generator page reload its tool list, so it knows the tools that
        // were loaded.
        pathTreePage->updateFields();
    }
    if (hasLists) {
        if (firstPart.isValid()) {
            // The list page shows the first part's collection, or is emptied when there is no part
            // to show.
            toolPathListPage->selectToopLevelCollection(firstPart);
        } else {
            toolPathListPage->resetPathListWidget();
        }
    }
    if (firstPart.isValid()) {
        // Selecting in the tree sends selectionChanged through selectionChangedSlot, which sets
        // currentBlock and the list page again.
        pathTreePage->select(firstPart);
    }
    emit newFileLoaded();
    // Set last, after every signal the load raised has marked the document.
    modified_ = false;
    wait.reset();
    warnOfInstancesLeftOut(fileName, instancesLeftOut);
}
