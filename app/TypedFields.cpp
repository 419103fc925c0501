#include "app/TypedFields.h"

#include "app/Prompter.h"
#include "app/TypedField.h"

#include <QAbstractSpinBox>

#include <algorithm>

TypedFields& TypedFields::instance()
{
    static TypedFields fields;
    return fields;
}

void TypedFields::add(TypedField* field)
{
    fields_.push_back(field);
}

void TypedFields::remove(TypedField* field)
{
    fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
}

QStringList TypedFields::take(const QWidget* within, unsigned uses)
{
    // A disabled field feeds nothing at the moment (the pocketing offset
    // without pocketing). Taking a value runs the document's signals, which may add or remove
    // fields: the list is copied and each field looked up again.
    const std::vector<TypedField*> fields = fields_;
    QStringList problems;
    for (TypedField* field : fields) {
        if (std::find(fields_.cbegin(), fields_.cend(), field) == fields_.cend() ||
            (field->use() & uses) == 0 || field->box()->window() != within->window() ||
            !field->box()->isEnabled()) {
            continue;
        }
        if (!field->take()) {
            problems << tr("%1: %2").arg(field->fieldName(), field->problem());
        }
    }
    return problems;
}

bool TypedFields::settle(QWidget* command, unsigned uses)
{
    const QStringList problems = take(command, uses);
    if (problems.isEmpty()) {
        return true;
    }
    Prompter::instance().warning(command, tr("Typed value not taken"), refusalText(problems));
    return false;
}

QString TypedFields::refusalText(const QStringList& problems)
{
    return tr("The text typed into these fields cannot be taken:\n%1\nCorrect it, or press Escape "
              "in the field to show its value again.")
        .arg(problems.join(QLatin1Char('\n')));
}
