#pragma once

// Driving the real main window in tests: a working directory holding the
// template file, settings kept in a folder of their own, and the steps a user
// takes (import, pick a contour, generate, save, load) done through the
// window's own buttons and views.

#include "app/ChainAdmWidget.h"
#include "app/DxfReaderAppWidget.h"
#include "app/GCodeView.h"
#include "app/GCodeWidget.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFile.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>
#include <stdexcept>

// The folder the program runs in during the tests: icons/config.cfg copied
// from the repository, and the user's settings kept inside it.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        if (!folder_.isValid() || !QDir(folder_.path()).mkpath(QStringLiteral("icons/config"))) {
            throw std::runtime_error("no temporary program folder");
        }
        QFile::copy(QStringLiteral(DXFVANTOR_SOURCE_DIR "/icons/config.cfg"),
                    folder_.filePath(QStringLiteral("icons/config.cfg")));
        qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("icons/config")).toUtf8());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
    }
    ~ProgramFolder() { QDir::setCurrent(previous_); }

    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QString previous_;
};

// The push button with this text inside the widget; the test fails loudly
// when there is none.
inline QPushButton* buttonIn(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    throw std::runtime_error("no button " + text.toStdString());
}

inline QTreeView* treeOf(DxfReaderAppWidget& window)
{
    return window.administrationPanel()->findChild<QTreeView*>();
}

inline QString documentText(DxfReaderAppWidget& window)
{
    return QString::fromUtf8(ProjectFile::toText(*window.administrationPanel()->model()));
}

inline QString gCodeText(DxfReaderAppWidget& window)
{
    return window.gCodePanel()->findChild<GCodeView*>()->text();
}

// Walks the document depth first and answers the first index the test
// accepts; invalid when none.
inline QModelIndex findIndex(const PathDataModel& model,
                             const std::function<bool(const QModelIndex&)>& accept,
                             const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (accept(index)) {
            return index;
        }
        const QModelIndex below = findIndex(model, accept, index);
        if (below.isValid()) {
            return below;
        }
    }
    return QModelIndex();
}

// The sign of the offsets that lie inside a closed contour: offsets are
// positive to the right of travel, so inside for a clockwise contour.
inline double inwardSign(const PathPrimitive& contour)
{
    double twiceArea = 0;
    for (int i = 0; i < contour.childCount(); ++i) {
        const Vertex3D a = contour.childAt(i)->endpoint(false);
        const Vertex3D b = contour.childAt(i)->endpoint(true);
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    return twiceArea > 0 ? -1.0 : 1.0;
}

// Selects an item in the tree as a click does.
inline void selectInTree(DxfReaderAppWidget& window, const QModelIndex& index)
{
    QTreeView* tree = treeOf(window);
    tree->scrollTo(index);
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    tree->setCurrentIndex(index);
}

// Imports a drawing through "Import DXF".
inline void importDrawing(DxfReaderAppWidget& window, ScriptedPrompter& prompter,
                          const QString& fileName)
{
    prompter.fileNames.push_back(fileName);
    buttonIn(window.administrationPanel(), QStringLiteral("Import DXF"))->click();
}

// Generates on the path generator page for the selected contour: one
// "Generate" for an outline (pocketStep 0), as many as a pocket needs, then
// "Accept". Offsets are signed, positive to the right of travel.
inline void generateAndAccept(DxfReaderAppWidget& window, double offset, double endDepth,
                              double pocketStep)
{
    ChainAdmWidget* panel = window.administrationPanel();
    auto spin = [panel](const char* name) {
        auto* box = panel->findChild<QDoubleSpinBox*>(QLatin1String(name));
        if (box == nullptr) {
            throw std::runtime_error(std::string("no field ") + name);
        }
        return box;
    };
    spin("offset")->setValue(offset);
    spin("endDepth")->setValue(endDepth);
    spin("safeDepth")->setValue(2.0);
    QCheckBox* pocketing = nullptr;
    for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Pocketing mode")) {
            pocketing = box;
        }
    }
    if (pocketing == nullptr) {
        throw std::runtime_error("no pocketing check box");
    }
    pocketing->setChecked(pocketStep != 0);
    if (pocketStep != 0) {
        spin("pocketingOffset")->setValue(pocketStep);
    }
    QPushButton* generate = buttonIn(panel, QStringLiteral("Generate"));
    int passes = 0;
    do {
        generate->click();
    } while (pocketStep != 0 && generate->isEnabled() && ++passes < 200);
    buttonIn(panel, QStringLiteral("Accept"))->click();
}
