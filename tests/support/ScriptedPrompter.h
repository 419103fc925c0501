#pragma once

#include "app/Prompter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>
#include <deque>
#include <stdexcept>

// A prompter for tests: answers come from queues filled beforehand, and every
// question asked is recorded. An unexpected question fails loudly instead of
// waiting on a window. Installs itself for its lifetime.
class ScriptedPrompter : public Prompter
{
public:
    struct Asked
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        bool waitCursor; // whether the wait cursor was shown over the box
    };

    ScriptedPrompter() { Prompter::setInstance(this); }
    ~ScriptedPrompter() override { Prompter::setInstance(nullptr); }

    std::deque<QString> fileNames;                   // answers to open and save dialogs, in order
    std::deque<QMessageBox::StandardButton> answers; // answers to ask(); a warning takes none
    std::deque<QColor> colours;                      // answers to colour dialogs
    QStringList fileCaptions;                        // captions of the file dialogs shown
    QStringList fileDirectories;                     // start directories of the file dialogs shown
    QStringList fileFilters;                         // filters of the file dialogs shown
    QStringList defaultSuffixes;                     // default suffixes of the save dialogs shown
    std::vector<Asked> asked;                        // every message box shown

protected:
    QString chooseOpenFile(QWidget*, const QString& caption, const QString& directory,
                           const QString& filter) override
    {
        return nextFile(caption, directory, filter);
    }
    QString chooseSaveFile(QWidget*, const QString& caption, const QString& directory,
                           const QString& filter, const QString& defaultSuffix) override
    {
        defaultSuffixes << defaultSuffix;
        return nextFile(caption, directory, filter);
    }
    QMessageBox::StandardButton showBox(QWidget*, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        asked.push_back(
            {icon, title, text, buttons, cursor != nullptr && cursor->shape() == Qt::WaitCursor});
        if (buttons == QMessageBox::Ok)
            return QMessageBox::Ok;
        if (answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QColor chooseColour(QWidget*, const QColor&) override
    {
        if (colours.empty())
            throw std::logic_error("unexpected colour dialog");
        const QColor answer = colours.front();
        colours.pop_front();
        return answer;
    }

private:
    QString nextFile(const QString& caption, const QString& directory, const QString& filter)
    {
        fileCaptions << caption;
        fileDirectories << directory;
        fileFilters << filter;
        if (fileNames.empty())
            throw std::logic_error("unexpected file dialog: " + caption.toStdString());
        const QString answer = fileNames.front();
        fileNames.pop_front();
        return answer;
    }
};
