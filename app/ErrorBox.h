#pragma once

#include "pathmodel/ErrorException.h"

#include <QString>

class QWidget;

// Shows a failure in the warning box titled "Error", through the prompter.
void showError(QWidget* parent, const QString& text);
void showError(QWidget* parent, const ErrorException& error);

// The line that names the file a command worked on, by its full path: the
// user may have many files of the same name.
QString fileLine(const QString& fileName);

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

// The same for a command on a file the user chose: the box names the file
// first, then says what went wrong.
template <typename Command>
bool runFileCommand(QWidget* parent, const QString& fileName, Command&& command)
{
    try {
        command();
        return true;
    } catch (const ErrorException& error) {
        showError(parent,
                  fileLine(fileName) + QLatin1Char('\n') + QString::fromStdString(error.message()));
        return false;
    }
}
