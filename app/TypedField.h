#pragma once

#include "app/TypedFields.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <functional>

class QAbstractSpinBox;
class QKeyEvent;
class QLineEdit;

// What the program's number fields share about the text typed into them
// (see TypedFields): a text is taken when Return is pressed, when the field
// is left or when a command asks; one that cannot be read or lies outside the
// range is not swapped for the old value but kept, and the field is marked
// with a red frame and the reason in its tool tip until the text is
// corrected or Escape shows the value again.
class TypedField
{
    Q_DECLARE_TR_FUNCTIONS(TypedField)

public:
    TypedField(QAbstractSpinBox* box, QLineEdit* edit);
    virtual ~TypedField();
    TypedField(const TypedField&) = delete;
    TypedField& operator=(const TypedField&) = delete;

    // The field's name in a command's refusal (its label) and what reads
    // its value; every command until it is set.
    void setRole(const QString& name, unsigned use);
    QString fieldName() const { return name_; }
    unsigned use() const { return use_; }
    QAbstractSpinBox* box() const { return box_; }

    // Takes the typed text into the value. False, with the field marked,
    // when the text cannot be taken.
    bool take();
    bool isMarked() const { return marked_; }
    // Why the text is not taken; empty while the field is not marked.
    QString problem() const { return marked_ ? problem_ : QString(); }

protected:
    // Why the field cannot take the text: it is no number, or the number it
    // is, rounded to the field, lies outside the range. Empty when it can.
    virtual QString problemWith(const QString& text) const = 0;
    // The text the field shows for its value.
    virtual QString valueText() const = 0;

    // The reasons problemWith gives.
    static QString unreadableText(const QString& text);
    static QString outsideText(const QString& value, const QString& minimum,
                               const QString& maximum);

    // For the field's focus-out handler: takes the text, or keeps it while
    // the spin box's own handler (leave) turns the text back to the value.
    void leave(const std::function<void()>& spinBoxLeave);
    // Runs a handler of the spin box that shows the value again (those of
    // a field hidden or shown), keeping a marked text.
    void keepMarked(const std::function<void()>& spinBoxHandler);
    // For the field's key handler: Return with a text that cannot be taken
    // marks it, Escape shows the value again. True when the key is handled.
    bool typedKey(QKeyEvent* event);

private:
    void textChanged();
    void mark(const QString& problem);
    void unmark();

    QAbstractSpinBox* box_;
    QLineEdit* edit_;
    QMetaObject::Connection textConnection_;
    QString name_;
    unsigned use_ = TypedFields::AnyUse;
    bool marked_ = false;
    // While set, the text changes on its way back to the typed text do not
    // count as corrections.
    bool holding_ = false;
    QString problem_;
    QString toolTip_;
    QString styleSheet_;
};
