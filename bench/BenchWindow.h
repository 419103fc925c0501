#pragma once

// The program's window for the benchmarks that work in it as the user does.

#include "support/ScriptedPrompter.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class ChainAdmWidget;
class DxfReaderAppWidget;
class OGLWidget;
class PathDataModel;
class QPushButton;

// The program's window, 1300 x 800 and shown, run in a temporary folder of
// its own that holds the template and the settings (and whatever the
// benchmark writes there) and is the current directory while the window
// lives. Its file dialogs and questions are answered by prompter().
class BenchWindow
{
public:
    BenchWindow();
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // A path in the program's folder.
    QString filePath(const QString& name) const;

    ChainAdmWidget* panel() const;
    PathDataModel& model() const;
    ScriptedPrompter& prompter() { return prompter_; }

    // The button of the administration panel that reads text; throws when
    // there is none.
    QPushButton* button(const QString& text) const;

    // Handles the events the last step left behind and reads the view's
    // picture back, so that a time taken up to here holds the drawing.
    void settle();

private:
    QTemporaryDir folder_;
    QString previous_;
    ScriptedPrompter prompter_;
    std::unique_ptr<DxfReaderAppWidget> window_;
    OGLWidget* view_ = nullptr;
};
