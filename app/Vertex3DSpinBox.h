#pragma once

#include "pathmodel/Vertex3D.h"

#include <QWidget>

class NumberSpinBox;

// Edits one point with three fields side by side, x, y and z. Every change of
// the point, typed or set by the program, is announced once with the whole
// point; setting the point it already holds announces nothing.
class Vertex3DSpinBox : public QWidget
{
    Q_OBJECT

public:
    explicit Vertex3DSpinBox(QWidget* parent = nullptr);

    Vertex3D value() const { return value_; }
    // The editor's name and what reads its point (see TypedFields); the
    // fields are named by it with their axis.
    void setRole(const QString& name, unsigned use);

    // The range of each field; a tool-change location or a picked point far
    // from the origin must not be clamped without a word.
    static constexpr double kLimit = 100000.0;

signals:
    void valueChanged(Vertex3D value);

public slots:
    void setValue(Vertex3D value);

private slots:
    void segmentXChanged();
    void segmentYChanged();
    void segmentZChanged();

private:
    void updateSpinBoxes();
    void segmentChanged(NumberSpinBox* field, double& coordinate);

    Vertex3D value_;
    NumberSpinBox* x_;
    NumberSpinBox* y_;
    NumberSpinBox* z_;
    bool updating_ = false;
};
