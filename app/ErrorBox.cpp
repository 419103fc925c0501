/*
 * Formats failures for the user. Every message goes to the prompter's warning box under the
 * translated title "Error", and a file is named by its absolute path with the platform's
 * separators.
 */
#include "app/ErrorBox.h"

#include "app/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

void showError(QWidget* parent, const QString& text)
{
    Prompter::instance().warning(parent, QObject::tr("Error"), text);
}

void showError(QWidget* parent, const ErrorException& error)
{
    showError(parent, QString::fromStdString(error.message()));
}

QString fileLine(const QString& fileName)
{
    return QObject::tr("File: %1")
        .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
}

QString outOfMemoryText()
{
    return QObject::tr("There is not enough memory for this command. The document is as it was.");
}
