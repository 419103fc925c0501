/*
 * Shows each prompt as a Qt modal dialog and returns the user's pick, or an empty or invalid
 * result when the dialog is dismissed.
 */
#include "app/QtPrompter.h"

#include <QColorDialog>
#include <QFileDialog>

QString QtPrompter::chooseOpenFile(QWidget* parent, const QString& caption,
                                   const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString QtPrompter::chooseSaveFile(QWidget* parent, const QString& caption,
                                   const QString& directory, const QString& filter,
                                   const QString& defaultSuffix)
{
    // A dialog object rather than the static helper, so the default suffix can be set before the
    // dialog runs.
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancelled dialog and an accepted one that reports no file both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton QtPrompter::showBox(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec returns the pressed standard button as an int, which is cast back to the enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QColor QtPrompter::chooseColour(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}
