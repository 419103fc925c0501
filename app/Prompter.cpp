#include "app/Prompter.h"

#include "app/QtPrompter.h"

namespace {
Prompter* installed = nullptr;
}

Prompter::~Prompter() = default;

void Prompter::warning(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

Prompter& Prompter::instance()
{
    static QtPrompter dialogs;
    return installed ? *installed : dialogs;
}

void Prompter::setInstance(Prompter* prompter)
{
    installed = prompter;
}
