/*
 * Declares the concrete prompter whose four overrides open the real Qt dialogs; Prompter::instance
 * falls back to one static object of it.
 */
#pragma once

#include "app/Prompter.h"

// The prompter of the running program: Qt's own modal dialogs.
class QtPrompter : public Prompter
{
protected:
    // Protected like the base hooks, so callers reach them only through Prompter's public
    // operations.
    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter, const QString& defaultSuffix) override;
    QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QColor chooseColour(QWidget* parent, const QColor& initial) override;
};
