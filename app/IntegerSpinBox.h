#pragma once

#include <QSpinBox>

// The program's field for a whole number, read and shown alike in every
// language and locale (see TypedNumber.h): digits only, no group
// separators. A typed text is taken when Return is pressed or the field is
// left; a text that is no whole number in the field's range is not taken, and
// the field shows its last value again.
class IntegerSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit IntegerSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& text) const override;
};
