#pragma once

#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/Vertex3D.h"

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <memory>

class ChainAdmPanel1Widget;
class DXFSkippedEntities;
class PathDataModel;
class PathPrimitive;
class ProgramSettings;
class QPushButton;
class QTabWidget;
class ToolConfigWidget;
class ToolPathListWidget;

// The left-hand panel of the main window: it owns the settings and the
// document, shows the path tree, the tool-path list and the tool pages on
// tabs, runs the file commands (import, save, load) and the About dialog, and
// passes the selection of the page in front on to the right-hand panels.
class ChainAdmWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChainAdmWidget(QWidget* parent = nullptr);
    ~ChainAdmWidget() override;

    PathDataModel* model() const { return model_; }
    ProgramSettings* settings() const { return settings_; }

    // The Delete key of the main window.
    void deleteCurrentPath();
    // Adds a primitive tree as a top-level part; with focus the path tree
    // selects it.
    QModelIndex addImported(std::unique_ptr<PathPrimitive> primitive, bool focus);

    // Whether the document has changes that no save or load has taken up.
    bool isModified() const { return modified_; }
    // Before the document is replaced or the program ends: asks whether to
    // save unsaved changes. False when the user cancelled or the save failed.
    bool maybeSave();

    // The message after an import that left entities out: how many, by
    // reason, and the first of the lines the console got.
    static QString skippedEntitiesText(const QString& fileName, const DXFSkippedEntities& skipped);
    // The message after an import or a load that left block instances out.
    void warnOfInstancesLeftOut(const QString& fileName, const QStringList& leftOut);

signals:
    void coordiantesChangedSignal(Vertex3D coords);
    void selectionChanged(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void newFileLoaded();
    void toolParamChanged(int id);
    void objectDoubleClickedSignal(QModelIndex index);

public slots:
    void pointSelectedSlot(Vertex3D point);
    void coordiantesChangedSlot(Vertex3D point);
    void toolParamChangedSlot(int id);
    void invalidateSelection(QModelIndex invalidindex);

private slots:
    void pathListSelectionChanged(IndexWithTransformations selectedobject);
    void selectionChangedSlot(QModelIndex selectedblock, IndexWithTransformations selectedobject);
    void readFile();
    void about();
    void save();
    void importDXF();
    void pathListTypeChanged(int current);
    void objectDoubleClickedSlot(QModelIndex index);

private:
    bool saveProject();
    void importFile(const QString& fileName);
    void loadProject(const QString& fileName);
    void markModified() { modified_ = true; }

    PathDataModel* model_;
    ToolPathListWidget* toolPathListPage;
    ToolConfigWidget* toolPage;
    ChainAdmPanel1Widget* pathTreePage;
    QTabWidget* tabs;
    QPushButton* loadButton;
    QPushButton* aboutButton;
    QPushButton* saveButton;
    QPushButton* importButton;
    QModelIndex currentBlock;
    IndexWithTransformations selections[2];
    ProgramSettings* settings_;
    bool modified_ = false;
};
