/*
 * Sends every dialog to the installed prompter, or else to a function-local QtPrompter. Each
 * public call first lets WaitCursor finish the pending work, then hands over to the matching
 * protected virtual.
 */
#include "app/Prompter.h"

#include "app/QtPrompter.h"
#include "app/WaitCursor.h"

namespace {
// Not owned; setInstance sets it and instance reads it on every call.
Prompter* installed = nullptr;
}

Prompter::~Prompter() = default;

QString Prompter::openFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter)
{
    WaitCursor::finishPendingWork();
    return chooseOpenFile(parent, caption, directory, filter);
}

QString Prompter::saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter, const QString& defaultSuffix)
{
    WaitCursor::finishPendingWork();
    return chooseSaveFile(parent, caption, directory, filter, defaultSuffix);
}

QMessageBox::StandardButton Prompter::ask(QWidget* parent, QMessageBox::Icon icon,
                                          const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    WaitCursor::finishPendingWork();
    return showBox(parent, icon, title, text, buttons, defaultButton);
}

QColor Prompter::colour(QWidget* parent, const QColor& initial)
{
    WaitCursor::finishPendingWork();
    return chooseColour(parent, initial);
}

// With a single Ok button and no default, the answer carries nothing, so it is dropped.
void Prompter::warning(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

Prompter& Prompter::instance()
{
    // Built on first use and kept for the program's life, so setInstance(nullptr) returns to this
    // same object.
    static QtPrompter dialogs;
    return installed ? *installed : dialogs;
}

void Prompter::setInstance(Prompter* prompter)
{
    installed = prompter;
}
