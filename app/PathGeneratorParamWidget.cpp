/*
 * A panel that drives tool-path generation on a PathDataModel through an integer state: 0 no
 * usable source, 1 a source the model can generate from, 2 a generation open and waiting for
 * Accept or Cancel, 3 an open pocketing generation that still allows further passes. Selection
 * changes set 0 or 1, Generate begins a generation and runs a pass that ends in 2 or 3, and Accept
 * or Cancel closes it and returns to 0. applyStates maps each state to the fields and buttons that
 * are enabled. Failures of a pass are caught and reported in one warning, whose text names
 * contours without a tool path, unfinished pockets or blocks whose parts should be chosen instead.
 * An invalidated source resets the panel and closes any open generation later, once the model's
 * change is over.
 */
#include "app/PathGeneratorParamWidget.h"

#include "app/ErrorBox.h"
#include "app/NumberSpinBox.h"
#include "app/Prompter.h"
#include "app/TypedFields.h"
#include "app/WaitCursor.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/SamePrimitive.h"
#include "pathmodel/ToolRepository.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// The range is set before the value: the spin box's default range would otherwise clamp a start
// value such as the feed percent's 100.
NumberSpinBox* newSpinBox(const char* name, double minimum, double maximum, double value)
{
    auto* box = new NumberSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setMinimum(minimum);
    box->setMaximum(maximum);
    box->setValue(value);
    return box;
}

// Whether a contour without a tool path lies in the primitive, outside the
// blocks its instances place.
bool holdsContour(const PathPrimitive& primitive)
{
    // A non-zero tool id excludes the primitive and everything below it from the search.
    if (primitive.toolId() != 0)
        return false;
    // A path with tool id 0 is a contour; otherwise the children are searched recursively,
    // stopping at the first hit.
    if (primitive.isPath())
        return true;
    const std::vector<PathPrimitive*>& children = primitive.children();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const PathPrimitive* child) { return holdsContour(*child); });
}

// A label above its field.
QVBoxLayout* labelled(const QString& label, QWidget* field)
{
    // The new label has no parent until this layout is installed on a widget, which then owns it.
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label));
    column->addWidget(field);
    return column;
}

// A number field under its label, which names it in Generate's refusals.
QVBoxLayout* labelled(const QString& label, NumberSpinBox* field)
{
    // The role puts the field in the Generation group checked by TypedFields::settle. The cast
    // picks the QWidget overload; without it this call would resolve to this same overload again
    // and recurse.
    field->setRole(label, TypedFields::Generation);
    return labelled(label, static_cast<QWidget*>(field));
}

} // namespace

// Feed percent starts at 100, which generateChildPath turns into a feed factor of 1.0.
PathGeneratorParamWidget::PathGeneratorParamWidget(QWidget* parent)
    : QWidget(parent), endDepth_(newSpinBox("endDepth", 0.0, 1000.0, 0.0)),
      safeDepth_(newSpinBox("safeDepth", 0.0, 1000.0, 0.0)), tool_(new QComboBox),
      feedPercent_(newSpinBox("feedPercent", 1.0, 300.0, 100.0)),
      namePrefix_(new QLineEdit(tr("TOOLPATH"))),
      offset_(newSpinBox("offset", -1000.0, 1000.0, 0.0)),
      pocketingOffset_(newSpinBox("pocketingOffset", -1000.0, 1000.0, 0.0)),
      pocketing_(new QCheckBox(tr("Pocketing mode"))), generate_(new QPushButton(tr("Generate"))),
      accept_(new QPushButton(tr("Accept"))), cancel_(new QPushButton(tr("Cancel")))
{
    tool_->setObjectName(QStringLiteral("tool"));
    namePrefix_->setObjectName(QStringLiteral("namePrefix"));

    auto* layout = new QVBoxLayout;

    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(new QLabel(tr("name prefix")));
    prefixRow->addWidget(namePrefix_);
    layout->addLayout(prefixRow);

    auto* depthRow = new QHBoxLayout;
    // Each number field passed to labelled gets its Generation role; the tool combo box goes
    // through the plain overload and gets none.
    depthRow->addLayout(labelled(tr("offset"), offset_));
    depthRow->addLayout(labelled(tr("end depth"), endDepth_));
    depthRow->addLayout(labelled(tr("safe depth"), safeDepth_));
    layout->addLayout(depthRow);

    auto* toolRow = new QHBoxLayout;
    toolRow->addLayout(labelled(tr("Tool"), tool_));
    toolRow->addLayout(labelled(tr("Tool feed percent"), feedPercent_));
    layout->addLayout(toolRow);

    layout->addWidget(pocketing_);

    auto* pocketRow = new QHBoxLayout;
    const QString pocketingOffset = tr("pocketing offset");
    // The pocketing offset sits beside its label rather than under it, so its role is set here
    // directly instead of through labelled.
    pocketingOffset_->setRole(pocketingOffset, TypedFields::Generation);
    pocketRow->addWidget(new QLabel(pocketingOffset));
    pocketRow->addWidget(pocketingOffset_);
    layout->addLayout(pocketRow);

    layout->addStretch(1);
    layout->addWidget(generate_);

    auto* endRow = new QHBoxLayout;
    endRow->addWidget(accept_);
    endRow->addWidget(cancel_);
    layout->addLayout(endRow);
    setLayout(layout);

    connect(generate_, &QPushButton::clicked, this, &PathGeneratorParamWidget::generateChildPath);
    // Toggling the check box only reruns applyStates, since the pocketing offset is the one field
    // whose enabled state depends on it.
    connect(pocketing_, &QCheckBox::stateChanged, this,
            &PathGeneratorParamWidget::pocketingFlagChanged);
    connect(accept_, &QPushButton::clicked, this, &PathGeneratorParamWidget::accept);
    connect(cancel_, &QPushButton::clicked, this, &PathGeneratorParamWidget::cancel);

    // In the starting state 0 every field and button is disabled until a selection the model can
    // generate from arrives.
    applyStates();
}

void PathGeneratorParamWidget::setModel(PathDataModel* model)
{
    model_ = model;
    applyStates();
    // The tool list is rebuilt from the new model's repository; with a null model it is left
    // empty.
    reloadToolList();
}

void PathGeneratorParamWidget::applyStates()
{
    // Example: in state 3 Generate, Accept and Cancel are enabled while every field is disabled,
    // so a further pocketing pass runs with the values of the first pass.
    const bool choosing = state_ == 1;
    namePrefix_->setEnabled(choosing);
    generate_->setEnabled(state_ == 1 || state_ == 3);
    accept_->setEnabled(state_ == 2 || state_ == 3);
    cancel_->setEnabled(state_ == 2 || state_ == 3);
    // Further pocketing passes keep the values the generation began with.
    pocketingOffset_->setEnabled(choosing && pocketing_->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{pocketing_, endDepth_, safeDepth_, offset_,
                                                      tool_, feedPercent_})
        w->setEnabled(choosing);
}

void PathGeneratorParamWidget::selectionExtChanged(const QItemSelection& selected,
                                                   const QItemSelection&)
{
    // While a generation is open (states 2 and 3) the selection is ignored, so the source cannot
    // change under it.
    if (state_ != 0 && state_ != 1)
        return;
    const QModelIndexList indexes = selected.indexes();
    // With several indexes selected, the last one becomes the source.
    source_ = indexes.isEmpty() ? QModelIndex() : indexes.last();
    // State 1 needs a model, a valid source and the model's canGenerate; anything else gives state
    // 0.
    state_ = model_ != nullptr && source_.isValid() && model_->canGenerate(source_) ? 1 : 0;
    applyStates();
}

void PathGeneratorParamWidget::pathDataChanged()
{
    applyStates();
}

void PathGeneratorParamWidget::invalidateSelection(QModelIndex invalidindex)
{
    // Only an invalidation of the current source matters; any other index leaves the panel as it
    // is.
    if (!samePrimitive(invalidindex, source_))
        return;
    if ((state_ == 2 || state_ == 3) && model_ != nullptr && model_->isGenerationOpen()) {
        // The source is being deleted or replaced and the tree is in the
        // middle of that change: the generation is closed once it is over,
        // keeping what is left, as its containers go with their source.
        PathDataModel* model = model_;
        // The model is the call's context object, so the queued call is dropped if the model is
        // destroyed before it runs.
        QMetaObject::invokeMethod(
            model,
            [model] {
                // By the time the queued call runs, the generation may have been closed by other
                // means, so it acts only while one is still open.
                if (!model->isGenerationOpen())
                    return;
                // What is left could still be refused; then it goes too.
                try {
                    model->endGeneration(true);
                } catch (const ErrorException&) {
                    model->endGeneration(false);
                }
            },
            Qt::QueuedConnection);
    }
    // The panel returns to state 0 at once, whether or not a close was queued, so Accept and
    // Cancel return early and cannot reach that generation.
    state_ = 0;
    source_ = QModelIndex();
    applyStates();
}

void PathGeneratorParamWidget::generateChildPath()
{
    // With no model, no source or in state 0 there is nothing to generate from.
    if (model_ == nullptr || !source_.isValid() || state_ == 0)
        return;
    // What the fields show is what is generated: a typed value is taken, or
    // Generate refuses.
    if (!TypedFields::instance().settle(this, TypedFields::Generation))
        return;
    // A further pocketing pass (state 3) skips the tool check, since it keeps the tool chosen for
    // the first pass.
    if (state_ != 3 && tool_->count() == 0) {
        Prompter::instance().warning(nullptr, tr("Error"),
                                     tr("There is no tool to generate tool paths with."));
        return;
    }

    GenerationParams params;
    // The model therefore always receives a non-empty prefix.
    params.namePrefix =
        namePrefix_->text().isEmpty() ? QStringLiteral("dummy") : namePrefix_->text();
    params.endDepth = endDepth_->value();
    params.offset = offset_->value();
    params.pocketingOffset = pocketingOffset_->value();
    params.safeDepth = safeDepth_->value();
    params.pocketing = pocketing_->isChecked();
    params.step = 0;
    params.level = 0;
    // Example: 100 percent gives a factor of 1.0, 150 percent gives 1.5.
    params.feedFactor = feedPercent_->value() / 100.0;
    // The zero-based combo index becomes a one-based tool number, matching reloadToolList, which
    // adds tools from number 1 upwards: index 0 is tool 1.
    params.tool = tool_->currentIndex() + 1;

    bool failed = false;
    QString error;
    try {
        // Over a whole drawing a pass takes seconds.
        const WaitCursor waiting;
        // Only the first pass begins the generation; a pass in state 3 continues the open one.
        const bool firstPass = state_ != 3;
        if (firstPass)
            model_->beginGeneration(source_, params);
        bool done = false;
        model_->generate(&done, QModelIndex(), QModelIndex(), QModelIndex());
        // An unfinished pocketing run (done false) goes to state 3 so that Generate can run
        // another pass; every other outcome goes to state 2.
        state_ = params.pocketing && !done ? 3 : 2;
        const bool nothingMade = firstPass && !model_->hasGenerated();
        // These checks apply to the first pass only. When nothing was made and some contours have
        // no tool path, the no-tool-path text is chosen; when nothing was made and that list is
        // empty, the "Nothing was generated" text is.
        if (nothingMade || (firstPass && !model_->pathsWithoutToolPath().isEmpty())) {
            failed = true;
            error = model_->pathsWithoutToolPath().isEmpty()
                        ? tr("Nothing was generated: the selection holds no contour to "
                             "generate from.")
                        : withoutToolPathText(params.offset);
        }
        // The pocket-stop text replaces any message chosen above, since error is assigned here
        // rather than appended to.
        if (!model_->pocketStops().isEmpty()) {
            // The rings made so far stay for Accept or Cancel; the user is
            // told that the pocket is not finished.
            failed = true;
            error = pocketStopText();
        }
        if (nothingMade) {
            const QStringList blocks = blocksPlacedBy(*model_->primitiveFromIndex(source_));
            // The block hint is appended to whichever message was chosen above.
            if (!blocks.isEmpty()) {
                error += QLatin1Char('\n') +
                         tr("Its block instances place the contours of the block part(s) %1. "
                            "Generate there: a tool path made in a block part is cut at "
                            "every copy.",
                            nullptr, static_cast<int>(blocks.size()))
                             .arg(blocks.join(QStringLiteral(", ")));
            }
            // Nothing to accept: the same source can be tried again at
            // another offset, or the blocks' parts chosen.
            model_->endGeneration(false);
            // Closing without keeping and returning to state 1 lets the fields be changed and the
            // same source tried again.
            state_ = 1;
        }
    } catch (const ErrorException& e) {
        failed = true;
        error = QString::fromStdString(e.message());
    } catch (const std::bad_alloc&) {
        failed = true;
        error = outOfMemoryText();
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromLocal8Bit(e.what());
    }
    if (failed) {
        // A failed pass leaves no generation open: the model has taken back
        // everything it had generated, so the same source can start again.
        state_ = model_->isGenerationOpen() ? state_ : 1;
    }
    // Enabled states are refreshed before the warning is shown.
    applyStates();
    if (failed)
        Prompter::instance().warning(nullptr, tr("Error"), error);
}

QStringList PathGeneratorParamWidget::blocksPlacedBy(const PathPrimitive& source) const
{
    // Blocks reached through nested instances are named as well; each block
    // is walked once, however many instances place it.
    QStringList names;
    QSet<const PathPrimitive*> visited;
    std::vector<const PathPrimitive*> open{&source};
    while (!open.empty()) {
        // The walk is depth first with an explicit stack and follows block instances into the
        // blocks they name.
        const PathPrimitive* p = open.back();
        open.pop_back();
        // Tool paths and everything below them are skipped.
        if (p->toolId() != 0)
            continue;
        if (p->isInsert()) {
            const PathPrimitive* block = model_->root()->findByName(p->insertedBlock());
            // An unknown name, a name that resolves to the root, or a block already visited is not
            // followed, which also ends cycles of blocks placing each other.
            if (block == nullptr || block == model_->root() || visited.contains(block))
                continue;
            visited.insert(block);
            // A block is named only if it holds a contour without a tool path, but it is walked
            // either way, because instances nested in it can place blocks that do.
            if (holdsContour(*block))
                names.append(block->name());
            open.push_back(block);
            continue;
        }
        if (!p->isPath()) {
            // Reversed, so that the blocks are named in the order of the tree.
            const std::vector<PathPrimitive*>& children = p->children();
            // Example: children A, B and C are pushed as C, B, A, so A is popped first.
            open.insert(open.end(), children.crbegin(), children.crend());
        }
    }
    return names;
}

QString PathGeneratorParamWidget::withoutToolPathText(double offset) const
{
    // A drawing's contour is known by the part it was wrapped in.
    constexpr int kNamesShown = 10;
    const QList<QModelIndex>& paths = model_->pathsWithoutToolPath();
    QStringList names;
    for (const QModelIndex& path : paths) {
        // At most ten names are listed, then "..." stands for the rest, while the count in the
        // message still uses every path: 12 paths give 10 names, "..." and a count of 12.
        if (names.size() == kNamesShown) {
            names.append(QStringLiteral("..."));
            break;
        }
        const QModelIndex contour = model_->parent(path);
        // A path with no parent is named by itself.
        names.append(model_->nameOf(contour.isValid() ? contour : path));
    }
    return tr("No tool path exists at offset %1 for %n contour(s): %2", nullptr,
              static_cast<int>(paths.size()))
        .arg(QString::number(offset), names.join(QStringLiteral(", ")));
}

QString PathGeneratorParamWidget::pocketStopText() const
{
    constexpr int kStopsShown = 10;
    const QList<PocketStop>& stops = model_->pocketStops();
    QStringList lines;
    lines.append(tr("The pocket stopped before its area was cleared, at %n contour(s): no "
                    "further ring could be made although area is left. Accept keeps the rings "
                    "made so far.",
                    nullptr, static_cast<int>(stops.size())));
    // The header is already in lines, so the test lets ten stops through: on the eleventh, lines
    // holds 11 entries and "..." is added instead.
    for (const PocketStop& stop : stops) {
        if (lines.size() > kStopsShown) {
            lines.append(QStringLiteral("..."));
            break;
        }
        const QModelIndex wrapped =
            stop.contour.isValid() ? model_->parent(stop.contour) : QModelIndex();
        // The name comes from the contour's parent if there is one, otherwise from the contour,
        // otherwise from the ring.
        const QString name = model_->nameOf(
            wrapped.isValid() ? wrapped : (stop.contour.isValid() ? stop.contour : stop.ring));
        lines.append(
            tr("%1: ring %2 at pocketing offset %3")
                .arg(name, QString::number(stop.ringNumber), QString::number(stop.distance)));
    }
    return lines.join(QLatin1Char('\n'));
}

void PathGeneratorParamWidget::pocketingFlagChanged()
{
    applyStates();
}

void PathGeneratorParamWidget::accept()
{
    endGeneration(true);
}

void PathGeneratorParamWidget::cancel()
{
    endGeneration(false);
}

void PathGeneratorParamWidget::endGeneration(bool keep)
{
    // Accept and Cancel do nothing unless a generation is open (state 2 or 3).
    if (state_ != 2 && state_ != 3)
        return;
    // Cancel takes out the tool paths of every contour the generation went
    // over; Accept may be refused, and the generation stays open.
    if (!runCommand(this, [&] {
            const WaitCursor waiting;
            model_->endGeneration(keep);
        }))
        return;
    state_ = 0;
    applyStates();
    // The source index is rebuilt from its primitive, so that the emitted index comes from the
    // tree as it is after endGeneration.
    emit focusOnObject(model_->indexOf(model_->primitiveFromIndex(source_)), true);
}

void PathGeneratorParamWidget::reloadToolList()
{
    // The choice is remembered before clear and restored if it is still in range, otherwise the
    // first tool is chosen: index 4 with three tools gives 0.
    const int remembered = tool_->currentIndex();
    tool_->clear();
    if (model_ == nullptr)
        return;
    const ToolRepository* tools = model_->toolRepository();
    // Tool numbers run from 1 to count, matching the one-based number that generateChildPath
    // builds from the combo index.
    for (int number = 1; number <= tools->count(); ++number)
        tool_->addItem(tools->tool(number)->name());
    tool_->setCurrentIndex(remembered >= 0 && remembered < tool_->count() ? remembered : 0);
}
