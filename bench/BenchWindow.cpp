/*
 * Builds the program's real window inside a private temporary folder and gives benchmarks its
 * administration panel, document model and buttons; settle() lets queued events and the view's
 * drawing finish, so that a timed step includes them.
 */
#include "bench/BenchWindow.h"

#include "app/ChainAdmWidget.h"
#include "app/DxfReaderAppWidget.h"
#include "views/GraphicDisplayControl.h"
#include "views/OGLWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <stdexcept>

BenchWindow::BenchWindow()
{
    if (!folder_.isValid() || !QDir(folder_.path()).mkpath(QStringLiteral("icons/config"))) {
        throw std::runtime_error("no temporary program folder");
    }
    QFile::copy(QStringLiteral(DXFVANTOR_TEMPLATE_FILE),
                folder_.filePath(QStringLiteral("icons/config.cfg")));
    // Pointing XDG_CONFIG_HOME and the current directory at the folder before the window is made
    // keeps its settings and the files it writes out of the user's own.
    qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("icons/config")).toUtf8());
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    window_ = std::make_unique<DxfReaderAppWidget>();
    window_->resize(1300, 800);
    window_->show();
    view_ = window_->displayPanel()->findChild<OGLWidget*>();
    QApplication::processEvents();
}

BenchWindow::~BenchWindow()
{
    // The window goes before the directory is restored, so anything it writes while closing lands
    // in the temporary folder.
    window_.reset();
    QDir::setCurrent(previous_);
}

QString BenchWindow::filePath(const QString& name) const
{
    return folder_.filePath(name);
}

ChainAdmWidget* BenchWindow::panel() const
{
    return window_->administrationPanel();
}

PathDataModel& BenchWindow::model() const
{
    return *panel()->model();
}

QPushButton* BenchWindow::button(const QString& text) const
{
    for (QPushButton* button : panel()->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    throw std::runtime_error("no button " + text.toStdString());
}

void BenchWindow::settle()
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(view_->grabFramebuffer());
}
