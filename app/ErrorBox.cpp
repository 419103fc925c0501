#include "app/ErrorBox.h"

#include "app/Prompter.h"

#include <QObject>

void showError(QWidget* parent, const QString& text)
{
    Prompter::instance().warning(parent, QObject::tr("Error"), text);
}

void showError(QWidget* parent, const ErrorException& error)
{
    showError(parent, QString::fromStdString(error.message()));
}
