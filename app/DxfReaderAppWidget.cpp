/*
 * Builds the program's window around one document model. The administration panel owns the model,
 * and the graphic display and the G-code panel are given it and wired to its change, selection and
 * point signals. The template configuration is read once here and lent to the G-code panel. Each
 * right-hand panel has an ignore flag that is set while its tab is hidden, so only the panel on
 * show does work on a change. The destructor sets both flags and blocks the signal sources before
 * the children are torn down.
 */
#include "app/DxfReaderAppWidget.h"

#include "app/ChainAdmWidget.h"
#include "app/ErrorBox.h"
#include "app/GCodeWidget.h"
#include "app/IconsFolder.h"
#include "app/ProgramSettings.h"
#include "gcode/GCodeConfig.h"
#include "gcode/GCodeConfigReporter.h"
#include "pathmodel/PathDataModel.h"
#include "views/GraphicDisplayControl.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Problems in the template file, each in the "Error" box.
class ConfigProblemBox : public GCodeConfigReporter
{
public:
    // Each problem the configuration reader reports opens its own error box, with no parent
    // because this window is still being built.
    void reportProblem(const QString& message) override { showError(nullptr, message); }
};

} // namespace

DxfReaderAppWidget::DxfReaderAppWidget(QWidget* parent) : QWidget(parent)
{
    chainAdmWidget = new ChainAdmWidget;
    PathDataModel* model = chainAdmWidget->model();

    graphicDisplayControl = new GraphicDisplayControl;
    graphicDisplayControl->setModel(model);

    gCodeWidget = new GCodeWidget;
    gCodeWidget->setModel(model);
    gCodeWidget->setSettings(chainAdmWidget->settings());

    ConfigProblemBox problems;
    gCodeConfig = std::make_unique<GCodeConfig>(iconsFile(QStringLiteral("config.cfg")), &problems);
    gCodeWidget->setConfig(gCodeConfig.get());

    tabs = new QTabWidget;
    tabs->addTab(graphicDisplayControl, tr("Graphic"));
    tabs->addTab(gCodeWidget, tr("G code"));

    connect(tabs, &QTabWidget::currentChanged, this,
            &DxfReaderAppWidget::currentDisplayWidgetChanged);
    // The tabs were added before this connection existed, so the flags for the first tab are set
    // by hand: index 0 is the graphic tab, which is active, and the G-code panel is ignored.
    currentDisplayWidgetChanged(0);

    auto* row = new QHBoxLayout;
    row->addWidget(chainAdmWidget);
    row->addWidget(tabs);
    // The administration panel keeps stretch 0, so extra width goes to the tabs.
    row->setStretchFactor(tabs, 10);

    connect(chainAdmWidget, &ChainAdmWidget::selectionChanged, graphicDisplayControl,
            &GraphicDisplayControl::selectionChanged);
    connect(chainAdmWidget, &ChainAdmWidget::selectionChanged, gCodeWidget,
            &GCodeWidget::selectionChanged);
    connect(model, &PathDataModel::invalidateSelection, graphicDisplayControl,
            &GraphicDisplayControl::invalidateSelection);
    connect(model, &PathDataModel::pathDataChanged, graphicDisplayControl,
            &GraphicDisplayControl::pathDataChanged);
    // A change to the tool-path list reaches the display through the same slot as a change to the
    // path data.
    connect(model, &PathDataModel::toolPathListChanged, graphicDisplayControl,
            &GraphicDisplayControl::pathDataChanged);
    // A point picked in the display goes to the administration panel, and coordinates entered
    // there come back to the display as an external click.
    connect(graphicDisplayControl, &GraphicDisplayControl::pointSelected, chainAdmWidget,
            &ChainAdmWidget::pointSelectedSlot);
    connect(chainAdmWidget, &ChainAdmWidget::coordiantesChangedSignal, graphicDisplayControl,
            &GraphicDisplayControl::externalClick);
    connect(model, &PathDataModel::pathDataChanged, gCodeWidget, &GCodeWidget::pathDataChanged);
    connect(model, &PathDataModel::toolPathListChanged, gCodeWidget, &GCodeWidget::pathDataChanged);
    connect(model, &PathDataModel::invalidateSelection, gCodeWidget,
            &GCodeWidget::invalidateSelection);
    connect(chainAdmWidget, &ChainAdmWidget::newFileLoaded, graphicDisplayControl,
            &GraphicDisplayControl::showAll);
    // Tool parameter changes reach both panels through their data-change slots, so both rebuild
    // what they show.
    connect(chainAdmWidget, &ChainAdmWidget::toolParamChanged, graphicDisplayControl,
            &GraphicDisplayControl::pathDataChanged);
    connect(chainAdmWidget, &ChainAdmWidget::toolParamChanged, gCodeWidget,
            &GCodeWidget::pathDataChanged);
    connect(chainAdmWidget, &ChainAdmWidget::objectDoubleClickedSignal, graphicDisplayControl,
            &GraphicDisplayControl::showSelected);

    auto* layout = new QVBoxLayout;
    layout->addLayout(row);
    setLayout(layout);

    setWindowIcon(QIcon(iconsFile(QStringLiteral("atomic_gear.bmp"))));
}

DxfReaderAppWidget::~DxfReaderAppWidget()
{
    // The administration panel and the document go first; switching tabs or
    // a late signal must not make a right-hand panel read the document then.
    tabs->blockSignals(true);
    chainAdmWidget->blockSignals(true);
    chainAdmWidget->model()->blockSignals(true);
    graphicDisplayControl->blockSignals(true);
    // While its flag is set, the G-code panel skips every regeneration, so it does not read the
    // model during teardown.
    gCodeWidget->setIgnoreFlag(true);
    graphicDisplayControl->setIgnoreFlag(true);
}

void DxfReaderAppWidget::currentDisplayWidgetChanged(int display)
{
    // Only the panel on the current tab works. Clearing the G-code panel's flag regenerates at
    // once, so the program catches up on changes made while its tab was hidden.
    graphicDisplayControl->setIgnoreFlag(display != 0);
    gCodeWidget->setIgnoreFlag(display != 1);
}

void DxfReaderAppWidget::keyPressEvent(QKeyEvent* event)
{
    // Delete goes to the administration panel. Any other key is ignored, so Qt passes it on to the
    // parent widget.
    if (event->key() == Qt::Key_Delete) {
        chainAdmWidget->deleteCurrentPath();
        event->accept();
        return;
    }
    event->ignore();
}

void DxfReaderAppWidget::closeEvent(QCloseEvent* event)
{
    // The window closes only when maybeSave returns true; otherwise it stays open.
    if (chainAdmWidget->maybeSave()) {
        event->accept();
    } else {
        event->ignore();
    }
}
