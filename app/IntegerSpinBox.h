#pragma once

#include "app/TypedSpinBox.h"

#include <QSpinBox>

// The program's field for a whole number, read and shown alike in every
// language and locale (see TypedNumber.h): no group separators, and a number
// typed with decimals is rounded to a whole one. A text that is no whole
// number in the field's range is kept and marked until it is corrected (see
// TypedField).
class IntegerSpinBox : public TypedSpinBox<QSpinBox>
{
    Q_OBJECT

public:
    explicit IntegerSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& text) const override;

protected:
    QString problemWith(const QString& text) const override;
    QString valueText() const override;
};
