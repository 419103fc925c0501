#pragma once

#include "pathmodel/ErrorException.h"

#include <QString>

class QWidget;

// Shows a failure in the warning box titled "Error", through the prompter.
void showError(QWidget* parent, const QString& text);
void showError(QWidget* parent, const ErrorException& error);

// Runs one command of the user's. An ErrorException it raises is shown in the
// "Error" box and the program carries on; false then.
template <typename Command> bool runCommand(QWidget* parent, Command&& command)
{
    try {
        command();
        return true;
    } catch (const ErrorException& error) {
        showError(parent, error);
        return false;
    }
}
