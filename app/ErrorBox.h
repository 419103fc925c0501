#pragma once

#include "pathmodel/ErrorException.h"

#include <QString>

#include <new>

class QWidget;

// Shows a failure in the warning box titled "Error", through the prompter.
void showError(QWidget* parent, const QString& text);
void showError(QWidget* parent, const ErrorException& error);

// The line that names the file a command worked on, by its full path: the
// user may have many files of the same name.
QString fileLine(const QString& fileName);

// What a command says when the memory ran out: the commands build what they
// make before they change the document, so it stays as it was.
QString outOfMemoryText();

// Runs one command of the user's. An ErrorException it raises, or memory that
// runs out, is shown in the "Error" box and the program carries on; false then.
template <typename Command> bool runCommand(QWidget* parent, Command&& command)
{
    try {
        command();
        return true;
    } catch (const ErrorException& error) {
        showError(parent, error);
    } catch (const std::bad_alloc&) {
        showError(parent, outOfMemoryText());
    }
    return false;
}

// The same for a command on a file the user chose: the box names the file
// first, then says what went wrong.
template <typename Command>
bool runFileCommand(QWidget* parent, const QString& fileName, Command&& command)
{
    QString failure;
    try {
        command();
        return true;
    } catch (const ErrorException& error) {
        failure = QString::fromStdString(error.message());
    } catch (const std::bad_alloc&) {
        failure = outOfMemoryText();
    }
    showError(parent, fileLine(fileName) + QLatin1Char('\n') + failure);
    return false;
}
