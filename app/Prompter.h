#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>

class QWidget;

// Every file dialog, message box, question and colour dialog of the program
// goes through this interface, so tests can answer them without a modal window.
// Each is shown with the normal cursor, once the work that finished commands
// left for the event loop is done (WaitCursor).
class Prompter
{
public:
    virtual ~Prompter();

    // The chosen path, or an empty text when the dialog was cancelled.
    QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter);
    // A save dialog adds the default suffix (without its dot) to a name typed
    // without one, before it asks whether to replace an existing file.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter, const QString& defaultSuffix = QString());

    // A message box with the given icon and buttons; the answer is the button
    // pressed, or QMessageBox::Cancel (Escape) / QMessageBox::NoButton when closed.
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);

    // The chosen colour, or an invalid colour when the dialog was cancelled.
    QColor colour(QWidget* parent, const QColor& initial);

    // A warning box with a single OK button.
    void warning(QWidget* parent, const QString& title, const QString& text);

    // The prompter in use: the Qt dialogs unless a test installed its own.
    static Prompter& instance();
    // Installs a prompter (not owned); nullptr restores the Qt dialogs.
    static void setInstance(Prompter* prompter);

protected:
    // The dialogs themselves, as the operations of the same meaning above.
    virtual QString chooseOpenFile(QWidget* parent, const QString& caption,
                                   const QString& directory, const QString& filter) = 0;
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption,
                                   const QString& directory, const QString& filter,
                                   const QString& defaultSuffix) = 0;
    virtual QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    virtual QColor chooseColour(QWidget* parent, const QColor& initial) = 0;
};
