#pragma once

#include <QDoubleSpinBox>

// The program's field for a number with decimals. It takes the point and the
// comma alike as decimal sign and shows its value with a point, whatever the
// language and the system's locale (see TypedNumber.h). A typed text is taken
// when Return is pressed or the field is left: a text that is no number the
// field can hold is not taken, and the field shows its last value again.
class NumberSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& text) const override;
};
