#pragma once

#include "app/TypedField.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>

// A Qt spin box that treats its typed text as every number field of the
// program does (see TypedField).
template <class SpinBox> class TypedSpinBox : public SpinBox, public TypedField
{
public:
    explicit TypedSpinBox(QWidget* parent) : SpinBox(parent), TypedField(this, this->lineEdit())
    {
        // Taken keystroke by keystroke, "1,000" would leave the value of
        // "1,00" behind, and every prefix of a number would reach the
        // document on its way.
        this->setKeyboardTracking(false);
    }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        leave([this, event] { SpinBox::focusOutEvent(event); });
    }

    // A page put away hides its fields before it moves the focus: a text is
    // taken, or kept, as on leaving the field. Qt shows the value again when
    // the field is shown.
    void hideEvent(QHideEvent* event) override
    {
        leave([this, event] { SpinBox::hideEvent(event); });
    }

    void showEvent(QShowEvent* event) override
    {
        keepMarked([this, event] { SpinBox::showEvent(event); });
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!typedKey(event)) {
            SpinBox::keyPressEvent(event);
        }
    }
};
