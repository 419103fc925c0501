#pragma once

#include "app/TypedSpinBox.h"

#include <QDoubleSpinBox>

// The program's field for a number with decimals. It takes the point and the
// comma alike as decimal sign and shows its value with a point, whatever the
// language and the system's locale (see TypedNumber.h). A typed number with
// more decimals than the field shows is rounded to them; a text that is no
// number the field can hold is kept and marked until it is corrected (see
// TypedField).
class NumberSpinBox : public TypedSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& text) const override;

protected:
    QString problemWith(const QString& text) const override;
    QString valueText() const override;
};
